/*
 * Offers two File menu commands, one that creates a project from a chosen directory and one that
 * lists the projects in memory. OnNewProject first settles any running background work, then asks
 * for a directory and leaves the creation to the feature. The listing is composed by
 * ProjectListText straight from the application state at each call and shown in a message box, so
 * it keeps no copy that could go stale.
 */
#include "features/single_project/single_project_view_class.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "features/single_project/project_directory_dialog_class.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/tasks/sequence_class.h"
#include "project/keys/shortcut_profiles.h"

namespace qvn {

SingleProjectViewClass::SingleProjectViewClass(SingleProjectFeatureClass& feature) : Feature(feature) {
    Bind(wxEVT_MENU, &SingleProjectViewClass::OnNewProject, this, ID_MENU_NEW_PROJECT);
    Bind(wxEVT_MENU, &SingleProjectViewClass::OnShowProjects, this, ID_MENU_SHOW_PROJECTS);
}

SingleProjectViewClass::~SingleProjectViewClass() {
    // Has to repeat the ids and methods of the constructor exactly, or the entry is not found and
    // stays bound.
    Unbind(wxEVT_MENU, &SingleProjectViewClass::OnNewProject, this, ID_MENU_NEW_PROJECT);
    Unbind(wxEVT_MENU, &SingleProjectViewClass::OnShowProjects, this, ID_MENU_SHOW_PROJECTS);
}

void SingleProjectViewClass::AddFileMenuItems(MenuBarClass* menuBar) {
    menuBar->AppendToFileMenu(ID_MENU_NEW_PROJECT, wxGetTranslation("New Project"),
                              wxGetTranslation("Create a new project from a source directory"));
    menuBar->AppendToFileMenu(ID_MENU_SHOW_PROJECTS, wxGetTranslation("Show Projects"),
                              wxGetTranslation("Shows a list of all of the defined projects"));
}

void SingleProjectViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    // Pairs the same ids that the menu items use with the names of their shortcuts, so a key and a
    // menu choice reach the same handler.
    std::map<int, wxString> menuItemIds = {
        {ID_MENU_NEW_PROJECT, "File-New Project"},
        {ID_MENU_SHOW_PROJECTS, "File-Show Projects"},
    };
    AddDynamicCmd(menuItemIds, shortcuts);
}

bool SingleProjectViewClass::ConfirmStopBackgroundTasks() {
    wxString message = _(
        "There is an existing background task running. Since the changes made from this dialog may re-trigger a "
        "project index sequence, you may not make modifications until the existing background task ends.\n"
        "Would you like to stop the current background tasks? If you answer no, the projects dialog will not be "
        "opened.");
    // Only an explicit Yes counts as consent to stop the tasks.
    return wxMessageBox(message, _("Warning"), wxYES_NO | wxICON_EXCLAMATION, GetMainWindow()) == wxYES;
}

wxString SingleProjectViewClass::ChooseProjectDirectory() {
    ProjectDirectoryDialogClass dialog(GetMainWindow(), wxEmptyString);
    // Cancelling gives an empty string, which OnNewProject takes as "create nothing". After OK the
    // path is that of a directory which existed when the dialog closed.
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

void SingleProjectViewClass::ShowProjectList(const wxString& text) {
    wxMessageBox(text, _("Projects"), wxOK | wxICON_INFORMATION, GetMainWindow());
}

void SingleProjectViewClass::OnNewProject(wxCommandEvent&) {
    AppClass& app = Feature.App;
    // Background work is settled before the dialog opens, because a new project may start indexing
    // again. Answering no leaves the tasks running and ends the command here. After a yes they
    // stay stopped even if the directory dialog is then cancelled, since nothing here restarts
    // them.
    if (app.SequenceRunner.IsRunning()) {
        if (!ConfirmStopBackgroundTasks()) {
            return;
        }
        app.SequenceRunner.Stop();
        app.RunningThreads.StopAll();
    }
    wxString directory = ChooseProjectDirectory();
    if (!directory.empty()) {
        Feature.CreateProject(directory);
    }
}

wxString SingleProjectViewClass::ProjectListText() const {
    const std::vector<ProjectClass>& projects = Feature.App.AppState.Projects;
    // An empty list gets a hint instead of an empty message box. This is also the state after the
    // settings are loaded, since loading clears the projects.
    if (projects.empty()) {
        return _("No projects are defined. Use File > New Project to create one.");
    }
    wxString text;
    for (const ProjectClass& project : projects) {
        // Gives one line per project and an indented line per source below it. An enabled project
        // "web" with its root at /srv/web reads "web", then "    /srv/web/"; a disabled one reads
        // "web (disabled)". A project without sources shows just its label.
        text += project.Label + (project.IsEnabled ? "" : _(" (disabled)")) + "\n";
        for (const SourceClass& source : project.Sources) {
            text += "    " + source.RootDirectory.GetPathWithSep() + "\n";
        }
    }
    return text;
}

void SingleProjectViewClass::OnShowProjects(wxCommandEvent&) {
    ShowProjectList(ProjectListText());
}

}  // namespace qvn
