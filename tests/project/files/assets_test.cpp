/*
 * Checks where the program finds its settings, caches, detectors, assets and temporary directory.
 * The four base directories are process-wide state set through SetAssetDirectories, and the
 * fixture points them into a temporary tree for each test. A bootstrap file is searched for in the
 * working, executable and user configuration directories in that order, and the one found decides
 * the settings directory, from which the cache and local detector paths follow. Asset paths are
 * derived from the executable's directory instead. The temporary directory tests prepare what is
 * already on disk and check which candidate is chosen.
 */
#include "project/files/assets.h"
#include "project/icons/image_assets.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/ffile.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace qvn;

// Working, executable, user configuration and temporary directories all
// redirected into one temporary tree.
class AssetPathsTest : public ::testing::Test {
protected:
    qvn_test::TempDirClass Root;
    wxString Work, Exe, Config, Temp;

    void SetUp() override {
        // Each base ends in a separator, so the tests can append a name directly and compare the
        // result with GetPathWithSep().
        Work = Root.MakeDir("work") + "/";
        // The extra level matters: with the executable in install/bin, the assets are expected in
        // install/assets, beside bin and not inside it.
        Exe = Root.MakeDir("install/bin") + "/";
        Config = Root.MakeDir("home") + "/";
        Temp = Root.MakeDir("tmp") + "/";
        SetAssetDirectories({Work, Exe, Config, Temp});
    }
    // The directories outlive the fixture, so without this reset later tests in the process would
    // still resolve paths into this tree.
    void TearDown() override { SetAssetDirectories(AssetDirectoriesClass()); }

    // The assertions need a void function and return from this helper alone; a test that calls it
    // carries on after a failure.
    static void WriteBootstrap(const wxString& dir, const wxString& contents) {
        wxFFile file(dir + ".quorvin-bootstrap.ini", "wb");
        ASSERT_TRUE(file.IsOpened());
        ASSERT_TRUE(file.Write(contents));
    }

    static wxString ReadBootstrapKey(const wxString& dir) {
        // The file is passed as the local one with no global file, so no other configuration is
        // mixed in. The default "<absent>" tells a missing key from one with an empty value.
        wxFileConfig config(wxEmptyString, wxEmptyString, dir + ".quorvin-bootstrap.ini", wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE);
        return config.Read("SettingsDirectory", "<absent>");
    }
};

TEST_F(AssetPathsTest, NoBootstrapAnywhereUsesUserConfigDir) {
    EXPECT_EQ(BootstrapConfigFileAsset().GetFullPath(), Config + ".quorvin-bootstrap.ini");
    // Checked first to show that the call to SettingsDirAsset() is what creates the directory. The
    // default location does not count as configured, so ConfiguredSettingsDirAsset() stays
    // invalid.
    ASSERT_FALSE(wxDirExists(Config + ".quorvin"));
    const wxFileName settings = SettingsDirAsset();
    EXPECT_EQ(settings.GetPathWithSep(), Config + ".quorvin/");
    EXPECT_TRUE(wxDirExists(Config + ".quorvin"));
    EXPECT_FALSE(ConfiguredSettingsDirAsset().IsOk());
    EXPECT_FALSE(wxFileExists(Config + ".quorvin-bootstrap.ini")) << "reading writes nothing";
}

TEST_F(AssetPathsTest, WorkingDirectoryBootstrapWins) {
    WriteBootstrap(Work, "SettingsDirectory=/data/s\n");
    // Both files exist with different values, so the resulting path shows which one was read.
    WriteBootstrap(Exe, "SettingsDirectory=/data/other\n");
    EXPECT_EQ(BootstrapConfigFileAsset().GetFullPath(), Work + ".quorvin-bootstrap.ini");
    EXPECT_EQ(SettingsDirAsset().GetPathWithSep(), "/data/s/");
    EXPECT_EQ(ConfiguredSettingsDirAsset().GetPathWithSep(), "/data/s/");
    EXPECT_FALSE(wxDirExists("/data/s")) << "a configured directory is not created";
    EXPECT_EQ(TagCacheAsset().GetFullPath(), "/data/s/tags.db");
    EXPECT_EQ(DetectorCacheAsset().GetFullPath(), "/data/s/detectors.db");
    EXPECT_EQ(JsTagCacheAsset().GetFullPath(), "/data/s/js_tags.db");
    EXPECT_EQ(LintSuppressionsFileAsset().GetFullPath(), "/data/s/lint_suppressions.csv");
}

