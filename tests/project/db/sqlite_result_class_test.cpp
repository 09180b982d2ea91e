// The query-result and finder bases on a real SQLite file: preparing once,
// running again with new parameters, the cursor states and the error paths.
#include "project/db/sqlite.h"
#include "project/db/sqlite_result_class.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvn {
namespace {

// Items whose value is at least MinValue; nothing to query when MinValue < 0.
class ItemResultClass : public SqliteResultClass {
public:
    // Bound by reference in DoPrepare, so a value set between two runs reaches the next execution
    // without preparing again. This object must therefore outlive its statement.
    int MinValue = 0;
    std::string Name;
    int Value = 0;
    std::string RowName;
    // SOCI throws when a NULL column is fetched without an indicator, and the tests do store a
    // NULL name.
    soci::indicator RowNameIndicator = soci::i_null;
    int RowValue = 0;
    // Counts the DoPrepare calls that get past the MinValue check, including one whose SQL then
    // fails to compile.
    int Prepares = 0;

    // The current row already sits in the bound Row fields, so it is copied out before Fetch()
    // overwrites them with the following one. Reading one row ahead is what lets More() turn false
    // right after the last row is taken.
    void Next() override {
        Name = RowNameIndicator == soci::i_ok ? RowName : "<null>";
        Value = RowValue;
        Fetch();
    }

protected:
    // Returning false before touching the statement tells the base class there is nothing to run.
    // Exec() then reports false and IsOk() is false as well.
    bool DoPrepare(soci::statement& stmt, bool doLimit) override {
        if (MinValue < 0) {
            return false;
        }
        ++Prepares;
        // The bound is inclusive: with values 1 to 5 and MinValue 4 the rows are 4 and 5. The
        // ordering lets tests compare against a fixed list.
        std::string sql = "SELECT name, value FROM items WHERE value >= ? ORDER BY value";
        if (doLimit) {
            sql += " LIMIT 100";
        }
        // SQLite looks up table names while compiling, so a missing table throws here rather than
        // at execution.
        try {
            stmt.prepare(sql);
            stmt.exchange(soci::use(MinValue));
        } catch (const std::exception& e) {
            wxFAIL_MSG(SqliteErrorText(e));
            return false;
        }
        return true;
    }

    // Columns are matched by position, so the order must follow the SELECT list: name, then value.
    // The value has no indicator and must not be NULL.
    void DoBind(soci::statement& stmt) override {
        stmt.exchange(soci::into(RowName, RowNameIndicator));
        stmt.exchange(soci::into(RowValue));
    }
};

class SqliteResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SqliteOpen(Session, Dir.Join("results.db")));
        Session << "CREATE TABLE items (name TEXT, value INTEGER)";
    }

    void Insert(const std::string& name, int value) {
        Session << "INSERT INTO items (name, value) VALUES (?, ?)", soci::use(name), soci::use(value);
    }

    // Consumes the result: More() guards each Next(), and afterwards no rows are left for a second
    // call.
    std::vector<std::string> ReadAll(ItemResultClass& result) {
        std::vector<std::string> names;
        while (result.More()) {
            result.Next();
            names.push_back(result.Name + "=" + std::to_string(result.Value));
        }
        return names;
    }

    // Declared before Session so that it is destroyed after it, when the database file is already
    // closed.
    qvn_test::TempDirClass Dir;
    soci::session Session;
};

TEST_F(SqliteResultTest, QueryWithoutRowsThenSamePreparedStatementAgain) {
    ItemResultClass result;
    EXPECT_TRUE(result.Empty());
    EXPECT_FALSE(result.More());
    // False here means no rows, not a failure; IsOk() below is what tells the two apart.
    EXPECT_FALSE(result.Exec(Session, false));
    EXPECT_TRUE(result.Empty());
    EXPECT_FALSE(result.More());
    EXPECT_TRUE(result.IsOk());

    Insert("a", 1);
    EXPECT_TRUE(result.Exec(Session, false));
    EXPECT_EQ(result.Prepares, 1);
    EXPECT_EQ(ReadAll(result), std::vector<std::string>{"a=1"});
}

// The row with value 5 is filtered out, leaving the one with the NULL name. After it is read
// More() is false but Empty() stays false, because Empty() tells whether the query found rows, not
// whether some remain.
TEST_F(SqliteResultTest, OneRowIsConsumedByTheNextThatEndsTheResult) {
    Insert(std::string(), 5);
    Session << "INSERT INTO items (name, value) VALUES (NULL, 6)";
    ItemResultClass result;
    result.MinValue = 6;
    ASSERT_TRUE(result.Exec(Session, false));
    EXPECT_TRUE(result.More());
    EXPECT_FALSE(result.Empty());
    result.Next();
    EXPECT_EQ(result.Name, "<null>");
    EXPECT_EQ(result.Value, 6);
    EXPECT_FALSE(result.More());
    EXPECT_FALSE(result.Empty());
}

