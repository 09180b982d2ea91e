// The SQL metadata store on a tags.db built from resources.sql and user
// databases made with sqlite3: the fetch, the prefix lookups, and the three
// metadata steps on a real sequence runner.
#include <chrono>
#include <gtest/gtest.h>

#include <cstdio>

#include "project/state/app_state.h"
#include "project/files/projects.h"
#include "project/events.h"
#include "project/tasks/sequence_class.h"
#include "project/db/sqlite.h"
#include "project_sql/sql_globals_class.h"
#include "project_sql/sql_meta_data_discover_action_class.h"
#include "project_sql/sql_meta_data_init_action_class.h"
#include "project_sql/sql_meta_data_load_action_class.h"
#include "project_sql/sql_resource_fetch_class.h"
#include "support/sqlite_script.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

using namespace qvn;

namespace {

// ICU's toUTF8String appends to the string it is given, so the buffer has to start out empty.
std::string Utf8(const icu::UnicodeString& text) {
    std::string utf8;
    return text.toUTF8String(utf8);
}

std::vector<std::string> Utf8(const std::vector<UnicodeString>& texts) {
    std::vector<std::string> out;
    for (const UnicodeString& text : texts) {
        out.push_back(Utf8(text));
    }
    return out;
}

// Only label and file are filled in; the driver keeps its default, which the fetch tests show to
// work for SQLite files. Tests that need another driver, or a disabled or detected connection,
// change the tag afterwards.
DatabaseTagClass Connection(const char* label, const wxString& file) {
    DatabaseTagClass tag;
    tag.Label = UnicodeString::fromUTF8(label);
    tag.FileName.Assign(file);
    return tag;
}

// Each test gets its own directory and tag store, so names stored by one test cannot show up in
// another.
class SqlMetaDataTest : public ::testing::Test {
protected:
    SqlMetaDataTest() : Globals(AppState) {
        TagsDb = Dir.Join("tags.db");
        // The macro is a string literal that is joined with its neighbours at compile time. The
        // single quotes keep a source path with blanks in one argument of .read.
        qvn_test::Sqlite3(TagsDb, ".read '" QVN_SOURCE_DIR "/assets/sql/resources.sql'\n");
        Globals.ResourceDbFileName.Assign(TagsDb);
        // Only the name is set here. The init test relies on the file being absent, and the test
        // of detected connections creates it itself.
        Globals.DetectorDbFileName.Assign(Dir.Join("detectors.db"));
    }
    // A destructor's body runs before its members are destroyed, so Globals is closed while Dir
    // still exists.
    ~SqlMetaDataTest() override { Globals.Close(); }

    // A user database made by the script.
    wxString UserDb(const char* name, const std::string& script) {
        // The name may contain a folder, as in "site/app.db", but that folder must have been made
        // before.
        wxString db = Dir.Join(name);
        qvn_test::Sqlite3(db, script);
        return db;
    }

    // Reads the file from outside the sessions under test, so it sees committed rows only. Each
    // row ends in a line feed, and the output of several statements is joined: two counts of zero
    // give "0\n0\n".
    std::string Rows(const std::string& query) { return qvn_test::Sqlite3(TagsDb, query); }

