#include "lexer/scanners.h"

#include <dabrin/token.h>

#include <cstdint>
#include <cstring>

namespace dabrin {

namespace {

// The keywords of PHP code, lower case, each with its token; the scanners'
// keyword rules match them in any case.
struct KeywordClass {
    const char* Word;
    int Token;
    bool Php54Only;
};

constexpr KeywordClass kKeywords[] = {
    {"__class__", TokenClass::T_CLASS_C, false},
    {"__dir__", TokenClass::T_DIR, false},
    {"__file__", TokenClass::T_FILE, false},
    {"__function__", TokenClass::T_FUNC_C, false},
    {"__halt_compiler", TokenClass::T_HALT_COMPILER, false},
    {"__line__", TokenClass::T_LINE, false},
    {"__method__", TokenClass::T_METHOD_C, false},
    {"__namespace__", TokenClass::T_NS_C, false},
    {"__trait__", TokenClass::T_TRAIT_C, true},
    {"abstract", TokenClass::T_ABSTRACT, false},
    {"and", TokenClass::T_LOGICAL_AND, false},
    {"array", TokenClass::T_ARRAY, false},
    {"as", TokenClass::T_AS, false},
    {"break", TokenClass::T_BREAK, false},
    {"callable", TokenClass::T_CALLABLE, true},
    {"case", TokenClass::T_CASE, false},
    {"catch", TokenClass::T_CATCH, false},
    {"class", TokenClass::T_CLASS, false},
    {"clone", TokenClass::T_CLONE, false},
    {"const", TokenClass::T_CONST, false},
    {"continue", TokenClass::T_CONTINUE, false},
    {"declare", TokenClass::T_DECLARE, false},
    {"default", TokenClass::T_DEFAULT, false},
    {"die", TokenClass::T_EXIT, false},
    {"do", TokenClass::T_DO, false},
    {"echo", TokenClass::T_ECHO, false},
    {"else", TokenClass::T_ELSE, false},
    {"elseif", TokenClass::T_ELSEIF, false},
    {"empty", TokenClass::T_EMPTY, false},
    {"enddeclare", TokenClass::T_ENDDECLARE, false},
    {"endfor", TokenClass::T_ENDFOR, false},
    {"endforeach", TokenClass::T_ENDFOREACH, false},
    {"endif", TokenClass::T_ENDIF, false},
    {"endswitch", TokenClass::T_ENDSWITCH, false},
    {"endwhile", TokenClass::T_ENDWHILE, false},
    {"eval", TokenClass::T_EVAL, false},
    {"exit", TokenClass::T_EXIT, false},
    {"extends", TokenClass::T_EXTENDS, false},
    {"final", TokenClass::T_FINAL, false},
    {"for", TokenClass::T_FOR, false},
    {"foreach", TokenClass::T_FOREACH, false},
    {"function", TokenClass::T_FUNCTION, false},
    {"global", TokenClass::T_GLOBAL, false},
    {"goto", TokenClass::T_GOTO, false},
    {"if", TokenClass::T_IF, false},
    {"implements", TokenClass::T_IMPLEMENTS, false},
    {"include", TokenClass::T_INCLUDE, false},
    {"include_once", TokenClass::T_INCLUDE_ONCE, false},
    {"instanceof", TokenClass::T_INSTANCEOF, false},
    {"insteadof", TokenClass::T_INSTEADOF, true},
    {"interface", TokenClass::T_INTERFACE, false},
    {"isset", TokenClass::T_ISSET, false},
    {"list", TokenClass::T_LIST, false},
    {"namespace", TokenClass::T_NAMESPACE, false},
    {"new", TokenClass::T_NEW, false},
    {"or", TokenClass::T_LOGICAL_OR, false},
    {"print", TokenClass::T_PRINT, false},
    {"private", TokenClass::T_PRIVATE, false},
    {"protected", TokenClass::T_PROTECTED, false},
    {"public", TokenClass::T_PUBLIC, false},
    {"require", TokenClass::T_REQUIRE, false},
    {"require_once", TokenClass::T_REQUIRE_ONCE, false},
    {"return", TokenClass::T_RETURN, false},
    {"static", TokenClass::T_STATIC, false},
    {"switch", TokenClass::T_SWITCH, false},
    {"throw", TokenClass::T_THROW, false},
    {"trait", TokenClass::T_TRAIT, true},
    {"try", TokenClass::T_TRY, false},
    {"unset", TokenClass::T_UNSET, false},
    {"use", TokenClass::T_USE, false},
    {"var", TokenClass::T_VAR, false},
    {"while", TokenClass::T_WHILE, false},
    {"xor", TokenClass::T_LOGICAL_XOR, false},
};

constexpr int kLongestKeyword = 15;  // "__halt_compiler"
constexpr int kSlots = 256;

inline UChar LowerAscii(UChar c) { return static_cast<unsigned>(c - 'A') < 26u ? static_cast<UChar>(c + 32) : c; }

// The slot a word starts its search at, from its length and its first and
// last characters, lower case.
inline int Slot(UChar first, UChar last, int length) { return (first * 14 + last * 25 + length * 9) & (kSlots - 1); }

// The keywords in an open-addressed table (the next slot after a taken one),
// each with its letters in the first bytes of a zero-padded block of 16.
class KeywordTableClass {
public:
    struct Entry {
        alignas(16) unsigned char Letters[16];
        int Token;
        int Length;  // 0: a free slot, which ends a search
        bool Php54Only;
    };
    Entry Entries[kSlots] = {};

