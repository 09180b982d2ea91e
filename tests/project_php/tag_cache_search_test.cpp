// The tag-cache front end's global finders, queries and checks, and the
// background search task on a real pool, over a tags.db written by the real
// indexes, the real php.db and a detectors.db from its schema script.
#include "support/php_tag_db_fixture.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project_php/globals_class.h"
#include "project_php/tag_cache_class.h"
#include "project_php/tag_cache_search_action_class.h"
#include "support/event_loop.h"

#include <wx/utils.h>

#include <memory>
#include <string>
#include <vector>

using namespace qvn;

namespace {

using qvn_test::EventRecorderClass;
using qvn_test::RunEventLoopUntil;

// Checks the global side of the tag cache over three databases: a tags.db from walked files,
// php.db and an initially empty detectors.db. Some tests query a TagCacheClass of their own
// directly. The others queue a search task on the pool, run the event loop until the recorder sees
// the task's completion event, and then read the result event. The recorder must be attached
// before a task is queued, and it keeps the events of every task run within a test.
class TagCacheSearchTest : public qvn_test::PhpTagFixtureClass {
protected:
    TagCacheSearchTest() : Globals(AppState, DbFile, Session) {
        Root = Dir.MakeDir("src");
        Files = {Dir.Write("src/user.php",
                           "<?php\nclass Base { function baseRun() {} }\n"
                           "trait Greets { function greet() {} }\n"
                           "class User extends Base { use Greets; function userRun() {} }\n"
                           "class UserGroup {}\nclass ab {}\n"),
                 Dir.Write("src/abc.php", "<?php\n"), Dir.Write("src/reports.php", "<?php\n")};
        WalkFiles(Root, Files);
        Globals.DetectorCacheDbFileName = wxFileName(Dir.Join("detectors.db"));
        std::string db = Globals.DetectorCacheDbFileName.GetFullPath().ToStdString();
        std::string read = ".read '" + std::string(QVN_SOURCE_DIR) + "/assets/sql/detectors.sql'";
        // The array ends in nullptr, as wxExecute requires, and points into db and read, which
        // must outlive the call. With -bail the sqlite3 program stops at the first error in the
        // script, and the exit code checked below shows it.
        const char* argv[] = {"sqlite3", "-bail", db.c_str(), read.c_str(), nullptr};
        EXPECT_EQ(wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS), 0);
        // A single thread makes queued tasks run one after another, so the order of the recorded
        // events is predictable.
        Pool.SetMaxThreads(1);
        Recorder.Listen(EVENT_TAG_CACHE_SEARCH_COMPLETE);
        Recorder.Listen(EVENT_ACTION_COMPLETE);
        Pool.AddEventHandler(&Recorder);
    }
    ~TagCacheSearchTest() override {
        // Recorder is declared after Pool and is therefore destroyed first. Detaching it and
        // shutting the pool down here keeps a task from posting to a recorder that is gone.
        Pool.RemoveEventHandler(&Recorder);
        Pool.Shutdown();
    }

    // Runs one search task to its end; the keys or file names it found.
    std::vector<std::string> SearchTask(const std::string& text) {
        auto* task = new TagCacheSearchActionClass(77);
        task->SetSearch(Globals, wxString::FromUTF8(text), {wxFileName::DirName(Root)});
        // The count is taken before queueing, because completion events of earlier searches in the
        // same test are still recorded. Waiting for a larger count waits for this task.
        size_t before = Recorder.Count(EVENT_ACTION_COMPLETE);
        Pool.Queue(task);
        EXPECT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) > before; }));
        std::vector<std::string> found;
        auto events = Recorder.Of<TagCacheSearchCompleteEventClass>(EVENT_TAG_CACHE_SEARCH_COMPLETE);
        if (events.empty()) {
            // A marker entry keeps a missing result event apart from a search that ran and found
            // nothing.
            return {"no event"};
        }
        EXPECT_EQ(events.back()->GetId(), 77);
        // The recorder also holds older result events. If this task had posted none, back() would
        // be the previous search's event, and the text would not match.
        EXPECT_EQ(IcuToChar(events.back()->SearchText), text);
        for (const PhpTagClass& tag : events.back()->Tags) {
            // A file result carries no key, so its identifier stands in, which is the file name,
            // as in "abc.php".
            found.push_back(IcuToChar(tag.Key.isEmpty() ? tag.Identifier : tag.Key));
        }
        return found;
    }

    AppStateClass AppState;
    GlobalsClass Globals;
    RunningThreadsClass Pool;
    EventRecorderClass Recorder;
    wxString Root;
    std::vector<wxString> Files;
};

TEST_F(TagCacheSearchTest, WithoutFindersEverythingIsEmpty) {
    // Nothing is registered with this cache, so each question has to cope with having no finders.
    // Both emptiness checks then answer true.
    TagCacheClass cache;
    EXPECT_TRUE(cache.IsFileCacheEmpty());
    EXPECT_TRUE(cache.IsResourceCacheEmpty());
    EXPECT_FALSE(cache.HasFullPath(Files[0]));
    EXPECT_FALSE(cache.HasDir(Root));
    PhpTagClass tag;
    EXPECT_FALSE(cache.FindById(1, tag));
    std::unique_ptr<TagResultClass> exact(cache.ExactTags(CharToIcu("User"), {}));
    EXPECT_FALSE(exact->More());
    EXPECT_TRUE(cache.AllMemberTags(CharToIcu("User"), 0, {}).empty());
    EXPECT_TRUE(cache.NearMatchClassesOrFiles(CharToIcu("Use")).empty());
}

