// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/find_in_files/find_in_files_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class FindInFilesViewClass : public FeatureViewClass {
public:
    explicit FindInFilesViewClass(FindInFilesFeatureClass& feature) : Feature(feature) {}

    FindInFilesFeatureClass& Feature;
};

}  // namespace qvn