    // Order matters: AppState is handed to the constructor of Globals and must exist before it,
    // and Dir, declared first, is destroyed last.
    qvn_test::TempDirClass Dir;
    AppStateClass AppState;
    SqlGlobalsClass Globals;
    wxString TagsDb;
};

// The third table's name is a\";DROP TABLE x;-- once C++ and SQL quoting are undone. Put into a
// query without doubling its quote, it would end the identifier early and drop table x, which is
// there to notice that.
TEST_F(SqlMetaDataTest, FetchStoresTablesAndDistinctColumnsWhateverTheirNames) {
    wxString db = UserDb("app.db",
                         "CREATE TABLE users(id INTEGER, name TEXT);\n"
                         "CREATE TABLE \"it's\"(id INTEGER, quoted TEXT);\n"
                         "CREATE TABLE \"a\\\"\";DROP TABLE x;--\"(evil TEXT);\n"
                         "CREATE TABLE x(keep TEXT);\n"
                         "CREATE VIEW active_users AS SELECT id, name AS shown FROM users;\n");
    soci::session session;
    ASSERT_TRUE(SqliteOpen(session, TagsDb));
    SqlResourceFetchClass fetch(session);
    DatabaseTagClass connection = Connection("app", db);
    UnicodeString error;
    ASSERT_TRUE(fetch.Fetch(connection, error)) << Utf8(error);
    // Twice: INSERT OR IGNORE with the unique pairs leaves no duplicate.
    ASSERT_TRUE(fetch.Fetch(connection, error)) << Utf8(error);
    // Rows in the store are keyed by the connection's hash, not by its label. In the lists below,
    // the backslash (0x5C) sorts before "c" (0x63), so the odd name precedes active_users, and
    // "id" appears once although three of the tables and views have it.
    std::string hash = Utf8(connection.ConnectionHash());
    EXPECT_EQ(Rows("SELECT table_name FROM db_tables WHERE connection_label = '" + hash + "' ORDER BY 1;"),
              "a\\\";DROP TABLE x;--\nactive_users\nit's\nusers\nx\n");
    // A view's columns take part like a table's.
    EXPECT_EQ(Rows("SELECT column_name FROM db_columns WHERE connection_label = '" + hash + "' ORDER BY 1;"),
              "evil\nid\nkeep\nname\nquoted\nshown\n");
    // A count of zero means the empty table x still exists; had it been dropped, the query would
    // fail and print no count.
    EXPECT_EQ(qvn_test::Sqlite3(db, "SELECT count(*) FROM x;"), "0\n");

    EXPECT_TRUE(fetch.Wipe());
    EXPECT_EQ(Rows("SELECT count(*) FROM db_tables; SELECT count(*) FROM db_columns;"), "0\n0\n");
}

TEST_F(SqlMetaDataTest, FetchFailures) {
    soci::session session;
    ASSERT_TRUE(SqliteOpen(session, TagsDb));
    SqlResourceFetchClass fetch(session);
    DatabaseTagClass other = Connection("other", UserDb("o.db", "CREATE TABLE t(a);"));
    // The database file itself is good, so the driver number alone can make this fetch fail.
    other.Driver = 7;
    UnicodeString error;
    EXPECT_FALSE(fetch.Fetch(other, error));
    EXPECT_EQ(Utf8(error), "invalid driver");

    wxString missing = Dir.Join("missing.db");
    // Clears the text of the first failure; otherwise the check for a non-empty error would pass
    // without the second fetch having written one.
    error.remove();
    EXPECT_FALSE(fetch.Fetch(Connection("gone", missing), error));
    EXPECT_FALSE(error.isEmpty());
    // SQLite by default creates a database that it is asked to open, so a fetch from a mistyped
    // path could leave an empty file behind.
    EXPECT_FALSE(wxFileName::FileExists(missing));
    EXPECT_EQ(Rows("SELECT count(*) FROM db_tables;"), "0\n");
}

// The names probe the edges of a byte range. "~" is 0x7E and sorts after every ASCII letter, so
// "us~tmp" is lost if the range stops at "usz"; "Usage" differs in case and must stay out;
// "caf\xC3\xA9" goes on with bytes above ASCII.
TEST_F(SqlMetaDataTest, PrefixLookupsAreByteRangesOfOneConnection) {
    std::string script = "CREATE TABLE users(id, name, caf\xC3\xA9);\nCREATE TABLE user_roles(role);\n"
                         "CREATE TABLE \"us~tmp\"(x);\nCREATE TABLE \"Usage\"(y);\n";
    // 150 names go past the 100 that a lookup returns. The zero padding makes byte order equal to
    // number order, so the first hundred are t000 to t099.
    for (int i = 0; i < 150; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "t%03d", i);
        script += std::string("CREATE TABLE ") + name + "(c);\n";
    }
    DatabaseTagClass connection = Connection("app", UserDb("app.db", script));
    DatabaseTagClass other = Connection("other", UserDb("other.db", "CREATE TABLE usual(ux);"));
    // This connection is never fetched. Its table "users" would match the prefixes used here, so
    // an empty answer shows that lookups read the store and not the user's database.
    DatabaseTagClass never = Connection("never", UserDb("never.db", "CREATE TABLE users(id);"));
    {
        soci::session session;
        ASSERT_TRUE(SqliteOpen(session, TagsDb));
        SqlResourceFetchClass fetch(session);
        UnicodeString error;
        ASSERT_TRUE(fetch.Fetch(connection, error)) << Utf8(error);
        ASSERT_TRUE(fetch.Fetch(other, error)) << Utf8(error);
    }
    // Opens the session by hand; in the step tests SqlMetaDataInitActionClass does this.
    ASSERT_TRUE(SqliteOpen(Globals.ResourceSession, TagsDb));
    SqlResourceFinderClass& finder = Globals.SqlResourceFinder;
    EXPECT_EQ(Utf8(finder.FindTables(connection, "us")),
              (std::vector<std::string>{"user_roles", "users", "us~tmp"}));
    EXPECT_EQ(Utf8(finder.FindColumns(connection, UnicodeString::fromUTF8("caf"))),
              (std::vector<std::string>{"caf\xC3\xA9"}));
    auto t = Utf8(finder.FindTables(connection, "t"));
    ASSERT_EQ(t.size(), 100u);
    EXPECT_EQ(t.front(), "t000");
    EXPECT_EQ(t.back(), "t099");
    // Both connections share the same tables of the store, so "usual" alone shows that the names
    // of "app" are filtered out.
    EXPECT_EQ(Utf8(finder.FindTables(other, "us")), (std::vector<std::string>{"usual"}));
    EXPECT_TRUE(finder.FindTables(never, "").empty());
    EXPECT_TRUE(finder.FindColumns(never, "").empty());
}

