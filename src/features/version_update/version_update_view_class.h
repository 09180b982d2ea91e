// The weekly new-version check and its windows: Help > "Check for updates"
// (a check in the result dialog), the "Check for updates" preferences page
// bound to CheckForUpdates, and the schedule: while CheckForUpdates, a timer
// ticks (1 s, then 20 s after a check) and starts a check once the next
// check time has passed; a new version opens the result dialog. A check that
// got no reply is tried again a day later (at the next start past that), and
// says nothing. A build without an update server has no check at all: the
// timer never starts and the menu item and the boxes are disabled.
//
// Threads: GUI thread only.
#pragma once

#include <wx/timer.h>

#include "features/version_update/version_update_feature_class.h"
#include "features/version_update/version_update_forms.h"
#include "project/view/feature_view_class.h"

namespace qvn {

class PreferencesClass;

// An update-check box of the wizard or the preferences: bound to the
// preference when the build names an update server; otherwise unticked and
// disabled with the note shown, and the preference left as it is.
void BindUpdateCheckBox(wxCheckBox* box, wxStaticText* note, bool& preference);

const int ID_HELP_CHECK_FOR_UPDATES = 17699;
extern const int ID_VERSION_VIEW_CHECK;

class VersionUpdatePreferencesPanelClass : public VersionUpdatePreferencesGeneratedPanelClass {
public:
    VersionUpdatePreferencesPanelClass(wxWindow* parent, PreferencesClass& preferences);
};

class VersionUpdateViewClass : public FeatureViewClass {
public:
    explicit VersionUpdateViewClass(VersionUpdateFeatureClass& feature);
    ~VersionUpdateViewClass() override;

    void AddHelpMenuItems(wxMenu* helpMenu) override;
    void AddPreferenceWindow(wxBookCtrlBase* book) override;

    void OnCheckForUpdates(wxCommandEvent& event);
    void OnAppReady(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnVersionCheckComplete(wxCommandEvent& event);
    void OnPreferencesSaved(wxCommandEvent& event);

    VersionUpdateFeatureClass& Feature;
    wxTimer Timer;
    // A scheduled check was queued and has not reported yet.
    bool CheckRunning;

private:
    // CheckForUpdates, and the build names an update server.
    bool CheckForUpdates() const;
    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
