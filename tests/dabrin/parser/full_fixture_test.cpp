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
// Every case is also checked for positions inside the text, bodies that
// start before they end, and nodes that read the same once the input is gone. Run with QVN_UPDATE_FIXTURES=1 (or QVN_REGENERATE_FIXTURES=1)
// to rewrite the expectations from the current parser; review the diff before committing.

#include "dabrin/fixture_file.h"
#include "dabrin/full_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qvn_test::FixtureCaseClass;

std::string RunCase(const FixtureCaseClass& c, std::string& problem) {
    const dabrin::Versions version = c.Mode.rfind("5.4", 0) == 0 ? dabrin::PHP_54 : dabrin::PHP_53;
    const bool asFile = c.Mode.find("file") != std::string::npos;
    const qvn_test::FullScanClass scan = qvn_test::FullScan(version, c.Input, asFile);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(c.Input);
    problem = qvn_test::CheckDumpInvariants(scan.Dump, text.length(), qvn_test::LineCount(text));
    if (problem.empty()) problem = qvn_test::KeptNodesProblem(version, c.Input, asFile);
    std::string out = std::string("result ") + (scan.Ok ? "true" : "false") +
                      " line=" + std::to_string(scan.Results.LineNumber) +
                      " pos=" + std::to_string(scan.Results.CharacterPosition);
    if (!scan.Results.Error.isEmpty()) {
        out += " error=" + dabrin::TreeDumperClass::Quote(scan.Results.Error);
    }
    return out + "\n" + scan.Dump;
}

TEST(FullFixtureTest, ObserverDumps) {
    const int count = qvn_test::CheckFixtureFiles(std::filesystem::path(QVN_TEST_DATA_DIR) / "dabrin" / "full",
                                                  {"--- expect", false}, RunCase);
    EXPECT_GE(count, 30);
}

}  // namespace
