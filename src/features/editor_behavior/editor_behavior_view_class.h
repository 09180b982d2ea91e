// The editor behaviour view: the word-wrap, indentation-guide and whitespace
// tools, the clipboard, undo, completion and line-ending items of the Edit
// menu, the zoom items of the View menu, the clipboard items and the three
// line-command submenus of the editor's right-click menu, the "Editor
// Behavior" and "Editor Shortcuts" preference pages. It applies the behaviour
// options and the keyboard commands to every editor when it is opened or
// created and to all editors whenever an option changes.
//
// Threads: GUI thread only.
#pragma once

#include "features/editor_behavior/editor_behavior_feature_class.h"
#include "project/view/feature_view_class.h"

class wxStyledTextCtrl;
class wxTextEntryBase;

namespace qvn {

class CodeControlEventClass;
class CodeControlOptionsClass;

// Menu and tool ids of the view.
enum {
    ID_EDITOR_WORD_WRAP = 18000,
    ID_EDITOR_INDENTATION = 18001,
    ID_EDITOR_WHITESPACE = 18002,
    ID_EDITOR_ZOOM_IN = 18003,
    ID_EDITOR_ZOOM_OUT = 18004,
    ID_EDITOR_ZOOM_RESET = 18005,
    ID_EDITOR_EOL_LF = 18006,
    ID_EDITOR_EOL_CRLF = 18007,
    ID_EDITOR_EOL_CR = 18008,
    ID_EDITOR_COMPLETE_SYMBOL = 18009,
    ID_EDITOR_CALL_TIP = 18010,
    ID_EDITOR_COMMAND_FIRST = 18019,
    ID_EDITOR_COMMAND_LAST = 18098,
};

class EditorBehaviorViewClass : public FeatureViewClass {
public:
    explicit EditorBehaviorViewClass(EditorBehaviorFeatureClass& feature);
    ~EditorBehaviorViewClass() override;

    void AddViewMenuItems(wxMenu* viewMenu) override;
    void AddEditMenuItems(wxMenu* editMenu) override;
    void AddToolBarItems(wxAuiToolBar* toolBar) override;
    void AddPreferenceWindow(wxBookCtrlBase* parent) override;
    void AddCodeControlClassContextMenuItems(wxMenu* menu) override;
    // The eight Edit commands: undo, redo, cut, copy, paste, select all,
    // complete symbol and call tip.
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;
    // Whether an editor keyboard command has the shortcut; its name when so.
    bool IsShortcutDefined(int modifiers, int keyCode, wxString& commandName) const override;

    // Tabs, indentation, edge, line endings, wrap, selections, virtual space,
    // whitespace, zoom, the keyboard commands and the text cursor. A YAML
    // editor never indents with tabs, which YAML forbids.
    void ApplyPreferences(const CodeControlOptionsClass& options, wxStyledTextCtrl* control);
    void ApplyPreferencesToAllEditors();
    // Items 18009 and 18010 enabled when an editor is open.
    void EnableCompletionMenuItems();
    // The "Transform text", "Selection" and "Move caret" submenus.
    void AddLineCommandMenus(wxMenu* menu, bool hasSelection);

    EditorBehaviorFeatureClass& Feature;

private:
    void OnAppFileOpened(CodeControlEventClass& event);
    void OnAppFileClosed(CodeControlEventClass& event);
    void OnToggleWordWrap(wxCommandEvent& event);
    void OnToggleIndentationGuides(wxCommandEvent& event);
    void OnToggleWhitespace(wxCommandEvent& event);
    void OnZoomIn(wxCommandEvent& event);
    void OnZoomOut(wxCommandEvent& event);
    void OnZoomReset(wxCommandEvent& event);
    void OnConvertLineEndings(wxCommandEvent& event);
    void OnEditCut(wxCommandEvent& event);
    void OnEditCopy(wxCommandEvent& event);
    void OnEditPaste(wxCommandEvent& event);
    void OnEditSelectAll(wxCommandEvent& event);
    void OnEditUndo(wxCommandEvent& event);
    void OnEditRedo(wxCommandEvent& event);
    void OnCompleteSymbol(wxCommandEvent& event);
    void OnShowCallTip(wxCommandEvent& event);
    void OnEditorCommand(wxCommandEvent& event);
    void OnPreferencesSaved(wxCommandEvent& event);

    // The window with the keyboard focus when it is a text field, a combo
    // box or any styled text control, else the current editor, else null.
    wxTextEntryBase* EditTarget() const;
    void EnableCompletionItems(bool enable);
    template <typename Operation>
    void EditOperation(wxCommandEvent& event, Operation operation);
};

}  // namespace qvn
