// The first run: when the application is ready and the bootstrap file names
// no settings directory, a one-shot timer (1 s) shows the licence and then
// the "Welcome New User" wizard. Finishing moves the program onto the chosen
// settings directory and saves every preference there; cancelling applies
// the defaults in ".quorvin" of the user configuration directory and does the
// same. "Exit" in the licence closes the program and stores nothing.
//
// Threads: GUI thread only.
#pragma once

#include <wx/timer.h>

#include "features/new_user/new_user_feature_class.h"
#include "project/view/feature_view_class.h"

class wxWizardEvent;

namespace qvn {

class NewUserViewClass : public FeatureViewClass {
public:
    explicit NewUserViewClass(NewUserFeatureClass& feature);
    ~NewUserViewClass() override;

    void OnAppReady(wxCommandEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnWizardCancel(wxWizardEvent& event);

    wxTimer Timer;
    NewUserFeatureClass& Feature;

private:
    // The wizard; true when it was finished, settingsDir then holds the choice.
    bool RunWizard(wxFileName& settingsDir);
    void ApplyDefaults(wxFileName& settingsDir);

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
