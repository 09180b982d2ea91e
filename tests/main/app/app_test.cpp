// The real application object, started as the program starts: its frame,
// its first timer tick, the settings-file watch, New Project and the close.
#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textfile.h>

#include <wx/wizard.h>

#include "support/app/app_fixture.h"
#include "features/version_update/version_update_feature_class.h"
#include "support/modal_answers.h"
#include "main/feature_factory_class.h"
#include "main/gui_app_class.h"
#include "main_frame/main_frame_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/events.h"
#include "project/files/file_modified_check.h"
#include "project/notebook/notebook_class.h"

using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

qvn::MainFrameClass* Frame() {
    return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass);
}

// Puts a root key in front of the settings file and moves its time forward,
// as an editor outside the program would.
void ChangeSettingsOutside(const wxString& line) {
    wxTextFile file(qvn_test::SettingsFile());
    ASSERT_TRUE(file.Open());
    for (size_t i = 0; i < file.GetLineCount(); ++i) {
        if (file[i].StartsWith("CheckForUpdates=")) {
            file.RemoveLine(i);
            break;
        }
    }
    file.InsertLine(line, 0);
    ASSERT_TRUE(file.Write());
    file.Close();
    wxDateTime later = wxDateTime::Now() + wxTimeSpan::Seconds(5);
    ASSERT_TRUE(wxFileName(qvn_test::SettingsFile()).SetTimes(&later, &later, nullptr));
}

// Counts the checks of the settings file that completed (the program checks
// it every second), so that "not asked again" is seen over checks, not over
// a time that a loaded machine may fill with none.
class SettingsChecksClass : public wxEvtHandler {
public:
    SettingsChecksClass() {
        Bind(qvn::EVENT_FILE_MODIFIED_CHECK_COMPLETE, [this](qvn::FilesModifiedEventClass& event) {
            ++Count;
            event.Skip();
        }, qvn::ID_PREFERENCES_FILE_CHECK);
        RunningApp().App.RunningThreads.AddEventHandler(this);
    }
    ~SettingsChecksClass() override { RunningApp().App.RunningThreads.RemoveEventHandler(this); }
    // Runs the loop until n more checks completed: the program has then
    // handled the first of them too, since it queues a check only after the last.
    bool WaitForMore(int n) {
        const int target = Count + n;
        return RunUntil([&] { return Count >= target; }, 30000);
    }
    int Count = 0;
};

// Sends a key press to the frame's key hook; true when something took it.
bool PressKey(int keyCode, int modifiers) {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = keyCode;
    event.SetControlDown(modifiers & wxMOD_CONTROL);
    event.SetShiftDown(modifiers & wxMOD_SHIFT);
    event.SetAltDown(modifiers & wxMOD_ALT);
    event.SetEventObject(Frame());
    bool taken = Frame()->GetEventHandler()->ProcessEvent(event) && !event.GetSkipped();
    qvn_test::RunFor(100);
    return taken;
}

}  // namespace

