// The first-run wizard's pages and licence on real windows: the checks made
// when a page is left and what they write into the preference records.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <soci/soci.h>
#include <wx/wx.h>

#include "features/new_user/new_user_panels.h"
#include "features/version_update/version_update_action_class.h"
#include "project/app/preferences_class.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project_php/globals_class.h"
#include "support/app_dirs.h"
#include "support/modal_answers.h"
#include "support/temp_dir.h"

namespace {

// Each test gets its own directory tree, and the pages are children of a frame that is never
// shown. Globals is declared after the three members it is built with.
class NewUserPagesTest : public ::testing::Test {
protected:
    NewUserPagesTest() : Root(qvn_test::MakeAppDirectories("/tmp/quorvin-new-user-XXXXXX", {"picked"})) {
        // The shipped assets beside bin/, for the licence text.
        std::filesystem::create_directory_symlink(QVN_SOURCE_DIR "/assets", Root + "assets");
        Frame = new wxFrame(nullptr, wxID_ANY, "new user");
    }
    // The frame goes first and takes the pages still on it along. The asset directories are global
    // state and are reset for the next test. remove_all deletes the link to the shipped assets,
    // not what it points to, and with an error code it doesn't throw out of the destructor.
    ~NewUserPagesTest() override {
        Frame->Destroy();
        qvn::SetAssetDirectories(qvn::AssetDirectoriesClass());
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }

    // The texts of all message boxes since the fixture was made, in order, so a test can compare
    // the whole list once at its end.
    std::vector<wxString> Messages() const {
        std::vector<wxString> messages;
        for (const auto& message : Answers.Messages) {
            messages.push_back(message.Message);
        }
        return messages;
    }

