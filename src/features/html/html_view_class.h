// The HTML view: brace matching in CSS editors and the (empty) HTML completion.
#pragma once

#include "features/html/css_brace_match_styler_class.h"
#include "features/html/html_code_completion_provider_class.h"
#include "project/view/language_view_class.h"

namespace qvn {

class HtmlViewClass : public LanguageViewClass {
public:
    HtmlViewClass() : LanguageViewClass(&Styler, &Provider) {}

    CssBraceMatchStylerClass Styler;
    HtmlCodeCompletionProviderClass Provider;
};

}  // namespace qvn
