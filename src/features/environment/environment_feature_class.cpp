/*
 * Keeps the shared environment record in step with the settings: LoadPreferences fills it, and the
 * preferences event writes it back and then refreshes the PHP version.
 */
#include "features/environment/environment_feature_class.h"

#include <wx/config.h>

#include "project/app/app_class.h"
#include "project/app/app_events.h"
#include "project_php/globals_class.h"

namespace qvn {

EnvironmentFeatureClass::EnvironmentFeatureClass(AppClass& app, GlobalsClass& globals)
    : FeatureClass(app), Globals(globals), Environment(globals.Environment) {
    Bind(EVENT_APP_PREFERENCES_SAVED, &EnvironmentFeatureClass::OnPreferencesSaved, this);
}

void EnvironmentFeatureClass::LoadPreferences(wxConfigBase* config) {
    // Defaults come first so that stored values overlay them; the reverse order would lose what
    // was stored.
    Environment.Init();
    Environment.LoadFromConfig(config);
}

void EnvironmentFeatureClass::OnPreferencesSaved(wxCommandEvent& event) {
    Environment.SaveToConfig(wxConfigBase::Get());
    if (Environment.Php.IsAuto && Environment.Php.Installed) {
        Environment.Php.AutoDetermine();
    }
    App.UpdateConfigModifiedTime();
    event.Skip();
}

}  // namespace qvn
