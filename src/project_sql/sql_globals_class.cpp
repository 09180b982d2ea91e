/*
 * Sets up and closes the two cache sessions and answers lookups on the connection list with
 * copies, so a caller's record stays valid when the list is replaced.
 */
#include "project_sql/sql_globals_class.h"

#include "project/state/app_services.h"
#include "project/files/assets.h"
#include "project/text/string_conversions.h"

namespace qvn {

SqlGlobalsClass::SqlGlobalsClass(AppStateClass& appState)
    : ResourceDbFileName(TagCacheAsset()), DetectorDbFileName(DetectorCacheAsset()),
      SqlResourceFinder(ResourceSession), AppState(appState) {}

void SqlGlobalsClass::Close() {
    CloseSession(ResourceSession);
    CloseSession(DetectorSession);
}

bool SqlGlobalsClass::FindDatabaseTagByHash(const wxString& hash, DatabaseTagClass& out) const {
    UnicodeString wanted = WxToIcu(hash);
    bool found = false;
    // The loop does not stop at a match. Detected connections follow user-defined ones, so a
    // detected one wins when both have the same hash.
    for (const DatabaseTagClass& tag : DatabaseTags) {
        if (tag.ConnectionHash() == wanted) {
            out.Copy(tag);
            found = true;
        }
    }
    return found;
}

std::vector<DatabaseTagClass> SqlGlobalsClass::EnabledDatabaseTags() const {
    std::vector<DatabaseTagClass> enabled;
    for (const DatabaseTagClass& tag : DatabaseTags) {
        if (tag.IsEnabled) {
            enabled.push_back(tag);
        }
    }
    return enabled;
}

}  // namespace qvn
