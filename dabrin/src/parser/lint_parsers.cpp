#include "parser/lint_parsers.h"

#include <dabrin/token.h>

namespace dabrin {

int LintParserNextToken(int* value, LexicalAnalyzerClass& lexer) {
    int token = lexer.NextToken();
    // Only one open tag in a row is skipped; a second one is a syntax error.
    if (token == TokenClass::T_OPEN_TAG || token == TokenClass::T_OPEN_TAG_WITH_ECHO) {
        token = lexer.NextToken();
    }
    while (token == TokenClass::T_DOC_COMMENT || token == TokenClass::T_COMMENT) {
        token = lexer.NextToken();
    }
    if (token == TokenClass::T_CLOSE_TAG) token = ';';
    *value = token;
    return token;
}

void LintParserError(LexicalAnalyzerClass& lexer, const char* message) {
    // Bison's messages are ASCII: token names and fixed words.
    lexer.ParserError = icu::UnicodeString::fromUTF8(message);
}

}  // namespace dabrin
