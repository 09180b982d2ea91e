// The environment record: the PHP executable and the PHP syntax version that
// parsing uses. One instance lives in GlobalsClass for the whole run; the
// environment feature loads it with the preferences and writes it back when
// they are saved.
//
// Settings keys: "Environment/PhpExecutablePath" (text),
// "Environment/PhpVersion" (1 = PHP 5.3, 2 = PHP 5.4),
// "Environment/PhpVersionIsAuto" and "Environment/PhpInstalled" (bool).
//
// Threads: GUI thread only; background tasks take copies of what they need.
#pragma once

#include <wx/string.h>

#include <dabrin/php_versions.h>

class wxConfigBase;

namespace qvn {

// The PHP part of the environment; plain fields, set by EnvironmentClass.
class PhpEnvironmentClass {
public:
    // True when the user has not stated that PHP is installed, or there is no
    // executable to run.
    bool NotInstalled() const { return !Installed || PhpExecutablePath.empty(); }

    // A full path, or a bare program name left to the program search.
    wxString PhpExecutablePath;
    // The syntax version used for parsing.
    dabrin::Versions Version;
    // Version is taken from the executable's own version report.
    bool IsAuto;
    // The user has stated that PHP is installed.
    bool Installed;
};

class EnvironmentClass {
public:
    // No executable, PHP 5.3, automatic, not installed.
    EnvironmentClass();

    // Reads the PHP keys; an absent key, or a stored version other than 1
    // and 2, keeps the current value.
    void LoadFromConfig(wxConfigBase* config);
    // Writes the PHP keys; the version is written also when automatic.
    // Nothing is flushed here.
    void SaveToConfig(wxConfigBase* config) const;

    PhpEnvironmentClass Php;
};

}  // namespace qvn