TEST(Application, ShowsTheFrameWithItsMenusNotebooksAndSettings) {
    qvn::MainFrameClass* frame = Frame();
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(frame->IsShown());
    // The application title, followed by the focused editor's file when one has the focus.
    EXPECT_TRUE(frame->GetTitle().StartsWith("Quorvin")) << frame->GetTitle();
    wxMenuBar* menuBar = frame->GetMenuBar();
    ASSERT_NE(nullptr, menuBar);
    // The frame's own menus in order, and the views' menus (here "CLI", "Debug" and "SQL") among them.
    std::vector<wxString> labels;
    for (size_t i = 0; i < menuBar->GetMenuCount(); ++i) {
        if (menuBar->GetMenuLabel(i) != "CLI" && menuBar->GetMenuLabel(i) != "Debug" &&
            menuBar->GetMenuLabel(i) != "SQL") {
            labels.push_back(menuBar->GetMenuLabel(i));
        }
    }
    EXPECT_EQ(labels, (std::vector<wxString>{"&File", "&Edit", "&View", "&Search", "PHP", "Detectors",
                                             "Project Configs", "&Help"}));
    EXPECT_EQ(11u, menuBar->GetMenuCount());
    EXPECT_NE(wxNOT_FOUND, menuBar->FindMenu("CLI"));
    EXPECT_NE(wxNOT_FOUND, menuBar->FindMenu("SQL"));
    EXPECT_NE(wxNOT_FOUND, menuBar->FindMenu("Debug"));
    EXPECT_NE(nullptr, frame->GetStatusBar());
    EXPECT_EQ(frame->GetToolsNotebook(), wxWindow::FindWindowById(qvn::ID_TOOLS_NOTEBOOK, frame));
    EXPECT_EQ(frame->GetOutlineNotebook(), wxWindow::FindWindowById(qvn::ID_OUTLINE_NOTEBOOK, frame));
    EXPECT_EQ("Tools", frame->GetAuiManager().GetPane(frame->GetToolsNotebook()).caption);
    EXPECT_EQ("Outlines", frame->GetAuiManager().GetPane(frame->GetOutlineNotebook()).caption);
    EXPECT_NE(nullptr, frame->GetCodeNotebook());

    // The File menu holds the file commands, then the project commands,
    // each view's items after a separator, before the closing Exit item.
    wxMenu* file = menuBar->GetMenu(0);
    size_t count = file->GetMenuItemCount();
    ASSERT_GE(count, 14u);
    EXPECT_EQ("New PHP File", file->FindItemByPosition(0)->GetItemLabelText());
    EXPECT_EQ(wxID_CLOSE, file->FindItemByPosition(9)->GetId());
    EXPECT_TRUE(file->FindItemByPosition(10)->IsSeparator());
    EXPECT_EQ("Recent Files", file->FindItemByPosition(11)->GetItemLabelText());
    EXPECT_TRUE(file->FindItemByPosition(12)->IsSeparator());
    EXPECT_EQ(qvn::ID_MENU_NEW_PROJECT, file->FindItemByPosition(13)->GetId());
    EXPECT_EQ("New Project", file->FindItemByPosition(13)->GetItemLabelText());
    EXPECT_EQ(qvn::ID_MENU_SHOW_PROJECTS, file->FindItemByPosition(14)->GetId());
    EXPECT_TRUE(file->FindItemByPosition(count - 2)->IsSeparator());
    EXPECT_EQ(wxID_EXIT, file->FindItemByPosition(count - 1)->GetId());

    // 38 features of the factory, the project feature and the test's probe;
    // 38 views and the project view; all registered with the hub.
    qvn::AppClass& app = RunningApp().App;
    EXPECT_EQ(40u, app.Features.size());
    EXPECT_EQ(39u, app.FeatureViews.size());
    EXPECT_EQ(RunningApp().FeatureFactory.Features, app.Features);

    // The preferences came from the settings file.
    EXPECT_FALSE(app.Preferences.CheckForUpdates);
    EXPECT_EQ("*.php;*.inc", app.AppState.FileTypes.PhpFileExtensions);
    EXPECT_EQ(8, app.Preferences.ApplicationFont.GetPointSize());
    ASSERT_NE(nullptr, app.Preferences.KeyProfiles.GetSelProfile());
    EXPECT_TRUE(app.Preferences.KeyProfiles.GetSelProfile()->IsAttached());
}

TEST(Application, QueuesTheCommandLineFileAfterTheFrameShows) {
    qvn_test::ProbeFeatureClass* probe = RunningApp().Probe;
    ASSERT_TRUE(RunUntil([&] { return !probe->OpenedFiles.empty(); }, 5000));
    ASSERT_EQ(1u, probe->OpenedFiles.size());
    EXPECT_EQ(qvn_test::TempRoot() + "www/shop/index.php", probe->OpenedFiles[0]);
}

TEST(Application, FirstTickPublishesReadyOnceAndRunsTheAppStartSequence) {
    qvn_test::ProbeFeatureClass* probe = RunningApp().Probe;
    ASSERT_TRUE(RunUntil([&] { return probe->AppStartStepsRun > 0; }, 8000));
    EXPECT_TRUE(RunningApp().IsAppReady);
    qvn_test::RunFor(2200);
    EXPECT_EQ(1u, probe->Count("ready"));
    EXPECT_EQ(1, probe->AppStartStepsRun);
    EXPECT_EQ(0, RunningApp().ReloadQuestions);
}

