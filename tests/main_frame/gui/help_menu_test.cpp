// The Help menu of the real frame (online manual, about box, credits) and the
// version check's result dialog against a loopback PHP server.
#include <curl/curl.h>

#include "features/version_update/version_update_action_class.h"
#include "features/version_update/version_update_dialog_class.h"
#include "features/version_update/version_update_view_class.h"
#include "main_frame/credits_dialog_class.h"
#include "support/main_frame_fixture.h"
#include "support/event_loop.h"
#include "support/modal_answers.h"
#include "support/php_http_server.h"
#include "widgets/web_browser_launch.h"

namespace qvn_test {

namespace {

// Separators are not filtered out, so comparing the result with an exact list also shows that the
// menu has none.
std::vector<wxString> ItemLabels(wxMenu* menu) {
    std::vector<wxString> labels;
    for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
        labels.push_back(menu->FindItemByPosition(i)->GetItemLabelText());
    }
    return labels;
}

// The event is handled before this returns, including a modal dialog that the command opens, so
// callers can check the results straight away.
void Command(wxWindow* window, int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    window->ProcessWindowEvent(command);
}

}  // namespace

TEST_F(MainFrameTest, HelpOpensTheManualThroughTheOneLauncherAndShowsTheCredits) {
    Show();
    EXPECT_EQ(ItemLabels(Menu("&Help")), (std::vector<wxString>{"Online Manual", "About", "Credits"}));
    std::vector<wxString> opened;
    // The replacement records the address and reports success, so no browser starts.
    qvn::SetWebBrowserLauncher([&](const wxString& url) {
        opened.push_back(url);
        return true;
    });
    Command(Frame, 1003);
    // Put back before the next check, as the replacement refers to a local list that must not be
    // used after the test.
    qvn::SetWebBrowserLauncher(nullptr);
    EXPECT_EQ(opened, (std::vector<wxString>{qvn::ONLINE_MANUAL_URL}));

    ModalAnswersClass answers;
    size_t links = 0;
    wxString title;
    answers.OnDialog = [&](wxDialog* dialog) {
        title = dialog->GetTitle();
        // Only direct children are looked at, so each credit's link has to sit on the dialog
        // itself. The count is taken while the dialog still exists.
        for (wxWindow* child : dialog->GetChildren()) {
            links += dynamic_cast<wxHyperlinkCtrl*>(child) ? 1 : 0;
        }
        return static_cast<int>(wxID_OK);
    };
    Command(Frame, 1004);
    EXPECT_EQ(1, answers.Dialogs);
    EXPECT_EQ("Credits", title);
    EXPECT_EQ(qvn::CREDIT_COUNT, links);
}

TEST_F(MainFrameTest, TheAboutBoxShowsTheVersionFileExactly) {
    // Binary mode keeps the bytes as they are stored. The final newline is required so that the
    // comparison can show nothing is trimmed: a file with 0.1.0 and a newline must give a version
    // that ends in that newline.
    std::ifstream in(QVN_SOURCE_DIR "/assets/version.txt", std::ios::binary);
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ('\n', stored.back());
    wxAboutDialogInfo info = qvn::AboutBoxInfo("Quorvin");
    EXPECT_EQ(wxString::FromUTF8(stored), info.GetVersion());
    EXPECT_EQ("Quorvin", info.GetName());
    EXPECT_EQ("Quorvin is an Integrated Development Environment for PHP Web Applications", info.GetDescription());
}

// ---- the result dialog of a manual check ----

class VersionDialogTest : public ::testing::Test {
protected:
    // curl's global set-up is done once, before the pool's threads make any request.
    static void SetUpTestSuite() { curl_global_init(CURL_GLOBAL_ALL); }

    VersionDialogTest() {
        // The posted version selects the reply: gone gives a 404, old gives version 9.9, and
        // anything else is up to date. The temporary stream closes at the end of this statement,
        // so the script is complete before the server starts.
        std::ofstream(Root.Join("updates.php").ToStdString())
            << "<?php if ($_POST['v'] === 'gone') { http_response_code(404); }"
               " elseif ($_POST['v'] === 'old') { echo 'NEW_VERSION 9.9'; } else { echo 'UP_TO_DATE'; }";
        Server = std::make_unique<PhpHttpServerClass>(Root.Path().ToStdString());
        // The exchange settings are shared by the whole process, so the present ones are kept for
        // the destructor to put back.
        Saved = qvn::VersionExchangeSettings();
        qvn::VersionExchangeSettingsClass settings;
        settings.Url = Server->Url("updates.php");
        qvn::SetVersionExchangeSettings(settings);
    }
    ~VersionDialogTest() override {
        // The pool is shut down while the server and its directory still exist, and before the
        // settings change back.
        Pool.Shutdown();
        qvn::SetVersionExchangeSettings(Saved);
    }

