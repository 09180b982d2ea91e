// Opens the change log once per new version: when the application is ready
// with a version text that differs from the one last announced (ignoring case
// and surrounding blanks), and on Help > See ChangeLog.
//
// Threads: GUI thread only.
#pragma once

#include <wx/string.h>

#include "project/app/feature_class.h"

namespace qvn {

class ChangelogFeatureClass : public FeatureClass {
public:
    explicit ChangelogFeatureClass(AppClass& app);

    // Reads "Changelog/LastVersion"; a missing key leaves LastVersion as it is.
    void LoadPreferences(wxConfigBase* config) override;
    // Publishes the open command for the change-log file on the app's sink.
    void ShowChangelog();
    // Shows the change log when the version file's text differs from
    // LastVersion, then stores the new version at once.
    void OnAppReady(wxCommandEvent& event);

    // The version whose change log was last shown; empty until read.
    wxString LastVersion;

private:
    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
