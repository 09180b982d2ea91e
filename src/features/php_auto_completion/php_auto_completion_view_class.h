// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/php_auto_completion/php_auto_completion_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class PhpAutoCompletionViewClass : public FeatureViewClass {
public:
    explicit PhpAutoCompletionViewClass(PhpAutoCompletionFeatureClass& feature) : Feature(feature) {}

    PhpAutoCompletionFeatureClass& Feature;
};

}  // namespace qvn
