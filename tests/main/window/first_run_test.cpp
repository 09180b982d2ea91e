// The first run on the real application: started without a settings
// directory in the bootstrap file, it shows the licence and the wizard a
// second after ready; finishing or cancelling moves it onto a settings
// directory and saves every preference there.
#include <gtest/gtest.h>

#include <chrono>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/wizard.h>

#include "support/app/app_fixture.h"
#include "features/new_user/new_user_panels.h"
#include "features/version_update/version_update_action_class.h"
#include "features/version_update/version_update_view_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/events.h"
#include "project/files/assets.h"
#include "project_php/globals_class.h"
#include "support/catch_all_proxy.h"
#include "support/event_loop.h"
#include "support/modal_answers.h"

using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

// Sends the button event straight to the button's own handlers, so the handler has finished when
// Click returns. FindWindow looks through all descendants of the dialog. A missing button records
// a fatal failure and ends this function only.
void Click(wxWindow* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(nullptr, button);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Answers the licence by ticking the box and agreeing, and runs the wizard
// with the given driver once it shows; counts what showed and when.
struct FirstRunDriverClass {
    // The handler captures this, so a driver has to stay where it was built for as long as a
    // dialog can show. A test creates it before pumping events, because the licence appears by
    // itself.
    explicit FirstRunDriverClass(std::function<void(wxWizard*)> drive) : Drive(std::move(drive)) {
        Answers.OnDialog = [this](wxDialog* dialog) {
            if (auto* eula = dynamic_cast<qvn::NewUserEulaDialogClass*>(dialog)) {
                // Taken when the licence appears, before any answer, so the time spent answering
                // is not part of the measured delay.
                LicenceShownAt = std::chrono::steady_clock::now();
                ++Licences;
                // The click is queued for the event loop because the dialog is not yet running
                // when this handler is called. wxID_NONE gives no answer of its own and leaves the
                // dialog open for the queued click.
                wxTheApp->CallAfter([eula] {
                    eula->Agree->SetValue(true);
                    Click(eula, eula->AgreeButton->GetId());
                });
                return static_cast<int>(wxID_NONE);
            }
            if (auto* wizard = dynamic_cast<wxWizard*>(dialog)) {
                ++Wizards;
                wxTheApp->CallAfter([this, wizard] { Drive(wizard); });
                return static_cast<int>(wxID_NONE);
            }
            // Any other dialog is cancelled at once, so an unexpected one cannot block the test.
            return static_cast<int>(wxID_CANCEL);
        };
    }

    qvn_test::ModalAnswersClass Answers;
    std::function<void(wxWizard*)> Drive;
    std::chrono::steady_clock::time_point LicenceShownAt;
    int Licences = 0;
    int Wizards = 0;
};

// Gives null when there is no top window or when it is not a frame.
wxFrame* MainFrame() {
    return dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
}

void SkipUnlessFirstRun() {
    if (!qvn_test::IsFirstRun()) {
        GTEST_SKIP() << "needs a start-up without a settings directory (run this test on its own)";
    }
}

}  // namespace

