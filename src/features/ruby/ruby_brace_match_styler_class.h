// Brace matching in Ruby editors: off inside comments, strings and
// here-documents.
#pragma once

#include "project/code_control/brace_match_styler_class.h"
#include "project/files/file_types.h"

namespace qvn {

class RubyBraceMatchStylerClass : public StyleAwareBraceMatchStylerClass {
public:
    RubyBraceMatchStylerClass() : StyleAwareBraceMatchStylerClass(FileTypeClass::FILE_TYPE_RUBY, {2, 6, 7, 20, 21, 22, 23, 24, 25, 26, 27, 28}) {}
};

}  // namespace qvn
