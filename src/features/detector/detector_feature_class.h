// The framework-detector feature's logic. So far it prepares the detector
// database at start-up: the schema check of "detectors.db" (version 9, on the
// sequence pool) and then the opening of the globals' detector session.
//
// Threads: GUI thread only.
#pragma once

#include "project/feature_class.h"

namespace qvn {

class GlobalsClass;
class SqlGlobalsClass;

class DetectorFeatureClass : public FeatureClass {
public:
    DetectorFeatureClass(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals)
        : FeatureClass(app), Globals(globals), SqlGlobals(sqlGlobals) {}

    // The detector database check (async, 26013), then its session (26014).
    void AddAppStartSequenceSteps() override;

    GlobalsClass& Globals;
    SqlGlobalsClass& SqlGlobals;
};

}  // namespace qvn
