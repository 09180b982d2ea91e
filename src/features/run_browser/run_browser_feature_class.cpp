/*
 * Starts a named browser on a web address without waiting for it to end. The browser must be
 * configured and its file must exist, and only http and https addresses go through; each failure
 * logs a warning and returns false.
 */
#include "features/run_browser/run_browser_feature_class.h"

#include <wx/filename.h>
#include <wx/uri.h>
#include <wx/utils.h>

#include "project/state/errors.h"
#include "project_php/globals_class.h"

namespace qvn {

bool RunBrowserFeatureClass::ExternalBrowser(const wxString& browserName, const wxURI& url) {
    wxFileName path;
    if (!Globals.Environment.FindBrowserByName(browserName, path) || !path.IsOk() || !path.FileExists()) {
        EditorLogWarning(ERR_WEB_BROWSER_RUN, path.GetFullPath());
        return false;
    }
    const wxString scheme = url.GetScheme().Lower();
    const wxString text = url.BuildURI();
    if (scheme != "http" && scheme != "https") {
        EditorLogWarning(ERR_WEB_BROWSER_RUN, text);
        return false;
    }
    std::vector<wxString> args;
#ifdef __WXOSX__
    if (browserName.Lower() == "safari") {
        args = {"open", "-a", "safari"};
    }
#endif
    if (args.empty()) {
        args.push_back(path.GetFullPath());
    }
    // The address is an argument of its own, so spaces in the browser's path cannot split the
    // command.
    args.push_back(text);
    std::vector<const wchar_t*> argv;
    for (const wxString& arg : args) {
        // These pointers refer to the strings in args, which must stay unchanged until wxExecute
        // returns.
        argv.push_back(arg.wc_str());
    }
    argv.push_back(nullptr);
    const long pid = wxExecute(argv.data(), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER);
    if (pid <= 0) {
        EditorLogWarning(ERR_WEB_BROWSER_RUN, path.GetFullPath() + " " + text);
        return false;
    }
    return true;
}

}  // namespace qvn
