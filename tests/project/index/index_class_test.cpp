// The index list on a real tags.db: what its indexes are told, where the
// writes of a walk are committed, what other connections see meanwhile, and
// the one transaction of each call outside a walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include <pthread.h>
#include <sched.h>

#include "project/index/index_class.h"
#include "project/text/string_conversions.h"
#include "support/tag_db_fixture.h"

using namespace qvn;

namespace {

// Logs every call into Log and writes one row of table walked per Walk,
// rename and update, so that commits can be seen from another connection.
class RecordingIndexClass : public IndexClass {
public:
    RecordingIndexClass(soci::session& session, std::vector<std::string>& log, const std::string& name)
        : Session(session), Log(log), Name(name) {}
    ~RecordingIndexClass() override { Log.push_back(Name + " deleted"); }

    void BeginIndex(const wxString& root) override { Log.push_back(Name + " begin " + WxToChar(root)); }
    void Walk(const wxString& fullPath) override { Write(WxToChar(fullPath)); }
    void EndIndex() override { Log.push_back(Name + " end"); }
    void EndBatch() override { ++EndBatches; }
    bool WipeAll() override { return true; }
    bool DeleteSource(const wxFileName&) override { return true; }
    bool DeleteDirectories(const std::vector<wxFileName>&) override { return true; }
    bool DeleteFromFile(const wxString&) override { return true; }
    bool RenameFile(const wxFileName&, const wxFileName& newFile) override {
        Write(WxToChar(newFile.GetFullPath()));
        return false;
    }
    bool RenameDir(const wxFileName&, const wxFileName& newDir) override {
        Write(WxToChar(newDir.GetPath()));
        return false;
    }
    bool UpdateFileContents(int, int, const UnicodeString&) override {
        Write(Name + " update");
        Updated = true;
        if (Throws) {
            throw std::runtime_error("index failed");
        }
        return UpdateResult;
    }

    bool PreparesFileContents() const override { return true; }
    // On a thread of the list: only this index's own members.
    void PrepareFileContents(const UnicodeString& contents) override {
        Began = true;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Hold && *Hold && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        PreparedFor.push_back(IcuToChar(contents));
    }
    void ReadStoredRows(int, int fileTagId) override { Write(Name + " read " + std::to_string(fileTagId)); }

    bool UpdateResult = false;
    bool Throws = false;
    int EndBatches = 0;
    std::vector<std::string> PreparedFor;
    std::atomic<bool>* Hold = nullptr;  // the preparation waits while it is true
    std::atomic<bool> Updated{false};
    std::atomic<bool> Began{false};  // the preparation has begun

private:
    void Write(const std::string& what) { Session << "INSERT INTO walked(what) VALUES(?)", soci::use(what); }

    soci::session& Session;
    std::vector<std::string>& Log;
    std::string Name;
};

class RecordingFactoryClass : public IndexFactoryClass {
public:
    RecordingFactoryClass(std::vector<std::string>& log, const std::string& name) : Log(log), Name(name) {}
    std::unique_ptr<IndexClass> Create(soci::session& session) override {
        return std::make_unique<RecordingIndexClass>(session, Log, Name);
    }
    std::vector<std::string>& Log;
    std::string Name;
};

// Counts the commits of a connection and the rows of walked at each.
struct CommitCounterClass {
    IndexListClass* List = nullptr;
    std::vector<int> FileCounts;
    static int OnCommit(void* self) {
        auto* counter = static_cast<CommitCounterClass*>(self);
        counter->FileCounts.push_back(counter->List->FileCount);
        return 0;
    }
};

class IndexListTest : public qvn_test::TagDbFixtureClass {
protected:
    IndexListTest() { Session << "CREATE TABLE walked(what TEXT)"; }

    std::unique_ptr<IndexListClass> MakeList() {
        auto list = Factories.CreateIndexList(DbFile);
        Counter.List = list.get();
        // The list opens its session on first use; the hook needs it now.
        EXPECT_TRUE(list->Open());
        sqlite_api::sqlite3_commit_hook(SqliteNativeHandle(list->Session), &CommitCounterClass::OnCommit, &Counter);
        return list;
    }

