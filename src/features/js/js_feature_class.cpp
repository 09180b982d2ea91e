/*
 * Hands the tag cache and the sequence's running threads to a new initialisation step, added to
 * the application's start sequence.
 */
#include "features/js/js_feature_class.h"

#include "project/app/app_class.h"
#include "project/state/app_services.h"
#include "project/tasks/sequence_class.h"

namespace qvn {

void JsFeatureClass::AddAppStartSequenceSteps() {
    App.SequenceRunner.AddStep(
        new JsTagInitActionClass(JsTagCache, App.SequenceRunningThreads, ID_EVENT_JS_TAG_CACHE_INIT));
}

}  // namespace qvn
