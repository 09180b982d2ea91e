/*
 * Links the editor's behaviour options and keyboard commands to menus, toolbar, preference pages
 * and open editors. The options and commands live outside this class; a toggle or zoom handler has
 * the feature change its value first, then pushes the result to the editors through
 * ApplyPreferences. Opened files, new files and saved preferences end in that same method, so it
 * is the one place where options become control settings. Clipboard, select-all and undo commands
 * go to the focused text field instead, with the current editor as fallback. Line commands travel
 * as menu ids made from the Scintilla command number and are turned back when picked.
 */
#include "features/editor_behavior/editor_behavior_view_class.h"

#include <map>

#include <wx/aui/auibar.h>
#include <wx/bookctrl.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include "features/editor_behavior/editor_behavior_panels.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/app/app_events.h"
#include "project/code_control/editor_events.h"
#include "project/files/file_types.h"
#include "project/icons/image_assets.h"
#include "project/notebook/notebook_class.h"
#include "project/keys/shortcut_profiles.h"

namespace qvn {

namespace {

// The ids of the three context submenus, allocated once.
int SubmenuId(int index) {
    // The static array draws its ids from wxNewId on the first call and keeps them, so building a
    // context menu again uses up no new ids. The index is not checked and must be 0 to 2.
    static const int ids[] = {static_cast<int>(wxNewId()), static_cast<int>(wxNewId()),
                              static_cast<int>(wxNewId())};
    return ids[index];
}

// Builds one submenu from the table rows first up to, but not including, last. STC_MENU_PAIRS and
// STC_MENU_TEXTS are read with the same index, so their rows must stay in the same order. The
// caller receives the new menu and hands it on to a parent menu, which then owns it.
wxMenu* LineCommandSubmenu(int first, int last, bool hasSelection) {
    auto* submenu = new wxMenu();
    for (int i = first; i < last; ++i) {
        // The id is computed from the command, which lets OnEditorCommand recover the command from
        // the event and lets the context menu find the item again to add its shortcut.
        int menuId = StcCommandToMenuId(STC_MENU_PAIRS[i].CmdId);
        submenu->Append(menuId, wxGetTranslation(STC_MENU_TEXTS[i]), wxString());
        // The two case changes work on selected text, so they are greyed out without a selection;
        // the other line commands stay enabled.
        if (STC_MENU_PAIRS[i].CmdId == wxSTC_CMD_LOWERCASE || STC_MENU_PAIRS[i].CmdId == wxSTC_CMD_UPPERCASE) {
            submenu->Enable(menuId, hasSelection);
        }
    }
    return submenu;
}

}  // namespace

EditorBehaviorViewClass::EditorBehaviorViewClass(EditorBehaviorFeatureClass& feature) : Feature(feature) {
    Bind(EVENT_APP_FILE_OPENED, &EditorBehaviorViewClass::OnAppFileOpened, this);
    Bind(EVENT_APP_FILE_NEW, &EditorBehaviorViewClass::OnAppFileOpened, this);
    Bind(EVENT_APP_FILE_CLOSED, &EditorBehaviorViewClass::OnAppFileClosed, this);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnToggleWordWrap, this, ID_EDITOR_WORD_WRAP);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnToggleIndentationGuides, this, ID_EDITOR_INDENTATION);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnToggleWhitespace, this, ID_EDITOR_WHITESPACE);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnZoomIn, this, ID_EDITOR_ZOOM_IN);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnZoomOut, this, ID_EDITOR_ZOOM_OUT);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnZoomReset, this, ID_EDITOR_ZOOM_RESET);
    // Binding with two ids covers the whole inclusive range, so ID_EDITOR_EOL_CRLF has to be
    // numbered between LF and CR to reach this handler.
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnConvertLineEndings, this, ID_EDITOR_EOL_LF, ID_EDITOR_EOL_CR);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnEditCut, this, wxID_CUT);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnEditCopy, this, wxID_COPY);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnEditPaste, this, wxID_PASTE);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnEditSelectAll, this, wxID_SELECTALL);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnEditUndo, this, wxID_UNDO);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnEditRedo, this, wxID_REDO);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnCompleteSymbol, this, ID_EDITOR_COMPLETE_SYMBOL);
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnShowCallTip, this, ID_EDITOR_CALL_TIP);
    // One handler serves the full id range of the line commands; a menu id from StcCommandToMenuId
    // outside this range would not arrive here.
    Bind(wxEVT_MENU, &EditorBehaviorViewClass::OnEditorCommand, this, ID_EDITOR_COMMAND_FIRST,
         ID_EDITOR_COMMAND_LAST);
    Bind(EVENT_APP_PREFERENCES_SAVED, &EditorBehaviorViewClass::OnPreferencesSaved, this);
}

