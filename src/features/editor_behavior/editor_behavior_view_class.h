// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/editor_behavior/editor_behavior_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class EditorBehaviorViewClass : public FeatureViewClass {
public:
    explicit EditorBehaviorViewClass(EditorBehaviorFeatureClass& feature) : Feature(feature) {}

    EditorBehaviorFeatureClass& Feature;
};

}  // namespace qvn
