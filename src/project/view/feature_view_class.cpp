/*
 * Gives a feature access to the main window's shared parts: it adds pages to the tools and outline
 * notebooks and finds, opens and closes editors. InitWindow hands in the window's parts and has to
 * run before the helpers can do anything useful; until then the lookups give null, false or empty
 * results. Two event handlers keep CurrentCodeControl pointing at the editor focused last. Editor
 * lookups go through VisibleCodeNotebooks, so an editor in a notebook outside that list is treated
 * as absent.
 */
#include "project/view/feature_view_class.h"

#include <wx/aui/aui.h>
#include <wx/menu.h>

#include "project/code_control/code_control_class.h"
#include "project/state/errors.h"
#include "project/code_control/editor_events.h"
#include "project/notebook/notebook_class.h"
#include "project/keys/shortcut_profiles.h"

namespace qvn {

// The window pointers stay null until InitWindow, and the helpers test for that. The handlers are
// bound on this object itself, so the focus and close events have to be delivered to it.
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
    Bind(EVENT_APP_FILE_CLOSED, &FeatureViewClass::OnCodeControlClosed, this);
}

FeatureViewClass::~FeatureViewClass() {
    Unbind(EVENT_APP_FILE_FOCUSED, &FeatureViewClass::OnCodeControlFocus, this);
    Unbind(EVENT_APP_FILE_CLOSED, &FeatureViewClass::OnCodeControlClosed, this);
}

// These hooks add nothing, and IsShortcutDefined below answers false, so a feature without menus,
// windows or shortcuts of its own contributes nothing.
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

bool FeatureViewClass::IsShortcutDefined(int, int, wxString&) const {
    return false;
}

// Only stores the pointers. The destructor deletes none of them, so they have to stay valid for as
// long as this object uses them.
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

// Relies on the tools notebook being a direct child of the main window; giving it another parent
// would change the answer.
wxWindow* FeatureViewClass::GetMainWindow() const {
    return ToolsNotebook ? ToolsNotebook->GetParent() : nullptr;
}

// Adds the window as a page, selects it and makes the notebook's pane visible. False means that no
// page was added, and the pane is then left as it was.
bool FeatureViewClass::AddNotebookPage(wxAuiNotebook* notebook, wxWindow* window, const wxString& tabText,
                                       const wxBitmap& bitmap) {
    if (!notebook || !window || !notebook->AddPage(window, tabText, true, bitmap)) {
        return false;
    }
    if (AuiManager) {
        // Show only changes the pane's stored state; the layout on screen follows when Update
        // runs.
        AuiManager->GetPane(notebook).Show();
        AuiManager->Update();
    }
    return true;
}

bool FeatureViewClass::AddToolsWindow(wxWindow* window, const wxString& tabText, const wxString& windowName,
                                      const wxBitmap& bitmap) {
    if (window && !windowName.empty()) {
        // The name is what IsToolsWindowSelectedByName compares later, so a window added without
        // one can't be recognised by a name given here.
        window->SetName(windowName);
    }
    return AddNotebookPage(ToolsNotebook, window, tabText, bitmap);
}

bool FeatureViewClass::AddOutlineWindow(wxWindow* window, const wxString& tabText, const wxBitmap& bitmap) {
    bool added = AddNotebookPage(OutlineNotebook, window, tabText, bitmap);
    // The assertion speaks up only in builds with wxWidgets debugging enabled; the caller still
    // has to check the returned value.
    wxASSERT_MSG(added, "could not add window to outline notebook");
    return added;
}

