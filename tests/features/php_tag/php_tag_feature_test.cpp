// The PHP tag feature on a real hub: the app-start steps and the databases
// they make, the wipe and update sequences, the outside changes turned into
// tasks on the sequence pool, and the cache status.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "support/php_tag_fixture.h"
#include "project/index/project_tag_actions.h"
#include "project_php/cache_db_version_action_class.h"

using qvn_test::RunEventLoopFor;
using qvn_test::RunEventLoopUntil;

namespace {

// Most tests start the app, write PHP sources to disk and then either start a sequence on Hub or
// publish a change event to its EventSink. The work runs on SequencePool with Runner driving the
// sequences, so a test drains the pool or waits for Runner to stop before it reads the rows.
// Classes() gives the rows as text, one "name@full path" line for each class, which fixes both
// content and order. GateClass blocks the pool where a test needs work to stay queued while it
// acts.
class PhpTagFeatureTest : public qvn_test::PhpTagFixtureClass {};

// Holds a pool's worker until released; the held task shares the gate's
// state, so it may wake after the gate has gone.
struct GateStateClass {
    std::mutex Mutex;
    std::condition_variable Changed;
    // Read and written under Mutex, and never set back to false, so a hold that starts after the
    // release does not wait.
    bool Open = false;
};

class HoldActionClass : public qvn::ActionClass {
public:
    explicit HoldActionClass(std::shared_ptr<GateStateClass> gate) : ActionClass(-1), Gate(std::move(gate)) {}
    void BackgroundWork() override {
        std::unique_lock<std::mutex> lock(Gate->Mutex);
        // The predicate covers spurious wakeups and a release that came before the wait: with Open
        // already true the call returns at once.
        Gate->Changed.wait(lock, [this] { return Gate->Open; });
    }
    wxString GetLabel() const override { return "hold"; }
    std::shared_ptr<GateStateClass> Gate;
};

struct GateClass {
    std::shared_ptr<GateStateClass> State = std::make_shared<GateStateClass>();
    // The gate keeps no pointer to the action; the caller hands it to a pool. Several holds from
    // one gate share the state, so a single Release frees them together.
    qvn::ActionClass* Hold() { return new HoldActionClass(State); }
    // The flag changes under the mutex, so a worker cannot read false and then miss the
    // notification before it sleeps. A second call changes nothing, which lets the destructor
    // repeat an explicit release.
    void Release() {
        std::lock_guard<std::mutex> lock(State->Mutex);
        State->Open = true;
        State->Changed.notify_all();
    }
    // A failed ASSERT leaves the test early; without this release the worker would wait forever.
    ~GateClass() { Release(); }
};

}  // namespace

TEST_F(PhpTagFeatureTest, AppStartRunsTheFourStepsInOrderAndMakesBothDatabases) {
    qvn_test::EventRecorderClass recorder;
    recorder.Listen(qvn::EVENT_ACTION_COMPLETE);
    // Attached before StartApp so that the first completion is recorded too, and detached before
    // the local recorder goes out of scope.
    SequencePool.AddEventHandler(&recorder);
    StartApp();
    SequencePool.RemoveEventHandler(&recorder);

    std::vector<int> ids;
    for (auto* event : recorder.Of<qvn::ActionEventClass>(qvn::EVENT_ACTION_COMPLETE)) {
        ids.push_back(event->GetId());
    }
    // Comparing whole vectors checks the order and also that no step is missing, repeated or
    // added.
    EXPECT_EQ(ids, (std::vector<int>{26012, 25999, 26013, 26014}));
    EXPECT_EQ("32\n", Sqlite(TagDb(), "SELECT version_number FROM schema_version"));
    EXPECT_EQ("9\n",
              Sqlite(Globals.DetectorCacheDbFileName.GetFullPath(), "SELECT version_number FROM schema_version"));
    int one = 0;
    // A query needs an open connection and soci throws without one, so this shows that the
    // sessions themselves are usable, beyond the files being there.
    ASSERT_NO_THROW((Globals.UrlTagSession << "SELECT 1", soci::into(one)));
    EXPECT_EQ(1, one);
    ASSERT_NO_THROW((*Globals.TagCacheSession << "SELECT 1", soci::into(one)));
    // Must stop the test on null, because the next line dereferences the pointer.
    ASSERT_NE(nullptr, Globals.TagCache.TagFinderList);
    EXPECT_TRUE(Globals.TagCache.TagFinderList->IsTagFinderInit);
    // The result belongs to the caller, hence the unique_ptr. More() is true when at least one
    // native function matched.
    std::unique_ptr<qvn::TagResultClass> natives(Globals.TagCache.ExactNativeTags("strlen"));
    EXPECT_TRUE(natives->More());
    EXPECT_EQ(PhpTags.CacheStatus(), "OK");
}

