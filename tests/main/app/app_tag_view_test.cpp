// The PHP tag view in the real application: the texts of open editors reach
// the tag cache and a working cache while typing (ticks fired by the test,
// with the pools held), a late cache of a closed page is dropped, jumps with
// two projects, a chosen tag whose file is gone, and the "Index" command.
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>

#include "support/app/app_fixture.h"
#include "features/php_tag/php_tag_search_dialog_class.h"
#include "features/php_tag/php_tag_view_class.h"
#include "features/single_project/single_project_view_class.h"
#include "main_frame/main_frame_class.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/code_control/code_control_class.h"
#include "project/index/project_tag_actions.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"
#include "project_php/working_cache_builder_class.h"
#include "support/event_loop.h"
#include "support/modal_answers.h"
#include "support/sqlite_cli.h"
#include "widgets/status_bar_with_gauge_class.h"

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

// The tests act on the view through the events that editors and menus send, or by calling it
// directly, and then poll for the outcome in three places: the working cache of a page, the rows
// of tags.db and the kept log records. Work on the pools is asynchronous, so GateClass blocks
// workers where the order of events matters. MakeProject only extends the project list; IndexAll
// has to follow where a test relies on tags of files that no editor has opened. Each test calls
// WaitReady first, so that the start sequence does not mix with its own work.
qvn::MainFrameClass* Frame() {
    return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass);
}

// Searches the feature views by dynamic type; the first match is returned, and null when there is
// none.
qvn::PhpTagViewClass* TagView() {
    for (qvn::FeatureViewClass* view : RunningApp().App.FeatureViews) {
        if (auto* tagView = dynamic_cast<qvn::PhpTagViewClass*>(view)) {
            return tagView;
        }
    }
    return nullptr;
}

// Reads the database file instead of asking the tag cache object, so a match shows that the tags
// were really written.
std::string Sqlite(const std::string& query) {
    return qvn_test::SqliteCli(qvn_test::TempRoot() + "settings/tags.db", query);
}

// Holds the workers of a pool until released. The held tasks share the
// gate's state, so they may wake after the gate has gone.
class GateClass {
public:
    // Queues one waiting task per worker. With fewer tasks than workers, the free workers would go
    // on with later work and the gate would hold nothing back. The call does not wait for the
    // tasks to be picked up.
    void Hold(qvn::RunningThreadsClass& pool, int workers) {
        for (int i = 0; i < workers; ++i) {
            pool.Queue(new HoldClass(State));
        }
    }
    void Release() {
        // The flag changes under the mutex, so a worker that has just tested it and is about to
        // wait cannot miss the notification. It stays set: a held task that starts later passes
        // straight through, and a second release changes nothing.
        std::lock_guard<std::mutex> lock(State->Mutex);
        State->Open = true;
        State->Changed.notify_all();
    }
    // A failed ASSERT returns from the test early; releasing here keeps the workers from staying
    // blocked after it.
    ~GateClass() { Release(); }

private:
    struct StateClass {
        std::mutex Mutex;
        std::condition_variable Changed;
        bool Open = false;
    };
    class HoldClass : public qvn::ActionClass {
    public:
        explicit HoldClass(std::shared_ptr<StateClass> state) : ActionClass(-1), State(std::move(state)) {}
        void BackgroundWork() override {
            std::unique_lock<std::mutex> lock(State->Mutex);
            // The predicate covers spurious wake-ups and a gate that was opened before this task
            // began.
            State->Changed.wait(lock, [this] { return State->Open; });
        }
        wxString GetLabel() const override { return "hold"; }
        std::shared_ptr<StateClass> State;
    };
    std::shared_ptr<StateClass> State = std::make_shared<StateClass>();
};

