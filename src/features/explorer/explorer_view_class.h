// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/explorer/explorer_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class ExplorerViewClass : public FeatureViewClass {
public:
    explicit ExplorerViewClass(ExplorerFeatureClass& feature) : Feature(feature) {}

    ExplorerFeatureClass& Feature;
};

}  // namespace qvn
