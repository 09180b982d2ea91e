// The three copy forms: exact texts for the settings, and round trips through
// the real readers: each row's INSERT run by sqlite3 into an empty copy of its
// table, every row's CSV loaded by sqlite3's .import, each row's PHP array
// evaluated by php.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <wx/sstream.h>
#include <wx/txtstrm.h>

#include "project_sql/sql_query_class.h"
#include "project_sql/sql_row_copy.h"
#include "support/sqlite_script.h"
#include "support/read_back.h"
#include "support/temp_dir.h"

using namespace qvn;

namespace {

std::string Utf8(const UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}


// The loop variable is unsigned so that bytes above 127 shift to an index from 0 to 15. Byte 0xC3
// gives digits[12] and digits[3], so "c3". As a signed char it would be negative and index before
// the array.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Runs the row writer as a copy of several rows would. The outer vectors run in parallel, so kinds
// needs at least one entry per row. A row delimiter follows the last row too, which is why the
// expected texts end with one.
wxString Rows(const SqlCopyOptionsClass& options, const std::vector<std::vector<wxString>>& rows,
              const std::vector<std::vector<unsigned char>>& kinds) {
    // The UNIX line mode keeps a "\n" in a value or delimiter as one byte on every platform, so
    // exact comparisons hold.
    wxStringOutputStream string;
    wxTextOutputStream out(string, wxEOL_UNIX);
    for (size_t i = 0; i < rows.size(); ++i) {
        options.WriteRow(rows[i], kinds[i], out);
        options.WriteRowDelimiter(out);
    }
    out.Flush();
    return string.GetString();
}

// The last column is named say "hi", with its quotes doubled for SQL and escaped again for C++.
// The same text creates the source table and its empty copies, so a difference found later comes
// from the inserted rows.
const char* const kTable =
    "CREATE TABLE t(i INTEGER, r REAL, s TEXT, b BLOB, \"say \"\"hi\"\"\" TEXT);\n";

class SqlRowCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        Db = Dir.Join("rows.db");
        // The rows gather the hard values: an integer beyond 32 bits, a real NULL beside the text
        // <NULL>, an empty blob beside a NULL one, a trailing backslash, a line feed, a character
        // outside the 16-bit range, and text stored in the BLOB column, which SQLite leaves as
        // text.
        qvn_test::Sqlite3(Db, std::string(kTable) +
                                  "INSERT INTO t VALUES(1, 3.14159265, 'O''Brien', x'00ff10', 'a \"quoted\" word');\n"
                                  "INSERT INTO t VALUES(3000000000, NULL, '<NULL>', NULL, '\\');\n"
                                  "INSERT INTO t VALUES(-2, 0.5, 'ends with \\', x'', 'line\nfeed\tand tab');\n"
                                  "INSERT INTO t VALUES(NULL, 2.0, 'caf\xC3\xA9 \xF0\x9D\x84\x9E', 'text in blob', '');\n");
        SqlQueryClass query;
        query.DatabaseTag.FileName.Assign(Db);
        soci::session session;
        UnicodeString error;
        ASSERT_TRUE(query.Connect(session, error)) << Utf8(error);
        query.Execute(session, Result, "SELECT * FROM t");
        ASSERT_TRUE(Result.Success) << Utf8(Result.Error);
        ASSERT_EQ(4u, Result.RowCount());
    }

    // typeof and quote of every cell of the table, row by row.
    static std::string Typed(const wxString& db) {
        // The type is read along with the value because the INSERT writes numbers as quoted text
        // and relies on the column's affinity to turn '1' back into an integer. The rowid order
        // lines up source and copy, since the copy is filled in the same order.
        return qvn_test::Sqlite3(db, "SELECT typeof(i), quote(i), typeof(r), quote(r), typeof(s), quote(s), "
                                     "typeof(b), quote(b), typeof(\"say \"\"hi\"\"\"), quote(\"say \"\"hi\"\"\") "
                                     "FROM t ORDER BY rowid;\n");
    }

    // Fills the insert as if every column were selected, so the full and the included lists are
    // equal. Names come from the column origins, that is, from the table and not from the result's
    // headings. The result must stem from at least one table, as TableNames[0] is read unchecked.
    RowToSqlInsertClass Insert(size_t row, int lineMode) const {
        RowToSqlInsertClass insert;
        for (const SqlColumnOriginClass& origin : Result.ColumnOrigins) {
            insert.Columns.push_back(origin.Column);
        }
        insert.TableName = Result.TableNames[0];
        insert.IncludedColumns = insert.Columns;
        insert.Values = Result.RowTexts(row);
        insert.ValueKinds = Result.RowKinds(row);
        insert.IncludedValues = insert.Values;
        insert.IncludedKinds = insert.ValueKinds;
        insert.LineMode = lineMode;
        return insert;
    }

    qvn_test::TempDirClass Dir{"row copy"};
    wxString Db;
    SqlResultClass Result;
};

