// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/run_console/run_console_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class RunConsoleViewClass : public FeatureViewClass {
public:
    explicit RunConsoleViewClass(RunConsoleFeatureClass& feature) : Feature(feature) {}

    RunConsoleFeatureClass& Feature;
};

}  // namespace qvn