TEST_F(PhpTagFeatureTest, InitWithoutTagDatabaseRegistersOnlyTheNatives) {
    EXPECT_EQ(PhpTags.CacheStatus(), "Stale");
    qvn::ProjectTagInitActionClass init(SequencePool, qvn::ID_EVENT_TAG_CACHE_INIT, Globals);
    // The action is executed directly, without StartApp, so the steps that make the databases have
    // not run. The native finder must come up alone while the other two stay uninitialised.
    init.Execute();
    ASSERT_NE(nullptr, Globals.TagCache.TagFinderList);
    EXPECT_TRUE(Globals.TagCache.TagFinderList->IsNativeTagFinderInit);
    EXPECT_FALSE(Globals.TagCache.TagFinderList->IsTagFinderInit);
    EXPECT_FALSE(Globals.TagCache.TagFinderList->IsDetectedTagFinderInit);
}

TEST_F(PhpTagFeatureTest, StatusStaysStaleAfterAStoppedSequenceAndOkAfterAnEndedOne) {
    GateClass gate;
    // The hold enters the queue before the sequence does, so the first step is still waiting
    // behind it when Stop is called.
    SequencePool.Queue(gate.Hold());
    ASSERT_TRUE(Hub->StartAppSequence());
    Runner.Stop();
    // Gives pending events time to arrive while the worker is still held; none of them may turn
    // the status to OK.
    RunEventLoopFor(200);
    EXPECT_EQ(PhpTags.CacheStatus(), "Stale");
    gate.Release();
    // The worker now gets through what was queued, but the stopped sequence never reached its end,
    // so the status has to stay Stale.
    Drain();
    EXPECT_EQ(PhpTags.CacheStatus(), "Stale");
    StartApp();
    RunEventLoopFor(100);
    EXPECT_EQ(PhpTags.CacheStatus(), "OK");
    // A later re-tag leaves it so.
    MakeProject();
    Write(Src.Join("a.php"), "<?php class A {}");
    wxCommandEvent created(qvn::EVENT_FILE_EXTERNALLY_CREATED);
    created.SetString(Src.Join("a.php"));
    Hub->EventSink.Publish(created);
    // Read before Drain, while the re-tag may still be under way: the status must not fall back
    // during later work.
    EXPECT_EQ(PhpTags.CacheStatus(), "OK");
    Drain();
}

