#ifndef DABRIN_PARSER_CLASS_H
#define DABRIN_PARSER_CLASS_H

// The parser front end: checks PHP files and strings for syntax errors with
// the PHP 5.3 or 5.4 lint grammar and reports the first error in a
// LintResultsClass value; scans them and reports what they declare and do to
// the observers; reads the expression before a caret. A scan runs the fast
// symbols-only grammar when no variable and no expression observer is set,
// the full grammar otherwise.
//
// Calling order: construct, SetVersion, the observer setters, then any number
// of requests, each complete in itself: it opens the lexer's input, runs one
// parser and closes the input again before it returns, also after an error.
//
// Observers: not owned; the caller keeps each one alive while it is set and a
// scan may run. Every callback arrives on the calling thread before the scan
// returns, and only after the whole input parsed without a syntax error, except
// the variable observer's "@var" hints of plain comments, which arrive while
// the code is read. Tree nodes handed to the callbacks stay valid until the
// expression observer's next parse or destruction when one is set, else until
// the scan returns.
//
// Failures are results, never exceptions: an input that cannot be opened, a
// syntax error, nesting deeper than the parser's 200-entry stack ("memory
// exhausted") and an unknown version all return false.
//
// Threads: a ParserClass belongs to the calling thread; separate objects share
// no state and may run on different threads at the same time.

#include <dabrin/lexical_analyzer.h>
#include <dabrin/expression.h>
#include <dabrin/lint_results_class.h>
#include <dabrin/observers.h>
#include <dabrin/php_versions.h>

#include <unicode/unistr.h>

#include <cstdio>
#include <string>

namespace dabrin {

class ParserClass {
public:
    // Version PHP_53.
    ParserClass();
    ParserClass(const ParserClass&) = delete;
    ParserClass& operator=(const ParserClass&) = delete;

    // Chooses the grammar and the scanner of later requests. Any value is
    // stored; one other than PHP_53 and PHP_54 makes every request run no
    // parser and return false.
    void SetVersion(Versions version);
    Versions GetVersion() const { return Version; }

    // Syntax-checks an open stream (the caller's; read from its current
    // position to its end), starting in inline HTML as a file does. True when
    // the input is free of syntax errors. When the stream cannot be read the
    // result is false and `results` is untouched; otherwise Error, LineNumber,
    // CharacterPosition and UnicodeFileName (= fileName) are written.
    bool LintFile(FILE* file, const icu::UnicodeString& fileName, LintResultsClass& results);

    // The same for the file at `fileName` (a byte-string path), which is
    // written to results.FileName.
    bool LintFile(const std::string& fileName, LintResultsClass& results);

    // The same for code in memory, read as PHP code from its first character
    // (no "<?php" needed); results.FileName is set empty. An empty string
    // cannot be opened: false, results untouched.
    bool LintString(const icu::UnicodeString& code, LintResultsClass& results);

    // The observers of later scans; null means that kind of callback is not
    // sent. A variable or expression observer selects the full grammar.
    void SetClassObserver(ClassObserverClass* observer) { ClassObserver = observer; }
    void SetClassMemberObserver(ClassMemberObserverClass* observer) { ClassMemberObserver = observer; }
    void SetFunctionObserver(FunctionObserverClass* observer) { FunctionObserver = observer; }
    void SetVariableObserver(VariableObserverClass* observer) { VariableObserver = observer; }
    void SetExpressionObserver(ExpressionObserverClass* observer) { ExpressionObserver = observer; }

    // Parses an open stream (the caller's), starting in inline HTML, and
    // notifies the observers. True when the input parsed without error. When
    // the stream cannot be read: false, results untouched. Otherwise Error,
    // Scope (where the parse stopped, also after an error), LineNumber,
    // CharacterPosition and UnicodeFileName (= fileName) are written.
    bool ScanFile(FILE* file, const icu::UnicodeString& fileName, LintResultsClass& results);

    // The same for the file at `fileName`, which is written to results.FileName.
    bool ScanFile(const std::string& fileName, LintResultsClass& results);

    // The same for code in memory, read as PHP code from its first character;
    // results.FileName is set empty. An empty string: false, results untouched.
    bool ScanString(const icu::UnicodeString& code, LintResultsClass& results);

    // Reads the chain of the expression at the end of `code` (such as the text
    // before a caret) into `variable`: "$this->user->" gives the links $this,
    // user and an empty link for the member being typed; a trailing "::" adds
    // an empty static link, a trailing "\" is kept on the first link. Code that
    // does not parse leaves an empty chain. Observers set on this parser are
    // not used.
    void ParseExpression(icu::UnicodeString code, VariableClass& variable);

    // The lexer's current UTF-16 position; 0 when nothing is open.
    int GetCharacterPosition() const { return Lexer.GetCharacterPosition(); }

private:
    LexicalAnalyzerClass Lexer;
    ClassObserverClass* ClassObserver = nullptr;
    ClassMemberObserverClass* ClassMemberObserver = nullptr;
    FunctionObserverClass* FunctionObserver = nullptr;
    VariableObserverClass* VariableObserver = nullptr;
    ExpressionObserverClass* ExpressionObserver = nullptr;
    Versions Version = PHP_53;

    // Runs the scan grammar of the version and observers on the open input
    // and fills the results that every scan writes; closes the input.
    bool RunScan(LintResultsClass& results);
    // The symbols-only grammar of the version with the declaration
    // observers; false when the version has none. Writes the scope where the
    // parse stopped.
    bool RunSymbols(ScopeClass* scope);
    // The full grammar of the version with the observers given; false when
    // the version has none. Writes the scope where the parse stopped.
    bool RunFull(ClassObserverClass* classObserver, ClassMemberObserverClass* memberObserver,
                 FunctionObserverClass* functionObserver, VariableObserverClass* variableObserver,
                 ExpressionObserverClass* expressionObserver, ScopeClass* scope);

    // Runs the lint grammar of the version on the open input and fills the
    // results that every lint request writes; closes the input.
    bool RunLint(LintResultsClass& results);
    void Close() { Lexer.Close(); }
};

}  // namespace dabrin

#endif
