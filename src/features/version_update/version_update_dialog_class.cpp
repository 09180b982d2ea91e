/*
 * Drives the result dialog of a version check from a timer and the task pool's events. The
 * constructor registers the dialog with the pool, then shows a given version, reports that there
 * is no server, or starts the timer. The first tick queues the check, later ticks move the gauge,
 * and the completion event fills in the result and stops the timer. The OK button, the close event
 * and the destructor all end in LeavePool.
 */
#include "features/version_update/version_update_dialog_class.h"

#include "features/version_update/version_update_action_class.h"
#include "project/tasks/action_class.h"

namespace qvn {

const int ID_VERSION_DIALOG_CHECK = wxNewId();

VersionUpdateDialogClass::VersionUpdateDialogClass(wxWindow* parent, wxWindowID id,
                                                   RunningThreadsClass& runningThreads,
                                                   const wxString& currentVersion, bool started,
                                                   const wxString& newVersion)
    : VersionUpdateGeneratedDialogClass(parent, id),
      Timer(this, wxNewId()),
      RunningThreads(runningThreads),
      CheckStarted(false),
      InPool(true) {
    Bind(wxEVT_TIMER, &VersionUpdateDialogClass::OnTimer, this, Timer.GetId());
    // Bound by id, so a reply to the scheduled check, queued under ID_VERSION_VIEW_CHECK, does not
    // land here.
    Bind(EVENT_VERSION_CHECK_COMPLETE, &VersionUpdateDialogClass::OnVersionCheckComplete, this,
         ID_VERSION_DIALOG_CHECK);
    Bind(wxEVT_CLOSE_WINDOW, &VersionUpdateDialogClass::OnClose, this);
    RunningThreads.AddEventHandler(this);
    CurrentVersion->SetLabelText(currentVersion);
    if (started) {
        Gauge->Hide();
        NewVersion->SetLabelText(newVersion);
        Status->SetLabelText(_("New version available: ") + newVersion);
    } else if (!HasUpdateServer()) {
        Gauge->Hide();
        Status->SetLabelText(wxGetTranslation(NO_UPDATE_SERVER));
    } else {
        Timer.Start(200, wxTIMER_CONTINUOUS);
    }
}

VersionUpdateDialogClass::~VersionUpdateDialogClass() {
    Timer.Stop();
    LeavePool();
}

void VersionUpdateDialogClass::LeavePool() {
    // Closing the dialog and then destroying it calls this twice; the flag lets only the first
    // call remove the handler.
    if (InPool) {
        RunningThreads.RemoveEventHandler(this);
        InPool = false;
    }
}

void VersionUpdateDialogClass::OnTimer(wxTimerEvent&) {
    if (!CheckStarted) {
        Status->SetLabelText(_("Checking for new version"));
        RunningThreads.Queue(new VersionUpdateActionClass(ID_VERSION_DIALOG_CHECK, CurrentVersion->GetLabelText()));
        CheckStarted = true;
        return;
    }
    Gauge->Pulse();
}

void VersionUpdateDialogClass::OnVersionCheckComplete(wxCommandEvent& event) {
    Gauge->Hide();
    wxString text = event.GetString();
    // 200 with text is a newer version and 200 with empty text means up to date; any other number,
    // such as 404, is shown as a connection error.
    if (event.GetInt() == 200) {
        if (!text.empty()) {
            NewVersion->SetLabelText(text);
            Status->SetLabelText(_("New version available: ") + text);
        } else {
            Status->SetLabelText(_("Your version is up-to-date"));
            NewVersion->SetLabelText(CurrentVersion->GetLabelText());
        }
    } else {
        Status->SetLabelText(wxString::Format(_("Connection error: (%d) %s"), event.GetInt(), text));
    }
    Layout();
    Timer.Stop();
}

void VersionUpdateDialogClass::OnOkButton(wxCommandEvent&) {
    LeavePool();
    EndModal(wxID_OK);
}

void VersionUpdateDialogClass::OnClose(wxCloseEvent& event) {
    LeavePool();
    // wxDialog's own close handling must still run to end the dialog.
    event.Skip();
}

}  // namespace qvn