TEST_F(PhpTagFeatureTest, WipeAndUpdateSequencesRebuildTheRowsOfTheSources) {
    StartApp();
    MakeProject();
    Write(Src.Join("a.php"), "<?php class A {}");
    Write(Src.Join("lib/b.php"), "<?php class B {}");
    ASSERT_TRUE(Hub->StartProjectsWipeSequence(AppState.AllEnabledProjects()));
    ASSERT_TRUE(RunEventLoopUntil([this] { return !Runner.IsRunning(); }, 30000));
    const std::string a = "A@" + Src.Join("a.php").ToStdString() + "\n";
    // Reused after the update as well: lib/b.php does not change, so its row must return once the
    // project's rows have been deleted.
    const std::string b = "B@" + Src.Join("lib/b.php").ToStdString() + "\n";
    EXPECT_EQ(a + b, Classes());

    // The update deletes the project's rows and indexes it again.
    Rewrite(Src.Join("a.php"), "<?php class A2 {}");
    qvn::ProjectChangesClass changes;
    changes.UpdatedProjects = AppState.Projects;
    ASSERT_TRUE(Hub->StartProjectsUpdatedSequence(changes));
    ASSERT_TRUE(RunEventLoopUntil([this] { return !Runner.IsRunning(); }, 30000));
    // The comparison is exact, so a leftover row for the old class A would fail it just as a
    // missing A2 would.
    EXPECT_EQ("A2@" + Src.Join("a.php").ToStdString() + "\n" + b, Classes());

    // A removed project is only wiped.
    qvn::ProjectChangesClass removed;
    // The source files are still on disk, so an empty result can only mean that their rows were
    // deleted and not built again.
    removed.RemovedProjects = AppState.Projects;
    ASSERT_TRUE(Hub->StartProjectsUpdatedSequence(removed));
    ASSERT_TRUE(RunEventLoopUntil([this] { return !Runner.IsRunning(); }, 30000));
    EXPECT_EQ("", Classes());
}

TEST_F(PhpTagFeatureTest, OutsideChangesBecomeTasksOnTheSequencePool) {
    StartApp();
    MakeProject();
    Write(Src.Join("a.php"), "<?php class A {}");
    Write(Src.Join("d/c.php"), "<?php class C {}");
    ASSERT_TRUE(Hub->StartProjectsWipeSequence(AppState.AllEnabledProjects()));
    ASSERT_TRUE(RunEventLoopUntil([this] { return !Runner.IsRunning(); }, 30000));
    auto path = [this](const char* relative) { return Src.Join(relative).ToStdString(); };

    // The cases are cumulative: each one starts from the files and rows the previous one left, so
    // their order matters. For example b.php is created with B, rewritten to B2 and then deleted,
    // and x.php from the first case is the old name in the later rename outside the sources.
    struct CaseClass {
        const char* Name;
        std::function<void()> Act;
        std::string Expected;
    };
    auto send = [this](wxEventType type, const wxString& text) {
        wxCommandEvent event(type);
        event.SetString(text);
        Hub->EventSink.Publish(event);
    };
    auto rename = [this](wxEventType type, const wxString& from, const wxString& to) {
        qvn::RenameEventClass event(type, from, to);
        Hub->EventSink.Publish(event);
    };
    std::vector<CaseClass> cases = {
        {"modified outside every project",
         [&] {
             Write(Outside.Join("x.php"), "<?php class X {}");
             send(qvn::EVENT_FILE_EXTERNALLY_MODIFIED, Outside.Join("x.php"));
         },
         "A@" + path("a.php") + "\nC@" + path("d/c.php") + "\n"},
        {"created file",
         [&] {
             Write(Src.Join("b.php"), "<?php class B {}");
             send(qvn::EVENT_FILE_EXTERNALLY_CREATED, Src.Join("b.php"));
         },
         "A@" + path("a.php") + "\nB@" + path("b.php") + "\nC@" + path("d/c.php") + "\n"},
        {"modified file",
         [&] {
             Rewrite(Src.Join("b.php"), "<?php class B2 {}");
             send(qvn::EVENT_FILE_EXTERNALLY_MODIFIED, Src.Join("b.php"));
         },
         "A@" + path("a.php") + "\nB2@" + path("b.php") + "\nC@" + path("d/c.php") + "\n"},
        {"deleted file",
         [&] {
             wxRemoveFile(Src.Join("b.php"));
             send(qvn::EVENT_FILE_EXTERNALLY_DELETED, Src.Join("b.php"));
         },
         "A@" + path("a.php") + "\nC@" + path("d/c.php") + "\n"},
        {"renamed file inside the source",
         [&] {
             // The disk changes before the event is published, so the work it starts finds the
             // file under its new name.
             wxRenameFile(Src.Join("a.php"), Src.Join("a2.php"));
             rename(qvn::EVENT_FILE_RENAMED, Src.Join("a.php"), Src.Join("a2.php"));
         },
         "A@" + path("a2.php") + "\nC@" + path("d/c.php") + "\n"},
        {"renamed file outside every source",
         [&] {
             Write(Outside.Join("y.php"), "<?php class Y {}");
             rename(qvn::EVENT_FILE_RENAMED, Outside.Join("x.php"), Outside.Join("y.php"));
         },
         "A@" + path("a2.php") + "\nC@" + path("d/c.php") + "\n"},
        {"created directory",
         [&] {
             Write(Src.Join("e/f/g.php"), "<?php class G {}");
             // Only the top directory is reported, yet the expected G row lies in e/f, so the new
             // directory has to be searched in depth.
             send(qvn::EVENT_DIR_EXTERNALLY_CREATED, Src.Join("e/"));
         },
         "A@" + path("a2.php") + "\nC@" + path("d/c.php") + "\nG@" + path("e/f/g.php") + "\n"},
        {"renamed directory",
         [&] {
             wxRenameFile(Src.Join("d"), Src.Join("d2"));
             // The file inside is not reported by itself; its row must still move from d/c.php to
             // d2/c.php. The paths carry no trailing separator here, unlike those in the created
             // and deleted cases.
             rename(qvn::EVENT_DIR_RENAMED, Src.Join("d"), Src.Join("d2"));
         },
         "A@" + path("a2.php") + "\nC@" + path("d2/c.php") + "\nG@" + path("e/f/g.php") + "\n"},
        {"deleted directory",
         [&] {
             wxFileName::Rmdir(Src.Join("e"), wxPATH_RMDIR_RECURSIVE);
             send(qvn::EVENT_DIR_EXTERNALLY_DELETED, Src.Join("e/"));
         },
         "A@" + path("a2.php") + "\nC@" + path("d2/c.php") + "\n"},
    };
    for (const CaseClass& c : cases) {
        c.Act();
        Drain();
        // EXPECT lets the remaining cases run, but since they build on each other, one failure can
        // cause later ones. Look at the first name reported.
        EXPECT_EQ(c.Expected, Classes()) << c.Name;
    }
}

