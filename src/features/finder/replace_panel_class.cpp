/*
 * Runs find and replace from the panel's boxes and tools on the current editor. A typical command
 * moves the boxes into Feature.Finder through their validators, prepares the finder, wraps the
 * editor in a GuiEditorBufferClass and lets the feature search or replace, then reports in the
 * status bar. That order matters, because preparing works on what the transfer has just stored.
 * The finder holds the expression, mode and wrap flag, and the menus and the wrap tool are set
 * from it. The current editor is asked for anew in each command, since it can change or be
 * missing.
 */
#include "features/finder/replace_panel_class.h"

#include <wx/artprov.h>
#include <wx/config.h>

#include "features/finder/finder_feature_class.h"
#include "features/finder/finder_view_class.h"
#include "project/code_control/code_control_class.h"
#include "project/code_control/editor_buffer_class.h"
#include "project/icons/image_assets.h"
#include "widgets/regex_menus.h"
#include "widgets/status_bar_with_gauge_class.h"
#include "widgets/validators.h"

namespace qvn {

namespace {

// The help menus number their items from these bases, and the handlers subtract the base again to
// get the symbol's index. The event table below must cover the same ranges.
const int FIND_HELP_FIRST_ID = 12000;
const int FIND_HELP_LAST_ID = 12023;
const int REPLACE_HELP_FIRST_ID = 13000;
const int REPLACE_HELP_GROUP_FIRST_ID = 13024;
const int REPLACE_HELP_GROUP_LAST_ID = 13028;
const int REPLACE_HELP_NEWLINES_ID = 13029;

wxBitmap Art(const wxArtID& id) {
    return wxArtProvider::GetBitmap(id, wxART_MENU);
}

}  // namespace

// These ids are made at start-up in the order written, and the event table below copies them, so
// the definitions must stay above it.
const int ReplacePanelClass::ID_UNDO_TOOL = wxNewId();
const int ReplacePanelClass::ID_REPLACE_HIT_TOOL = wxNewId();
const int ReplacePanelClass::ID_FIND_IN_SELECTION_TOOL = wxNewId();
const int ReplacePanelClass::ID_WRAP_TOOL = wxNewId();
const int ReplacePanelClass::ID_FIND_NEXT_TOOL = wxNewId();
const int ReplacePanelClass::ID_MODE_TOOL = wxNewId();
const int ReplacePanelClass::ID_CLOSE_TOOL = wxNewId();
const int ReplacePanelClass::ID_REPLACE_ALL_TOOL = wxNewId();
const int ReplacePanelClass::ID_REPLACE_IN_SELECTION_TOOL = wxNewId();
const int ReplacePanelClass::ID_IMMEDIATE_TOOL = wxNewId();
const int ReplacePanelClass::ID_FIND_PREVIOUS_TOOL = wxNewId();
const int ReplacePanelClass::ID_HELP_TOOL = wxNewId();
const int ReplacePanelClass::ID_MODE_CASE_INSENSITIVE = wxNewId();
const int ReplacePanelClass::ID_MODE_EXACT = wxNewId();
const int ReplacePanelClass::ID_MODE_REGULAR_EXPRESSION = wxNewId();

// clang-format off
wxBEGIN_EVENT_TABLE(ReplacePanelClass, ReplacePanelGeneratedClass)
    EVT_TOOL(ReplacePanelClass::ID_CLOSE_TOOL, ReplacePanelClass::OnCloseTool)
    EVT_TOOL(ReplacePanelClass::ID_HELP_TOOL, ReplacePanelClass::OnHelpTool)
    EVT_TOOL(ReplacePanelClass::ID_FIND_NEXT_TOOL, ReplacePanelClass::OnFindNextTool)
    EVT_TOOL(ReplacePanelClass::ID_FIND_PREVIOUS_TOOL, ReplacePanelClass::OnFindPreviousTool)
    EVT_TOOL(ReplacePanelClass::ID_REPLACE_HIT_TOOL, ReplacePanelClass::OnReplaceHit)
    EVT_TOOL(ReplacePanelClass::ID_REPLACE_ALL_TOOL, ReplacePanelClass::OnReplaceAll)
    EVT_TOOL(ReplacePanelClass::ID_FIND_IN_SELECTION_TOOL, ReplacePanelClass::OnFindInSelection)
    EVT_TOOL(ReplacePanelClass::ID_REPLACE_IN_SELECTION_TOOL, ReplacePanelClass::OnReplaceInSelection)
    EVT_TOOL(ReplacePanelClass::ID_WRAP_TOOL, ReplacePanelClass::OnWrapTool)
    EVT_TOOL(ReplacePanelClass::ID_IMMEDIATE_TOOL, ReplacePanelClass::OnImmediateTool)
    EVT_AUITOOLBAR_TOOL_DROPDOWN(ReplacePanelClass::ID_MODE_TOOL, ReplacePanelClass::OnModeDropDown)
    EVT_MENU(ReplacePanelClass::ID_MODE_CASE_INSENSITIVE, ReplacePanelClass::OnModeItem)
    EVT_MENU(ReplacePanelClass::ID_MODE_EXACT, ReplacePanelClass::OnModeItem)
    EVT_MENU(ReplacePanelClass::ID_MODE_REGULAR_EXPRESSION, ReplacePanelClass::OnModeItem)
    EVT_MENU_RANGE(REPLACE_HELP_GROUP_FIRST_ID, REPLACE_HELP_GROUP_LAST_ID, ReplacePanelClass::OnReplaceRegExItem)
    EVT_MENU(REPLACE_HELP_NEWLINES_ID, ReplacePanelClass::OnReplaceNewlinesItem)
    EVT_MENU_RANGE(FIND_HELP_FIRST_ID + 1, FIND_HELP_LAST_ID, ReplacePanelClass::OnFindRegExItem)
wxEND_EVENT_TABLE()
// clang-format on

ReplacePanelClass::ReplacePanelClass(wxWindow* parent, int id, FinderFeatureClass& feature, FinderViewClass* view,
                                     wxAuiManager* auiManager)
    : ReplacePanelGeneratedClass(parent, id, wxDefaultPosition, wxSize(608, 86)),
      Feature(feature),
      View(view),
      AuiManager(auiManager),
      FindInsertionPoint(0),
      ReplaceInsertionPoint(0) {
    FindToolBar->AddTool(ID_UNDO_TOOL, _("Undo"), Art(wxART_UNDO), _("Undo"));
    FindToolBar->AddTool(ID_REPLACE_HIT_TOOL, _("Replace Hit"), Art(wxART_FIND_AND_REPLACE), _("Replace Hit"));
    FindToolBar->AddTool(ID_FIND_IN_SELECTION_TOOL, _("Find In Selection"), BitmapImageAsset("find-in-selection"),
                         _("Find In Selection"));
    FindToolBar->AddTool(ID_WRAP_TOOL, _("Wrap"), BitmapImageAsset("find-wrap"), _("Wrap"), wxITEM_CHECK);
    FindToolBar->AddTool(ID_FIND_NEXT_TOOL, _("Find Next"), Art(wxART_GO_DOWN), _("Find Next"));
    FindToolBar->AddTool(ID_MODE_TOOL, _("Finder Mode"), BitmapImageAsset("find-flags"), _("Finder Mode"));
    FindToolBar->SetToolDropDown(ID_MODE_TOOL, true);
    ReplaceToolBar->AddTool(ID_CLOSE_TOOL, _("Close"), BitmapImageAsset("find-close"), _("Close"));
    ReplaceToolBar->AddTool(ID_REPLACE_ALL_TOOL, _("Replace All Hits"), BitmapImageAsset("find-replace-all"),
                            _("Replace All Hits"));
    ReplaceToolBar->AddTool(ID_REPLACE_IN_SELECTION_TOOL, _("Replace In Selection"),
                            BitmapImageAsset("find-replace-in-selection"), _("Replace In Selection"));
    ReplaceToolBar->AddTool(ID_IMMEDIATE_TOOL, _("Search As you Type"), BitmapImageAsset("find-immediate"),
                            _("Search As you Type"), wxITEM_CHECK);
    ReplaceToolBar->AddTool(ID_FIND_PREVIOUS_TOOL, _("Find Previous"), Art(wxART_GO_UP), _("Find Previous"));
    ReplaceToolBar->AddTool(ID_HELP_TOOL, _("Help"), BitmapImageAsset("question-balloon"), _("Help"));
    // One loop serves both rows, so a tool added to either bar gets its label as tooltip too.
    for (wxAuiToolBar* bar : {FindToolBar, ReplaceToolBar}) {
        for (size_t i = 0; i < bar->GetToolCount(); ++i) {
            bar->FindToolByIndex(static_cast<int>(i))->SetShortHelp(bar->FindToolByIndex(static_cast<int>(i))->GetLabel());
        }
        bar->SetToolTextOrientation(wxAUI_TBTOOL_TEXT_BOTTOM);
    }
    // Wrap starts from the finder's value, while search as you type starts switched on in every
    // new panel.
    FindToolBar->ToggleTool(ID_WRAP_TOOL, Feature.Finder.Wrap);
    ReplaceToolBar->ToggleTool(ID_IMMEDIATE_TOOL, true);
    // Realize lays out the tools added so far, so it comes after the last AddTool and before the
    // panel is fitted.
    FindToolBar->Realize();
    ReplaceToolBar->Realize();

    // The validators get addresses of the finder's fields, so Feature must outlive the panel.
    // SetValidator stores a clone, which is why temporaries will do.
    FindText->SetValidator(RegularExpressionValidatorClass(&Feature.Finder.Expression, &Feature.Finder.Mode));
    ReplaceText->SetValidator(UnicodeStringValidatorClass(&Feature.Finder.ReplaceExpression, true));
    ReplaceText->MoveAfterInTabOrder(FindText);
    ReplaceRegExMenuButton->MoveAfterInTabOrder(ReplaceText);
    // Fills the boxes from the finder, so it has to follow the SetValidator calls.
    TransferDataToWindow();
    // There is no hit yet to replace; the first successful search turns these tools on.
    EnableReplaceTools(false);
    GetSizer()->Fit(this);
}

bool ReplacePanelClass::IsSearchAsYouType() const {
    return ReplaceToolBar->GetToolToggled(ID_IMMEDIATE_TOOL);
}

bool ReplacePanelClass::IsWrapShown() const {
    return FindToolBar->GetToolToggled(ID_WRAP_TOOL);
}

void ReplacePanelClass::SetStatus(const wxString& text) {
    // Without a view or a status bar the text is dropped, so callers need no check of their own.
    if (StatusBarWithGaugeClass* bar = View ? View->GetStatusBarWithGauge() : nullptr) {
        bar->SetFirstFieldText(text);
    }
}

void ReplacePanelClass::EnableReplaceTools(bool enable) {
    for (wxAuiToolBar* bar : {FindToolBar, ReplaceToolBar}) {
        for (int id : {ID_UNDO_TOOL, ID_REPLACE_HIT_TOOL, ID_REPLACE_ALL_TOOL}) {
            // The three tools are spread over two bars: Undo and Replace Hit sit in the find row,
            // Replace All in the replace row. Each id is tried on both, and the bar that lacks it
            // is passed over.
            if (bar->FindTool(id)) {
                bar->EnableTool(id, enable);
            }
        }
        bar->Refresh();
    }
}

// A failed validation stops before the transfer, so the finder keeps its former values.
bool ReplacePanelClass::Transfer() {
    return Validate() && TransferDataFromWindow();
}

void ReplacePanelClass::FindNext() {
    Find(true);
}

void ReplacePanelClass::FindPrevious() {
    Find(false);
}

void ReplacePanelClass::Find(bool findNext) {
    // An empty box would fail the transfer without a word and leave the
    // finder with its old expression.
    if (FindText->IsEmpty()) {
        SetStatus(_("Status: Invalid Expression"));
        return;
    }
    if (!Transfer()) {
        return;
    }
    // Must follow the transfer, or the finder would be prepared with the previous expression or
    // mode.
    if (!Feature.Finder.Prepare()) {
        SetStatus(_("Status: Invalid Expression"));
        return;
    }
    FindAndShowStatus(findNext);
    // Wrap and mode are saved once a search was attempted, whether or not it found something; an
    // invalid expression returns earlier and saves nothing. Get returns null when the application
    // has no config.
    wxConfigBase* config = wxConfigBase::Get();
    if (config) {
        config->Write("/Finder/Wrap", Feature.Finder.Wrap);
        config->Write("/Finder/Mode", Feature.Finder.Mode);
    }
}

// Expects a prepared finder. With no editor it returns false and leaves the status and the tools
// alone; otherwise a hit clears the status and enables the replace tools, and a miss disables
// them, so they follow the last search made here.
bool ReplacePanelClass::FindAndShowStatus(bool findNext) {
    CodeControlClass* control = View ? View->GetCurrentCodeControl() : nullptr;
    if (!control) {
        return false;
    }
    GuiEditorBufferClass buffer(control);
    const bool found = Feature.Find(buffer, findNext);
    SetStatus(found ? wxString() : _("Status: Not Found"));
    EnableReplaceTools(found);
    return found;
}

// Zero and any negative count both end as not found; 1 gets the singular text and 2 or more the
// plural.
void ReplacePanelClass::ShowCountStatus(int count) {
    if (count >= 2) {
        SetStatus(wxString::Format(_("Found %d hits"), count));
    } else if (count == 1) {
        SetStatus(wxString::Format(_("Found %d hit"), count));
    } else {
        SetStatus(_("Status: Not Found"));
    }
}

void ReplacePanelClass::HidePane() {
    if (AuiManager) {
        // The pane is hidden, not destroyed, so the boxes and tool states are still there when it
        // is shown again.
        AuiManager->GetPane(this).Hide();
        AuiManager->Update();
    }
    if (CodeControlClass* control = View ? View->GetCurrentCodeControl() : nullptr) {
        control->SetFocus();
    }
}

void ReplacePanelClass::OnCloseTool(wxCommandEvent&) {
    HidePane();
}

void ReplacePanelClass::OnHelpTool(wxCommandEvent&) {
    // The dialog can live on the stack because ShowModal returns only after it was closed.
    FindHelpDialogGeneratedClass dialog(this);
    dialog.ShowModal();
}

void ReplacePanelClass::OnFindNextTool(wxCommandEvent&) {
    FindNext();
}

void ReplacePanelClass::OnFindPreviousTool(wxCommandEvent&) {
    FindPrevious();
}

void ReplacePanelClass::OnReplaceHit(wxCommandEvent&) {
    CodeControlClass* control = View ? View->GetCurrentCodeControl() : nullptr;
    if (!control || !Transfer()) {
        return;
    }
    GuiEditorBufferClass buffer(control);
    // After a replacement the search moves on, so pressing the tool again takes the next hit. With
    // hits A and B, the first press replaces A and goes to B. When none is left, FindAndShowStatus
    // reports it and turns the replace tools off.
    if (Feature.Replace(buffer)) {
        FindAndShowStatus(true);
    } else {
        SetStatus(_("Status: Not Found"));
    }
}

void ReplacePanelClass::OnReplaceAll(wxCommandEvent&) {
    if (!Transfer() || !Feature.Finder.Prepare()) {
        return;
    }
    CodeControlClass* control = View ? View->GetCurrentCodeControl() : nullptr;
    if (!control) {
        SetStatus(_("Status: Not Found"));
        return;
    }
    GuiEditorBufferClass buffer(control);
    const int count = Feature.ReplaceAll(buffer);
    // No match is no error here: the status then says that 0 matches were replaced.
    SetStatus(wxString::Format(_("Status: Replaced %d matches"), count));
}

void ReplacePanelClass::OnReplaceInSelection(wxCommandEvent&) {
    CodeControlClass* control = View ? View->GetCurrentCodeControl() : nullptr;
    if (!control) {
        return;
    }
    if (control->GetSelections() != 1) {
        SetStatus(_("Status: Nothing selected"));
        return;
    }
    if (!Transfer() || !Feature.Finder.Prepare()) {
        SetStatus(_("Status: Invalid find or replace expression"));
        return;
    }
    GuiEditorBufferClass buffer(control);
    ShowCountStatus(Feature.ReplaceAllInSelection(buffer));
}

void ReplacePanelClass::OnFindInSelection(wxCommandEvent&) {
    CodeControlClass* control = View ? View->GetCurrentCodeControl() : nullptr;
    if (!control || !Transfer() || !Feature.Finder.Prepare()) {
        return;
    }
    int start = 0;
    int end = 0;
    // Serves only as a test: start and end are not used afterwards, and FindInSelection is given
    // just the buffer. A false result ends the command with the status unchanged.
    if (!control->GetSelectionByCharacterPosition(start, end)) {
        return;
    }
    GuiEditorBufferClass buffer(control);
    ShowCountStatus(Feature.FindInSelection(buffer));
}

void ReplacePanelClass::OnWrapTool(wxCommandEvent&) {
    // The finder's flag is flipped first and the tool is then set from it, so the two agree
    // whatever the tool did on the click. The new value reaches the config with the next Find.
    Feature.Finder.Wrap = !Feature.Finder.Wrap;
    FindToolBar->ToggleTool(ID_WRAP_TOOL, Feature.Finder.Wrap);
    FindToolBar->Realize();
    FindToolBar->Refresh();
}

void ReplacePanelClass::OnImmediateTool(wxCommandEvent& event) {
    // The check tool has toggled itself already when it sends the command.
    ReplaceToolBar->ToggleTool(ID_IMMEDIATE_TOOL, event.IsChecked());
    ReplaceToolBar->Refresh();
}

// The menu is built afresh for each popup, so its check marks show the present mode, even after a
// help symbol has switched it to regular expression.
void ReplacePanelClass::FillModeMenu(wxMenu& menu) {
    menu.AppendCheckItem(ID_MODE_CASE_INSENSITIVE, _("Case Insensitive"))
        ->Check(Feature.Finder.Mode == FinderClass::CASE_INSENSITIVE);
    menu.AppendCheckItem(ID_MODE_EXACT, _("Exact"))->Check(Feature.Finder.Mode == FinderClass::EXACT);
    menu.AppendCheckItem(ID_MODE_REGULAR_EXPRESSION, _("Regular Expression"))
        ->Check(Feature.Finder.Mode == FinderClass::REGULAR_EXPRESSION);
}

void ReplacePanelClass::OnModeDropDown(wxAuiToolBarEvent& event) {
    wxMenu menu;
    FillModeMenu(menu);
    // The mouse position is in screen coordinates, but PopupMenu wants those of the tool bar. The
    // chosen item's command travels from the tool bar up to this panel, whose event table handles
    // it.
    FindToolBar->PopupMenu(&menu, FindToolBar->ScreenToClient(wxGetMousePosition()));
    (void)event;
}

// Only stores the mode and starts no search; the next command that prepares the finder uses it.
// The last branch takes every id but the two tested, and the event table sends just the exact item
// there.
void ReplacePanelClass::OnModeItem(wxCommandEvent& event) {
    if (event.GetId() == ID_MODE_CASE_INSENSITIVE) {
        Feature.Finder.Mode = FinderClass::CASE_INSENSITIVE;
    } else if (event.GetId() == ID_MODE_REGULAR_EXPRESSION) {
        Feature.Finder.Mode = FinderClass::REGULAR_EXPRESSION;
    } else {
        Feature.Finder.Mode = FinderClass::EXACT;
    }
}

void ReplacePanelClass::OnFindRegExMenuButton(wxCommandEvent&) {
    wxMenu menu;
    FillRegExFindMenu(&menu, FIND_HELP_FIRST_ID);
    PopupMenu(&menu);
}

void ReplacePanelClass::FillReplaceHelpMenu(wxMenu& menu) {
    FillRegExReplaceMenu(&menu, REPLACE_HELP_FIRST_ID, true);
    // Looked up by id, with a null test in case the menu has no such item.
    if (wxMenuItem* item = menu.FindItem(REPLACE_HELP_NEWLINES_ID)) {
        item->Check(Feature.ReplaceNewlines);
    }
}

void ReplacePanelClass::OnReplaceRegExMenuButton(wxCommandEvent&) {
    wxMenu menu;
    FillReplaceHelpMenu(menu);
    PopupMenu(&menu);
}

void ReplacePanelClass::OnFindRegExItem(wxCommandEvent& event) {
    // Menu id 12005 gives symbol 5. The focus may have left the box by now, so the symbol goes to
    // the position saved by OnFindKillFocus. The mode then changes because such a symbol has its
    // meaning only in a regular expression.
    InsertRegExFindSymbol(FindText, *FindText, event.GetId() - FIND_HELP_FIRST_ID, FindInsertionPoint);
    Feature.Finder.Mode = FinderClass::REGULAR_EXPRESSION;
}

void ReplacePanelClass::OnReplaceRegExItem(wxCommandEvent& event) {
    // The base is the first id of the whole menu, not of the group: 13024 gives 24 and 13028 gives
    // 28.
    InsertRegExReplaceSymbol(ReplaceText, *ReplaceText, event.GetId() - REPLACE_HELP_FIRST_ID,
                             ReplaceInsertionPoint);
    Feature.Finder.Mode = FinderClass::REGULAR_EXPRESSION;
}

void ReplacePanelClass::OnReplaceNewlinesItem(wxCommandEvent& event) {
    // Kept in the feature, from where FillReplaceHelpMenu reads it for the next popup.
    Feature.ReplaceNewlines = event.IsChecked();
}

// True means the key is used up. The callers skip the event on false, and without that skip
// ordinary characters would never reach the box. Modifiers are not looked at, so Shift+Tab moves
// to the other box just as Tab does.
bool ReplacePanelClass::HandleBoxKey(wxKeyEvent& event, wxWindow* other) {
    if (event.GetKeyCode() == WXK_TAB) {
        other->SetFocus();
        return true;
    }
    if (event.GetKeyCode() == WXK_ESCAPE) {
        HidePane();
        return true;
    }
    return false;
}

void ReplacePanelClass::OnFindKeyDown(wxKeyEvent& event) {
    if (!HandleBoxKey(event, ReplaceText)) {
        event.Skip();
    }
}

void ReplacePanelClass::OnReplaceKeyDown(wxKeyEvent& event) {
    if (!HandleBoxKey(event, FindText)) {
        event.Skip();
    }
}

void ReplacePanelClass::OnFindKillFocus(wxFocusEvent& event) {
    // Saved for the help menu, which takes the focus from the box. The Skip is needed because the
    // native control has its own work to do when it loses the focus.
    FindInsertionPoint = static_cast<int>(FindText->GetInsertionPoint());
    event.Skip();
}

void ReplacePanelClass::OnReplaceKillFocus(wxFocusEvent& event) {
    ReplaceInsertionPoint = static_cast<int>(ReplaceText->GetInsertionPoint());
    event.Skip();
}

void ReplacePanelClass::OnFindTextChanged(wxCommandEvent& event) {
    event.Skip();
    // Short texts would match nearly everywhere: typing "ab" starts nothing, and the third letter
    // of "abc" starts the first search.
    if (!IsSearchAsYouType() || FindText->GetValue().length() < 3) {
        return;
    }
    // Validate is left out on this path, unlike in Transfer; Prepare judges the half-typed text,
    // and a failure only shows in the status bar while typing goes on.
    TransferDataFromWindow();
    if (!Feature.Finder.Prepare()) {
        SetStatus(Feature.Finder.Expression.isEmpty() ? _("Empty Expression") : _("Bad regular expression"));
        return;
    }
    CodeControlClass* control = View ? View->GetCurrentCodeControl() : nullptr;
    if (!control) {
        return;
    }
    GuiEditorBufferClass buffer(control);
    // Uses FindFromLastMatch where the find commands use Find. The replace tools keep their state
    // and the config is not written, as this runs on each change of the text.
    SetStatus(Feature.FindFromLastMatch(buffer, true) ? wxString() : _("Status: Not Found"));
}

void ReplacePanelClass::OnFindEnter(wxCommandEvent&) {
    FindNext();
}

void ReplacePanelClass::OnReplaceEnter(wxCommandEvent& event) {
    // Enter in the replace box does what the Replace Hit tool does, moving on to the next hit
    // included, so repeated Enter works through the text.
    OnReplaceHit(event);
}

}  // namespace qvn
