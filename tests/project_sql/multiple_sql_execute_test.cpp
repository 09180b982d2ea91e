// The SQL task on a real pool and real SQLite files: one result per statement,
// a cancel that stops the running statement at once, rows in batches.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "project/tasks/action_class.h"
#include "project_sql/multiple_sql_execute_class.h"
#include "support/sqlite_script.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

using namespace qvn;
using qvn_test::EventRecorderClass;
using qvn_test::RunEventLoopUntil;

namespace {

// Queues SQL tasks on a pool and judges them by the events that a recorder collects while the test
// runs the event loop. Start hands a task to the pool and returns the number needed to cancel it;
// the tests then wait for the completion event, or for the task's deletion where no such event can
// be relied on. Results arrive as one event per statement, and rows may come ahead of them in
// batch events. What a statement did to the data is checked from outside, with a separate query on
// the database file.
const int kTaskId = 4711;
// The recursion has no limit and count(*) gives its row only at the end, so this statement runs
// without a result until it is interrupted.
const char* const kEndless = "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c) SELECT count(*) FROM c;";

std::string Utf8(const icu::UnicodeString& text) {
    std::string utf8;
    return text.toUTF8String(utf8);
}

// Counts the tasks the pool deleted, so that a test knows when all ended.
std::atomic<int> DeletedTasks{0};

class CountedSqlExecuteClass : public MultipleSqlExecuteClass {
public:
    CountedSqlExecuteClass() : MultipleSqlExecuteClass(kTaskId) {}
    ~CountedSqlExecuteClass() override { ++DeletedTasks; }
};

class MultipleSqlExecuteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter is shared by the whole program, so each test has to start it from zero.
        DeletedTasks = 0;
        Db = Dir.Join("tasks.db");
        qvn_test::Sqlite3(Db, "CREATE TABLE t(x INTEGER);");
        Connection.FileName.Assign(Db);
        Recorder.Listen(EVENT_QUERY_COMPLETE);
        Recorder.Listen(EVENT_QUERY_ROWS);
        Recorder.Listen(EVENT_ACTION_COMPLETE);
        Pool.AddEventHandler(&Recorder);
    }
    void TearDown() override {
        // The pool stops before the recorder is removed, so no task is still running when the
        // fixture is taken apart.
        Pool.Shutdown();
        Pool.RemoveEventHandler(&Recorder);
    }

    // The returned number is the pool's and is the one CancelAction takes. The events carry
    // kTaskId instead.
    int Start(const std::string& sql, bool single = false, bool batches = false) {
        auto* task = new CountedSqlExecuteClass();
        EXPECT_TRUE(task->Init(icu::UnicodeString::fromUTF8(sql), Connection, single));
        task->SetRowBatches(batches);
        return Pool.Queue(task);
    }
    bool WaitForEnd(int timeoutMs = 10000) {
        // Any recorded completion ends the wait, so a test that starts a second task must clear
        // the events first.
        return RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) > 0; }, timeoutMs);
    }
    std::vector<QueryCompleteEventClass*> Results() const {
        return Recorder.Of<QueryCompleteEventClass>(EVENT_QUERY_COMPLETE);
    }
    std::string Rows(const std::string& sql) {
        return qvn_test::Sqlite3(Db, sql);
    }

    qvn_test::TempDirClass Dir{"sql task"};
    wxString Db;
    DatabaseTagClass Connection;
    EventRecorderClass Recorder;
    RunningThreadsClass Pool;
};

}  // namespace

