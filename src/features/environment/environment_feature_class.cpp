#include "features/environment/environment_feature_class.h"

#include <wx/config.h>

#include "project/events.h"
#include "project_php/globals_class.h"

namespace qvn {

EnvironmentFeatureClass::EnvironmentFeatureClass(AppClass& app, GlobalsClass& globals)
    : FeatureClass(app), Globals(globals) {
    Bind(EVENT_APP_PREFERENCES_SAVED, &EnvironmentFeatureClass::OnPreferencesSaved, this);
}

void EnvironmentFeatureClass::LoadPreferences(wxConfigBase* config) {
    Globals.Environment.LoadFromConfig(config);
}

void EnvironmentFeatureClass::OnPreferencesSaved(wxCommandEvent& event) {
    Globals.Environment.SaveToConfig(wxConfigBase::Get(false));
    event.Skip();
}

}  // namespace qvn