    // Files f000 ... under a directory of the temp dir.
    wxString MakeFiles(const std::string& dir, int count) {
        for (int i = 0; i < count; ++i) {
            char name[32];
            snprintf(name, sizeof name, "/f%03d.txt", i);
            Dir.Write(dir + name);
        }
        return Dir.Join(wxString::FromUTF8(dir));
    }

    long long Walked() { return Count("SELECT COUNT(*) FROM walked"); }
    // Both indexes read their stored rows in list order, then each updated
    // once, in the order their preparations ended.
    void ExpectReadsThenUpdates() {
        std::vector<std::string> rows = Rows("SELECT what FROM walked");
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 2),
                  (std::vector<std::string>{"first read 2", "second read 2"}));
        std::sort(rows.begin() + 2, rows.end());
        EXPECT_EQ(std::vector<std::string>(rows.begin() + 2, rows.end()),
                  (std::vector<std::string>{"first update", "second update"}));
    }

    std::vector<std::string> Log;
    RecordingFactoryClass First{Log, "first"};
    RecordingFactoryClass Second{Log, "second"};
    IndexFactoryListClass Factories;
    CommitCounterClass Counter;
};

TEST_F(IndexListTest, CommitsEvery200FilesOfASourceAndAtItsEnd) {
    Factories.AddFactory(&First);
    wxString root = MakeFiles("p", 450);
    auto list = MakeList();
    DirectorySearchClass search;
    ASSERT_TRUE(search.Init({Source(root)}));
    int walked = 0;
    while (search.More()) {
        walked += search.Walk(*list) ? 1 : 0;
        if (walked == 250) {
            // This session sees only what the list committed.
            EXPECT_EQ(Walked(), 200);
        }
    }
    EXPECT_EQ(walked, 450);
    EXPECT_EQ(Counter.FileCounts, (std::vector<int>{200, 400, 450}));
    // Held rows are written before each batch's commit; the last one at EndIndex.
    EXPECT_EQ(static_cast<RecordingIndexClass*>(list->Indexes[0].get())->EndBatches, 2);
    EXPECT_EQ(Walked(), 450);
    EXPECT_EQ(list->Transaction, nullptr);
}

TEST_F(IndexListTest, ExactlyTwoHundredFilesLeaveANewEmptyTransactionForEndSearch) {
    Factories.AddFactory(&First);
    wxString root = MakeFiles("p", 200);
    auto list = MakeList();
    list->BeginSearch(root + "/");
    for (int i = 0; i < 200; ++i) {
        list->Walk(root + wxString::Format("/f%03d.txt", i));
    }
    EXPECT_NE(list->Transaction, nullptr);
    EXPECT_EQ(Walked(), 200);
    list->EndSearch();
    EXPECT_EQ(list->Transaction, nullptr);
    // The empty batch took the write lock when it began, so its end commits
    // too, with nothing new.
    EXPECT_EQ(Counter.FileCounts, (std::vector<int>{200, 200}));
}

TEST_F(IndexListTest, EachSourceRootHasItsOwnCountAndCalls) {
    Factories.AddFactory(&First);
    Factories.AddFactory(&Second);
    Factories.AddFactory(&First);
    EXPECT_EQ(Factories.Factories.size(), 2u);
    wxString one = MakeFiles("one", 150);
    wxString two = MakeFiles("two", 150);
    auto list = MakeList();
    WalkAll(*list, {Source(one), Source(two)});
    // 150 + 150 files: no source reaches 200, so each commits once at its end.
    EXPECT_EQ(Counter.FileCounts, (std::vector<int>{150, 150}));
    EXPECT_EQ(Walked(), 600);
    std::vector<std::string> expected;
    for (const wxString& root : {two, one}) {  // sources are walked last first
        expected.push_back("first begin " + WxToChar(root) + "/");
        expected.push_back("second begin " + WxToChar(root) + "/");
        expected.push_back("first end");
        expected.push_back("second end");
    }
    EXPECT_EQ(Log, expected);
    list.reset();
    EXPECT_EQ(Log.back(), "second deleted");
}