TEST_F(SqlRowCopyTest, InsertsRunBackIntoAnEmptyCopyOfTheTable) {
    for (int lineMode : {0, 1}) {
        SCOPED_TRACE(lineMode);
        // Each mode gets its own database, because the script starts with CREATE TABLE and would
        // fail on a file that already has the table.
        wxString copy = Dir.Join(wxString::Format("copy%d.db", lineMode));
        std::string script = kTable;
        for (size_t row = 0; row < Result.RowCount(); ++row) {
            std::string statement = Utf8(Insert(row, lineMode).CreateStatement(DatabaseTagClass::SQLITE));
            // The opening up to and including "i" is 20 characters long, or 21 with the line feed
            // after the parenthesis.
            EXPECT_EQ(lineMode == 1 ? "INSERT INTO \"t\" (\n\"i\"" : "INSERT INTO \"t\" (\"i\"",
                      statement.substr(0, lineMode == 1 ? 21 : 20));
            script += statement + "\n";
        }
        qvn_test::Sqlite3(copy, script);
        EXPECT_EQ(Typed(Db), Typed(copy));
    }
}

TEST_F(SqlRowCopyTest, InsertTextsOnOneAndOnSeveralLines) {
    RowToSqlInsertClass insert;
    insert.TableName = "a\"b";
    insert.IncludedColumns = {"c1", "c2", "c3", "c4", "c5", "c6", "c\"7"};
    insert.IncludedValues = {"1", "it's", "<NULL>", "<NULL>", "X'00'", "X'00'", "a\\b"};
    // The kind decides how a value is written, not its text. <NULL> becomes a bare NULL under
    // CELL_NULL but a quoted string under 0, and X'00' stays a blob literal under CELL_BLOB but
    // has its quotes doubled under 0.
    insert.IncludedKinds = {0, 0, SqlResultClass::CELL_NULL, 0, SqlResultClass::CELL_BLOB, 0, 0};
    insert.LineMode = 0;
    EXPECT_EQ("INSERT INTO \"a\"\"b\" (\"c1\",\"c2\",\"c3\",\"c4\",\"c5\",\"c6\",\"c\"\"7\" ) VALUES "
              "('1', 'it''s', NULL, '<NULL>', X'00', 'X''00''', 'a\\b');",
              Utf8(insert.CreateStatement(DatabaseTagClass::SQLITE)));
    // This mode breaks the line after five entries, so c6 and the sixth value start new lines. The
    // break between values comes after the comma and space, hence the space before the line feed.
    insert.LineMode = 1;
    EXPECT_EQ("INSERT INTO \"a\"\"b\" (\n\"c1\",\"c2\",\"c3\",\"c4\",\"c5\",\n\"c6\",\"c\"\"7\"\n ) VALUES (\n"
              "'1', 'it''s', NULL, '<NULL>', X'00', \n'X''00''', 'a\\b');",
              Utf8(insert.CreateStatement(DatabaseTagClass::SQLITE)));
    // With no columns the statement keeps its frame around empty lists instead of coming back
    // empty.
    RowToSqlInsertClass empty;
    empty.LineMode = 0;
    EXPECT_EQ("INSERT INTO \"\" ( ) VALUES ();", Utf8(empty.CreateStatement(DatabaseTagClass::SQLITE)));
}

TEST_F(SqlRowCopyTest, CsvOfAllRowsImportsBackAsTheTexts) {
    std::vector<std::vector<wxString>> rows;
    std::vector<std::vector<unsigned char>> kinds;
    for (size_t row = 0; row < Result.RowCount(); ++row) {
        rows.emplace_back();
        for (const UnicodeString& value : Result.RowTexts(row)) {
            rows.back().push_back(IcuToWx(value));
        }
        kinds.push_back(Result.RowKinds(row));
    }
    wxString csv = Rows(SqlCopyOptionsClass(), rows, kinds);
    wxString file = Dir.Join("rows.csv");
    // Binary mode keeps line feeds and UTF-8 bytes as they are. The temporary stream closes at the
    // end of the statement, so the file is complete before sqlite3 opens it.
    std::ofstream(file.ToStdString(), std::ios::binary) << csv.utf8_string();
    wxString imported = Dir.Join("imported.db");
    // The table exists before the import, so sqlite3 takes the first line as data and not as
    // headings. All columns are TEXT to keep number texts from being converted.
    qvn_test::Sqlite3(imported, "CREATE TABLE t(i TEXT, r TEXT, s TEXT, b TEXT, q TEXT);\n"
                                ".import --csv '" + file.ToStdString() + "' t\n");
    std::string expected;
    std::string got;
    for (size_t row = 0; row < Result.RowCount(); ++row) {
        for (size_t column = 0; column < 5; ++column) {
            bool null = Result.CellKind(row, column) == SqlResultClass::CELL_NULL;
            // CSV has no NULL, so a NULL cell is expected back as empty text, the same as a cell
            // that held ''.
            expected += (null ? "" : Hex(std::string(Result.Cell(row, column)))) + "|";
        }
        expected += "\n";
    }
    // Hex keeps line feeds, tabs and bars inside values from being mistaken for the row and column
    // marks of the output.
    got = qvn_test::Sqlite3(imported, ".mode list\nSELECT hex(i) || '|' || hex(r) || '|' || hex(s) || '|' || hex(b) "
                                      "|| '|' || hex(q) || '|' FROM t ORDER BY rowid;\n");
    std::string lower;
    // SQLite's hex() gives capital letters while Hex gives small ones.
    for (char c : got) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(expected, lower) << csv.utf8_string();
    // A quote inside a value is doubled, a NULL is the empty filler between quotes.
    EXPECT_TRUE(csv.Contains("\"a \"\"quoted\"\" word\"")) << csv;
    EXPECT_TRUE(csv.Contains("\"3000000000\",\"\",\"<NULL>\",\"\",\"\\\"\n")) << csv;
}

