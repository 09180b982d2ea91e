/*
 * Runs the find and replace walks as background tasks over a temporary directory and judges them
 * by the events they post. The fixture registers a recorder with the pool, a test initialises a
 * task and queues it, and the event loop is pumped until the action's completion arrives; then the
 * recorded hits, the walk's own completion and the files on disk are checked. Other tests go
 * without the pool: refused initialisations, a directory that vanishes during a walk, the hit type
 * inside wxAny and wxVariant, and the state a new feature starts with.
 */
#include "features/find_in_files/find_in_files_background_reader_class.h"
#include "features/find_in_files/find_in_files_feature_class.h"
#include "features/find_in_files/find_in_files_hit_class.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>
#include <wx/any.h>
#include <wx/variant.h>

#include "find_in_files_support.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/tasks/sequence_class.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

using namespace qvn;
using namespace qvn_test;

namespace {

class FindTaskTest : public ::testing::Test {
protected:
    FindTaskTest() : Dir("fif-task") {
        Recorder.Listen(EVENT_FIND_IN_FILES_HITS);
        Recorder.Listen(EVENT_BACKGROUND_FILE_READ_COMPLETE);
        Recorder.Listen(EVENT_ACTION_COMPLETE);
        Pool.AddEventHandler(&Recorder);
    }
    // The pool is shut down while the recorder is still registered, so that a task that is ending
    // can still post to it; the handler is taken off afterwards.
    ~FindTaskTest() override {
        Pool.Shutdown();
        Pool.RemoveEventHandler(&Recorder);
    }

    // Builds a request limited to *.php files and leaves it unprepared: the tasks receive it as it
    // is, while the test that walks by hand calls Prepare itself.
    FindInFilesClass Request(const char* expression, const wxString& root, int mode = FinderClass::EXACT) {
        FindInFilesClass request(UnicodeString::fromUTF8(expression), mode);
        request.Source.RootDirectory.AssignDir(root);
        request.Source.SetIncludeWildcards("*.php");
        return request;
    }

    // Hands the task over to the pool; the tests do not delete a queued task. The recorder's count
    // is not reset, so a second call in the same test would find it at 1 and return at once. The
    // last 20 ms let events that arrive after the completion show up too.
    void RunToEnd(ActionClass* task) {
        Pool.Queue(task);
        ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) == 1; }));
        RunEventLoopFor(20);
    }

    std::vector<FindInFilesHitEventClass*> HitEvents() const {
        return Recorder.Of<FindInFilesHitEventClass>(EVENT_FIND_IN_FILES_HITS);
    }

    // Members are destroyed in reverse order, so Pool goes before the Recorder it posts to, and
    // the directory goes last.
    TempDirClass Dir;
    EventRecorderClass Recorder;
    RunningThreadsClass Pool;
};

TEST_F(FindTaskTest, OneEventPerFileAndOpenFilesSkippedUnderAnySpelling) {
    Dir.Write("src/three.php", "foo 1\nbar\nfoo 2\nfoo 3\n");
    Dir.Write("src/open.php", "foo\n");
    Dir.Write("src/none.php", "nothing\n");
    Dir.Write("src/other.txt", "foo\n");
    // The root through a link, the open file named with a doubled separator.
    const wxString linked = Dir.Join("linked");
    ASSERT_EQ(symlink(Dir.Join("src").utf8_str(), linked.utf8_str()), 0);
    auto* task = new FindInFilesBackgroundReaderClass(77);
    // The walk meets the file as linked/open.php while the list names it as //src/open.php.
    // Comparing the spellings would miss that they are one file, and a second event would appear.
    ASSERT_TRUE(task->InitForFind(Request("foo", linked), {Dir.Path() + "//src/open.php"}, false));
    RunToEnd(task);
    const auto events = HitEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->GetId(), 77);
    const std::vector<FindInFilesHitClass> hits = events[0]->GetHits();
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].LineNumber, 1);
    EXPECT_EQ(hits[1].LineNumber, 3);
    EXPECT_EQ(hits[2].LineNumber, 4);
    EXPECT_EQ(hits[2].FileOffset, 16);
    EXPECT_EQ(hits[2].Preview, "foo 3\n");
    EXPECT_TRUE(hits[0].FileName.EndsWith("three.php"));
    const auto completions = Recorder.Of<wxThreadEvent>(EVENT_BACKGROUND_FILE_READ_COMPLETE);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0]->GetInt(), 0);
}

