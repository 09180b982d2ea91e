/*
 * Sends each address to a replacement function when one is set, otherwise to
 * wxLaunchDefaultBrowser.
 */
#include "widgets/web_browser_launch.h"

#include <wx/utils.h>

namespace qvn {

const char* const ONLINE_MANUAL_URL = "https://docs.quorvin.org/";
const char* const DOWNLOADS_URL = "https://quorvin.org/downloads";
const char* const FRAMEWORK_DETECTION_URL = "https://docs.quorvin.org/framework-detection";
const char* const FRAMEWORK_DETECTION_TIP_URL = "https://docs.quorvin.org/framework-detection/writing-detectors";

namespace {

// The function-local static is built on first use, so a launcher can be set even during static
// initialisation; an empty function means none is set.
std::function<bool(const wxString&)>& Launcher() {
    static std::function<bool(const wxString&)> launcher;
    return launcher;
}

}  // namespace

bool LaunchWebBrowser(const wxString& url) {
    if (Launcher()) {
        return Launcher()(url);
    }
    return wxLaunchDefaultBrowser(url);
}

void SetWebBrowserLauncher(std::function<bool(const wxString&)> launcher) {
    Launcher() = std::move(launcher);
}

}  // namespace qvn
