/*
 * Turns View-menu, tool-bar and application events into a visible explorer panel and a directory
 * for it to show. The commands for the Tools notebook go through ShowToolsExplorer, which finds or
 * makes the panel, and then call NavigateTo on it; the outline command does the same by itself in
 * its own notebook. Sources are passed between methods by position: a drop-down item's id is
 * ID_EXPLORER_MENU_SOURCE_FIRST plus an index into Feature.EnabledSources(), and OnSourceMenuItem
 * subtracts it again, so both ends must read that list in the same order.
 */
#include "features/explorer/explorer_view_class.h"

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/bookctrl.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>

#include "features/explorer/explorer_options_panel_class.h"
#include "features/explorer/explorer_panel_class.h"
#include "project/code_control/code_control_class.h"
#include "project/app/app_events.h"
#include "project/app/command_events.h"
#include "project/files/projects.h"
#include "project/icons/image_assets.h"

namespace qvn {

// Window ids, not menu ids: the panels are looked up by them before a new one is made.
const int ID_EXPLORER_PANEL = wxNewId();
const int ID_EXPLORER_OUTLINE_PANEL = wxNewId();

// ID_EXPLORER_MENU_SOURCES is bound twice, for the plain command and for the drop-down arrow of
// its tool. Saved and updated preferences share one handler.
ExplorerViewClass::ExplorerViewClass(ExplorerFeatureClass& feature) : Feature(feature) {
    Bind(wxEVT_MENU, &ExplorerViewClass::OnExploreOpenFile, this, ID_EXPLORER_MENU_OPEN_FILE);
    Bind(wxEVT_MENU, &ExplorerViewClass::OnExploreSources, this, ID_EXPLORER_MENU_SOURCES);
    Bind(wxEVT_MENU, &ExplorerViewClass::OnExploreOutline, this, ID_EXPLORER_MENU_OUTLINE);
    Bind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &ExplorerViewClass::OnExploreToolDropDown, this, ID_EXPLORER_MENU_SOURCES);
    // The range includes both ends, 17603 to 17649, so it covers 47 sources.
    Bind(wxEVT_MENU, &ExplorerViewClass::OnSourceMenuItem, this, ID_EXPLORER_MENU_SOURCE_FIRST,
         ID_EXPLORER_MENU_SOURCE_LAST);
    Bind(EVENT_APP_PREFERENCES_SAVED, &ExplorerViewClass::OnAppPreferencesSaved, this);
    Bind(EVENT_APP_PREFERENCES_UPDATED, &ExplorerViewClass::OnAppPreferencesSaved, this);
    Bind(EVENT_APP_PROJECTS_CREATED, &ExplorerViewClass::OnAppProjectsCreated, this);
    Bind(EVENT_CMD_DIRECTORY_OPEN, &ExplorerViewClass::OnCmdDirectoryOpen, this);
}

// An Unbind finds its handler only when event type, method, object and ids equal those of the
// Bind, so a change to one list has to be made in the other.
ExplorerViewClass::~ExplorerViewClass() {
    Unbind(wxEVT_MENU, &ExplorerViewClass::OnExploreOpenFile, this, ID_EXPLORER_MENU_OPEN_FILE);
    Unbind(wxEVT_MENU, &ExplorerViewClass::OnExploreSources, this, ID_EXPLORER_MENU_SOURCES);
    Unbind(wxEVT_MENU, &ExplorerViewClass::OnExploreOutline, this, ID_EXPLORER_MENU_OUTLINE);
    Unbind(wxEVT_AUITOOLBAR_TOOL_DROPDOWN, &ExplorerViewClass::OnExploreToolDropDown, this,
           ID_EXPLORER_MENU_SOURCES);
    Unbind(wxEVT_MENU, &ExplorerViewClass::OnSourceMenuItem, this, ID_EXPLORER_MENU_SOURCE_FIRST,
           ID_EXPLORER_MENU_SOURCE_LAST);
    Unbind(EVENT_APP_PREFERENCES_SAVED, &ExplorerViewClass::OnAppPreferencesSaved, this);
    Unbind(EVENT_APP_PREFERENCES_UPDATED, &ExplorerViewClass::OnAppPreferencesSaved, this);
    Unbind(EVENT_APP_PROJECTS_CREATED, &ExplorerViewClass::OnAppProjectsCreated, this);
    Unbind(EVENT_CMD_DIRECTORY_OPEN, &ExplorerViewClass::OnCmdDirectoryOpen, this);
}

