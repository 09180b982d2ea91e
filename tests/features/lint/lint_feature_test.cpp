// The lint feature: its five switches on the settings file, and the "vendor"
// rules it keeps in "lint_suppressions.csv" as projects come and go.
#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "support/hub_fixture.h"
#include "features/lint/lint_feature_class.h"
#include "project/events.h"
#include "project/files/projects.h"
#include "project_php/globals_class.h"
#include "support/temp_dir.h"

namespace {

// Reads in binary so that line ends and odd bytes compare exactly as they stand on disk. A file
// that can't be opened gives an empty string, not an error, so a missing file shows up in the
// comparison that follows.
std::string ReadAll(const wxString& path) {
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Members are initialised in the order they are declared, so Globals has to stand after the two
// tag cache members it is built with, and Feature after Globals.
class LintFeatureTest : public qvn_test::HubFixtureClass {
protected:
    LintFeatureTest() : Globals(AppState, TagCacheFile, TagCacheSession), Feature(*Hub, Globals) {}

    // The relative path is appended directly, so this relies on Root ending in a separator.
    wxString RulesFile() const { return wxString::FromUTF8(Root) + "settings/lint_suppressions.csv"; }

    qvn::ProjectClass ProjectAt(const wxString& root) {
        qvn::ProjectClass project;
        project.AddSource(root);
        return project;
    }

    // The event carries a pointer to the caller's vector. ProcessEvent runs the handlers before it
    // returns, so a braced list passed as the argument is still alive while they read it, and a
    // test can look at the rules file straight after the call.
    void Send(wxEventType type, const std::vector<qvn::ProjectClass>& projects) {
        qvn::ProjectEventClass event(type, &projects);
        Feature.ProcessEvent(event);
    }

    wxFileName TagCacheFile;
    soci::session TagCacheSession;
    qvn::GlobalsClass Globals;
    qvn::LintFeatureClass Feature;
    qvn_test::TempDirClass Www{"lint-www"};
};

}  // namespace

TEST_F(LintFeatureTest, SwitchesReadAndWrittenUnderTheirKeys) {
    const qvn::LintOptionsClass defaults;
    EXPECT_TRUE(defaults.CheckOnSave);
    EXPECT_TRUE(defaults.CheckUninitializedVariables);
    EXPECT_FALSE(defaults.CheckUnknownIdentifiers);
    EXPECT_TRUE(defaults.CheckFunctionArgumentCount);
    EXPECT_FALSE(defaults.CheckGlobalScopeVariables);

    // Both keys hold the opposite of their default, so a load that did nothing would fail here.
    wxStringInputStream input("[LintCheck]\nCheckOnSave=0\nCheckUnknownIdentifiers=1\n");
    wxFileConfig config(input);
    Feature.LoadPreferences(&config);
    EXPECT_FALSE(Feature.Options.CheckOnSave);
    EXPECT_TRUE(Feature.Options.CheckUnknownIdentifiers);
    EXPECT_TRUE(Feature.Options.CheckUninitializedVariables);  // missing key: unchanged

    Feature.Options.CheckGlobalScopeVariables = true;
    Feature.Options.CheckFunctionArgumentCount = false;
    // Set returns the configuration that was current. The test's own file takes its place, so what
    // the saved event writes is read back through Get and the real settings stay untouched.
    wxConfigBase* old = wxConfigBase::Set(new wxFileConfig("", "", Www.Join("lint.ini"), "", wxCONFIG_USE_LOCAL_FILE));
    wxCommandEvent saved(qvn::EVENT_APP_PREFERENCES_SAVED);
    Feature.ProcessEvent(saved);
    wxConfigBase* written = wxConfigBase::Get();
    // Each expected value differs from the one before it (true, false, true, false), so a Read
    // that left the variable alone would be noticed.
    bool value = true;
    EXPECT_TRUE(written->Read("/LintCheck/CheckOnSave", &value));
    EXPECT_FALSE(value);
    EXPECT_TRUE(written->Read("/LintCheck/CheckGlobalScopeVariables", &value));
    EXPECT_TRUE(value);
    EXPECT_TRUE(written->Read("/LintCheck/CheckFunctionArgumentCount", &value));
    EXPECT_FALSE(value);
    // Puts the earlier configuration back and deletes the test's, which this second Set returns.
    delete wxConfigBase::Set(old);
}

TEST_F(LintFeatureTest, VendorRulesFollowTheProjectsAndKeepTheUsersLines) {
    // BeforeLast cuts the "/vendor" off again, so shop is the project's root with a vendor
    // directory already inside it.
    const wxString shop = Www.MakeDir("shop/vendor").BeforeLast('/');
    const wxString blog = Www.MakeDir("blog/vendor").BeforeLast('/');
    const wxString bare = Www.MakeDir("bare");
    // The user's file: a comment, a bad line and a rule for a directory that is gone.
    const std::string mine = "# mine\nnot a rule\nSKIP_ALL,," + Www.Join("gone/vendor/").ToStdString() + "\n";
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the first event.
    std::ofstream(RulesFile().ToStdString()) << mine;

    Send(qvn::EVENT_APP_PROJECTS_CREATED, {ProjectAt(bare)});  // no vendor directory
    EXPECT_EQ(mine, ReadAll(RulesFile()));
    Send(qvn::EVENT_APP_PROJECTS_CREATED, {ProjectAt(shop)});
    const std::string shopRule = "SKIP_ALL,," + shop.ToStdString() + "/vendor/\n";
    EXPECT_EQ(mine + shopRule, ReadAll(RulesFile()));
    // The shop is sent a second time and must not get a second rule; the blog's rule goes after
    // it, and the bare project adds nothing.
    Send(qvn::EVENT_APP_PROJECTS_UPDATED, {ProjectAt(shop), ProjectAt(blog), ProjectAt(bare)});
    const std::string blogRule = "SKIP_ALL,," + blog.ToStdString() + "/vendor/\n";
    EXPECT_EQ(mine + shopRule + blogRule, ReadAll(RulesFile()));

    // The shop stays a source of a remaining project: its rule stays.
    AppState.Projects = {ProjectAt(shop)};
    // Both projects are named as removed, but just the blog's line goes. The user's rule for the
    // missing directory stays too, since it belongs to neither project.
    Send(qvn::EVENT_APP_PROJECTS_REMOVED, {ProjectAt(shop), ProjectAt(blog)});
    EXPECT_EQ(mine + shopRule, ReadAll(RulesFile()));
    // The bad line in the user's file was passed over without a log record.
    EXPECT_TRUE(Log->Records.empty());
}

TEST_F(LintFeatureTest, NewRulesFileHasTheHeaderAndADirectoryInItsPlaceIsLeftAlone) {
    const wxString shop = Www.MakeDir("shop/vendor").BeforeLast('/');
    Send(qvn::EVENT_APP_PROJECTS_CREATED, {ProjectAt(shop)});
    const std::string text = ReadAll(RulesFile());
    // No rules file exists beforehand, so the feature creates it. Position 0 shows that nothing
    // stands before the header.
    EXPECT_EQ(0u, text.find("# each supression is in its own line"));
    EXPECT_NE(std::string::npos, text.find("\nSKIP_ALL,," + shop.ToStdString() + "/vendor/\n"));

    // From here a directory has the rules file's name, so it can be neither read nor replaced as a
    // file.
    std::filesystem::remove(RulesFile().ToStdString());
    std::filesystem::create_directory(RulesFile().ToStdString());
    Send(qvn::EVENT_APP_PROJECTS_UPDATED, {ProjectAt(shop)});
    Send(qvn::EVENT_APP_PROJECTS_REMOVED, {ProjectAt(shop)});
    EXPECT_TRUE(wxFileName::DirExists(RulesFile()));
    // One message for each of the two events. The assertion stops the test before Records[0] is
    // read from an empty list.
    ASSERT_EQ(2u, Log->Records.size());
    EXPECT_NE(wxNOT_FOUND, Log->Records[0].Find("Could not load file: " + RulesFile()));
}