EditorBehaviorViewClass::~EditorBehaviorViewClass() = default;

// ---------------------------------------------------------------------------
// Menus, tools, pages
// ---------------------------------------------------------------------------

void EditorBehaviorViewClass::AddToolBarItems(wxAuiToolBar* toolBar) {
    toolBar->AddSeparator();
    toolBar->AddTool(ID_EDITOR_WORD_WRAP, _("Word Wrap"), BitmapImageAsset("wrap"), _("Enable / disable word wrap"));
    toolBar->AddTool(ID_EDITOR_INDENTATION, _("Indentation"), BitmapImageAsset("indentation"),
                     _("Enable / disable identation guides"));
    toolBar->AddTool(ID_EDITOR_WHITESPACE, _("Whitespace"), BitmapImageAsset("whitespace"),
                     _("Enable / disable showing whitespace"));
}

void EditorBehaviorViewClass::AddEditMenuItems(wxMenu* editMenu) {
    // The part after the tab is the accelerator that wxWidgets parses from the label. The ids are
    // those bound in the constructor, so a pick from the menu and the key press reach the same
    // handler.
    editMenu->Append(wxID_UNDO, _("Undo\tCTRL+Z"), _("Reverts the most recent change"));
    editMenu->Append(wxID_REDO, _("Redo\tCTRL+Y"), _("Un-reverts the most recent undo"));
    editMenu->Append(wxID_CUT, _("Cut\tCTRL+X"), _("Cut the selected text and place in the clipboard"));
    editMenu->Append(wxID_COPY, _("Copy\tCTRL+C"), _("Copy the selected text to the clipboard"));
    editMenu->Append(wxID_PASTE, _("Paste\tCTRL+V"), _("Paste the current contents of the clipboard"));
    editMenu->Append(wxID_SELECTALL, _("Select All\tCTRL+A"), _("Select the entire contents of the control"));
    editMenu->AppendSeparator();
    editMenu->Append(ID_EDITOR_COMPLETE_SYMBOL, _("Complete Symbol\tCTRL+SPACE"),
                     _("Show an autocompletion box of possible matches of the current symbol"));
    editMenu->Append(ID_EDITOR_CALL_TIP, _("Show Call Tip\tCTRL+SHIFT+SPACE"),
                     _("Display the function signature of the symbol at the current caret position"));
    auto* endings = new wxMenu();
    endings->Append(ID_EDITOR_EOL_LF, _("Unix (LF)"), _("Convert Line ending to UNIX"));
    endings->Append(ID_EDITOR_EOL_CRLF, _("Windows (CRLF)"), _("Convert Line ending to Windows"));
    endings->Append(ID_EDITOR_EOL_CR, _("Max (CR)"), _("Convert Line ending to MAC"));
    editMenu->AppendSubMenu(endings, _("Convert Line Endings To"), wxString());
}

void EditorBehaviorViewClass::AddViewMenuItems(wxMenu* viewMenu) {
    viewMenu->Append(ID_EDITOR_ZOOM_IN, _("Zoom In"), _("Zoom In"));
    viewMenu->Append(ID_EDITOR_ZOOM_OUT, _("Zoom Out"), _("Zoom Out"));
    viewMenu->Append(ID_EDITOR_ZOOM_RESET, _("Reset Zoom\tCTRL+0"), _("Reset Zoom"));
}

