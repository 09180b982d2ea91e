// The environment record: the PHP executable and the PHP syntax version that
// parsing uses, the Apache configuration with its virtual-host mappings, and
// the web browsers. One instance lives in GlobalsClass for the whole run; the
// environment feature loads it with the preferences and writes it back when
// they are saved.
//
// Settings keys, all under "Environment/": "PhpExecutablePath" (text),
// "PhpVersion" (1 = PHP 5.3, 2 = PHP 5.4), "PhpVersionIsAuto" and
// "PhpInstalled" (bool), "ApacheHttpdPath" (text), "ManualConfiguration"
// (bool), "WebBrowser_N/Name" and "WebBrowser_N/Path" (one group per browser,
// N counted from 0 in list order), "VirtualHost_N/RootDirectory" and
// "VirtualHost_N/HostName" (manual mode only).
//
// Threads: GUI thread only; background tasks take copies of what they need.
#pragma once

#include <vector>

#include <wx/filename.h>
#include <wx/platinfo.h>
#include <wx/string.h>

#include <dabrin/php_versions.h>

#include "project_php/apache_class.h"

class wxConfigBase;

namespace qvn {

// The PHP part of the environment; plain fields, set by EnvironmentClass.
class PhpEnvironmentClass {
public:
    // PhpExecutablePath becomes the default executable of the running system
    // (unchanged on a system other than Linux, Mac OS X and Windows).
    void Init();
    void Init(wxOperatingSystemId system);

    // When IsAuto: the executable's own "-v" report decides the version;
    // "PHP 5.4" gives PHP_54, anything else (no report, another version, a
    // program that cannot start or does not end within the time limit)
    // PHP_53. Nothing is run when NotInstalled. The program is started from
    // an argument vector with standard input closed, in a process group of
    // its own, which is killed at the time limit.
    void AutoDetermine();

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

    // How long AutoDetermine waits for "php -v", in milliseconds.
    static int VersionTimeLimitMs;
};

class WebBrowserClass {
public:
    WebBrowserClass() = default;
    WebBrowserClass(const wxString& name, const wxFileName& fullPath);
    WebBrowserClass(const WebBrowserClass& src);
    WebBrowserClass& operator=(const WebBrowserClass& src);

    // The friendly name shown in menus and lists.
    wxString Name;
    // The browser's executable.
    wxFileName FullPath;
};

class EnvironmentClass {
public:
    // No executable, PHP 5.3, automatic, not installed; no browser; Apache in
    // automatic mode without mappings.
    EnvironmentClass();

    // The running system's defaults: the PHP executable, and the default
    // browsers in place of the current list.
    void Init();
    void Init(wxOperatingSystemId system);
    // Appends the running system's default browsers.
    void AddDefaultWebBrowsers();
    void AddDefaultWebBrowsers(wxOperatingSystemId system);

    // Reads every setting; an absent key, or a stored version other than 1
    // and 2, keeps the current value. When "Environment" has any subgroup the
    // browser list is replaced by its "WebBrowser_N" groups, in the order of
    // N. Runs AutoDetermine when automatic, and parses the Apache
    // configuration in automatic mode.
    void LoadFromConfig(wxConfigBase* config);
    // Writes every setting (the version also when automatic); the browser
    // groups replace the stored ones, and in manual mode the virtual-host
    // groups too. Nothing is flushed here.
    void SaveToConfig(wxConfigBase* config) const;

    // The full path of the first browser with exactly this name.
    bool FindBrowserByName(const wxString& name, wxFileName& fullPath) const;
    std::vector<wxString> BrowserNames() const;

    ApacheClass Apache;
    PhpEnvironmentClass Php;
    std::vector<WebBrowserClass> WebBrowsers;
};

}  // namespace qvn
