// The Js view: brace matching in Js editors.
#pragma once

#include "features/js/js_brace_match_styler_class.h"
#include "features/js/js_feature_class.h"
#include "project/code_control/language_view_class.h"

namespace qvn {

class JsViewClass : public LanguageViewClass {
public:
    explicit JsViewClass(JsFeatureClass& feature) : LanguageViewClass(&Styler, nullptr), Feature(feature) {}

    JsFeatureClass& Feature;
    JsBraceMatchStylerClass Styler;
};

}  // namespace qvn
