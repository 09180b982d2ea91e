// PHP 5.4 scanner: the PHP 5.3 rules plus traits, callable and binary integers.
// re2c generates the automaton at build time (16-bit code units, start conditions).

#include <dabrin/lexical_analyzer.h>

#include "lexer/scanners.h"

namespace dabrin {

namespace {

/*!conditions:re2c*/

// Our condition numbers (Conditions) to the generator's and back.
constexpr YYCONDTYPE kToGenerated[] = {
    yycSCRIPT, yycLINE_COMMENT, yycBLOCK_COMMENT, yycDOC_COMMENT,
    yycSINGLE_QUOTES, yycDOUBLE_QUOTES, yycDOUBLE_QUOTES_BRACE, yycHEREDOC,
    yycNOWDOC, yycINLINE_HTML, yycOBJECT_MEMBER, yycBACKQUOTES,
};
constexpr int kConditionCount = sizeof(kToGenerated) / sizeof(kToGenerated[0]);

}  // namespace

// Drop the text (the next token starts after it) and go on in condition X.
#define SKIP(X) { condition = CONDITION_##X; b.MarkTokenStart(); continue; }
// Stay inside the same token, going on in condition X.
#define CONTINUE(X) { condition = CONDITION_##X; continue; }
// Go on in comment condition X after PASS went over the comment's text by
// hand, which a whole input allows.
#define COMMENT(X, PASS) { condition = CONDITION_##X; if (kWholeInput || HoldsWholeInput(b)) PASS(b); continue; }
// Read the same text again in condition X.
#define RESCAN(X) { b.Current = b.TokenStart; condition = CONDITION_##X; continue; }
// End of input inside a comment: the token has no text and the NUL stays unread.
#define UNCONSUME_END() { b.Current--; b.MarkTokenStart(); }

namespace {

// One scanner body for every buffer type, so that calls on the final buffer
// classes need no virtual dispatch. kWholeInput: the buffer holds the whole
// input, which ends in a NUL and padding, so nothing is ever refilled and the
// automaton's fill checks fall away.
template <bool kWholeInput, class BufferT>
__attribute__((always_inline)) inline int Scan(BufferT& b, int& condition) {
    if (b.HasReachedEnd()) return TokenClass::T_END;
    if (condition < 0 || condition >= kConditionCount) condition = CONDITION_SCRIPT;
    b.MarkTokenStart();
    for (;;) {
        // Whitespace between tokens by hand, before the automaton's dispatch.
        if (condition == CONDITION_SCRIPT && b.Current == b.TokenStart && (kWholeInput || HoldsWholeInput(b))) {
            SkipScriptWhitespace(b);
        } else if (condition == CONDITION_SINGLE_QUOTES && (kWholeInput || HoldsWholeInput(b))) {
            // The plain text of a quoted string, eight units at a time; the
            // automaton reads on from the first unit that needs it.
            b.Current = const_cast<UChar*>(SkipPlainUnits(b.Current, '\r', '\'', '\\'));
        } else if (condition == CONDITION_INLINE_HTML && (kWholeInput || HoldsWholeInput(b))) {
            // Text outside PHP code up to its next "<", eight units at a time.
            SkipInlineHtmlText(b);
        }
        /*!re2c
            re2c:api:style = free-form;
            re2c:define:YYCTYPE = UChar;
            re2c:define:YYCURSOR = b.Current;
            re2c:define:YYMARKER = b.Marker;
            re2c:define:YYLIMIT = b.Limit;
            re2c:define:YYFILL = "if (!kWholeInput) b.AppendToLexeme(@@);";
            re2c:define:YYFILL:naked = 1;
            re2c:define:YYGETCONDITION = "kToGenerated[condition]";
            re2c:define:YYSETCONDITION = "";
            re2c:indent:top = 2;

            !include "scanner_definitions.re";

// ---- What PHP 5.4 adds: four keywords and binary integers. These rules come
// before the shared ones so that, at equal length, they win over identifiers.
<SCRIPT> 'callable'        { return TokenClass::T_CALLABLE; }
<SCRIPT> 'insteadof'       { return TokenClass::T_INSTEADOF; }
<SCRIPT> 'trait'           { return TokenClass::T_TRAIT; }
<SCRIPT> '__TRAIT__'       { return TokenClass::T_TRAIT_C; }
<SCRIPT> "0b" [01]+         { return TokenClass::T_LNUMBER; }

            !include "scanner_rules.re";
        */
    }
}

}  // namespace

int ScanPhp54(BufferClass& buffer, int& condition) { return Scan<false>(buffer, condition); }
int ScanPhp54(UCharBufferClass& buffer, int& condition) { return Scan<true>(buffer, condition); }
int ScanPhp54(UCharBufferedFileClass& buffer, int& condition) {
    return HoldsWholeInput(buffer) ? Scan<true>(buffer, condition) : Scan<false>(buffer, condition);
}

}  // namespace dabrin