// Both pages get references to live data, the options record and the feature's command list, so
// these must outlive the pages. As children of the book, the pages are destroyed with it.
void EditorBehaviorViewClass::AddPreferenceWindow(wxBookCtrlBase* parent) {
    auto* behavior = new EditorBehaviorPanelClass(parent, Feature.App.Preferences.CodeControlOptions);
    auto* commands = new EditorCommandPanelClass(parent, wxID_ANY, Feature.KeyboardCommands, Feature.App, *this);
    parent->AddPage(behavior, _("Editor Behavior"));
    parent->AddPage(commands, _("Editor Shortcuts"));
}

void EditorBehaviorViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    // These are the ids that AddEditMenuItems gives an accelerator; the two lists have to be kept
    // in step. The line ending items have no key and are left out.
    std::map<int, wxString> ids = {
        {wxID_UNDO, "Edit-Undo"},
        {wxID_REDO, "Edit-Redo"},
        {wxID_CUT, "Edit-Cut"},
        {wxID_COPY, "Edit-Copy"},
        {wxID_PASTE, "Edit-Paste"},
        {wxID_SELECTALL, "Edit-Select All"},
        {ID_EDITOR_COMPLETE_SYMBOL, "Edit-Complete Symbol"},
        {ID_EDITOR_CALL_TIP, "Edit-Call Tip"},
    };
    AddDynamicCmd(ids, shortcuts);
}

// Compares shortcut texts, not key codes, so a stored shortcut matches only if it is spelled
// exactly as ShortcutToString writes it. The first match wins, and commandName is left untouched
// when the result is false. The search covers the feature's list, not the copy being edited on the
// shortcut page.
bool EditorBehaviorViewClass::IsShortcutDefined(int modifiers, int keyCode, wxString& commandName) const {
    const wxString text = ShortcutToString(modifiers, keyCode);
    for (const EditorKeyboardCommandClass& command : Feature.KeyboardCommands) {
        if (command.GetShortcut() == text) {
            commandName = command.Name;
            return true;
        }
    }
    return false;
}

void EditorBehaviorViewClass::AddCodeControlClassContextMenuItems(wxMenu* menu) {
    CodeControlClass* control = GetCurrentCodeControl();
    // Without a current editor each of the four flags becomes false, so the menu still opens with
    // its cut, copy, paste, undo and redo items disabled.
    const bool hasSelection = control && !control->GetSelectedText().empty();
    const bool canPaste = control && control->CanPaste();
    const bool canUndo = control && control->CanUndo();
    const bool canRedo = control && control->CanRedo();
    menu->Append(wxID_CUT, _("Cut"), wxString());
    menu->Append(wxID_COPY, _("Copy"), wxString());
    menu->Append(wxID_PASTE, _("Paste"), wxString());
    menu->Append(wxID_UNDO, _("Undo"), wxString());
    menu->Append(wxID_REDO, _("Redo"), wxString());
    menu->Append(wxID_SELECTALL, _("Select All"), wxString());
    menu->AppendSeparator();
    menu->Append(wxID_FIND, _("Find"), wxString());
    menu->AppendSeparator();
    menu->Enable(wxID_CUT, hasSelection);
    menu->Enable(wxID_COPY, hasSelection);
    menu->Enable(wxID_PASTE, canPaste);
    menu->Enable(wxID_UNDO, canUndo);
    menu->Enable(wxID_REDO, canRedo);
    // The submenus must be attached before the loop below, because FindItem searches through them
    // to reach the line command items.
    AddLineCommandMenus(menu, hasSelection);
    // Each item shows its command's current shortcut.
    for (const EditorKeyboardCommandClass& command : Feature.KeyboardCommands) {
        wxMenuItem* item = menu->FindItem(StcCommandToMenuId(command.CmdId));
        if (item) {
            // Cutting the label at its first tab replaces an older shortcut instead of adding a
            // second one: "Name\tCTRL+1" with the new shortcut CTRL+2 becomes "Name\tCTRL+2". A
            // label without a tab is kept whole.
            item->SetItemLabel(item->GetItemLabel().BeforeFirst('\t') + "\t" + command.GetShortcut());
        }
    }
}