TEST_F(FindTaskTest, AFileReportsAtMostTheCap) {
    std::string many;
    // The number of lines must stay above MAX_HITS_PER_FILE, or the test would no longer reach the
    // cap.
    for (int i = 0; i < 1500; ++i) {
        many += "match\n";
    }
    Dir.Write("gen.php", many);
    auto* task = new FindInFilesBackgroundReaderClass(5);
    ASSERT_TRUE(task->InitForFind(Request("match", Dir.Path()), {}, false));
    RunToEnd(task);
    const auto events = HitEvents();
    ASSERT_EQ(events.size(), 1u);
    // The cast gives both sides the same unsigned type and passes a temporary, so the constant
    // itself is not bound to a reference.
    EXPECT_EQ(events[0]->Hits.size(), static_cast<size_t>(FindInFilesBackgroundReaderClass::MAX_HITS_PER_FILE));
}

TEST_F(FindTaskTest, CancelledWalkPostsNoCompletion) {
    for (int i = 0; i < 50; ++i) {
        Dir.Write("f" + std::to_string(i) + ".php", "foo\n");
    }
    auto* task = new FindInFilesBackgroundReaderClass(5);
    ASSERT_TRUE(task->InitForFind(Request("foo", Dir.Path()), {}, false));
    // Cancelled before it is queued, so the outcome does not depend on how fast the pool is. The
    // action's completion still comes, and RunToEnd relies on it.
    task->SetCancelled();
    RunToEnd(task);
    EXPECT_EQ(Recorder.Count(EVENT_BACKGROUND_FILE_READ_COMPLETE), 0u);
    EXPECT_TRUE(HitEvents().empty());
}

TEST_F(FindTaskTest, ReplaceRewritesListedClosedFiles) {
    const wxString a = Dir.Write("a.php", "foo foo\n");
    const wxString open = Dir.Write("open.php", "foo\n");
    const wxString none = Dir.Write("none.php", "bar\n");
    FindInFilesClass request = Request("foo", Dir.Path());
    request.ReplaceExpression = u"baz";
    auto* empty = new FindInFilesBackgroundReaderClass(5);
    // An empty list of files is refused. This task is not queued, so the test has to delete it.
    EXPECT_FALSE(empty->InitForReplace(request, {}, {}));
    delete empty;
    auto* task = new FindInFilesBackgroundReaderClass(5);
    // The second argument names the open files, the third the files to rewrite; open.php is in
    // both and must stay as it is on disk.
    ASSERT_TRUE(task->InitForReplace(request, {open}, {a, open, none}));
    RunToEnd(task);
    EXPECT_EQ(ReadBytes(a), "baz baz\n");
    EXPECT_EQ(ReadBytes(open), "foo\n");
    EXPECT_EQ(ReadBytes(none), "bar\n");
    const auto completions = Recorder.Of<wxThreadEvent>(EVENT_BACKGROUND_FILE_READ_COMPLETE);
    ASSERT_EQ(completions.size(), 1u);
    // One file is rewritten: a.php. The open file is skipped and none.php has no match.
    EXPECT_EQ(completions[0]->GetInt(), 1);
}

TEST_F(FindTaskTest, InitRefusals) {
    // These tasks are not queued, so they can live on the stack.
    FindInFilesBackgroundReaderClass missingRoot(5);
    EXPECT_FALSE(missingRoot.InitForFind(Request("foo", Dir.Join("missing")), {}, false));
    FindInFilesBackgroundReaderClass badPattern(5);
    // An unclosed group fails to compile as a pattern; in the EXACT mode of the other requests it
    // would be plain text.
    EXPECT_FALSE(badPattern.InitForFind(Request("a(", Dir.Path(), FinderClass::REGULAR_EXPRESSION), {}, false));
    FindInFilesBackgroundReaderClass emptyExpression(5);
    EXPECT_FALSE(emptyExpression.InitForFind(Request("", Dir.Path()), {}, false));
    EXPECT_EQ(missingRoot.GetLabel(), "Find In Files");
}

