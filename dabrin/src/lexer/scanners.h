#ifndef DABRIN_SRC_LEXER_SCANNERS_H
#define DABRIN_SRC_LEXER_SCANNERS_H

// The generated PHP scanners and the hand-written routines they share. Not
// exported: callers go through LexicalAnalyzerClass.

#include <dabrin/buffer.h>
#include <dabrin/lexical_analyzer.h>
#include <dabrin/token.h>

#include <unicode/unistr.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define DABRIN_SCAN_SSE2 1
#endif

namespace dabrin {

// Internal to the library: hidden, so that calls from the analyzer go
// straight to the scanners rather than through the symbol table.
#define DABRIN_SCANNER_API __attribute__((visibility("hidden")))
// The same for the tables the inlined token reads load for every token: a
// hidden table is addressed directly, without a load of its address first.
#define DABRIN_INTERNAL_TABLE __attribute__((visibility("hidden")))

// One token from `buffer`, starting in `condition`, which is updated for the
// next call. The token's text runs from TokenStart to Current afterwards.
DABRIN_SCANNER_API int ScanPhp53(BufferClass& buffer, int& condition);
DABRIN_SCANNER_API int ScanPhp54(BufferClass& buffer, int& condition);
// The same for the library's own buffers, without virtual calls.
DABRIN_SCANNER_API int ScanPhp53(UCharBufferClass& buffer, int& condition);
DABRIN_SCANNER_API int ScanPhp54(UCharBufferClass& buffer, int& condition);
DABRIN_SCANNER_API int ScanPhp53(UCharBufferedFileClass& buffer, int& condition);
DABRIN_SCANNER_API int ScanPhp54(UCharBufferedFileClass& buffer, int& condition);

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

// True when the whole input is in the buffer with its NUL after it, so that
// a scanner may read on up to the NUL without asking for more.
inline bool HoldsWholeInput(const UCharBufferClass&) { return true; }
inline bool HoldsWholeInput(const UCharBufferedFileClass& buffer) { return !buffer.File; }
inline bool HoldsWholeInput(const BufferClass&) { return false; }

// Code units 1 to 32: what PHP code skips between tokens (SKIPPABLE).
inline bool IsSkippable(UChar c) { return static_cast<unsigned>(c) - 1u < 0x20u; }

// The whole-input buffers keep at least this many zero units after the
// text's NUL, so that the skips below may read eight units at a time up to it.
constexpr int kWholeInputPadding = 32;

// Passes over the whitespace from p one unit at a time (see SkipWhitespace).
inline const UChar* SkipWhitespaceUnits(const UChar* p, int& lines) {
    for (;; ++p) {
        const UChar c = *p;
        if (c == ' ') continue;
        if (!IsSkippable(c)) return p;
        if (c == '\n' || (c == '\r' && p[1] != '\n')) ++lines;
    }
}

#if defined(DABRIN_SCAN_SSE2) && defined(__GNUC__)
// The number of bits set in every byte value.
struct BitCountTableClass {
    unsigned char Counts[256] = {};
    constexpr BitCountTableClass() {
        for (int i = 1; i < 256; ++i) Counts[i] = static_cast<unsigned char>(Counts[i >> 1] + (i & 1));
    }
};
DABRIN_INTERNAL_TABLE inline constexpr BitCountTableClass kBitCounts{};
#endif

// Passes over the whitespace from p in a text that ends with a NUL and the
// padding above, adding its line ends to lines (a CR counts unless an LF
// follows; that LF is whitespace too), and returns the first character after
// it. A lone space, most of the runs between two tokens, takes two tests; a
// longer run (a line end and the next line's indent) is read eight units at a
// time, without a branch on its length.
__attribute__((always_inline)) inline const UChar* SkipWhitespace(const UChar* p, int& lines) {
#if defined(DABRIN_SCAN_SSE2) && defined(__GNUC__)
    if (p[0] == ' ' && !IsSkippable(p[1])) return p + 1;
    for (;; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Units 1 to 32, moved to the bottom of the signed range.
        const __m128i skippable = _mm_cmplt_epi16(_mm_add_epi16(units, _mm_set1_epi16(0x7FFF)),
                                                  _mm_set1_epi16(static_cast<short>(0x8020)));
        // A CR needs the unit after it: the runs of the rare texts with CRs go one unit at a time.
        if (__builtin_expect(_mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_set1_epi16('\r'))) != 0, 0)) {
            return SkipWhitespaceUnits(p, lines);
        }
        // One bit a unit: the skippable ones in the low byte, the LFs in the high one.
        const __m128i lineFeeds = _mm_cmpeq_epi16(units, _mm_set1_epi16('\n'));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(skippable, lineFeeds)));
        // A bit for every unit that ends the run, and one past the group.
        const unsigned stops = (~mask & 0xFFu) | 0x100u;
        // The LFs below the first stop, where every unit is skippable.
        lines += kBitCounts.Counts[(mask >> 8) & (stops - 1) & mask & 0xFFu];
        const unsigned run = __builtin_ctz(stops);
        if (run < 8) return p + run;
    }
