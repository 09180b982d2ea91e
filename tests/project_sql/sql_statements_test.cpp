// The statements built from table names: quoting by SQLite's rules, checked on
// the text and by sqlite3 itself, and the statement count of the splitter.
#include <gtest/gtest.h>

#include "project_sql/sql_statements.h"
#include "support/sqlite_script.h"
#include "support/temp_dir.h"

using namespace qvn;

namespace {

std::string Utf8(const UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// A name is doubled only at the quote that surrounds it. In the data statement it is an identifier
// in double quotes, so a" becomes a"" there; in the other statements it is a string in single
// quotes, so b' becomes b''. The other kind of quote passes unchanged.
TEST(SqlStatementsTest, NamesAreQuotedSoThatTheyStayOneName) {
    DatabaseTagClass sqlite;
    struct Case {
        const char* Name;
        const char* Data;
        const char* Columns;
        const char* Create;
    };
    const Case cases[] = {
        {"users", "SELECT * FROM \"users\" LIMIT 100", "PRAGMA table_info('users')",
         "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'users'"},
        {"a\";DROP TABLE x;--", "SELECT * FROM \"a\"\";DROP TABLE x;--\" LIMIT 100",
         "PRAGMA table_info('a\";DROP TABLE x;--')",
         "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'a\";DROP TABLE x;--'"},
        {"b';DROP TABLE x;--", "SELECT * FROM \"b';DROP TABLE x;--\" LIMIT 100",
         "PRAGMA table_info('b'';DROP TABLE x;--')",
         "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'b'';DROP TABLE x;--'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        UnicodeString name = UnicodeString::fromUTF8(c.Name);
        EXPECT_EQ(c.Data, Utf8(SqlTableDataStatement(name)));
        EXPECT_EQ(c.Columns, Utf8(SqlTableColumnsStatement(sqlite, name)));
        EXPECT_EQ(std::string(c.Columns).replace(7, 10, "index_list"), Utf8(SqlTableIndicesStatement(sqlite, name)));
        EXPECT_EQ(c.Create, Utf8(SqlTableCreateStatement(sqlite, name)));
    }
    DatabaseTagClass other;
    // A default tag stands for SQLite. For this other driver number the three catalogue statements
    // come back empty, which is how a caller sees that there is none.
    other.Driver = 7;
    EXPECT_TRUE(SqlTableColumnsStatement(other, "t").isEmpty());
    EXPECT_TRUE(SqlTableIndicesStatement(other, "t").isEmpty());
    EXPECT_TRUE(SqlTableCreateStatement(other, "t").isEmpty());
}

TEST(SqlStatementsTest, SqliteReadsTheQuotedNamesBack) {
    qvn_test::TempDirClass dir("sql-statements");
    wxString db = dir.Join("q.db");
    const char* names[] = {"plain", "a\";DROP TABLE x;--", "b';DROP TABLE x;--", "caf\xC3\xA9 \xF0\x9D\x84\x9E"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        UnicodeString text = UnicodeString::fromUTF8(name);
        // The lookup compares the stored name with the string literal, so identifier and literal
        // quoting must agree on the same name. The drop leaves the database empty for the next
        // name.
        std::string script = "CREATE TABLE " + Utf8(SqlQuotedIdentifier(text)) + "(k);\n"
                             "SELECT name FROM sqlite_master WHERE name = " + Utf8(SqlStringLiteral(text)) + ";\n"
                             "DROP TABLE " + Utf8(SqlQuotedIdentifier(text)) + ";\n";
        EXPECT_EQ(std::string(name) + "\n", qvn_test::Sqlite3(db, script));
    }
}

TEST(SqlStatementsTest, NamesAreQuotedAsTypedOnlyWhereSqliteNeedsIt) {
    struct Case {
        const char* Name;
        const char* Typed;
    };
    // A bare name starts with a letter or underscore and goes on with letters and digits. Keywords
    // are quoted in any case, so Select is as well as order. The accented name is quoted too.
    const Case cases[] = {
        {"users", "users"},          {"_x9", "_x9"},
        {"my table", "\"my table\""}, {"q\"t", "\"q\"\"t\""},
        {"order", "\"order\""},      {"Select", "\"Select\""},
        {"1st", "\"1st\""},          {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"a-b", "\"a-b\""},
    };
    qvn_test::TempDirClass dir("sql-typed");
    wxString db = dir.Join("t.db");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string typed = Utf8(SqlIdentifierAsTyped(UnicodeString::fromUTF8(c.Name)));
        EXPECT_EQ(c.Typed, typed);
        // The typed form names the table in real SQLite.
        std::string script = "CREATE TABLE " + Utf8(SqlQuotedIdentifier(UnicodeString::fromUTF8(c.Name))) +
                             "(k);\nINSERT INTO " + typed + " VALUES(5);\nSELECT k FROM " + typed + ";\nDROP TABLE " +
                             typed + ";\n";
        // The table is created under its fully quoted name but filled and read through the typed
        // form. Reading 5 back shows that both forms name the same table.
        EXPECT_EQ("5\n", qvn_test::Sqlite3(db, script));
    }
}

// Blank text and comments count as nothing, a semicolon inside a string does not split, and a
// comment after the last semicolon adds no statement. Three statements give 2 under a limit of 2
// and 3 under a limit of 5, so a result equal to the limit means "at least that many".
TEST(SqlStatementsTest, StatementCountStopsAtTheLimit) {
    EXPECT_EQ(0, SqlStatementCount("", 2));
    EXPECT_EQ(0, SqlStatementCount("  -- nothing\n", 2));
    EXPECT_EQ(1, SqlStatementCount("SELECT 1", 2));
    EXPECT_EQ(1, SqlStatementCount("SELECT ';' FROM t; -- a comment", 2));
    EXPECT_EQ(2, SqlStatementCount("SELECT 1; SELECT 2; SELECT 3;", 2));
    EXPECT_EQ(3, SqlStatementCount("SELECT 1; SELECT 2; SELECT 3;", 5));
}

}  // namespace
