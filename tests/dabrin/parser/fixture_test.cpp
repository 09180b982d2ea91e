// Fixture files tests/data/dabrin/lexer/*.test: several cases per file, each a
// PHP input and the readable token dump it must give.
//
//   === case name
//   --- mode: 5.3|5.4 string|file [crlf]
//   <input lines, joined by LF (CR LF with "crlf"); the line break before
//   "--- tokens" is not part of the input>
//   --- tokens
//   line:position NAME "text"
//
// Run with QVN_UPDATE_FIXTURES=1 (or QVN_REGENERATE_FIXTURES=1) to rewrite the
// expectations from the current scanner; review the diff before committing it.

#include "dabrin/fixture_file.h"
#include "dabrin/lexer_support.h"
#include "dabrin/temp_file.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qvn_test::FixtureCaseClass;

// Reads the case and checks that every token's text stands at its position.
std::string RunCase(const FixtureCaseClass& c, std::string& problem) {
    dabrin::LexicalAnalyzerClass lexer;
    lexer.SetVersion(c.Mode.rfind("5.4", 0) == 0 ? dabrin::PHP_54 : dabrin::PHP_53);
    const bool file = c.Mode.find("file") != std::string::npos;
    qvn_test::TempFileClass temp(file ? c.Input : std::string());
    const bool opened = file ? lexer.OpenFile(temp.Path) : lexer.OpenString(qvn_test::Unicode(c.Input));
    if (!opened && !c.Input.empty()) problem = "cannot open";
    const auto tokens = qvn_test::ReadAll(lexer);
    const icu::UnicodeString text = qvn_test::Unicode(c.Input);
    for (const auto& t : tokens) {
        const icu::UnicodeString tokenText = qvn_test::Unicode(t.text);
        if (t.position < 0 || t.position > text.length() ||
            (t.token > 0 && text.tempSubString(t.position, tokenText.length()) != tokenText)) {
            problem = "token text not at position " + std::to_string(t.position);
        }
    }
    return qvn_test::Dump(tokens);
}

TEST(FixtureTest, TokenDumps) {
    const int count = qvn_test::CheckFixtureFiles(std::filesystem::path(QVN_TEST_DATA_DIR) / "dabrin" / "lexer",
                                                  {"--- tokens", true}, RunCase);
    EXPECT_GE(count, 10);
}

}  // namespace
