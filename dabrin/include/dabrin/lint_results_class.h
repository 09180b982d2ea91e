#ifndef DABRIN_LINT_RESULTS_CLASS_H
#define DABRIN_LINT_RESULTS_CLASS_H

// The outcome of a parse: the syntax error's message and where the parser
// stopped. A plain value: copies are deep and independent of their source, so
// the program keeps them in vectors and events. Any thread; one object is not
// shared between threads while it is written.

#include <dabrin/scope.h>

#include <unicode/unistr.h>

#include <string>

namespace dabrin {

class LintResultsClass {
public:
    // The parser's message when the parse failed, such as "syntax error,
    // unexpected T_END, expecting ',' or ';'"; empty after success.
    icu::UnicodeString Error;

    // The name given to the byte-string forms of the file operations; the
    // string operations set it empty.
    std::string FileName;

    // The name given to the stream forms of the file operations.
    icu::UnicodeString UnicodeFileName;

    // The namespace, class and method in force where a scan stopped; the lint
    // requests leave it as it is.
    ScopeClass Scope;

    // The lexer's line (1-based) and UTF-16 position when the parse stopped:
    // just after the token that caused an error, or the end of the input.
    int LineNumber = 0;
    int CharacterPosition = 0;

    // Copies every field of `other` into this object.
    void Copy(const LintResultsClass& other) { *this = other; }

    // Empties the texts and the scope and sets the line and position to 0.
    void Clear();
};

}  // namespace dabrin

#endif