    KeywordTableClass() {
        for (const KeywordClass& keyword : kKeywords) {
            const int length = static_cast<int>(strlen(keyword.Word));
            int slot = Slot(static_cast<UChar>(keyword.Word[0]), static_cast<UChar>(keyword.Word[length - 1]), length);
            while (Entries[slot].Length != 0) slot = (slot + 1) & (kSlots - 1);
            Entry& entry = Entries[slot];
            memcpy(entry.Letters, keyword.Word, static_cast<size_t>(length));
            entry.Token = keyword.Token;
            entry.Length = length;
            entry.Php54Only = keyword.Php54Only;
        }
    }
};

const KeywordTableClass kTable;

#ifdef DABRIN_SCAN_SSE2
// The first sixteen bytes from 0xFF on, then sixteen zeros: loaded at
// 16 - length, the bytes that keep the first `length` of a block.
alignas(16) const unsigned char kKeepBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
#endif

}  // namespace

int ScriptWordToken(const UChar* word, int length, bool php54) {
    if (length < 2 || length > kLongestKeyword) return TokenClass::T_STRING;
#ifdef DABRIN_SCAN_SSE2
    // The word's units as lower-case bytes, zero after its end. Units above
    // 0xFF saturate to 0xFF or 0, which no keyword has. The sixteen units
    // read stay within the text's NUL and padding.
    const __m128i packed = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(word)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(word + 8)));
    const __m128i upper = _mm_cmplt_epi8(_mm_add_epi8(packed, _mm_set1_epi8(static_cast<char>(0x80 - 'A'))),
                                         _mm_set1_epi8(static_cast<char>(26 - 0x80)));
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepBytes + 16 - length));
    const __m128i lower = _mm_and_si128(_mm_or_si128(packed, _mm_and_si128(upper, _mm_set1_epi8(0x20))), keep);
#endif
    int slot = Slot(LowerAscii(word[0]), LowerAscii(word[length - 1]), length);
    for (;; slot = (slot + 1) & (kSlots - 1)) {
        const KeywordTableClass::Entry& entry = kTable.Entries[slot];
        if (entry.Length == 0) return TokenClass::T_STRING;
        if (entry.Length != length) continue;
#ifdef DABRIN_SCAN_SSE2
        const __m128i letters = _mm_load_si128(reinterpret_cast<const __m128i*>(entry.Letters));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(letters, lower)) != 0xFFFF) continue;
#else
        int i = 0;
        while (i < length && LowerAscii(word[i]) == entry.Letters[i]) ++i;
        if (i < length) continue;
#endif
        return entry.Php54Only && !php54 ? TokenClass::T_STRING : entry.Token;
    }
}

}  // namespace dabrin
