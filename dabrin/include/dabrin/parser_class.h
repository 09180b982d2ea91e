#ifndef DABRIN_PARSER_CLASS_H
#define DABRIN_PARSER_CLASS_H

// The parser front end: scans PHP files and strings and reports what they
// declare to the observers that are set, or checks them for syntax errors with
// the PHP 5.3 or 5.4 lint grammar, and reports the outcome in a
// LintResultsClass value. A scan uses the fast symbols-only grammar when no
// variable and no expression observer is set, the full grammar otherwise.
//
// Calling order: construct, SetVersion, the observer setters, then any number
// of requests, each complete in itself: it opens the lexer's input, runs one
// parser and closes the input again before it returns, also after an error.
// Every observer callback of a scan arrives on the calling thread before the
// scan returns, and only when the whole input parsed without a syntax error.
//
// Observers are not owned: the caller keeps each one alive while it is set
// and a scan may run; null means that kind of callback is not sent.
//
// Failures are results, never exceptions: an input that cannot be opened, a
// syntax error, nesting deeper than the parser's 200-entry stack ("memory
// exhausted") and an unknown version all return false.
//
// Threads: a ParserClass belongs to the calling thread; separate objects share
// no state and may run on different threads at the same time.

#include <dabrin/lexical_analyzer.h>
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

    void SetClassObserver(ClassObserverClass* observer) { ClassObserver = observer; }
    void SetClassMemberObserver(ClassMemberObserverClass* observer) { ClassMemberObserver = observer; }
    void SetFunctionObserver(FunctionObserverClass* observer) { FunctionObserver = observer; }
    // Non-null selects the full grammar for scans.
    void SetVariableObserver(VariableObserverClass* observer) { VariableObserver = observer; }
    // Non-null selects the full grammar for scans.
    void SetExpressionObserver(ExpressionObserverClass* observer) { ExpressionObserver = observer; }

    // Parses an open stream (the caller's; read from its current position to
    // its end), starting in inline HTML as a file does, and notifies the
    // observers. True when the input parsed without error. When the stream
    // cannot be read the result is false and `results` is untouched;
    // otherwise Error, LineNumber, CharacterPosition, Scope (where the parse
    // stopped) and UnicodeFileName (= fileName) are written.
    bool ScanFile(FILE* file, const icu::UnicodeString& fileName, LintResultsClass& results);

    // The same for the file at `fileName` (a byte-string path), which is
    // written to results.FileName.
    bool ScanFile(const std::string& fileName, LintResultsClass& results);

    // The same for code in memory, read as PHP code from its first character;
    // results.FileName is set empty. An empty string cannot be opened.
    bool ScanString(const icu::UnicodeString& code, LintResultsClass& results);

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

    // Runs the grammar that the version and the observers select on the open
    // input, fills the results that every scan writes and closes the input.
    bool RunScan(LintResultsClass& results);
    // The symbols-only and the full parse of the open input: the parser's
    // result (0 accepted), or -1 when the version has no parser; `scope`
    // receives where the parse stopped.
    int RunSymbolScan(ScopeClass& scope);
    int RunFullScan(ScopeClass& scope);

    // Runs the lint grammar of the version on the open input and fills the
    // results that every lint request writes; closes the input.
    bool RunLint(LintResultsClass& results);
    void Close() { Lexer.Close(); }
};

}  // namespace dabrin

#endif
