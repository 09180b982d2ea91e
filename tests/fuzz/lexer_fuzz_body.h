#ifndef QVN_TESTS_FUZZ_LEXER_FUZZ_BODY_H
#define QVN_TESTS_FUZZ_LEXER_FUZZ_BODY_H

// One run of arbitrary bytes through both PHP scanners (from a string and from
// a stream), the last-expression scan and language discovery. Shared by the
// libFuzzer target and the regression test over the saved inputs. Returns an
// empty text, or what went wrong; crashes and hangs show themselves.
//
// The first byte chooses how the rest becomes text: bit 0 lets the stream be
// decoded with the detected charset (else UTF-8), bit 1 reads the bytes as
// UTF-8 (else as raw UTF-16 code units, lone surrogates and NULs included).

#include "fuzz_text.h"

#include <dabrin/language_discovery.h>
#include <dabrin/lexical_analyzer.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qvn_fuzz {

// Reads every token; a token loop longer than the text can hold is a hang.
inline std::string DrainTokens(dabrin::LexicalAnalyzerClass& lexer, size_t bound) {
    icu::UnicodeString lexeme;
    for (size_t count = 0;; ++count) {
        if (count > bound) return "more tokens than code units";
        const int token = lexer.NextToken();
        lexer.GetLexeme(lexeme);
        lexer.GetTokenText(lexeme);
        if (lexer.GetCharacterPosition() < 0) return "negative position";
        if (dabrin::IsTerminatingToken(token)) break;
    }
    return lexer.NextToken() == 0 ? "" : "no end after the end";
}

inline std::string LexerFuzzOne(const uint8_t* data, size_t size) {
    if (size == 0) return "";
    const uint8_t mode = data[0];
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    const icu::UnicodeString text = FuzzText(mode, bytes, length);
    std::string problem;
    for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        dabrin::LexicalAnalyzerClass lexer;
        lexer.SetVersion(version);
        lexer.OpenString(text);
        problem = DrainTokens(lexer, static_cast<size_t>(text.length()) + 2);
        if (!problem.empty()) return "string: " + problem;
    }
    std::vector<uint8_t> copy(bytes, bytes + length);
    if (FILE* stream = fmemopen(copy.empty() ? nullptr : copy.data(), copy.size(), "rb")) {
        dabrin::LexicalAnalyzerClass lexer;
        lexer.SetVersion((mode & 4) ? dabrin::PHP_54 : dabrin::PHP_53);
        if (lexer.OpenFile(stream, (mode & 1) ? nullptr : "UTF-8")) {
            problem = DrainTokens(lexer, length + 4);
        }
        fclose(stream);
        if (!problem.empty()) return "stream: " + problem;
    }
    dabrin::LexicalAnalyzerClass lexer;
    if (lexer.LastExpression(text).length() > text.length()) return "expression longer than the code";
    dabrin::LanguageDiscoveryClass discovery;
    if (discovery.Open(text)) {
        discovery.at(text.length());
        discovery.at(text.length() / 2);
    }
    return "";
}

}  // namespace qvn_fuzz

#endif
