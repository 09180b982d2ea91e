/*
 * Reduces the configured PHP version to the lexer's keyword choice; anything but PHP_54 gives 0.
 */
#include "features/syntax_highlight/syntax_highlight_feature_class.h"

#include "project_php/globals_class.h"

namespace qvn {

int SyntaxHighlightFeatureClass::PhpVersion() const {
    return Globals.Environment.Php.Version == dabrin::PHP_54 ? 1 : 0;
}

}  // namespace qvn