void ExplorerViewClass::AddViewMenuItems(wxMenu* viewMenu) {
    viewMenu->Append(ID_EXPLORER_MENU_OPEN_FILE, _("Explore Open File\tCTRL+ALT+E"),
                     _("Open An explorer window in the currently opened file"));
    viewMenu->Append(ID_EXPLORER_MENU_SOURCES, _("Explore Sources\tCTRL+SHIFT+E"), _("Open An explorer window"));
    viewMenu->Append(ID_EXPLORER_MENU_OUTLINE, _("Explorer In Outline"), _("Open An explorer outline"));
}

void ExplorerViewClass::AddToolBarItems(wxAuiToolBar* toolBar) {
    toolBar->AddSeparator();
    toolBar->AddTool(ID_EXPLORER_MENU_SOURCES, _("Explore Projects"), BitmapImageAsset(wxT("explore")),
                     _("Open An explorer window in the Project Root"));
    toolBar->AddTool(ID_EXPLORER_MENU_OPEN_FILE, _("Explore Open File"),
                     BitmapImageAsset(wxT("explore-open-document")),
                     _("Open An explorer window in the currently opened file"));
    // The tool must have been added already, since it is looked up by id. The flag gives it the
    // arrow that leads to OnExploreToolDropDown.
    toolBar->SetToolDropDown(ID_EXPLORER_MENU_SOURCES, true);
    toolBar->SetOverflowVisible(false);
}

// The page is a child window of parent, which destroys it; false adds it without turning to it.
void ExplorerViewClass::AddPreferenceWindow(wxBookCtrlBase* parent) {
    parent->AddPage(new ExplorerOptionsPanelClass(parent, wxID_ANY, Feature), wxT("Explorer"), false);
}

void ExplorerViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    AddDynamicCmd({{ID_EXPLORER_MENU_OPEN_FILE, wxT("Project-Explore File")},
                   {ID_EXPLORER_MENU_SOURCES, wxT("Project-Explore Sources")}},
                  shortcuts);
}

// Returns null only when there is no panel and no notebook to hold one, so callers test the
// result. The cast also yields null when the window with this id is of another type.
ModalExplorerPanelClass* ExplorerViewClass::ShowToolsExplorer() {
    if (auto* found = dynamic_cast<ModalExplorerPanelClass*>(FindToolsWindow(ID_EXPLORER_PANEL))) {
        SetFocusToToolsWindow(found);
        return found;
    }
    if (!GetToolsNotebook()) {
        return nullptr;
    }
    auto* panel = new ModalExplorerPanelClass(GetToolsNotebook(), ID_EXPLORER_PANEL, Feature, *this);
    AddToolsWindow(panel, _("Explorer"));
    return panel;
}

void ExplorerViewClass::OnExploreOpenFile(wxCommandEvent&) {
    CodeControlClass* editor = GetCurrentCodeControl();
    // An editor without a file name has no directory to show. The test comes before
    // ShowToolsExplorer, so no panel is opened for nothing.
    if (!editor || editor->GetFileName().empty()) {
        return;
    }
    if (ModalExplorerPanelClass* panel = ShowToolsExplorer()) {
        // For /srv/site/index.php the panel goes to /srv/site, rebuilt with DirName so that "site"
        // counts as a directory and not as a file name.
        panel->NavigateTo(wxFileName::DirName(wxFileName(editor->GetFileName()).GetPath(wxPATH_GET_VOLUME)));
    }
}

void ExplorerViewClass::OnExploreSources(wxCommandEvent&) {
    // With exactly one enabled source the made-up event carries 17603, which gives index 0 and
    // goes straight there. Otherwise it carries 0, whose index of -17603 makes OnSourceMenuItem
    // offer the choice.
    wxCommandEvent pick(wxEVT_MENU, Feature.EnabledSources().size() == 1 ? ID_EXPLORER_MENU_SOURCE_FIRST : 0);
    OnSourceMenuItem(pick);
}

void ExplorerViewClass::OnSourceMenuItem(wxCommandEvent& event) {
    ModalExplorerPanelClass* panel = ShowToolsExplorer();
    if (!panel) {
        return;
    }
    std::vector<SourceClass> sources = Feature.EnabledSources();
    long index = static_cast<long>(event.GetId()) - ID_EXPLORER_MENU_SOURCE_FIRST;
    // The list is read afresh, so an index past its present end falls through to the choice below
    // instead of reading outside the vector.
    if (index >= 0 && index < static_cast<long>(sources.size())) {
        panel->NavigateTo(sources[index].RootDirectory);
    } else if (!sources.empty()) {
        panel->SourcesList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        panel->SourcesList->SetFocus();
    } else {
        // With no enabled source the user's documents directory stands in.
        panel->NavigateTo(wxFileName::DirName(wxStandardPaths::Get().GetDocumentsDir()));
    }
}