// Counts the completions of one event id on a pool.
class CompletionCounterClass : public wxEvtHandler {
public:
    // Binding to the one id keeps other actions of the pool out of the count. The pool is held by
    // reference and used again in the destructor, so it must outlive the counter.
    CompletionCounterClass(qvn::RunningThreadsClass& pool, int id) : Pool(pool) {
        Bind(qvn::EVENT_ACTION_COMPLETE, [this](qvn::ActionEventClass& event) {
            ++Count;
            // Skipping lets the event go on to other handlers, so that counting does not swallow
            // it.
            event.Skip();
        }, id);
        Pool.AddEventHandler(this);
    }
    // Unregisters the handler before it is gone, so the pool does not send events to a destroyed
    // object.
    ~CompletionCounterClass() override { Pool.RemoveEventHandler(this); }
    qvn::RunningThreadsClass& Pool;
    int Count = 0;
};

// A project on www/<name> with the given files, added to the app state.
wxString MakeProject(const wxString& name, const std::vector<std::pair<std::string, std::string>>& files) {
    const wxString root = qvn_test::TempRoot() + "www/" + name + "/";
    wxFileName::Mkdir(root, 0777, wxPATH_MKDIR_FULL);
    for (const auto& file : files) {
        // The stream is a temporary and closes at the end of the statement, so the content is on
        // disk before the project is used.
        std::ofstream(root.ToStdString() + file.first) << file.second;
    }
    qvn::ProjectClass project;
    project.Label = name;
    project.AddSource(root);
    // No update event is published and no indexing is started here.
    RunningApp().AppState.Projects.push_back(project);
    return root;
}

// On a timeout the assertion returns from this helper only; the failure is recorded for the
// calling test.
void WaitReady() {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
}

// A refused start fails at once; otherwise the sequence gets 20 seconds to end, after which
// callers query the tags or jump by them.
void IndexAll() {
    qvn::AppClass& app = RunningApp().App;
    ASSERT_TRUE(app.StartProjectsWipeSequence(app.AppState.AllEnabledProjects()));
    ASSERT_TRUE(RunUntil([&] { return !app.SequenceRunner.IsRunning(); }, 20000));
}

