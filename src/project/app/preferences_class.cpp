#include "project/app/preferences_class.h"

#include <set>

#include <wx/config.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>

#include "project/state/errors.h"
#include "project/files/assets.h"
#include "themes/theme_dispatcher.h"

namespace qvn {

int DefaultApplicationFontSize(wxOperatingSystemId os, int currentSize) {
    // wxOS_MAC combines several flags, so it is tested by bits and not by equality.
    if (os & wxOS_MAC) {
        return 12;
    }
    if ((os & wxOS_WINDOWS_NT) || os == wxOS_UNIX_LINUX) {
        return 8;
    }
    return currentSize;
}

namespace {

// The regular files of the ini's directory whose names start as the
// library's temporary names do (the ini's name without its extension).
std::set<wxString> TemporaryNames(const wxFileName& ini) {
    std::set<wxString> names;
    wxDir dir(ini.GetPath());
    // An unreadable directory gives an empty set, so Flush then finds nothing to delete.
    if (!dir.IsOpened()) {
        return names;
    }
    wxString name;
    // For "quorvin.ini" the pattern is "quorvin*", which also matches the ini itself; the test in
    // the loop keeps that name out of the set.
    for (bool more = dir.GetFirst(&name, ini.GetName() + "*", wxDIR_FILES | wxDIR_HIDDEN); more;
         more = dir.GetNext(&name)) {
        if (name != ini.GetFullName()) {
            names.insert(name);
        }
    }
    return names;
}

}  // namespace

SettingsFileConfigClass::SettingsFileConfigClass(const wxString& appName, const wxString& fullPath)
    : wxFileConfig(appName, wxEmptyString, fullPath, wxEmptyString, wxCONFIG_USE_LOCAL_FILE, wxConvAuto()),
      FullPath(fullPath) {}

SettingsFileConfigClass::~SettingsFileConfigClass() {
    // The base class would write again, through its own Flush.
    Flush();
    DisableAutoSave();
}

bool SettingsFileConfigClass::Flush(bool currentOnly) {
    const wxFileName ini(FullPath);
    // Taken before the write, so that the cleanup can tell new files from old. An existing
    // "quorvin-old.ini" matches the pattern but is in this set and is kept.
    const std::set<wxString> before = TemporaryNames(ini);
    bool written;
    {
        wxLogNull quiet;  // the library's own lines; one of ours follows
        written = wxFileConfig::Flush(currentOnly);
    }
    if (written) {
        // Arms the log line again: two failures, a success and another failure give two lines, not
        // three.
        FailureLogged = false;
        return true;
    }
    for (const wxString& name : TemporaryNames(ini)) {
        if (!before.count(name)) {
            wxLogNull quiet;
            wxRemoveFile(wxFileName(ini.GetPath(), name).GetFullPath());
        }
    }
    if (!FailureLogged) {
        FailureLogged = true;
        EditorLogErrorFix(wxString("Could not write the settings file: ") + FullPath,
                          "Is there a directory in its place?\nIs there room on the disk?");
    }
    return false;
}

PreferencesClass::PreferencesClass() : CheckForUpdates(true) {}

PreferencesClass::~PreferencesClass() {
    KeyProfiles.Cleanup();
}

void PreferencesClass::Init() {
    // The fallback of 10 matters only on systems without a fixed size, such as FreeBSD.
    int size = ApplicationFont.IsOk() ? ApplicationFont.GetPointSize() : 10;
    size = DefaultApplicationFontSize(wxPlatformInfo::Get().GetOperatingSystemId(), size);
    ApplicationFont = wxFont(wxFontInfo(size).Family(wxFONTFAMILY_DEFAULT));
    CodeControlStylesInit(CodeControlOptions);
}

bool PreferencesClass::InitConfig() {
    wxFileName settingsDir = SettingsDirAsset();
    // An empty path counts as a missing directory and leads to the temporary file.
    bool exists = !settingsDir.GetPath().empty() && settingsDir.DirExists();
    wxString appName = exists ? "quorvin" : "quorvin-temp";
    wxFileName file = exists ? settingsDir : TempDirAsset();
    file.SetFullName(exists ? "quorvin.ini" : "quorvin-temp.ini");
    wxFileConfig* config = new SettingsFileConfigClass(appName, file.GetFullPath());
    wxConfigBase::Set(config);
    return exists;
}

bool PreferencesClass::SetSettingsDirectory(const wxFileName& settingsDir) {
    SetSettingsDirAsset(settingsDir);
    // Deleting the old object flushes it to the path it was created with, so pending settings go
    // to the old file before the new one is opened. With no object set, the delete does nothing.
    delete wxConfigBase::Set(nullptr);
    return InitConfig();
}

void PreferencesClass::Load(wxConfigBase* config, wxFrame* frame) {
    // Comes before the null test, so a call without a configuration still drops the profiles while
    // the other preferences keep their values.
    KeyProfiles.Cleanup();
    if (!config) {
        return;
    }
    CodeControlOptions.Load(config);
    wxString fontDescription = config->Read("ApplicationFont", wxString());
    if (!fontDescription.empty()) {
        wxFont font(fontDescription);
        // A description that gives no valid font leaves the current font in place.
        if (font.IsOk()) {
            ApplicationFont = font;
        }
    }
    // Read leaves the variable alone when the key is absent, so the constructor's true stands on a
    // first start.
    config->Read("CheckForUpdates", &CheckForUpdates);
    LoadKeyProfiles(config);
    config->SetPath("/");
    EnableSelectedProfile(frame);
}

void PreferencesClass::Save() {
    // With false, no configuration object is created on demand.
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config) {
        return;
    }
    CodeControlOptions.Save(config);
    // An invalid font is written as empty text, which Load skips.
    config->Write("ApplicationFont", ApplicationFont.IsOk() ? ApplicationFont.GetNativeFontInfoDesc() : wxString());
    config->Write("CheckForUpdates", CheckForUpdates);
    SaveKeyProfiles(config);
    config->SetPath("/");
    config->Flush();
}

void PreferencesClass::EnableSelectedProfile(wxFrame* frame) {
    KeyProfiles.AttachSelected(frame);
}

void PreferencesClass::ClearAllShortcuts() {
    KeyProfiles.Cleanup();
    DefaultShortcuts.clear();
}

void PreferencesClass::LoadKeyProfiles(wxConfigBase* config) {
    if (config) {
        // The qualifier selects the free function; inside the class the plain name finds this
        // member.
        qvn::LoadKeyProfiles(*config, DefaultShortcuts, KeyProfiles);
    }
}

bool PreferencesClass::SaveKeyProfiles(wxConfigBase* config) {
    // A null configuration gives false without reaching the free function.
    return config && qvn::SaveKeyProfiles(*config, DefaultShortcuts, KeyProfiles);
}

}  // namespace qvn