TEST(ApplicationFirstRun, ReadyIsPublishedAndTheAppStartSequenceWaitsForTheWizard) {
    if (!qvn_test::IsFirstRun()) {
        GTEST_SKIP() << "needs a start-up without a settings directory (run this test on its own)";
    }
    // The licence is agreed to and the wizard cancelled without showing.
    qvn_test::ModalAnswersClass answers;
    answers.OnDialog = [](wxDialog* dialog) {
        return static_cast<int>(dynamic_cast<wxWizard*>(dialog) ? wxID_CANCEL : wxID_OK);
    };
    qvn_test::ProbeFeatureClass* probe = RunningApp().Probe;
    ASSERT_TRUE(RunUntil([&] { return RunningApp().IsAppReady; }, 8000));
    qvn_test::RunFor(300);
    EXPECT_EQ(1u, probe->Count("ready"));
    EXPECT_EQ(0, probe->AppStartStepsRun);
    EXPECT_TRUE(qvn::ConfiguredSettingsDirAsset().GetPath().empty());
    // The weekly check stores nothing before a settings directory is chosen.
    EXPECT_FALSE(RunningApp().FeatureFactory.VersionUpdateFeature->ScheduleNextCheck());
    EXPECT_FALSE(wxConfigBase::Get()->HasEntry("VersionUpdates/NextCheckTime"));

    ASSERT_TRUE(RunUntil([&] { return probe->AppStartStepsRun > 0; }, 8000));
    EXPECT_EQ(2, answers.Dialogs);
    EXPECT_EQ(qvn_test::TempRoot() + "home/.quorvin", qvn::ConfiguredSettingsDirAsset().GetPath());
    qvn_test::RunFor(1500);
    EXPECT_EQ(2, answers.Dialogs);
    EXPECT_EQ(1u, probe->Count("ready"));
}

TEST(Application, SettingsChangedOutsideAreOfferedOnceAndReloaded) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady; }, 8000));
    SettingsChecksClass checks;
    ASSERT_TRUE(checks.WaitForMore(2));
    ASSERT_EQ(0, app.ReloadQuestions);
    app.ReloadAnswer = true;
    ChangeSettingsOutside("CheckForUpdates=1");
    ASSERT_TRUE(RunUntil([&] { return app.ReloadQuestions > 0; }, 6000));
    EXPECT_TRUE(app.App.Preferences.CheckForUpdates);
    // Reloaded: the views registered their commands again and a profile is attached.
    ASSERT_NE(nullptr, app.App.Preferences.KeyProfiles.GetSelProfile());
    EXPECT_TRUE(app.App.Preferences.KeyProfiles.GetSelProfile()->IsAttached());
    ASSERT_TRUE(checks.WaitForMore(2));
    EXPECT_EQ(1, app.ReloadQuestions);

    // A No leaves the settings as they were and is not asked again either.
    app.ReloadAnswer = false;
    ChangeSettingsOutside("CheckForUpdates=0");
    ASSERT_TRUE(RunUntil([&] { return app.ReloadQuestions > 1; }, 6000));
    EXPECT_TRUE(app.App.Preferences.CheckForUpdates);
    ASSERT_TRUE(checks.WaitForMore(2));
    EXPECT_EQ(2, app.ReloadQuestions);
}

TEST(Application, NewProjectFromTheMenuCreatesAProject) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 8000));
    qvn_test::TestProjectViewClass::ChosenDirectory = qvn_test::TempRoot() + "www/shop";
    qvn_test::ProbeFeatureClass* probe = app.Probe;
    probe->Seen.clear();
    int questions = app.ReloadQuestions;

    wxCommandEvent command(wxEVT_MENU, qvn::ID_MENU_NEW_PROJECT);
    Frame()->ProcessWindowEvent(command);

    ASSERT_EQ(1u, app.AppState.Projects.size());
    EXPECT_EQ("shop", app.AppState.Projects[0].Label);
    ASSERT_EQ(1u, app.AppState.Projects[0].Sources.size());
    EXPECT_EQ("*.*", app.AppState.Projects[0].Sources[0].GetIncludeWildcards());
    std::vector<wxString> expected = {"preferences saved", "projects created", "created shop"};
    EXPECT_EQ(expected, probe->Seen);
    // The file types were written, and the write is not taken for an outside change.
    wxFileConfig written("quorvin", "", qvn_test::SettingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ("*.php;*.inc", written.Read("/Project/PhpFileExtensions", ""));
    EXPECT_TRUE(written.HasEntry("/Project/MiscFileExtensions"));
    SettingsChecksClass checks;
    ASSERT_TRUE(checks.WaitForMore(2));
    EXPECT_EQ(questions, app.ReloadQuestions);

    wxCommandEvent show(wxEVT_MENU, qvn::ID_MENU_SHOW_PROJECTS);
    Frame()->ProcessWindowEvent(show);
    EXPECT_TRUE(qvn_test::TestProjectViewClass::ShownList.StartsWith("shop\n"));
}