TEST_F(IndexListTest, WithoutFactoriesTheWalkStillBeginsAndCommits) {
    wxString root = MakeFiles("p", 3);
    auto list = MakeList();
    EXPECT_TRUE(list->Indexes.empty());
    list->BeginSearch(root + "/");
    EXPECT_NE(list->Transaction, nullptr);
    EXPECT_TRUE(list->Walk(root + "/f000.txt"));
    list->EndSearch();
    EXPECT_EQ(list->Transaction, nullptr);
    EXPECT_FALSE(list->UpdateFileContents(1, 1, "text"));
}

TEST_F(IndexListTest, DeletingAListInTheMiddleOfASourceRollsBackSinceTheLastCommit) {
    Factories.AddFactory(&First);
    wxString root = MakeFiles("p", 260);
    auto list = MakeList();
    list->BeginSearch(root + "/");
    for (int i = 0; i < 260; ++i) {
        list->Walk(root + wxString::Format("/f%03d.txt", i));
    }
    list.reset();
    EXPECT_EQ(Walked(), 200);
}

TEST_F(IndexListTest, UpdateFileContentsIsTrueWhenAnyIndexIsAndCommitsOnce) {
    Factories.AddFactory(&First);
    Factories.AddFactory(&Second);
    auto list = MakeList();
    auto& first = static_cast<RecordingIndexClass&>(*list->Indexes[0]);
    auto& second = static_cast<RecordingIndexClass&>(*list->Indexes[1]);
    struct Case {
        bool First, Second, Expected;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        first.UpdateResult = c.First;
        second.UpdateResult = c.Second;
        Counter.FileCounts.clear();
        EXPECT_EQ(list->UpdateFileContents(1, 2, "text"), c.Expected) << c.First << c.Second;
        // Both indexes ran, in one transaction.
        EXPECT_EQ(Counter.FileCounts.size(), 1u);
    }
    EXPECT_EQ(Walked(), 16);  // each index read and updated, four times
}

TEST_F(IndexListTest, RenamesCommitOncePerCallOfTheList) {
    Factories.AddFactory(&First);
    Factories.AddFactory(&Second);
    auto list = MakeList();
    list->RenameFile(wxFileName("/a/x.php"), wxFileName("/a/y.php"));
    EXPECT_EQ(Counter.FileCounts.size(), 1u);
    list->RenameDir(wxFileName::DirName("/a"), wxFileName::DirName("/b"));
    EXPECT_EQ(Counter.FileCounts.size(), 2u);
    EXPECT_EQ(Rows("SELECT what FROM walked"), (std::vector<std::string>{"/a/y.php", "/a/y.php", "/b", "/b"}));
}

TEST_F(IndexListTest, AnUpdateReadsTheStoredRowsInItsTransactionAndUsesTheTextPreparedForIt) {
    Factories.AddFactory(&First);
    Factories.AddFactory(&Second);
    auto list = MakeList();
    list->PrepareFileContents("typed");
    list->UpdateFileContents(1, 2, "typed");
    EXPECT_EQ(Counter.FileCounts.size(), 1u);
    ExpectReadsThenUpdates();
    // A text other than the one prepared is prepared again; without a
    // preparation beforehand the call prepares itself.
    list->PrepareFileContents("typed");
    list->UpdateFileContents(1, 2, "typed more");
    list->UpdateFileContents(1, 2, "again");
    for (int i : {0, 1}) {
        EXPECT_EQ(static_cast<RecordingIndexClass&>(*list->Indexes[i]).PreparedFor,
                  (std::vector<std::string>{"typed", "typed", "typed more", "again"}));
    }
    // A list that ends with its preparation still running waits for it.
    list->PrepareFileContents("left");
}

