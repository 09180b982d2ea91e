// Cuts a SQL text into statements the way SQLite itself reads it.
//
// Quotes are SQLite's: '...', "...", `...` and [...], a doubled quote stays
// inside its string, a backslash is a plain character. Comments are SQLite's:
// "--" to the next line feed and "/* ... */" ("#" is a plain character).
// A semicolon outside quotes and comments ends a statement only where SQLite
// finds the text so far complete (sqlite3_complete), so the semicolons inside
// a trigger's BEGIN ... END stay in it. Pieces that hold only blanks,
// comments and semicolons are skipped and the splitting goes on after them.
//
// Threads: one object belongs to one thread at a time.
#pragma once

#include <dabrin/buffer.h>
#include <unicode/unistr.h>

#include "project/text/string_conversions.h"

namespace qvn {

class SqlLexicalAnalyzerClass {
public:
    enum States {
        STATE_NORMAL = 0,
        STATE_SINGLE_QUOTE = 1,
        STATE_DOUBLE_QUOTE = 2,
        STATE_LINE_COMMENT = 3,
        STATE_BLOCK_COMMENT = 4,
        STATE_BACKTICK = 5,
        STATE_BRACKET = 6,
    };

    SqlLexicalAnalyzerClass();

    // Opens a copy of the text; false for an empty text (nothing to read).
    bool OpenString(const UnicodeString& sql);

    // The next statement, trimmed, with its semicolon and the comments inside
    // and before it. False when the text holds no further statement.
    bool NextQuery(UnicodeString& query);

    // The 1-based line of the first character of the last statement that
    // NextQuery returned (1 before the first).
    int GetLineNumber() const;

    // Releases the copy of the text.
    void Close();

private:
    // Reads one piece: up to and including the semicolon that ends a
    // statement, or to the end of the text. Sets hasStatement when the piece
    // holds anything but blanks, comments and semicolons, and firstLine to the
    // line of its first character that is not a blank.
    void Scan(bool& hasStatement, int& firstLine);
    // Consumes one character inside a quote; the closing one ends the quote.
    void ScanQuoted(UChar ch, UChar closing);
    // Line ends: consumes a CR, CR LF or LF at the cursor and counts a line.
    bool ConsumeLineEnd();
    bool IsComplete() const;

    dabrin::UCharBufferClass Buffer;
    int StatementLine;
    int State;
};

}  // namespace qvn
