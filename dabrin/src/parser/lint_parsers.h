#ifndef DABRIN_PARSER_LINT_PARSERS_H
#define DABRIN_PARSER_LINT_PARSERS_H

// The two generated lint parsers and the token source and error hook they
// share. Internal to the library; ParserClass::LintFile and LintString are the
// public way in.
//
// Threads: a parse keeps its whole state in the call and in the lexer passed
// to it, so parses with different lexers may run at once on any threads.

#include <dabrin/lexical_analyzer.h>

namespace dabrin {

// Parses the lexer's open input with the PHP 5.3 or 5.4 lint grammar.
// Returns 0 when the input was accepted, 1 after a syntax error and 2 when the
// 200-entry parser stack was exhausted ("memory exhausted"); on 1 and 2 the
// message is in lexer.ParserError and the lexer stands just after the token
// that stopped the parse. Reports nothing else.
int Php53LintParse(LexicalAnalyzerClass& lexer);
int Php54LintParse(LexicalAnalyzerClass& lexer);

// The lint grammars' token source: the lexer's next token with one open tag
// and every comment skipped and a close tag read as ';'. Stores the token
// number in `value` and returns it; 0 or a negative lexer error ends the input.
int LintParserNextToken(int* value, LexicalAnalyzerClass& lexer);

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
