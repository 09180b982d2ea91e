// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/recent_files/recent_files_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class RecentFilesViewClass : public FeatureViewClass {
public:
    explicit RecentFilesViewClass(RecentFilesFeatureClass& feature) : Feature(feature) {}

    RecentFilesFeatureClass& Feature;
};

}  // namespace qvn
