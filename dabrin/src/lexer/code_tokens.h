#ifndef DABRIN_SRC_LEXER_CODE_TOKENS_H
#define DABRIN_SRC_LEXER_CODE_TOKENS_H

// The tokens of PHP code that are read by hand before the scanners'
// automaton, and the analyzer's way in for the library's parsers, which inline
// that reading. Not exported.

#include <dabrin/lexical_analyzer.h>

#include "scanners.h"

#include <algorithm>

namespace dabrin {

__attribute__((always_inline)) inline bool IsDecimal(UChar c) { return static_cast<unsigned>(c) - '0' < 10u; }
__attribute__((always_inline)) inline bool IsAsciiLetter(UChar c) {
    return static_cast<unsigned>(c | 0x20) - 'a' < 26u;
}

// The white space a cast may hold inside its parentheses (WS).
__attribute__((always_inline)) inline bool IsCastSpace(UChar c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// Whether a cast starts at the "(" at p, in a text that ends with a NUL: white
// space, a type word of a cast in any case ("int", "integer", "bool",
// "boolean", "float", "double", "real", "string", "binary", "array",
// "object", "unset"), white space and ")", as the scanners' cast rules read it.
inline bool IsCastAt(const UChar* p) {
    static constexpr const char* kTypeWords[] = {"int",    "integer", "bool",   "boolean", "float", "double",
                                                 "real",   "string",  "binary", "array",   "object", "unset"};
    const UChar* word = p + 1;
    while (IsCastSpace(*word)) ++word;
    if (!IsAsciiLetter(*word)) return false;
    // The longest type word has seven letters.
    const UChar* end = word;
    while (end - word < 8 && IsAsciiLetter(*end)) ++end;
    const UChar* close = end;
    while (IsCastSpace(*close)) ++close;
    if (*close != ')') return false;
    const long length = end - word;
    for (const char* type : kTypeWords) {
        long i = 0;
        while (i < length && type[i] != 0 && (word[i] | 0x20) == type[i]) ++i;
        if (i == length && type[i] == 0) return true;
    }
    return false;
}

// A "(" at p that the scanner reads alone: no cast such as "( int )" starts
// there. Most are followed by neither a letter nor white space.
__attribute__((always_inline)) inline bool IsLoneParenthesis(const UChar* p) {
    return (!IsAsciiLetter(p[1]) && !IsCastSpace(p[1])) || !IsCastAt(p);
}

namespace keywords {

// The keywords of PHP code, lower case, each with its token; the scanners'
// keyword rules match them in any case.
struct KeywordClass {
    const char* Word;
    int Token;
    bool Php54Only;
};

inline constexpr KeywordClass kKeywords[] = {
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

__attribute__((always_inline)) inline UChar LowerAscii(UChar c) { return static_cast<unsigned>(c - 'A') < 26u ? static_cast<UChar>(c + 32) : c; }

// The slot a word starts its search at, from its length and its first and
// last characters with the case bit set (a letter in lower case: one
// instruction, where lowering takes a test; "_" and 0x7F then share a slot).
constexpr int Slot(UChar first, UChar last, int length) {
    return ((first | 0x20) * 14 + (last | 0x20) * 25 + length * 9) & (kSlots - 1);
}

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

    constexpr KeywordTableClass() {
        for (const KeywordClass& keyword : kKeywords) {
            int length = 0;
            while (keyword.Word[length] != 0) ++length;
            int slot = Slot(static_cast<UChar>(keyword.Word[0]), static_cast<UChar>(keyword.Word[length - 1]), length);
            while (Entries[slot].Length != 0) slot = (slot + 1) & (kSlots - 1);
            Entry& entry = Entries[slot];
            for (int i = 0; i < length; ++i) entry.Letters[i] = static_cast<unsigned char>(keyword.Word[i]);
            entry.Token = keyword.Token;
            entry.Length = length;
            entry.Php54Only = keyword.Php54Only;
        }
    }
};

DABRIN_INTERNAL_TABLE inline constexpr KeywordTableClass kTable{};

#ifdef DABRIN_SCAN_SSE2
// The first sixteen bytes from 0xFF on, then sixteen zeros: loaded at
// 16 - length, the bytes that keep the first `length` of a block.
alignas(16) DABRIN_INTERNAL_TABLE inline constexpr unsigned char kKeepBytes[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
#endif

}  // namespace keywords

// Whether the word at [word, word + length) is `entry`'s keyword in any case.
__attribute__((always_inline)) inline bool IsKeyword(const UChar* word, int length,
                                                     const keywords::KeywordTableClass::Entry& entry) {
#ifdef DABRIN_SCAN_SSE2
    // The word's units as lower-case bytes, zero after its end. Units above
    // 0xFF saturate to 0xFF or 0, which no keyword has. The sixteen units
    // read stay within the text's NUL and padding.
    const __m128i packed = _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(word)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(word + 8)));
    const __m128i upper = _mm_cmplt_epi8(_mm_add_epi8(packed, _mm_set1_epi8(static_cast<char>(0x80 - 'A'))),
                                         _mm_set1_epi8(static_cast<char>(26 - 0x80)));
    const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keywords::kKeepBytes + 16 - length));
    const __m128i lower = _mm_and_si128(_mm_or_si128(packed, _mm_and_si128(upper, _mm_set1_epi8(0x20))), keep);
    const __m128i letters = _mm_load_si128(reinterpret_cast<const __m128i*>(entry.Letters));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(letters, lower)) == 0xFFFF;
