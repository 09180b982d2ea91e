// The completion of every document that is not PHP: the words that the token
// index collected from the enabled projects' files, starting with the word
// at the caret.
//
// Threads: GUI thread only. Owned by the completion view.
#pragma once

#include "project/code_control/code_completion_provider_class.h"
#include "project/db/sqlite_result_class.h"

namespace qvn {

class AppStateClass;
class PhpAutoCompletionFeatureClass;

class TokenCompletionProviderClass : public CodeCompletionProviderClass {
public:
    explicit TokenCompletionProviderClass(PhpAutoCompletionFeatureClass& feature);

    bool DoesSupport(int fileType) override;
    // At most 100 words, in byte order, no image; nothing when no project is
    // enabled or the tag database is not open. The status is never set.
    void Provide(const CodeCompletionRequestClass& request, std::vector<AutoCompletionSuggestionClass>& suggestions,
                 wxString& statusText) override;

private:
    SqliteFinderClass TokenFinder;
    // The finder's session, to tell whether it is open.
    soci::session* Session;
    AppStateClass* AppState;
};

}  // namespace qvn
