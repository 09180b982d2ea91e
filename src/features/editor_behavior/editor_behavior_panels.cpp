/*
 * Builds the two preferences pages for the editor and the dialog that records one shortcut. The
 * behaviour page works through validators: each holds a pointer into the options, and the transfer
 * methods move the values, with extra steps for the right margin, whose check box has no option of
 * its own. The shortcut page edits its own list, opens the dialog for the row that is activated,
 * and hands the list over in TransferDataFromWindow. The dialog turns key presses into shortcut
 * text and refuses one that is already taken.
 */
#include "features/editor_behavior/editor_behavior_panels.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include "features/editor_behavior/editor_behavior_view_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_options_class.h"
#include "project/keys/shortcut_profiles.h"

namespace qvn {

// ---------------------------------------------------------------------------
// Editor Behavior
// ---------------------------------------------------------------------------

EditorBehaviorPanelGeneratedClass::EditorBehaviorPanelGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                     const wxPoint& pos, const wxSize& size,
                                                                     long style)
    : wxPanel(parent, id, pos, size, style) {
    // The controls are children of the static box; validators reach them
    // through it.
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY);
    auto* boxSizer = new wxStaticBoxSizer(wxVERTICAL, this, _("Editor Behaviors"));
    wxStaticBox* box = boxSizer->GetStaticBox();
    // The check boxes fill a grid of two columns row by row; the numbers come
    // after them, each beside its label. Controls are made in the order they
    // are shown, which is the order Tab takes.
    auto* grid = new wxFlexGridSizer(2, 0, 8);
    // Both columns grow by the same share, so the check boxes stay in two even columns when the
    // page is widened.
    grid->AddGrowableCol(0);
    grid->AddGrowableCol(1);
    // Makes a check box and puts it in the next free grid cell, so the order of the calls below
    // fixes the place on the page as well as the Tab order. The parent is the static box, not the
    // panel.
    auto check = [&](const wxString& label) {
        auto* control = new wxCheckBox(box, wxID_ANY, label);
        grid->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        return control;
    };
    // Makes the number field but adds it to no sizer; the caller has to place it.
    auto spin = [&](int min, int max) {
        return new wxSpinCtrl(box, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, min, max, 0);
    };
    EnableCodeFolding = check(_("Enable code folding"));
    EnableLineNumbers = check(_("Show line numbers"));
    EnableAutomaticLineIndentation = check(_("Enable automatic indentation"));
    // The margin's check box and number share one grid cell through this row, so the box is made
    // by hand: check() would give it a cell of its own and shift the ones after it.
    auto* marginRow = new wxBoxSizer(wxHORIZONTAL);
    EnableRightMargin = new wxCheckBox(box, wxID_ANY, _("Show Right Margin at Col"));
    RightMargin = spin(0, 1000);
    marginRow->Add(EnableRightMargin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    marginRow->Add(RightMargin, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(marginRow, 0, wxALIGN_CENTER_VERTICAL);
    EnableIndentationGuides = check(_("Show Indentation Guides"));
    EnableWordWrap = check(_("Enable Word Wrap"));
    EnableLineEndings = check(_("Show Line Endings"));
    EnableAutoCompletion = check(_("Enable automatic code completion"));
    IndentUsingTabs = check(_("Indent Using Tabs"));
    EnableDynamicAutoCompletion = check(_("Enable Dynamic code completion"));
    TrimTrailingSpaceBeforeSave = check(_("Trim Trailing Space Before Save"));
    RemoveTrailingBlankLinesBeforeSave = check(_("Remove Trailing Blank Lines (PHP)"));
    EnableCallTipsOnMouseHover = check(_("Enable CallTip On ALT+ Mouse Hover"));
    EnableMultipleSelection = check(_("Enable Multiple Selections"));
    EnableVirtualSpace = check(_("Enable Virtual Space"));
    EnableRectangularSelection = check(_("Enable Rectangular Selection"));
    ShowWhitespace = check(_("Show Whitespace"));
    // Label and number side by side: the label column as wide as its longest
    // label, the numbers right after it.
    auto* numbers = new wxFlexGridSizer(2, 0, 8);
    // Adds two cells for each call, label first, which keeps the two columns of the numbers grid
    // in step.
    auto labelled = [&](const wxString& label, wxSpinCtrl* control) {
        numbers->Add(new wxStaticText(box, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        numbers->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        return control;
    };
    // The same range as EDITOR_ZOOM_MIN and EDITOR_ZOOM_MAX, which bound the zoom commands. The
    // two must agree, or a zoom reached by command could not be shown here.
    Zoom = labelled(_("Default Zoom"), spin(-35, 50));
    TabWidth = labelled(_("Tab width"), spin(0, 10));
    SpacesPerTab = labelled(_("Spaces per tab"), spin(0, 10));
    // The order is part of the stored value: the validator saves the index of the selected button,
    // so Windows is 0, Mac 1 and Unix 2. This is also Scintilla's numbering of CRLF, CR and LF.
    const wxString modes[] = {_("Windows"), _("Mac"), _("Unix")};
    LineEndingMode = new wxRadioBox(box, wxID_ANY, _("EOL Mode"), wxDefaultPosition, wxDefaultSize, 3, modes, 1,
                                    wxRA_SPECIFY_ROWS);
    boxSizer->Add(grid, 0, wxEXPAND);
    boxSizer->Add(numbers, 0, wxTOP, 5);
    boxSizer->Add(LineEndingMode, 0, wxALL, 5);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(boxSizer, 1, wxEXPAND | wxALL, 5);
    SetSizer(top);
    Layout();
    // The handlers are virtual, so binding the base class's methods here still calls the overrides
    // of EditorBehaviorPanelClass.
    EnableRightMargin->Bind(wxEVT_CHECKBOX, &EditorBehaviorPanelGeneratedClass::OnCheckRightMargin, this);
    IndentUsingTabs->Bind(wxEVT_CHECKBOX, &EditorBehaviorPanelGeneratedClass::OnCheckIndentUsingTabs, this);
}

EditorBehaviorPanelGeneratedClass::~EditorBehaviorPanelGeneratedClass() {
    EnableRightMargin->Unbind(wxEVT_CHECKBOX, &EditorBehaviorPanelGeneratedClass::OnCheckRightMargin, this);
    IndentUsingTabs->Unbind(wxEVT_CHECKBOX, &EditorBehaviorPanelGeneratedClass::OnCheckIndentUsingTabs, this);
}

// Ties the controls to the options by address, so the options must outlive the panel. No value
// moves yet; the controls are filled in TransferDataToWindow and the options written in
// TransferDataFromWindow.
EditorBehaviorPanelClass::EditorBehaviorPanelClass(wxWindow* parent, CodeControlOptionsClass& options)
    : EditorBehaviorPanelGeneratedClass(parent) {
    // EnableRightMargin is left out on purpose of this table: its state is derived from the margin
    // column, where 0 means no margin. A new check box needs a row here, or its state is neither
    // loaded nor saved.
    const std::pair<wxCheckBox*, bool*> flags[] = {
        {EnableCodeFolding, &options.EnableCodeFolding},
        {EnableLineNumbers, &options.EnableLineNumbers},
        {EnableAutomaticLineIndentation, &options.EnableAutomaticLineIndentation},
        {EnableIndentationGuides, &options.EnableIndentationGuides},
        {EnableWordWrap, &options.EnableWordWrap},
        {EnableLineEndings, &options.EnableLineEndings},
        {EnableAutoCompletion, &options.EnableAutoCompletion},
        {IndentUsingTabs, &options.IndentUsingTabs},
        {EnableDynamicAutoCompletion, &options.EnableDynamicAutoCompletion},
        {TrimTrailingSpaceBeforeSave, &options.TrimTrailingSpaceBeforeSave},
        {RemoveTrailingBlankLinesBeforeSave, &options.RemoveTrailingBlankLinesBeforeSave},
        {EnableCallTipsOnMouseHover, &options.EnableCallTipsOnMouseHover},
        {EnableMultipleSelection, &options.EnableMultipleSelection},
        {EnableVirtualSpace, &options.EnableVirtualSpace},
        {EnableRectangularSelection, &options.EnableRectangularSelection},
        {ShowWhitespace, &options.ShowWhitespace},
    };
    // SetValidator stores a clone, so the temporary may go; the clone keeps the pointer to the
    // flag.
    for (const auto& [control, flag] : flags) {
        control->SetValidator(wxGenericValidator(flag));
    }
    RightMargin->SetValidator(wxGenericValidator(&options.RightMargin));
    Zoom->SetValidator(wxGenericValidator(&options.Zoom));
    TabWidth->SetValidator(wxGenericValidator(&options.TabWidth));
    // The control and the option have different names here: the field for spaces per tab edits
    // SpacesPerIndent.
    SpacesPerTab->SetValidator(wxGenericValidator(&options.SpacesPerIndent));
    LineEndingMode->SetValidator(wxGenericValidator(&options.LineEndingMode));
    // The check box is still unfilled at this point, so the state comes from the option itself.
    EnableTabFields(options.IndentUsingTabs);
}

// Keeps one of the two widths editable: the tab width when indenting with tabs, the number of
// spaces otherwise. The disabled field keeps its value, so switching back and forth loses nothing.
void EditorBehaviorPanelClass::EnableTabFields(bool useTabs) {
    TabWidth->Enable(useTabs);
    SpacesPerTab->Enable(!useTabs);
}

// The base call has to come first, since its validators put the stored column into RightMargin and
// the check box is worked out from that. A stored 80 ticks the box and enables the field; a stored
// 0 clears the box and disables it.
bool EditorBehaviorPanelClass::TransferDataToWindow() {
    if (!EditorBehaviorPanelGeneratedClass::TransferDataToWindow()) {
        return false;
    }
    const bool margin = RightMargin->GetValue() > 0;
    EnableRightMargin->SetValue(margin);
    RightMargin->Enable(margin);
    return true;
}

bool EditorBehaviorPanelClass::TransferDataFromWindow() {
    // Must happen before the validators copy the field. With 80 in the field and the box cleared,
    // 0 is stored, and that is how the next TransferDataToWindow knows the margin is off.
    if (!EnableRightMargin->GetValue()) {
        RightMargin->SetValue(0);
    }
    return EditorBehaviorPanelGeneratedClass::TransferDataFromWindow();
}

// The number itself is left alone, so clearing the box and ticking it again before saving brings
// the old column back.
void EditorBehaviorPanelClass::OnCheckRightMargin(wxCommandEvent& event) { RightMargin->Enable(event.IsChecked()); }

void EditorBehaviorPanelClass::OnCheckIndentUsingTabs(wxCommandEvent& event) { EnableTabFields(event.IsChecked()); }

// ---------------------------------------------------------------------------
// Editor Shortcuts
// ---------------------------------------------------------------------------

EditorCommandPanelGeneratedClass::EditorCommandPanelGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                   const wxPoint& pos, const wxSize& size,
                                                                   long style)
    : wxPanel(parent, id, pos, size, style) {
    auto* grid = new wxFlexGridSizer(2, 1, 0, 0);
    grid->AddGrowableCol(0);
    // Row 1 is the list, which takes the spare height; the label above keeps its own.
    grid->AddGrowableRow(1);
    Label = new wxStaticText(this, wxID_ANY,
                             _("You may modify the keyboard commands for the source code editor below.\n\n"
                               "Double-click on a command to set the shortcut."));
    // The list must stay in the order it was filled, because a row number is used as an index into
    // EditedCommands. The header is made unclickable, in keeping with a list that cannot be
    // sorted.
    CommandsList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_SORT_HEADER | wxLC_VRULES);
    grid->Add(Label, 0, wxALL, 5);
    grid->Add(CommandsList, 1, wxEXPAND | wxALL, 5);
    SetSizer(grid);
    Layout();
    CommandsList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &EditorCommandPanelGeneratedClass::OnItemActivated, this);
}

