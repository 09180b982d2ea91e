// The main frame's preferences: the Edit > Preferences flow, the move to a new
// settings directory, the frame's bindable commands and the pane toggles.
#include <map>

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "features/new_user/new_user_feature_class.h"
#include "main_frame/credits_dialog_class.h"
#include "main_frame/main_frame_class.h"
#include "main_frame/preferences_dialog_class.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_services.h"
#include "project_sql/sql_globals_class.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/app/app_events.h"
#include "project/tasks/task_events.h"
#include "project/files/projects.h"
#include "project/tasks/sequence_class.h"
#include "project_php/globals_class.h"
#include "widgets/web_browser_launch.h"

namespace qvn {

namespace {

// These ids lie outside the range BindEvents forwards to the sink, so the frame must handle each
// of them itself through BindPreferences.
enum {
    ID_VIEW_TOGGLE_TOOLS = 1001,
    ID_VIEW_TOGGLE_OUTLINE = 1002,
    ID_HELP_ONLINE_MANUAL = 1003,
    ID_HELP_CREDITS = 1004
};

// The frame's bindable commands, in ascending menu-id order.
const std::map<int, const char*> FRAME_COMMANDS = {
    {ID_VIEW_TOGGLE_TOOLS, "View-Tools"},
    {ID_VIEW_TOGGLE_OUTLINE, "View-Outline"},
    {wxID_ABOUT, "Help-About"},
    {wxID_PREFERENCES, "Edit-Preferences"},
};

// GetPane returns a reference into the manager, so Show changes the layout's own record and Update
// applies it. The focus moves only when the pane has just been shown; hiding it sets no new focus.
void TogglePane(wxAuiManager& manager, wxWindow* notebook) {
    wxAuiPaneInfo& pane = manager.GetPane(notebook);
    pane.Show(!pane.IsShown());
    manager.Update();
    if (pane.IsShown()) {
        notebook->SetFocus();
    }
}

}  // namespace

// Needs the menus from CreateMenus. "Preferences" is the item AttachView takes out and puts back
// last in Edit for each view; the text after the tab in a label is its accelerator.
void MainFrameClass::CreatePreferencesMenuItems() {
    EditMenu->Append(wxID_PREFERENCES, _("Preferences"));
    ViewMenu->Append(ID_VIEW_TOGGLE_TOOLS, _("Toggle Tools Pane\tCTRL+ALT+T"));
    ViewMenu->Append(ID_VIEW_TOGGLE_OUTLINE, _("Toggle Outline Pane\tCTRL+ALT+O"));
    HelpMenu->Append(ID_HELP_ONLINE_MANUAL, _("Online Manual"), _("Open a web browser to the online manual"));
    HelpMenu->Append(wxID_ABOUT, _("About"), _("About this program"));
    HelpMenu->Append(ID_HELP_CREDITS, _("Credits"));
}

void MainFrameClass::BindPreferences() {
    Bind(wxEVT_MENU, &MainFrameClass::OnEditPreferences, this, wxID_PREFERENCES);
    Bind(wxEVT_MENU, &MainFrameClass::OnViewToggleTools, this, ID_VIEW_TOGGLE_TOOLS);
    Bind(wxEVT_MENU, &MainFrameClass::OnViewToggleOutline, this, ID_VIEW_TOGGLE_OUTLINE);
    Bind(wxEVT_MENU, &MainFrameClass::OnHelpOnlineManual, this, ID_HELP_ONLINE_MANUAL);
    Bind(wxEVT_MENU, &MainFrameClass::OnHelpAbout, this, wxID_ABOUT);
    Bind(wxEVT_MENU, &MainFrameClass::OnHelpCredits, this, ID_HELP_CREDITS);
    // OnSequenceComplete is bound to the same event, and both handlers skip it so that both run.
    // wxWidgets calls the one bound later first, so the re-tag is tried before the gauge is
    // removed.
    Bind(EVENT_SEQUENCE_COMPLETE, &MainFrameClass::OnSequenceCompleteRetag, this);
    // The selected profile acts on the frame from the start and again after
    // every save of the preferences.
    auto attach = [this](wxCommandEvent& event) {
        App.Preferences.EnableSelectedProfile(this);
        event.Skip();
    };
    // Listener, not the frame, is the handler registered with the sink. Once OnClose has removed
    // it, these events no longer reach attach, and no profile is enabled on a closing frame.
    Listener.Bind(EVENT_APP_READY, attach);
    Listener.Bind(EVENT_APP_PREFERENCES_SAVED, attach);
    Listener.Bind(EVENT_APP_PREFERENCES_UPDATED, attach);
}

void MainFrameClass::DefaultKeyboardShortcuts() {
    for (const auto& command : FRAME_COMMANDS) {
        // The shortcut list keeps the item's pointer, so AttachView has to put the same
        // "Preferences" item back and not a new one. A command without a menu item asserts in a
        // debug build and is left out otherwise.
        wxMenuItem* item = GetMenuBar()->FindItem(command.first);
        wxASSERT_MSG(item, wxString("Menu item not found:") + command.second);
        if (item) {
            App.Preferences.DefaultShortcuts.emplace_back(item, command.second);
        }
    }
}

void MainFrameClass::OnViewToggleTools(wxCommandEvent&) {
    TogglePane(AuiManager, ToolsNotebook);
}

void MainFrameClass::OnViewToggleOutline(wxCommandEvent&) {
    TogglePane(AuiManager, OutlineNotebook);
}

void MainFrameClass::OnHelpOnlineManual(wxCommandEvent&) {
    LaunchWebBrowser(ONLINE_MANUAL_URL);
}

void MainFrameClass::OnHelpAbout(wxCommandEvent&) {
    wxAboutBox(AboutBoxInfo(AppTitle));
}

void MainFrameClass::OnHelpCredits(wxCommandEvent&) {
    CreditsDialogClass dialog(this, 1000, _("Credits"));
    dialog.ShowModal();
}

void MainFrameClass::OnEditPreferences(wxCommandEvent&) {
    // A running sequence must end before the dialog opens. Any answer but yes leaves it running
    // and changes nothing; yes stops the runner and then the threads of both pools.
    if (App.SequenceRunner.IsRunning()) {
        int answer = wxMessageBox(
            _("There is an existing background task running. Since the changes made from this dialog may re-trigger "
              "a project index sequence, you may not make modifications until the existing background task ends.\n"
              "Would you like to stop the current background tasks? If you answer no, the preferences dialog will "
              "not be opened."),
            _("Warning"), wxYES_NO | wxICON_WARNING, this);
        if (answer != wxYES) {
            return;
        }
        App.SequenceRunner.Stop();
        App.RunningThreads.StopAll();
        App.SequenceRunningThreads.StopAll();
    }
    // While the timer stands, the settings file is not checked for outside changes.
    Timer.Stop();
    wxFileName settingsDir = ConfiguredSettingsDirAsset();
    bool changedSettingsDir = false;
    bool needsRetag = false;
    // A copy and not a reference: the dialog works on Globals itself, so the earlier virtual hosts
    // would otherwise be gone when PublishVirtualHostChanges compares them.
    const ApacheClass apache = Globals.Environment.Apache;
    // Both flags are passed by address for the dialog to set, and are read only after it was
    // confirmed.
    PreferencesDialogClass dialog(this, Globals, App.Preferences, settingsDir, &changedSettingsDir, &needsRetag);
    App.AddPreferencesWindows(dialog.GetBookCtrl());
    dialog.Prepare();
    // The confirming result is wxOK, not the usual wxID_OK. Any other result restarts the timer
    // and leaves without saving or publishing.
    if (dialog.ShowModal() != wxOK) {
        Timer.Start();
        return;
    }
    // The move comes before the save, so the preferences are written after the new directory has
    // been recorded.
    if (changedSettingsDir) {
        SettingsDirectoryChanged(settingsDir);
    }
    App.SavePreferences();
    PublishVirtualHostChanges(apache);
    // A new settings directory leads to the question even when the dialog asked for no re-tag.
    if (!needsRetag && !changedSettingsDir) {
        return;
    }
    int answer = wxMessageBox(_("You have made a change that affects PHP resource tagging. Would you like to re-tag "
                                "your enabled projects at this time?"),
                              _("Tag Projects"), wxYES_NO | wxICON_QUESTION, this);
    if (answer == wxYES) {
        ProjectChangesClass changes;
        changes.UpdatedProjects = App.AppState.AllEnabledProjects();
        // After a move the app-start sequence is running: re-tag when it ends.
        RetagAfterSequence = !App.StartProjectsUpdatedSequence(changes);
    }
}

void MainFrameClass::PublishVirtualHostChanges(const ApacheClass& before) {
    const ApacheClass& after = Globals.Environment.Apache;
    // The port counts on its own: with the same mappings, a change from 80 to 8080 still publishes
    // the event. When neither differs, nothing is sent.
    if (after.GetVirtualHostMappings() != before.GetVirtualHostMappings() || after.ListenPort != before.ListenPort) {
        wxCommandEvent changed(EVENT_APP_VIRTUAL_HOSTS_CHANGED, 0);
        App.EventSink.Publish(changed);
    }
}

void MainFrameClass::OnSequenceCompleteRetag(wxThreadEvent& event) {
    // Skipped at the top so that each early return below still leaves the event to
    // OnSequenceComplete.
    event.Skip();
    // If another sequence is already running, the request stays set and is tried again when that
    // one completes.
    if (!RetagAfterSequence || Closing || App.SequenceRunner.IsRunning()) {
        return;
    }
    ProjectChangesClass changes;
    // The enabled projects are read now, not when the user answered, so changes made in between
    // are included.
    changes.UpdatedProjects = App.AppState.AllEnabledProjects();
    // The flag is cleared only when the sequence did start; after a refusal it stays true for the
    // next completion event.
    RetagAfterSequence = !App.StartProjectsUpdatedSequence(changes);
}

void MainFrameClass::SettingsDirectoryChanged(const wxFileName& settingsDir) {
    MoveToSettingsDirectory(App, Globals, SqlGlobals, JsTagCache, settingsDir);
}

}  // namespace qvn
