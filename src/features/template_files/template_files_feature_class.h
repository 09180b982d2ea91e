// The template-files feature's logic: the route being worked on
// (GlobalsClass::CurrentUrl) and the two-step detection of its views: the
// call stack of the route's controller method (26005), then the template-file
// detector scripts (26006), which read it and fill template_file_tags.
//
// Threads: GUI thread only; the steps run on the sequence pool.
#pragma once

#include "project/app/feature_class.h"
#include "project_php/url_tag_finder_class.h"

namespace qvn {

class GlobalsClass;

class TemplateFilesFeatureClass : public FeatureClass {
public:
    TemplateFilesFeatureClass(AppClass& app, GlobalsClass& globals) : FeatureClass(app), Globals(globals) {}

    // Copies the route into GlobalsClass::CurrentUrl.
    void SetCurrentUrl(UrlTagClass url);
    // Hands the two steps for CurrentUrl to the application's sequence
    // runner; false, nothing started, while a sequence runs.
    bool StartDetection();

    GlobalsClass& Globals;
};

}  // namespace qvn
