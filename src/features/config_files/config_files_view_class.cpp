/*
 * Fills one menu of the menu bar with the files the feature reports, and turns a chosen item back
 * into a request to open that file. The constructor binds the handlers, AddNewMenu creates the
 * menu, and a matching completion event then runs RebuildMenu. Item ids tie menu and feature
 * together: an id minus the first id of the range is the file's index.
 */
#include "features/config_files/config_files_view_class.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include "features/detector/detector_actions.h"
#include "project/tasks/action_class.h"
#include "project/tasks/task_events.h"
#include "project_php/cache_db_version_action_class.h"

namespace qvn {

ConfigFilesViewClass::ConfigFilesViewClass(ConfigFilesFeatureClass& feature)
    : Feature(feature), ProjectConfigsMenu(nullptr) {
    Bind(wxEVT_MENU, &ConfigFilesViewClass::OnConfigMenu, this, ID_CONFIG_FILES_MENU_FIRST,
         ID_CONFIG_FILES_MENU_FIRST + ID_CONFIG_FILES_MENU_MAX);
    Bind(EVENT_ACTION_COMPLETE, &ConfigFilesViewClass::OnRebuild, this, ID_EVENT_DETECTOR_DB_INIT);
    Bind(EVENT_ACTION_COMPLETE, &ConfigFilesViewClass::OnRebuild, this, ID_EVENT_ACTION_CONFIG_DETECTOR);
}

ConfigFilesViewClass::~ConfigFilesViewClass() {
    // Each Unbind repeats the arguments of its Bind, because wxWidgets finds the entry by them; a
    // binding added above needs its pair here.
    Unbind(wxEVT_MENU, &ConfigFilesViewClass::OnConfigMenu, this, ID_CONFIG_FILES_MENU_FIRST,
           ID_CONFIG_FILES_MENU_FIRST + ID_CONFIG_FILES_MENU_MAX);
    Unbind(EVENT_ACTION_COMPLETE, &ConfigFilesViewClass::OnRebuild, this, ID_EVENT_DETECTOR_DB_INIT);
    Unbind(EVENT_ACTION_COMPLETE, &ConfigFilesViewClass::OnRebuild, this, ID_EVENT_ACTION_CONFIG_DETECTOR);
}

void ConfigFilesViewClass::AddNewMenu(wxMenuBar* menuBar) {
    ProjectConfigsMenu = new wxMenu();
    AppendNothingDetectedItem();
    menuBar->Append(ProjectConfigsMenu, _("Project Configs"));
}

void ConfigFilesViewClass::AppendNothingDetectedItem() {
    ProjectConfigsMenu->Append(ID_CONFIG_FILES_NOTHING_DETECTED, _("(no configuration files detected)"));
    ProjectConfigsMenu->Enable(ID_CONFIG_FILES_NOTHING_DETECTED, false);
}

void ConfigFilesViewClass::RebuildMenu() {
    // The handlers are bound from construction on, so a completion event can arrive before
    // AddNewMenu.
    if (!ProjectConfigsMenu) {
        return;
    }
    // Destroy also deletes an item's submenu, which wxMenu::Delete would leave alive.
    while (ProjectConfigsMenu->GetMenuItemCount() > 0) {
        ProjectConfigsMenu->Destroy(ProjectConfigsMenu->FindItemByPosition(0));
    }
    std::vector<ProjectConfigsClass> projects;
    if (!Feature.RebuildConfigTags(projects)) {
        AppendNothingDetectedItem();
        return;
    }
    // Counts on across projects: after a project with 2 files, the next submenu starts at index 2.
    int i = 0;
    for (const ProjectConfigsClass& project : projects) {
        // At the limit no further submenu is started, as it would stay empty.
        if (i >= ID_CONFIG_FILES_MENU_MAX) {
            break;
        }
        auto* submenu = new wxMenu();
        for (const ConfigTagClass& config : project.Configs) {
            if (i >= ID_CONFIG_FILES_MENU_MAX) {
                break;
            }
            submenu->Append(ID_CONFIG_FILES_MENU_FIRST + i, config.MenuLabel(), config.ConfigFileName.GetFullPath());
            ++i;
        }
        wxString label = project.ProjectLabel;
        // A single ampersand marks a mnemonic in a menu label, so "R&D" must be passed as "R&&D"
        // to show unchanged.
        label.Replace("&", "&&");
        ProjectConfigsMenu->AppendSubMenu(submenu, label, wxEmptyString);
    }
}

void ConfigFilesViewClass::OnConfigMenu(wxCommandEvent& event) {
    Feature.OpenConfigFile(event.GetId() - ID_CONFIG_FILES_MENU_FIRST);
}

void ConfigFilesViewClass::OnRebuild(ActionEventClass& event) {
    RebuildMenu();
    // Without Skip, the event would stop here and other handlers of the same completion would miss
    // it.
    event.Skip();
}

}  // namespace qvn
