/*
 * Sets up and closes the shared record; template files are read through a finder made for each
 * call.
 */
#include "project_php/globals_class.h"

#include "project/files/assets.h"

namespace qvn {

// UrlTagFinder is given UrlTagSession, so the session must stay declared before it in the class.
GlobalsClass::GlobalsClass(AppStateClass& appState, wxFileName& tagCacheDbFileName, soci::session& tagCacheSession)
    : Environment(),
      TagCache(),
      TagCacheSession(&tagCacheSession),
      UrlTagSession(),
      UrlTagFinder(UrlTagSession),
      AppState(&appState),
      CurrentUrl(),
      TagCacheDbFileName(&tagCacheDbFileName),
      DetectorCacheDbFileName(DetectorCacheAsset()),
      EnableDetectors(false) {}

void GlobalsClass::Close() {
    TagCache.Clear();
    UrlTagSession.close();
}

std::vector<TemplateFileTagClass> GlobalsClass::AllTemplateFileTags() {
    TemplateFileTagFinderClass finder;
    finder.Init(DetectorCacheDbFileName);
    return finder.All();
}

}  // namespace qvn
