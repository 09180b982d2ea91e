// Edit > Preferences on the real application: the pages, Cancel, an edited
// shortcut that works at once, the busy prompt, the re-tag question and the
// move to a new settings directory (last when the tests share one run: the
// run goes on in the new directory).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/button.h>
#include <wx/fileconf.h>
#include <wx/filepicker.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textfile.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "features/debugger/debugger_feature_class.h"
#include "features/debugger/debugger_options_panel_class.h"
#include "features/environment/apache_environment_panel_class.h"
#include "features/environment/php_environment_panel_class.h"
#include "main_frame/main_frame_class.h"
#include "main_frame/preferences_dialog_class.h"
#include "main_frame/settings_directory_panel_class.h"
#include "project/app/app_class.h"
#include "project/state/app_services.h"
#include "project_sql/sql_globals_class.h"
#include "project/files/assets.h"
#include "project/keys/shortcut_profiles.h"
#include "support/test_actions.h"
#include "support/apache_tree.h"
#include "support/modal_answers.h"
#include "support/temp_dir.h"

using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

// The id under which the shortcuts page and the key profile know the command stored as
// "View-Tools". It has to match the id the frame uses.
constexpr int ID_VIEW_TOGGLE_TOOLS = 1001;

qvn::MainFrameClass* Frame() {
    // The cast gives null if the top window is not a main frame, so callers rely on the
    // application having started.
    return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass);
}

wxString ReadSettingsFile() {
    wxTextFile file(qvn_test::SettingsFile());
    wxString text;
    // A file that cannot be opened yields an empty text. Each line gets the same "\n", so two
    // reads compare by content and not by line ending.
    if (file.Open()) {
        for (size_t i = 0; i < file.GetLineCount(); ++i) {
            text += file[i] + "\n";
        }
    }
    return text;
}

void WaitUntilIdle() {
    qvn_test::TestAppClass& app = RunningApp();
    // Both conditions count: the application has finished starting, and no sequence runs that
    // would bring up the busy prompt in place of the dialog. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 10000));
    // The "PHP Executable" page refuses "Auto" without an installed PHP, and
    // these tests confirm the dialog without visiting it.
    qvn::PhpEnvironmentClass& php = app.Globals.Environment.Php;
    if (!php.Installed) {
        php.IsAuto = false;
    }
}

// Runs the action on the dialog once it shows, inside its modal loop.
void WhenShown(qvn_test::ModalAnswersClass& answers, std::function<void(qvn::PreferencesDialogClass*)> action) {
    // The hook is called when a dialog is about to be shown, before its modal loop runs. The
    // action is therefore queued with CallAfter() and runs from inside that loop. It is captured
    // by copy, since the hook is called after this function has returned.
    answers.OnDialog = [action](wxDialog* dialog) {
        auto* preferences = dynamic_cast<qvn::PreferencesDialogClass*>(dialog);
        // A dialog of another kind is cancelled, so an unexpected one cannot block the run.
        if (!preferences) {
            return static_cast<int>(wxID_CANCEL);
        }
        wxTheApp->CallAfter([preferences, action] { action(preferences); });
        // wxID_NONE is no button's answer; with it the dialog is left to run until the action ends
        // it.
        return static_cast<int>(wxID_NONE);
    };
}

void OpenPreferences() {
    wxCommandEvent command(wxEVT_MENU, wxID_PREFERENCES);
    // Handled synchronously: the call returns after the dialog has closed, so tests can check the
    // outcome on the next line.
    Frame()->ProcessWindowEvent(command);
}

