// Heredoc and nowdoc bodies: the scanners recognise only the opener line; these
// routines take the label out of it and read the body line by line up to the
// closing line. They keep offsets, never pointers, across a refill.

#include <dabrin/token.h>

#include "lexer/scanners.h"

namespace dabrin {

namespace {

// The label as written in the opener: "<<<" up to the first body character.
icu::UnicodeString OpenerLabel(const BufferClass* buffer) {
    const int32_t length = static_cast<int32_t>(buffer->Current - buffer->TokenStart) - 4;
    icu::UnicodeString label;
    if (length > 0) label.setTo(buffer->TokenStart + 3, length);
    label.trim();
    return label;
}

// Makes sure the unit at Current and the one after it can be read.
void EnsureTwo(BufferClass* buffer) {
    if (buffer->Limit - buffer->Current < 2) buffer->AppendToLexeme(1);
}

bool LineMatches(const BufferClass* buffer, ptrdiff_t lineStart, const icu::UnicodeString& label,
                 bool& ownSemicolon) {
    const UChar* line = buffer->TokenStart + lineStart;
    int32_t length = static_cast<int32_t>(buffer->Current - line);
    ownSemicolon = length > 0 && line[length - 1] == ';';
    if (ownSemicolon) --length;
    return length == label.length() && label.compare(line, length) == 0;
}

}  // namespace

int ScanHeredoc(BufferClass* buffer) {
    icu::UnicodeString label = OpenerLabel(buffer);
    if (label.startsWith(icu::UnicodeString(u'"'))) {
        label.remove(0, 1);
        if (label.endsWith(icu::UnicodeString(u'"'))) label.truncate(label.length() - 1);
    }
    EnsureTwo(buffer);
    return ScanHeredocBody(buffer, label) == 0 ? TokenClass::T_CONSTANT_ENCAPSED_STRING
                                               : TokenClass::T_ERROR_UNTERMINATED_STRING;
}

int ScanNowdoc(BufferClass* buffer) {
    icu::UnicodeString label = OpenerLabel(buffer);
    if (label.length() >= 2) {
        label.remove(0, 1);
        label.truncate(label.length() - 1);
    }
    EnsureTwo(buffer);
    return ScanHeredocBody(buffer, label) == 0 ? TokenClass::T_CONSTANT_ENCAPSED_STRING
                                               : TokenClass::T_ERROR_UNTERMINATED_STRING;
}

// A closing line is the label alone at the start of a line, optionally
// followed by one ";". Its line end is left for the scanner, which counts it.
int ScanHeredocBody(BufferClass* buffer, const icu::UnicodeString& label) {
    --buffer->Current;
    for (;;) {
        const ptrdiff_t lineStart = buffer->Current - buffer->TokenStart;
        for (;;) {
            EnsureTwo(buffer);
            const UChar c = *buffer->Current;
            if (c == 0 || c == '\n' || c == '\r') break;
            ++buffer->Current;
        }
        if (*buffer->Current == 0) return TokenClass::T_ERROR_UNTERMINATED_STRING;
        bool ownSemicolon = false;
        if (LineMatches(buffer, lineStart, label, ownSemicolon)) {
            if (ownSemicolon) --buffer->Current;
            return 0;
        }
        buffer->IncrementLine();
        if (*buffer->Current == '\r' && buffer->Current[1] == '\n') ++buffer->Current;
        ++buffer->Current;
    }
}

}  // namespace dabrin
