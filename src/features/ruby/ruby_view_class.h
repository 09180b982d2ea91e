// The Ruby view: brace matching in Ruby editors.
#pragma once

#include "features/ruby/ruby_brace_match_styler_class.h"
#include "features/ruby/ruby_feature_class.h"
#include "project/view/language_view_class.h"

namespace qvn {

class RubyViewClass : public LanguageViewClass {
public:
    explicit RubyViewClass(RubyFeatureClass& feature) : LanguageViewClass(&Styler, nullptr), Feature(feature) {}

    RubyFeatureClass& Feature;
    RubyBraceMatchStylerClass Styler;
};

}  // namespace qvn
