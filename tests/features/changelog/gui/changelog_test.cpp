// The change-log notice on a real settings file: shown once per new version
// (case and surrounding blanks do not count), a missing version file, and
// Help > See ChangeLog, which opens it every time and stores nothing.
#include "support/notebook_fixture.h"

#include <fstream>

#include <wx/fileconf.h>
#include <wx/menu.h>

#include "features/changelog/changelog_view_class.h"
#include "project/files/assets.h"
#include "project/events.h"
#include "project/files/file_modified_check.h"
#include "support/app_dirs.h"

namespace qvn_test {

namespace {

class ChangelogTest : public NotebookTest {
protected:
    ChangelogTest() {
        WriteSettingsBootstrap(Root);
        std::filesystem::create_directories(Root + "assets");
        IniPath = qvn::AppClass::PreferencesFile().GetFullPath();
        Hub->EventSink.PushHandler(&Opens);
        Opens.Bind(qvn::EVENT_CMD_FILE_OPEN,
                   [this](qvn::OpenFileCommandEventClass& event) { Opened.push_back(event.FullPath); });
    }
    ~ChangelogTest() override {
        Hub->EventSink.RemoveHandler(&Opens);
        delete wxConfigBase::Set(nullptr);
    }

    void WriteVersion(const std::string& text) { std::ofstream(Root + "assets/version.txt") << text; }

    // One start of the program: a fresh configuration object and feature,
    // the settings read, then the ready event.
    void Start() {
        delete wxConfigBase::Set(
            new wxFileConfig(wxEmptyString, wxEmptyString, IniPath, wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
        qvn::ChangelogFeatureClass feature(*Hub);
        feature.LoadPreferences(wxConfigBase::Get());
        wxCommandEvent ready(qvn::EVENT_APP_READY);
        feature.ProcessEventLocally(ready);
    }

    wxString Stored() {
        wxFileConfig reader(wxEmptyString, wxEmptyString, IniPath, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        return reader.Read("Changelog/LastVersion", "<absent>");
    }

    wxString IniPath;
    wxEvtHandler Opens;
    std::vector<wxString> Opened;
};

TEST_F(ChangelogTest, NewVersionOpensTheChangeLogOnceAndIsStored) {
    WriteVersion("1.2.0\n");
    Start();
    ASSERT_EQ(1u, Opened.size());
    EXPECT_EQ(qvn::ChangeLogFileAsset().GetFullPath(), Opened[0]);
    EXPECT_EQ("1.2.0", Stored());
    // The program's own write is not taken for an outside change.
    EXPECT_TRUE(Hub->ConfigModifiedTime.IsValid());
    EXPECT_EQ(qvn::FileModifiedTime(wxFileName(IniPath)), Hub->ConfigModifiedTime);

    const char* same[] = {"1.2.0", "  1.2.0 \n\n", "1.2.0-RC1"};
    WriteVersion(same[0]);
    Start();
    WriteVersion(same[1]);
    Start();
    EXPECT_EQ(1u, Opened.size());
    WriteVersion("1.2.0-rc1");
    Start();
    ASSERT_EQ(2u, Opened.size());
    WriteVersion(same[2]);
    Start();
    EXPECT_EQ(2u, Opened.size());
    EXPECT_EQ("1.2.0-rc1", Stored());
}

TEST_F(ChangelogTest, MissingVersionFileMatchesAnAbsentKey) {
    Start();
    EXPECT_TRUE(Opened.empty());
    EXPECT_EQ("<absent>", Stored());

    // Against a stored version it is a change: shown once, the empty text stored.
    WriteVersion("2.0");
    Start();
    wxRemoveFile(wxString(Root + "assets/version.txt"));
    Start();
    ASSERT_EQ(2u, Opened.size());
    EXPECT_EQ("", Stored());
    Start();
    EXPECT_EQ(2u, Opened.size());
}

TEST_F(ChangelogTest, HelpMenuOpensItEveryTimeAndLeavesTheKey) {
    WriteVersion("3.0");
    Start();
    ASSERT_EQ(1u, Opened.size());
    qvn::ChangelogFeatureClass feature(*Hub);
    qvn::ChangelogViewClass view(feature);
    wxMenu help;
    view.AddHelpMenuItems(&help);
    wxMenuItem* item = help.FindItem(qvn::ID_HELP_CHANGELOG);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ("See ChangeLog", item->GetItemLabelText());
    EXPECT_EQ("Open the quorvin ChangeLog file", item->GetHelp());
    for (int i = 0; i < 2; ++i) {
        wxCommandEvent menu(wxEVT_MENU, 18099);
        view.ProcessEventLocally(menu);
    }
    EXPECT_EQ(3u, Opened.size());
    EXPECT_EQ("3.0", Stored());
}

}  // namespace

}  // namespace qvn_test