TEST_F(SqlRowCopyTest, DelimiterSettings) {
    struct Case {
        const char* Column;
        const char* Enclosure;
        const char* Row;
        const char* Null;
        const char* Expected;
    };
    // The first case doubles the inner quote because it equals the enclosure; the other two leave
    // it single. "\\n", "\\t" and "\\f" turn into control characters, while "\\r" as row delimiter
    // and the doubled "\\t\\t" are written out literally. The NULL filler gets the enclosure like
    // any value.
    const Case cases[] = {
        {",", "\"", "\\n", "", "\"a\"\"b\",\"\",\"<NULL>\"\n"},
        {"\\t", "", "\\r", "NULL", "a\"b\tNULL\t<NULL>\\r"},
        {"\\t\\t", "''", "\\f", "-", "''a\"b''\\t\\t''-''\\t\\t''<NULL>''\f"},
    };
    for (const Case& c : cases) {
        SqlCopyOptionsClass options;
        options.ColumnDelimiter = c.Column;
        options.ColumnEnclosure = c.Enclosure;
        options.RowDelimiter = c.Row;
        options.NullFiller = c.Null;
        EXPECT_EQ(c.Expected, Rows(options, {{"a\"b", "<NULL>", "<NULL>"}}, {{0, SqlResultClass::CELL_NULL, 0}}));
    }
}

TEST_F(SqlRowCopyTest, PhpArraysEvaluateBackToTheRow) {
    wxString script = Dir.Join("read.php");
    // The script evaluates the copied text as an expression and prints one line per key. Hex
    // carries arbitrary bytes, and the strict comparison tells null from an empty string.
    std::ofstream(script.ToStdString()) << "<?php\n$v = eval('return ' . file_get_contents($argv[1]) . ';');\n"
                                           "foreach ($v as $k => $x) { echo bin2hex($k), ':', "
                                           "$x === null ? 'NULL' : bin2hex($x), \"\\n\"; }\n";
    for (int syntax : {0, 1}) {
        for (size_t row = 0; row < Result.RowCount(); ++row) {
            SCOPED_TRACE(std::to_string(syntax) + " row " + std::to_string(row));
            RowToPhpClass php;
            php.Columns = Result.ColumnNames;
            php.IncludedColumns = php.Columns;
            php.Values = Result.RowTexts(row);
            php.ValueKinds = Result.RowKinds(row);
            php.IncludedValues = php.Values;
            php.IncludedKinds = php.ValueKinds;
            php.ArraySyntax = syntax;
            std::string text = Utf8(php.CreatePhpArray());
            EXPECT_EQ(syntax == 0 ? "array (\n" : "[\n", text.substr(0, syntax == 0 ? 8 : 2));
            wxString file = Dir.Join("row.txt");
            std::ofstream(file.ToStdString(), std::ios::binary) << text;
            std::string expected;
            // PHP arrays keep insertion order, so the expected lines follow the column order.
            for (size_t column = 0; column < php.Columns.size(); ++column) {
                bool null = Result.CellKind(row, column) == SqlResultClass::CELL_NULL;
                expected += Hex(Utf8(php.Columns[column])) + ":" +
                            (null ? "NULL" : Hex(std::string(Result.Cell(row, column)))) + "\n";
            }
            // The -n option makes php ignore its ini files, so local settings cannot change the
            // output.
            EXPECT_EQ(expected, qvn_test::ShellOutput("php -n '" + script.ToStdString() + "' '" + file.ToStdString() + "'")) << text;
        }
    }
}

TEST_F(SqlRowCopyTest, PhpArrayTexts) {
    RowToPhpClass php;
    php.IncludedColumns = {"a", "b'c", "d"};
    // There is one value fewer than there are columns, and 'd' is written as an empty string.
    php.IncludedValues = {"x\\y", "<NULL>"};
    php.IncludedKinds = {0, SqlResultClass::CELL_NULL};
    EXPECT_EQ("array (\n  'a' => 'x\\\\y',\n  'b\\'c' => NULL,\n  'd' => ''\n)\n\n", Utf8(php.CreatePhpArray()));
    // With CopyValues at 1 the values are dropped and the keys stay. The NULL entry becomes '' as
    // well.
    php.CopyValues = 1;
    php.ArraySyntax = 1;
    EXPECT_EQ("[\n  'a' => '',\n  'b\\'c' => '',\n  'd' => ''\n]\n\n", Utf8(php.CreatePhpArray()));
}

}  // namespace
