// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/file_modified_check/file_modified_check_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class FileModifiedCheckViewClass : public FeatureViewClass {
public:
    explicit FileModifiedCheckViewClass(FileModifiedCheckFeatureClass& feature) : Feature(feature) {}

    FileModifiedCheckFeatureClass& Feature;
};

}  // namespace qvn
