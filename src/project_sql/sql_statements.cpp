/*
 * Builds the SQL texts for looking at a table and counts the statements in a text. Names pass
 * through Quoted as string literals or identifiers, so a name that holds quotes stays one token.
 * The three schema statements exist only for SQLite; for another driver they are empty, which a
 * caller must check before running them.
 */
#include "project_sql/sql_statements.h"

#include "project/db/sqlite.h"

namespace qvn {

namespace {

UnicodeString Quoted(const UnicodeString& text, UChar quote) {
    UnicodeString out(quote);
    for (int32_t i = 0; i < text.length(); ++i) {
        UChar c = text.charAt(i);
        out.append(c);
        // With the double quote, a"b becomes "a""b".
        if (c == quote) {
            out.append(c);
        }
    }
    out.append(quote);
    return out;
}

}  // namespace

UnicodeString SqlStringLiteral(const UnicodeString& text) {
    return Quoted(text, u'\'');
}

UnicodeString SqlQuotedIdentifier(const UnicodeString& name) {
    return Quoted(name, u'"');
}

UnicodeString SqlIdentifierAsTyped(const UnicodeString& name) {
    // The name user_1 stays bare, while 1st, order, an accented name and an empty one get quotes.
    bool isPlain = !name.isEmpty();
    for (int32_t i = 0; isPlain && i < name.length(); ++i) {
        const UChar c = name.charAt(i);
        const bool isLetter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        isPlain = isLetter || (i > 0 && c >= u'0' && c <= u'9');
    }
    if (isPlain) {
        const std::string bytes = IcuToChar(name);
        // Only ASCII names reach this call, which returns nonzero for a keyword. It takes the
        // length in bytes and needs no terminator.
        isPlain = sqlite_api::sqlite3_keyword_check(bytes.data(), static_cast<int>(bytes.size())) == 0;
    }
    return isPlain ? name : SqlQuotedIdentifier(name);
}

UnicodeString SqlTableDataStatement(const UnicodeString& tableName) {
    // There is no ORDER BY, so SQLite decides which 100 rows come.
    return UNICODE_STRING_SIMPLE("SELECT * FROM ") + SqlQuotedIdentifier(tableName) +
           UNICODE_STRING_SIMPLE(" LIMIT 100");
}

UnicodeString SqlTableColumnsStatement(const DatabaseTagClass& connection, const UnicodeString& tableName) {
    if (connection.Driver != DatabaseTagClass::SQLITE) {
        return UnicodeString();
    }
    return UNICODE_STRING_SIMPLE("PRAGMA table_info(") + SqlStringLiteral(tableName) + UNICODE_STRING_SIMPLE(")");
}

UnicodeString SqlTableIndicesStatement(const DatabaseTagClass& connection, const UnicodeString& tableName) {
    if (connection.Driver != DatabaseTagClass::SQLITE) {
        return UnicodeString();
    }
    return UNICODE_STRING_SIMPLE("PRAGMA index_list(") + SqlStringLiteral(tableName) + UNICODE_STRING_SIMPLE(")");
}

UnicodeString SqlTableCreateStatement(const DatabaseTagClass& connection, const UnicodeString& tableName) {
    if (connection.Driver != DatabaseTagClass::SQLITE) {
        return UnicodeString();
    }
    // The name is compared as a value here, hence the string literal. A view gives no row, because
    // its type is not 'table'.
    return UNICODE_STRING_SIMPLE("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ") +
           SqlStringLiteral(tableName);
}

}  // namespace qvn

#include "project_sql/sql_lexical_analyzer_class.h"

namespace qvn {

int SqlStatementCount(const UnicodeString& sql, int limit) {
    SqlLexicalAnalyzerClass lexer;
    if (!lexer.OpenString(sql)) {
        return 0;
    }
    int count = 0;
    UnicodeString statement;
    // The limit is tested first, so with a limit of 2 a long script is read no further than its
    // second statement; a limit of 0 gives 0.
    while (count < limit && lexer.NextQuery(statement)) {
        ++count;
    }
    lexer.Close();
    return count;
}

}  // namespace qvn
