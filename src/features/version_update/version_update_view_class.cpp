/*
 * Schedules the automatic version check, shows its result, and adds the menu item and preferences
 * page for it. The timer polls the feature's NextCheckTime; once that has passed, OnTimer stops
 * the timer and queues a task, and OnVersionCheckComplete shows a new version, sets the next time
 * and starts the timer again. CheckRunning marks the gap in which the timer is stopped on purpose,
 * so that saving the preferences does not start a second check. The manual check from the menu
 * leaves this schedule alone, as the dialog queues it under its own id.
 */
#include "features/version_update/version_update_view_class.h"

#include <wx/bookctrl.h>
#include <wx/menu.h>
#include <wx/valgen.h>

#include "features/version_update/version_update_action_class.h"
#include "features/version_update/version_update_dialog_class.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/app/app_events.h"

namespace qvn {

const int ID_VERSION_VIEW_CHECK = wxNewId();

namespace {

// The event table below reads this id and ID_VERSION_VIEW_CHECK during static initialization,
// which runs top to bottom within a file, so both must stay above it.
const int ID_VERSION_VIEW_TIMER = wxNewId();
const int FIRST_TICK_MS = 1000;
const int AFTER_CHECK_TICK_MS = 20000;

}  // namespace

void BindUpdateCheckBox(wxCheckBox* box, wxStaticText* note, bool& preference) {
    if (HasUpdateServer()) {
        // The validator keeps a pointer to the preference, so the preference must outlive the box.
        box->SetValidator(wxGenericValidator(&preference));
        return;
    }
    // With no validator attached here, transferring the page's data does not overwrite the stored
    // preference with this false.
    box->SetValue(false);
    box->Disable();
    note->SetLabelText(wxGetTranslation(NO_UPDATE_SERVER));
    note->Show();
    box->GetParent()->Layout();
}

VersionUpdatePreferencesPanelClass::VersionUpdatePreferencesPanelClass(wxWindow* parent,
                                                                       PreferencesClass& preferences)
    : VersionUpdatePreferencesGeneratedPanelClass(parent, wxID_ANY, wxDefaultPosition, wxSize(500, 300)) {
    BindUpdateCheckBox(CheckForUpdates, NoUpdateServerNote, preferences.CheckForUpdates);
    // Copies the preference into the box through the validator, so it has to follow the binding.
    TransferDataToWindow();
}

wxBEGIN_EVENT_TABLE(VersionUpdateViewClass, FeatureViewClass)
    EVT_MENU(ID_HELP_CHECK_FOR_UPDATES, VersionUpdateViewClass::OnCheckForUpdates)
    EVT_COMMAND(wxID_ANY, EVENT_APP_READY, VersionUpdateViewClass::OnAppReady)
    EVT_TIMER(ID_VERSION_VIEW_TIMER, VersionUpdateViewClass::OnTimer)
    EVT_COMMAND(ID_VERSION_VIEW_CHECK, EVENT_VERSION_CHECK_COMPLETE, VersionUpdateViewClass::OnVersionCheckComplete)
    EVT_COMMAND(wxID_ANY, EVENT_APP_PREFERENCES_SAVED, VersionUpdateViewClass::OnPreferencesSaved)
    EVT_COMMAND(wxID_ANY, EVENT_APP_PREFERENCES_UPDATED, VersionUpdateViewClass::OnPreferencesSaved)
wxEND_EVENT_TABLE()

VersionUpdateViewClass::VersionUpdateViewClass(VersionUpdateFeatureClass& feature)
    : Feature(feature), Timer(this, ID_VERSION_VIEW_TIMER), CheckRunning(false) {}

VersionUpdateViewClass::~VersionUpdateViewClass() {
    Timer.Stop();
}

bool VersionUpdateViewClass::CheckForUpdates() const {
    return Feature.App.Preferences.CheckForUpdates && HasUpdateServer();
}

void VersionUpdateViewClass::AddHelpMenuItems(wxMenu* helpMenu) {
    if (HasUpdateServer()) {
        helpMenu->Append(ID_HELP_CHECK_FOR_UPDATES, _("Check for updates"), _("Check for new version of Quorvin"),
                         wxITEM_NORMAL);
        return;
    }
    helpMenu->Append(ID_HELP_CHECK_FOR_UPDATES, _("Check for updates"), wxGetTranslation(NO_UPDATE_SERVER),
                     wxITEM_NORMAL)
        ->Enable(false);
}

void VersionUpdateViewClass::AddPreferenceWindow(wxBookCtrlBase* book) {
    book->AddPage(new VersionUpdatePreferencesPanelClass(book, Feature.App.Preferences), _("Check for updates"),
                  false);
}

void VersionUpdateViewClass::OnAppReady(wxCommandEvent& event) {
    if (CheckForUpdates()) {
        Timer.Start(FIRST_TICK_MS, wxTIMER_CONTINUOUS);
    }
    event.Skip();
}

void VersionUpdateViewClass::OnTimer(wxTimerEvent&) {
    if (!HasUpdateServer()) {
        Timer.Stop();
        return;
    }
    // A wxDateTime must be valid to be compared, and an unloaded one is not. The test is strict: a
    // time of 10:00:00 is due at the first tick after it, not at that very moment.
    if (!Feature.NextCheckTime.IsValid() || !Feature.NextCheckTime.IsEarlierThan(wxDateTime::Now())) {
        return;
    }
    // Stopped first, so no later tick can queue another check while this one runs.
    Timer.Stop();
    int queued = Feature.App.RunningThreads.Queue(
        new VersionUpdateActionClass(ID_VERSION_VIEW_CHECK, Feature.GetCurrentVersion()));
    // A negative result means that nothing was queued and no reply will come; the false flag then
    // lets OnPreferencesSaved restart the timer.
    CheckRunning = queued >= 0;
}

void VersionUpdateViewClass::OnVersionCheckComplete(wxCommandEvent& event) {
    CheckRunning = false;
    if (event.GetInt() == 200 && !event.GetString().empty()) {
        VersionUpdateDialogClass dialog(GetMainWindow(), wxID_ANY, Feature.App.RunningThreads,
                                        Feature.GetCurrentVersion(), true, event.GetString());
        // Blocks until the dialog is closed, so the time of the next check is counted from then.
        dialog.ShowModal();
    }
    // No reply at all (offline, no name resolution, refused, timed out): try
    // again a day from now rather than a week.
    Feature.ScheduleNextCheck(event.GetInt() == 0 ? wxDateSpan::Day() : wxDateSpan::Week());
    // A check that ends after the preference was turned off leaves the timer off.
    if (CheckForUpdates()) {
        Timer.Start(AFTER_CHECK_TICK_MS, wxTIMER_CONTINUOUS);
    }
}

void VersionUpdateViewClass::OnPreferencesSaved(wxCommandEvent& event) {
    if (!CheckForUpdates()) {
        Timer.Stop();
    } else if (!Timer.IsRunning() && !CheckRunning) {
        // While a check runs, its completion restarts the timer instead; a timer already running
        // keeps its period.
        Timer.Start(FIRST_TICK_MS, wxTIMER_CONTINUOUS);
    }
    event.Skip();
}

void VersionUpdateViewClass::OnCheckForUpdates(wxCommandEvent&) {
    VersionUpdateDialogClass dialog(GetMainWindow(), wxID_ANY, Feature.App.RunningThreads,
                                    Feature.GetCurrentVersion(), false, wxString());
    dialog.ShowModal();
}

}  // namespace qvn