// Brings a page to the front and shows its pane, which may have been hidden. The pane is shown
// even if the window isn't a page of the notebook.
void FeatureViewClass::FocusNotebookPage(wxAuiNotebook* notebook, wxWindow* window) {
    if (!notebook || !window) {
        return;
    }
    int index = notebook->GetPageIndex(window);
    // A page that is already selected isn't selected again, which avoids needless selection work.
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

wxWindow* FeatureViewClass::FindToolsWindow(int windowId) const {
    // The null test also keeps the search local: with a null parent, FindWindowById would look
    // through all top-level windows and might return a window from elsewhere. FindOutlineWindow
    // follows the same rule.
    return ToolsNotebook ? wxWindow::FindWindowById(windowId, ToolsNotebook) : nullptr;
}

wxWindow* FeatureViewClass::FindOutlineWindow(int windowId) const {
    return OutlineNotebook ? wxWindow::FindWindowById(windowId, OutlineNotebook) : nullptr;
}

// Tells whether the user can have the notebook in view. Without a manager the notebook's own
// visibility decides.
bool FeatureViewClass::IsPaneShown(wxAuiNotebook* notebook) const {
    if (!notebook) {
        return false;
    }
    if (!AuiManager) {
        return notebook->IsShown();
    }
    wxAuiPaneInfo& pane = AuiManager->GetPane(notebook);
    // For a window it doesn't manage, GetPane returns an invalid pane object and not an error,
    // hence the IsOk test before its visibility is trusted.
    return pane.IsOk() && pane.IsShown();
}

bool FeatureViewClass::IsToolsWindowSelectedByName(const wxString& name) const {
    // A page in a hidden pane doesn't count as selected. The wxNOT_FOUND test has to come before
    // GetPage, because -1 is no valid page index.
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

// Pairs each menu item with its identifier for the shortcut list. The items must already be in the
// window's menu bar, so the menus have to be built before this is called.
void FeatureViewClass::AddDynamicCmd(const std::map<int, wxString>& menuItemIds,
                                     std::vector<DynamicCmdClass>& shortcuts) {
    for (const auto& entry : menuItemIds) {
        wxMenuItem* item = WindowMenuBar ? WindowMenuBar->FindItem(entry.first) : nullptr;
        if (!item) {
            // A missing item is reported in debug builds and left out; the remaining entries are
            // still added.
            wxFAIL_MSG("Menu item not found:" + entry.second);
            continue;
        }
        shortcuts.emplace_back(item, entry.second);
    }
}

// An empty list without a manager lets the loops below simply do nothing, so they need no test of
// their own.
std::vector<NotebookClass*> FeatureViewClass::VisibleCodeNotebooks() const {
    return AuiManager ? AuiVisibleCodeNotebooks(*AuiManager) : std::vector<NotebookClass*>();
}

// The focused editor counts only while one of the visible notebooks holds it. Both outputs are set
// to null first, so after a false result neither carries an old pointer.
bool FeatureViewClass::GetCurrentCodeControlWithNotebook(CodeControlClass*& codeControl,
                                                         NotebookClass*& notebook) const {
    codeControl = nullptr;
    notebook = nullptr;
    if (!CurrentCodeControl) {
        return false;
    }
    for (NotebookClass* visible : VisibleCodeNotebooks()) {
        if (visible->GetPageIndex(CurrentCodeControl) != wxNOT_FOUND) {
            codeControl = CurrentCodeControl;
            notebook = visible;
            return true;
        }
    }
    return false;
}

CodeControlClass* FeatureViewClass::GetCurrentCodeControl() const {
    CodeControlClass* codeControl;
    NotebookClass* notebook;
    return GetCurrentCodeControlWithNotebook(codeControl, notebook) ? codeControl : nullptr;
}

wxString FeatureViewClass::GetSelectedText() const {
    CodeControlClass* codeControl = GetCurrentCodeControl();
    return codeControl ? codeControl->GetSelectedText() : wxString();
}

// Chooses where a new page goes: beside the current editor if there is one, otherwise in the first
// visible notebook. Null means there is nowhere to put it, which both callers check.
NotebookClass* FeatureViewClass::TargetNotebook() const {
    CodeControlClass* codeControl;
    NotebookClass* notebook;
    if (GetCurrentCodeControlWithNotebook(codeControl, notebook)) {
        return notebook;
    }
    std::vector<NotebookClass*> visible = VisibleCodeNotebooks();
    return visible.empty() ? nullptr : visible.front();
}

CodeControlClass* FeatureViewClass::CreateCodeControl(const wxString& tabText, int fileType) const {
    NotebookClass* notebook = TargetNotebook();
    if (!notebook) {
        return nullptr;
    }
    CodeControlClass* codeControl = nullptr;
    // Freezing stops repainting while the page is added and renamed. Each Freeze needs its Thaw,
    // so don't return between the two.
    notebook->Freeze();
    if (notebook->AddNewPage(fileType)) {
        // Relies on AddNewPage leaving the new page selected; the tab text and the returned editor
        // are both taken from the current selection.
        int selection = notebook->GetSelection();
        if (!tabText.empty()) {
            notebook->SetPageText(static_cast<size_t>(selection), tabText);
        }
        codeControl = notebook->GetCurrentCodeControl();
    } else if (notebook->HasMaxPages()) {
        EditorLogWarning(ERR_TOO_MANY_FILES, wxString());
    }
    notebook->Thaw();
    return codeControl;
}

// Stops at the first visible notebook that has the file and changes no selection, unlike
// FindCodeControlAndSelect.
CodeControlClass* FeatureViewClass::FindCodeControl(const wxString& fullPath) const {
    for (NotebookClass* notebook : VisibleCodeNotebooks()) {
        if (CodeControlClass* codeControl = notebook->FindCodeControl(fullPath)) {
            return codeControl;
        }
    }
    return nullptr;
}

// Goes on after a hit, so a file open in two notebooks is brought to the front in both, and the
// editor from the later one is returned.
CodeControlClass* FeatureViewClass::FindCodeControlAndSelect(const wxString& fullPath) const {
    CodeControlClass* found = nullptr;
    for (NotebookClass* notebook : VisibleCodeNotebooks()) {
        if (CodeControlClass* codeControl = notebook->FindCodeControl(fullPath)) {
            notebook->SetSelection(static_cast<size_t>(notebook->GetPageIndex(codeControl)));
            found = codeControl;
        }
    }
    return found;
}

wxString FeatureViewClass::GetCodeNotebookTabText(wxWindow* page) const {
    for (NotebookClass* notebook : VisibleCodeNotebooks()) {
        if (notebook->GetPageIndex(page) != wxNOT_FOUND) {
            return notebook->GetTabText(page);
        }
    }
    return wxString();
}

void FeatureViewClass::CloseCodeControl(CodeControlClass* codeControl) const {
    for (NotebookClass* notebook : VisibleCodeNotebooks()) {
        int index = notebook->GetPageIndex(codeControl);
        if (index != wxNOT_FOUND) {
            notebook->ClosePage(static_cast<size_t>(index));
            // Ends the loop right after closing, so no further notebook is asked about a control
            // that may be gone. A control found in no visible notebook is left alone.
            return;
        }
    }
}

// Makes sure the file is open, selected and returned in codeControl. A file that is already open
// is only selected, so its editor and any unsaved text in it stay in use. On false codeControl is
// null, because the lookup that came first found nothing.
bool FeatureViewClass::LoadCodeControl(const wxString& fullPath, CodeControlClass*& codeControl) const {
    codeControl = FindCodeControlAndSelect(fullPath);
    if (codeControl) {
        return true;
    }
    NotebookClass* notebook = TargetNotebook();
    if (!notebook) {
        return false;
    }
    if (notebook->LoadPage(fullPath, true)) {
        // The loaded editor is read from the notebook's current page, so it depends on LoadPage
        // having selected that page.
        codeControl = notebook->GetCurrentCodeControl();
        return true;
    }
    if (notebook->HasMaxPages()) {
        EditorLogWarning(ERR_TOO_MANY_FILES, fullPath);
    }
    return false;
}

// Lists the files notebook by notebook without removing repeats: a file reported by two notebooks
// appears twice.
std::vector<wxString> FeatureViewClass::AllOpenedFiles() const {
    std::vector<wxString> files;
    for (NotebookClass* notebook : VisibleCodeNotebooks()) {
        std::vector<wxString> opened = notebook->GetOpenedFiles();
        files.insert(files.end(), opened.begin(), opened.end());
    }
    return files;
}

std::vector<CodeControlClass*> FeatureViewClass::AllCodeControls() const {
    std::vector<CodeControlClass*> controls;
    for (NotebookClass* notebook : VisibleCodeNotebooks()) {
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
            // Pages without an editor give null and are skipped, so an index in the result isn't a
            // page index.
            if (CodeControlClass* codeControl = notebook->GetCodeControl(i)) {
                controls.push_back(codeControl);
            }
        }
    }
    return controls;
}

// Remembers the editor without owning it. Skip lets the event go on to other handlers that wait
// for it.
void FeatureViewClass::OnCodeControlFocus(CodeControlEventClass& event) {
    CurrentCodeControl = event.GetCodeControl();
    event.Skip();
}

void FeatureViewClass::OnCodeControlClosed(CodeControlEventClass& event) {
    // Forgets the editor only if it is the one being closed; closing another leaves the current
    // one in place. Without this the stored pointer would outlive its editor, and later lookups
    // would work with a dead object.
    if (CurrentCodeControl == event.GetCodeControl()) {
        CurrentCodeControl = nullptr;
    }
    event.Skip();
}

}  // namespace qvn
