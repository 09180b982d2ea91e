// The feature's logic; until it is built it has only the behaviour of the
// feature base, so that it takes its place in the feature order.
#pragma once

#include "project/feature_class.h"

namespace qvn {

class GlobalsClass;
class SqlGlobalsClass;

class PhpAutoCompletionFeatureClass : public FeatureClass {
public:
    PhpAutoCompletionFeatureClass(AppClass& app, GlobalsClass& globals,
                                  SqlGlobalsClass& sqlGlobals)
        : FeatureClass(app), Globals(globals),
          SqlGlobals(sqlGlobals) {}

    GlobalsClass& Globals;
    SqlGlobalsClass& SqlGlobals;
};

}  // namespace qvn
