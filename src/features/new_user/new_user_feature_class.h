// The feature's logic; until it is built it has only the behaviour of the
// feature base, so that it takes its place in the feature order.
#pragma once

#include "project/feature_class.h"

namespace qvn {

class GlobalsClass;
class SqlGlobalsClass;
class JsTagCacheClass;

class NewUserFeatureClass : public FeatureClass {
public:
    NewUserFeatureClass(AppClass& app, GlobalsClass& globals,
                        SqlGlobalsClass& sqlGlobals, JsTagCacheClass& jsTagCache)
        : FeatureClass(app), Globals(globals),
          SqlGlobals(sqlGlobals), JsTagCache(jsTagCache) {}

    GlobalsClass& Globals;
    SqlGlobalsClass& SqlGlobals;
    JsTagCacheClass& JsTagCache;
};

}  // namespace qvn
