/*
 * Moves the stored commands between memory and the configuration, putting back the configuration's
 * current path each time, because the functions it calls switch to the root.
 */
#include "features/run_console/run_console_feature_class.h"

#include <wx/config.h>

#include "project/app/app_class.h"

namespace qvn {

void RunConsoleFeatureClass::LoadPreferences(wxConfigBase* config) {
    // Without a configuration the list ends up empty.
    Commands.clear();
    if (config) {
        wxString path = config->GetPath();
        Commands = CliCommandsLoad(*config);
        config->SetPath(path);
    }
}

void RunConsoleFeatureClass::SavePreferences() {
    wxConfigBase* config = wxConfigBase::Get();
    if (!config) return;
    wxString path = config->GetPath();
    CliCommandsSave(*config, Commands);
    config->SetPath(path);
    config->Flush();
    App.UpdateConfigModifiedTime();
}

}  // namespace qvn
