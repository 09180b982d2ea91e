// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/version_update/version_update_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class VersionUpdateViewClass : public FeatureViewClass {
public:
    explicit VersionUpdateViewClass(VersionUpdateFeatureClass& feature) : Feature(feature) {}

    VersionUpdateFeatureClass& Feature;
};

}  // namespace qvn
