// Starts a configured web browser on a URL: the browser's path and the URL
// are the whole argument vector of a process of its own group, and only
// http and https URLs are started (a URL read from a project could else pass
// as an option of the browser).
//
// Threads: GUI thread only.
#pragma once

#include <wx/string.h>

#include "project/app/feature_class.h"

class wxURI;

namespace qvn {

class GlobalsClass;

class RunBrowserFeatureClass : public FeatureClass {
public:
    RunBrowserFeatureClass(AppClass& app, GlobalsClass& globals) : FeatureClass(app), Globals(globals) {}

    // Starts the named browser on the URL; false, with ERR_WEB_BROWSER_RUN
    // logged, when the browser is unknown, its path no file, the URL not
    // http(s) or the process does not start.
    bool ExternalBrowser(const wxString& browserName, const wxURI& url);

    GlobalsClass& Globals;
};

}  // namespace qvn
