// The result window of a version check. Opened from Help > "Check for
// updates" it runs its own check (started = false: a 200 ms timer starts the
// task, then pulses the gauge until the answer); opened by the weekly check
// it only shows the new version it is given (started = true). In a build
// without an update server it says so and starts nothing.
//
// The dialog is a handler of the pool only while it exists: it leaves the
// pool's handlers however it closes.
//
// Threads: GUI thread only.
#pragma once

#include <wx/timer.h>

#include "features/version_update/version_update_forms.h"

namespace qvn {

class RunningThreadsClass;

extern const int ID_VERSION_DIALOG_CHECK;

class VersionUpdateDialogClass : public VersionUpdateGeneratedDialogClass {
public:
    VersionUpdateDialogClass(wxWindow* parent, wxWindowID id, RunningThreadsClass& runningThreads,
                             const wxString& currentVersion, bool started, const wxString& newVersion);
    ~VersionUpdateDialogClass() override;

    void OnTimer(wxTimerEvent& event);
    void OnVersionCheckComplete(wxCommandEvent& event);

    wxTimer Timer;
    RunningThreadsClass& RunningThreads;
    bool CheckStarted;

protected:
    void OnOkButton(wxCommandEvent& event) override;

private:
    void LeavePool();
    void OnClose(wxCloseEvent& event);

    bool InPool;
};

}  // namespace qvn
