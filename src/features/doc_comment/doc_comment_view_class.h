// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/doc_comment/doc_comment_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class DocCommentViewClass : public FeatureViewClass {
public:
    explicit DocCommentViewClass(DocCommentFeatureClass& feature) : Feature(feature) {}

    DocCommentFeatureClass& Feature;
};

}  // namespace qvn
