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
// Run with QVN_UPDATE_FIXTURES=1 to rewrite the expectations from the current
// scanner; review the diff before committing it.

#include "dabrin/lexer_support.h"
#include "dabrin/temp_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct FixtureCase {
    std::string name;
    std::string mode;
    std::string input;
    std::string expected;
};

std::vector<FixtureCase> ParseFixture(const std::string& text, std::string& header) {
    std::vector<FixtureCase> cases;
    std::istringstream in(text);
    std::string line;
    enum { HEADER, INPUT, TOKENS } part = HEADER;
    std::vector<std::string> inputLines;
    while (std::getline(in, line)) {
        if (line.rfind("=== ", 0) == 0) {
            cases.push_back(FixtureCase{line.substr(4), "", "", ""});
            part = INPUT;
            inputLines.clear();
        } else if (part == HEADER) {
            header += line + "\n";
        } else if (part == INPUT && line.rfind("--- mode: ", 0) == 0 && cases.back().mode.empty()) {
            cases.back().mode = line.substr(10);
        } else if (part == INPUT && line == "--- tokens") {
            const bool crlf = cases.back().mode.find("crlf") != std::string::npos;
            for (size_t i = 0; i < inputLines.size(); ++i) {
                cases.back().input += (i ? (crlf ? "\r\n" : "\n") : "") + inputLines[i];
            }
            part = TOKENS;
        } else if (part == INPUT) {
            inputLines.push_back(line);
        } else {
            cases.back().expected += line + "\n";
        }
    }
    return cases;
}

// Reads the case and checks that every token's text stands at its position.
std::string RunCase(const FixtureCase& c, std::string& problem) {
    dabrin::LexicalAnalyzerClass lexer;
    lexer.SetVersion(c.mode.rfind("5.4", 0) == 0 ? dabrin::PHP_54 : dabrin::PHP_53);
    const bool file = c.mode.find("file") != std::string::npos;
    qvn_test::TempFileClass temp(file ? c.input : std::string());
    const bool opened = file ? lexer.OpenFile(temp.Path) : lexer.OpenString(qvn_test::Unicode(c.input));
    if (!opened && !c.input.empty()) problem = "cannot open";
    const auto tokens = qvn_test::ReadAll(lexer);
    const icu::UnicodeString text = qvn_test::Unicode(c.input);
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
    const fs::path dir = fs::path(QVN_TEST_DATA_DIR) / "dabrin" / "lexer";
    const bool update = getenv("QVN_UPDATE_FIXTURES") != nullptr;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".test") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string header;
        std::vector<FixtureCase> cases = ParseFixture(buffer.str(), header);
        std::string rewritten = header;
        for (FixtureCase& c : cases) {
            ++count;
            std::string problem;
            const std::string dump = RunCase(c, problem);
            EXPECT_EQ(problem, "") << entry.path().filename() << ": " << c.name;
            if (update) c.expected = dump;
            EXPECT_EQ(dump, c.expected) << entry.path().filename() << ": " << c.name;
            std::string input = c.input;
            for (size_t at; (at = input.find("\r\n")) != std::string::npos;) input.replace(at, 2, "\n");
            rewritten += "=== " + c.name + "\n--- mode: " + c.mode + "\n" + input + "\n--- tokens\n" + c.expected;
        }
        if (update) std::ofstream(entry.path(), std::ios::binary) << rewritten;
    }
    EXPECT_GE(count, 10);
}

}  // namespace
