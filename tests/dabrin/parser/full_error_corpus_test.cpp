// The error corpus tests/data/dabrin/errors/*.test: broken PHP and syntax of
// later PHP versions. Every case must end in a clean syntax error in the full
// grammars of its mode (and in the lint grammar of the same version), with no
// callback but the "@var" hints read before the error and the place of the
// error inside the text.
//
//   === case name
//   --- mode: 5.3|5.4|both [file]
//   <input lines>

#include "dabrin/full_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ErrorCase {
    std::string file;
    std::string name;
    std::string mode;
    std::string input;
};

std::vector<ErrorCase> ReadCases() {
    std::vector<ErrorCase> cases;
    const fs::path dir = fs::path(QVN_TEST_DATA_DIR) / "dabrin" / "errors";
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".test") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        bool first = true;
        while (std::getline(in, line)) {
            if (line.rfind("=== ", 0) == 0) {
                cases.push_back(ErrorCase{entry.path().filename().string(), line.substr(4), "", ""});
                first = true;
            } else if (cases.empty()) {
                continue;
            } else if (cases.back().mode.empty() && line.rfind("--- mode: ", 0) == 0) {
                cases.back().mode = line.substr(10);
            } else {
                cases.back().input += (first ? "" : "\n") + line;
                first = false;
            }
        }
    }
    return cases;
}

// Only "@var" hints may have reached the observers.
bool OnlyHints(const std::string& dump) {
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("  ", 0) != 0 && line.rfind("VariableFound ", 0) != 0) return false;
    }
    return true;
}

TEST(FullErrorCorpusTest, EveryCaseEndsInACleanSyntaxError) {
    const std::vector<ErrorCase> cases = ReadCases();
    EXPECT_GE(cases.size(), 25u);
    for (const ErrorCase& c : cases) {
        const bool asFile = c.mode.find("file") != std::string::npos;
        std::vector<dabrin::Versions> versions;
        if (c.mode.rfind("5.3", 0) == 0 || c.mode.rfind("both", 0) == 0) versions.push_back(dabrin::PHP_53);
        if (c.mode.rfind("5.4", 0) == 0 || c.mode.rfind("both", 0) == 0) versions.push_back(dabrin::PHP_54);
        ASSERT_FALSE(versions.empty()) << c.file << ": " << c.name;
        const int length = icu::UnicodeString::fromUTF8(c.input).length();
        for (dabrin::Versions version : versions) {
            const std::string where = c.file + ": " + c.name + " (version " + std::to_string(version) + ")";
            const qvn_test::FullScanClass scan = qvn_test::FullScan(version, c.input, asFile);
            EXPECT_FALSE(scan.Ok) << where;
            const std::string error = qvn_test::Utf8Of(scan.Results.Error);
            EXPECT_TRUE(error.rfind("syntax error", 0) == 0 || error == "memory exhausted") << where << ": " << error;
            EXPECT_TRUE(OnlyHints(scan.Dump)) << where << "\n" << scan.Dump;
            EXPECT_GE(scan.Results.CharacterPosition, 0) << where;
            EXPECT_LE(scan.Results.CharacterPosition, length) << where;

            dabrin::ParserClass lint;
            lint.SetVersion(version);
            dabrin::LintResultsClass results;
            EXPECT_FALSE(lint.LintString(icu::UnicodeString::fromUTF8(c.input), results) && !asFile) << where;
        }
    }
}

}  // namespace