void Click(wxDialog* dialog, int id) {
    // Looks the button up by its id and sends it a click event. The handlers have run when Click()
    // returns, so the caller can test straight away whether the dialog closed or stayed open.
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(nullptr, button);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// A page control whose transfer from the window applies a change, as a
// view's page does when the dialog is confirmed.
class ApplyOnTransferClass : public wxValidator {
public:
    explicit ApplyOnTransferClass(std::function<void()> change) : Change(std::move(change)) {}
    // SetValidator() keeps a clone and not the object passed in, so the clone has to carry the
    // change along.
    wxObject* Clone() const override { return new ApplyOnTransferClass(Change); }
    bool Validate(wxWindow*) override { return true; }
    bool TransferToWindow() override { return true; }
    // Called when the dialog moves its controls' values into the program. Returning true lets the
    // confirmation go on.
    bool TransferFromWindow() override {
        Change();
        return true;
    }

private:
    std::function<void()> Change;
};

void AddChangingPage(qvn::PreferencesDialogClass* dialog, std::function<void()> change) {
    wxBookCtrlBase* book = dialog->GetBookCtrl();
    wxPanel* page = new wxPanel(book);
    // A bare child window whose sole purpose is to carry the validator, because the transfer looks
    // for validators on a page's children. The page owns it, and as the only child it is the front
    // one fetched on the next line.
    new wxWindow(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "changing");
    page->GetChildren().front()->SetValidator(ApplyOnTransferClass(std::move(change)));
    // Appended at the end, so the indexes of the regular pages do not shift.
    book->AddPage(page, "Changing");
}

// Looks for an exact caption anywhere among the recorded boxes, so other messages before or after
// it do not matter.
bool Asked(const qvn_test::ModalAnswersClass& answers, const wxString& caption) {
    for (const qvn_test::ShownMessageClass& message : answers.Messages) {
        if (message.Caption == caption) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(Preferences, PagesComeInOrderAndCancelChangesNothing) {
    WaitUntilIdle();
    qvn_test::TestAppClass& app = RunningApp();
    // Read before the dialog opens and compared with a second read afterwards, which covers every
    // setting in the file at once.
    wxString before = ReadSettingsFile();
    // The pointer itself is compared later: after Cancel the same profile object must still be
    // selected, not just an equal one.
    const qvn::KeyProfileClass* profile = app.App.Preferences.KeyProfiles.GetSelProfile();
    ASSERT_NE(nullptr, profile);
    qvn_test::ModalAnswersClass answers;
    std::vector<wxString> pages;
    bool timerStopped = false;
    WhenShown(answers, [&](qvn::PreferencesDialogClass* dialog) {
        EXPECT_EQ("Preferences", dialog->GetTitle());
        wxBookCtrlBase* book = dialog->GetBookCtrl();
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            pages.push_back(book->GetPageText(i));
        }
        EXPECT_EQ("wxKeyConfigPanel", book->GetPage(0)->GetName());
        // Has to be read while the dialog is open, as the timer is expected to run again once it
        // has closed.
        timerStopped = !app.Timer.IsRunning();
        // An edit that Cancel throws away.
        qvn::KeyboardShortcutsPanelClass* keys = dialog->GetKeyboardShortcutsPanel();
        ASSERT_TRUE(keys->SelectCommandById(ID_VIEW_TOGGLE_TOOLS));
        keys->RemoveShortcut(0);
        Click(dialog, wxID_CANCEL);
    });
    OpenPreferences();
    // The views add their pages in view order.
    std::vector<wxString> expected = {"Keyboard Shortcuts", "Settings Directory", "Editor Behavior",
                                      "Editor Shortcuts",   "Web Browsers",       "Apache",
                                      "PHP Executable",     "PHP Lint Check",     "PHP Detectors",
                                      "File Watcher",
                                      "Explorer",           "Check for updates",  "Styles & Colors",
                                      "Debugger",           "Tag Indexing",       "Probe Page"};
    EXPECT_EQ(expected, pages);
    EXPECT_TRUE(timerStopped);
    EXPECT_TRUE(app.Timer.IsRunning());
    EXPECT_EQ(before, ReadSettingsFile());
    EXPECT_EQ(profile, app.App.Preferences.KeyProfiles.GetSelProfile());
    EXPECT_TRUE(profile->IsAttached());
    // Ctrl+Alt+T still leads to the command, so the removal made on the page never reached the
    // profile in use.
    EXPECT_EQ(ID_VIEW_TOGGLE_TOOLS, profile->FindCmdBoundTo(qvn::KEY_MOD_CONTROL | qvn::KEY_MOD_ALT, 'T')->GetId());
    EXPECT_TRUE(answers.Messages.empty());
}

TEST(Preferences, FrameCommandsComeFirstWithTheirDefaultShortcuts) {
    const std::vector<qvn::DynamicCmdClass>& commands = RunningApp().App.Preferences.DefaultShortcuts;
    // An ASSERT, because the loop below indexes the first four entries.
    ASSERT_GE(commands.size(), 4u);
    const char* identifiers[] = {"View-Tools", "View-Outline", "Help-About", "Edit-Preferences"};
    const char* shortcuts[] = {"Ctrl+Alt+T", "Ctrl+Alt+O", "", ""};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(identifiers[i], commands[i].GetIdentifier());
        // About and Preferences have no shortcut, which the table writes as "". The list is tested
        // for being empty first, since front() on an empty vector is undefined.
        const auto& bound = commands[i].GetCmd().GetShortcuts();
        EXPECT_EQ(shortcuts[i], bound.empty() ? wxString() : qvn::ShortcutToString(bound.front()));
    }
}

TEST(Preferences, AnEditedShortcutIsSavedAndWorksAtOnce) {
    WaitUntilIdle();
    qvn_test::TestAppClass& app = RunningApp();
    qvn_test::ModalAnswersClass answers;
    WhenShown(answers, [&](qvn::PreferencesDialogClass* dialog) {
        qvn::KeyboardShortcutsPanelClass* keys = dialog->GetKeyboardShortcutsPanel();
        ASSERT_TRUE(keys->SelectCommandById(ID_VIEW_TOGGLE_TOOLS));
        // The default shortcut is removed before the new one is assigned. Otherwise both would be
        // bound, and the check further down that Ctrl+Alt+T does nothing would fail.
        ASSERT_TRUE(keys->RemoveShortcut(0));
        keys->GetCaptureCtrl()->SetShortcut(qvn::ShortcutFromString("Ctrl+Shift+F9"));
        ASSERT_TRUE(keys->AssignCapturedShortcut());
        Click(dialog, wxID_OK);
    });
    OpenPreferences();
    EXPECT_EQ(1, answers.Dialogs);
    EXPECT_TRUE(answers.Messages.empty());
    // Opens the file afresh, so the value comes from disk and not from the program's memory.
    wxFileConfig written("quorvin", "", qvn_test::SettingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ("Ctrl+Shift+F9", written.Read("/keyprof0/Shortcut-View-Tools", "missing"));
    EXPECT_TRUE(app.App.Preferences.KeyProfiles.GetSelProfile()->IsAttached());

    // Real key presses on the frame.
    qvn::MainFrameClass* frame = Frame();
    // A reference into the manager's own pane list, so later IsShown() calls see the current state
    // without another lookup.
    wxAuiPaneInfo& tools = frame->GetAuiManager().GetPane(frame->GetToolsNotebook());
    // The pane may be open or closed at this point, so the test looks for a change and not for a
    // fixed state.
    bool shown = tools.IsShown();
    frame->Raise();
    frame->GetCodeNotebook()->SetFocus();
    // Simulated keys go to whatever window has the focus, so the raise and the focus change need
    // time to take effect.
    qvn_test::RunFor(200);
    wxUIActionSimulator simulator;
    simulator.Char(WXK_F9, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(RunUntil([&] { return tools.IsShown() != shown; }, 3000));
    shown = tools.IsShown();
    frame->GetCodeNotebook()->SetFocus();
    qvn_test::RunFor(100);
    simulator.Char('T', wxMOD_CONTROL | wxMOD_ALT);
    // That nothing happens cannot be polled for, so the test waits a fixed half second and then
    // compares with the state read just before.
    qvn_test::RunFor(500);
    EXPECT_EQ(shown, tools.IsShown());
}

TEST(Preferences, ABusySequenceIsStoppedOnlyOnYes) {
    WaitUntilIdle();
    qvn_test::TestAppClass& app = RunningApp();
    // The step lasts up to 30 seconds unless it is cancelled, so it is still running when each of
    // the two prompts appears.
    app.App.SequenceRunner.AddAsyncStep(new qvn_test::LambdaActionClass(
        wxNewId(), [](qvn_test::LambdaActionClass& action) { qvn_test::SleepUnlessCancelled(action, 30000); }));
    app.App.SequenceRunner.Run();
    ASSERT_TRUE(app.App.SequenceRunner.IsRunning());

    qvn_test::ModalAnswersClass answers;
    // The dialog is cancelled as soon as it would be shown, as only the prompt before it matters
    // here.
    answers.OnDialog = [](wxDialog*) { return static_cast<int>(wxID_CANCEL); };
    answers.Answers = {wxID_NO};
    OpenPreferences();
    ASSERT_EQ(1u, answers.Messages.size());
    EXPECT_EQ("Warning", answers.Messages[0].Caption);
    EXPECT_TRUE(answers.Messages[0].Message.StartsWith("There is an existing background task running."));
    // After No the dialog does not open at all and the task goes on.
    EXPECT_EQ(0, answers.Dialogs);
    EXPECT_TRUE(app.App.SequenceRunner.IsRunning());

    answers.Answers = {wxID_YES};
    OpenPreferences();
    // The counter adds up over both attempts: 0 after No, 1 after Yes.
    EXPECT_EQ(1, answers.Dialogs);
    EXPECT_FALSE(app.App.SequenceRunner.IsRunning());
    EXPECT_TRUE(app.Timer.IsRunning());
}

TEST(Preferences, ChangesThatAffectTaggingAskToReTag) {
    qvn_test::TestAppClass& app = RunningApp();
    qvn::PhpEnvironmentClass& php = app.Globals.Environment.Php;
    struct {
        const char* Name;
        std::function<void()> Change;
        // Put into the environment before the dialog opens. It decides the path cases: a new path
        // asks for a re-tag if PHP is installed and is ignored if not, while wildcards and version
        // ask even without PHP.
        bool Installed;
        bool Asks;
    } cases[] = {
        {"CSS wildcards", [&] { app.AppState.FileTypes.CssFileExtensions += ";*.less"; }, false, true},
        {"path, not installed", [&] { php.PhpExecutablePath = "/opt/php/bin/php"; }, false, false},
        {"path, installed", [&] { php.PhpExecutablePath = "/usr/local/bin/php"; }, true, true},
        {"version", [&] { php.Version = php.Version == dabrin::PHP_53 ? dabrin::PHP_54 : dabrin::PHP_53; }, false,
         true},
        {"nothing", [] {}, false, false},
    };
    // The cases share one environment and run in order, so each starts from what the one before
    // left. The version case flips between two values for that reason: it is a real change
    // whatever was set earlier.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Needed in each round, because a re-tag accepted in the previous case may still be
        // running and would bring up the busy prompt.
        WaitUntilIdle();
        php.Installed = c.Installed;
        // Sets the starting path before the dialog opens, so that the change to /usr/local/bin/php
        // during the confirmation is a real difference.
        if (c.Installed) {
            php.IsAuto = false;
            php.PhpExecutablePath = "/usr/bin/php";  // a file, which the page accepts
        }
        wxString settingsDir = qvn::ConfiguredSettingsDirAsset().GetPath();
        int sequences = app.Probe->ProjectsUpdatedSequences;
        qvn_test::ModalAnswersClass answers;
        // Used only if a question comes up. In the cases that expect none, an unwanted question is
        // caught by the Asked() check below.
        answers.Answers = {wxID_YES};
        WhenShown(answers, [&](qvn::PreferencesDialogClass* dialog) {
            AddChangingPage(dialog, c.Change);
            Click(dialog, wxID_OK);
        });
        OpenPreferences();
        EXPECT_EQ(1, answers.Dialogs);
        EXPECT_EQ(c.Asks, Asked(answers, "Tag Projects"));
        // Accepting the question must start exactly one sequence: a count of 4 becomes 5. Without
        // a question it stays at 4.
        EXPECT_EQ(c.Asks ? sequences + 1 : sequences, app.Probe->ProjectsUpdatedSequences);
        // The directory in use is kept: no move.
        EXPECT_EQ(settingsDir, qvn::ConfiguredSettingsDirAsset().GetPath());
    }
    // The environment's four keys were saved with the preferences.
    wxFileConfig written("quorvin", "", qvn_test::SettingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
    // Written by the installed-path case; the two cases after it leave the path alone.
    EXPECT_EQ("/usr/local/bin/php", written.Read("/Environment/PhpExecutablePath", ""));
    EXPECT_TRUE(written.HasEntry("/Environment/PhpVersion"));
    EXPECT_TRUE(written.HasEntry("/Environment/PhpVersionIsAuto"));
    EXPECT_TRUE(written.HasEntry("/Environment/PhpInstalled"));
}

TEST(Preferences, AnEmptyOrMissingDirectoryKeepsTheDialogOpen) {
    WaitUntilIdle();
    qvn_test::ModalAnswersClass answers;
    std::vector<wxString> messages;
    WhenShown(answers, [&](qvn::PreferencesDialogClass* dialog) {
        // Index 1 is the second page, "Settings Directory". The cast gives null if the order of
        // the pages changes, and the ASSERT reports it.
        auto* page = dynamic_cast<qvn::SettingsDirectoryPanelClass*>(dialog->GetBookCtrl()->GetPage(1));
        ASSERT_NE(nullptr, page);
        EXPECT_TRUE(page->CustomDirectory->GetValue());
        EXPECT_EQ(qvn_test::TempRoot() + "settings", page->Directory->GetPath());
        for (const char* path : {"", "/nonexistent/quorvin"}) {
            page->Directory->SetPath(path);
            // Each OK is refused with one message, and the dialog must still be modal after it.
            // The messages therefore come out in the order of the paths: the empty one first, then
            // the missing one.
            Click(dialog, wxID_OK);
            EXPECT_TRUE(dialog->IsModal());
        }
        for (const qvn_test::ShownMessageClass& message : answers.Messages) {
            messages.push_back(message.Message);
        }
        // OK never succeeds here, so Cancel has to end the modal loop; without it
        // OpenPreferences() would not return.
        Click(dialog, wxID_CANCEL);
    });
    OpenPreferences();
    std::vector<wxString> expected = {"Settings directory must have a value", "Settings directory does not exist."};
    EXPECT_EQ(expected, messages);
}

// The environment pages on the real application: a fake php first on PATH
// decides the version, the Apache scan of Debian's tree is stored as its
// apache2.conf, and both come back after the settings file is reloaded.
TEST(Preferences, EnvironmentPagesStoreThePhpAndApacheChoices) {
    WaitUntilIdle();
    qvn_test::TestAppClass& app = RunningApp();
    qvn::EnvironmentClass& environment = app.Globals.Environment;
    qvn_test::TempDirClass dir("app-environment");
    // A shell script that prints a PHP version line. The chmod() below makes it executable, which
    // it must be to be run as a program.
    wxString php = dir.Write("bin/php", "#!/bin/sh\necho 'PHP 5.4.45 (cli) (built: Sep  1 2017)'\n");
    chmod(php.fn_str(), 0755);
    // getenv() returns null for an unset variable, and a std::string must not be built from null.
    std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // The script's directory goes in front, so a lookup finds the fake before an installed PHP,
    // while the other tools stay reachable. PATH belongs to the whole process and is put back once
    // the dialog has closed.
    setenv("PATH", (dir.Join("bin").ToStdString() + ":" + oldPath).c_str(), 1);
    wxString conf = qvn_test::DebianApacheTree(dir);
    ASSERT_FALSE(conf.empty());

    qvn_test::ModalAnswersClass answers;
    bool scanned = false;
    WhenShown(answers, [&](qvn::PreferencesDialogClass* dialog) {
        wxBookCtrlBase* book = dialog->GetBookCtrl();
        qvn::PhpEnvironmentPanelClass* phpPage = nullptr;
        qvn::ApacheEnvironmentPanelClass* apachePage = nullptr;
        // Finds the pages by title and not by position. Both pointers start as null and the casts
        // can give null, so the ASSERTs below cover a missing page and a page of the wrong type.
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            if (book->GetPageText(i) == "PHP Executable") {
                phpPage = dynamic_cast<qvn::PhpEnvironmentPanelClass*>(book->GetPage(i));
            } else if (book->GetPageText(i) == "Apache") {
                apachePage = dynamic_cast<qvn::ApacheEnvironmentPanelClass*>(book->GetPage(i));
            }
        }
        ASSERT_NE(nullptr, phpPage);
        ASSERT_NE(nullptr, apachePage);
        phpPage->Installed->SetValue(true);
        // A bare name and not a full path, so it has to be resolved through PATH. Together with
        // the automatic version choice this makes the page take the version from the script's
        // output.
        phpPage->PhpPath->SetValue("php");
        phpPage->Version->SetSelection(qvn::PhpEnvironmentPanelClass::CHOICE_AUTO);
        wxString etc = wxFileName(conf).GetPath();
        apachePage->ConfigurationDirectory->SetPath(etc);
        // SetPath() on a picker sends no event, so the change event is built by hand to start the
        // scan.
        wxFileDirPickerEvent changed(wxEVT_DIRPICKER_CHANGED, apachePage->ConfigurationDirectory,
                                     apachePage->ConfigurationDirectory->GetId(), etc);
        apachePage->ConfigurationDirectory->ProcessWindowEvent(changed);
        // The scan runs in the background and its result is what OK should store, so the events
        // are pumped, inside the dialog's modal loop, until the page is idle again.
        scanned = RunUntil(
            [&] { return apachePage->RunningActionId == qvn::ApacheEnvironmentPanelClass::IDLE; }, 10000);
        Click(dialog, wxID_OK);
        // If a page refused OK, the dialog is still open. Cancelling it lets the test go on and
        // fail in the checks below instead of hanging.
        if (dialog->IsModal()) {
            Click(dialog, wxID_CANCEL);
        }
    });
    OpenPreferences();
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_TRUE(scanned);
    EXPECT_TRUE(answers.Messages.empty());
    // The script reports 5.4.45, which must be stored as the 5.4 version.
    EXPECT_EQ(dabrin::PHP_54, environment.Php.Version);
    wxFileConfig written("quorvin", "", qvn_test::SettingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ("php", written.Read("/Environment/PhpExecutablePath", ""));
    EXPECT_TRUE(written.ReadBool("/Environment/PhpInstalled", false));
    EXPECT_TRUE(written.ReadBool("/Environment/PhpVersionIsAuto", false));
    EXPECT_EQ(conf, written.Read("/Environment/ApacheHttpdPath", ""));
    EXPECT_FALSE(written.ReadBool("/Environment/ManualConfiguration", true));
    // The tree serves "/srv/my site" as the root of my.localhost on port 8080, so the rest of the
    // path, "shop/", is appended to that address.
    EXPECT_EQ("http://my.localhost:8080/shop/", environment.Apache.GetUrl("/srv/my site/shop/"));

    // A reload of the settings file parses the stored configuration again and
    // repeats no default browser.
    size_t browsers = environment.WebBrowsers.size();
    // Emptied first, so the addresses checked after the reload can come only from parsing the
    // configuration again.
    environment.Apache.ClearMappings();
    int questions = app.ReloadQuestions;
    app.ReloadAnswer = true;
    // Moves the modification time five seconds ahead, so that it differs from the one left by the
    // last save even where file times are coarse.
    wxDateTime later = wxDateTime::Now() + wxTimeSpan::Seconds(5);
    ASSERT_TRUE(wxFileName(qvn_test::SettingsFile()).SetTimes(&later, &later, nullptr));
    // Waits for the question count to rise above its earlier value, as other tests in the same run
    // may have raised it already.
    ASSERT_TRUE(RunUntil([&] { return app.ReloadQuestions > questions; }, 8000));
    EXPECT_EQ("http://localhost/index.php", environment.Apache.GetUrl("/var/www/html/index.php"));
    EXPECT_EQ("http://my.localhost:8080/", environment.Apache.GetUrl("/srv/my site/"));
    EXPECT_EQ(browsers, environment.WebBrowsers.size());
    EXPECT_TRUE(environment.Php.Installed);
}

TEST(Preferences, TheDebuggerPageRestartsTheListenerOnANewPortOrHostSwitch) {
    WaitUntilIdle();
    qvn_test::TestAppClass& app = RunningApp();
    qvn::DebuggerFeatureClass& feature = *app.FeatureFactory.DebuggerFeature;
    feature.Options.DoListenOnAppReady = true;
    // Each confirmation: the page's change, then whether the listener runs after it.
    struct CaseClass {
        std::function<void(qvn::DebuggerOptionsPanelClass*)> Edit;
        bool Restarted;
    } cases[] = {
        {[](qvn::DebuggerOptionsPanelClass* page) { page->MaxDepthSpin->SetValue(3); }, false},
        {[](qvn::DebuggerOptionsPanelClass* page) { page->AllAddressesCheck->SetValue(true); }, true},
        {[](qvn::DebuggerOptionsPanelClass* page) { page->PortSpin->SetValue(9011); }, true},
    };
    for (const CaseClass& c : cases) {
        // The listener must be off before each confirmation, so if it is on afterwards the dialog
        // started it. A new depth leaves it off; the address switch and the new port turn it on.
        ASSERT_FALSE(feature.IsDebuggerServerActive);
        qvn_test::ModalAnswersClass answers;
        WhenShown(answers, [&](qvn::PreferencesDialogClass* dialog) {
            wxBookCtrlBase* book = dialog->GetBookCtrl();
            qvn::DebuggerOptionsPanelClass* page = nullptr;
            for (size_t i = 0; i < book->GetPageCount(); ++i) {
                if (book->GetPageText(i) == "Debugger") {
                    page = dynamic_cast<qvn::DebuggerOptionsPanelClass*>(book->GetPage(i));
                }
            }
            ASSERT_NE(nullptr, page);
            c.Edit(page);
            Click(dialog, wxID_OK);
        });
        OpenPreferences();
        EXPECT_EQ(c.Restarted, feature.IsDebuggerServerActive);
        // The port is read after the dialog, because the last case changes it to 9011 and the
        // listener then runs on that one. Stopping it restores the state the next round asserts.
        feature.StopDebugger(feature.Options.Port);
    }
    wxFileConfig written("quorvin", "", qvn_test::SettingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
    // The three confirmations add up: the file holds the last case's port together with the depth
    // and the address switch from the earlier ones.
    EXPECT_EQ(9011, written.ReadLong("/Debugger/Port", 0));
    EXPECT_EQ(3, written.ReadLong("/Debugger/MaxDepth", 0));
    EXPECT_TRUE(written.ReadBool("/Debugger/DoListenOnAllAddresses", false));
}

TEST(Preferences, ANewDirectoryMovesTheProgramAndAsksToReTag) {
    WaitUntilIdle();
    qvn_test::TestAppClass& app = RunningApp();
    wxString moved = qvn_test::TempRoot() + "moved";
    // The page refuses a directory that does not exist, so it is created before the dialog opens.
    ASSERT_TRUE(wxFileName::Mkdir(moved));
    // The counters run on through the whole process, so they are noted here and only their growth
    // is checked.
    int startSteps = app.Probe->AppStartStepsRun;
    int sequences = app.Probe->ProjectsUpdatedSequences;
    int questions = app.ReloadQuestions;
    // Set in memory before the move and looked for in the new file with a default of false, which
    // shows that the current settings are written there and not just built-in defaults.
    app.App.Preferences.CheckForUpdates = true;

    qvn_test::ModalAnswersClass answers;
    answers.Answers = {wxID_YES};
    WhenShown(answers, [&](qvn::PreferencesDialogClass* dialog) {
        auto* page = dynamic_cast<qvn::SettingsDirectoryPanelClass*>(dialog->GetBookCtrl()->GetPage(1));
        page->Directory->SetPath(moved);
        Click(dialog, wxID_OK);
    });
    OpenPreferences();
    EXPECT_TRUE(Asked(answers, "Tag Projects"));

    EXPECT_EQ(moved, qvn::ConfiguredSettingsDirAsset().GetPath());
    wxString settingsFile = moved + "/quorvin.ini";
    ASSERT_TRUE(wxFileName::FileExists(settingsFile));
    wxFileConfig written("quorvin", "", settingsFile, "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_TRUE(written.ReadBool("/CheckForUpdates", false));
    EXPECT_EQ("Mine", written.Read("/keyprof0/ProfileName", ""));
    EXPECT_EQ("Ctrl+Alt+T", written.Read("/keyprof0/Shortcut-View-Tools", "missing"));
    EXPECT_TRUE(written.HasEntry("/Environment/PhpInstalled"));
    // The first entry is already a pointer, and the other four are members whose address is taken.
    // GetPath() has to equal the new directory exactly, so a file in a subdirectory of it would
    // fail too.
    for (const wxFileName* file : {app.Globals.TagCacheDbFileName, &app.Globals.DetectorCacheDbFileName,
                                   &app.SqlGlobals.ResourceDbFileName, &app.SqlGlobals.DetectorDbFileName,
                                   &app.JsTagCache.FileName}) {
        EXPECT_EQ(moved, file->GetPath()) << file->GetFullPath();
    }
    EXPECT_EQ("tags.db", app.Globals.TagCacheDbFileName->GetFullName());
    EXPECT_EQ("js_tags.db", app.JsTagCache.FileName.GetFullName());

    // The app-start sequence runs in the new directory, then the re-tag asked for.
    ASSERT_TRUE(RunUntil([&] { return app.Probe->AppStartStepsRun > startSteps; }, 8000));
    EXPECT_TRUE(RunUntil([&] { return app.Probe->ProjectsUpdatedSequences > sequences; }, 8000));
    // Leaves time for a reload question to appear. The program wrote the new settings file itself,
    // so it must not take that for a change made from outside.
    qvn_test::RunFor(2500);
    EXPECT_EQ(questions, app.ReloadQuestions);
}
