// The project feature's menu: File > "New Project" (18800) and
// "Show Projects" (18801).
//
// Threads: GUI thread only.
#pragma once

#include <wx/string.h>

#include "features/single_project/single_project_feature_class.h"
#include "project/view/feature_view_class.h"

namespace qvn {

enum {
    ID_MENU_NEW_PROJECT = 18800,
    ID_MENU_SHOW_PROJECTS = 18801,
};

class SingleProjectViewClass : public FeatureViewClass {
public:
    explicit SingleProjectViewClass(SingleProjectFeatureClass& feature);
    ~SingleProjectViewClass() override;

    void AddFileMenuItems(MenuBarClass* menuBar) override;
    // "File-New Project" and "File-Show Projects".
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // While a sequence runs, asks whether to stop the background tasks
    // (No: nothing happens); then asks for the root directory (typed or
    // chosen); that directory becomes a new project.
    void OnNewProject(wxCommandEvent& event);
    // Lists the projects and their source directories in a message box.
    void OnShowProjects(wxCommandEvent& event);

    // The questions the command asks, as their own calls so that a test can
    // answer them. True for Yes.
    virtual bool ConfirmStopBackgroundTasks();
    // The directory typed or chosen in ProjectDirectoryDialogClass; empty
    // when cancelled.
    virtual wxString ChooseProjectDirectory();
    // Shows the list text of OnShowProjects.
    virtual void ShowProjectList(const wxString& text);

    // The text OnShowProjects shows.
    wxString ProjectListText() const;

    SingleProjectFeatureClass& Feature;
};

}  // namespace qvn
