// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/template_files/template_files_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class TemplateFilesViewClass : public FeatureViewClass {
public:
    explicit TemplateFilesViewClass(TemplateFilesFeatureClass& feature) : Feature(feature) {}

    TemplateFilesFeatureClass& Feature;
};

}  // namespace qvn