// ---- the steps ------------------------------------------------------------------

class SqlMetaDataStepsTest : public SqlMetaDataTest {
protected:
    // With one thread, pool jobs run one after another. The recorder must be attached before a
    // sequence is built, or its events would be missed.
    SqlMetaDataStepsTest() : Runner(Pool) {
        Pool.SetMaxThreads(1);
        Recorder.Listen(EVENT_SQL_META_DATA_COMPLETE);
        Recorder.Listen(EVENT_SEQUENCE_COMPLETE);
        Pool.AddEventHandler(&Recorder);
    }
    // This runs before the base destructor closes Globals. The pool is shut down first, so that no
    // job is still using Globals or posting events when the recorder is detached and destroyed.
    ~SqlMetaDataStepsTest() override {
        Pool.Shutdown();
        Pool.RemoveEventHandler(&Recorder);
    }

    // Runs the steps as one sequence to its end.
    void RunSequence(std::vector<SequenceStepClass*> steps) {
        // Events of earlier sequences stay recorded, so the wait is for a count above the present
        // one. Without this, a second call in the same test would return at once. A failed ASSERT
        // leaves only this helper, not the test that called it.
        size_t before = Recorder.Count(EVENT_SEQUENCE_COMPLETE);
        ASSERT_TRUE(Runner.Build(steps));
        ASSERT_TRUE(qvn_test::RunEventLoopUntil([&] { return Recorder.Count(EVENT_SEQUENCE_COMPLETE) > before; }));
    }

    // Init takes its connections from Globals, so Globals.DatabaseTags must be set before this is
    // called.
    SequenceStepClass* Discovery() {
        auto* discover = new SqlMetaDataDiscoverActionClass(26003);
        discover->Init(Globals);
        return new AsyncSequenceStepClass(Pool, discover);
    }

    // Expects exactly one completion event since the test began, so it suits tests with a single
    // finished discovery. EXPECT does not stop the test, hence the guard before events[0].
    std::vector<std::string> Errors() {
        auto events = Recorder.Of<SqlMetaDataEventClass>(EVENT_SQL_META_DATA_COMPLETE);
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? std::vector<std::string>() : Utf8(events[0]->Errors);
    }

    RunningThreadsClass Pool;
    SequenceRunnerClass Runner;
    qvn_test::EventRecorderClass Recorder;
};

TEST_F(SqlMetaDataStepsTest, InitOpensExistingCachesOnceAndCreatesNone) {
    RunSequence({new SqlMetaDataInitActionClass(Globals, Pool, 26003)});
    EXPECT_TRUE(SqlSessionAnswers(Globals.ResourceSession));
    EXPECT_FALSE(SqlSessionAnswers(Globals.DetectorSession));
    EXPECT_FALSE(Globals.DetectorDbFileName.FileExists());
    // The same backend pointer after the second run shows that the open session was kept and not
    // opened anew.
    auto* backend = Globals.ResourceSession.get_backend();
    RunSequence({new SqlMetaDataInitActionClass(Globals, Pool, 26003)});
    EXPECT_EQ(Globals.ResourceSession.get_backend(), backend);
}

