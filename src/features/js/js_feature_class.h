// The feature's logic: it adds the step that opens the JavaScript tag
// cache to the app-start sequence; the Js view completes from that cache.
#pragma once

#include "project/app/feature_class.h"

namespace qvn {

class JsTagCacheClass;

class JsFeatureClass : public FeatureClass {
public:
    JsFeatureClass(AppClass& app, JsTagCacheClass& jsTagCache) : FeatureClass(app), JsTagCache(jsTagCache) {}

    // Adds JsTagInitActionClass (step id 26015) on the sequence pool.
    void AddAppStartSequenceSteps() override;

    JsTagCacheClass& JsTagCache;
};

}  // namespace qvn
