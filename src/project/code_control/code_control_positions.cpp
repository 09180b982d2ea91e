/*
 * Both conversions walk the UTF-8 text from its start, one code point per U8_NEXT, and add two
 * units for a code point above 0xFFFF and one otherwise.
 */
#include "project/code_control/code_control_positions.h"

#include <unicode/utf8.h>

namespace qvn {

int Utf8PosToUtf16(const char* bytes, int length, int bytePos) {
    if (bytePos < 0 || bytePos > length || (!bytes && length > 0)) {
        return -1;
    }
    const auto* text = reinterpret_cast<const uint8_t*>(bytes);
    int i = 0;
    int units = 0;
    // With "a" followed by a 4-byte character, bytePos 2 lies inside the second sequence: i goes
    // 0, 1, 5 and the result is 3.
    while (i < bytePos) {
        UChar32 c;
        U8_NEXT(text, i, length, c);
        units += (c > 0xFFFF) ? 2 : 1;
    }
    return units;
}

int Utf16ToUtf8Pos(const char* bytes, int length, int units) {
    if (!bytes || length <= 0) {
        return 0;
    }
    const auto* text = reinterpret_cast<const uint8_t*>(bytes);
    int i = 0;
    int seen = 0;
    while (i < length && seen < units) {
        const int start = i;
        UChar32 c;
        U8_NEXT(text, i, length, c);
        seen += (c > 0xFFFF) ? 2 : 1;
        if (seen > units) {
            return start;  // the offset falls between the two halves of a pair
        }
    }
    return i;
}

}  // namespace qvn
