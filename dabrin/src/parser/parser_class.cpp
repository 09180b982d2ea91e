#include <dabrin/parser_class.h>

#include "parser/lint_parsers.h"

namespace dabrin {

ParserClass::ParserClass() { SetVersion(PHP_53); }

void ParserClass::SetVersion(Versions version) {
    Version = version;
    Lexer.SetVersion(version);
}

bool ParserClass::RunLint(LintResultsClass& results) {
    int outcome = -1;
    if (Version == PHP_53) {
        outcome = Php53LintParse(Lexer);
    } else if (Version == PHP_54) {
        outcome = Php54LintParse(Lexer);
    }
    results.Error = Lexer.ParserError;
    results.LineNumber = Lexer.GetLineNumber();
    results.CharacterPosition = Lexer.GetCharacterPosition();
    Close();
    return outcome == 0;
}

bool ParserClass::LintFile(FILE* file, const icu::UnicodeString& fileName,
                           LintResultsClass& results) {
    if (!Lexer.OpenFile(file)) return false;
    results.UnicodeFileName = fileName;
    return RunLint(results);
}

bool ParserClass::LintFile(const std::string& fileName, LintResultsClass& results) {
    if (!Lexer.OpenFile(fileName)) return false;
    results.FileName = fileName;
    return RunLint(results);
}

bool ParserClass::LintString(const icu::UnicodeString& code, LintResultsClass& results) {
    if (!Lexer.OpenString(code)) return false;
    results.FileName.clear();
    return RunLint(results);
}

}  // namespace dabrin
