// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "project/feature_view_class.h"

namespace qvn {

class HtmlViewClass : public FeatureViewClass {
public:
    HtmlViewClass() = default;
};

}  // namespace qvn
