// Connects the environment record (GlobalsClass::Environment) with the
// settings: the record gets the system's defaults and then the stored values
// at start-up and at every reload of the settings file, and is written back
// (followed by the version detection when it is automatic and PHP is
// installed) when the preferences are saved.
//
// Threads: GUI thread only.
#pragma once

#include "project/app/feature_class.h"

namespace qvn {

class EnvironmentClass;
class GlobalsClass;

class EnvironmentFeatureClass : public FeatureClass {
public:
    EnvironmentFeatureClass(AppClass& app, GlobalsClass& globals);

    // Init, then LoadFromConfig.
    void LoadPreferences(wxConfigBase* config) override;
    // Writes the record into the global configuration object (created when
    // there is none; not flushed), runs the version detection when automatic
    // and installed, and records the settings file's new modification time.
    void OnPreferencesSaved(wxCommandEvent& event);

    GlobalsClass& Globals;
    EnvironmentClass& Environment;
};

}  // namespace qvn
