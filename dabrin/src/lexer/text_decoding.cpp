#include "lexer/text_decoding.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dabrin {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// One sequence of two to four bytes at `p` (lead byte `c`, at least one byte
// available) into `o`. Returns the bytes read, or 0 when it is ill-formed:
// overlong forms, surrogates and values above U+10FFFF included.
int DecodeSequence(const unsigned char* p, ptrdiff_t available, UChar*& o) {
    const unsigned c = p[0];
    if (c >= 0xC2 && c <= 0xDF) {
        if (available < 2 || !IsContinuation(p[1])) return 0;
        *o++ = static_cast<UChar>(((c & 0x1F) << 6) | (p[1] & 0x3F));
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        if (available < 3) return 0;
        const unsigned low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = c == 0xED ? 0x9F : 0xBF;
        if (p[1] < low || p[1] > high || !IsContinuation(p[2])) return 0;
        *o++ = static_cast<UChar>(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (available < 4) return 0;
        const unsigned low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned high = c == 0xF4 ? 0x8F : 0xBF;
        if (p[1] < low || p[1] > high || !IsContinuation(p[2]) || !IsContinuation(p[3])) return 0;
        const uint32_t code = ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        *o++ = static_cast<UChar>(0xD7C0 + (code >> 10));
        *o++ = static_cast<UChar>(0xDC00 | (code & 0x3FF));
        return 4;
    }
    return 0;
}

}  // namespace

ptrdiff_t DecodeWellFormedUtf8(const char* bytes, size_t length, UChar* out, bool& hasSpecial) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* const end = p + length;
    UChar* o = out;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
#endif
    while (p < end) {
#if defined(__SSE2__)
        // Runs of ASCII, thirty-two and then sixteen bytes at a time, widened
        // in place.
        while (end - p >= 32) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
            if (_mm_movemask_epi8(_mm_or_si128(v, w)) != 0) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_unpacklo_epi8(w, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 24), _mm_unpackhi_epi8(w, zero));
            p += 32;
            o += 32;
        }
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            if (_mm_movemask_epi8(v) != 0) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
            p += 16;
            o += 16;
        }
        if (p == end) break;
#endif
        const unsigned char c = *p;
        if (c < 0x80) {
            *o++ = c;
            ++p;
            continue;
        }
        const int used = DecodeSequence(p, end - p, o);
        if (used == 0) return -1;
        p += used;
    }
    // No byte of a multi-byte sequence is a NUL or an ESC: the C library's
    // searches, wider than the loop above, look for them over all the bytes.
    hasSpecial = memchr(bytes, 0, length) != nullptr || memchr(bytes, 0x1B, length) != nullptr;
    return o - out;
}

bool DecodeWithCharset(const char* bytes, size_t length, const char* charset, size_t padding,
                       DecodedTextClass& text) {
    if (*charset == 0) {
        // ICU's file reader has no converter for an empty name and takes
        // every byte as the code unit of the same value.
        text.capacity = length + 1 + padding;
        text.units.reset(new UChar[text.capacity]());
        u_charsToUChars(bytes, text.units.get(), static_cast<int32_t>(length));
        text.length = length;
        return true;
    }
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(charset, &status);
    if (U_FAILURE(status)) return false;
    // Most charsets give at most one unit a byte; the loop grows the text
    // for the others.
    size_t room = length + 16;
    std::unique_ptr<UChar[]> units(new UChar[room + 1 + padding]);
    const char* source = bytes;
    UChar* target = units.get();
    for (;;) {
        status = U_ZERO_ERROR;
        ucnv_toUnicode(converter, &target, units.get() + room, &source, bytes + length, nullptr, true, &status);
        if (status != U_BUFFER_OVERFLOW_ERROR) break;
        const size_t used = static_cast<size_t>(target - units.get());
        room *= 2;
        std::unique_ptr<UChar[]> grown(new UChar[room + 1 + padding]);
        memcpy(grown.get(), units.get(), used * sizeof(UChar));
        units = std::move(grown);
        target = units.get() + used;
    }
    ucnv_close(converter);
    text.length = static_cast<size_t>(target - units.get());
    text.capacity = text.length + 1 + padding;
    memset(target, 0, (1 + padding) * sizeof(UChar));
    text.units = std::move(units);
    return true;
}

bool IsUtf8Name(const char* charset) { return ucnv_compareNames(charset, "UTF-8") == 0; }

}  // namespace dabrin
