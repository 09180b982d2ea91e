// The real application keeping its tag cache: the app-start sequence makes
// tags.db and detectors.db in the settings directory, New Project indexes the
// project under the status-bar gauge, F12 on a class name opens the file of
// its declaration with the declaration selected, and a method that another
// program adds to a project file reaches tags.db and completion.
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>
#include <wx/stc/stc.h>

#include "support/app/app_fixture.h"
#include "support/sqlite_cli.h"
#include "features/php_tag/php_tag_view_class.h"
#include "features/single_project/single_project_view_class.h"
#include "main_frame/main_frame_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/tasks/sequence_class.h"
#include "widgets/status_bar_with_gauge_class.h"

using qvn_test::PopupRows;
using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;
using qvn_test::Type;

namespace {

qvn::MainFrameClass* Frame() {
    return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass);
}

std::string Sqlite(const wxString& db, const std::string& query) { return qvn_test::SqliteCli(db, query); }

// Notes whether the sequence gauge is in the status bar while a sequence
// reports progress (the frame, registered first, has added it by then).
class GaugeWatchClass : public wxEvtHandler {
public:
    GaugeWatchClass() {
        Bind(qvn::EVENT_SEQUENCE_PROGRESS, [this](qvn::SequenceProgressEventClass& event) {
            auto* bar = dynamic_cast<qvn::StatusBarWithGaugeClass*>(Frame()->GetStatusBar());
            Seen = Seen || (bar && bar->HasGauge(qvn::ID_SEQUENCE_GAUGE));
            event.Skip();
        });
    }
    bool Seen = false;
};

qvn::PhpTagViewClass* TagView() {
    for (qvn::FeatureViewClass* view : RunningApp().App.FeatureViews) {
        if (auto* tagView = dynamic_cast<qvn::PhpTagViewClass*>(view)) {
            return tagView;
        }
    }
    return nullptr;
}

}  // namespace

TEST(ApplicationTagCache, NewProjectIsIndexedAndF12OpensTheDeclaration) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    const wxString settings = qvn_test::TempRoot() + "settings/";
    EXPECT_EQ("32\n", Sqlite(settings + "tags.db", "SELECT version_number FROM schema_version"));
    EXPECT_EQ("9\n", Sqlite(settings + "detectors.db", "SELECT version_number FROM schema_version"));

    const wxString site = qvn_test::TempRoot() + "www/site/";
    wxFileName::Mkdir(site, 0777, wxPATH_MKDIR_FULL);
    std::ofstream(site.ToStdString() + "alpha.php") << "<?php\n\nclass Alpha {\n  function run() {}\n}\n";
    std::ofstream(site.ToStdString() + "beta.php") << "<?php\nclass Beta extends Alpha {}\n";
    // Multi-byte text before the word: the jump must count characters, not bytes.
    std::ofstream(site.ToStdString() + "gamma.php") << "<?php\n// \xC3\xA9\xF0\x9D\x84\x9E\n$a = new Alpha();\n";

    GaugeWatchClass watch;
    app.App.SequenceRunningThreads.AddEventHandler(&watch);
    qvn_test::TestProjectViewClass::ChosenDirectory = qvn_test::TempRoot() + "www/site";
    wxCommandEvent command(wxEVT_MENU, qvn::ID_MENU_NEW_PROJECT);
    Frame()->ProcessWindowEvent(command);
    const std::string query =
        "SELECT DISTINCT identifier FROM resources WHERE type = 0 AND substr(identifier, 1, 1) <> char(92) "
        "ORDER BY 1";
    EXPECT_TRUE(RunUntil([&] { return Sqlite(settings + "tags.db", query) == "Alpha\nBeta\n"; }, 20000))
        << Sqlite(settings + "tags.db", query);
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 10000));
    app.App.SequenceRunningThreads.RemoveEventHandler(&watch);
    EXPECT_TRUE(watch.Seen);

    qvn::PhpTagViewClass* view = TagView();
    ASSERT_NE(nullptr, view);
    qvn::CodeControlClass* gamma = nullptr;
    ASSERT_TRUE(view->LoadCodeControl(site + "gamma.php", gamma));
    ASSERT_NE(nullptr, gamma);
    gamma->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return app.Globals.TagCache.GetWorking(gamma->GetIdString()) != nullptr; }, 10000));
    int at = gamma->GetText().Find("Alpha");
    ASSERT_NE(wxNOT_FOUND, at);
    gamma->GotoPos(gamma->CharacterToBytePosition(at + 2));
    RunFor(100);
    ASSERT_EQ(gamma, view->GetCurrentCodeControl());

    wxCommandEvent jump(wxEVT_MENU, qvn::ID_PHP_TAG_MENU_JUMP_TO_RESOURCE);
    Frame()->ProcessWindowEvent(jump);
    qvn::CodeControlClass* opened = view->FindCodeControl(site + "alpha.php");
    ASSERT_NE(nullptr, opened);
    RunFor(200);
    int start = 0;
    int end = 0;
    ASSERT_TRUE(opened->GetSelectionByCharacterPosition(start, end));
    EXPECT_EQ("Alpha", opened->GetText().Mid(start, end - start));

    // A Ctrl+click on the name (the editor's hot-spot click) does the same.
    opened->SetSelection(0, 0);
    ASSERT_TRUE(view->LoadCodeControl(site + "gamma.php", gamma));
    gamma->SetFocus();
    RunFor(100);
    ASSERT_EQ(gamma, view->GetCurrentCodeControl());
    wxStyledTextEvent click(wxEVT_STC_HOTSPOT_CLICK, gamma->GetId());
    click.SetEventObject(gamma);
    click.SetPosition(gamma->CharacterToBytePosition(at + 1));
    app.App.EventSink.Publish(click);
    RunFor(100);
    ASSERT_TRUE(opened->GetSelectionByCharacterPosition(start, end));
    EXPECT_EQ("Alpha", opened->GetText().Mid(start, end - start));
}

