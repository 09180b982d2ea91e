#include "project/app_services.h"

#include "project/assets.h"

namespace qvn {

void CloseSession(soci::session& session) {
    try {
        if (session.get_backend()) {
            session.close();
        }
    } catch (const std::exception&) {
        // Closing at exit: nothing more can be done about it.
    }
}

JsTagCacheClass::JsTagCacheClass(AppStateClass& appState) : AppState(appState), FileName(JsTagCacheAsset()) {}

void JsTagCacheClass::Close() {
    CloseSession(Session);
}

}  // namespace qvn