#else
    int i = 0;
    while (i < length && keywords::LowerAscii(word[i]) == entry.Letters[i]) ++i;
    return i == length;
#endif
}

// The token of the word of PHP code (a whole LABEL) at [word, word + length):
// a keyword's token in any case, as the scanners' keyword rules give it, else
// T_STRING; the keywords of PHP 5.4 unless `version` is PHP_53, which is read
// only when one of them is found. Most words are names, which
// leave at the first slot whose length differs or that is free, before any
// letter is compared.
__attribute__((always_inline)) inline int ScriptWordToken(const UChar* word, int length, const Versions& version) {
    if (length < 2 || length > keywords::kLongestKeyword) return TokenClass::T_STRING;
    for (int slot = keywords::Slot(word[0], word[length - 1], length);; slot = (slot + 1) & (keywords::kSlots - 1)) {
        const keywords::KeywordTableClass::Entry& entry = keywords::kTable.Entries[slot];
        if (entry.Length == length) {
            if (IsKeyword(word, length, entry)) {
                return entry.Php54Only && version == PHP_53 ? TokenClass::T_STRING : entry.Token;
            }
        } else if (entry.Length == 0) {
            return TokenClass::T_STRING;
        }
    }
}

// ScriptWordToken as a call of its own, for ReadCodeToken.
__attribute__((noinline)) inline int ScriptWordTokenCall(const UChar* word, int length, const Versions& version) {
    return ScriptWordToken(word, length, version);
}

// The end of the single-quoted string whose opening quote is at p, adding
// its line ends to lines as the scanner counts them; null when the input
// ends inside it (the scanner reports that).
__attribute__((always_inline)) inline const UChar* SkipQuotedString(const UChar* p, int& lines) {
    for (++p;;) {
        // Runs without a quote, a backslash or a control character up to CR.
        p = SkipPlainUnits(p, '\r', '\'', '\\');
        const UChar c = *p;
        if (c == '\'') return p + 1;
        if (c == 0) return nullptr;
        if (c == '\\') {
            p += p[1] == '\'' || p[1] == '\\' ? 2 : 1;
        } else if (c == '\n') {
            ++lines;
            ++p;
        } else if (c == '\r') {
            ++lines;
            p += p[1] == '\n' ? 2 : 1;
        } else {
            ++p;
        }
    }
}

// Whether a cast may start at the "(" at p: white space, one to eight ASCII
// letters, white space and ")". Only then does the scanner read it (IsCastAt
// tells the type words apart); any other "(" is alone.
__attribute__((always_inline)) inline bool MayStartCast(const UChar* p) {
    const UChar* word = p + 1;
    while (IsCastSpace(*word)) ++word;
    if (!IsAsciiLetter(*word)) return false;
    // The longest type word has seven letters.
    const UChar* end = word + 1;
    while (end - word < 8 && IsAsciiLetter(*end)) ++end;
    while (IsCastSpace(*end)) ++end;
    return *end == ')';
}

// The operator at p: `first` when the unit after it is a (a token of two
// units), `second` when it is b, else the character alone; end after it.
__attribute__((always_inline)) inline int OperatorPair(const UChar* p, const UChar*& end, UChar a, int first,
                                                       UChar b = 0, int second = 0) {
    if (p[1] == a || (b != 0 && p[1] == b)) {
        end = p + 2;
        return p[1] == a ? first : second;
    }
    return p[0];
}

// The operator at p whose second unit, when it is "=", makes `two`, and a
// third "=" `three` ("==" and "==="); the character alone otherwise.
__attribute__((always_inline)) inline int OperatorEquals(const UChar* p, const UChar*& end, int two, int three) {
    if (p[1] != '=') return p[0];
    end = p[2] == '=' ? p + 3 : p + 2;
    return p[2] == '=' ? three : two;
}