TEST_F(IndexListTest, APreparationLeftToTheCallerRunsOnItsThreadOrElseInTheUpdate) {
    Factories.AddFactory(&First);
    Factories.AddFactory(&Second);
    // The caller parses while another thread updates, which waits for it.
    {
        auto list = MakeList();
        list->PrepareFileContents("typed", true);
        std::thread writer([&] { list->UpdateFileContents(1, 2, "typed"); });
        list->RunCallerPreparation();
        writer.join();
        ExpectReadsThenUpdates();
    }
    Session << "DELETE FROM walked";
    // A caller that never comes to it leaves it to the update, which does not hang.
    auto list = MakeList();
    list->PrepareFileContents("typed", true);
    list->UpdateFileContents(1, 2, "typed");
    list->RunCallerPreparation();  // nothing left: returns at once
    ExpectReadsThenUpdates();
    for (int i : {0, 1}) {
        EXPECT_EQ(static_cast<RecordingIndexClass&>(*list->Indexes[i]).PreparedFor,
                  (std::vector<std::string>{"typed"}));
    }
}

TEST_F(IndexListTest, BeginLeavesTheCallersPreparationToFinishWhichWritesItAndCommits) {
    Factories.AddFactory(&First);
    Factories.AddFactory(&Second);
    // Begin, on another thread, writes what is prepared and returns while the
    // caller still parses; Finish, on the caller's, writes the rest and commits.
    {
        auto list = MakeList();
        auto& first = static_cast<RecordingIndexClass&>(*list->Indexes[0]);
        auto& second = static_cast<RecordingIndexClass&>(*list->Indexes[1]);
        first.UpdateResult = true;
        list->PrepareFileContents("typed", true);
        bool begun = false;
        std::thread writer([&] { begun = list->BeginFileContents(1, 2, "typed"); });
        writer.join();
        EXPECT_TRUE(begun);
        EXPECT_TRUE(second.Updated);
        EXPECT_FALSE(first.Updated);
        EXPECT_TRUE(Counter.FileCounts.empty());
        list->RunCallerPreparation();
        EXPECT_TRUE(list->FinishFileContents());
        EXPECT_EQ(Counter.FileCounts.size(), 1u);
        EXPECT_EQ(Rows("SELECT what FROM walked"),
                  (std::vector<std::string>{"first read 2", "second read 2", "second update", "first update"}));
        EXPECT_FALSE(list->FinishFileContents());  // nothing begun any more
    }
    Session << "DELETE FROM walked";
    Counter.FileCounts.clear();
    // A caller done before Begin gets there leaves Begin every write; Finish commits.
    auto list = MakeList();
    list->PrepareFileContents("typed", true);
    list->RunCallerPreparation();
    EXPECT_TRUE(list->BeginFileContents(1, 2, "typed"));
    EXPECT_TRUE(static_cast<RecordingIndexClass&>(*list->Indexes[0]).Updated);
    EXPECT_TRUE(static_cast<RecordingIndexClass&>(*list->Indexes[1]).Updated);
    EXPECT_TRUE(Counter.FileCounts.empty());
    EXPECT_FALSE(list->FinishFileContents());  // no index gave true
    EXPECT_EQ(Counter.FileCounts.size(), 1u);
    ExpectReadsThenUpdates();
}

TEST_F(IndexListTest, AnIndexWritesAsSoonAsItsOwnPreparationEnds) {
    Factories.AddFactory(&First);
    Factories.AddFactory(&Second);
    auto list = MakeList();
    auto& first = static_cast<RecordingIndexClass&>(*list->Indexes[0]);
    auto& second = static_cast<RecordingIndexClass&>(*list->Indexes[1]);
    std::atomic<bool> hold{true};
    first.Hold = &hold;
    list->PrepareFileContents("typed");
    // Begun on its thread: an update never takes it over then.
    auto began = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!first.Began && std::chrono::steady_clock::now() < began) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::thread writer([&] { list->UpdateFileContents(1, 2, "typed"); });
    // The second index writes while the first one, before it in the list, still prepares.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!second.Updated && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(second.Updated);
    EXPECT_FALSE(first.Updated);
    hold = false;
    writer.join();
    EXPECT_EQ(Rows("SELECT what FROM walked"),
              (std::vector<std::string>{"first read 2", "second read 2", "second update", "first update"}));
}

