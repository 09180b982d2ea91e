// The application-wide preferences: editor options, the keyboard-bindable
// commands and the shortcut profiles, the application font and the update
// flag; and the global configuration object over the settings file.
//
// Settings keys at the root of the settings file: "ApplicationFont" (the
// font's native description), "CheckForUpdates", and the profile keys of
// shortcut_profiles.h. The editor options use their own keys.
//
// Threads: GUI thread only. Ownership: the hub owns the one instance; the
// global configuration object (wxConfigBase::Get) is owned by whoever set it
// last: InitConfig creates it, callers delete the previous one first.
#pragma once

#include <vector>

#include <wx/fileconf.h>
#include <wx/font.h>
#include <wx/platinfo.h>

#include "project/code_control/code_control_options_class.h"
#include "project/keys/key_bind.h"
#include "project/keys/shortcut_profiles.h"

class wxConfigBase;
class wxFileName;
class wxFrame;

namespace qvn {

// The settings file. A write that fails (the ini's place taken by a
// directory, a full disk) leaves none of the library's temporary files
// beside the ini and logs one line naming it, once until a write works again.
class SettingsFileConfigClass : public wxFileConfig {
public:
    SettingsFileConfigClass(const wxString& appName, const wxString& fullPath);
    ~SettingsFileConfigClass() override;

    bool Flush(bool currentOnly = false) override;

    wxString FullPath;
    bool FailureLogged = false;
};

class PreferencesClass {
public:
    PreferencesClass();
    ~PreferencesClass();

    PreferencesClass(const PreferencesClass&) = delete;
    PreferencesClass& operator=(const PreferencesClass&) = delete;

    // The default application font (default family; 12 points on Mac OS X,
    // 8 on Windows and Linux), then the editor styles.
    void Init();
    // Creates the global configuration object over "quorvin.ini" in the
    // settings directory and returns true; when that directory does not
    // exist, over "quorvin-temp.ini" in the temporary directory, returning
    // false. It does not delete the object it replaces.
    static bool InitConfig();
    // Stores the directory in the bootstrap file, deletes the global
    // configuration object and creates it again (InitConfig's result).
    bool SetSettingsDirectory(const wxFileName& settingsDir);
    // Reads every preference from the configuration and attaches the
    // selected shortcut profile to the frame (which may be null).
    void Load(wxConfigBase* config, wxFrame* frame);
    // Writes every preference to the global configuration object and
    // flushes it. Nothing when there is none.
    void Save();
    // Detaches every profile, enables the selected one and attaches it.
    void EnableSelectedProfile(wxFrame* frame);
    // Deletes every profile and empties DefaultShortcuts.
    void ClearAllShortcuts();

    // The profiles from the root of the configuration (see LoadKeyProfiles).
    void LoadKeyProfiles(wxConfigBase* config);
    // The profiles into the root of the configuration; false on a failed write.
    bool SaveKeyProfiles(wxConfigBase* config);

    CodeControlOptionsClass CodeControlOptions;
    std::vector<DynamicCmdClass> DefaultShortcuts;
    KeyProfileArrayClass KeyProfiles;
    wxFont ApplicationFont;
    bool CheckForUpdates;
};

// The application font's point size on that system: 12 on Mac OS X, 8 on
// Windows (NT family) and Linux, otherwise the current size.
int DefaultApplicationFontSize(wxOperatingSystemId os, int currentSize);

}  // namespace qvn
