// The base of every view (the window half of a feature) and the interface
// through which views add items to the File menu.
//
// The main frame calls, once per view in the order of the view list:
// InitWindow, AddFileMenuItems, AddEditMenuItems, AddViewMenuItems,
// AddSearchMenuItems, AddPhpMenuItems, AddHelpMenuItems, AddNewMenu,
// AddToolBarItems (only when the frame has a tool bar), AddWindows.
//
// Threads: GUI thread only. Ownership: the feature factory owns the views;
// every window pointer a view holds belongs to the main frame.
#pragma once

#include <map>
#include <vector>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/string.h>

class wxAuiManager;
class wxAuiNotebook;
class wxAuiToolBar;
class wxBookCtrlBase;
class wxMenu;
class wxMenuBar;
class wxWindow;

namespace qvn {

class BufferNotebookClass;
class CodeControlClass;
class CodeControlEventClass;
class DynamicCmdClass;
class NotebookClass;
class StatusBarWithGaugeClass;

// Adds items to the main frame's File menu. The frame implements it.
class MenuBarClass {
public:
    virtual ~MenuBarClass() = default;
    virtual void AppendToFileMenu(int menuId, const wxString& label, const wxString& help) = 0;
    virtual bool IsEnabled(int menuId) = 0;
    virtual void Enable(int menuId, bool enable) = 0;
    virtual void Check(int menuId, bool check) = 0;
    // The submenu passes to the File menu.
    virtual void AppendSubMenuToFileMenu(wxMenu* subMenu, const wxString& label, const wxString& help) = 0;
};

class FeatureViewClass : public wxEvtHandler {
public:
    FeatureViewClass();
    ~FeatureViewClass() override;

    // ---- hooks the main frame calls; the base adds nothing ----
    virtual void AddViewMenuItems(wxMenu* viewMenu);
    virtual void AddSearchMenuItems(wxMenu* searchMenu);
    virtual void AddFileMenuItems(MenuBarClass* menuBar);
    virtual void AddEditMenuItems(wxMenu* editMenu);
    virtual void AddPhpMenuItems(wxMenu* phpMenu);
    virtual void AddHelpMenuItems(wxMenu* helpMenu);
    virtual void AddNewMenu(wxMenuBar* menuBar);
    virtual void AddToolBarItems(wxAuiToolBar* toolBar);
    virtual void AddWindows();
    virtual void AddPreferenceWindow(wxBookCtrlBase* parent);
    virtual void AddCodeControlClassContextMenuItems(wxMenu* menu);
    // Registers the view's menu commands as keyboard-bindable commands.
    virtual void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts);
    // Whether one of the view's own commands uses the key; fills the
    // command's name when it does. False in the base.
    virtual bool IsShortcutDefined(int modifiers, int keyCode, wxString& commandName) const;

    // Stores the frame's windows (none is owned; the tool bar and the buffer
    // notebook may be null).
    void InitWindow(StatusBarWithGaugeClass* statusBar, wxAuiNotebook* toolsNotebook, wxAuiNotebook* outlineNotebook,
                    wxAuiManager* auiManager, wxMenuBar* windowMenuBar, MenuBarClass* menuBar,
                    wxAuiToolBar* toolBar, BufferNotebookClass* bufferNotebook);

    wxAuiNotebook* GetToolsNotebook() const { return ToolsNotebook; }
    wxAuiNotebook* GetOutlineNotebook() const { return OutlineNotebook; }
    StatusBarWithGaugeClass* GetStatusBarWithGauge() const { return StatusBar; }
    // The main frame (the parent of the Tools notebook); null before InitWindow.
    wxWindow* GetMainWindow() const;

