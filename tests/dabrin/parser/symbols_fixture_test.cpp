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
// a string (starting in PHP code). Run with QVN_UPDATE_FIXTURES=1 (or
// QVN_REGENERATE_FIXTURES=1) to rewrite the expectations from the current
// parser; review the diff before committing.

#include "dabrin/fixture_file.h"
#include "dabrin/lexer_support.h"
#include "dabrin/temp_file.h"

#include <dabrin/observer_dump.h>
#include <dabrin/parser_class.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qvn_test::Utf8;

using qvn_test::FixtureCaseClass;

std::string ScopeLine(const dabrin::ScopeClass& scope) {
    std::string aliases;
    for (const auto& entry : scope.GetNamespaceAliases()) {
        aliases += (aliases.empty() ? "" : ",") + Utf8(entry.first) + "=" + Utf8(entry.second);
    }
    return "scope namespace=\"" + Utf8(scope.NamespaceName) + "\" class=\"" + Utf8(scope.ClassName) +
           "\" method=\"" + Utf8(scope.MethodName) + "\" anonymous=" +
           std::to_string(scope.GetAnonymousFunctionCount()) + " aliases=\"" + aliases + "\"\n";
}

// Nothing beyond the expectations to check: problem stays empty.
std::string RunCase(const FixtureCaseClass& c, std::string& /*problem*/) {
    dabrin::ParserClass parser;
    parser.SetVersion(c.Mode.rfind("5.4", 0) == 0 ? dabrin::PHP_54 : dabrin::PHP_53);
    dabrin::ObserverDumpClass dump;
    parser.SetClassObserver(&dump);
    parser.SetClassMemberObserver(&dump);
    parser.SetFunctionObserver(&dump);
    dabrin::LintResultsClass results;
    bool outcome;
    if (c.Mode.find("file") != std::string::npos) {
        qvn_test::TempFileClass temp(c.Input);
        outcome = parser.ScanFile(temp.Path, results);
    } else {
        outcome = parser.ScanString(qvn_test::Unicode(c.Input), results);
    }
    return std::string("outcome=") + (outcome ? "true" : "false") + " error=\"" + Utf8(results.Error) +
           "\" line=" + std::to_string(results.LineNumber) + "\n" + ScopeLine(results.Scope) + dump.Text;
}

TEST(SymbolsFixtureTest, ScansReportWhatTheFixturesExpect) {
    const int count = qvn_test::CheckFixtureFiles(std::filesystem::path(QVN_TEST_DATA_DIR) / "dabrin" / "symbols",
                                                  {"--- result", false}, RunCase);
    EXPECT_GE(count, 30);
}

}  // namespace
