// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/file_dirty/file_dirty_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class FileDirtyViewClass : public FeatureViewClass {
public:
    explicit FileDirtyViewClass(FileDirtyFeatureClass& feature) : Feature(feature) {}

    FileDirtyFeatureClass& Feature;
};

}  // namespace qvn
