// The Lua view: brace matching in Lua editors.
#pragma once

#include "features/lua/lua_brace_match_styler_class.h"
#include "features/lua/lua_feature_class.h"
#include "project/view/language_view_class.h"

namespace qvn {

class LuaViewClass : public LanguageViewClass {
public:
    explicit LuaViewClass(LuaFeatureClass& feature) : LanguageViewClass(&Styler, nullptr), Feature(feature) {}

    LuaFeatureClass& Feature;
    LuaBraceMatchStylerClass Styler;
};

}  // namespace qvn
