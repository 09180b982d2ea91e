#ifndef DABRIN_PARSER_SYMBOL_TOKEN_SOURCE_H
#define DABRIN_PARSER_SYMBOL_TOKEN_SOURCE_H

// The token source of the symbols-only grammars, inline so that it is
// compiled into each generated parser: the parser asks it for every token,
// and a call with its own entry and exit cost as much as the work for most
// tokens. Internal to the library.

#include "lexer/code_tokens.h"
#include "parser/symbol_parser_observer.h"

#include <dabrin/token.h>

namespace dabrin {

namespace symbol_token_source {

// What the token source gives a token besides its number.
enum SymbolTokenKindFlags : unsigned char {
    RECORD_TOKEN = 1,   // a text record: keywords that start declarations, names, variables
    LITERAL_TOKEN = 2,  // a text record while the grammar collects scalars (define(), include)
    PLACED_TOKEN = 4,   // its position, which an action reads: braces and semicolons
                        // around bodies, the namespace and use keywords
    SKIPPED_TOKEN = 8,  // an open tag or a comment, which the parser never sees
};

// The kind of every token number from 0 to the last named one, so that the
// token source tells a token's kind with one load.
struct TokenKindTableClass {
    unsigned char Kinds[TOKEN_LAST_NAMED + 1] = {};
    constexpr TokenKindTableClass() {
        for (int token : {TokenClass::T_ABSTRACT, TokenClass::T_CLASS, TokenClass::T_CONST, TokenClass::T_FINAL,
                          TokenClass::T_FUNCTION, TokenClass::T_INTERFACE, TokenClass::T_PRIVATE,
                          TokenClass::T_PROTECTED, TokenClass::T_PUBLIC, TokenClass::T_STATIC, TokenClass::T_STRING,
                          TokenClass::T_STRING_VARNAME, TokenClass::T_TRAIT, TokenClass::T_VAR,
                          TokenClass::T_VARIABLE}) {
            Kinds[token] = RECORD_TOKEN;
        }
        // Literals: their text is read only while the grammar collects the
        // arguments of define() or the operand of include (otherwise they stay
        // without a record, which is what the grammar makes of them anyway).
        for (int token : {TokenClass::T_CONSTANT_ENCAPSED_STRING, TokenClass::T_LNUMBER, TokenClass::T_DNUMBER,
                          TokenClass::T_ENCAPSED_AND_WHITESPACE}) {
            Kinds[token] = LITERAL_TOKEN;
        }
        for (int token : {int('{'), int('}'), int(';'), int(TokenClass::T_NAMESPACE), int(TokenClass::T_USE)}) {
            Kinds[token] = PLACED_TOKEN;
        }
        for (int token : {TokenClass::T_OPEN_TAG, TokenClass::T_OPEN_TAG_WITH_ECHO, TokenClass::T_COMMENT,
                          TokenClass::T_DOC_COMMENT, TokenClass::T_CLOSE_TAG}) {
            Kinds[token] = SKIPPED_TOKEN;
        }
    }
};
DABRIN_INTERNAL_TABLE inline constexpr TokenKindTableClass kTokenKinds;

// The kind of token (0 for the lexer's negative error values).
inline unsigned TokenKind(int token) {
    return static_cast<unsigned>(token) <= static_cast<unsigned>(TOKEN_LAST_NAMED) ? kTokenKinds.Kinds[token] : 0;
}

}  // namespace symbol_token_source

// Passes over the rest of an array literal whose "array (" the parser has
// just taken, when that rest is literal data only; see the definition.
bool SymbolParserSkipLiteralArrayRest(LexicalAnalyzerClass& lexer, int depth, int& failedAt);

// The token source: the lexer's next token with one open tag and every
// comment skipped (a doc comment is kept for the next text record) and a close
// tag read as ';'. Text-record tokens (keywords that start declarations, names
// and variables) get a SymbolRecordClass of the context; literals get one only while
// CollectScalars is set; the others carry their position (and a null record).
// 0 (or a negative lexer error) ends the input. Right after "array (" a rest
// of the literal that holds literals only is passed over, so that the parser
// reads "array ( )"; depth is how many entries the parser's stack holds, so
// that no literal is passed over whose nesting would have exhausted it.
__attribute__((always_inline)) inline int SymbolParserNextToken(SymbolParserValueClass* value,
                                                               LexicalAnalyzerClass& lexer,
                                                               SymbolParserObserverClass& context, int depth) {
    // Right after "array (" a rest of literals only is passed over. A literal
    // inside one whose pass failed is not tried again, so that no text is read
    // by more than one failed pass (which reads it at most twice) and the parser.
    const bool skipArray = context.ArrayOpening == 2 &&
                           LexicalAnalyzerInsideClass::Position(lexer) >= context.ArrayPassFailedAt &&
                           SymbolParserSkipsLiteralArrays.load(std::memory_order_relaxed) &&
                           SymbolParserSkipLiteralArrayRest(lexer, depth, context.ArrayPassFailedAt);
    int token = skipArray ? ')' : LexicalAnalyzerInsideClass::NextToken(lexer);
    using namespace symbol_token_source;
    unsigned kind = TokenKind(token);
    // The last doc comment before this token, as a range of the input.
    const UChar* docText = nullptr;
    int32_t docLength = 0;
    if (kind == SKIPPED_TOKEN) {
        // Only one open tag in a row is skipped; a second one is a syntax error.
        if (token == TokenClass::T_OPEN_TAG || token == TokenClass::T_OPEN_TAG_WITH_ECHO) {
            token = LexicalAnalyzerInsideClass::NextToken(lexer);
        }
        while (token == TokenClass::T_DOC_COMMENT || token == TokenClass::T_COMMENT) {
            if (token == TokenClass::T_DOC_COMMENT) {
                // A doc comment is its own text (no quotes, no heredoc).
                docText = nullptr;
                docLength = 0;
                if (LexicalAnalyzerInsideClass::LexemeRange(lexer, docText, docLength) != 1 || docLength == 0) {
                    docText = nullptr;
                }
            }
            token = LexicalAnalyzerInsideClass::NextToken(lexer);
        }
        if (token == TokenClass::T_CLOSE_TAG) token = ';';
        kind = TokenKind(token);
    }
    context.ArrayOpening = token == TokenClass::T_ARRAY ? 1 : token == '(' && context.ArrayOpening == 1 ? 2 : 0;
    if (kind == RECORD_TOKEN || (kind == LITERAL_TOKEN && context.CollectScalars)) {
        SymbolRecordClass* record = context.NewRecord();
        record->Token = token;
        // Names, variables and keywords are their own text; literals lose
        // their quotes and escapes, so a literal with escapes gets its made
        // lexeme at once. The ranges live only as long as this parse, and
        // what the nodes keep is copied.
        record->Text = nullptr;
        record->Length = 0;
        const int range = LexicalAnalyzerInsideClass::LexemeRange(lexer, record->Text, record->Length);
        if (range != 1 || record->Length == 0) {
            record->Text = nullptr;
            record->Length = 0;
        }
        record->Pos = LexicalAnalyzerInsideClass::Position(lexer);
        record->LineNumber = LexicalAnalyzerInsideClass::Line(lexer);
        record->CommentText = docText;
        record->CommentLength = docLength;
        record->Value = nullptr;
        if (range < 0) context.MakeLexeme(record, lexer);
        value->Record = record;
    } else if (kind == PLACED_TOKEN) {
        value->Position = {LexicalAnalyzerInsideClass::Position(lexer), LexicalAnalyzerInsideClass::Line(lexer)};
    } else {
        // A doc comment in front of any other token is dropped; literals
        // outside define() and include carry null.
        value->Item = nullptr;
    }
    return token;
}

}  // namespace dabrin

#endif