// Accepts null, because a page may have no working cache yet. The match is by substring of the
// scope name: "T2" would also be found in a scope of "T20", while "T0" would not, so the class
// names in a test have to be chosen with that in mind.
bool HasScopeOf(qvn::SymbolTableClass* table, const wxString& className) {
    if (!table) {
        return false;
    }
    for (const auto& entry : table->GetSymbols()) {
        if (qvn::IcuToWx(entry.first).Contains(className)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// With both pools blocked, 20 edits arrive before any build can end. One task per edit would show
// up as 20 completions, and a task that kept the text of its queueing time would leave an older
// class than T20 in the caches.
TEST(ApplicationTagView, TypingBehindHeldPoolsQueuesOneTaskOfEachKindThatTakesTheLastText) {
    WaitReady();
    qvn_test::TestAppClass& app = RunningApp();
    const wxString root = MakeProject("typing", {{"t.php", "<?php class T0 { function m() { $x = 1; } }\n"}});
    qvn::PhpTagViewClass* view = TagView();
    ASSERT_NE(nullptr, view);
    qvn::CodeControlClass* control = nullptr;
    ASSERT_TRUE(view->LoadCodeControl(root + "t.php", control));
    // Copied now because the identifier is still needed after the page has been closed.
    const wxString id = control->GetIdString();
    // The build started by loading the file must be over before the counter is registered, or it
    // would be counted too.
    ASSERT_TRUE(RunUntil([&] { return HasScopeOf(app.Globals.TagCache.GetWorking(id), "T0"); }, 10000));

    CompletionCounterClass builders(app.App.RunningThreads, qvn::ID_PHP_TAG_WORKING_CACHE);
    {
        // The gate lives in its own block: its destructor at the closing brace lets the workers
        // go, once all 20 edits have been published.
        GateClass gate;
        gate.Hold(app.App.RunningThreads, 8);
        gate.Hold(app.App.SequenceRunningThreads, 1);
        for (int i = 1; i <= 20; ++i) {
            control->SetText(wxString::Format("<?php class T%d { function m() { $x = 1; } }\n", i));
            qvn::CodeControlEventClass typed(qvn::EVENT_APP_FILE_TYPED, control);
            app.App.EventSink.Publish(typed);
        }
    }
    ASSERT_TRUE(RunUntil([&] { return HasScopeOf(app.Globals.TagCache.GetWorking(id), "T20"); }, 15000));
    // Gives surplus builders time to complete, so that the upper bound below means something.
    RunFor(300);
    // The bound allows one build more than the single one that is needed.
    EXPECT_LE(builders.Count, 2);
    EXPECT_GE(builders.Count, 1);
    EXPECT_TRUE(HasScopeOf(app.Globals.TagCache.GetWorking(id), "T20"));
    // The tag cache holds the last text's class for the file, none of the others.
    const std::string classes = "SELECT DISTINCT r.identifier FROM resources r JOIN file_tags f ON f.file_tag_id = "
                                "r.file_tag_id WHERE r.type = 0 AND f.full_path = '" +
                                (root + "t.php").ToStdString() + "' AND substr(r.identifier, 1, 1) <> char(92)";
    ASSERT_TRUE(RunUntil([&] { return Sqlite(classes) == "T20\n"; }, 10000)) << Sqlite(classes);

    // A builder that ends after its page closed leaves no cache behind.
    {
        GateClass gate;
        // Holding the pool keeps the build of T21 from ending before the page is closed.
        gate.Hold(app.App.RunningThreads, 8);
        control->SetText("<?php class T21 {}\n");
        qvn::CodeControlEventClass typed(qvn::EVENT_APP_FILE_TYPED, control);
        app.App.EventSink.Publish(typed);
        qvn_test::ModalAnswersClass answers;
        // The answers must be in place before closing, since the changed page may ask about
        // saving; No closes it without writing the file.
        answers.Answers = {wxID_NO, wxID_NO};
        view->CloseCodeControl(control);
        RunFor(100);
        ASSERT_EQ(nullptr, view->FindCodeControl(root + "t.php"));
        // Checked while the workers are still held, so it is the closing itself that removed the
        // cache.
        EXPECT_EQ(nullptr, app.Globals.TagCache.GetWorking(id));
    }
    // An absence cannot be polled for: the released builder gets a fixed time to end, then the
    // cache must still be missing.
    RunFor(800);
    EXPECT_EQ(nullptr, app.Globals.TagCache.GetWorking(id));
}

// A build of a text that does not parse, queued before the page's first
// cache arrived, ends after it: the page keeps the cache of the text that
// parsed. A page without a cache takes such a build.
TEST(ApplicationTagView, TheTableBeforeASyntaxErrorReplacesNoCache) {
    WaitReady();
    qvn_test::TestAppClass& app = RunningApp();
    const wxString root = MakeProject("partial", {{"p.php", "<?php class Good { function m() { $x = 1; } }\n"}});
    qvn::PhpTagViewClass* view = TagView();
    ASSERT_NE(nullptr, view);
    qvn::CodeControlClass* control = nullptr;
    ASSERT_TRUE(view->LoadCodeControl(root + "p.php", control));
    const wxString id = control->GetIdString();
    ASSERT_TRUE(RunUntil([&] { return HasScopeOf(app.Globals.TagCache.GetWorking(id), "Good"); }, 10000));

    // Calls the view's handler directly instead of going through the pool, which fixes the moment
    // at which the broken build arrives.
    auto deliverBroken = [&] {
        auto* cache = new qvn::WorkingCacheClass();
        cache->Init(root + "p.php", id, false, static_cast<int>(app.Globals.Environment.Php.Version), false,
                    qvn::SymbolTableClass());
        // The class is complete and only the assignment after it breaks off. The table therefore
        // already has a scope for Bad when Update returns false, which lets the checks below tell
        // whether this table was taken.
        const bool parsed = cache->Update(qvn::CharToIcu("<?php class Bad { function m() { $y = 1; } }\n$z = "),
                                          qvn::SymbolTableClass());
        ASSERT_FALSE(parsed);
        // The result of the parse travels with the cache, so the handler can tell a partial table
        // from a full one. The cache is not deleted here after it has been handed to the event.
        qvn::WorkingCacheCompleteEventClass done(qvn::ID_PHP_TAG_WORKING_CACHE, root + "p.php", id, cache, parsed);
        view->OnWorkingCacheComplete(done);
    };
    deliverBroken();
    EXPECT_TRUE(HasScopeOf(app.Globals.TagCache.GetWorking(id), "Good"));
    EXPECT_FALSE(HasScopeOf(app.Globals.TagCache.GetWorking(id), "Bad"));
    // Puts the page into the state without a cache; the same delivery is now accepted.
    app.Globals.TagCache.RemoveWorking(id);
    deliverBroken();
    EXPECT_TRUE(HasScopeOf(app.Globals.TagCache.GetWorking(id), "Bad"));
}

TEST(ApplicationTagView, JumpsPreferTheCurrentProjectAndAskWhenTwoMatchInIt) {
    WaitReady();
    qvn_test::TestAppClass& app = RunningApp();
    const wxString one = MakeProject("one", {{"same.php", "<?php\nclass Same {}\n"},
                                             {"use.php", "<?php\n$s = new Same();\n"}});
    const wxString two = MakeProject("two", {{"same.php", "<?php\nclass Same {}\n"}});
    IndexAll();
    qvn::PhpTagViewClass* view = TagView();
    ASSERT_NE(nullptr, view);
    qvn::CodeControlClass* use = nullptr;
    ASSERT_TRUE(view->LoadCodeControl(one + "use.php", use));
    use->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return app.Globals.TagCache.GetWorking(use->GetIdString()) != nullptr; }, 10000));
    // Find counts characters while GotoPos takes a byte position, hence the conversion. In use.php
    // the word starts at character 15, so the caret lands at 16, inside the name.
    use->GotoPos(use->CharacterToBytePosition(use->GetText().Find("Same") + 1));
    RunFor(100);

    qvn_test::ModalAnswersClass answers;
    wxCommandEvent jump(wxEVT_MENU, qvn::ID_PHP_TAG_MENU_JUMP_TO_RESOURCE);
    Frame()->ProcessWindowEvent(jump);
    // No question is asked although project two declares the same class: the single match in the
    // current project decides.
    EXPECT_EQ(0, answers.Dialogs);
    EXPECT_NE(nullptr, view->FindCodeControl(one + "same.php"));
    EXPECT_EQ(nullptr, view->FindCodeControl(two + "same.php"));

    // A second declaration in the same project: the tag search dialog decides.
    std::ofstream((one + "again.php").ToStdString()) << "<?php\nclass Same {}\n";
    // The new file has to be in the tag cache before the second jump can find two matches.
    IndexAll();
    // The first jump opened same.php, so use.php is brought back and its caret set again before
    // the command is repeated.
    ASSERT_TRUE(view->LoadCodeControl(one + "use.php", use));
    use->SetFocus();
    use->GotoPos(use->CharacterToBytePosition(use->GetText().Find("Same") + 1));
    RunFor(100);
    size_t listed = 0;
    // Records how many tags the dialog offers, then cancels it, so no file is chosen.
    answers.OnDialog = [&](wxDialog* dialog) {
        if (auto* search = dynamic_cast<qvn::PhpTagSearchDialogClass*>(dialog)) {
            listed = search->Tags.size();
        }
        return wxID_CANCEL;
    };
    Frame()->ProcessWindowEvent(jump);
    EXPECT_EQ(1, answers.Dialogs);
    // The two declarations in project one bring up the dialog, but it also lists the one in
    // project two: 2 + 1 = 3.
    EXPECT_EQ(3u, listed);
}

