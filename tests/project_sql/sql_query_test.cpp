// One statement at a time on real SQLite files made with the sqlite3 shell.
#include <gtest/gtest.h>

#include <wx/filename.h>

#include "project_sql/sql_query_class.h"
#include "support/sqlite_script.h"
#include "support/temp_dir.h"

using qvn::SqlQueryClass;
using qvn::SqlResultClass;

namespace {

std::string Utf8(const icu::UnicodeString& text) {
    std::string utf8;
    return text.toUTF8String(utf8);
}

std::vector<std::string> Utf8(const std::vector<icu::UnicodeString>& texts) {
    std::vector<std::string> out;
    for (const auto& text : texts) {
        out.push_back(Utf8(text));
    }
    return out;
}

// A row's cells as UTF-8.
std::vector<std::string> Row(const SqlResultClass& result, size_t row) {
    // Each cell is copied into a string of its own, so the list stays good when the result is
    // edited later.
    std::vector<std::string> out;
    for (size_t column = 0; column < result.Width(); ++column) {
        out.emplace_back(result.Cell(row, column));
    }
    return out;
}

}  // namespace

class SqlQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The blank and the equals sign both have a meaning in a SOCI connection string, so the
        // path must get through Connect without being cut at either.
        Db = Dir.Join("my db=1.sqlite");
        // 3000000000 does not fit a signed 32-bit integer. Row 2 holds the text "<NULL>" where row
        // 3 has a real NULL, and the '' in row 3's data column is stored as text, since a BLOB
        // column converts nothing.
        qvn_test::Sqlite3(Db,
                          "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, price REAL, big INT, at DATE, data BLOB);\n"
                          "INSERT INTO items VALUES(1, 'pen', 3.14159265, 3000000000, '2012-03-04T05:06:07Z', x'00ff');\n"
                          "INSERT INTO items VALUES(2, '<NULL>', 1234567.89, -7, 1330837567, NULL);\n"
                          "INSERT INTO items VALUES(3, NULL, 2.0, 0, '2012-03-04 05:06:07', '');\n"
                          "CREATE TABLE owners(item_id INTEGER, owner TEXT);\n"
                          "INSERT INTO owners VALUES(1, 'ann');\n");
        Query.DatabaseTag.FileName.Assign(Db);
        icu::UnicodeString error;
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an
        // open session.
        ASSERT_TRUE(Query.Connect(Session, error)) << Utf8(error);
    }

    // Passes no batch callback, so all rows end up in the returned result. Failures are not
    // checked here: callers look at Success and Error.
    SqlResultClass Run(const std::string& sql) {
        SqlResultClass result;
        Query.Execute(Session, result, icu::UnicodeString::fromUTF8(sql));
        return result;
    }

    qvn_test::TempDirClass Dir{"sql query"};
    wxString Db;
    SqlQueryClass Query;
    // Declared last and so destroyed first: the connection is gone before the directory that holds
    // its file.
    soci::session Session;
};

TEST_F(SqlQueryTest, ValuesReadAsStored) {
    SqlResultClass result = Run("SELECT id, name, price, big, at, data FROM items ORDER BY id");
    ASSERT_TRUE(result.Success) << Utf8(result.Error);
    EXPECT_TRUE(result.HasRows);
    EXPECT_EQ(Utf8(result.ColumnNames), (std::vector<std::string>{"id", "name", "price", "big", "at", "data"}));
    ASSERT_EQ(result.RowCount(), 3u);
    EXPECT_EQ(Row(result, 0),
              (std::vector<std::string>{"1", "pen", "3.14159265", "3000000000", "2012-03-04T05:06:07Z", "X'00FF'"}));
    // The column is declared DATE, but the number 1330837567 comes back as its digits and is not
    // turned into a date.
    EXPECT_EQ(Row(result, 1),
              (std::vector<std::string>{"2", "<NULL>", "1234567.89", "-7", "1330837567", "<NULL>"}));
    EXPECT_EQ(Row(result, 2),
              (std::vector<std::string>{"3", "<NULL>", "2.0", "0", "2012-03-04 05:06:07", ""}));
    // NULL and the text "<NULL>" are told apart; a BLOB is flagged.
    EXPECT_EQ(result.CellKind(1, 1), SqlResultClass::CELL_VALUE);
    // Both cells read "<NULL>" as text, so only the kind tells a missing value from a stored one.
    EXPECT_EQ(result.CellKind(2, 1), SqlResultClass::CELL_NULL);
    EXPECT_EQ(result.CellKind(1, 5), SqlResultClass::CELL_NULL);
    EXPECT_EQ(result.CellKind(0, 5), SqlResultClass::CELL_BLOB);
    EXPECT_EQ(result.CellKind(2, 5), SqlResultClass::CELL_VALUE);
    EXPECT_EQ(result.AffectedRows, 0);
    // A table is listed once, however many columns come from it.
    EXPECT_EQ(Utf8(result.TableNames), (std::vector<std::string>{"items"}));
}

