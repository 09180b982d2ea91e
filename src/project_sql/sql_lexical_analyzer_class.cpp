#include "project_sql/sql_lexical_analyzer_class.h"

#include <string>

#include <unicode/uchar.h>

#include "project/db/sqlite.h"

namespace qvn {

namespace {

// The blanks that UnicodeString::trim removes.
bool IsBlank(UChar ch) {
    return ch == 0x20 || u_isWhitespace(ch);
}

}  // namespace

SqlLexicalAnalyzerClass::SqlLexicalAnalyzerClass() : StatementLine(0), State(STATE_NORMAL) {}

bool SqlLexicalAnalyzerClass::OpenString(const UnicodeString& sql) {
    StatementLine = 1;
    State = STATE_NORMAL;
    return Buffer.OpenString(sql);
}

int SqlLexicalAnalyzerClass::GetLineNumber() const {
    return StatementLine;
}

void SqlLexicalAnalyzerClass::Close() {
    Buffer.Close();
}

bool SqlLexicalAnalyzerClass::NextQuery(UnicodeString& query) {
    query.remove();
    // The last readable character is the NUL that follows the text.
    while (Buffer.Buffer && Buffer.Current < Buffer.Limit - 1) {
        Buffer.MarkTokenStart();
        bool hasStatement = false;
        int firstLine = Buffer.GetLineNumber();
        Scan(hasStatement, firstLine);
        if (hasStatement) {
            query.setTo(Buffer.TokenStart, static_cast<int32_t>(Buffer.Current - Buffer.TokenStart));
            query.trim();
            StatementLine = firstLine;
            return true;
        }
    }
    return false;
}

bool SqlLexicalAnalyzerClass::ConsumeLineEnd() {
    UChar ch = *Buffer.Current;
    if (ch != '\r' && ch != '\n') {
        return false;
    }
    ++Buffer.Current;
    if (ch == '\r' && *Buffer.Current == '\n') {
        ++Buffer.Current;
    }
    Buffer.IncrementLine();
    return true;
}

void SqlLexicalAnalyzerClass::ScanQuoted(UChar ch, UChar closing) {
    ++Buffer.Current;
    if (ch == closing) {
        State = STATE_NORMAL;
    }
}

bool SqlLexicalAnalyzerClass::IsComplete() const {
    // Asked of the text as NextQuery gives it: trimmed, so that blanks SQLite
    // takes for tokens (vertical tab, U+001C to U+001F) decide nothing.
    UnicodeString piece(Buffer.TokenStart, static_cast<int32_t>(Buffer.Current - Buffer.TokenStart));
    piece.trim();
    // In UTF-8, as the statements run: the UTF-16 form would take a leading
    // U+FEFF or U+FFFE for a byte-order mark.
    std::string utf8;
    piece.toUTF8String(utf8);
    return sqlite_api::sqlite3_complete(utf8.c_str()) != 0;
}

void SqlLexicalAnalyzerClass::Scan(bool& hasStatement, int& firstLine) {
    bool seenFirst = false;
    UChar* end = Buffer.Limit - 1;
    while (Buffer.Current < end) {
        UChar ch = *Buffer.Current;
        if (!seenFirst && !IsBlank(ch) && ch != ';') {
            seenFirst = true;
            firstLine = Buffer.GetLineNumber();
        }
        if (ConsumeLineEnd()) {
            // SQLite ends a "--" comment at a line feed only: a lone CR
            // counts a line but the comment goes on.
            if (State == STATE_LINE_COMMENT && Buffer.Current[-1] == '\n') {
                State = STATE_NORMAL;
            }
            continue;
        }
        switch (State) {
            case STATE_SINGLE_QUOTE: ScanQuoted(ch, '\''); continue;
            case STATE_DOUBLE_QUOTE: ScanQuoted(ch, '"'); continue;
            case STATE_BACKTICK: ScanQuoted(ch, '`'); continue;
            case STATE_BRACKET: ScanQuoted(ch, ']'); continue;
            case STATE_LINE_COMMENT: ++Buffer.Current; continue;
            case STATE_BLOCK_COMMENT:
                ++Buffer.Current;
                if (ch == '*' && *Buffer.Current == '/') {
                    ++Buffer.Current;
                    State = STATE_NORMAL;
                }
                continue;
            default: break;
        }
        ++Buffer.Current;
        UChar next = *Buffer.Current;
        if (ch == '-' && next == '-') {
            ++Buffer.Current;
            State = STATE_LINE_COMMENT;
        } else if (ch == '/' && next == '*') {
            ++Buffer.Current;
            State = STATE_BLOCK_COMMENT;
        } else if (ch == ';') {
            // A piece without a statement ends at its first semicolon.
            if (!hasStatement || IsComplete()) {
                return;
            }
        } else if (!IsBlank(ch)) {
            hasStatement = true;
            State = ch == '\'' ? STATE_SINGLE_QUOTE
                  : ch == '"'  ? STATE_DOUBLE_QUOTE
                  : ch == '`'  ? STATE_BACKTICK
                  : ch == '['  ? STATE_BRACKET
                               : STATE_NORMAL;
        }
    }
}

}  // namespace qvn
