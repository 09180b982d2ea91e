// The completion of one editor control: builds the request from the word at
// the caret, asks the control's completion providers, in the order they were
// added, whose DoesSupport accepts the control's file type, and shows their
// suggestions in the popup under the word (not when the typed word already is
// the only suggestion). While the popup shows, every typed character asks
// again, so that the list follows the word however short. A "(" typed right
// after an inserted completion that ended in "(" is absorbed once; after one
// that ended in "()", a "(" and then a ")" are. While the popup shows it
// takes Enter, Up, Down and Escape of the editor; navigation keys and
// punctuation close it.
//
// Threads: GUI thread only. Embedded in its control; holds it, not owned. The
// popup is a child window of the control, made on the first suggestions.
#pragma once

#include <vector>

#include <wx/event.h>

#include "project/code_control/code_completion_provider_class.h"

namespace qvn {

class AutoCompletionSuggestionListBoxClass;
class AutoCompletionSuggestionSelectedEventClass;

class CodeControlAutoCompletionClass : public wxEvtHandler {
public:
    // Connects to the control's key-down and character events, ahead of the
    // control's own handlers.
    explicit CodeControlAutoCompletionClass(CodeControlClass& control);
    ~CodeControlAutoCompletionClass() override;

    // The request of the caret's word: file name, id string, the text up to
    // the caret and the word around it (word characters only).
    CodeCompletionRequestClass BuildRequest() const;

    // Asks every provider that serves the control's file type; the suggestions
    // and the status text are what the providers left in them.
    void Start(std::vector<AutoCompletionSuggestionClass>& suggestions, wxString& statusText);
    // The same, then shows the suggestions under the word (or dismisses the
    // popup when there are none) and shows a status text in the frame's
    // status bar.
    void Start();

    // Hides the popup when one is shown (a left click in the control).
    void HidePopup();

    // Whether the popup exists and is shown; the popup itself (may be null).
    bool IsPopupShown() const;
    AutoCompletionSuggestionListBoxClass* GetPopup() const { return Popup; }

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnSuggestionSelected(AutoCompletionSuggestionSelectedEventClass& event);
    void OnCancel(wxCommandEvent& event);
    // Replaces the text from the word start to the caret.
    void InsertSuggestion(const AutoCompletionSuggestionClass& suggestion);

    CodeControlClass& Control;
    AutoCompletionSuggestionListBoxClass* Popup;
    // The parentheses still to absorb after an inserted completion, in the
    // order they would be typed ("(", "()", ")" or empty); the caret and the
    // control's modification count right after the insertion.
    wxString Absorbable;
    int AbsorbAt = -1;
    unsigned long AbsorbModification = 0;
};

}  // namespace qvn
