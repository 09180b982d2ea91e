// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/file_operations/file_operations_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class FileOperationsViewClass : public FeatureViewClass {
public:
    explicit FileOperationsViewClass(FileOperationsFeatureClass& feature) : Feature(feature) {}

    FileOperationsFeatureClass& Feature;
};

}  // namespace qvn