TEST_F(IndexListTest, AnErrorEscapingAnIndexRollsBackTheWholeCall) {
    Factories.AddFactory(&First);
    Factories.AddFactory(&Second);
    auto list = MakeList();
    static_cast<RecordingIndexClass&>(*list->Indexes[1]).Throws = true;
    EXPECT_THROW(list->UpdateFileContents(1, 2, "text"), std::runtime_error);
    EXPECT_EQ(Walked(), 0);
    EXPECT_TRUE(Counter.FileCounts.empty());
    // The list is usable afterwards.
    static_cast<RecordingIndexClass&>(*list->Indexes[1]).Throws = false;
    list->UpdateFileContents(1, 2, "text");
    EXPECT_EQ(Walked(), 4);  // two reads, two updates
}

}  // namespace

namespace {

// Its index writes 64 KiB per walked file: 16 pages of the log each.
class BlobFactoryClass : public IndexFactoryClass {
public:
    std::unique_ptr<IndexClass> Create(soci::session& session) override {
        struct Index : public RecordingIndexClass {
            Index(soci::session& s, std::vector<std::string>& log) : RecordingIndexClass(s, log, "blob"), Blobs(s) {}
            void Walk(const wxString&) override { Blobs << "INSERT INTO blobs(data) VALUES(zeroblob(65536))"; }
            soci::session& Blobs;
        };
        return std::make_unique<Index>(session, Log);
    }
    std::vector<std::string> Log;
};

// A bulk walk on a write-ahead log copies the log into the database file on a
// thread of its own; when the walk ends its rows are in the file itself.
TEST_F(IndexListTest, ABulkWalkOnAWriteAheadLogEndsWithItsRowsCopiedIntoTheFile) {
    wxString error;
    ASSERT_TRUE(SqliteSetWalMode(Session, error)) << error;
    Session << "CREATE TABLE blobs(data BLOB)";
    BlobFactoryClass blobs;
    Factories.AddFactory(&blobs);
    // 600 files of 16 pages: more than kWalCheckpointPages after the third batch.
    wxString root = MakeFiles("p", 600);
    auto list = MakeList();
    list->BeginBulk();
    WalkAll(*list, {Source(root)});
    list->EndBulk();
    // Both connections still open: no checkpoint of a closing connection helped.
    EXPECT_GE(wxFileName::GetSize(DbFile.GetFullPath()), wxULongLong(600 * 65536));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM blobs"), 600);
}

TEST_F(IndexListTest, AListWhoseSessionDidNotOpenFailsItsFirstBeginSearch) {
    Factories.AddFactory(&First);
    auto list = Factories.CreateIndexList(wxFileName(Dir.Join("missing/dir/tags.db")));
    EXPECT_ANY_THROW(list->BeginSearch(Dir.Path() + "/"));
    EXPECT_EQ(list->Transaction, nullptr);
    EXPECT_FALSE(list->UpdateFileContents(1, 1, "text"));
}

}  // namespace

namespace {

struct NumberedJobClass {
    int Number = 0;
    int Ran = 0;
};

// The jobs of a walk end in any order on the pool; their rows are written in
// the order the walk queued them, and a discarded job is never finished.
TEST(IndexJobQueueTest, FinishesInQueueOrderWhateverOrderTheJobsEndIn) {
    std::vector<int> finished;
    auto finish = [&finished](NumberedJobClass& job) {
        EXPECT_EQ(job.Ran, 1);
        finished.push_back(job.Number);
    };
    std::atomic<int> ran{0};
    {
        IndexJobQueueClass<NumberedJobClass> queue;
        for (int i = 0; i < 8; ++i) {
            auto job = std::make_unique<NumberedJobClass>();
            job->Number = i;
            queue.Submit(std::move(job), [&ran](NumberedJobClass& queued) {
                // The first jobs take longest.
                std::this_thread::sleep_for(std::chrono::milliseconds(2 * (8 - queued.Number)));
                ++queued.Ran;
                ++ran;
            });
        }
        queue.FinishUntil(3, finish);
        EXPECT_EQ(queue.Size(), 3u);
        EXPECT_EQ(finished, (std::vector<int>{0, 1, 2, 3, 4}));
        queue.Discard();
        EXPECT_EQ(queue.Size(), 0u);
        queue.FinishUntil(0, finish);
    }
    EXPECT_EQ(finished, (std::vector<int>{0, 1, 2, 3, 4}));
    // Each job ran once at most, and none runs after the queue is gone.
    int settled = ran.load();
    EXPECT_GE(settled, 5);
    EXPECT_LE(settled, 8);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ran.load(), settled);
}

