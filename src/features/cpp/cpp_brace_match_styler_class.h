// Brace matching in Cpp editors: off inside comments and strings.
#pragma once

#include "project/code_control/brace_match_styler_class.h"
#include "project/files/file_types.h"

namespace qvn {

class CppBraceMatchStylerClass : public StyleAwareBraceMatchStylerClass {
public:
    CppBraceMatchStylerClass() : StyleAwareBraceMatchStylerClass(FileTypeClass::FILE_TYPE_CPP, {1, 6, 7}) {}
};

}  // namespace qvn
