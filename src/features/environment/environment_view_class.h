// The environment feature's view: it puts the pages "Web Browsers", "Apache"
// and "PHP Executable" into the preferences dialog.
#pragma once

#include "features/environment/environment_feature_class.h"
#include "project/view/feature_view_class.h"

namespace qvn {

class EnvironmentViewClass : public FeatureViewClass {
public:
    explicit EnvironmentViewClass(EnvironmentFeatureClass& feature) : Feature(feature) {}

    // The three pages, in this order, none selected.
    void AddPreferenceWindow(wxBookCtrlBase* parent) override;

    EnvironmentFeatureClass& Feature;
};

}  // namespace qvn
