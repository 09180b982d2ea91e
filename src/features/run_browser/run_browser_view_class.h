// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/run_browser/run_browser_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class RunBrowserViewClass : public FeatureViewClass {
public:
    explicit RunBrowserViewClass(RunBrowserFeatureClass& feature) : Feature(feature) {}

    RunBrowserFeatureClass& Feature;
};

}  // namespace qvn