// The table is split at its FIRST constants, each submenu ending where the next begins. Its rows
// must therefore stay grouped as transform, selection, move; a row put in the wrong group shows up
// in the wrong submenu.
void EditorBehaviorViewClass::AddLineCommandMenus(wxMenu* menu, bool hasSelection) {
    menu->Append(SubmenuId(0), _("Transform text"),
                 LineCommandSubmenu(STC_MENU_TRANSFORM_FIRST, STC_MENU_SELECTION_FIRST, hasSelection));
    menu->Append(SubmenuId(1), _("Selection"),
                 LineCommandSubmenu(STC_MENU_SELECTION_FIRST, STC_MENU_MOVE_FIRST, hasSelection));
    menu->Append(SubmenuId(2), _("Move caret"),
                 LineCommandSubmenu(STC_MENU_MOVE_FIRST, STC_MENU_ITEM_COUNT, hasSelection));
}

// ---------------------------------------------------------------------------
// Applying the options
// ---------------------------------------------------------------------------

void EditorBehaviorViewClass::ApplyPreferences(const CodeControlOptionsClass& options, wxStyledTextCtrl* control) {
    // A plain wxStyledTextCtrl is accepted too: the cast then gives null, the YAML test is false
    // and the line ending preference applies.
    auto* codeControl = dynamic_cast<CodeControlClass*>(control);
    // YAML does not allow tabs as indentation, so such a file is indented with spaces even when
    // the user prefers tabs.
    const bool yaml = codeControl && codeControl->GetFileType() == FileTypeClass::FILE_TYPE_YAML;
    if (options.IndentUsingTabs && !yaml) {
        control->SetUseTabs(true);
        control->SetTabWidth(options.TabWidth);
        // In Scintilla an indent of 0 means "same as the tab width", so one indent step equals one
        // tab character.
        control->SetIndent(0);
        control->SetTabIndents(true);
    } else {
        control->SetUseTabs(false);
        // Tab width and indent get the same number: with SpacesPerIndent at 4, a step inserts four
        // spaces and a tab already in the text is drawn up to four columns wide.
        control->SetTabWidth(options.SpacesPerIndent);
        control->SetIndent(options.SpacesPerIndent);
        control->SetTabIndents(false);
    }
    control->SetBackSpaceUnIndents(true);
    // A margin of 0 stands for "no margin"; the preference page stores that value when its box is
    // unchecked.
    if (options.RightMargin > 0) {
        control->SetEdgeMode(wxSTC_EDGE_LINE);
        control->SetEdgeColumn(options.RightMargin);
    } else {
        control->SetEdgeMode(wxSTC_EDGE_NONE);
    }
    control->SetIndentationGuides(options.EnableIndentationGuides ? 1 : 0);
    // A loaded file keeps its own line ends; the preference is for new text.
    const int fileEol = codeControl ? codeControl->GetFileEolMode() : -1;
    // The test is >= 0 because wxSTC_EOL_CRLF is itself 0, and -1 marks an unknown mode. A file
    // with LF (2) under a CRLF (0) preference gets 2; with -1 it gets 0.
    control->SetEOLMode(fileEol >= 0 ? fileEol : options.LineEndingMode);
    control->SetViewEOL(options.EnableLineEndings);
    if (options.EnableWordWrap) {
        control->SetWrapMode(wxSTC_WRAP_WORD);
        control->SetWrapVisualFlags(wxSTC_WRAPVISUALFLAG_START);
    } else {
        control->SetWrapMode(wxSTC_WRAP_NONE);
    }
    control->SetMultipleSelection(options.EnableMultipleSelection);
    control->SetAdditionalSelectionTyping(options.EnableMultipleSelection);
    // The value 1 pastes the text at each selection; 0 pastes it into the main one only.
    control->SetMultiPaste(options.EnableMultipleSelection ? 1 : 0);
    // The number is a set of bit flags: 1 allows virtual space in rectangular selections, 2 lets
    // the caret move there. Both options on give 3, both off give 0.
    control->SetVirtualSpaceOptions((options.EnableVirtualSpace ? 2 : 0) +
                                    (options.EnableRectangularSelection ? 1 : 0));
    control->SetSelectionMode(options.EnableRectangularSelection ? wxSTC_SEL_RECTANGLE : wxSTC_SEL_STREAM);
    // Setting the mode also makes every later caret move extend the selection
    // (as if Shift were held), so that typing after End replaced the text;
    // Cancel ends that and keeps the mode.
    control->Cancel();
    control->SetViewWhiteSpace(options.ShowWhitespace ? wxSTC_WS_VISIBLEALWAYS : wxSTC_WS_INVISIBLE);
    control->SetZoom(options.Zoom);
    ApplyEditorKeyboardCommands(Feature.KeyboardCommands, control);
    // An invalid cursor means none was chosen, and the control keeps the one it has.
    if (options.TextCursor.IsOk()) {
        control->SetCursor(options.TextCursor);
    }
}

