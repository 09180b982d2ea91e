/*
 * Shows completion suggestions in a popup list and reports what is picked there to the owner
 * through queued events. SetSuggestions sorts the entries, drops repeats, fills the list and shows
 * the window; the selection methods then move through the rows from outside, without the list
 * holding the focus. Row i of the list stands for entry i of Suggestions, which is how a selected
 * or activated row is turned back into its suggestion, so the two must be refilled together.
 */
#include "project/code_control/auto_completion_suggestion_list_box_class.h"
#include "project/icons/image_assets.h"

#include <algorithm>

#include <wx/sizer.h>


namespace qvn {

wxDEFINE_EVENT(EVENT_AUTOCOMPLETE_SELECTION, AutoCompletionSuggestionSelectedEventClass);
wxDEFINE_EVENT(EVENT_AUTOCOMPLETE_CANCEL, wxCommandEvent);

// Keeps its own copy of the suggestion, because a queued event is handled after the posting call
// has returned, when the popup may already hold other entries.
AutoCompletionSuggestionSelectedEventClass::AutoCompletionSuggestionSelectedEventClass(
    const AutoCompletionSuggestionClass& suggestion)
    : wxEvent(-1, EVENT_AUTOCOMPLETE_SELECTION), Suggestion(suggestion) {}

AutoCompletionSuggestionListBoxClass::AutoCompletionSuggestionListBoxClass(wxWindow* parent, const wxFont& font,
                                                                           wxEvtHandler* owner)
    : wxPopupTransientWindow(parent, wxBORDER_NONE),
      SuggestionList(nullptr),
      SuggestionImages(12, 12),
      Owner(owner),
      Font(font) {
    SetPosition(wxPoint(-100, -100));
    // A suggestion's ImageIndex is the position of its image in this list, so the loop adds
    // exactly one bitmap per name, in the order of the names.
    for (const char* name : AutoCompletionImageNames) {
        wxBitmap bitmap = AutoCompleteImageAsset(name);
        // A missing image keeps the indices of the others.
        SuggestionImages.Add(bitmap.IsOk() ? bitmap : wxBitmap(12, 12));
    }
    SuggestionList = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    SuggestionList->InsertColumn(0, _("Suggestion"));
    // SetImageList does not take ownership: the images stay a member of the popup.
    SuggestionList->SetImageList(&SuggestionImages, wxIMAGE_LIST_SMALL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(SuggestionList, 1, wxEXPAND | wxALL, 2);
    SetSizer(sizer);
    SuggestionList->Hide();
    SuggestionList->Bind(wxEVT_KEY_DOWN, &AutoCompletionSuggestionListBoxClass::OnListKeyDown, this);
    SuggestionList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &AutoCompletionSuggestionListBoxClass::OnItemActivated, this);
    SuggestionList->Bind(wxEVT_SET_FOCUS, &AutoCompletionSuggestionListBoxClass::OnListSetFocus, this);
    SuggestionList->Bind(wxEVT_KILL_FOCUS, &AutoCompletionSuggestionListBoxClass::OnListKillFocus, this);
}

void AutoCompletionSuggestionListBoxClass::SetSuggestions(
    const std::vector<AutoCompletionSuggestionClass>& suggestions) {
    Suggestions = suggestions;
    // std::unique drops only neighbouring equals, so the sort has to come first, and both compare
    // labels without case: "echo", "Array", "ECHO" becomes Array and two echoes side by side, of
    // which one is left.
    std::sort(Suggestions.begin(), Suggestions.end());
    Suggestions.erase(std::unique(Suggestions.begin(), Suggestions.end()), Suggestions.end());
    SuggestionList->DeleteAllItems();
    if (Suggestions.empty()) {
        return;
    }
    for (size_t i = 0; i < Suggestions.size(); ++i) {
        wxListItem item;
        item.SetId(static_cast<long>(i));
        item.SetText(Suggestions[i].Label);
        item.SetFont(Font);
        item.SetImage(Suggestions[i].ImageIndex >= 0 ? Suggestions[i].ImageIndex : -1);
        SuggestionList->InsertItem(item);
    }
    SuggestionList->Show();
    // Autosizing fits the column to its widest entry, and the margins are added to that: a
    // measured 140 gives a column of 240 and a window of 300 by 250.
    SuggestionList->SetColumnWidth(0, wxLIST_AUTOSIZE);
    const int width = SuggestionList->GetColumnWidth(0);
    SuggestionList->SetColumnWidth(0, width + 100);
    // Shown as an ordinary window (the plain popup's Show): no grab, so the
    // editor keeps the keys and an outside click does not close it.
    SetSize(width + 160, 250);
    wxPopupWindow::Show(true);
    Layout();
    Select(0);
}

// The item must be an existing row; SetSuggestions may pass 0 because it returns early when there
// are no entries.
void AutoCompletionSuggestionListBoxClass::Select(long item) {
    SuggestionList->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    SuggestionList->EnsureVisible(item);
}

long AutoCompletionSuggestionListBoxClass::GetSelectedIndex() const {
    return SuggestionList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

// With three rows, 1 moves on to 2, while 2 stays because 2 + 1 is not below 3; without a
// selection the index is -1 and nothing moves.
void AutoCompletionSuggestionListBoxClass::SelectNext() {
    const long selected = GetSelectedIndex();
    if (selected >= 0 && selected + 1 < SuggestionList->GetItemCount()) {
        Select(selected + 1);
    }
}

void AutoCompletionSuggestionListBoxClass::SelectPrevious() {
    const long selected = GetSelectedIndex();
    if (selected > 0) {
        Select(selected - 1);
    }
}

AutoCompletionSuggestionClass AutoCompletionSuggestionListBoxClass::GetSelectedSuggestion() const {
    const long selected = GetSelectedIndex();
    if (selected < 0 || selected >= static_cast<long>(Suggestions.size())) {
        return AutoCompletionSuggestionClass();
    }
    return Suggestions[static_cast<size_t>(selected)];
}

void AutoCompletionSuggestionListBoxClass::OnListKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        Dismiss();
        wxQueueEvent(Owner, new wxCommandEvent(EVENT_AUTOCOMPLETE_CANCEL, 0));
    }
}

// Hides the popup before queuing the choice, so the owner handles it with the list already gone.
void AutoCompletionSuggestionListBoxClass::OnItemActivated(wxListEvent& event) {
    Hide();
    const long index = event.GetIndex();
    if (index >= 0 && index < static_cast<long>(Suggestions.size())) {
        wxQueueEvent(Owner, new AutoCompletionSuggestionSelectedEventClass(Suggestions[static_cast<size_t>(index)]));
    }
}

void AutoCompletionSuggestionListBoxClass::OnListSetFocus(wxFocusEvent& event) {
    // The editor keeps the keyboard while the popup shows.
    if (GetParent()) {
        GetParent()->SetFocus();
    }
    // Skipped so that the native control still does its own focus processing.
    event.Skip();
}

void AutoCompletionSuggestionListBoxClass::OnListKillFocus(wxFocusEvent& event) { event.Skip(); }

}  // namespace qvn
