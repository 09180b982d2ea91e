// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/tag_index/tag_index_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class TagIndexViewClass : public FeatureViewClass {
public:
    explicit TagIndexViewClass(TagIndexFeatureClass& feature) : Feature(feature) {}

    TagIndexFeatureClass& Feature;
};

}  // namespace qvn
