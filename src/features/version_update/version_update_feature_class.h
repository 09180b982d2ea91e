// The new-version check's state: the time of the next scheduled check, kept
// under "VersionUpdates/NextCheckTime" ("YYYY-MM-DD HH:MM:SS", local time),
// and the transfer library's one-time set-up at app ready.
//
// Threads: GUI thread only.
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include "project/app/feature_class.h"

namespace qvn {

// The whole text of the version file, exactly as stored (encoding detected);
// empty when it cannot be read.
wxString ReadVersionFileText();

class VersionUpdateFeatureClass : public FeatureClass {
public:
    explicit VersionUpdateFeatureClass(AppClass& app);

    // Reads the next check time; a missing or unparsable one makes a check
    // due now.
    void LoadPreferences(wxConfigBase* config) override;
    // The version file's text without trailing white space.
    wxString GetCurrentVersion() const;
    // Advances NextCheckTime to now + after and, when the bootstrap file
    // names a settings directory, stores it and flushes the settings,
    // recording the file's new time so the write is not taken for an outside
    // change. False when nothing was stored.
    bool ScheduleNextCheck(const wxDateSpan& after = wxDateSpan::Week());

    void OnAppReady(wxCommandEvent& event);

    // Invalid until the preferences are loaded.
    wxDateTime NextCheckTime;

private:
    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
