#include "features/syntax_highlight/syntax_highlight_feature_class.h"

#include "project_php/globals_class.h"

namespace qvn {

// The globals carry no environment yet: PHP 5.3 until they do.
int SyntaxHighlightFeatureClass::PhpVersion() const { return 0; }

}  // namespace qvn