// Word wrap, zoom and the other options are shared by the open editors, so a change made while one
// of them is active is applied to each. The options must already hold their new values when this
// is called.
void EditorBehaviorViewClass::ApplyPreferencesToAllEditors() {
    const CodeControlOptionsClass options = Feature.App.Preferences.CodeControlOptions;
    for (CodeControlClass* control : AllCodeControls()) {
        ApplyPreferences(options, control);
    }
}

// Does nothing while there is no menu bar, and skips an item the bar does not contain, so it may
// be called before the menus are built.
void EditorBehaviorViewClass::EnableCompletionItems(bool enable) {
    if (!WindowMenuBar) {
        return;
    }
    for (int id : {ID_EDITOR_COMPLETE_SYMBOL, ID_EDITOR_CALL_TIP}) {
        if (wxMenuItem* item = WindowMenuBar->FindItem(id)) {
            item->Enable(enable);
        }
    }
}

void EditorBehaviorViewClass::EnableCompletionMenuItems() { EnableCompletionItems(!AllCodeControls().empty()); }

// ---------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------

void EditorBehaviorViewClass::OnAppFileOpened(CodeControlEventClass& event) {
    if (CodeControlClass* control = event.GetCodeControl()) {
        ApplyPreferences(Feature.App.Preferences.CodeControlOptions, control);
    }
    EnableCompletionMenuItems();
    // Skip lets other handlers of the same event run as well.
    event.Skip();
}

void EditorBehaviorViewClass::OnAppFileClosed(CodeControlEventClass& event) {
    // The closing editor is still a page when the event arrives.
    EnableCompletionItems(AllCodeControls().size() > 1);
    event.Skip();
}

// The order matters here and in the toggle and zoom handlers below: the feature changes the stored
// option, then the editors read it. Swapped, they would show the previous state.
void EditorBehaviorViewClass::OnToggleWordWrap(wxCommandEvent&) {
    Feature.ToggleWordWrap();
    ApplyPreferencesToAllEditors();
}

void EditorBehaviorViewClass::OnToggleIndentationGuides(wxCommandEvent&) {
    Feature.ToggleIndentationGuides();
    ApplyPreferencesToAllEditors();
}

void EditorBehaviorViewClass::OnToggleWhitespace(wxCommandEvent&) {
    Feature.ToggleWhitespace();
    ApplyPreferencesToAllEditors();
}

void EditorBehaviorViewClass::OnZoomIn(wxCommandEvent&) {
    Feature.ZoomIn();
    ApplyPreferencesToAllEditors();
}

void EditorBehaviorViewClass::OnZoomOut(wxCommandEvent&) {
    Feature.ZoomOut();
    ApplyPreferencesToAllEditors();
}

void EditorBehaviorViewClass::OnZoomReset(wxCommandEvent&) {
    Feature.ZoomReset();
    ApplyPreferencesToAllEditors();
}

