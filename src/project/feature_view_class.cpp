/*
 * Gives a feature its handles on the main window and the shared operations on the tools and
 * outline notebooks. InitWindow stores the widget pointers; before it they are null, and the
 * notebook methods then return false or nullptr or do nothing. The tools and outline variants run
 * through the same helpers, which follow a change of page by showing the notebook's pane and
 * updating the AUI manager. The focused editor is tracked separately, through an event bound from
 * construction to destruction.
 */
#include "project/feature_view_class.h"

#include <wx/aui/aui.h>
#include <wx/menu.h>

#include "project/events.h"
#include "project/shortcut_profiles.h"

namespace qvn {

FeatureViewClass::FeatureViewClass()
    : AuiManager(nullptr),
      MenuBar(nullptr),
      WindowMenuBar(nullptr),
      ToolBar(nullptr),
      BufferNotebook(nullptr),
      StatusBar(nullptr),
      ToolsNotebook(nullptr),
      OutlineNotebook(nullptr),
      CurrentCodeControl(nullptr) {
    Bind(EVENT_APP_FILE_FOCUSED, &FeatureViewClass::OnCodeControlFocus, this);
}

FeatureViewClass::~FeatureViewClass() {
    // Unbind finds the entry by event type, method and handler, so these must stay the same as in
    // the constructor's Bind.
    Unbind(EVENT_APP_FILE_FOCUSED, &FeatureViewClass::OnCodeControlFocus, this);
}

// The bodies from here to AddKeyboardShortcuts are empty: calling one leaves the menu, bar or list
// passed in as it was.
void FeatureViewClass::AddViewMenuItems(wxMenu*) {}
void FeatureViewClass::AddSearchMenuItems(wxMenu*) {}
void FeatureViewClass::AddFileMenuItems(MenuBarClass*) {}
void FeatureViewClass::AddEditMenuItems(wxMenu*) {}
void FeatureViewClass::AddPhpMenuItems(wxMenu*) {}
void FeatureViewClass::AddHelpMenuItems(wxMenu*) {}
void FeatureViewClass::AddNewMenu(wxMenuBar*) {}
void FeatureViewClass::AddToolBarItems(wxAuiToolBar*) {}
void FeatureViewClass::AddWindows() {}
void FeatureViewClass::AddPreferenceWindow(wxBookCtrlBase*) {}
void FeatureViewClass::AddCodeControlClassContextMenuItems(wxMenu*) {}
void FeatureViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>&) {}

// Leaves the wxString argument untouched, so a caller finds no text in it after false.
bool FeatureViewClass::IsShortcutDefined(int, int, wxString&) const {
    return false;
}

// Keeps plain pointers and deletes none of them, so the widgets must outlive their use here. The
// methods below that use one test it for null first.
void FeatureViewClass::InitWindow(StatusBarWithGaugeClass* statusBar, wxAuiNotebook* toolsNotebook,
                                  wxAuiNotebook* outlineNotebook, wxAuiManager* auiManager, wxMenuBar* windowMenuBar,
                                  MenuBarClass* menuBar, wxAuiToolBar* toolBar, BufferNotebookClass* bufferNotebook) {
    StatusBar = statusBar;
    ToolsNotebook = toolsNotebook;
    OutlineNotebook = outlineNotebook;
    AuiManager = auiManager;
    WindowMenuBar = windowMenuBar;
    MenuBar = menuBar;
    ToolBar = toolBar;
    BufferNotebook = bufferNotebook;
}

// The notebook's parent at the time of the call, not a stored frame.
wxWindow* FeatureViewClass::GetMainWindow() const {
    return ToolsNotebook ? ToolsNotebook->GetParent() : nullptr;
}

// The true passed to AddPage selects the new page at once. On false the pane is neither shown nor
// updated.
bool FeatureViewClass::AddNotebookPage(wxAuiNotebook* notebook, wxWindow* window, const wxString& tabText,
                                       const wxBitmap& bitmap) {
    if (!notebook || !window || !notebook->AddPage(window, tabText, true, bitmap)) {
        return false;
    }
    if (AuiManager) {
        // Show only marks the pane in the manager's records; the screen changes with Update.
        AuiManager->GetPane(notebook).Show();
        AuiManager->Update();
    }
    return true;
}