// The tokens of PHP code read most (names, keywords, variables, numbers,
// single-quoted strings, the punctuation and most operators) by hand, from
// Current of a buffer that holds the whole input, in `condition`, with the
// keywords of `version`: the same token, text, lines and condition as the
// scanners give, without their dispatch. 0 for any other text: the scan then
// stands after the whitespace before it (unless that runs to the end), which
// the scanners would pass over first; the scanner marks the token's start.
// One switch on the first character, and no call, so that a token costs a
// jump and the few tests of its own kind. With
// kWordLookupCall the keyword lookup ends the read as a call of its own, which
// a caller that returns its result at once makes as a jump: the other tokens
// then need not keep the registers the lookup takes.
template <bool kWordLookupCall>
__attribute__((always_inline)) inline int ReadCodeToken(BufferClass& buffer, int& condition, const Versions& version) {
    const UChar* p = buffer.Current;
    int lines = 0;
    UChar c = *p;
    const UChar* end;
    int token;
    if (condition != CONDITION_SCRIPT) {
        // Right after "->", a name with no white space before it is a T_STRING.
        if (condition != CONDITION_OBJECT_MEMBER || !IsLabelStart(c)) return 0;
        condition = CONDITION_SCRIPT;
        end = SkipLabelRest(p + 1);
        token = TokenClass::T_STRING;
        goto done;
    }
    if (IsSkippable(c)) {
        p = SkipWhitespace(p, lines);
        c = *p;
    }
    end = p + 1;
    token = c;
    switch (c) {
        case ')':
        case ',':
        case ';':
        case '[':
        case ']':
        case '{':
        case '}':
        case '~':
        case '@':
            break;
        case 'a' ... 'z':
        case 'A' ... 'Z':
        case '_':
        case 0x7F:
        word:
            end = SkipLabelRest(p + 1);
            if constexpr (kWordLookupCall) {
                buffer.TokenStart = buffer.Marker = const_cast<UChar*>(p);
                buffer.Current = const_cast<UChar*>(end);
                buffer.LineNumber += lines;
                token = ScriptWordTokenCall(p, static_cast<int>(end - p), version);
                // Never 0: the caller's test for the scanner's way falls away.
                if (token == 0) __builtin_unreachable();
                return token;
            }
            token = ScriptWordToken(p, static_cast<int>(end - p), version);
            break;
        case '$':
            if (!IsLabelStart(p[1])) goto other;
            end = SkipLabelRest(p + 2);
            token = TokenClass::T_VARIABLE;
            break;
        case '(':
            if (MayStartCast(p)) goto other;
            break;
        case '0' ... '9':
            // Decimal digits that nothing longer (".", an exponent, "x", "b",
            // a name) continues.
            while (IsDecimal(*end)) ++end;
            if (*end == '.' || IsLabelStart(*end)) goto other;
            token = TokenClass::T_LNUMBER;
            break;
        case '\'': {
            int stringLines = 0;
            end = SkipQuotedString(p, stringLines);
            if (!end) goto other;
            lines += stringLines;
            token = TokenClass::T_CONSTANT_ENCAPSED_STRING;
            break;
        }
        // The operators: the longest that the units make, as the scanner's
        // rules read them. A "(" may start a cast, a "." a number, "?" a
        // close tag, "<", "/" and "#" much else: those go to the scanner.
        case '=':
            token = p[1] == '>' ? OperatorPair(p, end, '>', TokenClass::T_DOUBLE_ARROW)
                                : OperatorEquals(p, end, TokenClass::T_IS_EQUAL, TokenClass::T_IS_IDENTICAL);
            break;
        case '!':
            token = OperatorEquals(p, end, TokenClass::T_IS_NOT_EQUAL, TokenClass::T_IS_NOT_IDENTICAL);
            break;
        case '-':
            if (p[1] == '>') {
                end = p + 2;
                token = TokenClass::T_OBJECT_OPERATOR;
                condition = CONDITION_OBJECT_MEMBER;
            } else {
                token = OperatorPair(p, end, '-', TokenClass::T_DEC, '=', TokenClass::T_MINUS_EQUAL);
            }
            break;
        case '+':
            token = OperatorPair(p, end, '+', TokenClass::T_INC, '=', TokenClass::T_PLUS_EQUAL);
            break;
        case '&':
            token = OperatorPair(p, end, '&', TokenClass::T_BOOLEAN_AND, '=', TokenClass::T_AND_EQUAL);
            break;
        case '|':
            token = OperatorPair(p, end, '|', TokenClass::T_BOOLEAN_OR, '=', TokenClass::T_OR_EQUAL);
            break;
        case '>':
            if (p[1] == '>') {
                end = p[2] == '=' ? p + 3 : p + 2;
                token = p[2] == '=' ? TokenClass::T_SR_EQUAL : TokenClass::T_SR;
            } else {
                token = OperatorPair(p, end, '=', TokenClass::T_IS_GREATER_OR_EQUAL);
            }
            break;
        case '*':
            token = OperatorPair(p, end, '=', TokenClass::T_MUL_EQUAL);
            break;
        case '%':
            token = OperatorPair(p, end, '=', TokenClass::T_MOD_EQUAL);
            break;
        case '^':
            token = OperatorPair(p, end, '=', TokenClass::T_XOR_EQUAL);
            break;
        case '\\':
            token = TokenClass::T_NS_SEPARATOR;
            break;
        case '.':
            if (IsDecimal(p[1])) goto other;
            token = OperatorPair(p, end, '=', TokenClass::T_CONCAT_EQUAL);
            break;
        case '?':
            if (p[1] == '>') goto other;
            break;
        case ':':
            // Alone, or "::".
            if (p[1] == ':') {
                end = p + 2;
                token = TokenClass::T_PAAMAYIM_NEKUDOTAYIM;
            }
            break;
        default:
            // Every unit from 0x80 starts a LABEL.
            if (c > 0x7F) goto word;
        other:
            if (c != 0) {
                buffer.Current = const_cast<UChar*>(p);
                buffer.LineNumber += lines;
            }
            return 0;
    }
done:
    buffer.TokenStart = buffer.Marker = const_cast<UChar*>(p);
    buffer.Current = const_cast<UChar*>(end);
    buffer.LineNumber += lines;
    return token;
}