TEST_F(TagCacheSearchTest, GlobalQueriesAndChecks) {
    TagCacheClass cache;
    cache.RegisterDefault(Globals);
    ASSERT_TRUE(cache.TagFinderList->IsTagFinderInit);
    ASSERT_TRUE(cache.TagFinderList->IsNativeTagFinderInit);
    ASSERT_TRUE(cache.TagFinderList->IsDetectedTagFinderInit);
    // Three databases are open, yet the list has two finders.
    EXPECT_EQ(cache.AllFinders().size(), 2u);
    EXPECT_FALSE(cache.IsFileCacheEmpty());
    EXPECT_FALSE(cache.IsResourceCacheEmpty());
    EXPECT_TRUE(cache.HasFullPath(Files[0]));
    EXPECT_TRUE(cache.HasDir(Root));
    // The path differs from a known directory by one trailing letter, so a comparison by prefix
    // alone would wrongly accept it.
    EXPECT_FALSE(cache.HasDir(Root + "x"));

    std::vector<std::string> members;
    for (const PhpTagClass& tag : cache.AllMemberTags(CharToIcu("User"), 0, {})) {
        members.push_back(IcuToChar(tag.Key));
    }
    // Own members and trait members first, then the parent's.
    ASSERT_FALSE(members.empty());
    EXPECT_NE(std::find(members.begin(), members.end(), "User::userRun"), members.end());
    EXPECT_NE(std::find(members.begin(), members.end(), "Greets::greet"), members.end());
    EXPECT_EQ(members.back(), "Base::baseRun");

    std::vector<std::string> near;
    // UserG is longer than User, so that class drops out and only UserGroup begins with the text.
    for (const PhpTagClass& tag : cache.NearMatchClassesOrFiles(CharToIcu("UserG"))) {
        near.push_back(IcuToChar(tag.Key));
    }
    EXPECT_EQ(near, (std::vector<std::string>{"UserGroup"}));
    // The lower-case text has to find php.db's ArrayObject, so this lookup ignores case.
    std::vector<PhpTagClass> exact = cache.ExactClassOrFile(CharToIcu("arrayobject"));
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_TRUE(exact[0].IsNative);
    // The five are Base, Greets, User, UserGroup and ab. Their methods are not counted.
    EXPECT_EQ(cache.AllClassesFunctionsDefines(Files[0]).size(), 5u);
}

// A detector database with rows is enough for a cache that is not empty.
TEST_F(TagCacheSearchTest, DetectedTagsMakeTheResourceCacheNotEmpty) {
    // With the project's own rows gone, only detector rows can change the answer. The first check
    // shows that an open detectors.db without rows still counts as empty.
    Session << "DELETE FROM resources";
    auto* finders = new TagFinderListClass;
    finders->InitGlobalTag(DbFile);
    finders->InitDetectorTag(Globals.DetectorCacheDbFileName);
    TagCacheClass cache;
    cache.RegisterGlobal(finders);
    EXPECT_TRUE(cache.IsResourceCacheEmpty());
    // The row is written over a second connection to the same file, and the finder that is already
    // open must see it on its next query.
    soci::session detectors;
    ASSERT_TRUE(SqliteOpen(detectors, Globals.DetectorCacheDbFileName.GetFullPath()));
    detectors << "INSERT INTO detected_tags (key, type, source_id) VALUES ('A::b', 1, 1)";
    EXPECT_FALSE(cache.IsResourceCacheEmpty());
}

TEST_F(TagCacheSearchTest, SearchTaskOrder) {
    // Exact tags win over the file abc.php; near ones come for 3+ characters.
    EXPECT_EQ(SearchTask("User"), (std::vector<std::string>{"User"}));
    // No class is called UserGr, so the exact step finds nothing and the near match supplies
    // UserGroup.
    EXPECT_EQ(SearchTask("UserGr"), (std::vector<std::string>{"UserGroup"}));
    // Two characters: exact only, never near tags or files.
    EXPECT_EQ(SearchTask("ab"), (std::vector<std::string>{"ab"}));
    // "us" begins User, UserGroup and user.php, so an empty answer shows that neither near tags
    // nor files were tried for two characters.
    EXPECT_TRUE(SearchTask("us").empty());
    // No tag: the file named so, else files whose path holds the text.
    EXPECT_EQ(SearchTask("abc.php"), (std::vector<std::string>{"abc.php"}));
    EXPECT_EQ(SearchTask("report"), (std::vector<std::string>{"reports.php"}));
    // The quote has to stay part of the searched text. The row count on the next line would fail
    // if the statement had run.
    EXPECT_TRUE(SearchTask("'; DROP TABLE resources; --").empty());
    EXPECT_GT(Count("SELECT COUNT(*) FROM resources"), 3);
}

TEST_F(TagCacheSearchTest, CancelledSearchPostsNothing) {
    auto* task = new TagCacheSearchActionClass(78);
    task->SetSearch(Globals, "User", {});
    // Cancelling before queueing removes any race: the task is already cancelled when the pool
    // picks it up.
    task->SetCancelled();
    size_t before = Recorder.Count(EVENT_ACTION_COMPLETE);
    Pool.Queue(task);
    // A cancelled task still reports its completion, which gives the test something to wait for
    // before it checks that no result was posted.
    ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) > before; }));
    EXPECT_EQ(Recorder.Count(EVENT_TAG_CACHE_SEARCH_COMPLETE), 0u);
}

}  // namespace