TEST_F(SqlMetaDataStepsTest, DiscoveryRefillsTheStoreAndReportsFailuresInOrder) {
    Rows("INSERT INTO db_tables VALUES('stale', 'old');");
    DatabaseTagClass good = Connection("good", UserDb("good.db", "CREATE TABLE users(id);"));
    DatabaseTagClass off = Connection("off", UserDb("off.db", "CREATE TABLE hidden(h);"));
    off.IsEnabled = false;
    DatabaseTagClass a = Connection("a", Dir.Join("a-missing.db"));
    DatabaseTagClass b = Connection("b", UserDb("b.db", "CREATE TABLE t(c);"));
    b.Driver = 3;
    // A failing connection stands before the good one and another after it, so the run must go on
    // past a failure. The disabled one adds neither names nor an error.
    Globals.DatabaseTags = {a, good, off, b};
    RunSequence({Discovery()});
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 tests for a prefix: the label is fixed, the wording after it is not.
    EXPECT_EQ(errors[0].rfind("a: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "b: invalid driver");
    EXPECT_EQ(Rows("SELECT table_name FROM db_tables;"), "users\n");
    EXPECT_EQ(Rows("SELECT column_name FROM db_columns;"), "id\n");
}

TEST_F(SqlMetaDataStepsTest, DiscoveryWithoutConnectionsStillWipesAndReports) {
    Rows("INSERT INTO db_tables VALUES('stale', 'old');");
    auto* discover = new SqlMetaDataDiscoverActionClass(26003);
    // Init returns false when there is nothing to discover, yet the step is run all the same: the
    // stale row must go and the completion event must come.
    EXPECT_FALSE(discover->Init(Globals));
    RunSequence({new AsyncSequenceStepClass(Pool, discover)});
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Rows("SELECT count(*) FROM db_tables;"), "0\n");
}

TEST_F(SqlMetaDataStepsTest, DetectedConnectionsNeedTheirDatabaseFile) {
    wxString source = Dir.MakeDir("site");
    qvn_test::Sqlite3(Globals.DetectorDbFileName.GetFullPath(),
                      ".read '" QVN_SOURCE_DIR "/assets/sql/detectors.sql'\n"
                      "INSERT INTO sources VALUES(1, '" + source.ToStdString() + "/');\n"
                      "INSERT INTO database_tags VALUES('found', 'app.db', 'SQLITE', '', 0, '', '', 1);\n"
                      "INSERT INTO database_tags VALUES('nofile', '', 'SQLITE', '', 0, '', '', 1);\n");
    UserDb("site/app.db", "CREATE TABLE found_table(f);");
    ProjectClass project;
    // The detected file name "app.db" is relative; it is found below this source folder, which is
    // also the one row in the detector's sources table.
    project.AddSource(source);
    AppState.Projects.push_back(project);
    DatabaseTagClass mine = Connection("mine", UserDb("mine.db", "CREATE TABLE mine_table(m);"));
    // Marked as detected but unknown to the detector database, so loading must drop it, while
    // "mine", which is not detected, stays in front.
    DatabaseTagClass stale = Connection("stale", Dir.Join("stale.db"));
    stale.IsDetected = true;
    Globals.DatabaseTags = {mine, stale};
    RunSequence({new SqlMetaDataInitActionClass(Globals, Pool, 26003),
                 new SqlMetaDataLoadActionClass(Globals, Pool, 26002)});
    ASSERT_EQ(Globals.DatabaseTags.size(), 2u);
    EXPECT_EQ(Utf8(Globals.DatabaseTags[0].Label), "mine");
    EXPECT_EQ(Utf8(Globals.DatabaseTags[1].Label), "found");

    // Puts the stale tag back to show that Init also replaces detected connections by itself, in
    // its own list.
    Globals.DatabaseTags = {mine, stale};
    auto* discover = new SqlMetaDataDiscoverActionClass(26003);
    ASSERT_TRUE(discover->Init(Globals));
    // The list is inspected before the step is handed over, as a pool thread works with it from
    // then on.
    ASSERT_EQ(discover->Connections.size(), 2u);
    EXPECT_EQ(Utf8(discover->Connections[1].Label), "found");
    EXPECT_EQ(Globals.DatabaseTags.size(), 2u);
    RunSequence({new AsyncSequenceStepClass(Pool, discover)});
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Rows("SELECT table_name FROM db_tables ORDER BY 1;"), "found_table\nmine_table\n");
}

