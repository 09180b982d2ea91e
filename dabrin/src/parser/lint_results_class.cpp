/*
 * Returns a lint result to its blank state, with both position counters at zero.
 */
#include <dabrin/lint_results_class.h>

namespace dabrin {

void LintResultsClass::Clear() {
    Error.remove();
    UnicodeFileName.remove();
    Scope.Clear();
    FileName.clear();
    LineNumber = 0;
    CharacterPosition = 0;
}

}  // namespace dabrin
