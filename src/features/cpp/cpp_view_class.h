// The Cpp view: brace matching in Cpp editors.
#pragma once

#include "features/cpp/cpp_brace_match_styler_class.h"
#include "features/cpp/cpp_feature_class.h"
#include "project/view/language_view_class.h"

namespace qvn {

class CppViewClass : public LanguageViewClass {
public:
    explicit CppViewClass(CppFeatureClass& feature) : LanguageViewClass(&Styler, nullptr), Feature(feature) {}

    CppFeatureClass& Feature;
    CppBraceMatchStylerClass Styler;
};

}  // namespace qvn
