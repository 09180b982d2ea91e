#include "parser/lint_parsers.h"

#include <dabrin/token.h>

namespace dabrin {

void LintParserError(LexicalAnalyzerClass& lexer, const char* message) {
    // Bison's messages are ASCII: token names and fixed words.
    lexer.ParserError = icu::UnicodeString::fromUTF8(message);
}

}  // namespace dabrin
