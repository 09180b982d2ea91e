#include "project/code_control/code_control_auto_completion_class.h"

#include "project/code_control/code_control_class.h"

namespace qvn {

CodeControlAutoCompletionClass::CodeControlAutoCompletionClass(CodeControlClass& control) : Control(control) {}

CodeCompletionRequestClass CodeControlAutoCompletionClass::BuildRequest() const {
    const int pos = Control.GetCurrentPos();
    const int start = Control.WordStartPosition(pos, true);
    const int end = Control.WordEndPosition(pos, true);
    CodeCompletionRequestClass request;
    request.FileName = Control.GetFileName();
    request.FileIdentifier = Control.GetIdString();
    request.TextUpToCaret = Control.GetSafeTextRange(0, pos);
    request.Word = Control.GetSafeTextRange(start, end);
    return request;
}

void CodeControlAutoCompletionClass::Start(std::vector<AutoCompletionSuggestionClass>& suggestions,
                                           wxString& statusText) {
    const int type = Control.GetFileType();
    std::vector<CodeCompletionProviderClass*> serving;
    for (CodeCompletionProviderClass* provider : Control.GetCodeCompletionProviders()) {
        if (provider->DoesSupport(type)) {
            serving.push_back(provider);
        }
    }
    // The request copies the text up to the caret: only when someone asks.
    if (serving.empty()) {
        return;
    }
    const CodeCompletionRequestClass request = BuildRequest();
    for (CodeCompletionProviderClass* provider : serving) {
        provider->Provide(request, suggestions, statusText);
    }
}

void CodeControlAutoCompletionClass::Start() {
    std::vector<AutoCompletionSuggestionClass> suggestions;
    wxString statusText;
    Start(suggestions, statusText);
}

void CodeControlAutoCompletionClass::HidePopup() {}

}  // namespace qvn
