#ifndef DABRIN_SRC_LEXER_TEXT_DECODING_H
#define DABRIN_SRC_LEXER_TEXT_DECODING_H

// Turning a whole file's bytes into the UTF-16 text the scanners read. Not
// exported: callers go through the buffers. Any thread.

#include <unicode/umachine.h>

#include <cstddef>
#include <memory>

namespace dabrin {

// Decodes well-formed UTF-8 into `out`, which has room for `length` units
// (UTF-8 never needs more). Returns the number of units written, or -1 at the
// first ill-formed or truncated sequence (`out` then holds a part). `hasSpecial`
// tells whether a NUL or ESC byte occurs: they steer charset detection.
ptrdiff_t DecodeWellFormedUtf8(const char* bytes, size_t length, UChar* out, bool& hasSpecial);

// UTF-16 text with room behind it: `length` units, a NUL, then `padding` more
// NULs, so that a scanner's lookahead past the end stays inside.
struct DecodedTextClass {
    std::unique_ptr<UChar[]> units;
    size_t length = 0;
    size_t capacity = 0;  // length + 1 + the padding
};

// Decodes `bytes` with the ICU converter named `charset` ("" converts each
// byte to the code unit of the same value), the way ICU's file reader would.
// False when no such converter exists.
bool DecodeWithCharset(const char* bytes, size_t length, const char* charset, size_t padding,
                       DecodedTextClass& text);

// True when `charset` names UTF-8 (any spelling ICU accepts for it).
bool IsUtf8Name(const char* charset);

}  // namespace dabrin

#endif
