// The completion feature: the shared objects that the PHP completion, call
// tips and word completion need (the hub, the PHP globals and the SQL
// globals). It keeps every hook of the feature base.
#pragma once

#include "project/app/feature_class.h"

namespace qvn {

class GlobalsClass;
class SqlGlobalsClass;

class PhpAutoCompletionFeatureClass : public FeatureClass {
public:
    PhpAutoCompletionFeatureClass(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals)
        : FeatureClass(app), Globals(globals), SqlGlobals(sqlGlobals) {}

    GlobalsClass& Globals;
    SqlGlobalsClass& SqlGlobals;
};

}  // namespace qvn
