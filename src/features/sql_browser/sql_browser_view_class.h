// The view's windows and menus; until it is built it has only the behaviour
// of the view base, so that it takes its place in the view order.
#pragma once

#include "features/sql_browser/sql_browser_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class SqlBrowserViewClass : public FeatureViewClass {
public:
    explicit SqlBrowserViewClass(SqlBrowserFeatureClass& feature) : Feature(feature) {}

    SqlBrowserFeatureClass& Feature;
};

}  // namespace qvn
