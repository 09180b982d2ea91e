// The feature's logic; until it is built it has only the behaviour of the
// feature base, so that it takes its place in the feature order.
#pragma once

#include "project/feature_class.h"

namespace qvn {

class TagIndexFeatureClass : public FeatureClass {
public:
    explicit TagIndexFeatureClass(AppClass& app) : FeatureClass(app) {}
};

}  // namespace qvn
