#include "features/detector/detector_feature_class.h"

#include "project/app/app_class.h"
#include "project/sequence_class.h"
#include "project_php/cache_db_version_action_class.h"

namespace qvn {

void DetectorFeatureClass::AddAppStartSequenceSteps() {
    auto* check = new DetectorCacheDbVersionActionClass(ID_EVENT_DETECTOR_CACHE_DB_VERSION_CHECK);
    check->Init(Globals);
    App.SequenceRunner.AddAsyncStep(check);
    App.SequenceRunner.AddStep(
        new DetectorDbInitActionClass(Globals, App.SequenceRunningThreads, ID_EVENT_DETECTOR_DB_INIT));
}

}  // namespace qvn
