// The editor's two preference pages and the shortcut dialog:
// "Editor Behavior" edits the behaviour options through validators (nothing
// is written before the dialog is confirmed); "Editor Shortcuts" edits a copy
// of the editor keyboard commands and hands it back on confirmation; "Edit
// Keyboard Command" captures a key combination and refuses one that an
// editor command, the selected key profile or another view already uses.
//
// Threads: GUI thread only; the pages belong to the preferences dialog's book.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "features/editor_behavior/editor_keyboard_commands.h"

class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxRadioBox;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

namespace qvn {

class AppClass;
class CodeControlOptionsClass;
class EditorBehaviorViewClass;

// The form of "Editor Behavior"; its handlers let the events continue.
class EditorBehaviorPanelGeneratedClass : public wxPanel {
public:
    EditorBehaviorPanelGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                                      long style = wxTAB_TRAVERSAL);
    ~EditorBehaviorPanelGeneratedClass() override;

    virtual void OnCheckRightMargin(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCheckIndentUsingTabs(wxCommandEvent& event) { event.Skip(); }

    wxCheckBox* EnableCodeFolding;
    wxCheckBox* EnableLineNumbers;
    wxCheckBox* EnableAutomaticLineIndentation;
    wxCheckBox* EnableRightMargin;
    wxSpinCtrl* RightMargin;
    wxCheckBox* EnableIndentationGuides;
    wxCheckBox* EnableWordWrap;
    wxCheckBox* EnableLineEndings;
    wxCheckBox* EnableAutoCompletion;
    wxCheckBox* IndentUsingTabs;
    wxCheckBox* EnableDynamicAutoCompletion;
    wxCheckBox* TrimTrailingSpaceBeforeSave;
    wxCheckBox* RemoveTrailingBlankLinesBeforeSave;
    wxCheckBox* EnableCallTipsOnMouseHover;
    wxCheckBox* EnableMultipleSelection;
    wxCheckBox* EnableVirtualSpace;
    wxCheckBox* EnableRectangularSelection;
    wxCheckBox* ShowWhitespace;
    wxSpinCtrl* Zoom;
    wxSpinCtrl* TabWidth;
    wxSpinCtrl* SpacesPerTab;
    wxRadioBox* LineEndingMode;
};

class EditorBehaviorPanelClass : public EditorBehaviorPanelGeneratedClass {
public:
    // Binds every control to its option of the record (kept by reference).
    EditorBehaviorPanelClass(wxWindow* parent, CodeControlOptionsClass& options);

    // The validators fill the controls; "Show Right Margin at Col" is checked,
    // and the margin enabled, when the margin is above 0.
    bool TransferDataToWindow() override;
    // An unchecked right margin stores 0; then the validators write.
    bool TransferDataFromWindow() override;
    void OnCheckRightMargin(wxCommandEvent& event) override;
    void OnCheckIndentUsingTabs(wxCommandEvent& event) override;

private:
    void EnableTabFields(bool useTabs);
};

// The form of "Editor Shortcuts".
class EditorCommandPanelGeneratedClass : public wxPanel {
public:
    EditorCommandPanelGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(500, 300),
                                     long style = wxTAB_TRAVERSAL);

    virtual void OnItemActivated(wxListEvent& event);

    wxStaticText* Label;
    wxListCtrl* CommandsList;
};

class EditorCommandPanelClass : public EditorCommandPanelGeneratedClass {
public:
    // Copies the commands (the list stays the feature's, written back on
    // TransferDataFromWindow) and fills the list.
    EditorCommandPanelClass(wxWindow* parent, int id, std::vector<EditorKeyboardCommandClass>& commands,
                            AppClass& app, EditorBehaviorViewClass& view);

    // One row per command: its name and its shortcut text.
    void FillList();
    // Opens the shortcut dialog for the row; its OK sets the command's key.
    void OnItemActivated(wxListEvent& event) override;
    // The edited copy becomes the feature's list; always true.
    bool TransferDataFromWindow() override;

    std::vector<EditorKeyboardCommandClass> EditedCommands;

private:
    std::vector<EditorKeyboardCommandClass>& Commands;
    AppClass& App;
    EditorBehaviorViewClass& View;
};

// The form of "Edit Keyboard Command".
class KeyboardCommandEditDialogGeneratedClass : public wxDialog {
public:
    KeyboardCommandEditDialogGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                            const wxString& title = wxEmptyString,
                                            const wxPoint& pos = wxDefaultPosition,
                                            const wxSize& size = wxSize(400, 120),
                                            long style = wxDEFAULT_DIALOG_STYLE);

    virtual void OnKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void OnTextEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* Label;
    wxTextCtrl* Shortcut;
};

class KeyboardCommandEditDialogClass : public KeyboardCommandEditDialogGeneratedClass {
public:
    // The dialog edits shortcut in place; commands are those to check against.
    KeyboardCommandEditDialogClass(wxWindow* parent, const wxString& commandName, wxString& shortcut,
                                   const std::vector<EditorKeyboardCommandClass>& commands, AppClass& app,
                                   EditorBehaviorViewClass* view);

    // A key with a modifier, a page, home or end key or a function key
    // becomes the field's shortcut text; any other key replaces the text.
    void OnKeyDown(wxKeyEvent& event) override;
    // An unchanged or empty shortcut, or one nothing else uses, ends the
    // dialog with wxOK; a taken one is refused with a message box.
    void OnOkButton(wxCommandEvent& event) override;

private:
    void ShowShortcut(int modifiers, int keyCode);

    const std::vector<EditorKeyboardCommandClass>& Commands;
    AppClass& App;
    EditorBehaviorViewClass* View;
    wxString StartingShortcut;
    wxString& EditedShortcut;
};

}  // namespace qvn
