#ifndef DABRIN_PARSER_CLASS_H
#define DABRIN_PARSER_CLASS_H

// The parser front end: checks PHP files and strings for syntax errors with
// the PHP 5.3 or 5.4 lint grammar and reports the first error in a
// LintResultsClass value.
//
// Calling order: construct, SetVersion, then any number of requests, each
// complete in itself: it opens the lexer's input, runs one parser and closes
// the input again before it returns, also after an error.
//
// Failures are results, never exceptions: an input that cannot be opened, a
// syntax error, nesting deeper than the parser's 200-entry stack ("memory
// exhausted") and an unknown version all return false.
//
// Threads: a ParserClass belongs to the calling thread; separate objects share
// no state and may run on different threads at the same time.

#include <dabrin/lexical_analyzer.h>
#include <dabrin/lint_results_class.h>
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

    // The lexer's current UTF-16 position; 0 when nothing is open.
    int GetCharacterPosition() const { return Lexer.GetCharacterPosition(); }

private:
    LexicalAnalyzerClass Lexer;
    Versions Version = PHP_53;

    // Runs the lint grammar of the version on the open input and fills the
    // results that every lint request writes; closes the input.
    bool RunLint(LintResultsClass& results);
    void Close() { Lexer.Close(); }
};

}  // namespace dabrin

#endif