    std::string Root;
    wxFrame* Frame;
    qvn_test::ModalAnswersClass Answers;
    qvn::PreferencesClass Preferences;
    qvn::AppStateClass AppState;
    wxFileName TagCacheFile;
    soci::session TagCacheSession;
    qvn::GlobalsClass Globals{AppState, TagCacheFile, TagCacheSession};
};

TEST_F(NewUserPagesTest, TheSettingsPageChoosesAnExistingCustomDirectoryOrADotQuorvin) {
    wxFileName chosen;
    auto* page = new qvn::NewUserSettingsPanelClass(Frame, Preferences, chosen);
    // The user data directory is the choice a new page starts with, and its label shows the full
    // path it stands for.
    EXPECT_TRUE(page->UserDataDirectory->GetValue());
    EXPECT_TRUE(page->UserDataDirectory->GetLabel().EndsWith(" (" + wxString(Root) + "home/.quorvin)"));

    page->CustomDirectory->SetValue(true);
    // A custom directory has to exist already: the page refuses a missing one with a message and
    // doesn't create it. For the two fixed choices below, the directory must exist once the page
    // is left.
    page->SettingsDirectory->SetPath(wxString(Root) + "missing");
    EXPECT_FALSE(page->TransferDataFromWindow());
    page->SettingsDirectory->SetPath(wxString(Root) + "picked");
    EXPECT_TRUE(page->TransferDataFromWindow());
    EXPECT_EQ(wxString(Root) + "picked", chosen.GetPath());

    page->ApplicationDirectory->SetValue(true);
    EXPECT_TRUE(page->TransferDataFromWindow());
    EXPECT_EQ(wxString(Root) + "bin/.quorvin", chosen.GetPath());
    EXPECT_TRUE(wxDirExists(chosen.GetPath()));
    // A portable choice keeps its bootstrap file beside the executable.
    ASSERT_TRUE(qvn::SetSettingsDirAsset(chosen));
    EXPECT_TRUE(wxFileExists(wxString(Root) + "bin/.quorvin-bootstrap.ini"));

    page->UserDataDirectory->SetValue(true);
    EXPECT_TRUE(page->TransferDataFromWindow());
    EXPECT_EQ(wxString(Root) + "home/.quorvin", chosen.GetPath());
    EXPECT_TRUE(wxDirExists(chosen.GetPath()));
    // Exactly one message for the whole walk, from the missing directory; the three accepted
    // choices gave none.
    EXPECT_EQ(Messages(), (std::vector<wxString>{"Custom settings directory must exist."}));
}

TEST_F(NewUserPagesTest, TheUpdateBoxIsBoundOnlyWhenTheBuildNamesAnUpdateServer) {
    // The update settings are global, so they are put back at the end. The loop uses EXPECT, not
    // ASSERT, so a failed check doesn't skip that.
    const qvn::VersionExchangeSettingsClass saved = qvn::VersionExchangeSettings();
    for (const char* url : {"http://127.0.0.1:9/updates.php", ""}) {
        const bool server = *url != '\0';
        qvn::VersionExchangeSettingsClass settings;
        settings.Url = url;
        qvn::SetVersionExchangeSettings(settings);
        // On in both rounds, so the unticked box in the second comes from the missing server and
        // not from the preference.
        Preferences.CheckForUpdates = true;
        wxFileName chosen;
        auto* page = new qvn::NewUserSettingsPanelClass(Frame, Preferences, chosen);
        EXPECT_EQ(server, page->CheckForUpdates->GetValue()) << url;
        EXPECT_EQ(server, page->CheckForUpdates->IsEnabled()) << url;
        EXPECT_EQ(!server, page->NoUpdateServerNote->IsShown()) << url;
        EXPECT_EQ(server ? "" : "This build has no update server", page->NoUpdateServerNote->GetLabelText()) << url;
        // Unticked by the user it turns the checks off; unticked for want of
        // a server it leaves the preference alone.
        page->CheckForUpdates->SetValue(false);
        EXPECT_TRUE(page->TransferDataFromWindow());
        // With a server the unticked box writes false. Without one the preference keeps the true
        // it was given above.
        EXPECT_EQ(!server, Preferences.CheckForUpdates) << url;
        page->Destroy();
    }
    qvn::SetVersionExchangeSettings(saved);
}

TEST_F(NewUserPagesTest, ThePhpPageNeedsAnExecutableOrAFixedVersion) {
    qvn::PhpEnvironmentClass& php = Globals.Environment.Php;
    struct {
        bool Installed;
        const char* Path;
        // Index in the version list. Without PHP, entry 0 is refused, while entry 1 gives version
        // 0 and entry 2 gives version 1, so the stored value is the index less one.
        int Choice;
        bool Accepted;
        // In the refused rows this is the PHP_54 set before the page was built, which shows that a
        // refused page leaves the version alone.
        int Version;
        bool IsAuto;
    } cases[] = {
        {true, "", 1, false, 1, true},
        {true, "/no/such/php", 1, false, 1, true},
        {false, "", 0, false, 1, true},
        {false, "", 1, true, 0, false},
        {false, "/usr/bin/php", 2, true, 1, false},
        // With PHP installed the version choice changes nothing.
        {true, "/usr/bin/php", 1, true, 1, true},
    };
    for (const auto& c : cases) {
        // Accepted cases write into the same record, so the starting values are set again for each
        // one.
        php.Version = dabrin::PHP_54;
        php.IsAuto = true;
        php.PhpExecutablePath = "unchanged";
        auto* page = new qvn::NewUserPhpSettingsPanelClass(Frame, Globals);
        page->Installed->SetValue(c.Installed);
        page->PhpExecutable->SetPath(c.Path);
        page->Version->SetSelection(c.Choice);
        EXPECT_EQ(c.Accepted, page->TransferDataFromWindow()) << c.Path << " " << c.Choice;
        EXPECT_EQ(c.Version, php.Version) << c.Path << " " << c.Choice;
        EXPECT_EQ(c.IsAuto, php.IsAuto) << c.Path << " " << c.Choice;
        // The installed flag follows the box even when the page is refused: the third row is
        // refused, yet the flag goes from true to false.
        EXPECT_EQ(c.Installed, php.Installed);
        // The path is written just when the page is accepted, and then also for a PHP marked as
        // not installed, as in the fifth row.
        EXPECT_EQ(c.Accepted ? wxString(c.Path) : wxString("unchanged"), php.PhpExecutablePath);
        page->Destroy();
    }
    // One message for each of the three refused rows, in the order of the table.
    EXPECT_EQ(Messages(), (std::vector<wxString>{
                              "PHP Executable must exist.", "PHP Executable must exist.",
                              "Since PHP is not available you must provide the PHP version to use during parsing.",
                          }));
}

TEST_F(NewUserPagesTest, ThePhpPageOffersThePhpFoundOnPath) {
    qvn::PhpEnvironmentClass& php = Globals.Environment.Php;
    qvn_test::TempDirClass bin("path");
    const wxString fake = bin.Join("php");
    std::ofstream(fake.utf8_string()) << "#!/bin/sh\n";
    // A program found on PATH has to be executable. This assertion comes before PATH is changed,
    // so a failure here leaves the environment as it was.
    ASSERT_EQ(0, chmod(fake.utf8_str(), 0755));
    wxString oldPath;
    wxGetEnv("PATH", &oldPath);
    struct {
        const char* Path;  // PATH while the page is built
        bool Installed;    // PHP marked installed before
        const char* Named; // the executable named before
        // An offer needs all three: a php on PATH, PHP not marked as installed, and no executable
        // named so far. Each later row breaks one of these conditions.
        bool Offered;
    } cases[] = {
        {"", false, "", true},  // the PATH directory of the case's fake php
        {"/nowhere", false, "", false},
        {"", false, "/usr/bin/php7", false},
        {"", true, "", false},
    };
    for (const auto& c : cases) {
        // An empty Path stands for the fake's directory, whose name is not known when the table is
        // written.
        wxSetEnv("PATH", *c.Path ? wxString(c.Path) : bin.Path() + ":/nowhere");
        php.Installed = c.Installed;
        php.PhpExecutablePath = c.Named;
        auto* page = new qvn::NewUserPhpSettingsPanelClass(Frame, Globals);
        // The box is ticked either by the offer or because PHP was marked as installed already.
        EXPECT_EQ(c.Offered || c.Installed, page->Installed->GetValue()) << c.Path << c.Named;
        EXPECT_EQ(c.Offered ? fake : wxString(), page->PhpExecutable->GetPath()) << c.Path << c.Named;
        // Nothing is taken before the page is accepted; then the user's choice is.
        EXPECT_EQ(c.Installed, php.Installed);
        // The user first declines the offer, which needs a fixed version to be accepted, and then
        // takes it. The path stays in its field in between, so ticking the box again is enough.
        if (c.Offered) {
            page->Installed->SetValue(false);
            page->Version->SetSelection(2);
            EXPECT_TRUE(page->TransferDataFromWindow());
            EXPECT_FALSE(php.Installed);
            page->Installed->SetValue(true);
            EXPECT_TRUE(page->TransferDataFromWindow());
            EXPECT_TRUE(php.Installed);
            EXPECT_EQ(fake, php.PhpExecutablePath);
        }
        page->Destroy();
    }
    // PATH belongs to the whole test program, so later tests need the old value back.
    wxSetEnv("PATH", oldPath);
}

// The fields are reached by position: 0 is PHP, 5 is YAML and 9 is the miscellaneous list. A value
// of blanks counts as empty, and the message names the list concerned.
TEST_F(NewUserPagesTest, TheAssociationsPageKeepsEveryListNonBlank) {
    qvn::FileTypeClass& types = AppState.FileTypes;
    auto* page = new qvn::NewUserAssociationsPanelClass(Frame, types);
    EXPECT_EQ(types.PhpFileExtensions, page->Fields[0]->GetValue());
    EXPECT_EQ(types.MiscFileExtensions, page->Fields[9]->GetValue());
    page->Fields[5]->SetValue("  ");
    page->Fields[0]->SetValue("*.php;*.phtml");
    EXPECT_FALSE(page->Validate());
    EXPECT_EQ(Messages(), (std::vector<wxString>{"YAML must have a value."}));
    page->Fields[5]->SetValue("*.yaml");
    // Validate runs first, and nothing is transferred if it fails.
    EXPECT_TRUE(page->Validate() && page->TransferDataFromWindow());
    EXPECT_EQ("*.yaml", types.YamlFileExtensions);
    EXPECT_EQ("*.php;*.phtml", types.PhpFileExtensions);
}

// A single line break becomes one space, with the blanks around it removed: "a \r\n  b" gives "a
// b". A run of blank lines becomes one empty line, whatever its length and line endings. Breaks at
// the end are dropped, so a text of nothing but blanks and breaks gives an empty string.
TEST(NewUserLicenseTextTest, LinesOfAParagraphFlowAndParagraphsStayApart) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"Title\n\nOne line\nand its rest.\n\nNext.\n", "Title\n\nOne line and its rest.\n\nNext."},
        {"a \r\n  b\r\n\r\n\r\n\nc", "a b\n\nc"},
        {"\n\n  \n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qvn::FlowLicenseParagraphs(c.text), wxString(c.shown)) << c.text;
    }
}

