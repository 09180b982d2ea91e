// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/lint/lint_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class LintViewClass : public FeatureViewClass {
public:
    explicit LintViewClass(LintFeatureClass& feature) : Feature(feature) {}

    LintFeatureClass& Feature;
};

}  // namespace qvn
