// The SQLite helper functions on real database files in temporary directories.
#include "project/db/sqlite.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/stopwatch.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qvn {
namespace {

// Binary mode keeps the bytes exactly as given, which the byte order mark and broken database
// tests depend on. A failed ASSERT leaves this helper but not the calling test.
void WriteBytes(const wxString& path, const std::string& bytes) {
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened());
    ASSERT_EQ(file.Write(bytes.data(), bytes.size()), bytes.size());
}

// The UTF-16LE bytes of a Latin-1 text.
std::string Utf16Le(const std::string& latin1) {
    // Latin-1 codes equal the first 256 Unicode code points, so each character becomes its own
    // byte followed by a zero: 0xE9 turns into E9 00.
    std::string bytes;
    for (char c : latin1) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

int CountRows(soci::session& session, const std::string& table) {
    int count = -1;
    session << "SELECT COUNT(*) FROM " + table, soci::into(count);
    return count;
}

// Sorted because the order in which tables are listed is not part of what the tests check.
std::vector<std::string> Tables(soci::session& session) {
    std::vector<std::string> tables;
    wxString error;
    EXPECT_TRUE(SqliteTables(session, tables, error)) << error;
    std::sort(tables.begin(), tables.end());
    return tables;
}

TEST(SqliteFragmentsTest, LikeEscapeAndInList) {
    // The escape character is itself escaped, and so is the single quote, while slashes stay as
    // they are. In the second case the '^' doubles and the '_' gains one, so "a^_b" becomes
    // "a^^^_b".
    struct {
        std::string value, escaped;
    } likeCases[] = {
        {"50%_off's", "50^%^_off^'s"},
        {"a^_b", "a^^^_b"},
        {"^", "^^"},
        {"plain/dir/", "plain/dir/"},
        {"", ""},
    };
    for (const auto& c : likeCases) {
        EXPECT_EQ(SqliteSqlLikeEscape(c.value, '^'), c.escaped) << c.value;
    }
    // An empty list gives "()", which SQLite accepts and which matches no row. The last case
    // covers negative numbers and the largest int.
    struct {
        std::vector<int> ids;
        std::string list;
    } inCases[] = {
        {{7}, "(7)"},
        {{}, "()"},
        {{1, 2, 3}, "(1,2,3)"},
        {{-1, 0, 2147483647}, "(-1,0,2147483647)"},
    };
    for (const auto& c : inCases) {
        EXPECT_EQ(SqliteSqlInList(c.ids), c.list);
    }
    // A double quote inside an identifier is doubled, then the whole name is wrapped in double
    // quotes.
    EXPECT_EQ(SqliteQuoteIdentifier("a\"b c"), "\"a\"\"b c\"");
}

// An escaped directory pattern matches that directory's paths only, never a
// sibling whose name differs where the pattern held a '^', '_' or '%'.
TEST(SqliteFragmentsTest, EscapedLikePatternMatchesLiterally) {
    qvn_test::TempDirClass dir;
    soci::session session;
    ASSERT_TRUE(SqliteOpen(session, dir.Join("like.db")));
    session << "CREATE TABLE files (full_path TEXT)";
    // Each special path has siblings that a faulty pattern would also match. With only the '_'
    // escaped, "a^^_b" would mean a literal '^' and then any character, matching a^Xb and a^^b
    // too. Unescaped, "50%_off" would match 50abcoff.
    for (std::string path : {"/p/a^_b/one.php", "/p/a^Xb/two.php", "/p/a^^b/three.php", "/p/50%_off/four.php",
                             "/p/50abcoff/five.php", "/p/it's/six.php"}) {
        session << "INSERT INTO files (full_path) VALUES (?)", soci::use(path);
    }
    struct {
        std::string dir, onlyMatch;
    } cases[] = {
        {"/p/a^_b/", "/p/a^_b/one.php"},
        {"/p/50%_off/", "/p/50%_off/four.php"},
        {"/p/it's/", "/p/it's/six.php"},
    };
    for (const auto& c : cases) {
        // The closing wildcard is added after escaping so that it keeps its meaning: "/p/a^_b/"
        // becomes "/p/a^^^_b/%".
        std::string pattern = SqliteSqlLikeEscape(c.dir, '^') + "%";
        // Room for more rows than expected, so that extra matches show up in the size; SOCI
        // shrinks the vector to the rows found.
        std::vector<std::string> found(10);
        session << "SELECT full_path FROM files WHERE full_path LIKE ? ESCAPE '^'", soci::use(pattern),
            soci::into(found);
        ASSERT_EQ(found.size(), 1u) << c.dir;
        EXPECT_EQ(found[0], c.onlyMatch);
    }
}

TEST(SqliteOpenTest, PathWithBlankAndEqualsSignOpensThatFile) {
    qvn_test::TempDirClass dir;
    // Blanks and equals signs separate the parts of a SOCI connection string, so this path would
    // be split up if it were not quoted.
    wxString path = dir.Join("my dir=x  two.db");
    soci::session session;
    ASSERT_TRUE(SqliteOpen(session, path));
    session << "CREATE TABLE t (a INTEGER)";
    session.close();
    EXPECT_TRUE(wxFileName::FileExists(path));
    wxArrayString files;
    // Exactly one file proves that no second database was created under a shortened name.
    EXPECT_EQ(wxDir::GetAllFiles(dir.Path(), &files), 1u);
    // A path that starts with a blank gets "./" in front, and one containing a double quote gives
    // an empty string because it cannot be put inside the quotes.
    EXPECT_EQ(SqliteConnectString(" lead.db"), "db=\"./ lead.db\"");
    EXPECT_EQ(SqliteConnectString("/a b=c/t.db"), "db=\"/a b=c/t.db\"");
    EXPECT_EQ(SqliteConnectString("/a\"b.db"), "");
}

TEST(SqliteOpenTest, FailureLeavesSessionClosedAndReusable) {
    qvn_test::TempDirClass dir;
    soci::session session;
    wxString error;
    // SQLite creates a missing file but not missing directories, so this open has to fail.
    EXPECT_FALSE(SqliteOpen(session, dir.Join("missing/dir/tags.db"), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(session.is_connected());
    EXPECT_FALSE(SqliteOpen(session, dir.Join("quote\"d.db"), error));
    EXPECT_FALSE(session.is_connected());
    EXPECT_FALSE(wxFileName::FileExists(dir.Join("quote\"d.db")));
    // The same session object is used again after two failures, and a new database reports version
    // 0.
    ASSERT_TRUE(SqliteOpen(session, dir.Join("good.db")));
    EXPECT_EQ(SqliteSchemaVersion(session), 0);
}

// Another connection holds the write lock: our write waits for the busy timeout
// and then fails with SQLite's busy error instead of failing at once.
TEST(SqliteOpenTest, BusyTimeoutMakesWritesWaitForLocks) {
    qvn_test::TempDirClass dir;
    soci::session holder, waiter;
    ASSERT_TRUE(SqliteOpen(holder, dir.Join("busy.db")));
    ASSERT_TRUE(SqliteOpen(waiter, dir.Join("busy.db")));
    holder << "CREATE TABLE t (a INTEGER)";
    // Takes the lock at once and holds it until the COMMIT below.
    holder << "BEGIN EXCLUSIVE";
    wxStopWatch watch;
    std::string message;
    try {
        // Both sessions live on this thread, so the lock cannot be released during the wait and
        // the insert must run into the full timeout.
        waiter << "INSERT INTO t (a) VALUES (1)";
    } catch (const soci::soci_error& e) {
        message = e.get_error_message();
    }
    long elapsed = watch.Time();
    EXPECT_NE(message.find("locked"), std::string::npos) << message;
    // The 20 ms of slack allow for small differences between SQLite's waiting and the stopwatch.
    // An insert that failed at once would fall far below this.
    EXPECT_GE(elapsed, kSqliteBusyTimeoutMs - 20);
    holder << "COMMIT";
    waiter << "INSERT INTO t (a) VALUES (1)";
    // One row, not two: the insert that timed out stored nothing.
    EXPECT_EQ(CountRows(holder, "t"), 1);
}

TEST(SqliteOpenTest, WalModeIsStoredInTheFile) {
    qvn_test::TempDirClass dir;
    soci::session session;
    wxString error;
    ASSERT_TRUE(SqliteOpen(session, dir.Join("wal.db")));
    ASSERT_TRUE(SqliteSetWalMode(session, error)) << error;
    session.close();
    // Reopening matters, because a mode that belonged to the connection alone would be lost with
    // close().
    ASSERT_TRUE(SqliteOpen(session, dir.Join("wal.db")));
    std::string mode;
    session << "PRAGMA journal_mode", soci::into(mode);
    EXPECT_EQ(mode, "wal");
    soci::session closed;
    EXPECT_FALSE(SqliteSetWalMode(closed, error));
}

// Both a missing version table and an empty one count as version 0, while -1 means the version
// could not be read, as with a closed session or a file that is not a database.
TEST(SqliteSchemaVersionTest, VersionsOfEmptyFilledAndBrokenDatabases) {
    qvn_test::TempDirClass dir;
    soci::session session;
    ASSERT_TRUE(SqliteOpen(session, dir.Join("v.db")));
    EXPECT_EQ(SqliteSchemaVersion(session), 0);
    session << "CREATE TABLE schema_version (version_number INTEGER)";
    EXPECT_EQ(SqliteSchemaVersion(session), 0);
    session << "INSERT INTO schema_version (version_number) VALUES (32)";
    EXPECT_EQ(SqliteSchemaVersion(session), 32);
    session.close();
    EXPECT_EQ(SqliteSchemaVersion(session), -1);

    WriteBytes(dir.Join("text.db"), "this is not a database, just some text that is long enough\n");
    // Opening succeeds because SQLite does not read the file's header until the first real access,
    // so the damage shows up in the version query.
    ASSERT_TRUE(SqliteOpen(session, dir.Join("text.db")));
    EXPECT_EQ(SqliteSchemaVersion(session), -1);
}

TEST(SqliteTablesTest, ListsTablesButNeverSqliteSequence) {
    qvn_test::TempDirClass dir;
    soci::session session;
    ASSERT_TRUE(SqliteOpen(session, dir.Join("t.db")));
    // AUTOINCREMENT makes SQLite keep its counters in a table of its own, sqlite_sequence, which
    // cannot be dropped. The row count below confirms that it exists before the listing is
    // expected to omit it.
    session << "CREATE TABLE counted (id INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT)";
    session << "INSERT INTO counted (a) VALUES ('x')";
    session << "CREATE TABLE plain (b TEXT)";
    EXPECT_EQ(CountRows(session, "sqlite_sequence"), 1);
    EXPECT_EQ(Tables(session), (std::vector<std::string>{"counted", "plain"}));

    soci::session closed;
    std::vector<std::string> tables;
    wxString error;
    EXPECT_FALSE(SqliteTables(closed, tables, error));
    EXPECT_EQ(error, "Session is not connected.");
}

class SqliteScriptTest : public ::testing::Test {
protected:
    // The old tables are chosen to be hard to drop: one brings sqlite_sequence with it, one has a
    // quote and a semicolon in its name, one a blank and an index. A DROP that left names unquoted
    // would fail on the last two.
    void SetUp() override {
        ASSERT_TRUE(SqliteOpen(Session, Dir.Join("s.db")));
        Session << "CREATE TABLE old_one (a INTEGER PRIMARY KEY AUTOINCREMENT)";
        Session << "INSERT INTO old_one (a) VALUES (NULL)";
        Session << "CREATE TABLE \"odd\"\"name; DROP\" (a INTEGER)";
        Session << "CREATE TABLE \"with blank\" (a INTEGER)";
        Session << "CREATE INDEX with_blank_a ON \"with blank\" (a)";
    }

    wxFileName Script(const std::string& name, const std::string& bytes) {
        WriteBytes(Dir.Join(name), bytes);
        return wxFileName(Dir.Join(name));
    }

    qvn_test::TempDirClass Dir;
    soci::session Session;
};

TEST_F(SqliteScriptTest, DropsEveryTableThenRunsTheScript) {
    wxString error;
    // The script creates old_one again with a different column, which would fail if the existing
    // table were still there. Its row count of 0 shows that the old row went too.
    wxFileName script = Script("ok.sql",
                               "CREATE TABLE schema_version (version_number INTEGER);\n"
                               "INSERT INTO schema_version (version_number) VALUES (9);\n"
                               "CREATE TABLE old_one (b TEXT);\n");
    ASSERT_TRUE(SqliteSqlScript(script, Session, error)) << error;
    EXPECT_EQ(Tables(Session), (std::vector<std::string>{"old_one", "schema_version"}));
    EXPECT_EQ(SqliteSchemaVersion(Session), 9);
    EXPECT_EQ(CountRows(Session, "old_one"), 0);
}

TEST_F(SqliteScriptTest, ThirdStatementFailingKeepsTheFirstTwo) {
    wxString error;
    // Statements run one by one without being undone on failure: the misspelled third stops the
    // script, the first two keep their effect and the fourth is not reached. The old tables are
    // gone as well.
    wxFileName script = Script("bad.sql",
                               "CREATE TABLE first_table (a INTEGER);\n"
                               "INSERT INTO first_table (a) VALUES (1);\n"
                               "CREATE TABEL third (a INTEGER);\n"
                               "CREATE TABLE fourth (a INTEGER);\n");
    EXPECT_FALSE(SqliteSqlScript(script, Session, error));
    EXPECT_NE(error.Find("syntax error"), wxNOT_FOUND) << error;
    EXPECT_EQ(Tables(Session), (std::vector<std::string>{"first_table"}));
    EXPECT_EQ(CountRows(Session, "first_table"), 1);
}

TEST_F(SqliteScriptTest, ReadsScriptsWithByteOrderMarks) {
    // The first literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the C of CREATE is one. Both scripts hold the same accented word, so both must
    // read back as the same UTF-8 bytes.
    struct {
        std::string name, bytes;
    } cases[] = {
        {"utf8.sql", "\xEF\xBB\xBF" "CREATE TABLE w (t TEXT); INSERT INTO w VALUES ('\xC3\xA9t\xC3\xA9');"},
        {"utf16.sql", "\xFF\xFE" + Utf16Le("CREATE TABLE w (t TEXT); INSERT INTO w VALUES ('\xE9t\xE9');")},
    };
    for (const auto& c : cases) {
        wxString error;
        // The second round creates w again, which works because the runner drops the first round's
        // table.
        ASSERT_TRUE(SqliteSqlScript(Script(c.name, c.bytes), Session, error)) << c.name << ": " << error;
        std::string value;
        Session << "SELECT t FROM w", soci::into(value);
        EXPECT_EQ(value, "\xC3\xA9t\xC3\xA9") << c.name;
    }
}

TEST_F(SqliteScriptTest, MissingScriptOrClosedSessionIsAnError) {
    wxString error;
    EXPECT_FALSE(SqliteSqlScript(wxFileName(Dir.Join("none.sql")), Session, error));
    EXPECT_NE(error.Find("none.sql"), wxNOT_FOUND) << error;
    // The old tables are gone although the script could not be read, so a caller cannot count on
    // keeping its data when the file is missing.
    EXPECT_TRUE(Tables(Session).empty());

    soci::session closed;
    error.clear();
    EXPECT_FALSE(SqliteSqlScript(Script("x.sql", "CREATE TABLE x (a);"), closed, error));
    EXPECT_EQ(error, "Session is not connected.");
}

TEST(SqliteLastInsertIdTest, GivesTheRowIdOfTheStatementsConnection) {
    qvn_test::TempDirClass dir;
    soci::session session;
    ASSERT_TRUE(SqliteOpen(session, dir.Join("id.db")));
    session << "CREATE TABLE t (id INTEGER PRIMARY KEY, a TEXT)";
    std::string value = "x";
    // The statement keeps a reference to value, so the string must live as long as the statement
    // does.
    soci::statement stmt = (session.prepare << "INSERT INTO t (id, a) VALUES (NULL, ?)", soci::use(value));
    // Before the first insert on a connection SQLite reports 0.
    EXPECT_EQ(SqliteLastInsertId(stmt), 0);
    stmt.execute(true);
    EXPECT_EQ(SqliteLastInsertId(stmt), 1);
    // This insert goes around the statement but uses the same connection. The next NULL id is one
    // above the highest in the table, so 41 leads to 42 and not to 2.
    session << "INSERT INTO t (id, a) VALUES (41, 'y')";
    stmt.execute(true);
    EXPECT_EQ(SqliteLastInsertId(stmt), 42);
}

}  // namespace
}  // namespace qvn
