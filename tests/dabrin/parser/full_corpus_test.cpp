// The full grammars over the library corpus (the one bench/run reads too):
// every file gets the same verdict and message from the full 5.4 grammar as from the 5.4 lint grammar,
// and what the observers receive for every accepted file is well formed
// (positions inside the text, bodies that start before they end).

#include "dabrin/full_support.h"
#include "support/corpus.h"

#include <dabrin/lexical_analyzer.h>
#include <dabrin/parser_class.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The UTF-16 length and the line count of a file as the lexer reads it.
void TextSize(const std::string& path, dabrin::Versions version, int& length, int& lines) {
    dabrin::LexicalAnalyzerClass lexer;
    lexer.SetVersion(version);
    length = 0;
    lines = 0;
    if (!lexer.OpenFile(path)) return;
    while (lexer.NextToken() > 0) {
    }
    length = lexer.GetCharacterPosition();
    lines = lexer.GetLineNumber();
}

TEST(FullCorpusTest, SameVerdictAsLintAndWellFormedDumps) {
    const std::vector<std::string> files = qvn_test::CorpusFiles("library");
    ASSERT_GE(files.size(), 100u) << "the PHP corpus packages are missing";
    int accepted = 0;
    for (const std::string& path : files) {
        dabrin::ParserClass lint;
        lint.SetVersion(dabrin::PHP_54);
        dabrin::LintResultsClass lintResults;
        const bool lintOk = lint.LintFile(path, lintResults);

        int length, lines;
        TextSize(path, dabrin::PHP_54, length, lines);
        qvn_test::InvariantObserverClass check(length, lines);
        dabrin::ParserClass parser;
        parser.SetVersion(dabrin::PHP_54);
        parser.SetClassObserver(&check);
        parser.SetClassMemberObserver(&check);
        parser.SetFunctionObserver(&check);
        parser.SetVariableObserver(&check);
        parser.SetExpressionObserver(&check);
        dabrin::LintResultsClass results;
        const bool ok = parser.ScanFile(path, results);
        EXPECT_EQ(ok, lintOk) << path << ": " << qvn_test::Utf8Of(results.Error) << " / "
                              << qvn_test::Utf8Of(lintResults.Error);
        if (ok) {
            ++accepted;
            EXPECT_EQ(check.Problem, "") << path;
            EXPECT_GT(check.Callbacks, 0) << path;
        } else {
            EXPECT_EQ(qvn_test::Utf8Of(results.Error), qvn_test::Utf8Of(lintResults.Error)) << path;
            EXPECT_EQ(results.LineNumber, lintResults.LineNumber) << path;
        }
    }
    EXPECT_GE(accepted, static_cast<int>(files.size()) / 2);
}

}  // namespace
