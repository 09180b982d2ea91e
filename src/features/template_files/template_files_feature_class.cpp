#include "features/template_files/template_files_feature_class.h"

#include <vector>

#include "features/detector/detector_actions.h"
#include "project/app/app_class.h"
#include "project/sequence_class.h"
#include "project/string_conversions.h"
#include "project_php/call_stack_action_class.h"
#include "project_php/globals_class.h"

namespace qvn {

void TemplateFilesFeatureClass::SetCurrentUrl(UrlTagClass url) { Globals.CurrentUrl = url; }

bool TemplateFilesFeatureClass::StartDetection() {
    if (App.SequenceRunner.IsRunning()) {
        return false;
    }
    const UrlTagClass& url = Globals.CurrentUrl;
    auto* callStack = new CallStackActionClass(ID_EVENT_ACTION_CALL_STACK);
    callStack->SetCallStackStart(url.FileName, WxToIcu(url.ClassName), WxToIcu(url.MethodName),
                                 Globals.DetectorCacheDbFileName);
    callStack->Init(Globals);
    auto* templates = new TemplateFileTagsDetectorActionClass(App.SequenceRunningThreads,
                                                              ID_EVENT_ACTION_TEMPLATE_FILE_DETECTOR);
    templates->Init(Globals);
    std::vector<SequenceStepClass*> steps = {new AsyncSequenceStepClass(App.SequenceRunningThreads, callStack),
                                             templates};
    return App.SequenceRunner.Build(steps);
}

}  // namespace qvn
