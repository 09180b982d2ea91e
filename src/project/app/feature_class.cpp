/*
 * Supplies do-nothing defaults for a feature's hooks, so that a derived feature overrides just
 * those it needs.
 */
#include "project/app/feature_class.h"

namespace qvn {

FeatureClass::FeatureClass(AppClass& app) : App(app) {}

FeatureClass::~FeatureClass() = default;

void FeatureClass::LoadPreferences(wxConfigBase*) {}

void FeatureClass::AddAppStartSequenceSteps() {}

void FeatureClass::AddProjectsUpdatedSequenceSteps(const ProjectChangesClass&) {}

void FeatureClass::AddProjectsWipeSequenceSteps(const std::vector<ProjectClass>&) {}

}  // namespace qvn
