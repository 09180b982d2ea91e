// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/syntax_highlight/syntax_highlight_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class SyntaxHighlightViewClass : public FeatureViewClass {
public:
    explicit SyntaxHighlightViewClass(SyntaxHighlightFeatureClass& feature) : Feature(feature) {}

    SyntaxHighlightFeatureClass& Feature;
};

}  // namespace qvn
