// Brace matching in Js editors: off inside comments and strings.
#pragma once

#include "project/code_control/brace_match_styler_class.h"
#include "project/files/file_types.h"

namespace qvn {

class JsBraceMatchStylerClass : public StyleAwareBraceMatchStylerClass {
public:
    JsBraceMatchStylerClass() : StyleAwareBraceMatchStylerClass(FileTypeClass::FILE_TYPE_JS, {1, 6, 7}) {}
};

}  // namespace qvn
