// The application preferences in the real settings file.
#include <wx/fileconf.h>

#include "support/hub_fixture.h"
#include "project/app/preferences_class.h"
#include "support/cache_db_log_capture.h"
#include "support/temp_dir.h"

namespace {

using PreferencesTest = qvn_test::HubFixtureClass;

}  // namespace

// Checks the default font size per operating system, then how preferences and the settings file
// behave when saved, reloaded, moved to another directory or impossible to write. The fixture
// tests work through the global wxConfigBase object, which has to be set up before preferences are
// loaded or saved. What was stored is confirmed from the file itself, by a second config object or
// by the file's existence, since the global object could answer from memory. The final test uses
// the settings file class alone, with a log capture around it.
TEST(ApplicationFont, PointSizeFollowsTheSystem) {
    EXPECT_EQ(8, qvn::DefaultApplicationFontSize(wxOS_UNIX_LINUX, 11));
    EXPECT_EQ(8, qvn::DefaultApplicationFontSize(wxOS_WINDOWS_NT, 11));
    EXPECT_EQ(12, qvn::DefaultApplicationFontSize(wxOS_MAC_OSX_DARWIN, 11));
    EXPECT_EQ(11, qvn::DefaultApplicationFontSize(wxOS_UNIX_FREEBSD, 11));
    // This machine.
    EXPECT_EQ(8, qvn::DefaultApplicationFontSize(wxPlatformInfo::Get().GetOperatingSystemId(), 11));
}

TEST_F(PreferencesTest, SaveAndLoadKeepFontFlagAndProfiles) {
    ASSERT_TRUE(qvn::PreferencesClass::InitConfig());
    qvn::PreferencesClass& preferences = Hub->Preferences;
    preferences.ApplicationFont = wxFont(wxFontInfo(13).Family(wxFONTFAMILY_TELETYPE));
    preferences.CheckForUpdates = false;
    // The defaults must be filled before Load: with no profile stored yet, Load builds one from
    // them, which is why the count below is 1.
    preferences.DefaultShortcuts.emplace_back(700, "File-Save");
    preferences.DefaultShortcuts.back().AddShortcut("Ctrl+S");
    wxConfigBase* config = wxConfigBase::Get();
    preferences.Load(config, nullptr);
    ASSERT_EQ(1u, preferences.KeyProfiles.GetCount());
    // Added to the profile alone, so the saved entry has to combine the default with the user's
    // own shortcut.
    preferences.KeyProfiles.GetSelProfile()->GetCmdById(700)->AddShortcut(qvn::ShortcutFromString("Alt+F2"));
    preferences.Save();

    wxFileConfig file("quorvin", "", SettingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
    // The empty fallback tells a missing key from a stored false, which is written as "0".
    EXPECT_EQ("0", file.Read("CheckForUpdates", ""));
    EXPECT_FALSE(file.Read("ApplicationFont", "").empty());
    // Shortcuts of one command share a single value, joined by "|" in the order they were added.
    EXPECT_EQ("Ctrl+S|Alt+F2", file.Read("/keyprof0/Shortcut-File-Save", ""));
    EXPECT_EQ(wxString(qvn::DEFAULT_KEY_PROFILE_NAME), file.Read("/keyprof0/ProfileName", "")) << file.Read("/keyprof0/ProfileName", "");

    // Both values are changed in memory first, so the ones expected after Load can only come from
    // the stored settings.
    preferences.CheckForUpdates = true;
    preferences.ApplicationFont = wxFont();
    preferences.Load(config, nullptr);
    EXPECT_FALSE(preferences.CheckForUpdates);
    ASSERT_TRUE(preferences.ApplicationFont.IsOk());
    EXPECT_EQ(13, preferences.ApplicationFont.GetPointSize());
    // Loading again replaces the profiles; appending would give 2.
    ASSERT_EQ(1u, preferences.KeyProfiles.GetCount());
    EXPECT_EQ(2u, preferences.KeyProfiles.GetSelProfile()->GetCmdById(700)->GetShortcuts().size());
    EXPECT_TRUE(config->GetPath().empty()) << config->GetPath();  // back at the root

    preferences.ClearAllShortcuts();
    EXPECT_EQ(0u, preferences.KeyProfiles.GetCount());
    EXPECT_TRUE(preferences.DefaultShortcuts.empty());
}

TEST_F(PreferencesTest, NewSettingsDirectoryIsStoredAndOpened) {
    std::filesystem::create_directories(Root + "other");
    wxFileName other;
    other.AssignDir(wxString::FromUTF8(Root) + "other");
    EXPECT_TRUE(Hub->Preferences.SetSettingsDirectory(other));
    EXPECT_EQ(other.GetPathWithSep(), qvn::SettingsDirAsset().GetPathWithSep());
    // Get() is called after the switch so that it returns the config of the new directory. Flush
    // then forces the value to disk, where the file must appear.
    wxConfigBase::Get()->Write("Probe", 1L);
    wxConfigBase::Get()->Flush();
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(Root) + "other/quorvin.ini"));
}

// A directory in the ini's place: every write fails, leaves no temporary
// file beside it, and is logged once, naming the ini.
TEST(SettingsFile, AFailedWriteLeavesNoTemporaryAndLogsOnce) {
    qvn_test::TempDirClass dir("settings");
    // A directory of that name cannot be replaced by a file write even by a user with full rights,
    // so the failure does not depend on permissions.
    const wxString ini = dir.MakeDir("quorvin.ini");
    qvn::CacheDbLogCaptureClass log;
    {
        // The inner scope destroys the config before the directory and the log are examined, so
        // whatever its destructor writes or logs is counted too.
        qvn::SettingsFileConfigClass config("quorvin", ini);
        for (int i = 0; i < 3; ++i) {
            // A new value each round gives every Flush something to write: three failures, yet one
            // record.
            config.Write("Key", i);
            EXPECT_FALSE(config.Flush());
        }
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Root)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(std::vector<std::string>({"quorvin.ini"}), names);
    ASSERT_EQ(1u, log.Errors().size());
    EXPECT_TRUE(log.Errors()[0].StartsWith("Could not write the settings file: " + ini)) << log.Errors()[0];
}