bool FeatureViewClass::AddToolsWindow(wxWindow* window, const wxString& tabText, const wxString& windowName,
                                      const wxBitmap& bitmap) {
    if (window && !windowName.empty()) {
        // IsToolsWindowSelectedByName compares this name, so a window added with an empty
        // windowName keeps the name it had.
        window->SetName(windowName);
    }
    return AddNotebookPage(ToolsNotebook, window, tabText, bitmap);
}

bool FeatureViewClass::AddOutlineWindow(wxWindow* window, const wxString& tabText, const wxBitmap& bitmap) {
    bool added = AddNotebookPage(OutlineNotebook, window, tabText, bitmap);
    // The assertion speaks up in debugging; the result is returned too, for builds where
    // assertions are compiled out.
    wxASSERT_MSG(added, "could not add window to outline notebook");
    return added;
}

// A window that is not a page of the notebook leaves the selection alone, yet the pane is still
// shown.
void FeatureViewClass::FocusNotebookPage(wxAuiNotebook* notebook, wxWindow* window) {
    if (!notebook || !window) {
        return;
    }
    int index = notebook->GetPageIndex(window);
    if (index != wxNOT_FOUND && index != notebook->GetSelection()) {
        notebook->SetSelection(index);
    }
    if (AuiManager) {
        AuiManager->GetPane(notebook).Show();
        AuiManager->Update();
    }
}

void FeatureViewClass::SetFocusToToolsWindow(wxWindow* window) {
    FocusNotebookPage(ToolsNotebook, window);
}

void FeatureViewClass::SetFocusToOutlineWindow(wxWindow* window) {
    FocusNotebookPage(OutlineNotebook, window);
}

// Passing the notebook as parent limits the search to its descendants: the same id elsewhere in
// the program is not found, while a control nested inside a page is.
wxWindow* FeatureViewClass::FindToolsWindow(int windowId) const {
    return ToolsNotebook ? wxWindow::FindWindowById(windowId, ToolsNotebook) : nullptr;
}

wxWindow* FeatureViewClass::FindOutlineWindow(int windowId) const {
    return OutlineNotebook ? wxWindow::FindWindowById(windowId, OutlineNotebook) : nullptr;
}

bool FeatureViewClass::IsPaneShown(wxAuiNotebook* notebook) const {
    if (!notebook) {
        return false;
    }
    if (!AuiManager) {
        return notebook->IsShown();
    }
    // For a window it does not manage, GetPane returns an empty pane record instead of failing;
    // IsOk tells the two apart.
    wxAuiPaneInfo& pane = AuiManager->GetPane(notebook);
    return pane.IsOk() && pane.IsShown();
}

bool FeatureViewClass::IsToolsWindowSelectedByName(const wxString& name) const {
    // IsPaneShown must come first: it is false for a null notebook, which keeps GetSelection from
    // being called on one.
    if (!IsPaneShown(ToolsNotebook) || ToolsNotebook->GetSelection() == wxNOT_FOUND) {
        return false;
    }
    wxWindow* page = ToolsNotebook->GetPage(ToolsNotebook->GetSelection());
    return page && page->GetName() == name;
}

bool FeatureViewClass::IsOutlineWindowSelected(int windowId) const {
    if (!IsPaneShown(OutlineNotebook) || OutlineNotebook->GetSelection() == wxNOT_FOUND) {
        return false;
    }
    wxWindow* page = OutlineNotebook->GetPage(OutlineNotebook->GetSelection());
    return page && page->GetId() == windowId;
}

// Maps menu item ids to shortcut names. The items must already be in the window's menu bar; an id
// not found there is reported by the assertion and skipped, and the rest are still added.
void FeatureViewClass::AddDynamicCmd(const std::map<int, wxString>& menuItemIds,
                                     std::vector<DynamicCmdClass>& shortcuts) {
    for (const auto& entry : menuItemIds) {
        wxMenuItem* item = WindowMenuBar ? WindowMenuBar->FindItem(entry.first) : nullptr;
        if (!item) {
            wxFAIL_MSG("Menu item not found:" + entry.second);
            continue;
        }
        shortcuts.emplace_back(item, entry.second);
    }
}

void FeatureViewClass::OnCodeControlFocus(CodeControlEventClass& event) {
    CurrentCodeControl = event.GetCodeControl();
    // Without Skip the event would stop here and further handlers would not see the focus change.
    event.Skip();
}

}  // namespace qvn