    // Runs a manual check for the version and closes the dialog once it
    // answered; the dialog's texts at that moment.
    void Check(const wxString& version, bool closeWithOk) {
        ModalAnswersClass answers;
        answers.OnDialog = [&](wxDialog* dialog) {
            auto* shown = dynamic_cast<qvn::VersionUpdateDialogClass*>(dialog);
            // Queued so that it runs inside the dialog's modal loop, which is then the active one.
            // The dialog pointer is captured by value because the handler's local variable is gone
            // by that time.
            wxTheApp->CallAfter([this, shown, closeWithOk] {
                // The dialog's timer runs for as long as a check is pending, so its stop marks the
                // answer. After 8 seconds the texts are read anyway and the caller's expectations
                // fail.
                PumpEventsUntil(wxEventLoopBase::GetActive(), [&] { return !shown->Timer.IsRunning(); }, 8000);
                Status = shown->Status->GetLabelText();
                NewVersion = shown->NewVersion->GetLabelText();
                if (closeWithOk) {
                    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
                    click.SetEventObject(shown->OkButton);
                    shown->OkButton->ProcessWindowEvent(click);
                } else {
                    // Closing the window is the other way out of the dialog, and it has to end the
                    // modal loop just as OK does.
                    shown->Close();
                }
            });
            return static_cast<int>(wxID_NONE);
        };
        qvn::VersionUpdateDialogClass dialog(nullptr, wxID_ANY, Pool, version, false, wxString());
        EXPECT_EQ(version, dialog.CurrentVersion->GetLabelText());
        dialog.ShowModal();
    }

    // Members are destroyed in reverse order, so the pool goes first, then the server, and last
    // the directory it serves from.
    TempDirClass Root{"version-dialog"};
    std::unique_ptr<PhpHttpServerClass> Server;
    qvn::VersionExchangeSettingsClass Saved;
    qvn::RunningThreadsClass Pool;
    wxString Status;
    wxString NewVersion;
};

TEST_F(VersionDialogTest, AManualCheckSaysWhatTheServerAnswered) {
    ASSERT_TRUE(Server->IsRunning());
    Check("0.1.0", true);
    EXPECT_EQ("Your version is up-to-date", Status);
    // With nothing newer to report, the field for the new version repeats the current one.
    EXPECT_EQ("0.1.0", NewVersion);
    Check("old", false);
    EXPECT_EQ("New version available: 9.9", Status);
    EXPECT_EQ("9.9", NewVersion);
    Check("gone", true);
    EXPECT_EQ(wxString("Connection error: (404) ") + qvn::VERSION_REPLY_ERROR, Status);
    // The dialogs are gone and no longer handlers of the pool: a late answer
    // for their id reaches nobody.
    Pool.Queue(new qvn::VersionUpdateActionClass(qvn::ID_VERSION_DIALOG_CHECK, "old"));
    // The condition is never true, so events are pumped for the full half second, which gives the
    // late answer time to arrive.
    PumpEventsUntil(wxEventLoopBase::GetActive(), [] { return false; }, 500);
}

TEST_F(VersionDialogTest, TheWeeklyCheckOpensTheDialogWithTheNewVersionOnly) {
    // Built with a result already known, the dialog shows it at once and starts no check, so
    // neither the gauge nor the timer is in use.
    qvn::VersionUpdateDialogClass dialog(nullptr, wxID_ANY, Pool, "0.1.0", true, "9.9");
    EXPECT_EQ("New version available: 9.9", dialog.Status->GetLabelText());
    EXPECT_EQ("9.9", dialog.NewVersion->GetLabelText());
    EXPECT_FALSE(dialog.Gauge->IsShown());
    EXPECT_FALSE(dialog.Timer.IsRunning());
}

}  // namespace qvn_test

namespace qvn_test {

// With an update address the box edits the preference; without one it is
// unticked and disabled and the stored preference stays as it was.
TEST(VersionUpdatePreferences, ThePageBindsCheckForUpdates) {
    const qvn::VersionExchangeSettingsClass saved = qvn::VersionExchangeSettings();
    for (const bool withServer : {true, false}) {
        SCOPED_TRACE(withServer ? "with an update server" : "without one");
        qvn::VersionExchangeSettingsClass settings = saved;
        settings.Url = withServer ? "https://127.0.0.1:1/update.php" : "";
        qvn::SetVersionExchangeSettings(settings);
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "page");
        qvn::PreferencesClass preferences;
        // The starting value is the opposite of withServer, so both passes end with true for
        // different reasons. With a server the preference starts false and the ticked box sets it.
        // Without one it starts true, the box shows unticked, and the transfer must not write that
        // back.
        preferences.CheckForUpdates = !withServer;
        auto* page = new qvn::VersionUpdatePreferencesPanelClass(frame, preferences);
        EXPECT_FALSE(page->CheckForUpdates->GetValue());
        EXPECT_EQ(withServer, page->CheckForUpdates->IsEnabled());
        if (withServer) {
            page->CheckForUpdates->SetValue(true);
        }
        EXPECT_TRUE(page->TransferDataFromWindow());
        EXPECT_TRUE(preferences.CheckForUpdates);
        // The frame owns the page, so destroying it removes both.
        frame->Destroy();
    }
    qvn::SetVersionExchangeSettings(saved);
}

}  // namespace qvn_test