void EditorCommandPanelGeneratedClass::OnItemActivated(wxListEvent& event) { event.Skip(); }

// The dialog and the list work on EditedCommands, which starts with the same entries as Commands.
// Commands is not assigned until TransferDataFromWindow.
EditorCommandPanelClass::EditorCommandPanelClass(wxWindow* parent, int id,
                                                 std::vector<EditorKeyboardCommandClass>& commands, AppClass& app,
                                                 EditorBehaviorViewClass& view)
    : EditorCommandPanelGeneratedClass(parent, id), EditedCommands(commands), Commands(commands), App(app),
      View(view) {
    CommandsList->ClearAll();
    CommandsList->InsertColumn(0, _("Command"), wxLIST_FORMAT_LEFT, 250);
    CommandsList->InsertColumn(1, _("Shortcut"), wxLIST_FORMAT_LEFT, 250);
    FillList();
}

// Rebuilds the list from EditedCommands so that row n shows element n, the match OnItemActivated
// depends on.
void EditorCommandPanelClass::FillList() {
    CommandsList->DeleteAllItems();
    long row = 0;
    for (const EditorKeyboardCommandClass& command : EditedCommands) {
        CommandsList->InsertItem(row, command.Name);
        CommandsList->SetItem(row, 1, command.GetShortcut());
        ++row;
    }
    // Automatic width measures the items present, so it comes after the rows are in and replaces
    // the 250 pixels set with the columns.
    CommandsList->SetColumnWidth(0, wxLIST_AUTOSIZE);
    CommandsList->SetColumnWidth(1, wxLIST_AUTOSIZE);
}

