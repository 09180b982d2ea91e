// The completion popup: a borderless window under the word being typed with a
// one-column list of suggestions and their images. The editor keeps the
// keyboard while it shows (the list hands the focus straight back); the
// editor's completion object moves the selection and takes the chosen entry.
// A double click on an entry, or Escape while the list has the focus, is
// posted to the owner as EVENT_AUTOCOMPLETE_SELECTION or _CANCEL.
//
// Threads: GUI thread only. A child of its editor control, destroyed with it.
#pragma once

#include <vector>

#include <wx/font.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/popupwin.h>

#include "project/code_control/code_completion_provider_class.h"

namespace qvn {

// The suggestion chosen by a double click; posted to the popup's owner only.
class AutoCompletionSuggestionSelectedEventClass : public wxEvent {
public:
    explicit AutoCompletionSuggestionSelectedEventClass(const AutoCompletionSuggestionClass& suggestion);
    wxEvent* Clone() const override { return new AutoCompletionSuggestionSelectedEventClass(*this); }

    AutoCompletionSuggestionClass Suggestion;
};

// AutoCompletionSuggestionSelectedEventClass: a copy of the chosen suggestion.
wxDECLARE_EVENT(EVENT_AUTOCOMPLETE_SELECTION, AutoCompletionSuggestionSelectedEventClass);
// wxCommandEvent, id 0, nothing: Escape in the list.
wxDECLARE_EVENT(EVENT_AUTOCOMPLETE_CANCEL, wxCommandEvent);

// The 12 images of the popup, in image-index order (12 by 12 pixels).
inline constexpr const char* AutoCompletionImageNames[] = {
    "inner_square_black", "keyword_black", "function_black", "class_black",
    "function_black", "property_black", "function_blue", "property_black",
    "property_black", "property_black", "class_constant_black", "define_black",
};

class AutoCompletionSuggestionListBoxClass : public wxPopupTransientWindow {
public:
    // Placed at (-100, -100) until moved; owner gets the posted events.
    AutoCompletionSuggestionListBoxClass(wxWindow* parent, const wxFont& font, wxEvtHandler* owner);

    // Shows the suggestions sorted by label without regard to case, one per
    // label; the first is selected. With none left the list is only emptied.
    void SetSuggestions(const std::vector<AutoCompletionSuggestionClass>& suggestions);

    // Move the selection by one item; nothing at either end.
    void SelectNext();
    void SelectPrevious();

    // A copy of the selected suggestion; an empty one when none is selected.
    AutoCompletionSuggestionClass GetSelectedSuggestion() const;
    // The selected item's index, -1 when none.
    long GetSelectedIndex() const;

    const std::vector<AutoCompletionSuggestionClass>& GetSuggestions() const { return Suggestions; }
    wxListCtrl* GetSuggestionList() const { return SuggestionList; }

private:
    void OnListKeyDown(wxKeyEvent& event);
    void OnItemActivated(wxListEvent& event);
    void OnListSetFocus(wxFocusEvent& event);
    void OnListKillFocus(wxFocusEvent& event);
    void Select(long item);

    wxListCtrl* SuggestionList;
    wxImageList SuggestionImages;
    wxEvtHandler* Owner;
    std::vector<AutoCompletionSuggestionClass> Suggestions;
    wxFont Font;
};

}  // namespace qvn
