#ifndef QVN_TESTS_FUZZ_SQL_FUZZ_BODY_H
#define QVN_TESTS_FUZZ_SQL_FUZZ_BODY_H

// The SQL browser's splitter and lexer against SQLite's own sqlite3_complete:
// the bytes are the editor's text (UTF-8, a NUL read as a blank, since SQLite
// ends every text at its first NUL). Every statement cut must be complete
// exactly at its last semicolon and at none before, appear in the text in
// order. Returns what went wrong, or "".

#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "project_sql/sql_lexical_analyzer_class.h"

namespace qvn_fuzz {

// The text with its control characters as \xNN, for the messages.
inline std::string Escaped(const std::string& text) {
    std::string escaped;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            char code[8];
            snprintf(code, sizeof(code), "\\x%02x", c);
            escaped += code;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

// Whether SQLite finds a statement complete at each semicolon of the text
// but the last one (there must be none).
inline bool CompleteBeforeItsEnd(const std::string& statement) {
    for (size_t at = statement.find(';'); at != std::string::npos && at + 1 < statement.size();
         at = statement.find(';', at + 1)) {
        if (sqlite3_complete(statement.substr(0, at + 1).c_str())) return true;
    }
    return false;
}

inline std::string SqlFuzzOne(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    for (char& c : bytes) {
        if (c == '\0') c = ' ';
    }
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(bytes);
    std::string utf8;
    text.toUTF8String(utf8);
    qvn::SqlLexicalAnalyzerClass lexer;
    int count = 0;
    if (lexer.OpenString(text)) {
        icu::UnicodeString query;
        size_t from = 0;
        int line = 1;
        std::string incomplete;
        while (lexer.NextQuery(query)) {
            if (++count > static_cast<int>(utf8.size()) + 1) return "more statements than characters";
            std::string statement;
            query.toUTF8String(statement);
            if (statement.empty()) return "an empty statement";
            size_t at = utf8.find(statement, from);
            if (at == std::string::npos) return "a statement that is not in the text in order: " + Escaped(statement);
            from = at + statement.size();
            if (lexer.GetLineNumber() < line) return "line numbers going back";
            line = lexer.GetLineNumber();
            if (CompleteBeforeItsEnd(statement)) return "a statement complete before its end: " + Escaped(statement);
            // Only the rest of the text may end in a semicolon without being complete.
            if (!incomplete.empty()) return "a statement cut where it is not complete: " + Escaped(incomplete);
            if (statement.back() == ';' && !sqlite3_complete(statement.c_str())) incomplete = statement;
        }
        lexer.Close();
    }
    return "";
}

}  // namespace qvn_fuzz

#endif
