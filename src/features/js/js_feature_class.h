// The feature's logic; until it is built it has only the behaviour of the
// feature base, so that it takes its place in the feature order.
#pragma once

#include "project/feature_class.h"

namespace qvn {

class JsTagCacheClass;

class JsFeatureClass : public FeatureClass {
public:
    JsFeatureClass(AppClass& app, JsTagCacheClass& jsTagCache) : FeatureClass(app), JsTagCache(jsTagCache) {}

    JsTagCacheClass& JsTagCache;
};

}  // namespace qvn
