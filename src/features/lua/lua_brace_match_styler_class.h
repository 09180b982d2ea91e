// Brace matching in Lua editors: off inside comments and strings.
#pragma once

#include "project/code_control/brace_match_styler_class.h"
#include "project/files/file_types.h"

namespace qvn {

class LuaBraceMatchStylerClass : public StyleAwareBraceMatchStylerClass {
public:
    LuaBraceMatchStylerClass() : StyleAwareBraceMatchStylerClass(FileTypeClass::FILE_TYPE_LUA, {1, 6, 7}) {}
};

}  // namespace qvn