void EditorCommandPanelClass::OnItemActivated(wxListEvent& event) {
    const long row = event.GetIndex();
    // An index outside the list is ignored, since it is used below to reach into EditedCommands.
    if (row < 0 || row >= static_cast<long>(EditedCommands.size())) {
        return;
    }
    const wxString name = CommandsList->GetItemText(row, 0);
    wxString shortcut = CommandsList->GetItemText(row, 1);
    KeyboardCommandEditDialogClass dialog(this, name, shortcut, EditedCommands, App, &View);
    // The comparison is with wxOK and not wxID_OK, because wxOK is what the dialog's OnOkButton
    // passes to EndModal. Cancel ends with another code and leaves both the list and
    // EditedCommands unchanged.
    if (dialog.ShowModal() == wxOK) {
        EditedCommands[row].SetShortcut(shortcut);
        CommandsList->SetItem(row, 1, shortcut);
    }
}

// Hands over the whole edited list at once. Edits made on a page whose data is never transferred
// go no further than EditedCommands.
bool EditorCommandPanelClass::TransferDataFromWindow() {
    Commands = EditedCommands;
    return true;
}

// ---------------------------------------------------------------------------
// Edit Keyboard Command
// ---------------------------------------------------------------------------

KeyboardCommandEditDialogGeneratedClass::KeyboardCommandEditDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                                 const wxString& title,
                                                                                 const wxPoint& pos,
                                                                                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    auto* grid = new wxFlexGridSizer(3, 1, 0, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableRow(0);
    Label = new wxStaticText(this, wxID_ANY, _("Enter the shortcut for the command "));
    // wxTE_PROCESS_ENTER makes the field send wxEVT_TEXT_ENTER, which is bound below;
    // wxTE_PROCESS_TAB gives it the Tab key instead of letting Tab move the focus.
    Shortcut = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    // Realize puts the buttons in the platform's usual order, so it has to follow the AddButton
    // calls.
    buttons->Realize();
    grid->Add(Label, 0, wxALL, 5);
    grid->Add(Shortcut, 0, wxEXPAND | wxALL, 5);
    grid->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(grid);
    Layout();
    Centre(wxBOTH);
    Shortcut->Bind(wxEVT_KEY_DOWN, &KeyboardCommandEditDialogGeneratedClass::OnKeyDown, this);
    Shortcut->Bind(wxEVT_TEXT_ENTER, &KeyboardCommandEditDialogGeneratedClass::OnTextEnter, this);
    // This takes the place of wxDialog's own handling of the OK button. As OnOkButton does not
    // skip the event, the dialog closes only when that handler calls EndModal.
    Bind(wxEVT_BUTTON, &KeyboardCommandEditDialogGeneratedClass::OnOkButton, this, wxID_OK);
}