TEST_F(AssetPathsTest, ExecutableBootstrapBeforeUserConfig) {
    WriteBootstrap(Exe, "SettingsDirectory=/data/exe\n");
    WriteBootstrap(Config, "SettingsDirectory=/data/home\n");
    EXPECT_EQ(SettingsDirAsset().GetPathWithSep(), "/data/exe/");
}

TEST_F(AssetPathsTest, BootstrapWithoutKeyUsesDotQuorvinBesideIt) {
    // A bootstrap file without the key still fixes the place: the default directory goes beside
    // that file, not into the user configuration directory.
    WriteBootstrap(Exe, "[other]\nKey=1\n");
    EXPECT_EQ(SettingsDirAsset().GetPathWithSep(), Exe + ".quorvin/");
    EXPECT_TRUE(wxDirExists(Exe + ".quorvin"));
    EXPECT_FALSE(ConfiguredSettingsDirAsset().IsOk());
}

TEST_F(AssetPathsTest, EmptyValueMeansNoneChosen) {
    WriteBootstrap(Work, "SettingsDirectory=\n");
    EXPECT_FALSE(ConfiguredSettingsDirAsset().IsOk());
    EXPECT_EQ(SettingsDirAsset().GetPathWithSep(), Work + ".quorvin/");
    // Used as a directory, the empty value would leave the bare name "tags.db", which the system
    // resolves against the current directory. The default beside the bootstrap file is used
    // instead.
    EXPECT_EQ(TagCacheAsset().GetFullPath(), Work + ".quorvin/tags.db") << "never relative to the working dir";
}

TEST_F(AssetPathsTest, SetSettingsDirChoosesTheBootstrapFile) {
    wxFileName portable;
    // This directory lies below the executable's own, so the choice is recorded in the bootstrap
    // file there. The value is stored without a trailing separator.
    portable.AssignDir(Exe + "settings");
    ASSERT_TRUE(SetSettingsDirAsset(portable));
    EXPECT_EQ(ReadBootstrapKey(Exe), Exe + "settings");
    EXPECT_FALSE(wxFileExists(Config + ".quorvin-bootstrap.ini"));
    EXPECT_EQ(SettingsDirAsset().GetPathWithSep(), Exe + "settings/");

    wxFileName elsewhere;
    // Outside the installation the choice goes to the user configuration directory. The call
    // reports success because the file was written, even though another bootstrap file takes
    // precedence.
    elsewhere.AssignDir(Root.Join("data/s"));
    ASSERT_TRUE(SetSettingsDirAsset(elsewhere));
    EXPECT_EQ(ReadBootstrapKey(Config), Root.Join("data/s"));
    // The executable's file still wins the search.
    EXPECT_EQ(SettingsDirAsset().GetPathWithSep(), Exe + "settings/");
}

TEST_F(AssetPathsTest, SetSettingsDirRewritesTheWorkingDirectoryBootstrap) {
    // An existing file in the working directory wins the search, so the new choice has to replace
    // its value; written anywhere else it would have no effect.
    WriteBootstrap(Work, "SettingsDirectory=/data/old\n");
    wxFileName chosen;
    chosen.AssignDir(Root.Join("data/new"));
    ASSERT_TRUE(SetSettingsDirAsset(chosen));
    EXPECT_EQ(ReadBootstrapKey(Work), Root.Join("data/new"));
    EXPECT_EQ(SettingsDirAsset().GetPathWithSep(), Root.Join("data/new/"));
    EXPECT_FALSE(wxFileExists(Config + ".quorvin-bootstrap.ini"));
}

TEST_F(AssetPathsTest, PrefixOfTheInstallationIsNotBelowIt) {
    wxFileName sibling;
    // As text, "install/binaries" begins with "install/bin", but it is a different directory. The
    // test for "below the installation" must compare whole path components, or this choice would
    // land beside the executable.
    sibling.AssignDir(Root.Join("install/binaries/settings"));
    ASSERT_TRUE(SetSettingsDirAsset(sibling));
    EXPECT_FALSE(wxFileExists(Exe + ".quorvin-bootstrap.ini"));
    EXPECT_EQ(ReadBootstrapKey(Config), Root.Join("install/binaries/settings"));
}

