// The one way the program opens its own web pages (the online manual, the
// downloads page, documentation links) in the user's default web browser.
// Tests replace the launcher so that no browser starts.
//
// Threads: GUI thread only.
#pragma once

#include <functional>

#include <wx/string.h>

namespace qvn {

// The addresses of the program's web pages.
extern const char* const ONLINE_MANUAL_URL;
extern const char* const DOWNLOADS_URL;
extern const char* const FRAMEWORK_DETECTION_URL;
extern const char* const FRAMEWORK_DETECTION_TIP_URL;

// Opens the address in the default browser; false when no browser could be
// started (callers do not report it).
bool LaunchWebBrowser(const wxString& url);

// Replaces the launcher (an empty function restores the real one, which is
// wxLaunchDefaultBrowser).
void SetWebBrowserLauncher(std::function<bool(const wxString&)> launcher);

}  // namespace qvn