// StartingShortcut keeps the text the dialog opened with, so OnOkButton can tell an unchanged
// shortcut from a new one, while the validator reads and writes EditedShortcut.
KeyboardCommandEditDialogClass::KeyboardCommandEditDialogClass(
    wxWindow* parent, const wxString& commandName, wxString& shortcut,
    const std::vector<EditorKeyboardCommandClass>& commands, AppClass& app, EditorBehaviorViewClass* view)
    : KeyboardCommandEditDialogGeneratedClass(parent, wxID_ANY, _("Edit Keyboard Command")),
      Commands(commands),
      App(app),
      View(view),
      StartingShortcut(shortcut),
      EditedShortcut(shortcut) {
    Label->SetLabel(Label->GetLabel() + " " + commandName);
    Shortcut->SetValidator(wxTextValidator(wxFILTER_NONE, &EditedShortcut));
    // Fills the field right away; the validator is fetched again because the control holds a clone
    // of the one passed in.
    Shortcut->GetValidator()->TransferToWindow();
}

void KeyboardCommandEditDialogClass::ShowShortcut(int modifiers, int keyCode) {
    // ChangeValue, unlike SetValue, sends no text event.
    Shortcut->ChangeValue(ShortcutToString(modifiers, keyCode));
    Shortcut->SetInsertionPointEnd();
}

