/*
 * Offers the indexed words that match the word at the caret, for documents of any type but PHP.
 * Provide checks that there are source directories and an open session, runs one query limited to
 * those directories, and appends each row to the caller's list, leaving what is already there in
 * place.
 */
#include "features/php_auto_completion/token_completion_provider_class.h"

#include "features/php_auto_completion/php_auto_completion_feature_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/files/file_types.h"
#include "project/text/string_conversions.h"
#include "project/index/token_index_class.h"
#include "project_php/globals_class.h"

namespace qvn {

// The session pointer is dereferenced here, so it must be set before this object is made.
// TokenFinder and Session refer to the same session, which makes the check in Provide hold for the
// query.
TokenCompletionProviderClass::TokenCompletionProviderClass(PhpAutoCompletionFeatureClass& feature)
    : TokenFinder(*feature.Globals.TagCacheSession),
      Session(feature.Globals.TagCacheSession),
      AppState(&feature.App.AppState) {}

bool TokenCompletionProviderClass::DoesSupport(int fileType) { return fileType != FileTypeClass::FILE_TYPE_PHP; }

void TokenCompletionProviderClass::Provide(const CodeCompletionRequestClass& request,
                                           std::vector<AutoCompletionSuggestionClass>& suggestions, wxString&) {
    const std::vector<wxFileName> sourceDirs = AppState->AllEnabledSourceDirectories();
    // Without sources the token query would read every project's words; a
    // closed tag database has none.
    if (sourceDirs.empty() || !Session->get_backend()) {
        return;
    }
    TokenResultClass result;
    result.Set(IcuToChar(request.Word), sourceDirs);
    if (!TokenFinder.Exec(result)) {
        return;
    }
    while (result.More()) {
        result.Next();
        const wxString token = wxString::FromUTF8(result.Token.c_str());
        suggestions.emplace_back(token, token);
    }
}

}  // namespace qvn
