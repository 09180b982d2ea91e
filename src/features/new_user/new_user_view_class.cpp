/*
 * Runs the first start as one chain: the application-ready event arms a timer, the timer handler
 * shows the licence and then the wizard, and both outcomes of the wizard end in the same directory
 * change and save. The wizard pages write into the live records they are given, so only the
 * settings directory has to travel, by reference through settingsDir. Refusing the licence leaves
 * the chain before any of this.
 */
#include "features/new_user/new_user_view_class.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/wizard.h>

#include "features/new_user/new_user_panels.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/app/app_events.h"
#include "project_php/globals_class.h"

namespace qvn {

namespace {

// Must stand above the event table: both are initialised in order of appearance, and the table
// copies the value.
const int ID_NEW_USER_TIMER = wxNewId();

// The extra style passes validation and data transfer on to nested windows, so that leaving the
// page reaches the panel's own TransferDataFromWindow.
wxWizardPageSimple* NewPage(wxWizard* wizard) {
    wxWizardPageSimple* page = new wxWizardPageSimple(wizard);
    page->SetExtraStyle(page->GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    page->SetSizer(new wxBoxSizer(wxVERTICAL));
    return page;
}

void AddPanel(wxWizard* wizard, wxWizardPageSimple* page, wxWindow* panel) {
    page->GetSizer()->Add(panel, 1, wxEXPAND);
    wizard->GetPageAreaSizer()->Add(page);
}

}  // namespace

wxBEGIN_EVENT_TABLE(NewUserViewClass, FeatureViewClass)
    EVT_COMMAND(wxID_ANY, EVENT_APP_READY, NewUserViewClass::OnAppReady)
    EVT_TIMER(ID_NEW_USER_TIMER, NewUserViewClass::OnTimer)
wxEND_EVENT_TABLE()

NewUserViewClass::NewUserViewClass(NewUserFeatureClass& feature)
    : Timer(this, ID_NEW_USER_TIMER), Feature(feature) {}

NewUserViewClass::~NewUserViewClass() {
    Timer.Stop();
}

void NewUserViewClass::OnAppReady(wxCommandEvent& event) {
    if (ConfiguredSettingsDirAsset().GetPath().empty()) {
        Timer.StartOnce(1000);
    }
    event.Skip();
}

void NewUserViewClass::OnTimer(wxTimerEvent&) {
    {
        NewUserEulaDialogClass eula(GetMainWindow());
        if (eula.ShowModal() != wxID_OK) {
            // The program ends as through File > Exit, with nothing stored.
            wxCommandEvent exit(wxEVT_MENU, wxID_EXIT);
            // wxPostEvent queues a copy, so the local event may go out of scope; the exit is
            // handled after this handler has returned.
            wxPostEvent(GetMainWindow(), exit);
            return;
        }
    }
    wxFileName settingsDir;
    if (!RunWizard(settingsDir)) {
        ApplyDefaults(settingsDir);
    }
    Feature.ChangeSettingsDirectory(settingsDir);
    Feature.App.SavePreferences();
}

bool NewUserViewClass::RunWizard(wxFileName& settingsDir) {
    wxWizard wizard(GetMainWindow(), wxID_ANY, _("Welcome New User"), wxNullBitmap, wxDefaultPosition,
                    wxDEFAULT_DIALOG_STYLE);
    // A dialog keeps its events from its parent: the cancel is taken here.
    wizard.Bind(wxEVT_WIZARD_CANCEL, &NewUserViewClass::OnWizardCancel, this);
    wxWizardPageSimple* settingsPage = NewPage(&wizard);
    wxWizardPageSimple* phpPage = NewPage(&wizard);
    wxWizardPageSimple* associationsPage = NewPage(&wizard);
    wxWizardPageSimple::Chain(settingsPage, phpPage);
    wxWizardPageSimple::Chain(phpPage, associationsPage);
    AddPanel(&wizard, settingsPage, new NewUserSettingsPanelClass(settingsPage, Feature.App.Preferences, settingsDir));
    AddPanel(&wizard, phpPage, new NewUserPhpSettingsPanelClass(phpPage, Feature.Globals));
    AddPanel(&wizard, associationsPage,
             new NewUserAssociationsPanelClass(associationsPage, Feature.App.AppState.FileTypes));
    return wizard.RunWizard(settingsPage);
}

void NewUserViewClass::ApplyDefaults(wxFileName& settingsDir) {
    // Replaces whatever directory the settings page stored before the cancel.
    settingsDir = UserDataSettingsDirectory();
    wxString path = settingsDir.GetPath(wxPATH_GET_VOLUME);
    // Missing parent directories are made too; a failure is reported and the defaults are applied
    // all the same.
    if (!wxFileName::DirExists(path) && !wxFileName::Mkdir(path, 0777, wxPATH_MKDIR_FULL)) {
        wxMessageBox(_("Could not create directory: ") + path, _("Error"), wxOK | wxCENTRE, nullptr);
    }
    ApplyFirstRunDefaults(Feature.App.Preferences, Feature.Globals.Environment.Php, Feature.App.AppState.FileTypes);
}

void NewUserViewClass::OnWizardCancel(wxWizardEvent& event) {
    wxMessageBox(_("Default settings will be used"), _("Quorvin"), wxOK | wxCENTRE, nullptr);
    // The event is not vetoed, so the wizard closes and RunWizard returns false, which sends
    // OnTimer to ApplyDefaults.
    event.Skip();
}

}  // namespace qvn