TEST_F(PhpTagFeatureTest, AFileOutsideEveryProjectQueuesNoTask) {
    StartApp();
    MakeProject();
    qvn_test::EventRecorderClass recorder;
    recorder.Listen(qvn::EVENT_ACTION_COMPLETE);
    // Attached after StartApp, so the start steps do not count. Counting completions also catches
    // a task that ran but changed no row, which a comparison of rows would miss.
    SequencePool.AddEventHandler(&recorder);
    Write(Outside.Join("x.php"), "<?php class X {}");
    wxCommandEvent modified(qvn::EVENT_FILE_EXTERNALLY_MODIFIED);
    modified.SetString(Outside.Join("x.php"));
    Hub->EventSink.Publish(modified);
    // There is no completion to wait for, so a fixed time passes in which a wrongly queued task
    // would show up.
    RunEventLoopFor(300);
    SequencePool.RemoveEventHandler(&recorder);
    EXPECT_EQ(0u, recorder.Count(qvn::EVENT_ACTION_COMPLETE));
}

// Queued tasks hold no open database: a burst of a thousand re-tags behind a
// blocked worker, under a descriptor limit of 256, loses none.
TEST_F(PhpTagFeatureTest, ABurstOfModificationsBehindABusyPoolRetagsEveryFile) {
    StartApp();
    MakeProject();
    constexpr int kFiles = 1000;
    for (int i = 0; i < kFiles; ++i) {
        // Each file declares its own class, f7.php holding K7, so a lost task shows up as a
        // missing identifier.
        Write(Src.Join(wxString::Format("f%d.php", i)), "<?php class K" + std::to_string(i) + " {}");
    }
    rlimit old{};
    ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &old));
    rlimit limited = old;
    // Only the soft limit goes down. The hard limit stays as it was, so an ordinary process may
    // raise the soft one again afterwards.
    limited.rlim_cur = 256;
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &limited));
    GateClass gate;
    SequencePool.Queue(gate.Hold());
    for (int i = 0; i < kFiles; ++i) {
        wxCommandEvent modified(qvn::EVENT_FILE_EXTERNALLY_MODIFIED);
        modified.SetString(Src.Join(wxString::Format("f%d.php", i)));
        Hub->EventSink.Publish(modified);
    }
    gate.Release();
    Drain();
    // The limit applies to the whole process, so without this the tests that follow would run
    // under 256 descriptors too.
    setrlimit(RLIMIT_NOFILE, &old);
    // DISTINCT keeps a file tagged twice from making up for a lost one. char(92) is the backslash:
    // identifiers that begin with it are left out, so a class also stored in that form counts
    // once.
    EXPECT_EQ(std::to_string(kFiles) + "\n",
              Sqlite(TagDb(), "SELECT COUNT(DISTINCT identifier) FROM resources "
                              "WHERE type = 0 AND substr(identifier, 1, 1) <> char(92)"));
}

