// The statement splitter against SQLite's own reading of the same texts.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "project/db/sqlite.h"
#include "project_sql/sql_lexical_analyzer_class.h"

using qvn::SqlLexicalAnalyzerClass;

namespace {

using Statements = std::vector<std::pair<std::string, int>>;

Statements Split(const std::string& text) {
    SqlLexicalAnalyzerClass lexer;
    Statements found;
    if (!lexer.OpenString(icu::UnicodeString::fromUTF8(text))) {
        return found;
    }
    icu::UnicodeString query;
    while (lexer.NextQuery(query)) {
        std::string utf8;
        found.emplace_back(query.toUTF8String(utf8), lexer.GetLineNumber());
    }
    lexer.Close();
    return found;
}

// The statements SQLite itself cuts the text into: the tails that
// sqlite3_prepare_v2 hands back while each statement is stepped in turn on a
// fresh in-memory database (so that a CREATE is there for what follows).
std::vector<std::string> SqliteStatements(const std::string& text) {
    sqlite_api::sqlite3* db = nullptr;
    sqlite_api::sqlite3_open(":memory:", &db);
    std::vector<std::string> found;
    const char* next = text.c_str();
    while (*next) {
        sqlite_api::sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        EXPECT_EQ(sqlite_api::sqlite3_prepare_v2(db, next, -1, &stmt, &tail), SQLITE_OK)
            << text << ": " << sqlite_api::sqlite3_errmsg(db);
        if (!stmt) {
            break;  // only blanks and comments are left
        }
        while (sqlite_api::sqlite3_step(stmt) == SQLITE_ROW) {
        }
        // SQLite counts the semicolons of empty statements into the next one.
        const char* start = next;
        while (*start == ';' || isspace(static_cast<unsigned char>(*start))) {
            ++start;
        }
        icu::UnicodeString statement = icu::UnicodeString::fromUTF8(std::string(start, tail));
        std::string utf8;
        found.push_back(statement.trim().toUTF8String(utf8));
        sqlite_api::sqlite3_finalize(stmt);
        next = tail;
    }
    sqlite_api::sqlite3_close(db);
    return found;
}

}  // namespace

struct SplitCase {
    const char* Name;
    std::string Text;
    Statements Expected;
};

TEST(SqlLexicalAnalyzerTest, SplitsAsSqliteReads) {
    const std::string trigger =
        "CREATE TABLE a(x);\n"
        "CREATE TRIGGER t AFTER INSERT ON a BEGIN\n  INSERT INTO a VALUES(1);\n  DELETE FROM a;\nEND;\n"
        "SELECT 2;";
    const std::vector<SplitCase> cases = {
        {"two statements", "SELECT 1; SELECT 2", {{"SELECT 1;", 1}, {"SELECT 2", 1}}},
        {"empty piece between", "SELECT 1;;SELECT 2;", {{"SELECT 1;", 1}, {"SELECT 2;", 1}}},
        {"backslash is plain", "SELECT 'a\\'; SELECT 2;", {{"SELECT 'a\\';", 1}, {"SELECT 2;", 1}}},
        {"line after CR LF", "SELECT 1;\r\nSELECT 2;", {{"SELECT 1;", 1}, {"SELECT 2;", 2}}},
        {"line of the first word", "SELECT 1;\n\n\n  SELECT 2;", {{"SELECT 1;", 1}, {"SELECT 2;", 4}}},
        {"quoted semicolon", "SELECT 'a;b'; SELECT 2;", {{"SELECT 'a;b';", 1}, {"SELECT 2;", 1}}},
        {"doubled quote", "SELECT 'it''s;'; SELECT 2;", {{"SELECT 'it''s;';", 1}, {"SELECT 2;", 1}}},
        {"brackets", "SELECT [a;b] FROM x; SELECT 2;", {{"SELECT [a;b] FROM x;", 1}, {"SELECT 2;", 1}}},
        {"backticks", "SELECT `a;b` FROM x; SELECT 2;", {{"SELECT `a;b` FROM x;", 1}, {"SELECT 2;", 1}}},
        {"hash is no comment", "SELECT 1 # 2; SELECT 3;", {{"SELECT 1 # 2;", 1}, {"SELECT 3;", 1}}},
        {"line comment", "SELECT 5--3;\nSELECT 2;", {{"SELECT 5--3;\nSELECT 2;", 1}}},
        {"block comment", "/* a; b */ SELECT 1;", {{"/* a; b */ SELECT 1;", 1}}},
        {"trailing comment", "SELECT 1; -- done", {{"SELECT 1;", 1}}},
        {"comment-only piece", "SELECT 1; /* x */; SELECT 2;", {{"SELECT 1;", 1}, {"SELECT 2;", 1}}},
        {"trigger body", trigger,
         {{"CREATE TABLE a(x);", 1},
          {"CREATE TRIGGER t AFTER INSERT ON a BEGIN\n  INSERT INTO a VALUES(1);\n  DELETE FROM a;\nEND;", 2},
          {"SELECT 2;", 6}}},
        {"unterminated string", "SELECT 'a; SELECT 2;", {{"SELECT 'a; SELECT 2;", 1}}},
        // SQLite ends "--" at a line feed only: the semicolon after a lone CR is commented out.
        {"lone CR in a line comment", "SELECT 1; -- a\r'\nSELECT 2; SELECT 3;",
         {{"SELECT 1;", 1}, {"-- a\r'\nSELECT 2;", 1}, {"SELECT 3;", 3}}},
        // Blanks the statement loses when trimmed do not decide where it ends.
        // Completeness is asked in UTF-8: a leading U+FFFE is a character, no byte-order mark.
        {"leading U+FFFE", "\xEF\xBF\xBE; SELECT 2;", {{"\xEF\xBF\xBE;", 1}, {"SELECT 2;", 1}}},
        {"vertical tab before a trigger", "\vCREATE TRIGGER t BEGIN SELECT 1; END; SELECT 2;",
         {{"CREATE TRIGGER t BEGIN SELECT 1; END;", 1}, {"SELECT 2;", 1}}},
        {"blanks only", " \n\t\r\n", {}},
        {"empty", "", {}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(Split(c.Text), c.Expected) << c.Name;
    }
}

TEST(SqlLexicalAnalyzerTest, QuotedNameIsOneStatement) {
    // The table name a\";DROP TABLE x;-- quoted by SQLite's rule (double
    // quotes doubled) is a single identifier: one statement.
    std::string text = "SELECT * FROM \"a\\\"\";DROP TABLE x;--\";";
    EXPECT_EQ(Split(text), (Statements{{text, 1}}));
}

TEST(SqlLexicalAnalyzerTest, AgreesWithSqliteOnValidTexts) {
    const std::vector<std::string> texts = {
        "CREATE TABLE [t;1](`a;b`, \"c;d\"); INSERT INTO [t;1] VALUES('x;y', 2);\nSELECT * FROM [t;1];",
        "SELECT 1;;;SELECT 2; -- tail",
        "SELECT 'a\\'; SELECT '\\';",
        "/* lead; */ SELECT 1; SELECT 2 -- x;\n;",
        "CREATE TABLE a(x);\nCREATE TRIGGER t BEFORE DELETE ON a BEGIN SELECT 1; SELECT 'end;'; END; SELECT 3;",
        "SELECT x'00ff';\r\nSELECT 'é;ü'; SELECT 2",
    };
    for (const std::string& text : texts) {
        std::vector<std::string> ours;
        for (const auto& statement : Split(text)) {
            ours.push_back(statement.first);
        }
        EXPECT_EQ(ours, SqliteStatements(text)) << text;
    }
}
