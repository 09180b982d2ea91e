/*
 * Answers completion requests from the tag cache's one prepared query. Init prepares it, and each
 * Provide binds the typed word and the enabled source directories, runs it again and reads all
 * rows at once. The result object belongs to the cache.
 */
#include "features/js/js_code_completion_provider_class.h"

#include <wx/intl.h>

#include "project/state/app_state.h"
#include "project/files/file_types.h"

namespace qvn {

bool JsCodeCompletionProviderClass::DoesSupport(int fileType) {
    return fileType == FileTypeClass::FILE_TYPE_JS;
}

void JsCodeCompletionProviderClass::Init() {
    if (JsTagCache->FileName.FileExists()) {
        JsTagCache->PrepareCompletion();
    }
}

void JsCodeCompletionProviderClass::Provide(const CodeCompletionRequestClass& request,
                                            std::vector<AutoCompletionSuggestionClass>& suggestions,
                                            wxString& statusText) {
    if (!IsReady()) {
        return;
    }
    NearMatchJsTagResultClass& result = JsTagCache->Completion;
    result.Set(request.Word, JsTagCache->AppState.AllEnabledSourceDirectories());
    wxString error;
    // False with an empty error is not taken as a failure: the loop still runs, and without rows
    // the status reads "found 0 matches".
    if (!result.ReExec(error) && !error.empty()) {
        statusText = _("Error: ") + error;
        return;
    }
    int count = 0;
    while (result.More()) {
        result.Next();
        const wxString identifier = IcuToWx(result.Tag.Identifier);
        suggestions.emplace_back(identifier, identifier);
        ++count;
    }
    statusText = wxString::Format(_("found %d matches"), count);
}

}  // namespace qvn
