// The explorer in the main window: the View-menu commands, the two tool-bar
// buttons (one with a drop-down of the source directories), the "Explorer"
// preferences page, and the panels in the Tools and Outlines notebooks. It
// also shows a new project's root and any directory asked for with
// EVENT_CMD_DIRECTORY_OPEN. GUI thread only.
#pragma once

#include "features/explorer/explorer_feature_class.h"
#include "project/view/feature_view_class.h"

class wxAuiToolBarEvent;

namespace qvn {

class ExplorerOutlinePanelClass;
class ModalExplorerPanelClass;
class ProjectEventClass;

// The view's fixed menu ids.
enum {
    ID_EXPLORER_MENU_OPEN_FILE = 17600,    // "Explore Open File"
    ID_EXPLORER_MENU_SOURCES = 17601,      // "Explore Sources" and the "Explore Projects" tool
    ID_EXPLORER_MENU_OUTLINE = 17602,      // "Explorer In Outline"
    ID_EXPLORER_MENU_SOURCE_FIRST = 17603, // one per source of the drop-down
    ID_EXPLORER_MENU_SOURCE_LAST = 17649,
};

extern const int ID_EXPLORER_PANEL;
extern const int ID_EXPLORER_OUTLINE_PANEL;

class ExplorerViewClass : public FeatureViewClass {
public:
    explicit ExplorerViewClass(ExplorerFeatureClass& feature);
    ~ExplorerViewClass() override;

    void AddViewMenuItems(wxMenu* viewMenu) override;
    void AddToolBarItems(wxAuiToolBar* toolBar) override;
    void AddPreferenceWindow(wxBookCtrlBase* parent) override;
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // The tools explorer, made and added when there is none; selected.
    ModalExplorerPanelClass* ShowToolsExplorer();

    void OnExploreOpenFile(wxCommandEvent& event);
    void OnExploreSources(wxCommandEvent& event);
    void OnExploreOutline(wxCommandEvent& event);
    void OnExploreToolDropDown(wxAuiToolBarEvent& event);
    void OnSourceMenuItem(wxCommandEvent& event);
    void OnAppPreferencesSaved(wxCommandEvent& event);
    void OnAppProjectsCreated(ProjectEventClass& event);
    void OnCmdDirectoryOpen(wxCommandEvent& event);

    ExplorerFeatureClass& Feature;
};

}  // namespace qvn
