#include <dabrin/parser_class.h>

#include "parser/lint_parsers.h"
#include "parser/symbol_parser_observer.h"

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

int ParserClass::RunSymbolScan(ScopeClass& scope) {
    int outcome = -1;
    SymbolParserObserverClass context(ClassObserver, ClassMemberObserver, FunctionObserver);
    if (Version == PHP_53) {
        outcome = Php53SymbolParse(Lexer, context);
    } else if (Version == PHP_54) {
        outcome = Php54SymbolParse(Lexer, context);
    }
    if (outcome >= 0) scope = context.GetScope();
    return outcome;
}

bool ParserClass::RunScan(LintResultsClass& results) {
    bool wantsFullGrammar = VariableObserver || ExpressionObserver;
    int outcome = wantsFullGrammar ? RunFullScan(results.Scope) : RunSymbolScan(results.Scope);
    results.Error = Lexer.ParserError;
    results.LineNumber = Lexer.GetLineNumber();
    results.CharacterPosition = Lexer.GetCharacterPosition();
    Close();
    return outcome == 0;
}

bool ParserClass::ScanFile(FILE* file, const icu::UnicodeString& fileName, LintResultsClass& results) {
    if (!Lexer.OpenFile(file)) return false;
    results.UnicodeFileName = fileName;
    return RunScan(results);
}

bool ParserClass::ScanFile(const std::string& fileName, LintResultsClass& results) {
    if (!Lexer.OpenFile(fileName)) return false;
    results.FileName = fileName;
    return RunScan(results);
}

bool ParserClass::ScanString(const icu::UnicodeString& code, LintResultsClass& results) {
    if (!Lexer.OpenString(code)) return false;
    results.FileName.clear();
    return RunScan(results);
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

// The full grammars are not built yet: a scan that asks for variables or
// expressions runs no parser.
int ParserClass::RunFullScan(ScopeClass&) { return -1; }

}  // namespace dabrin
