/*
 * Records the route to inspect and starts the detection of its views; SetCurrentUrl has to come
 * first, because StartDetection works on CurrentUrl.
 */
#include "features/template_files/template_files_feature_class.h"

#include <vector>

#include "features/detector/detector_feature_class.h"
#include "project_php/globals_class.h"

namespace qvn {

void TemplateFilesFeatureClass::SetCurrentUrl(UrlTagClass url) { Globals.CurrentUrl = url; }

bool TemplateFilesFeatureClass::StartDetection() {
    return BuildTemplateFileDetection(App, Globals);
}

}  // namespace qvn
