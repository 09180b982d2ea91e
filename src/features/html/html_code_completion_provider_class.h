// HTML completion: registered on every editor, it serves no file type yet and
// provides nothing.
#pragma once

#include "project/code_control/code_completion_provider_class.h"

namespace qvn {

class HtmlCodeCompletionProviderClass : public CodeCompletionProviderClass {
public:
    bool DoesSupport(int) override { return false; }
    void Provide(const CodeCompletionRequestClass&, std::vector<AutoCompletionSuggestionClass>&, wxString&) override {}
};

}  // namespace qvn
