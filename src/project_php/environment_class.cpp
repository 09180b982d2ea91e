#include "project_php/environment_class.h"

#include <wx/config.h>

namespace qvn {

EnvironmentClass::EnvironmentClass() {
    Php.Version = dabrin::PHP_53;
    Php.IsAuto = true;
    Php.Installed = false;
}

void EnvironmentClass::LoadFromConfig(wxConfigBase* config) {
    if (!config) {
        return;
    }
    config->Read("Environment/PhpExecutablePath", &Php.PhpExecutablePath);
    config->Read("Environment/PhpVersionIsAuto", &Php.IsAuto);
    long version = 0;
    config->Read("Environment/PhpVersion", &version);
    if (version == 1) {
        Php.Version = dabrin::PHP_53;
    } else if (version == 2) {
        Php.Version = dabrin::PHP_54;
    }
    config->Read("Environment/PhpInstalled", &Php.Installed);
}

void EnvironmentClass::SaveToConfig(wxConfigBase* config) const {
    if (!config) {
        return;
    }
    config->Write("Environment/PhpExecutablePath", Php.PhpExecutablePath);
    config->Write("Environment/PhpVersionIsAuto", Php.IsAuto);
    config->Write("Environment/PhpVersion", Php.Version == dabrin::PHP_53 ? 1 : 2);
    config->Write("Environment/PhpInstalled", Php.Installed);
}

}  // namespace qvn
