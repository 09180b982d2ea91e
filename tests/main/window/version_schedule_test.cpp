// The weekly new-version check on the real application, against a loopback
// PHP server started by the test: when a check is due, what it stores, what
// it shows, how the preference starts and stops it, a check with no reply,
// and a build with no update server.
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <wx/config.h>
#include <wx/frame.h>
#include <wx/regex.h>

#include "support/app/app_fixture.h"
#include "features/version_update/version_update_action_class.h"
#include "features/version_update/version_update_dialog_class.h"
#include "features/version_update/version_update_view_class.h"
#include "main/feature_factory_class.h"
#include "project/app/app_class.h"
#include "project/events.h"
#include "support/modal_answers.h"
#include "support/php_http_server.h"
#include "support/temp_dir.h"

using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

class VersionScheduleTest : public ::testing::Test {
protected:
    VersionScheduleTest() {
        Root.Write("updates.php", "<?php echo 'NEW_VERSION 9.9';");
        Root.Write("slow.php", "<?php sleep(2); echo 'UP_TO_DATE';");
        Server = std::make_unique<qvn_test::PhpHttpServerClass>(Root.Path().ToStdString());
        Saved = qvn::VersionExchangeSettings();
        qvn::VersionExchangeSettingsClass settings;
        settings.Url = Server->Url("updates.php");
        qvn::SetVersionExchangeSettings(settings);
        for (qvn::FeatureViewClass* view : RunningApp().FeatureFactory.FeatureViews) {
            if (auto* found = dynamic_cast<qvn::VersionUpdateViewClass*>(view)) {
                View = found;
            }
        }
        Feature = RunningApp().FeatureFactory.VersionUpdateFeature;
        EXPECT_NE(nullptr, View);
        EXPECT_TRUE(RunUntil([] { return RunningApp().IsAppReady; }, 8000));
        wxConfigBase::Get()->DeleteEntry("VersionUpdates/NextCheckTime");
        View->Bind(qvn::EVENT_VERSION_CHECK_COMPLETE, &VersionScheduleTest::CountCheck, this);
        Answers.OnDialog = [this](wxDialog* dialog) {
            if (auto* shown = dynamic_cast<qvn::VersionUpdateDialogClass*>(dialog)) {
                Shown.push_back(shown->Status->GetLabelText() + "|" + shown->NewVersion->GetLabelText());
            }
            return static_cast<int>(wxID_OK);
        };
    }
    ~VersionScheduleTest() override {
        View->Unbind(qvn::EVENT_VERSION_CHECK_COMPLETE, &VersionScheduleTest::CountCheck, this);
        RunningApp().App.Preferences.CheckForUpdates = false;
        PreferencesSaved();
        qvn::SetVersionExchangeSettings(Saved);
    }

    static void PreferencesSaved() {
        wxCommandEvent saved(qvn::EVENT_APP_PREFERENCES_SAVED, 0);
        RunningApp().App.EventSink.Publish(saved);
    }

    void CountCheck(wxCommandEvent& event) {
        Checks += event.GetId() == qvn::ID_VERSION_VIEW_CHECK;
        event.Skip();
    }

    // Makes a check due now, turns the checks on and waits for its end.
    void RunDueCheck() {
        Feature->NextCheckTime = wxDateTime::Now() - wxTimeSpan::Hour();
        RunningApp().App.Preferences.CheckForUpdates = true;
        PreferencesSaved();
        ASSERT_TRUE(RunUntil([this] { return Checks > 0; }, 8000));
        qvn_test::RunFor(100);
    }

    void PointAt(const char* script) { PointAtUrl(Server->Url(script)); }
    void PointAtUrl(const std::string& url) {
        qvn::VersionExchangeSettingsClass settings = qvn::VersionExchangeSettings();
        settings.Url = wxString::FromUTF8(url);
        qvn::SetVersionExchangeSettings(settings);
    }

    wxString StoredNextCheck() { return wxConfigBase::Get()->Read("VersionUpdates/NextCheckTime", wxString()); }
    // How far ahead of now the stored next check lies; zero when none is stored.
    wxTimeSpan StoredAhead() {
        wxString stored = StoredNextCheck();
        EXPECT_TRUE(wxRegEx("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$").Matches(stored)) << stored;
        wxDateTime next;
        return next.ParseFormat(stored, "%Y-%m-%d %H:%M:%S") ? next - wxDateTime::Now() : wxTimeSpan();
    }

    qvn_test::TempDirClass Root{"schedule"};
    std::unique_ptr<qvn_test::PhpHttpServerClass> Server;
    qvn::VersionExchangeSettingsClass Saved;
    qvn::VersionUpdateViewClass* View = nullptr;
    qvn::VersionUpdateFeatureClass* Feature = nullptr;
    qvn_test::ModalAnswersClass Answers;
    std::vector<wxString> Shown;
    int Checks = 0;
};

