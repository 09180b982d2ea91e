/*
 * Runs PHP source through the grammar for the selected version and reports success, error text and
 * position. The lint and scan entry points open a file or string in the shared Lexer, record or
 * clear the file name, then hand over to RunLint or RunScan, which parse, copy the Lexer's state
 * into the results and close the input. When the input can't be opened they return false and leave
 * the results as they were. ParseExpression uses the same Lexer to turn one code fragment into a
 * chain of links.
 */
#include <dabrin/parser_class.h>

#include <unicode/uchar.h>

#include "parser/full_parser_observer.h"
#include "parser/lint_parsers.h"
#include "parser/parser_variable_observer.h"
#include "parser/symbol_parser_observer.h"

namespace dabrin {

ParserClass::ParserClass() { SetVersion(PHP_53); }

// Version picks the grammar and the Lexer produces its tokens, so both must change together; set
// the version here, not through the field.
void ParserClass::SetVersion(Versions version) {
    Version = version;
    Lexer.SetVersion(version);
}

bool ParserClass::RunLint(LintResultsClass& results) {
    // Stays -1 for a version with no grammar, so the lint fails, yet the input is still closed
    // below.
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

// ---------------------------------------------------------------- scans

bool ParserClass::RunFull(ClassObserverClass* classObserver, ClassMemberObserverClass* memberObserver,
                          FunctionObserverClass* functionObserver, VariableObserverClass* variableObserver,
                          ExpressionObserverClass* expressionObserver, ScopeClass* scope) {
    // Checked first because the choice below would send every version other than 5.3 to the 5.4
    // grammar.
    if (Version != PHP_53 && Version != PHP_54) {
        return false;
    }
    // The builder lives for this call: the nodes it keeps (without an
    // expression observer) are deleted when it goes.
    FullParserObserverClass full(classObserver, memberObserver, functionObserver, variableObserver,
                                 expressionObserver);
    const int outcome = Version == PHP_53 ? Php53FullParse(Lexer, full) : Php54FullParse(Lexer, full);
    // Copied even after a failed parse, and before the builder that holds the scope is destroyed.
    if (scope) {
        *scope = full.CurrentScope();
    }
    return outcome == 0;
}

bool ParserClass::RunSymbols(ScopeClass* scope) {
    if (Version != PHP_53 && Version != PHP_54) {
        return false;
    }
    SymbolParserObserverClass context(ClassObserver, ClassMemberObserver, FunctionObserver);
    const int outcome = Version == PHP_53 ? Php53SymbolParse(Lexer, context) : Php54SymbolParse(Lexer, context);
    if (scope) {
        *scope = context.GetScope();
    }
    return outcome == 0;
}

// A variable or expression observer needs the full grammar; with class, member or function
// observers alone, RunSymbols is enough. Neither runner closes the input, so that the error and
// position can be read here first.
bool ParserClass::RunScan(LintResultsClass& results) {
    // Declarations alone come from the cheaper symbols-only grammar.
    const bool ok = VariableObserver || ExpressionObserver
                        ? RunFull(ClassObserver, ClassMemberObserver, FunctionObserver, VariableObserver,
                                  ExpressionObserver, &results.Scope)
                        : RunSymbols(&results.Scope);
    results.Error = Lexer.ParserError;
    results.LineNumber = Lexer.GetLineNumber();
    results.CharacterPosition = Lexer.GetCharacterPosition();
    Close();
    return ok;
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

// ---------------------------------------------------------------- expressions

namespace {

// Removes `suffix` from the end of code; true when it was there.
bool StripSuffix(icu::UnicodeString& code, const icu::UnicodeString& suffix) {
    if (!code.endsWith(suffix)) return false;
    code.truncate(code.length() - suffix.length());
    return true;
}

}  // namespace

// Trailing operators are cut off so that the rest parses as a statement, then put back as links.
// For "$a->b->" the parser sees "$a->b;", and a link with an empty name follows the collected
// ones. The parse outcome is ignored: whatever links arrived before an error are kept.
void ParserClass::ParseExpression(icu::UnicodeString code, VariableClass& variable) {
    code.trim();
    const bool objectAccess = StripSuffix(code, UNICODE_STRING_SIMPLE("->"));
    const bool staticAccess = StripSuffix(code, UNICODE_STRING_SIMPLE("::"));
    const bool namespaceSeparator = StripSuffix(code, UNICODE_STRING_SIMPLE("\\"));
    if (!code.endsWith(icu::UnicodeString(u';'))) {
        code.append(u';');
    }
    variable.Clear();
    ParserVariableObserverClass collector;
    if (Lexer.OpenString(code)) {
        // Only the local collector is passed, so the observers registered on this parser hear
        // nothing of the fragment.
        RunFull(nullptr, nullptr, nullptr, nullptr, &collector, nullptr);
        Close();
    }
    variable.Copy(collector.Variable);
    // "static;" is no statement: before "::" it names the class, as "self" does.
    if (staticAccess && variable.ChainList.empty() &&
        code.caseCompare(UNICODE_STRING_SIMPLE("static;"), U_FOLD_CASE_DEFAULT) == 0) {
        // The length less one drops the semicolon: "static::" became "static;", and the link is
        // named "static".
        variable.AppendToChain(icu::UnicodeString(code, 0, code.length() - 1));
    }
    const std::vector<ExpressionClass*> noArguments;
    if (objectAccess) {
        variable.AppendToChain(icu::UnicodeString(), noArguments, false, false);
    }
    // The static flag is what tells "Foo::" from "Foo->", since both add an empty name.
    if (staticAccess) {
        variable.AppendToChain(icu::UnicodeString(), noArguments, false, true);
    }
    // A lone "\" leaves just ";" to parse and no link to extend, and front() needs a non-empty
    // list. "App\" parses as "App" and gets its separator back.
    if (namespaceSeparator && !variable.ChainList.empty()) {
        variable.ChainList.front().Name.append(u'\\');
    }
}

}  // namespace dabrin
