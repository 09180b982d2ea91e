// The exchange with the update server: a POST of "v=<current version>" to the
// update address, answered by "NEW_VERSION <version>" when a newer version
// exists. Runs on the features' task pool and reports one
// EVENT_VERSION_CHECK_COMPLETE (string: the new version or an error text;
// int: the HTTP status, 0 when no reply came).
//
// The address is a build setting (QUORVIN_UPDATE_URL, an https address whose
// certificate is checked); tests point it at a loopback server at run time.
// Without an address there is no check: no task asks, nothing is resolved.
// Connect and total time-outs bound the exchange, and a cancelled task stops
// it at the transfer library's next progress call.
//
// Threads: the settings are read and written on the GUI thread (a task takes
// a copy when it is built); the exchange runs on a worker thread.
#pragma once

#include <string>

#include <wx/event.h>
#include <wx/string.h>

#include "project/tasks/action_class.h"

namespace qvn {

struct VersionExchangeSettingsClass {
    // The full address of the update script.
    wxString Url;
    long ConnectTimeoutMs = 10000;
    long TotalTimeoutMs = 30000;
};

// The settings new tasks copy; SetVersionExchangeSettings replaces them.
VersionExchangeSettingsClass VersionExchangeSettings();
void SetVersionExchangeSettings(const VersionExchangeSettingsClass& settings);

// True when the settings name an update address; without one every check is
// off whatever the preferences say, and its controls carry NO_UPDATE_SERVER.
bool HasUpdateServer();
extern const char* const NO_UPDATE_SERVER;

// The new version named by a 200 reply's body: its second token when the
// first equals "NEW_VERSION" ignoring case (tokens split at blanks, tabs,
// carriage returns and line feeds); empty otherwise (up to date).
wxString ParseVersionReply(const std::string& body);

// The error text that goes with a reply whose status is not 200.
extern const char* const VERSION_REPLY_ERROR;

class VersionUpdateActionClass : public ActionClass {
public:
    // Keeps a deep copy of the version and of the exchange settings.
    VersionUpdateActionClass(int eventId, const wxString& currentVersion);

    void BackgroundWork() override;
    wxString GetLabel() const override;

    // The exchange: status := the HTTP status of the reply (left as given
    // when none came); the new version, an error text or empty. Without an
    // address nothing is sent and the answer is empty.
    wxString GetNewVersion(const wxString& currentVersion, int& status);

private:
    wxString CurrentVersion;
    VersionExchangeSettingsClass Settings;
};

// wxCommandEvent, id = the check's event id, string = the new version or an
// error text (may be empty), int = the HTTP status (0: no reply): a version check ended.
wxDECLARE_EVENT(EVENT_VERSION_CHECK_COMPLETE, wxCommandEvent);

}  // namespace qvn