// Wipe: every source of the given projects loses its rows, disabled ones too;
// only the enabled projects are indexed again. Update: the updated project's
// sources and the removed sources lose their rows; only the updated project
// is indexed again.
TEST_F(PhpTagFeatureTest, WipeAndUpdateTreatDisabledProjectsAndRemovedSourcesAsDeletions) {
    StartApp();
    qvn_test::TempDirClass oldSite("php-tag-old");
    qvn_test::TempDirClass extra("php-tag-extra");
    Write(Src.Join("a.php"), "<?php class A {}");
    Write(oldSite.Join("o.php"), "<?php class O {}");
    Write(extra.Join("e.php"), "<?php class E {}");
    qvn::ProjectClass web;
    web.AddSource(Src.Path());
    web.AddSource(extra.Path());
    qvn::ProjectClass old;
    old.AddSource(oldSite.Path());
    // The vector holds copies: later edits must go through AppState.Projects, while web keeps both
    // of its sources for use further down.
    AppState.Projects = {web, old};
    ASSERT_TRUE(Hub->StartProjectsWipeSequence(AppState.Projects));
    ASSERT_TRUE(Until([this] { return !Runner.IsRunning(); }, 30000));
    const std::string a = "A@" + Src.Join("a.php").ToStdString() + "\n";
    const std::string e = "E@" + extra.Join("e.php").ToStdString() + "\n";
    const std::string o = "O@" + oldSite.Join("o.php").ToStdString() + "\n";
    EXPECT_EQ(a + e + o, Classes());

    AppState.Projects[1].IsEnabled = false;
    // The full list is passed, not only the enabled projects, so the disabled one reaches the
    // wipe. Its o.php is still on disk, but the O row must not come back.
    ASSERT_TRUE(Hub->StartProjectsWipeSequence(AppState.Projects));
    ASSERT_TRUE(Until([this] { return !Runner.IsRunning(); }, 30000));
    EXPECT_EQ(a + e, Classes());

    // The web project loses its second source.
    qvn::ProjectChangesClass changes;
    qvn::ProjectClass changed;
    changed.AddSource(Src.Path());
    AppState.Projects[0] = changed;
    changes.UpdatedProjects = {changed};
    // The changed project no longer names this source, so it has to be listed separately for its
    // rows to be deleted. e.php still exists, so the loss of E comes from this entry.
    changes.RemovedSources = {web.Sources[1]};
    Rewrite(Src.Join("a.php"), "<?php class A3 {}");
    ASSERT_TRUE(Hub->StartProjectsUpdatedSequence(changes));
    ASSERT_TRUE(Until([this] { return !Runner.IsRunning(); }, 30000));
    EXPECT_EQ("A3@" + Src.Join("a.php").ToStdString() + "\n", Classes());
}
