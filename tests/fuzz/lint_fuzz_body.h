#ifndef QVN_TESTS_FUZZ_LINT_FUZZ_BODY_H
#define QVN_TESTS_FUZZ_LINT_FUZZ_BODY_H

// One run of arbitrary bytes through both lint grammars, from a string and
// from a stream. Shared by the fuzz target and the regression test over the
// saved inputs. Returns an empty text, or what went wrong; crashes and hangs
// show themselves. The first byte chooses the text as for the lexer
// (lexer_fuzz_body.h): bit 1 reads the rest as UTF-8, else as raw UTF-16 code
// units; bit 2 picks the stream's version.

#include "fuzz_text.h"

#include <dabrin/parser_class.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qvn_fuzz {

inline std::string LintFuzzOne(const uint8_t* data, size_t size) {
    if (size == 0) return "";
    const uint8_t mode = data[0];
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    const icu::UnicodeString text = FuzzText(mode, bytes, length);
    for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        dabrin::ParserClass parser;
        parser.SetVersion(version);
        dabrin::LintResultsClass results;
        const bool ok = parser.LintString(text, results);
        const std::string problem = CheckFuzzResults("string: ", ok, results, text);
        if (!problem.empty()) return problem;
    }
    std::vector<uint8_t> copy(bytes, bytes + length);
    if (FILE* stream = fmemopen(copy.empty() ? nullptr : copy.data(), copy.size(), "rb")) {
        dabrin::ParserClass parser;
        parser.SetVersion((mode & 4) ? dabrin::PHP_54 : dabrin::PHP_53);
        dabrin::LintResultsClass results;
        const bool ok = parser.LintFile(stream, icu::UnicodeString("fuzz.php"), results);
        fclose(stream);
        if (ok && !results.Error.isEmpty()) return "stream: success with a message";
    }
    return "";
}

}  // namespace qvn_fuzz

#endif