    // Adds the window as a new selected page of the Tools notebook (named
    // windowName when that is not empty) and shows the pane. False when the
    // notebook refuses it or there is none.
    bool AddToolsWindow(wxWindow* window, const wxString& tabText, const wxString& windowName = wxString(),
                        const wxBitmap& bitmap = wxNullBitmap);
    // The same for the Outlines notebook; a refusal is an assertion.
    bool AddOutlineWindow(wxWindow* window, const wxString& tabText, const wxBitmap& bitmap = wxNullBitmap);
    // Selects the window when it is a page of that notebook and shows the pane.
    void SetFocusToToolsWindow(wxWindow* window);
    void SetFocusToOutlineWindow(wxWindow* window);
    // The child of the notebook with that window id, or null.
    wxWindow* FindToolsWindow(int windowId) const;
    wxWindow* FindOutlineWindow(int windowId) const;
    // True when the Tools pane is shown and its selected page has that name.
    bool IsToolsWindowSelectedByName(const wxString& name) const;
    // True when the Outlines pane is shown and its selected page has that id.
    bool IsOutlineWindowSelected(int windowId) const;

    // The editor that last got the focus (not checked against the notebooks).
    CodeControlClass* GetLastFocusedCodeControl() const { return CurrentCodeControl; }

    // ---- the editors of the visible code notebooks -----------------------------
    // The editor that last got the focus while it is a page of a visible code
    // notebook; else null.
    CodeControlClass* GetCurrentCodeControl() const;
    // The current editor and the visible notebook that holds it; false without one.
    bool GetCurrentCodeControlWithNotebook(CodeControlClass*& codeControl, NotebookClass*& notebook) const;
    // The current editor's selected text; empty without one.
    wxString GetSelectedText() const;
    // A new untitled page of the file type, selected, in the current editor's
    // notebook (else the first visible one), with the tab text when that is
    // not empty. Null when there is no notebook or it is full (logged).
    CodeControlClass* CreateCodeControl(const wxString& tabText, int fileType) const;
    // The first editor of the visible notebooks whose file is exactly the path.
    CodeControlClass* FindCodeControl(const wxString& fullPath) const;
    // Selects the file's page in every visible notebook that holds it; the
    // editor of the last one, or null.
    CodeControlClass* FindCodeControlAndSelect(const wxString& fullPath) const;
    wxString GetCodeNotebookTabText(wxWindow* page) const;
    // Closes the page (with the save question) in the first visible notebook that holds it.
    void CloseCodeControl(CodeControlClass* codeControl) const;
    // Selects the file when it is open, else loads it into the current
    // editor's notebook (else the first visible one). False when it could not
    // be opened (a full notebook is logged here, read errors by the notebook).
    bool LoadCodeControl(const wxString& fullPath, CodeControlClass*& codeControl) const;
    // The files of every visible notebook, notebook by notebook (empty for untitled pages).
    std::vector<wxString> AllOpenedFiles() const;
    std::vector<CodeControlClass*> AllCodeControls() const;

    // For each menu id, ascending: a command for the menu-bar item with that
    // id and the identifier. A menu id without an item is an assertion and
    // is skipped.
    void AddDynamicCmd(const std::map<int, wxString>& menuItemIds, std::vector<DynamicCmdClass>& shortcuts);

    // EVENT_APP_FILE_FOCUSED (bound by the constructor, so it runs before a
    // subclass's static table entry): remembers the editor and skips.
    void OnCodeControlFocus(CodeControlEventClass& event);
    // EVENT_APP_FILE_CLOSED: forgets the editor when it was the current one, and skips.
    void OnCodeControlClosed(CodeControlEventClass& event);

protected:
    wxAuiManager* AuiManager;
    MenuBarClass* MenuBar;
    wxMenuBar* WindowMenuBar;
    wxAuiToolBar* ToolBar;
    BufferNotebookClass* BufferNotebook;
    StatusBarWithGaugeClass* StatusBar;
    wxAuiNotebook* ToolsNotebook;
    wxAuiNotebook* OutlineNotebook;
    CodeControlClass* CurrentCodeControl;

private:
    bool AddNotebookPage(wxAuiNotebook* notebook, wxWindow* window, const wxString& tabText, const wxBitmap& bitmap);
    void FocusNotebookPage(wxAuiNotebook* notebook, wxWindow* window);
    bool IsPaneShown(wxAuiNotebook* notebook) const;
    std::vector<NotebookClass*> VisibleCodeNotebooks() const;
    // The current editor's notebook, else the first visible one, else null.
    NotebookClass* TargetNotebook() const;
};

}  // namespace qvn