TEST(Application, StoredShortcutsAttachToTheFrameAndReachTheView) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 8000));
    const qvn::KeyProfileClass* profile = app.App.Preferences.KeyProfiles.GetSelProfile();
    ASSERT_NE(nullptr, profile);
    EXPECT_EQ("Mine", profile->GetName());
    const qvn::KeyCmdClass* command = profile->GetCmdById(qvn::ID_MENU_NEW_PROJECT);
    ASSERT_NE(nullptr, command);
    ASSERT_EQ(2u, command->GetShortcuts().size());
    // The first shortcut is the menu item's accelerator.
    wxMenuItem* item = Frame()->GetMenuBar()->FindItem(qvn::ID_MENU_NEW_PROJECT);
    EXPECT_EQ("Ctrl+Shift+N", item->GetItemLabel().AfterFirst('\t'));

    qvn_test::TestProjectViewClass::ChosenDirectory = qvn_test::TempRoot() + "www/shop";
    size_t before = app.AppState.Projects.size();
    // The key arrives as the frame's key hook sees it before the focused
    // window (the shortcut tests of the key layer press real keys).
    Frame()->GetCodeNotebook()->SetFocus();
    const int sequences = app.Probe->ProjectsUpdatedSequences;
    PressKey(WXK_F9, wxMOD_ALT);
    ASSERT_TRUE(RunUntil([&] { return app.AppState.Projects.size() == before + 1; }, 3000));
    // The new project is indexed first; New Project would ask to stop that.
    ASSERT_TRUE(RunUntil([&] {
        return app.Probe->ProjectsUpdatedSequences > sequences && !app.App.SequenceRunner.IsRunning();
    }, 10000));
    PressKey('N', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_TRUE(RunUntil([&] { return app.AppState.Projects.size() == before + 2; }, 3000));
    // A key that is not bound goes on to the focused window.
    EXPECT_FALSE(PressKey('J', wxMOD_CONTROL));
    EXPECT_EQ("shop", app.AppState.Projects.back().Label);
}

TEST(Application, ClosingTheFrameShutsTheViewsDownInOrder) {
    qvn_test::TestAppClass& app = RunningApp();
    qvn_test::ProbeFeatureClass* probe = app.Probe;
    qvn::MainFrameClass* frame = Frame();
    ASSERT_NE(nullptr, frame);

    // A vetoed request keeps everything open (the editor tests asked before).
    const size_t requests = probe->Count("exit request");
    probe->VetoNextExit = true;
    frame->Close();
    EXPECT_EQ(requests + 1, probe->Count("exit request"));
    EXPECT_EQ(0u, probe->Count("exit"));
    EXPECT_FALSE(frame->IsBeingDeleted());
    EXPECT_EQ(39u, app.App.FeatureViews.size());

    frame->Close();
    EXPECT_EQ(requests + 2, probe->Count("exit request"));
    EXPECT_EQ(1u, probe->Count("exit"));
    EXPECT_TRUE(app.App.FeatureViews.empty());
    EXPECT_TRUE(app.FeatureFactory.FeatureViews.empty());
    EXPECT_EQ(0u, app.App.Preferences.KeyProfiles.GetCount());
    EXPECT_TRUE(app.App.Preferences.DefaultShortcuts.empty());
    // Only the features stay registered with the sink.
    EXPECT_EQ(app.App.Features.size(), app.App.EventSink.Count());
}