TEST_F(MultipleSqlExecuteTest, OneResultPerStatementInOrder) {
    // The lines expected are 1, 2 and 4: the blank line counts, and the spaces before the last
    // SELECT do not matter. The failed second statement does not stop the third, and the semicolon
    // inside the quotes does not split it.
    Start("INSERT INTO t VALUES(1);\nSELEC 2;\n\n  SELECT x, 'a;b' FROM t;");
    ASSERT_TRUE(WaitForEnd());
    auto results = Results();
    ASSERT_EQ(results.size(), 3u);
    for (auto* event : results) {
        EXPECT_EQ(event->GetId(), kTaskId);
    }
    EXPECT_TRUE(results[0]->Result->Success);
    EXPECT_EQ(results[0]->Result->AffectedRows, 1);
    EXPECT_EQ(results[0]->Result->LineNumber, 1);
    EXPECT_FALSE(results[1]->Result->Success);
    EXPECT_EQ(Utf8(results[1]->Result->Error), "near \"SELEC\": syntax error");
    EXPECT_EQ(results[1]->Result->LineNumber, 2);
    EXPECT_EQ(results[2]->Result->LineNumber, 4);
    ASSERT_EQ(results[2]->Result->RowCount(), 1u);
    EXPECT_EQ(results[2]->Result->Cell(0, 1), "a;b");
    EXPECT_GE(results[2]->Result->QueryTime.GetValue(), 0);
    // The results all came before the end of the task.
    EXPECT_EQ(Recorder.Events.back()->GetEventType(), EVENT_ACTION_COMPLETE);
}

TEST_F(MultipleSqlExecuteTest, FailedConnectionGivesOneResult) {
    for (bool badDriver : {false, true}) {
        Recorder.Events.clear();
        Connection.FileName.Assign(Dir.Join(badDriver ? "tasks.db" : "nowhere.db"));
        Connection.Driver = badDriver ? 3 : DatabaseTagClass::SQLITE;
        Start("SELECT 1; SELECT 2;");
        ASSERT_TRUE(WaitForEnd());
        auto results = Results();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_FALSE(results[0]->Result->Success);
        EXPECT_EQ(results[0]->Result->LineNumber, 1);
        EXPECT_TRUE(results[0]->Result->Query.isEmpty());
        // Both expected texts are cut to 10 characters, the length compared.
        EXPECT_EQ(Utf8(results[0]->Result->Error).substr(0, 10), badDriver ? "bad driver" : "The databa");
    }
    // SQLite by default creates a missing file on opening, which a mistyped path must not cause
    // here.
    EXPECT_FALSE(wxFileName::FileExists(Dir.Join("nowhere.db")));
}

TEST_F(MultipleSqlExecuteTest, CancelStopsTheRunningStatementAtOnce) {
    int id = Start(std::string("SELECT 1;\n") + kEndless + "\nINSERT INTO t VALUES(7);");
    // The one result shows that the first statement is done and the task has moved on to the
    // endless one.
    ASSERT_TRUE(RunEventLoopUntil([&] { return Results().size() == 1; }));
    wxMilliSleep(200);  // the endless statement is running by now
    auto cancelled = std::chrono::steady_clock::now();
    Pool.CancelAction(id);
    ASSERT_TRUE(WaitForEnd(1000));
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, std::chrono::seconds(1));
    // The interrupted statement posts no result of its own, and the INSERT after it never runs, so
    // the table stays empty.
    EXPECT_EQ(Results().size(), 1u);
    EXPECT_EQ(Rows("SELECT count(*) FROM t;"), "0\n");
}

TEST_F(MultipleSqlExecuteTest, CancelRacesTheOpenWithoutHarm) {
    const int rounds = 200;
    for (int i = 0; i < rounds; ++i) {
        int id = Start(kEndless);
        // Odd rounds let the worker get as far as opening or running.
        if (i % 2) {
            // The wait grows with the round, from 20 microseconds in round 1 to 3980 in round 199,
            // so the cancel falls at many different points of the task.
            wxMicroSleep(static_cast<unsigned long>(i) * 20);
        }
        Pool.CancelAction(id);
    }
    ASSERT_TRUE(RunEventLoopUntil([&] { return DeletedTasks == rounds; }, 30000));
    // Every task that ran was cancelled: none posted a result.
    RunEventLoopUntil([] { return false; }, 100);
    EXPECT_TRUE(Results().empty());
}

