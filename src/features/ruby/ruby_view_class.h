// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/ruby/ruby_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class RubyViewClass : public FeatureViewClass {
public:
    explicit RubyViewClass(RubyFeatureClass& feature) : Feature(feature) {}

    RubyFeatureClass& Feature;
};

}  // namespace qvn