TEST(ApplicationTagView, AChosenTagWhoseFileIsGoneIsLoggedAndTheOthersOpen) {
    WaitReady();
    const wxString root = MakeProject("gone", {{"here.php", "<?php\nclass Here {}\n"}});
    qvn::PhpTagViewClass* view = TagView();
    ASSERT_NE(nullptr, view);
    // The tags are built by hand, without indexing, so that one of them can name a file that was
    // never written.
    qvn::PhpTagClass missing;
    missing.Identifier = qvn::WxToIcu("Gone");
    missing.SetFullPath(root + "gone.php");
    qvn::PhpTagClass here;
    here.Identifier = qvn::WxToIcu("Here");
    here.SetFullPath(root + "here.php");
    qvn_test::LogKeeperClass log;
    view->OpenTag(wxString(), missing);
    view->OpenTag(wxString(), here);
    // Exactly one record: the missing file is reported once and opening the second tag logs
    // nothing.
    ASSERT_EQ(1u, log.Records.size());
    EXPECT_TRUE(log.Records[0].Contains("Could not load file: ")) << log.Records[0];
    EXPECT_TRUE(log.Records[0].Contains(root + "gone.php"));
    qvn::CodeControlClass* opened = view->FindCodeControl(root + "here.php");
    ASSERT_NE(nullptr, opened);
    int start = 0;
    int end = 0;
    ASSERT_TRUE(opened->GetSelectionByCharacterPosition(start, end));
    // Mid takes a length, hence the difference. In here.php the name spans characters 12 to 16,
    // which gives Mid(12, 4).
    EXPECT_EQ("Here", opened->GetText().Mid(start, end - start));
}