#else
    return SkipWhitespaceUnits(p, lines);
#endif
}

// Passes over the whitespace at Current of a buffer that holds the whole
// input and marks the next token's start after it: what the SKIPPABLE+ rule of
// PHP code does, without the automaton's dispatch for every run.
// Inlined into the scanners, which call it before every token of PHP code.
template <class BufferT>
__attribute__((always_inline)) inline void SkipScriptWhitespace(BufferT& buffer) {
    if (!IsSkippable(*buffer.Current)) return;
    int lines = 0;
    buffer.Current = const_cast<UChar*>(SkipWhitespace(buffer.Current, lines));
    buffer.LineNumber += lines;
    buffer.MarkTokenStart();
}

// From p, in a text that ends with a NUL and the padding above: the first
// unit up to `last` or equal to `a` or `b` (with compilers other than GCC and
// Clang, the start of its eight-unit group). Without SSE2, p.
inline const UChar* SkipPlainUnits(const UChar* p, UChar last, UChar a, UChar b) {
#ifdef DABRIN_SCAN_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi16(static_cast<short>(last));
    const __m128i va = _mm_set1_epi16(static_cast<short>(a));
    const __m128i vb = _mm_set1_epi16(static_cast<short>(b));
    for (;; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // A unit up to `last` saturates to zero when `last` is taken from it.
        const __m128i hits = _mm_or_si128(_mm_cmpeq_epi16(_mm_subs_epu16(units, low), zero),
                                          _mm_or_si128(_mm_cmpeq_epi16(units, va), _mm_cmpeq_epi16(units, vb)));
        const int mask = _mm_movemask_epi8(hits);
#ifdef __GNUC__
        // Two mask bits a unit: straight to the first unit found.
        if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
#else
        if (mask != 0) return p;
#endif
    }
#else
    (void)last;
    (void)a;
    (void)b;
    return p;
#endif
}

// The first character of a LABEL: a letter, "_" or any unit from 0x7F.
__attribute__((always_inline)) inline bool IsLabelStart(UChar c) {
    return static_cast<unsigned>((c | 0x20) - 'a') < 26u || c == '_' || c >= 0x7F;
}

// From p, in a text that ends with a NUL and the padding above: the first
// unit that cannot continue a LABEL (not a letter, digit, "_" or a unit from
// 0x7F), eight units at a time.
__attribute__((always_inline)) inline const UChar* SkipLabelRest(const UChar* p) {
#if defined(DABRIN_SCAN_SSE2) && defined(__GNUC__)
    // Unsigned range tests as signed ones, with the range moved to the
    // bottom: x in [low, low + n) when x - low + 0x8000 < n - 0x8000. With
    // the case bit set, the letters are "a" to "z", "_" becomes 0x7F and
    // joins the units from 0x7F, and digits are tested on the units as they are.
    const __m128i caseBit = _mm_set1_epi16(0x20);
    for (;; p += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i folded = _mm_or_si128(units, caseBit);
        const __m128i letter = _mm_cmplt_epi16(_mm_add_epi16(folded, _mm_set1_epi16(static_cast<short>(0x8000 - 'a'))),
                                               _mm_set1_epi16(static_cast<short>(26 - 0x8000)));
        const __m128i digit = _mm_cmplt_epi16(_mm_add_epi16(units, _mm_set1_epi16(static_cast<short>(0x8000 - '0'))),
                                              _mm_set1_epi16(static_cast<short>(10 - 0x8000)));
        const __m128i high = _mm_cmpgt_epi16(_mm_add_epi16(folded, _mm_set1_epi16(static_cast<short>(0x8000))),
                                             _mm_set1_epi16(static_cast<short>(0x7E - 0x8000)));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), high));
        if (mask != 0xFFFF) return p + __builtin_ctz(~static_cast<unsigned>(mask)) / 2;
    }
#else
    while (IsLabelStart(*p) || static_cast<unsigned>(*p - '0') < 10u) ++p;
    return p;
#endif
}