// Records a key press as a shortcut instead of typing it. Ctrl+K is shown as a whole and F5 is
// accepted without a modifier; in both cases the event is not skipped, so the field does not also
// act on the key. Other keys are left to the text control.
void KeyboardCommandEditDialogClass::OnKeyDown(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    const bool modifier = event.ShiftDown() || event.ControlDown() || event.AltDown() || event.MetaDown();
    KeyBindClass shortcut;
    if (modifier && code > 0) {
        // A modifier key alone waits for the key that completes the shortcut.
        if (KeyBindFromKeyEvent(event, shortcut)) {
            ShowShortcut(shortcut.GetModifiers(), shortcut.GetKeyCode());
        }
        return;
    }
    // These keys can be a shortcut on their own, since they type no character; the 0 passed below
    // stands for no modifiers.
    const bool named = code == WXK_PAGEDOWN || code == WXK_PAGEUP || code == WXK_HOME || code == WXK_END ||
                       (code >= WXK_F1 && code <= WXK_F24);
    if (named) {
        ShowShortcut(0, code);
        return;
    }
    // Clearing first means a plain letter replaces the text rather than adding to it: after
    // Ctrl+K, typing a leaves just that letter. Skipping the event is what lets the control insert
    // it.
    if (code > 0) {
        Shortcut->Clear();
    }
    event.Skip();
}

// Accepts the shortcut or keeps the dialog open. The text is compared with the commands being
// edited first, which may hold changes not yet saved, and then with the shortcuts the application
// knows.
void KeyboardCommandEditDialogClass::OnOkButton(wxCommandEvent&) {
    Shortcut->GetValidator()->TransferFromWindow();
    const wxString text = EditedShortcut;
    // An unchanged shortcut would be found at the command's own entry and be reported as taken, so
    // it is accepted before the search. Empty text also passes here and leaves the command without
    // a shortcut.
    if (text == StartingShortcut || text.empty()) {
        EndModal(wxOK);
        return;
    }
    wxString name;
    bool taken = false;
    // The comparison is by text, so it relies on both sides being written in the same form, as
    // ShortcutToString gives for recorded keys. The first match supplies the name for the message.
    for (const EditorKeyboardCommandClass& command : Commands) {
        if (command.GetShortcut() == text) {
            name = command.Name;
            taken = true;
            break;
        }
    }
    KeyBindClass bind = ShortcutFromString(text);
    // When the list already has a match, the application is not asked, and name still holds the
    // command found in the loop.
    if (taken || App.IsShortcutDefined(bind.GetModifiers(), bind.GetKeyCode(), name, View)) {
        wxMessageBox(wxString::Format(_("shortcut %s is already defined to %s"), text, name),
                     _("Edit Keyboard Command"), wxOK | wxCENTRE, this);
        // Returning without EndModal leaves the dialog open with the refused text, so another
        // shortcut can be tried.
        return;
    }
    Shortcut->GetValidator()->TransferFromWindow();
    EndModal(wxOK);
}

}  // namespace qvn