TEST(ApplicationTagView, IndexIsEnabledWithSourcesAsksAboveTheCapAndSaysWhenBusy) {
    WaitReady();
    qvn_test::TestAppClass& app = RunningApp();
    wxMenuItem* index = Frame()->GetMenuBar()->FindItem(qvn::ID_PHP_TAG_MENU_INDEX);
    ASSERT_NE(nullptr, index);
    app.AppState.Projects.clear();
    std::vector<qvn::ProjectClass> none;
    qvn::ProjectEventClass updated(qvn::EVENT_APP_PROJECTS_UPDATED, &none);
    // Clearing the list tells nobody; the event is what makes the menu item follow it.
    app.App.EventSink.Publish(updated);
    EXPECT_FALSE(index->IsEnabled());

    wxFileName::Mkdir(qvn_test::TempRoot() + "www/indexed", 0777, wxPATH_MKDIR_FULL);
    qvn_test::TestProjectViewClass::ChosenDirectory = qvn_test::TempRoot() + "www/indexed";
    wxCommandEvent newProject(wxEVT_MENU, qvn::ID_MENU_NEW_PROJECT);
    Frame()->ProcessWindowEvent(newProject);
    EXPECT_TRUE(index->IsEnabled());
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 10000));
    // Another sequence may start shortly after the first has ended; the pause and second wait keep
    // it from interfering with the wipes below.
    RunFor(300);
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 10000));

    qvn::PhpTagViewClass* view = TagView();
    qvn_test::ModalAnswersClass answers;
    {
        // The wipe waits behind a held worker, so that its gauge can be seen.
        GateClass slow;
        slow.Hold(app.App.SequenceRunningThreads, 1);
        // Stands in for the result of a file count, with the cap first and the number of files
        // second. 10000 files are not more than 10000, so the wipe starts without a question;
        // 10001 further down is the first number that asks.
        qvn::ProjectFileCountEventClass atCap(qvn::ID_PHP_TAG_FILE_COUNT, 10000, 10000);
        app.App.RunningThreads.PostEvent(atCap);
        ASSERT_TRUE(RunUntil([&] { return view->WipeGauge != nullptr; }, 10000));
        EXPECT_TRUE(view->WipeGauge->IsShown());
        EXPECT_TRUE(answers.Messages.empty());
    }
    // The gauge pointer goes back to null when the wipe has ended, which the later checks for no
    // gauge rely on.
    ASSERT_TRUE(RunUntil([&] { return view->WipeGauge == nullptr; }, 20000));

    answers.Answers = {wxID_NO};
    qvn::ProjectFileCountEventClass above(qvn::ID_PHP_TAG_FILE_COUNT, 10000, 10001);
    app.App.RunningThreads.PostEvent(above);
    ASSERT_TRUE(RunUntil([&] { return !answers.Messages.empty(); }, 10000));
    EXPECT_EQ("There are more than 10000 files in your projects. Continue?", answers.Messages[0].Message);
    // A wipe started in spite of the No would need a moment to show, so the loop runs on before
    // the checks.
    RunFor(100);
    EXPECT_FALSE(app.App.SequenceRunner.IsRunning());
    EXPECT_EQ(nullptr, view->WipeGauge);

    // A running sequence: the wipe is refused with a warning.
    GateClass gate;
    gate.Hold(app.App.SequenceRunningThreads, 1);
    // The held worker keeps this sequence unfinished, so the runner is still busy when the count
    // arrives.
    ASSERT_TRUE(app.App.StartAppSequence());
    qvn_test::LogKeeperClass log;
    // Three files are far below the cap, so the refusal can only come from the busy runner.
    qvn::ProjectFileCountEventClass small(qvn::ID_PHP_TAG_FILE_COUNT, 10000, 3);
    app.App.RunningThreads.PostEvent(small);
    ASSERT_TRUE(RunUntil([&] { return !log.Records.empty(); }, 10000));
    EXPECT_TRUE(log.Records[0].Contains("Could not start wipe.")) << log.Records[0];
    EXPECT_EQ(nullptr, view->WipeGauge);
    // Released by hand because the wait below needs the sequence to end; the destructor would open
    // the gate only after that wait had timed out.
    gate.Release();
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 20000));
}