TEST(NewUserFirstRun, FinishingOnTheUserDataDirectorySavesEveryPreferenceThere) {
    SkipUnlessFirstRun();
    // Next and Finish share the id wxID_FORWARD in a wxWizard, so the same click serves for every
    // page: the first two move on and the third finishes.
    FirstRunDriverClass driver([](wxWizard* wizard) {
        for (int page = 0; page < 3; ++page) {
            Click(wizard, wxID_FORWARD);
        }
    });
    ASSERT_TRUE(RunUntil([] { return RunningApp().IsAppReady; }, 8000));
    // Read after the wait has noticed readiness, so it can lie a little late and make the delay
    // look shorter. With readiness noticed 50 ms late, a delay of 1000 ms measures as 950, which
    // the lower bound of 800 still accepts.
    auto readyAt = std::chrono::steady_clock::now();
    qvn_test::ProbeFeatureClass* probe = RunningApp().Probe;
    // The start steps run only once the licence and the wizard are done, so both counters are
    // final after this wait.
    ASSERT_TRUE(RunUntil([&] { return probe->AppStartStepsRun > 0; }, 10000));
    EXPECT_GE(driver.LicenceShownAt - readyAt, std::chrono::milliseconds(800));
    EXPECT_EQ(1, driver.Licences);
    EXPECT_EQ(1, driver.Wizards);

    wxString settingsDir = qvn_test::TempRoot() + "home/.quorvin";
    EXPECT_EQ(settingsDir, qvn::ConfiguredSettingsDirAsset().GetPath());
    EXPECT_EQ(settingsDir + "/tags.db", RunningApp().Globals.TagCacheDbFileName->GetFullPath());
    // A separate config object reads the file from disk, so a preference that was set only in
    // memory does not pass. It has to be opened after the save, since the file is read on
    // construction.
    wxFileConfig stored("quorvin", wxEmptyString, settingsDir + "/quorvin.ini", wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    // A new config object stands at its root, so keys with and without a leading slash are looked
    // up from the same place.
    for (const char* key : {"CheckForUpdates", "Environment/PhpExecutablePath", "Environment/PhpInstalled",
                            "Environment/PhpVersion", "Environment/PhpVersionIsAuto", "/Project/PhpFileExtensions",
                            "/Project/CppFileExtensions"}) {
        EXPECT_TRUE(stored.HasEntry(key)) << key;
    }
    EXPECT_EQ(1u, probe->Count("preferences saved"));
    // Longer than the one second between ready and the wizard, so a wizard started a second time
    // would be counted.
    qvn_test::RunFor(1500);
    EXPECT_EQ(1, driver.Wizards);
}

TEST(NewUserFirstRun, CancellingAppliesTheDefaultsAndKeepsFiveLists) {
    SkipUnlessFirstRun();
    qvn::AppClass& app = RunningApp().App;
    qvn::FileTypeClass& types = app.AppState.FileTypes;
    // These values are set before events are pumped, so the wizard finds them in place. They
    // differ from the defaults to tell a reset from a kept value: the PHP list goes back to *.php,
    // while the Ruby list keeps *.rbx.
    types.PhpFileExtensions = "*.php;*.inc";
    types.RubyFileExtensions = "*.rbx";
    types.CppFileExtensions = "*.cxx";
    qvn::PhpEnvironmentClass& php = RunningApp().Globals.Environment.Php;
    php.Installed = true;
    php.Version = dabrin::PHP_53;
    php.IsAuto = false;
    php.PhpExecutablePath = "/opt/php";
    app.Preferences.CheckForUpdates = false;
    FirstRunDriverClass driver([](wxWizard* wizard) { Click(wizard, wxID_CANCEL); });
    qvn_test::ProbeFeatureClass* probe = RunningApp().Probe;
    ASSERT_TRUE(RunUntil([&] { return probe->AppStartStepsRun > 0; }, 10000));

    // Cancelling tells the user once, in a message box, which the answers record separately from
    // the dialogs.
    ASSERT_EQ(1u, driver.Answers.Messages.size());
    EXPECT_EQ("Default settings will be used", driver.Answers.Messages[0].Message);
    EXPECT_EQ("Quorvin", driver.Answers.Messages[0].Caption);
    EXPECT_EQ(qvn_test::TempRoot() + "home/.quorvin", qvn::ConfiguredSettingsDirAsset().GetPath());
    EXPECT_TRUE(app.Preferences.CheckForUpdates);
    // Cancelling resets the installed flag and the version, here from 5.3 to 5.4, but the
    // executable path stays although PHP now counts as not installed.
    EXPECT_FALSE(php.Installed);
    EXPECT_EQ(dabrin::PHP_54, php.Version);
    EXPECT_FALSE(php.IsAuto);
    EXPECT_EQ("/opt/php", php.PhpExecutablePath);
    EXPECT_EQ("*.php", types.PhpFileExtensions);
    EXPECT_EQ("*.conf;*.ini;.htaccess", types.ConfigFileExtensions);
    EXPECT_EQ("*.json;*.twig;*.txt", types.MiscFileExtensions);
    EXPECT_EQ("*.rbx", types.RubyFileExtensions);
    EXPECT_EQ("*.cxx", types.CppFileExtensions);
    // The reset list must also have reached the file in the new settings directory, not just the
    // running program.
    wxFileConfig stored("quorvin", wxEmptyString, qvn_test::TempRoot() + "home/.quorvin/quorvin.ini", wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ("*.php", stored.Read("/Project/PhpFileExtensions", wxString()));
}

TEST(NewUserFirstRun, ExitInTheLicenceClosesTheProgramAndStoresNoSettingsDirectory) {
    SkipUnlessFirstRun();
    qvn_test::ModalAnswersClass answers;
    // The licence is answered directly with wxID_EXIT, without a queued click. Other dialogs get
    // wxID_OK and still count, so a wizard after the refusal would raise the total above one.
    answers.OnDialog = [](wxDialog* dialog) {
        return static_cast<int>(dynamic_cast<qvn::NewUserEulaDialogClass*>(dialog) ? wxID_EXIT : wxID_OK);
    };
    qvn_test::ProbeFeatureClass* probe = RunningApp().Probe;
    ASSERT_TRUE(RunUntil([&] { return probe->Count("exit") > 0; }, 10000));
    EXPECT_EQ(1, answers.Dialogs);
    EXPECT_EQ(0, probe->AppStartStepsRun);
    EXPECT_EQ(0u, probe->Count("preferences saved"));
    // With the path still empty, the next start is a first run again.
    EXPECT_TRUE(qvn::ConfiguredSettingsDirAsset().GetPath().empty());
}

TEST(ApplicationMissingSettingsDir, ABootstrapNamingAMissingDirectoryStartsNoWizard) {
    // The path is set here but leads nowhere, which differs from the empty path of a first run.
    if (!qvn::ConfiguredSettingsDirAsset().GetPath().EndsWith("gone")) {
        GTEST_SKIP() << "needs a start-up whose bootstrap names a missing directory (run this test on its own)";
    }
    qvn_test::ModalAnswersClass answers;
    ASSERT_TRUE(RunUntil([] { return RunningApp().IsAppReady; }, 8000));
    // The wait outlasts the one second after ready at which a first run would show its licence.
    qvn_test::RunFor(2500);
    EXPECT_EQ(0, answers.Dialogs);
}

// A build that names no update server: a first run, finished, shows the
// check off and contacts nothing, however long the program runs.
TEST(NewUserFirstRunNoUpdateServer, NothingIsCheckedOrContacted) {
    if (!qvn_test::IsFirstRun() || qvn::HasUpdateServer()) {
        GTEST_SKIP() << "needs a first run without an update address (run this test on its own)";
    }
    qvn_test::CatchAllProxyClass proxy;
    ASSERT_NE(0, proxy.Listener.Port());
    // Both flags start with the value the test rejects, so a settings panel that is never found
    // fails the expectations below.
    bool boxTicked = true;
    bool boxEnabled = true;
    wxString note;
    FirstRunDriverClass driver([&](wxWizard* wizard) {
        // The settings panel sits inside a wizard page, two levels below the wizard. It is read
        // before the clicks, because finishing closes the wizard.
        for (wxWindow* page : wizard->GetChildren()) {
            for (wxWindow* child : page->GetChildren()) {
                if (auto* settings = dynamic_cast<qvn::NewUserSettingsPanelClass*>(child)) {
                    boxTicked = settings->CheckForUpdates->GetValue();
                    boxEnabled = settings->CheckForUpdates->IsEnabled();
                    // A hidden note is recorded as empty text, so the later comparison proves both
                    // its wording and that it was visible.
                    note = settings->NoUpdateServerNote->IsShown() ? settings->NoUpdateServerNote->GetLabelText()
                                                                   : wxString();
                }
            }
        }
        for (int page = 0; page < 3; ++page) {
            Click(wizard, wxID_FORWARD);
        }
    });
    qvn_test::ProbeFeatureClass* probe = RunningApp().Probe;
    ASSERT_TRUE(RunUntil([&] { return probe->AppStartStepsRun > 0; }, 10000));
    EXPECT_FALSE(boxTicked);
    EXPECT_FALSE(boxEnabled);
    EXPECT_EQ("This build has no update server", note);
    // The preference keeps its value; without a server it decides nothing.
    EXPECT_TRUE(RunningApp().App.Preferences.CheckForUpdates);

    // The recorder lives on the stack, so it is taken off the handler list again before the test
    // ends.
    qvn_test::EventRecorderClass checks;
    checks.Listen(qvn::EVENT_VERSION_CHECK_COMPLETE);
    RunningApp().App.RunningThreads.AddEventHandler(&checks);
    // Past the first check's delay (a 1 s tick once a check is due).
    qvn_test::RunFor(3000);
    RunningApp().App.RunningThreads.RemoveEventHandler(&checks);
    EXPECT_EQ(0u, checks.Count(qvn::EVENT_VERSION_CHECK_COMPLETE));
    EXPECT_FALSE(proxy.WasContacted());
    // No time for a next check may be stored either, since no check took place.
    EXPECT_FALSE(wxConfigBase::Get()->HasEntry("VersionUpdates/NextCheckTime"));

    ASSERT_NE(nullptr, MainFrame());
    wxMenuItem* item = MainFrame()->GetMenuBar()->FindItem(qvn::ID_HELP_CHECK_FOR_UPDATES);
    ASSERT_NE(nullptr, item);
    EXPECT_FALSE(item->IsEnabled());
    EXPECT_EQ("This build has no update server", item->GetHelp());
}
