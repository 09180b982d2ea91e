// The Js view: brace matching and completion from the JavaScript tag cache in
// Js editors. The completion provider becomes ready the first time a Js
// editor is created or opened after js_tags.db has come into existence.
#pragma once

#include "features/js/js_brace_match_styler_class.h"
#include "features/js/js_code_completion_provider_class.h"
#include "features/js/js_feature_class.h"
#include "project/view/language_view_class.h"
#include "project/files/file_types.h"

namespace qvn {

class CodeControlEventClass;

class JsViewClass : public LanguageViewClass {
public:
    explicit JsViewClass(JsFeatureClass& feature)
        : LanguageViewClass(&Styler, &Provider), Feature(feature), Provider(feature.JsTagCache) {}

    JsFeatureClass& Feature;
    JsBraceMatchStylerClass Styler;
    JsCodeCompletionProviderClass Provider;

protected:
    void OnAppFileOpened(CodeControlEventClass& event) override {
        LanguageViewClass::OnAppFileOpened(event);
        CodeControlClass* control = event.GetCodeControl();
        if (control && control->GetFileType() == FileTypeClass::FILE_TYPE_JS) {
            Provider.Init();
        }
    }
};

}  // namespace qvn
