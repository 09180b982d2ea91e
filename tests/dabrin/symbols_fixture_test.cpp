// Fixture files tests/data/dabrin/symbols/*.test for the symbols-only scans:
// several cases per file, each a PHP input and what a scan with class, member
// and function observers (and no others) reports.
//
//   === case name
//   --- mode: 5.3|5.4 [file]
//   <input lines, joined by LF>
//   --- result
//   outcome=true|false error="..." line=N
//   scope namespace="..." class="..." method="..." anonymous=N aliases="alias=name,..."
//   <one line per callback, as ObserverDumpClass writes them>
//
// "file" scans a real file (starting in inline HTML); otherwise the input is
// a string (starting in PHP code). Run with QVN_UPDATE_FIXTURES=1 to rewrite
// the expectations from the current parser; review the diff before committing.

#include "dabrin/lexer_support.h"
#include "dabrin/temp_file.h"

#include <dabrin/observer_dump.h>
#include <dabrin/parser_class.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using qvn_test::Utf8;

struct SymbolCase {
    std::string name;
    std::string mode;
    std::string input;
    std::string expected;
};

std::vector<SymbolCase> ParseCases(const std::string& text, std::string& header) {
    std::vector<SymbolCase> cases;
    std::istringstream in(text);
    std::string line;
    enum { HEADER, INPUT, RESULT } part = HEADER;
    std::vector<std::string> inputLines;
    while (std::getline(in, line)) {
        if (line.rfind("=== ", 0) == 0) {
            cases.push_back(SymbolCase{line.substr(4), "", "", ""});
            part = INPUT;
            inputLines.clear();
        } else if (part == HEADER) {
            header += line + "\n";
        } else if (part == INPUT && line.rfind("--- mode: ", 0) == 0 && cases.back().mode.empty()) {
            cases.back().mode = line.substr(10);
        } else if (part == INPUT && line == "--- result") {
            for (size_t i = 0; i < inputLines.size(); ++i) cases.back().input += (i ? "\n" : "") + inputLines[i];
            part = RESULT;
        } else if (part == INPUT) {
            inputLines.push_back(line);
        } else {
            cases.back().expected += line + "\n";
        }
    }
    return cases;
}

std::string ScopeLine(const dabrin::ScopeClass& scope) {
    std::string aliases;
    for (const auto& entry : scope.GetNamespaceAliases()) {
        aliases += (aliases.empty() ? "" : ",") + Utf8(entry.first) + "=" + Utf8(entry.second);
    }
    return "scope namespace=\"" + Utf8(scope.NamespaceName) + "\" class=\"" + Utf8(scope.ClassName) +
           "\" method=\"" + Utf8(scope.MethodName) + "\" anonymous=" +
           std::to_string(scope.GetAnonymousFunctionCount()) + " aliases=\"" + aliases + "\"\n";
}

std::string RunCase(const SymbolCase& c) {
    dabrin::ParserClass parser;
    parser.SetVersion(c.mode.rfind("5.4", 0) == 0 ? dabrin::PHP_54 : dabrin::PHP_53);
    dabrin::ObserverDumpClass dump;
    parser.SetClassObserver(&dump);
    parser.SetClassMemberObserver(&dump);
    parser.SetFunctionObserver(&dump);
    dabrin::LintResultsClass results;
    bool outcome;
    if (c.mode.find("file") != std::string::npos) {
        qvn_test::TempFileClass temp(c.input);
        outcome = parser.ScanFile(temp.Path, results);
    } else {
        outcome = parser.ScanString(qvn_test::Unicode(c.input), results);
    }
    return std::string("outcome=") + (outcome ? "true" : "false") + " error=\"" + Utf8(results.Error) +
           "\" line=" + std::to_string(results.LineNumber) + "\n" + ScopeLine(results.Scope) + dump.Text;
}

TEST(SymbolsFixtureTest, ScansReportWhatTheFixturesExpect) {
    const fs::path dir = fs::path(QVN_TEST_DATA_DIR) / "dabrin" / "symbols";
    const bool update = getenv("QVN_UPDATE_FIXTURES") != nullptr;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".test") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string header;
        std::vector<SymbolCase> cases = ParseCases(buffer.str(), header);
        std::string rewritten = header;
        for (SymbolCase& c : cases) {
            ++count;
            const std::string result = RunCase(c);
            if (update) c.expected = result;
            EXPECT_EQ(result, c.expected) << entry.path().filename() << ": " << c.name;
            rewritten += "=== " + c.name + "\n--- mode: " + c.mode + "\n" + c.input + "\n--- result\n" + c.expected;
        }
        if (update) std::ofstream(entry.path(), std::ios::binary) << rewritten;
    }
    EXPECT_GE(count, 30);
}

}  // namespace