// Whether a backslash lies in [from, end), in a text that ends with a NUL and
// the padding behind it (what every open of the analyzer makes), from which
// end is at most one unit past the NUL: eight units at a time.
__attribute__((always_inline)) inline bool HasBackslash(const UChar* from, const UChar* end) {
#if defined(DABRIN_SCAN_SSE2) && defined(__GNUC__)
    for (const UChar* p = from; p < end; p += 8) {
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi16('\\'))));
        if (mask != 0) return p + __builtin_ctz(mask) / 2 < end;
    }
    return false;
#else
    return std::find(from, end, u'\\') != end;
#endif
}

// Where the text of the buffer's token lies, as GetLexemeRange tells it.
inline int LexemeRange(const BufferClass& buffer, const UChar*& text, int32_t& length) {
    const UChar* from = buffer.TokenStart;
    const UChar* to = buffer.Current;
    if (!from || to <= from || to > buffer.Limit + 1) return 0;
    if (*from == '\'' || *from == '"') {
        const UChar quote = *from;
        const UChar* end = (to - from >= 2 && to[-1] == quote) ? to - 1 : to;
        if (HasBackslash(from + 1, end)) return -1;
        text = from + 1;
        length = static_cast<int32_t>(end - from - 1);
        return 1;
    }
    if (to - from > 3 && from[0] == '<' && from[1] == '<' && from[2] == '<') return -1;
    text = from;
    length = static_cast<int32_t>(to - from);
    return 1;
}

// What the library's parsers see of an analyzer: its NextToken, with the
// hand-read tokens inlined into the caller, and the position, line and
// lexeme alias of the last token without a call for each.
class LexicalAnalyzerInsideClass {
public:
    static int Position(const LexicalAnalyzerClass& lexer) {
        if (!lexer.Buffer) return 0;
        // The final buffer classes: their positions are inlined.
        return lexer.IsFile ? static_cast<const UCharBufferedFileClass*>(lexer.Buffer)->GetCharacterPosition()
                            : static_cast<const UCharBufferClass*>(lexer.Buffer)->GetCharacterPosition();
    }

    static int Line(const LexicalAnalyzerClass& lexer) { return lexer.Buffer ? lexer.Buffer->GetLineNumber() : 0; }

    // GetLexemeRange, inlined for the token feeds.
    static int LexemeRange(const LexicalAnalyzerClass& lexer, const UChar*& text, int32_t& length) {
        return lexer.Buffer ? dabrin::LexemeRange(*lexer.Buffer, text, length) : 0;
    }

    // GetLexemeAlias.
    static bool LexemeAlias(const LexicalAnalyzerClass& lexer, icu::UnicodeString& lexeme) {
        if (!lexer.Buffer) return false;
        const UChar* text = nullptr;
        int32_t length = 0;
        const int range = dabrin::LexemeRange(*lexer.Buffer, text, length);
        if (range < 0) return lexer.GetLexeme(lexeme);
        if (range == 0) {
            lexeme.remove();
            return false;
        }
        lexeme.setTo(false, text, length);
        return true;
    }

    __attribute__((always_inline)) static int NextToken(LexicalAnalyzerClass& lexer) {
        if (lexer.ReadsByHand) {
            if (const int token = ReadCodeToken<false>(*lexer.Buffer, lexer.Condition, lexer.Version)) {
                return token;
            }
        }
        return lexer.ScanToken();
    }
};

}  // namespace dabrin

#endif
