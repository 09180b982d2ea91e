// The project task over WordPress (the application corpus's package, every
// .php file), PHP 5.4, every check: no syntax error on a file that PHP 5.4
// syntax covers, and the findings equal the list kept in tests/data, which
// is rewritten only when QVN_REGENERATE_FIXTURES is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "lint/lint_task_support.h"
#include "support/corpus.h"

namespace {

const std::string FINDINGS_FILE = std::string(QVN_TEST_DATA_DIR) + "/lint/wordpress_findings.txt";

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace

using LintCorpusTest = qvn_test::LintTaskTest;

TEST_F(LintCorpusTest, WordPressFindings) {
    const std::string root = std::string(QVN_CORPUS_DIR) + "/application/usr/share/wordpress";
    const std::vector<std::string> covered = qvn_test::CorpusFiles("application");
    ASSERT_GT(covered.size(), 700u);
    const std::set<std::string> coveredSet(covered.begin(), covered.end());

    qvn::LintOptionsClass options;
    options.CheckUninitializedVariables = true;
    options.CheckUnknownIdentifiers = true;
    options.CheckFunctionArgumentCount = true;
    Globals.Environment.Php.Version = dabrin::PHP_54;
    RunProject(wxString::FromUTF8(root), options, 1000000, 600000);
    ASSERT_EQ(1u, Summaries().size());
    EXPECT_GT(Summaries()[0]->TotalFiles, 900);
    EXPECT_EQ(0, Summaries()[0]->SkippedFiles);

    std::vector<std::string> findings;
    for (qvn::LintResultsEventClass* event : Results()) {
        for (const dabrin::LintResultsClass& record : event->LintResults) {
            const std::string file = qvn::IcuToChar(record.UnicodeFileName);
            const std::string message = qvn::IcuToChar(record.Error);
            // The parser's record is the one without a UTF-8 name.
            if (record.FileName.empty()) {
                EXPECT_EQ(0u, coveredSet.count(file)) << "false syntax error: " << file << ": " << message;
            }
            findings.push_back(file.substr(root.size() + 1) + ":" + std::to_string(record.LineNumber) + ": " +
                               message);
        }
    }
    std::sort(findings.begin(), findings.end());
    if (std::getenv("QVN_REGENERATE_FIXTURES")) {
        std::ofstream out(FINDINGS_FILE);
        for (const std::string& line : findings) out << line << "\n";
    }
    EXPECT_EQ(ReadLines(FINDINGS_FILE), findings);
}
