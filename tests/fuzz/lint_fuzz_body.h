#ifndef QVN_TESTS_FUZZ_LINT_FUZZ_BODY_H
#define QVN_TESTS_FUZZ_LINT_FUZZ_BODY_H

// One run of arbitrary bytes through both lint grammars, from a string and
// from a stream. Shared by the fuzz target and the regression test over the
// saved inputs. Returns an empty text, or what went wrong; crashes and hangs
// show themselves. The first byte chooses the text as for the lexer
// (lexer_fuzz_body.h): bit 1 reads the rest as UTF-8, else as raw UTF-16 code
// units; bit 2 picks the stream's version.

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
    icu::UnicodeString text;
    if (mode & 2) {
        text = icu::UnicodeString::fromUTF8(
            icu::StringPiece(reinterpret_cast<const char*>(bytes), static_cast<int32_t>(length)));
    } else {
        std::vector<UChar> units(length / 2);
        for (size_t i = 0; i < units.size(); ++i) {
            units[i] = static_cast<UChar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        }
        text.setTo(units.data(), static_cast<int32_t>(units.size()));
    }
    for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        dabrin::ParserClass parser;
        parser.SetVersion(version);
        dabrin::LintResultsClass results;
        const bool ok = parser.LintString(text, results);
        if (ok && !results.Error.isEmpty()) return "string: success with a message";
        if (!ok && !text.isEmpty() && results.Error.isEmpty()) return "string: failure without a message";
        if (results.CharacterPosition < 0 || results.CharacterPosition > text.length()) {
            return "string: position outside the text";
        }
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