// A sqlite3 process that holds a write lock on a database until it ends.
class LockHolderClass {
public:
    explicit LockHolderClass(const wxString& db) {
        std::string command = "sqlite3 '" + db.ToStdString() + "' >/dev/null 2>&1";
        Pipe = popen(command.c_str(), "w");
        // The shell waits for other readers (the probes below among them):
        // without a busy time-out its BEGIN fails while a probe reads, and
        // no lock is ever held.
        std::fputs(".timeout 10000\nBEGIN EXCLUSIVE;\nCREATE TABLE lock_held(x);\n", Pipe);
        // A stream from popen is buffered; without the flush the commands would not reach the
        // shell, and the loop below would wait for a lock that nobody takes.
        std::fflush(Pipe);
        // Wait until another connection is refused: a loaded machine may take
        // seconds to start the shell, so the bound is only there to end a hang.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < deadline) {
            soci::session probe;
            SqliteOpen(probe, db);
            // With no time-out a refused read throws at once, so each round of the loop stays
            // short.
            SqliteSetBusyTimeout(probe, 0);
            try {
                int n = 0;
                probe << "SELECT count(*) FROM sqlite_master", soci::into(n);
            } catch (const std::exception&) {
                return;
            }
            wxMilliSleep(10);
        }
        ADD_FAILURE() << "the lock was not taken";
    }
    // The rollback also removes lock_held, leaving the database as it was. pclose waits for the
    // process to end, so the lock is gone when the destructor returns.
    ~LockHolderClass() {
        std::fputs("ROLLBACK;\n.quit\n", Pipe);
        pclose(Pipe);
    }

private:
    FILE* Pipe;
};

TEST_F(SqlMetaDataStepsTest, CancelAfterTheFirstConnectionKeepsItsNamesAndPostsNothing) {
    DatabaseTagClass first = Connection("first", UserDb("first.db", "CREATE TABLE one(a);"));
    DatabaseTagClass second = Connection("second", UserDb("second.db", "CREATE TABLE two(b);"));
    DatabaseTagClass third = Connection("third", UserDb("third.db", "CREATE TABLE three(c);"));
    Globals.DatabaseTags = {first, second, third};
    {
        // Both later files locked, so that each fetch waits out its busy time-out.
        LockHolderClass lockSecond(Dir.Join("second.db"));
        LockHolderClass lockThird(Dir.Join("third.db"));
        // Built directly, since RunSequence would wait for the end and leave no moment to cancel
        // in between.
        ASSERT_TRUE(Runner.Build({Discovery()}));
        // The first connection's names are stored: cancel while the second waits.
        soci::session tags;
        ASSERT_TRUE(SqliteOpen(tags, TagsDb));
        ASSERT_TRUE(qvn_test::RunEventLoopUntil([&] {
            int n = 0;
            tags << "SELECT count(*) FROM db_tables WHERE table_name = 'one'", soci::into(n);
            return n == 1;
        }));
        // Cancelled while both locks are still held. They are released only at the end of the
        // block, so a discovery that went on regardless could then read "two" and "three", and the
        // last check would see them.
        Pool.StopAll();
    }
    // An event that must not come cannot be waited for, so the loop runs a while to let a late one
    // arrive.
    qvn_test::RunEventLoopFor(300);
    EXPECT_EQ(Recorder.Count(EVENT_SQL_META_DATA_COMPLETE), 0u);
    EXPECT_EQ(Rows("SELECT table_name FROM db_tables;"), "one\n");
}

TEST_F(SqlMetaDataStepsTest, ALockedTagCacheNamesTheConnection) {
    // The user's database is free and only the store is locked, so the reading works and the error
    // must come from writing the names.
    Globals.DatabaseTags = {Connection("good", UserDb("good.db", "CREATE TABLE users(id);"))};
    {
        LockHolderClass lock(TagsDb);
        RunSequence({Discovery()});
    }
    auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("good: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];
}

}  // namespace