TEST_F(SqliteResultTest, ReExecUsesNewParameterValuesWithoutPreparing) {
    for (int i = 1; i <= 5; ++i) {
        Insert("n" + std::to_string(i), i);
    }
    ItemResultClass result;
    // Prepared while MinValue is still 0; the values 4, 9 and 5 set later all go through this one
    // statement.
    ASSERT_TRUE(result.Init(Session));
    wxString error;
    result.MinValue = 4;
    ASSERT_TRUE(result.ReExec(error)) << error;
    EXPECT_EQ(ReadAll(result), (std::vector<std::string>{"n4=4", "n5=5"}));
    result.MinValue = 9;
    EXPECT_FALSE(result.ReExec(error));
    EXPECT_TRUE(result.Empty());
    EXPECT_FALSE(result.More());
    result.MinValue = 5;
    ASSERT_TRUE(result.ReExec(error));
    EXPECT_EQ(ReadAll(result), std::vector<std::string>{"n5=5"});
    EXPECT_EQ(result.Prepares, 1);
}

TEST_F(SqliteResultTest, UnpreparedAndNothingToQuery) {
    ItemResultClass never;
    wxString error;
    EXPECT_FALSE(never.ReExec(error));
    EXPECT_EQ(error, "Result has not been prepared");

    ItemResultClass nothing;
    nothing.MinValue = -1;
    EXPECT_FALSE(nothing.Exec(Session, true));
    EXPECT_FALSE(nothing.IsOk());
    EXPECT_FALSE(nothing.More());
}

// The table goes away under a prepared result (a database rebuilt by its
// version check): execution fails, the statement is dropped, and the next Exec
// prepares afresh.
TEST_F(SqliteResultTest, SqlErrorDuringExecDropsTheStatement) {
    Insert("a", 1);
    ItemResultClass result;
    ASSERT_TRUE(result.Init(Session));
    Session << "DROP TABLE items";
    EXPECT_FALSE(result.Exec(Session, false));
    EXPECT_FALSE(result.IsOk());
    wxString error;
    // The message for an unprepared result proves that the failed Exec() let go of its statement.
    EXPECT_FALSE(result.ReExec(error));
    EXPECT_EQ(error, "Result has not been prepared");

    Session << "CREATE TABLE items (name TEXT, value INTEGER)";
    Insert("b", 2);
    ASSERT_TRUE(result.Exec(Session, false));
    EXPECT_EQ(ReadAll(result), std::vector<std::string>{"b=2"});
    EXPECT_EQ(result.Prepares, 2);
}

TEST_F(SqliteResultTest, PreparingAMissingTableFails) {
    Session << "DROP TABLE items";
    ItemResultClass result;
    EXPECT_FALSE(result.Exec(Session, false));
    EXPECT_FALSE(result.IsOk());
    EXPECT_TRUE(result.Empty());
}

TEST_F(SqliteResultTest, FinderRunsResultsWithTheRowLimit) {
    // One transaction around the 150 inserts saves a separate commit for each.
    Session << "BEGIN";
    for (int i = 0; i < 150; ++i) {
        Insert("x", i);
    }
    Session << "COMMIT";
    SqliteFinderClass finder(Session);
    ItemResultClass limited;
    ASSERT_TRUE(finder.Exec(limited));
    EXPECT_EQ(ReadAll(limited).size(), 100u);

    ItemResultClass prepared;
    // The false argument leaves out the LIMIT, so all 150 rows come back instead of 100.
    ASSERT_TRUE(finder.Prepare(prepared, false));
    wxString error;
    ASSERT_TRUE(prepared.ReExec(error));
    EXPECT_EQ(ReadAll(prepared).size(), 150u);
}

// A result read to its end keeps living in its finder; it must not keep the
// read lock that would stop another connection's writes.
TEST_F(SqliteResultTest, ExhaustedResultReleasesItsReadLock) {
    Insert("a", 1);
    soci::session writer;
    ASSERT_TRUE(SqliteOpen(writer, Dir.Join("results.db")));
    ItemResultClass result;
    ASSERT_TRUE(result.Exec(Session, false));
    // The rows are not needed; reaching the end is what should free the lock.
    ReadAll(result);
    EXPECT_NO_THROW(writer << "INSERT INTO items (name, value) VALUES ('w', 2)");

    // No stored value reaches 50, so this covers a result that ends without giving a single row.
    ItemResultClass none;
    none.MinValue = 50;
    EXPECT_FALSE(none.Exec(Session, false));
    EXPECT_NO_THROW(writer << "INSERT INTO items (name, value) VALUES ('w', 3)");
}

}  // namespace
}  // namespace qvn
