// The completion of one editor control: builds the request from the word at
// the caret and asks the control's completion providers, in the order they
// were added, whose DoesSupport accepts the control's file type. The popup
// that shows the suggestions is built on top of Start.
//
// Threads: GUI thread only. Embedded in its control; holds it, not owned.
#pragma once

#include <vector>

#include <wx/event.h>

#include "project/code_control/code_completion_provider_class.h"

namespace qvn {

class CodeControlAutoCompletionClass : public wxEvtHandler {
public:
    explicit CodeControlAutoCompletionClass(CodeControlClass& control);

    // The request of the caret's word: file name, id string, the text up to
    // the caret and the word around it (word characters only).
    CodeCompletionRequestClass BuildRequest() const;

    // Asks every provider that serves the control's file type; the suggestions
    // and the status text are what the providers left in them.
    void Start(std::vector<AutoCompletionSuggestionClass>& suggestions, wxString& statusText);
    void Start();

    // Hides the popup when one is shown (a left click in the control).
    void HidePopup();

private:
    CodeControlClass& Control;
};

}  // namespace qvn
