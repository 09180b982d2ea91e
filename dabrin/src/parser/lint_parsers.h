#ifndef DABRIN_PARSER_LINT_PARSERS_H
#define DABRIN_PARSER_LINT_PARSERS_H

// The two generated lint parsers and the token source and error hook they
// share. Internal to the library; ParserClass::LintFile and LintString are the
// public way in.
//
// Threads: a parse keeps its whole state in the call and in the lexer passed
// to it, so parses with different lexers may run at once on any threads.

#include <dabrin/lexical_analyzer.h>
#include <dabrin/token.h>

#include "../lexer/code_tokens.h"

namespace dabrin {

// Parses the lexer's open input with the PHP 5.3 or 5.4 lint grammar.
// Returns 0 when the input was accepted, 1 after a syntax error and 2 when the
// 200-entry parser stack was exhausted ("memory exhausted"); on 1 and 2 the
// message is in lexer.ParserError and the lexer stands just after the token
// that stopped the parse. Reports nothing else.
int Php53LintParse(LexicalAnalyzerClass& lexer);
int Php54LintParse(LexicalAnalyzerClass& lexer);

// The semantic value of the lint grammars' symbols: none, since their
// productions have no actions, so the parser's value stack costs nothing.
struct LintValueClass {};

namespace lint_detail {

// The tokens LintParserNextToken does not pass on as they are: open and
// close tags and comments, as bits over the named tokens.
constexpr unsigned long long Bit(int token) {
    return (token - TOKEN_FIRST_NAMED) < 64 ? 1ULL << (token - TOKEN_FIRST_NAMED) : 0;
}
constexpr unsigned long long HighBit(int token) {
    return (token - TOKEN_FIRST_NAMED) >= 64 ? 1ULL << (token - TOKEN_FIRST_NAMED - 64) : 0;
}
constexpr int kSpecial[] = {TokenClass::T_OPEN_TAG, TokenClass::T_OPEN_TAG_WITH_ECHO, TokenClass::T_DOC_COMMENT,
                            TokenClass::T_COMMENT, TokenClass::T_CLOSE_TAG};
constexpr unsigned long long kLow = Bit(kSpecial[0]) | Bit(kSpecial[1]) | Bit(kSpecial[2]) | Bit(kSpecial[3]) | Bit(kSpecial[4]);
constexpr unsigned long long kHigh =
    HighBit(kSpecial[0]) | HighBit(kSpecial[1]) | HighBit(kSpecial[2]) | HighBit(kSpecial[3]) | HighBit(kSpecial[4]);
static_assert(TOKEN_NAMED_COUNT <= 128, "the special tokens' bits take two words");

inline bool IsSpecial(int token) {
    const unsigned index = static_cast<unsigned>(token - TOKEN_FIRST_NAMED);
    if (index >= 128) return false;
    return ((index < 64 ? kLow >> index : kHigh >> (index - 64)) & 1) != 0;
}

}  // namespace lint_detail

// The lint grammars' token source: the lexer's next token with one open tag
// and every comment skipped and a close tag read as ';'. Returns the token
// number; 0 or a negative lexer error ends the input. Inline, with the
// lexer's hand-read tokens, so that most tokens take no call.
inline int LintParserNextToken(LintValueClass*, LexicalAnalyzerClass& lexer) {
    int token = LexicalAnalyzerInsideClass::NextToken(lexer);
    if (!lint_detail::IsSpecial(token)) return token;
    // Only one open tag in a row is skipped; a second one is a syntax error.
    if (token == TokenClass::T_OPEN_TAG || token == TokenClass::T_OPEN_TAG_WITH_ECHO) {
        token = lexer.NextToken();
    }
    while (token == TokenClass::T_DOC_COMMENT || token == TokenClass::T_COMMENT) {
        token = lexer.NextToken();
    }
    if (token == TokenClass::T_CLOSE_TAG) token = ';';
    return token;
}

// The lint grammars' error hook: replaces lexer.ParserError with `message`.
void LintParserError(LexicalAnalyzerClass& lexer, const char* message);

// The sizes bison reports for a generated grammar: terminals (with the end,
// error and undefined symbols), nonterminals (with the start symbol), rules
// (with the accepting rule) and LALR states. They check a grammar's
// transcription.
struct GrammarSizesClass {
    int Terminals;
    int Nonterminals;
    int Rules;
    int States;
};

GrammarSizesClass Php53LintSizes();
GrammarSizesClass Php54LintSizes();

}  // namespace dabrin

#endif
