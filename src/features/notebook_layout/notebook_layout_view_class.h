// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/notebook_layout/notebook_layout_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class NotebookLayoutViewClass : public FeatureViewClass {
public:
    explicit NotebookLayoutViewClass(NotebookLayoutFeatureClass& feature) : Feature(feature) {}

    NotebookLayoutFeatureClass& Feature;
};

}  // namespace qvn