// Every pool thread busy: the walk's thread runs its oldest job itself
// rather than wait for a thread to take it.
TEST(IndexJobQueueTest, AJobNoThreadHasStartedRunsOnTheWalksThread) {
    IndexWorkPoolClass& pool = IndexWorkPoolClass::Shared();
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    std::vector<std::future<void>> busy;
    for (int i = 0; i < pool.ThreadCount(); ++i) {
        busy.push_back(pool.Submit([open] { open.wait(); }));
    }
    std::thread::id ranOn;
    IndexJobQueueClass<NumberedJobClass> queue;
    queue.Submit(std::make_unique<NumberedJobClass>(),
                 [&ranOn](NumberedJobClass& job) {
                     ranOn = std::this_thread::get_id();
                     ++job.Ran;
                 });
    int finished = 0;
    queue.FinishUntil(0, [&finished](NumberedJobClass& job) { finished += job.Ran; });
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    gate.set_value();
    for (std::future<void>& done : busy) {
        done.wait();
    }
}

// While the oldest job still runs on the pool, the owner does other work a
// piece at a time, until that work is done or the job is.
TEST(IndexJobQueueTest, WhileTheOldestJobRunsTheOwnerDoesOtherWork) {
    std::promise<void> started;
    std::promise<void> gate;
    std::shared_future<void> open = gate.get_future().share();
    IndexJobQueueClass<NumberedJobClass> queue;
    queue.Submit(std::make_unique<NumberedJobClass>(), [&started, open](NumberedJobClass& job) {
        started.set_value();
        open.wait();
        ++job.Ran;
    });
    started.get_future().wait();
    int calls = 0;
    int finished = 0;
    queue.FinishUntil(0, [&finished](NumberedJobClass& job) { finished += job.Ran; },
                      [&calls, &gate] {
                          if (++calls == 3) {
                              gate.set_value();
                          }
                          return calls < 5;
                      });
    EXPECT_EQ(finished, 1);
    EXPECT_GE(calls, 3);
    EXPECT_LE(calls, 5);
}

TEST(IndexJobQueueTest, APoolWithoutThreadsRunsEachJobWhenItIsSubmitted) {
    IndexWorkPoolClass pool(0);
    EXPECT_EQ(pool.ThreadCount(), 0);
    int ran = 0;
    std::future<void> done = pool.Submit([&ran] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_GE(IndexWorkPoolClass::Shared().ThreadCount(), 1);
}

#ifdef __linux__
// A thread beside its creator runs its work, moves as std::thread does, and
// may run on every processor the creator may but the one it was created on.
TEST(ThreadBesideTest, RunsAwayFromTheCreatorsProcessorAndJoinsAfterAMove) {
    cpu_set_t creator;
    ASSERT_EQ(sched_getaffinity(0, sizeof creator, &creator), 0);
    std::atomic<int> allowed{-1};
    std::atomic<bool> ran{false};
    ThreadBesideClass thread([&allowed, &ran] {
        cpu_set_t own;
        if (pthread_getaffinity_np(pthread_self(), sizeof own, &own) == 0) {
            allowed = CPU_COUNT(&own);
        }
        ran = true;
    });
    ThreadBesideClass moved(std::move(thread));
    EXPECT_FALSE(thread.joinable());
    ASSERT_TRUE(moved.joinable());
    moved.join();
    EXPECT_FALSE(moved.joinable());
    EXPECT_TRUE(ran);
    const int count = CPU_COUNT(&creator);
    EXPECT_EQ(allowed.load(), count > 1 ? count - 1 : count);
}
#endif

}  // namespace
