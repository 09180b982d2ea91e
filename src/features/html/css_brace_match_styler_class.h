// Brace matching in CSS editors: off inside comments and strings.
#pragma once

#include "project/code_control/brace_match_styler_class.h"
#include "project/files/file_types.h"

namespace qvn {

class CssBraceMatchStylerClass : public StyleAwareBraceMatchStylerClass {
public:
    CssBraceMatchStylerClass() : StyleAwareBraceMatchStylerClass(FileTypeClass::FILE_TYPE_CSS, {9, 13, 14}) {}
};

}  // namespace qvn