TEST_F(FindTaskTest, DirectoryRemovedMidWalk) {
    Dir.Write("a/one.php", "foo\n");
    Dir.Write("b/two.php", "foo\n");
    Dir.Write("c/three.php", "foo\n");
    FindInFilesClass walker = Request("foo", Dir.Path());
    ASSERT_TRUE(walker.Prepare());
    DirectorySearchClass search;
    ASSERT_TRUE(search.Init({walker.Source}));
    int hits = 0;
    bool removed = false;
    while (search.More()) {
        hits += search.Walk(walker);
        // The first hit shows that the walk is under way with two of the three directories still
        // without a hit. Hits can stay at 1 over several steps, hence the flag that limits the
        // removal to one.
        if (!removed && hits == 1) {
            std::error_code ignored;
            for (const char* sub : {"a", "b", "c"}) {
                // The order of the walk is not fixed, so the victim is the first directory that
                // the last matched file is not in: after a hit in b/two.php it is a, after one in
                // a/one.php it is b.
                if (!search.GetMatchedFiles().back().Contains(wxString("/") + sub + "/")) {
                    std::filesystem::remove_all(Dir.Root / sub, ignored);
                    break;
                }
            }
            removed = true;
        }
    }
    // One hit came before the removal and one comes from the directory that is left; the walk must
    // carry on past the missing one.
    EXPECT_EQ(hits, 2);
}

TEST(FindInFilesHitTest, EqualityAnyAndVariant) {
    const FindInFilesHitClass hit("/p/a.php", "foo\n", 3, 1, 20, 3);
    // Differs from hit in the preview and in the match length, 9 against 3, and must still be
    // equal: neither takes part in the comparison.
    const FindInFilesHitClass otherPreview("/p/a.php", "other", 3, 1, 20, 9);
    const FindInFilesHitClass otherLine("/p/a.php", "foo\n", 4, 1, 20, 3);
    EXPECT_EQ(hit, otherPreview);
    EXPECT_NE(hit, otherLine);
    EXPECT_EQ(wxString(hit.GetClassInfo()->GetClassName()), "qvn::FindInFilesHitClass");
    EXPECT_NE(wxClassInfo::FindClass("qvn::FindInFilesHitClass"), nullptr);

    // The hit goes from wxAny to wxVariant and back to the object. Preview and MatchLength are
    // checked on their own below because equality would not notice their loss.
    wxAny any = hit;
    wxVariant fromAny = any;
    EXPECT_EQ(fromAny.GetType(), "qvn::FindInFilesHitClass");
    FindInFilesHitClass back;
    back << fromAny;
    EXPECT_EQ(back, hit);
    EXPECT_EQ(back.Preview, "foo\n");
    EXPECT_EQ(back.MatchLength, 3);

    wxVariant first;
    first << hit;
    wxVariant second;
    second << otherPreview;
    wxVariant third;
    third << otherLine;
    // Two variants compare by the hits they hold, so the class's own rule applies here as well.
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first == third);
    EXPECT_EQ(wxANY_AS(first.GetAny(), FindInFilesHitClass), hit);
}

TEST(FindInFilesFeatureTest, StartsEmpty) {
    // The objects that the application is built from are declared before it and so outlive it.
    wxTimer timer;
    RunningThreadsClass pool;
    RunningThreadsClass sequencePool;
    SequenceRunnerClass runner(sequencePool);
    AppStateClass state;
    AppClass app(timer, pool, sequencePool, runner, state);
    FindInFilesFeatureClass feature(app);
    EXPECT_TRUE(feature.FindInFiles.Expression.isEmpty());
    EXPECT_EQ(feature.FindInFiles.Mode, FinderClass::EXACT);
    EXPECT_FALSE(feature.DoHiddenFiles);
}

}  // namespace
