// Fixture files tests/data/dabrin/full/*.test: several cases per file, each a
// PHP input and what a scan with every observer attached reports.
//
//   === case name
//   --- mode: 5.3|5.4 [file]
//   <input lines, joined by LF; the line break before "--- expect" is not
//   part of the input>
//   --- expect
//   result true|false line=N pos=N [error="message"]
//   <every observer callback, as ObserverDumpClass writes it>
//
// Every case is also checked for positions inside the text and bodies that
// start before they end. Run with QVN_UPDATE_FIXTURES=1 to rewrite the
// expectations from the current parser; review the diff before committing.

#include "dabrin/full_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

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
    enum { HEADER, INPUT, EXPECT } part = HEADER;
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
        } else if (part == INPUT && line == "--- expect") {
            for (size_t i = 0; i < inputLines.size(); ++i) {
                cases.back().input += (i ? "\n" : "") + inputLines[i];
            }
            part = EXPECT;
        } else if (part == INPUT) {
            inputLines.push_back(line);
        } else {
            cases.back().expected += line + "\n";
        }
    }
    return cases;
}

std::string RunCase(const FixtureCase& c, std::string& problem) {
    const dabrin::Versions version = c.mode.rfind("5.4", 0) == 0 ? dabrin::PHP_54 : dabrin::PHP_53;
    const bool asFile = c.mode.find("file") != std::string::npos;
    const qvn_test::FullScanClass scan = qvn_test::FullScan(version, c.input, asFile);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(c.input);
    problem = qvn_test::CheckDumpInvariants(scan.Dump, text.length(), qvn_test::LineCount(text));
    std::string out = std::string("result ") + (scan.Ok ? "true" : "false") +
                      " line=" + std::to_string(scan.Results.LineNumber) +
                      " pos=" + std::to_string(scan.Results.CharacterPosition);
    if (!scan.Results.Error.isEmpty()) {
        out += " error=" + dabrin::TreeDumperClass::Quote(scan.Results.Error);
    }
    return out + "\n" + scan.Dump;
}

TEST(FullFixtureTest, ObserverDumps) {
    const fs::path dir = fs::path(QVN_TEST_DATA_DIR) / "dabrin" / "full";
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
            rewritten += "=== " + c.name + "\n--- mode: " + c.mode + "\n" + c.input + "\n--- expect\n" + c.expected;
        }
        if (update) std::ofstream(entry.path(), std::ios::binary) << rewritten;
    }
    EXPECT_GE(count, 30);
}

}  // namespace
