// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/environment/environment_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class EnvironmentViewClass : public FeatureViewClass {
public:
    explicit EnvironmentViewClass(EnvironmentFeatureClass& feature) : Feature(feature) {}

    EnvironmentFeatureClass& Feature;
};

}  // namespace qvn
