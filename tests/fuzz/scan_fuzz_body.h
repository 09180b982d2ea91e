#ifndef QVN_TESTS_FUZZ_SCAN_FUZZ_BODY_H
#define QVN_TESTS_FUZZ_SCAN_FUZZ_BODY_H

// One run of arbitrary bytes through the scan requests of ParserClass: the
// symbols-only grammars (declaration observers only), the full grammars (the
// same with a variable observer), from a string and from a stream, and
// ParseExpression. Returns an empty text, or what went wrong; crashes, leaks
// and hangs show themselves. The first byte chooses the text as for the lexer
// (lexer_fuzz_body.h): bit 1 reads the rest as UTF-8, else as raw UTF-16 code
// units; bit 2 picks the stream's version.

#include "fuzz_text.h"

#include <dabrin/observers.h>
#include <dabrin/parser_class.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qvn_fuzz {

// Counts every declaration callback.
class ScanCounterClass : public dabrin::ClassObserverClass,
                         public dabrin::ClassMemberObserverClass,
                         public dabrin::FunctionObserverClass,
                         public dabrin::VariableObserverClass {
public:
    int Count = 0;
    void ClassFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                    const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&, int) override {
        ++Count;
    }
    void MethodFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                     const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&, int, bool, int,
                     bool) override {
        ++Count;
    }
    void PropertyFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                       const icu::UnicodeString&, const icu::UnicodeString&, int, bool, bool, int) override {
        ++Count;
    }
    void FunctionFound(const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&,
                       const icu::UnicodeString&, const icu::UnicodeString&, int, bool) override {
        ++Count;
    }
    void IncludeFound(const icu::UnicodeString&, int) override { ++Count; }
};

// One string scan; full selects the full grammar.
inline std::string ScanFuzzString(const icu::UnicodeString& text, dabrin::Versions version, bool full) {
    ScanCounterClass counter;
    dabrin::ParserClass parser;
    parser.SetVersion(version);
    parser.SetClassObserver(&counter);
    parser.SetClassMemberObserver(&counter);
    parser.SetFunctionObserver(&counter);
    if (full) parser.SetVariableObserver(&counter);
    dabrin::LintResultsClass results;
    const bool ok = parser.ScanString(text, results);
    const std::string kind = full ? "full scan: " : "symbols scan: ";
    if (!ok && counter.Count > 0) return kind + "declarations reported for a failed scan";
    return CheckFuzzResults(kind, ok, results, text);
}

inline std::string ScanFuzzOne(const uint8_t* data, size_t size) {
    if (size == 0) return "";
    const uint8_t mode = data[0];
    const icu::UnicodeString text = FuzzText(mode, data + 1, size - 1);
    for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        for (bool full : {false, true}) {
            const std::string problem = ScanFuzzString(text, version, full);
            if (!problem.empty()) return problem;
        }
        dabrin::ParserClass parser;
        parser.SetVersion(version);
        dabrin::ScopeClass scope;
        dabrin::VariableClass variable(scope);
        parser.ParseExpression(text, variable);
    }
    std::vector<uint8_t> copy(data + 1, data + size);
    if (FILE* stream = fmemopen(copy.empty() ? nullptr : copy.data(), copy.size(), "rb")) {
        ScanCounterClass counter;
        dabrin::ParserClass parser;
        parser.SetVersion((mode & 4) ? dabrin::PHP_54 : dabrin::PHP_53);
        parser.SetClassObserver(&counter);
        parser.SetFunctionObserver(&counter);
        dabrin::LintResultsClass results;
        const bool ok = parser.ScanFile(stream, icu::UnicodeString("fuzz.php"), results);
        fclose(stream);
        if (ok && !results.Error.isEmpty()) return "stream scan: success with a message";
        if (!ok && counter.Count > 0) return "stream scan: declarations reported for a failed scan";
    }
    return "";
}

}  // namespace qvn_fuzz

#endif