void EditorBehaviorViewClass::OnConvertLineEndings(wxCommandEvent& event) {
    CodeControlClass* control = GetCurrentCodeControl();
    if (!control) {
        return;
    }
    // An id that is neither LF nor CRLF counts as CR, which holds because the binding lets through
    // just the line ending range.
    const int mode = event.GetId() == ID_EDITOR_EOL_LF     ? wxSTC_EOL_LF
                     : event.GetId() == ID_EDITOR_EOL_CRLF ? wxSTC_EOL_CRLF
                                                           : wxSTC_EOL_CR;
    // This rewrites the ends already in the text but does not change the mode used for new lines.
    // The call after it records the mode for the file, which ApplyPreferences prefers to the
    // user's option.
    control->ConvertEOLs(mode);
    // Enter goes on with the ends the text has now.
    control->SetFileEolMode(mode);
}

// Picks the receiver of an edit command by focus, so that Ctrl+V in a search box or dialog field
// pastes there and not into the document. With no focused window the casts give null and the
// current editor is used; the result is null if there is none either.
wxTextEntryBase* EditorBehaviorViewClass::EditTarget() const {
    wxWindow* focus = wxWindow::FindFocus();
    if (auto* text = dynamic_cast<wxTextCtrl*>(focus)) {
        return text;
    }
    if (auto* combo = dynamic_cast<wxComboBox*>(focus)) {
        return combo;
    }
    if (auto* styled = dynamic_cast<wxStyledTextCtrl*>(focus)) {
        return styled;
    }
    return GetCurrentCodeControl();
}

template <typename Operation>
void EditorBehaviorViewClass::EditOperation(wxCommandEvent& event, Operation operation) {
    if (wxTextEntryBase* target = EditTarget()) {
        operation(target);
    } else {
        event.Skip();
    }
}

void EditorBehaviorViewClass::OnEditCut(wxCommandEvent& event) {
    EditOperation(event, [](wxTextEntryBase* target) { target->Cut(); });
}

void EditorBehaviorViewClass::OnEditCopy(wxCommandEvent& event) {
    EditOperation(event, [](wxTextEntryBase* target) { target->Copy(); });
}

void EditorBehaviorViewClass::OnEditPaste(wxCommandEvent& event) {
    EditOperation(event, [](wxTextEntryBase* target) { target->Paste(); });
}

void EditorBehaviorViewClass::OnEditSelectAll(wxCommandEvent& event) {
    EditOperation(event, [](wxTextEntryBase* target) { target->SelectAll(); });
}

void EditorBehaviorViewClass::OnEditUndo(wxCommandEvent& event) {
    EditOperation(event, [](wxTextEntryBase* target) { target->Undo(); });
}

void EditorBehaviorViewClass::OnEditRedo(wxCommandEvent& event) {
    EditOperation(event, [](wxTextEntryBase* target) { target->Redo(); });
}

void EditorBehaviorViewClass::OnCompleteSymbol(wxCommandEvent&) {
    // Unlike the edit commands, completion and call tips ignore the focus and address the current
    // editor, since a plain text field offers neither.
    if (CodeControlClass* control = GetCurrentCodeControl()) {
        control->GetAutoCompletion().Start();
    }
}

void EditorBehaviorViewClass::OnShowCallTip(wxCommandEvent&) {
    if (CodeControlClass* control = GetCurrentCodeControl()) {
        control->HandleCallTip(0, true);
    }
}

void EditorBehaviorViewClass::OnEditorCommand(wxCommandEvent& event) {
    CodeControlClass* control = GetCurrentCodeControl();
    // Reverses StcCommandToMenuId. A result of 0 or less is treated as no command, so such an id
    // is ignored, as is a pick without an open editor.
    const int command = MenuIdToStcCommand(event.GetId());
    if (control && command > 0) {
        control->CmdKeyExecute(command);
    }
}

void EditorBehaviorViewClass::OnPreferencesSaved(wxCommandEvent& event) {
    // Without a manager there are no notebooks to refresh, but the options are still applied to
    // the editors below.
    if (AuiManager) {
        for (NotebookClass* notebook : AuiAllCodeNotebooks(*AuiManager)) {
            notebook->RefreshPageImages();
        }
    }
    ApplyPreferencesToAllEditors();
    event.Skip();
}

}  // namespace qvn