TEST_F(AssetPathsTest, LocalDetectorDirectoriesAreCreated) {
    // Created here because a configured settings directory is not created on lookup; the calls
    // below add just their own subdirectories.
    const wxString settings = Root.MakeDir("data/s") + "/";
    WriteBootstrap(Work, "SettingsDirectory=" + settings.BeforeLast('/') + "\n");
    // The directories are created by these calls while the array is filled. The order must match
    // the names below, as the two arrays are compared by index.
    const wxFileName dirs[] = {UrlTagDetectorsLocalAsset(), TemplateFilesDetectorsLocalAsset(),
                               TagDetectorsLocalAsset(), DatabaseTagDetectorsLocalAsset(),
                               ConfigTagDetectorsLocalAsset()};
    const char* names[] = {"url_detectors", "template_files_detectors", "tag_detectors", "database_detectors",
                           "config_detectors"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dirs[i].GetPathWithSep(), settings + names[i] + "/");
        EXPECT_TRUE(dirs[i].DirExists()) << names[i];
        // Their scripts run automatically: nobody else may write there.
        struct stat info;
        // The mask drops the file type bits and leaves the permissions, which must be exactly
        // 0700: full access for the owner and none for group or others.
        ASSERT_EQ(stat(dirs[i].GetPath().fn_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << names[i];
    }
}

TEST_F(AssetPathsTest, AssetDirectoryBesideTheExecutable) {
    // Nothing has been created under install/assets at this point, so these paths are built
    // without requiring the files to exist.
    EXPECT_EQ(AssetRootDir().GetPathWithSep(), Root.Join("install/assets/"));
    EXPECT_EQ(NativeFunctionsAsset().GetFullPath(), Root.Join("install/assets/php.db"));
    EXPECT_EQ(ResourceSqlSchemaAsset().GetFullPath(), Root.Join("install/assets/sql/resources.sql"));
    EXPECT_EQ(DetectorSqlSchemaAsset().GetFullPath(), Root.Join("install/assets/sql/detectors.sql"));
    EXPECT_EQ(UrlTagDetectorsGlobalAsset().GetPathWithSep(),
              Root.Join("install/assets/php_detectors/url_detectors/"));
    EXPECT_EQ(ConfigTagDetectorsGlobalAsset().GetPathWithSep(),
              Root.Join("install/assets/php_detectors/config_detectors/"));
    EXPECT_EQ(SkeletonsBaseAsset().GetPathWithSep(), Root.Join("install/assets/skeletons/"));
    EXPECT_EQ(LicenseFileAsset().GetFullPath(), Root.Join("install/assets/eula.txt"));
}

// A build tree keeps the assets it makes in generated-assets/ beside assets/;
// an installation has them in assets/, which wins when both hold the file.
TEST_F(AssetPathsTest, GeneratedAssetsAreReadBesideTheAssetDirectory) {
    // The asset directory exists but is empty, so the lookup falls back file by file and not
    // because the whole directory is missing.
    Root.MakeDir("install/assets");
    Root.Write("install/generated-assets/php.db", "built");
    Root.Write("install/generated-assets/sql/resources.sql", "built");
    EXPECT_EQ(NativeFunctionsAsset().GetFullPath(), Root.Join("install/generated-assets/php.db"));
    EXPECT_EQ(ResourceSqlSchemaAsset().GetFullPath(), Root.Join("install/generated-assets/sql/resources.sql"));
    EXPECT_EQ(VersionFileAsset().GetFullPath(), Root.Join("install/assets/version.txt"))
        << "a file in neither directory is named in the asset directory";

    // With the file now in both places the answer changes, which also shows that the lookup is
    // repeated on each call and not remembered.
    Root.Write("install/assets/php.db", "installed");
    EXPECT_EQ(NativeFunctionsAsset().GetFullPath(), Root.Join("install/assets/php.db"));
}

// Does not use the fixture, because the default directories have to be in force for the real asset
// files to be found.
TEST(AssetRealPathsTest, BuiltExecutableFindsTheRepositoryAssets) {
    SetAssetDirectories(AssetDirectoriesClass());
    for (const wxFileName& file : {VersionFileAsset(), ChangeLogFileAsset(), LicenseFileAsset()}) {
        EXPECT_TRUE(file.FileExists()) << file.GetFullPath();
    }
    wxString version;
    wxFFile(VersionFileAsset().GetFullPath(), "rb").ReadAll(&version);
    // Compares just the start, so a new 0.x version or a line break at the end of the file does
    // not fail the test.
    EXPECT_TRUE(version.StartsWith("0.")) << version;
}

TEST_F(AssetPathsTest, MissingIconGivesInvalidBitmap) {
    EXPECT_FALSE(BitmapImageAsset("no-such-icon").IsOk());
    EXPECT_FALSE(BitmapImageButtonPrepAsset("no-such-icon").IsOk());
    EXPECT_FALSE(AutoCompleteImageAsset("no-such-image").IsOk());
}

// Uses lstat so that a link to a directory is seen as a link and refused. The owner must be the
// effective user, and the mode must be exactly 0700; 0750 would already fail.
bool IsPrivateDirectoryOfMine(const wxString& path) {
    struct stat info;
    return lstat(path.fn_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 0777) == 0700;
}

TEST_F(AssetPathsTest, TempDirIsPrivate) {
    const wxFileName temp = TempDirAsset();
    EXPECT_EQ(temp.GetPathWithSep(), Temp + "quorvin/");
    EXPECT_TRUE(IsPrivateDirectoryOfMine(Temp + "quorvin"));
    // The second call meets the directory made by the first and has to accept it instead of moving
    // on to another name.
    EXPECT_EQ(TempDirAsset().GetPathWithSep(), Temp + "quorvin/") << "the same directory on every call";
}

TEST_F(AssetPathsTest, TempDirOpenToOthersIsClosed) {
    ASSERT_EQ(mkdir((Temp + "quorvin").fn_str(), 0777), 0);
    // The mode given to mkdir is reduced by the umask, for example from 0777 to 0755 with a umask
    // of 022. chmod sets the bits exactly, and the lookup must then tighten the existing
    // directory.
    chmod((Temp + "quorvin").fn_str(), 0777);
    EXPECT_EQ(TempDirAsset().GetPathWithSep(), Temp + "quorvin/");
    EXPECT_TRUE(IsPrivateDirectoryOfMine(Temp + "quorvin"));
}

TEST_F(AssetPathsTest, PlantedTempDirIsNotUsed) {
    const wxString elsewhere = Root.MakeDir("attacker") + "/";
    // The target is a real directory of the same user, so being a link is what rules this name
    // out. The next candidate carries the user id, such as "quorvin-1000" for user 1000.
    ASSERT_EQ(symlink(elsewhere.BeforeLast('/').fn_str(), (Temp + "quorvin").fn_str()), 0);
    const wxString perUser = Temp + wxString::Format("quorvin-%lu/", static_cast<unsigned long>(geteuid()));
    EXPECT_EQ(TempDirAsset().GetPathWithSep(), perUser);
    EXPECT_TRUE(IsPrivateDirectoryOfMine(perUser.BeforeLast('/')));

    // A plain file in both places: the fallback in the user's own directory.
    wxRemoveFile(Temp + "quorvin");
    // The directory is empty, so Rmdir can remove it. A plain file then takes each of the two
    // names, and neither can become a directory.
    wxFileName::Rmdir(perUser);
    wxFFile(Temp + "quorvin", "wb").Write("x");
    wxFFile(perUser.BeforeLast('/'), "wb").Write("x");
    EXPECT_EQ(TempDirAsset().GetPathWithSep(), Config + ".quorvin-tmp/");
    EXPECT_TRUE(IsPrivateDirectoryOfMine(Config + ".quorvin-tmp"));
}

TEST_F(AssetPathsTest, TempDirOfAnotherUserIsNotUsed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "handing a directory to another user needs root";
    }
    const wxString planted = Temp + "quorvin";
    ASSERT_EQ(mkdir(planted.fn_str(), 0777), 0);
    ASSERT_EQ(chown(planted.fn_str(), 65534, 65534), 0);
    // This is a real directory, and ownership is what disqualifies it. The test leaves open which
    // candidate is used instead and asks just that it is private.
    EXPECT_NE(TempDirAsset().GetPathWithSep(), planted + "/");
    EXPECT_TRUE(IsPrivateDirectoryOfMine(TempDirAsset().GetPath()));
}

}  // namespace
