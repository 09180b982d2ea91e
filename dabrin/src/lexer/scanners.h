#ifndef DABRIN_SRC_LEXER_SCANNERS_H
#define DABRIN_SRC_LEXER_SCANNERS_H

// The generated PHP scanners and the hand-written routines they share. Not
// exported: callers go through LexicalAnalyzerClass.

#include <dabrin/buffer.h>

#include <unicode/unistr.h>

namespace dabrin {

// One token from `buffer`, starting in `condition`, which is updated for the
// next call. The token's text runs from TokenStart to Current afterwards.
int ScanPhp53(BufferClass& buffer, int& condition);
int ScanPhp54(BufferClass& buffer, int& condition);
// The same for the library's own buffers, without virtual calls.
int ScanPhp53(UCharBufferClass& buffer, int& condition);
int ScanPhp54(UCharBufferClass& buffer, int& condition);
int ScanPhp53(UCharBufferedFileClass& buffer, int& condition);
int ScanPhp54(UCharBufferedFileClass& buffer, int& condition);

// Heredoc and nowdoc bodies. On entry TokenStart is at the "<<<" of the opener
// and Current one past the first character of the body (which may be the
// input's NUL). They return T_CONSTANT_ENCAPSED_STRING with Current at the end
// of the closing label, or -2 with Current at the NUL when no closing line came.
int ScanHeredoc(BufferClass* buffer);
int ScanNowdoc(BufferClass* buffer);

// Reads body lines from Current - 1 until the line that is `label` alone,
// optionally followed by ";": 0 then, -2 when the input ends first.
int ScanHeredocBody(BufferClass* buffer, const icu::UnicodeString& label);

// Adds one line to the buffer for every line end in [from, to): LF, CR LF or a
// lone CR. A CR right before `to` counts as a lone CR.
inline void CountLineEnds(BufferClass& buffer, const UChar* from, const UChar* to) {
    for (const UChar* p = from; p < to; ++p) {
        if (*p == '\n' || (*p == '\r' && (p + 1 == to || p[1] != '\n'))) buffer.IncrementLine();
    }
}

}  // namespace dabrin

#endif
