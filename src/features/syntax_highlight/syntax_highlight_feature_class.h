// The syntax highlighter's logic: the PHP version the PHP lexer's keywords
// follow. It overrides none of the feature hooks.
#pragma once

#include "project/app/feature_class.h"

namespace qvn {

class GlobalsClass;

class SyntaxHighlightFeatureClass : public FeatureClass {
public:
    SyntaxHighlightFeatureClass(AppClass& app, GlobalsClass& globals) : FeatureClass(app), Globals(globals) {}

    // The PHP version of the environment: 0 PHP 5.3, 1 PHP 5.4.
    int PhpVersion() const;

    GlobalsClass& Globals;
};

}  // namespace qvn