// The file watcher sees the change, re-tags the file after the quiet period,
// and the method is in tags.db within 6 s and offered after "$obj->".
TEST(ApplicationTagCache, MethodAddedByAnotherProgramReachesTheCacheAndCompletion) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    const wxString site = qvn_test::TempRoot() + "www/watched/";
    wxFileName::Mkdir(site, 0777, wxPATH_MKDIR_FULL);
    const std::string alpha = site.ToStdString() + "alpha.php";
    std::ofstream(alpha) << "<?php\nclass Alpha {\n  function run() {}\n}\n";
    std::ofstream(site.ToStdString() + "caller.php") << "<?php\n$obj = new Alpha();\n";
    qvn_test::TestProjectViewClass::ChosenDirectory = qvn_test::TempRoot() + "www/watched";
    wxCommandEvent command(wxEVT_MENU, qvn::ID_MENU_NEW_PROJECT);
    Frame()->ProcessWindowEvent(command);
    ASSERT_TRUE(RunUntil([&] { return app.Globals.TagCache.HasFullPath(site + "alpha.php"); }, 20000));
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 10000));

    // Another program replaces the closing brace with a method and the brace,
    // within the second of the indexed time (the file's time is put back, so
    // that the run does not depend on the clock): the time, kept to the
    // second, looks unchanged.
    const std::string time = qvn_test::TempRoot().ToStdString() + "alpha.time";
    const std::string script = "touch -r '" + alpha + "' '" + time + "' && truncate -s -2 '" + alpha +
                               "' && printf '  function fresh() {}\\n}\\n' >> '" + alpha + "' && touch -r '" +
                               time + "' '" + alpha + "'";
    const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
    ASSERT_EQ(0, wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS));
    const wxString settings = qvn_test::TempRoot() + "settings/";
    const std::string query = "SELECT COUNT(*) FROM resources WHERE key = 'Alpha::fresh'";
    wxStopWatch watch;
    EXPECT_TRUE(RunUntil([&] { return Sqlite(settings + "tags.db", query) != "0\n"; }, 6000))
        << "not in tags.db after " << watch.Time() << " ms";

    qvn::PhpTagViewClass* view = TagView();
    ASSERT_NE(nullptr, view);
    qvn::CodeControlClass* caller = nullptr;
    ASSERT_TRUE(view->LoadCodeControl(site + "caller.php", caller));
    ASSERT_NE(nullptr, caller);
    caller->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return app.Globals.TagCache.GetWorking(caller->GetIdString()) != nullptr; }, 10000));
    caller->DocumentEnd();
    RunFor(100);
    Type("$obj->");
    EXPECT_NE(std::string::npos, PopupRows(caller).find("fresh|")) << PopupRows(caller);
}
