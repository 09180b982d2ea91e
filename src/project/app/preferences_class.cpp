#include "project/app/preferences_class.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include "project/assets.h"
#include "themes/theme_dispatcher.h"

namespace qvn {

int DefaultApplicationFontSize(wxOperatingSystemId os, int currentSize) {
    if (os & wxOS_MAC) {
        return 12;
    }
    if ((os & wxOS_WINDOWS_NT) || os == wxOS_UNIX_LINUX) {
        return 8;
    }
    return currentSize;
}

PreferencesClass::PreferencesClass() : CheckForUpdates(true) {}

PreferencesClass::~PreferencesClass() {
    KeyProfiles.Cleanup();
}

void PreferencesClass::Init() {
    int size = ApplicationFont.IsOk() ? ApplicationFont.GetPointSize() : 10;
    size = DefaultApplicationFontSize(wxPlatformInfo::Get().GetOperatingSystemId(), size);
    ApplicationFont = wxFont(wxFontInfo(size).Family(wxFONTFAMILY_DEFAULT));
    CodeControlStylesInit(CodeControlOptions);
}

bool PreferencesClass::InitConfig() {
    wxFileName settingsDir = SettingsDirAsset();
    bool exists = !settingsDir.GetPath().empty() && settingsDir.DirExists();
    wxString appName = exists ? "quorvin" : "quorvin-temp";
    wxFileName file = exists ? settingsDir : TempDirAsset();
    file.SetFullName(exists ? "quorvin.ini" : "quorvin-temp.ini");
    wxFileConfig* config = new wxFileConfig(appName, wxEmptyString, file.GetFullPath(), wxEmptyString,
                                            wxCONFIG_USE_LOCAL_FILE, wxConvAuto());
    wxConfigBase::Set(config);
    return exists;
}

bool PreferencesClass::SetSettingsDirectory(const wxFileName& settingsDir) {
    SetSettingsDirAsset(settingsDir);
    delete wxConfigBase::Set(nullptr);
    return InitConfig();
}

void PreferencesClass::Load(wxConfigBase* config, wxFrame* frame) {
    KeyProfiles.Cleanup();
    if (!config) {
        return;
    }
    CodeControlOptions.Load(config);
    wxString fontDescription = config->Read("ApplicationFont", wxString());
    if (!fontDescription.empty()) {
        wxFont font(fontDescription);
        if (font.IsOk()) {
            ApplicationFont = font;
        }
    }
    config->Read("CheckForUpdates", &CheckForUpdates);
    LoadKeyProfiles(config);
    config->SetPath("/");
    EnableSelectedProfile(frame);
}

void PreferencesClass::Save() {
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config) {
        return;
    }
    CodeControlOptions.Save(config);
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
        qvn::LoadKeyProfiles(*config, DefaultShortcuts, KeyProfiles);
    }
}

bool PreferencesClass::SaveKeyProfiles(wxConfigBase* config) {
    return config && qvn::SaveKeyProfiles(*config, DefaultShortcuts, KeyProfiles);
}

}  // namespace qvn