TEST_F(MultipleSqlExecuteTest, ResultsThatReachNoHandlerAreFreed) {
    Pool.RemoveEventHandler(&Recorder);
    Start("SELECT 1; SELECT 2;");
    // With no handler left there is no completion event to see, so the deletion of the task marks
    // its end.
    ASSERT_TRUE(RunEventLoopUntil([&] { return DeletedTasks == 1; }));
    RunEventLoopUntil([] { return false; }, 50);
    Pool.AddEventHandler(&Recorder);  // for TearDown
    EXPECT_TRUE(Recorder.Events.empty());
    // The leak check of the sanitizer build fails the run if a result stayed.
}

TEST_F(MultipleSqlExecuteTest, RowsComeInBatchesOnRequest) {
    const size_t count = 200000;
    Start("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i < " + std::to_string(count) +
              ") SELECT i FROM c;",
          false, true);
    ASSERT_TRUE(WaitForEnd(30000));
    auto batches = Recorder.Of<QueryCompleteEventClass>(EVENT_QUERY_ROWS);
    ASSERT_GE(batches.size(), 1u);
    EXPECT_EQ(batches[0]->Result->RowCount(), SqlQueryClass::kFirstBatchRows);
    auto results = Results();
    ASSERT_EQ(results.size(), 1u);
    // The counter runs on through all batches and then the final result, which holds only the rows
    // not yet sent. A lost, repeated or misplaced row breaks the sequence, and after 200000 rows
    // it must stand at 200001.
    size_t next = 1;
    auto check = [&](const SqlResultClass& part) {
        EXPECT_EQ(part.ColumnNames.size(), 1u);
        for (size_t row = 0; row < part.RowCount(); ++row) {
            // A failed ASSERT leaves only the lambda, so the remaining parts are still checked.
            ASSERT_EQ(part.Cell(row, 0), std::to_string(next++));
        }
    };
    for (auto* batch : batches) {
        check(*batch->Result);
    }
    check(*results[0]->Result);
    EXPECT_EQ(next, count + 1);
    EXPECT_TRUE(results[0]->Result->Success);
}

TEST_F(MultipleSqlExecuteTest, CancelStopsTheBatches) {
    int id = Start("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c) SELECT i FROM c;", false, true);
    // This query also has no end but gives rows as it goes, so a first batch shows that it is in
    // full run.
    ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_QUERY_ROWS) > 0; }));
    Pool.CancelAction(id);
    ASSERT_TRUE(WaitForEnd(1000));
    // The count is taken after the task ended, and the further 200 ms would show a batch that
    // arrived late.
    size_t batches = Recorder.Count(EVENT_QUERY_ROWS);
    RunEventLoopUntil([] { return false; }, 200);
    EXPECT_EQ(Recorder.Count(EVENT_QUERY_ROWS), batches);
    EXPECT_TRUE(Results().empty());
}

TEST_F(MultipleSqlExecuteTest, BuiltStatementIsNeverSplit) {
    // In single mode the text goes out as one statement, so the second one makes the whole fail
    // and its INSERT must leave no row.
    Start("SELECT * FROM t; INSERT INTO t VALUES(1);", true);
    ASSERT_TRUE(WaitForEnd());
    auto results = Results();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0]->Result->Success);
    EXPECT_EQ(Rows("SELECT count(*) FROM t;"), "0\n");
}

TEST(MultipleSqlExecuteInitTest, EmptyTextIsRefused) {
    MultipleSqlExecuteClass task(1);
    DatabaseTagClass connection;
    // Empty text is refused in both modes. The task was never queued, so it stays an ordinary
    // local object, and its label is there even without a successful Init.
    EXPECT_FALSE(task.Init(icu::UnicodeString(), connection));
    EXPECT_FALSE(task.Init(icu::UnicodeString(), connection, true));
    EXPECT_EQ(task.GetLabel(), "SQL Execute");
}
