// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/file_cabinet/file_cabinet_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class FileCabinetViewClass : public FeatureViewClass {
public:
    explicit FileCabinetViewClass(FileCabinetFeatureClass& feature) : Feature(feature) {}

    FileCabinetFeatureClass& Feature;
};

}  // namespace qvn
