// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/total_search/total_search_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class TotalSearchViewClass : public FeatureViewClass {
public:
    explicit TotalSearchViewClass(TotalSearchFeatureClass& feature) : Feature(feature) {}

    TotalSearchFeatureClass& Feature;
};

}  // namespace qvn
