#include "features/js/js_code_completion_provider_class.h"

#include <wx/intl.h>

#include "project/app_state.h"
#include "project/file_types.h"

namespace qvn {

bool JsCodeCompletionProviderClass::DoesSupport(int fileType) {
    return fileType == FileTypeClass::FILE_TYPE_JS;
}

void JsCodeCompletionProviderClass::Init() {
    if (IsInit || !JsTagCache->FileName.FileExists()) {
        return;
    }
    // A file that does not prepare (no tables, not a database) still makes
    // the provider ready: each request then reports the failure.
    JsTagCache->Finder.Prepare(Result, true);
    IsInit = true;
}

void JsCodeCompletionProviderClass::Provide(const CodeCompletionRequestClass& request,
                                            std::vector<AutoCompletionSuggestionClass>& suggestions,
                                            wxString& statusText) {
    if (!IsInit) {
        return;
    }
    Result.Set(request.Word, JsTagCache->AppState.AllEnabledSourceDirectories());
    wxString error;
    if (!Result.ReExec(error) && !error.empty()) {
        statusText = _("Error: ") + error;
        return;
    }
    int count = 0;
    while (Result.More()) {
        Result.Next();
        const wxString identifier = IcuToWx(Result.Tag.Identifier);
        suggestions.emplace_back(identifier, identifier);
        ++count;
    }
    statusText = wxString::Format(_("found %d matches"), count);
}

}  // namespace qvn