TEST_F(VersionScheduleTest, ADueCheckShowsTheNewVersionAndStoresTheNextOneAWeekAhead) {
    RunDueCheck();
    EXPECT_EQ(Shown, (std::vector<wxString>{"New version available: 9.9|9.9"}));
    wxTimeSpan ahead = StoredAhead();
    EXPECT_GT(ahead, wxTimeSpan::Days(6) + wxTimeSpan::Hours(23));
    EXPECT_LE(ahead, wxTimeSpan::Days(7));
    // Nothing more is due: the 20 s timer finds the stored time in the future,
    // and the program's own write is not offered as an outside change.
    EXPECT_TRUE(View->Timer.IsRunning());
    qvn_test::RunFor(2500);
    EXPECT_EQ(1u, Shown.size());
    EXPECT_EQ(0, RunningApp().ReloadQuestions);
}

TEST_F(VersionScheduleTest, AnErrorReplyWaitsAWeekAndNoReplyADayAndNeitherOpensAnything) {
    PointAt("no-such-script.php");
    RunDueCheck();
    EXPECT_TRUE(Shown.empty());
    EXPECT_GT(StoredAhead(), wxTimeSpan::Days(6) + wxTimeSpan::Hours(23));

    // Nothing listens: as when offline, the next try is a day away (at the
    // next start past it), and nothing is shown or logged.
    PointAtUrl("http://127.0.0.1:" + std::to_string(qvn_test::FreeLoopbackPort()) + "/updates.php");
    Checks = 0;
    RunningApp().App.Preferences.CheckForUpdates = false;
    PreferencesSaved();
    RunDueCheck();
    EXPECT_EQ(0, Answers.Dialogs);
    EXPECT_TRUE(Answers.Messages.empty());
    wxTimeSpan ahead = StoredAhead();
    EXPECT_GT(ahead, wxTimeSpan::Hours(23) + wxTimeSpan::Minutes(59));
    EXPECT_LE(ahead, wxTimeSpan::Day());
}

TEST_F(VersionScheduleTest, WithoutAnUpdateServerNothingIsCheckedWhateverThePreferenceSays) {
    PointAtUrl("");
    Feature->NextCheckTime = wxDateTime::Now() - wxTimeSpan::Hour();
    RunningApp().App.Preferences.CheckForUpdates = true;
    PreferencesSaved();
    EXPECT_FALSE(View->Timer.IsRunning());
    qvn_test::RunFor(1500);
    EXPECT_EQ(0, Checks);
    EXPECT_TRUE(StoredNextCheck().empty());

    // The page and a manual check say why, and leave the preference alone.
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "no server");
    auto* page = new qvn::VersionUpdatePreferencesPanelClass(frame, RunningApp().App.Preferences);
    EXPECT_FALSE(page->CheckForUpdates->GetValue());
    EXPECT_FALSE(page->CheckForUpdates->IsEnabled());
    EXPECT_TRUE(page->NoUpdateServerNote->IsShown());
    EXPECT_EQ("This build has no update server", page->NoUpdateServerNote->GetLabelText());
    EXPECT_TRUE(page->TransferDataFromWindow());
    EXPECT_TRUE(RunningApp().App.Preferences.CheckForUpdates);
    {
        qvn::VersionUpdateDialogClass dialog(frame, wxID_ANY, RunningApp().App.RunningThreads, "0.1", false,
                                             wxString());
        EXPECT_EQ("This build has no update server", dialog.Status->GetLabelText());
        EXPECT_FALSE(dialog.Timer.IsRunning());
    }
    frame->Destroy();
}

TEST_F(VersionScheduleTest, SavingDuringACheckStartsNoSecondAndTurningOffStopsTheTimer) {
    PointAt("slow.php");
    Feature->NextCheckTime = wxDateTime::Now() - wxTimeSpan::Hour();
    RunningApp().App.Preferences.CheckForUpdates = true;
    PreferencesSaved();
    ASSERT_TRUE(RunUntil([this] { return View->CheckRunning; }, 5000));
    PreferencesSaved();
    EXPECT_FALSE(View->Timer.IsRunning());
    // Turned off while it runs: the check ends, stores, and leaves the timer off.
    RunningApp().App.Preferences.CheckForUpdates = false;
    PreferencesSaved();
    ASSERT_TRUE(RunUntil([this] { return !View->CheckRunning; }, 8000));
    qvn_test::RunFor(1500);
    EXPECT_EQ(1, Checks);
    EXPECT_FALSE(View->Timer.IsRunning());
    EXPECT_FALSE(StoredNextCheck().empty());
}

TEST_F(VersionScheduleTest, AStoredTimeDecidesWhenTheNextCheckIsDue) {
    wxConfigBase* config = wxConfigBase::Get();
    config->Write("VersionUpdates/NextCheckTime", "next tuesday");
    Feature->LoadPreferences(config);
    EXPECT_LE(Feature->NextCheckTime, wxDateTime::Now());
    EXPECT_GT(Feature->NextCheckTime, wxDateTime::Now() - wxTimeSpan::Minute());
    config->Write("VersionUpdates/NextCheckTime", "2099-01-02 03:04:05");
    Feature->LoadPreferences(config);
    EXPECT_EQ("2099-01-02 03:04:05", Feature->NextCheckTime.Format("%Y-%m-%d %H:%M:%S"));
    config->DeleteEntry("VersionUpdates/NextCheckTime");
}

}  // namespace
