// The feature's logic; until it is built it loads and saves the PHP part of
// the environment record (GlobalsClass::Environment) with the preferences.
#pragma once

#include "project/feature_class.h"

namespace qvn {

class GlobalsClass;

class EnvironmentFeatureClass : public FeatureClass {
public:
    EnvironmentFeatureClass(AppClass& app, GlobalsClass& globals);

    // Reads the environment's keys from the configuration.
    void LoadPreferences(wxConfigBase* config) override;
    // Writes them into the global configuration object (not flushed).
    void OnPreferencesSaved(wxCommandEvent& event);

    GlobalsClass& Globals;
};

}  // namespace qvn
