// One finding of the lint checkers that name an identifier: an unknown class,
// method, property or function, or (for the variable checker) a variable read
// before it was given a value. A plain copyable value; any thread.
#pragma once

#include "project/text/string_conversions.h"

namespace qvn {

class PhpIdentifierLintResultClass {
public:
    enum Types { UNKNOWN_CLASS = 1, UNKNOWN_METHOD = 2, UNKNOWN_PROPERTY = 3, UNKNOWN_FUNCTION = 4 };

    // The name as written (a variable with its "$").
    UnicodeString Identifier;
    // Full path of the file.
    UnicodeString File;
    // Line and UTF-16 offset of the expression.
    int LineNumber = 0;
    int Pos = 0;
    int Type = 0;
};

}  // namespace qvn
