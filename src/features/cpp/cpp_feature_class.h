// The feature's logic; until it is built it has only the behaviour of the
// feature base, so that it takes its place in the feature order.
#pragma once

#include "project/app/feature_class.h"

namespace qvn {

class CppFeatureClass : public FeatureClass {
public:
    explicit CppFeatureClass(AppClass& app) : FeatureClass(app) {}
};

}  // namespace qvn