void ExplorerViewClass::OnExploreToolDropDown(wxAuiToolBarEvent& event) {
    // A press on the tool itself, away from the arrow, is left to the menu command.
    if (!event.IsDropDownClicked() || !ToolBar) {
        return;
    }
    // Keeps the button drawn as pressed while the menu is open. PopupMenu returns only once the
    // menu is closed, so the last line can release it, and the menu can live on the stack.
    ToolBar->SetToolSticky(event.GetId(), true);
    wxMenu menu;
    std::vector<SourceClass> sources = Feature.EnabledSources();
    for (size_t i = 0; i < sources.size(); ++i) {
        const wxFileName& root = sources[i].RootDirectory;
        // The last directory names the source, "site" for /srv/site. A root such as "/" has no
        // directories, and Last() needs at least one, so its path is used.
        wxString label = root.GetDirCount() ? root.GetDirs().Last() : root.GetPath(wxPATH_GET_VOLUME);
        menu.Append(ID_EXPLORER_MENU_SOURCE_FIRST + static_cast<int>(i), label, wxEmptyString);
    }
    wxRect rect = ToolBar->GetToolRect(event.GetId());
    // PopupMenu takes a point relative to its own window, so the tool's lower left corner goes
    // from tool-bar to screen to main-window coordinates.
    wxPoint point = ToolBar->ClientToScreen(wxPoint(rect.GetLeft(), rect.GetBottom() - 1));
    if (wxWindow* main = GetMainWindow()) {
        main->PopupMenu(&menu, main->ScreenToClient(point));
    }
    ToolBar->SetToolSticky(event.GetId(), false);
}

void ExplorerViewClass::OnExploreOutline(wxCommandEvent&) {
    auto* panel = dynamic_cast<ExplorerOutlinePanelClass*>(FindOutlineWindow(ID_EXPLORER_OUTLINE_PANEL));
    if (panel) {
        SetFocusToOutlineWindow(panel);
    } else if (GetOutlineNotebook()) {
        panel = new ExplorerOutlinePanelClass(GetOutlineNotebook(), ID_EXPLORER_OUTLINE_PANEL, Feature, *this);
        AddOutlineWindow(panel, _("Explorer"));
    } else {
        return;
    }
    // Done for a found panel as well as a new one: each use of the command refills the combo and
    // returns to the first enabled source.
    panel->FillSourcesCombo(Feature.SourceDirectories());
    std::vector<SourceClass> sources = Feature.EnabledSources();
    panel->NavigateTo(sources.empty() ? wxFileName::DirName(wxStandardPaths::Get().GetDocumentsDir())
                                   : sources.front().RootDirectory);
}

void ExplorerViewClass::OnAppPreferencesSaved(wxCommandEvent& event) {
    // Only an explorer that is already open is refreshed; saving preferences does not open one.
    if (auto* panel = dynamic_cast<ModalExplorerPanelClass*>(FindToolsWindow(ID_EXPLORER_PANEL))) {
        panel->FillSourcesList(Feature.SourceDirectories());
        panel->ShowDir();
    }
    event.Skip();
}

void ExplorerViewClass::OnAppProjectsCreated(ProjectEventClass& event) {
    // Only the first source of the first project is shown, so both must exist. The event is
    // skipped on either path to let other handlers see it.
    if (!event.Projects || event.Projects->empty() || event.Projects->front().Sources.empty()) {
        event.Skip();
        return;
    }
    if (ModalExplorerPanelClass* panel = ShowToolsExplorer()) {
        panel->NavigateTo(event.Projects->front().Sources.front().RootDirectory);
    }
    event.Skip();
}

void ExplorerViewClass::OnCmdDirectoryOpen(wxCommandEvent& event) {
    ProjectClass project;
    project.AddSource(event.GetString());
    std::vector<ProjectClass> projects = {project};
    ProjectEventClass created(EVENT_APP_PROJECTS_CREATED, &projects);
    // Called directly and not posted, because the event points at the local vector, which is gone
    // when this method returns.
    OnAppProjectsCreated(created);
    event.Skip();
}

}  // namespace qvn