// Reals in printf's shortest "%.Ng" (N = 15..17) that reads back; text past
// ASCII unchanged, also after an ASCII start; broken UTF-8 mended as ICU does.
TEST_F(SqlQueryTest, RealsAndWideTextReadBackExactly) {
    // 0.1 + 0.2 needs all 17 digits, while 0.1 is exact with 15; 100.0 keeps its ".0", so it does
    // not look like an integer. The literal is split before "c" because C++ would read \xa9c as
    // one escape. In the cast, ff and the lone lead byte c3 each become U+FFFD.
    SqlResultClass result = Run("SELECT 0.1, 0.1 + 0.2, 1e-5, 1e300, 100.0, -2.5, "
                                "'\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80', 'ab\xc3\xa9" "c', '', CAST(x'61ff62c3' AS TEXT)");
    ASSERT_TRUE(result.Success) << Utf8(result.Error);
    ASSERT_EQ(result.RowCount(), 1u);
    EXPECT_EQ(Row(result, 0),
              (std::vector<std::string>{"0.1", "0.30000000000000004", "1e-05", "1e+300", "100.0", "-2.5",
                                        "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "ab\xc3\xa9" "c", "",
                                        "a\xef\xbf\xbd" "b\xef\xbf\xbd"}));
    EXPECT_EQ(Utf8(result.CellText(0, 6)), "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    // Lengths in UTF-16 units: the emoji takes two.
    EXPECT_EQ(result.LongestValue(6), 4);
    // "0.30000000000000004" has 19 characters: "0." and 17 digits.
    EXPECT_EQ(result.LongestValue(1), 19);
}

TEST_F(SqlQueryTest, ColumnsKeepTheirOrigins) {
    // The three columns cover an alias, a plain column and an expression. The alias changes only
    // the shown name, the origin stays owners.owner, and 1 + 1 has no origin table at all.
    SqlResultClass result = Run("SELECT o.owner AS who, i.name, 1 + 1 FROM owners o JOIN items i ON i.id = o.item_id");
    ASSERT_TRUE(result.Success) << Utf8(result.Error);
    EXPECT_EQ(Utf8(result.ColumnNames), (std::vector<std::string>{"who", "name", "1 + 1"}));
    EXPECT_EQ(Utf8(result.TableNames), (std::vector<std::string>{"owners", "items"}));
    ASSERT_EQ(result.ColumnOrigins.size(), 3u);
    EXPECT_EQ(Utf8(result.ColumnOrigins[0].Table), "owners");
    EXPECT_EQ(Utf8(result.ColumnOrigins[0].Column), "owner");
    EXPECT_EQ(Utf8(result.ColumnOrigins[1].Column), "name");
    EXPECT_TRUE(result.ColumnOrigins[2].Table.isEmpty());
    EXPECT_TRUE(Run("SELECT 1").TableNames.empty());
}

TEST_F(SqlQueryTest, AffectedRowsBelongToTheStatement) {
    SqlResultClass update = Run("UPDATE items SET big = big + 1");
    EXPECT_TRUE(update.Success);
    EXPECT_FALSE(update.HasRows);
    EXPECT_EQ(update.AffectedRows, 3);
    // SQLite's own change counter keeps the 3 of the UPDATE until the next INSERT, UPDATE or
    // DELETE, so a SELECT or CREATE TABLE must not simply report it.
    EXPECT_EQ(Run("SELECT * FROM items").AffectedRows, 0);
    EXPECT_EQ(Run("CREATE TABLE t(x)").AffectedRows, 0);
    EXPECT_EQ(Run("INSERT INTO t SELECT id FROM items WHERE id < 3").AffectedRows, 2);
}

TEST_F(SqlQueryTest, SelectWithoutRowsKeepsItsColumns) {
    SqlResultClass result = Run("SELECT id, name FROM items WHERE id > 100");
    EXPECT_TRUE(result.Success);
    // HasRows tells whether rows came, not whether the statement could return any, so a successful
    // SELECT may have it false.
    EXPECT_FALSE(result.HasRows);
    EXPECT_EQ(Utf8(result.ColumnNames), (std::vector<std::string>{"id", "name"}));
    EXPECT_TRUE(result.Empty());
}

TEST_F(SqlQueryTest, FailuresCarrySqlitesText) {
    SqlResultClass syntax = Run("SELEC 1");
    EXPECT_FALSE(syntax.Success);
    EXPECT_EQ(Utf8(syntax.Error), "near \"SELEC\": syntax error");
    EXPECT_TRUE(syntax.ColumnNames.empty());

    // This one is valid SQL and fails only when run, as id 1 is taken since SetUp; the syntax
    // error above fails already when the statement is prepared.
    SqlResultClass constraint = Run("INSERT INTO items(id) VALUES(1)");
    EXPECT_FALSE(constraint.Success);
    EXPECT_EQ(Utf8(constraint.Error), "UNIQUE constraint failed: items.id");
}

TEST_F(SqlQueryTest, SecondStatementIsNeverRun) {
    // The leftover is quoted in the error from its first word to the end, comment included. The
    // call counts as failed although its first statement is valid.
    SqlResultClass result = Run("SELECT 1; INSERT INTO owners VALUES(9, 'eve'); -- more");
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(Utf8(result.Error), "Only one statement runs at a time; not run: INSERT INTO owners VALUES(9, 'eve'); -- more");
    // Blanks, comments and bare semicolons after the statement are not a second one.
    EXPECT_TRUE(Run("SELECT 1; -- done\n;  /* x */").Success);
    // Closed before the sqlite3 shell reads the file. The count of 1 is the row from SetUp, so
    // 'eve' was not inserted.
    Session.close();
    EXPECT_EQ(qvn_test::Sqlite3(Db, "SELECT count(*) FROM owners;"), "1\n");
}

TEST_F(SqlQueryTest, EveryRowIsDelivered) {
    SqlResultClass result = Run("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 10000) SELECT i FROM c");
    ASSERT_EQ(result.RowCount(), 10000u);
    EXPECT_EQ(result.Cell(9999, 0), "10000");
}

TEST_F(SqlQueryTest, BatchesJoinToTheWholeResult) {
    const std::string sql = "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300000) SELECT i, 'row' FROM c";
    SqlResultClass joined;
    // No statement fills this result, so its width has to be set by hand before rows are moved in.
    joined.SetWidth(2);
    size_t batches = 0;
    SqlResultClass result;
    Query.Execute(Session, result, icu::UnicodeString::fromUTF8(sql), [&](SqlResultClass& rows) {
        if (batches++ == 0) {
            // Only the first batch has a fixed size; the test leaves the sizes of later ones open.
            EXPECT_EQ(rows.RowCount(), SqlQueryClass::kFirstBatchRows);
        }
        EXPECT_EQ(rows.ColumnNames.size(), 2u);
        // Taking the rows leaves the batch empty, so nothing is delivered twice.
        joined.MoveRowsFrom(rows);
        EXPECT_TRUE(rows.Empty());
    });
    ASSERT_TRUE(result.Success);
    EXPECT_GE(batches, 1u);
    // Rows after the last batch stay in result and must be joined last to keep the order; without
    // them the total would fall short of 300000.
    joined.MoveRowsFrom(result);
    ASSERT_EQ(joined.RowCount(), 300000u);
    // Rows cut by the end of a text block moved whole into the next one.
    for (size_t i = 0; i < joined.RowCount(); ++i) {
        ASSERT_EQ(joined.Cell(i, 0), std::to_string(i + 1));
        ASSERT_EQ(joined.Cell(i, 1), "row");
    }
    EXPECT_EQ(joined.Cell(299999, 0), "300000");
    // The longest value is known for moved rows too: "300000" has six characters.
    EXPECT_EQ(joined.LongestValue(0), 6);
}

TEST(SqlQueryConnectTest, OpensOnlyExistingDatabases) {
    qvn_test::TempDirClass dir("sql connect");
    // SQLite opens such a file without complaint and notices only when it first reads it, so
    // Connect has to read something to report this.
    wxString notDb = dir.Write("notes.txt", "these are not the pages of a database, but they are long enough to be read");
    struct Case {
        const char* Name;
        wxString File;
        int Driver;
        const char* Error;
    } cases[] = {
        {"bad driver", notDb, 7, "bad driver"},
        {"no file name", "", qvn::DatabaseTagClass::SQLITE, "No database file is given."},
        {"not a database", notDb, qvn::DatabaseTagClass::SQLITE, "file is not a database"},
    };
    for (const Case& c : cases) {
        SqlQueryClass query;
        query.DatabaseTag.Driver = c.Driver;
        // With an empty name the file is left unset, which is the case of a connection without a
        // database file.
        if (!c.File.empty()) {
            query.DatabaseTag.FileName.Assign(c.File);
        }
        soci::session session;
        icu::UnicodeString error;
        EXPECT_FALSE(query.Connect(session, error)) << c.Name;
        EXPECT_EQ(Utf8(error), c.Error) << c.Name;
        // A failed Connect must not leave a half-open session that a caller could take for a
        // usable one.
        EXPECT_FALSE(session.is_connected()) << c.Name;
    }
    // A mistyped path fails and creates nothing.
    SqlQueryClass query;
    wxString missing = dir.Join("missing.db");
    query.DatabaseTag.FileName.Assign(missing);
    soci::session session;
    icu::UnicodeString error;
    EXPECT_FALSE(query.Connect(session, error));
    EXPECT_EQ(Utf8(error), "The database file does not exist: " + missing.ToStdString());
    EXPECT_FALSE(wxFileName::FileExists(missing));
}

// Rows built by hand (summaries) and edited in the grid: short rows padded,
// an edit moves the following cells, and the kinds stay with their cells.
TEST(SqlResultTest, RowsAddedAndEdited) {
    SqlResultClass result;
    result.SetWidth(3);
    result.AddRow({"a", "bb"});
    // The first row was given two of its three cells, so this cell does not fill the gap but
    // begins a new row. The number is the text's length, 1 here and 6 for "<NULL>".
    result.AddCell("x", 1);
    result.AddCell("<NULL>", 6, SqlResultClass::CELL_NULL);
    EXPECT_EQ(result.RowCount(), 1u);
    // The third cell completes the second row; until then RowCount stays at 1.
    result.AddCell("z", 1);
    ASSERT_EQ(result.RowCount(), 2u);
    EXPECT_EQ(Row(result, 0), (std::vector<std::string>{"a", "bb", ""}));
    // One cell grows from 2 to 11 characters and another shrinks to none, so the cells behind them
    // move in both directions. Text and kinds are then checked for both rows.
    result.SetCell(0, 1, "longer text");
    result.SetCell(1, 0, "");
    EXPECT_EQ(Row(result, 0), (std::vector<std::string>{"a", "longer text", ""}));
    EXPECT_EQ(Row(result, 1), (std::vector<std::string>{"", "<NULL>", "z"}));
    EXPECT_EQ(result.RowKinds(1), (std::vector<unsigned char>{0, SqlResultClass::CELL_NULL, 0}));
    EXPECT_EQ(result.LongestValue(1), 11);
    // Row 2 and column 3 are one past the end; reading there gives empty text and no failure.
    EXPECT_EQ(result.Cell(2, 0), "");
    EXPECT_EQ(result.Cell(0, 3), "");
    EXPECT_TRUE(result.RowTexts(2).empty());

    SqlResultClass more;
    more.SetWidth(3);
    more.AddRow({"1", "2", "3"});
    result.MoveRowsFrom(more);
    EXPECT_TRUE(more.Empty());
    ASSERT_EQ(result.RowCount(), 3u);
    EXPECT_EQ(Utf8(result.RowTexts(2)), (std::vector<std::string>{"1", "2", "3"}));
    // Edits a row that came from the other result. The check of row 1 afterwards shows that
    // neither the move nor this edit touched the earlier rows.
    result.SetCell(2, 2, "three");
    EXPECT_EQ(Row(result, 2), (std::vector<std::string>{"1", "2", "three"}));
    EXPECT_EQ(Row(result, 1), (std::vector<std::string>{"", "<NULL>", "z"}));
}
