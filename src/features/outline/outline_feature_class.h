// The outline's logic half: it holds only the hub and the globals, which its
// view, panel and file search dialog reach through it.
#pragma once

#include "project/app/feature_class.h"

namespace qvn {

class GlobalsClass;

class OutlineFeatureClass : public FeatureClass {
public:
    OutlineFeatureClass(AppClass& app, GlobalsClass& globals) : FeatureClass(app), Globals(globals) {}

    GlobalsClass& Globals;
};

}  // namespace qvn