TEST_F(NewUserPagesTest, TheLicenceGoesOnOnlyWhenAgreedAndExitSaysSo) {
    // Sends the click straight to the button. The handlers have run when this returns, so the next
    // line can check their effect.
    auto click = [](wxButton* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    };
    bool stillOpenAfterUntickedAgree = false;
    Answers.OnDialog = [&](wxDialog* dialog) {
        auto* eula = dynamic_cast<qvn::NewUserEulaDialogClass*>(dialog);
        // Queued so that the clicks happen inside the dialog's modal loop, once ShowModal is
        // running. The dialog pointer is copied because it is local to the outer callback; click
        // and the flag belong to the test, which is still waiting in ShowModal.
        wxTheApp->CallAfter([&, eula] {
            click(eula->AgreeButton);
            // If the first click had closed the dialog, IsModal would be false here. The second
            // click, with the box ticked, is the one that ends it.
            stillOpenAfterUntickedAgree = eula->IsModal();
            eula->Agree->SetValue(true);
            click(eula->AgreeButton);
        });
        return static_cast<int>(wxID_NONE);
    };
    {
        qvn::NewUserEulaDialogClass eula(Frame);
        EXPECT_FALSE(eula.LicenseText->GetValue().empty());
        // The shipped text's paragraphs flow: no break inside a sentence.
        EXPECT_EQ(eula.LicenseText->GetValue().Find("In no\nevent"), wxNOT_FOUND);
        EXPECT_NE(eula.LicenseText->GetValue().Find("In no event"), wxNOT_FOUND);
        EXPECT_EQ(wxID_OK, eula.ShowModal());
        EXPECT_TRUE(stillOpenAfterUntickedAgree);
    }
    // Replaces the answer for the second dialog, which presses Exit at once without agreeing.
    Answers.OnDialog = [&](wxDialog* dialog) {
        auto* eula = dynamic_cast<qvn::NewUserEulaDialogClass*>(dialog);
        wxTheApp->CallAfter([&, eula] { click(eula->ExitButton); });
        return static_cast<int>(wxID_NONE);
    };
    qvn::NewUserEulaDialogClass eula(Frame);
    // Exit has its own result, so the caller can tell it from an agreed licence.
    EXPECT_EQ(wxID_EXIT, eula.ShowModal());
}

}  // namespace
