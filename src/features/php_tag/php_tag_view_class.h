// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/php_tag/php_tag_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class PhpTagViewClass : public FeatureViewClass {
public:
    explicit PhpTagViewClass(PhpTagFeatureClass& feature) : Feature(feature) {}

    PhpTagFeatureClass& Feature;
};

}  // namespace qvn
