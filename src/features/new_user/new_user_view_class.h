// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/new_user/new_user_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class NewUserViewClass : public FeatureViewClass {
public:
    explicit NewUserViewClass(NewUserFeatureClass& feature) : Feature(feature) {}

    NewUserFeatureClass& Feature;
};

}  // namespace qvn