// Passes over the body of a block or doc comment from Current, in a buffer that
// holds the whole input, up to its "*/" or a NUL, adding the line ends passed as
// NEWLINE counts them: the automaton then reads the "*/" or the NUL by its own
// rules, without a round through its dispatch for every line of the comment.
template <class BufferT>
inline void SkipCommentBody(BufferT& buffer) {
    const UChar* const start = buffer.Current;
    const UChar* p = start;
    int lines = 0;
#if defined(DABRIN_SCAN_SSE2) && defined(__GNUC__)
    // Sixteen units at a time while they hold no "/", CR or NUL, counting
    // their LFs per lane; at such a unit the comment may end (a "*/", whose
    // "*" may close the block before), else the pass goes on after it.
    const __m128i zero = _mm_setzero_si128();
    __m128i counts = zero;
    int rounds = 0;
    const auto addCounts = [&]() {
        const __m128i pairs = _mm_madd_epi16(counts, _mm_set1_epi16(1));
        const __m128i halves = _mm_add_epi32(pairs, _mm_shuffle_epi32(pairs, _MM_SHUFFLE(1, 0, 3, 2)));
        lines += _mm_cvtsi128_si32(_mm_add_epi32(halves, _mm_shuffle_epi32(halves, _MM_SHUFFLE(2, 3, 0, 1))));
        counts = zero;
        rounds = 0;
    };
    const auto stops = [&](__m128i units) {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('/')), _mm_cmpeq_epi16(units, zero)),
                            _mm_cmpeq_epi16(units, _mm_set1_epi16('\r')));
    };
    for (;;) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
        const __m128i unitFeeds = _mm_cmpeq_epi16(units, _mm_set1_epi16('\n'));
        const __m128i nextFeeds = _mm_cmpeq_epi16(next, _mm_set1_epi16('\n'));
        // One bit a unit.
        const unsigned stop = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(stops(units), stops(next))));
        if (stop == 0) {
            // A lane counts two at most per block: summed before it could overflow.
            counts = _mm_sub_epi16(_mm_sub_epi16(counts, unitFeeds), nextFeeds);
            if (++rounds == 0x3FFF) addCounts();
            p += 16;
            continue;
        }
        const unsigned first = __builtin_ctz(stop);
        const unsigned feeds =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(unitFeeds, nextFeeds))) & ((1u << first) - 1);
        lines += kBitCounts.Counts[feeds & 0xFFu] + kBitCounts.Counts[feeds >> 8];
        p += first;
        if (*p == '/') {
            if (p != start && p[-1] == '*') {
                --p;
                break;
            }
            ++p;
        } else if (*p == '\r') {
            // CR LF ends one line, as a lone CR does.
            ++lines;
            p += p[1] == '\n' ? 2 : 1;
        } else {
            break;
        }
    }
    addCounts();
#else
    for (;; ++p) {
        const UChar c = *p;
        if (c == '*') {
            if (p[1] == '/') break;
            continue;
        }
        if (c > '\r') continue;
        if (c == 0) break;
        if (c == '\n' || (c == '\r' && p[1] != '\n')) ++lines;
    }
#endif
    buffer.Current = const_cast<UChar*>(p);
    buffer.LineNumber += lines;
}

// Passes over the text of a line comment from Current, in a buffer that holds
// the whole input, up to the first line end, "?" or NUL, which the automaton
// then reads by its own rules; the text passed is dropped, as the rule for it does.
template <class BufferT>
inline void SkipLineCommentText(BufferT& buffer) {
    const UChar* p = buffer.Current;
    for (;; ++p) {
        // Runs without a line end, "?" or NUL, eight units at a time.
        p = SkipPlainUnits(p, '\r', '?', '?');
        const UChar c = *p;
        if (c == 0 || c == '\n' || c == '\r' || c == '?') break;
    }
    buffer.Current = const_cast<UChar*>(p);
    buffer.MarkTokenStart();
}

// Passes over the text outside PHP code from Current, in a buffer that holds
// the whole input, up to the next "<" or NUL, which the automaton then reads by
// its own rules, adding the line ends passed as NEWLINE counts them; the text
// passed is dropped, as the rules for it do.
template <class BufferT>
inline void SkipInlineHtmlText(BufferT& buffer) {
    const UChar* p = buffer.Current;
    int lines = 0;
    for (;;) {
#if defined(DABRIN_SCAN_SSE2) && defined(__GNUC__)
        // Eight units at a time up to a "<", a CR or a NUL, counting the LFs.
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i stop = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('<')), _mm_cmpeq_epi16(units, _mm_set1_epi16('\r'))),
            _mm_cmpeq_epi16(units, _mm_setzero_si128()));
        const __m128i lineFeeds = _mm_cmpeq_epi16(units, _mm_set1_epi16('\n'));
        // One bit a unit: the stops in the low byte, the LFs in the high one.
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(stop, lineFeeds)));
        const unsigned stops = (mask & 0xFFu) | 0x100u;
        lines += kBitCounts.Counts[(mask >> 8) & (stops - 1) & ~stops & 0xFFu];
        p += __builtin_ctz(stops);
        if (stops == 0x100u) continue;
#else
        while (*p != '<' && *p != '\r' && *p != 0) {
            if (*p == '\n') ++lines;
            ++p;
        }
#endif
        if (*p != '\r') break;
        // CR LF ends one line, as a lone CR does.
        ++lines;
        p += p[1] == '\n' ? 2 : 1;
    }
    buffer.Current = const_cast<UChar*>(p);
    buffer.LineNumber += lines;
    buffer.MarkTokenStart();
}

}  // namespace dabrin

#endif