// Closing pages: an untitled page's tags (stored under its identifier) go
// away; a saved file closed with unsaved edits is tagged from the disk again.
// A non-PHP editor gets no working cache, only the contents update.
TEST(ApplicationTagView, ClosingPagesDropsUntitledTagsAndRetagsSavedFilesFromDisk) {
    WaitReady();
    qvn_test::TestAppClass& app = RunningApp();
    const wxString root = MakeProject("closing", {{"d.php", "<?php class D0 {}\n"}, {"notes.txt", "plain\n"}});
    IndexAll();
    qvn::PhpTagViewClass* view = TagView();
    ASSERT_NE(nullptr, view);
    // For an untitled page the argument is its identifier, which takes the place of the path. No
    // rows give an empty string.
    auto classesOf = [](const wxString& path) {
        return Sqlite("SELECT DISTINCT r.identifier FROM resources r JOIN file_tags f ON f.file_tag_id = "
                      "r.file_tag_id WHERE r.type = 0 AND f.full_path = '" + path.ToStdString() +
                      "' AND substr(r.identifier, 1, 1) <> char(92)");
    };
    auto type = [&](qvn::CodeControlClass* control, const wxString& text) {
        control->SetText(text);
        qvn::CodeControlEventClass typed(qvn::EVENT_APP_FILE_TYPED, control);
        app.App.EventSink.Publish(typed);
    };
    qvn_test::ModalAnswersClass answers;

    qvn::CodeControlClass* untitled = view->CreateCodeControl("", qvn::FileTypeClass::FILE_TYPE_PHP);
    ASSERT_NE(nullptr, untitled);
    const wxString id = untitled->GetIdString();
    type(untitled, "<?php class U1 {}\n");
    // The tag must be seen first; otherwise the check for an empty result after closing could pass
    // before anything had been stored.
    ASSERT_TRUE(RunUntil([&] { return classesOf(id) == "U1\n"; }, 10000)) << classesOf(id);
    answers.Answers = {wxID_NO, wxID_NO};
    view->CloseCodeControl(untitled);
    EXPECT_TRUE(RunUntil([&] { return classesOf(id).empty(); }, 10000)) << classesOf(id);

    qvn::CodeControlClass* saved = nullptr;
    ASSERT_TRUE(view->LoadCodeControl(root + "d.php", saved));
    type(saved, "<?php class D1 {}\n");
    // The edit is never saved, so the disk still has D0 while the cache has D1. Seeing D0 again
    // after closing shows that the file was read anew.
    ASSERT_TRUE(RunUntil([&] { return classesOf(root + "d.php") == "D1\n"; }, 10000));
    answers.Answers = {wxID_NO, wxID_NO};
    view->CloseCodeControl(saved);
    EXPECT_TRUE(RunUntil([&] { return classesOf(root + "d.php") == "D0\n"; }, 10000)) << classesOf(root + "d.php");

    qvn::CodeControlClass* notes = nullptr;
    ASSERT_TRUE(view->LoadCodeControl(root + "notes.txt", notes));
    type(notes, "plain words\n");
    // Leaves time for a working cache to appear, since only a wait can show that none is built.
    RunFor(800);
    EXPECT_EQ(nullptr, app.Globals.TagCache.GetWorking(notes->GetIdString()));
}
