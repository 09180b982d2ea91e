// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/config_files/config_files_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class ConfigFilesViewClass : public FeatureViewClass {
public:
    explicit ConfigFilesViewClass(ConfigFilesFeatureClass& feature) : Feature(feature) {}

    ConfigFilesFeatureClass& Feature;
};

}  // namespace qvn
