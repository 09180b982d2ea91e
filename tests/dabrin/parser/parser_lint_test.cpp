// ParserClass's lint requests: what each form reads and writes into the
// results, over real files in a temporary directory.
#include <dabrin/parser_class.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dabrin::LintResultsClass;
using dabrin::ParserClass;

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Gives each test its own new directory and removes it afterwards, also when the test has failed.
class ParserLintTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qvn_parser_XXXXXX").string();
        // mkdtemp replaces the X's inside the string's own buffer, so `pattern` holds the real
        // name afterwards. A failure here keeps the test body from running.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure instead of throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (Dir / name).string();
        // Binary mode keeps the bytes and so the expected offsets exact, and the temporary stream
        // is closed before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Results that a request must not touch when its input cannot be opened.
    static LintResultsClass Sentinel() {
        // No field has the value a cleared result would have, so even a request that only resets a
        // field is noticed. A field added here needs its check in ExpectSentinel.
        LintResultsClass results;
        results.Error = "old error";
        results.FileName = "old.php";
        results.UnicodeFileName = "old unicode.php";
        results.LineNumber = 7;
        results.CharacterPosition = 70;
        results.Scope.ClassName = "OldClass";
        return results;
    }
    static void ExpectSentinel(const LintResultsClass& results) {
        EXPECT_EQ(Utf8(results.Error), "old error");
        EXPECT_EQ(results.FileName, "old.php");
        EXPECT_EQ(Utf8(results.UnicodeFileName), "old unicode.php");
        EXPECT_EQ(results.LineNumber, 7);
        EXPECT_EQ(results.CharacterPosition, 70);
        EXPECT_EQ(Utf8(results.Scope.ClassName), "OldClass");
    }
    fs::path Dir;
};

TEST_F(ParserLintTest, FileByNameStartsInHtmlAndReportsTheErrorsPlace) {
    const std::string path = Write("broken.php", "<html>\n<?php\n$a = 1;\n$b = ;\n");
    // No SetVersion call, so this also covers the version a new parser starts with.
    ParserClass parser;
    LintResultsClass results = Sentinel();
    EXPECT_FALSE(parser.LintFile(path, results));
    EXPECT_EQ(Utf8(results.Error), "syntax error, unexpected ';'");
    EXPECT_EQ(results.FileName, path);
    EXPECT_EQ(Utf8(results.UnicodeFileName), "old unicode.php");  // not written by this form
    EXPECT_EQ(results.LineNumber, 4);
    EXPECT_EQ(results.CharacterPosition, 26);  // the ";" after "$b = "
    EXPECT_EQ(parser.GetCharacterPosition(), 0);  // the input is closed again
    EXPECT_EQ(Utf8(results.Scope.ClassName), "OldClass");  // only scans write the scope

    const std::string good = Write("good.php", "<?php /** doc */ ?>\n<p>html</p>\n<?= $x ?>");
    // The same parser and results are used again: a successful lint must clear the earlier message
    // and replace the file name.
    EXPECT_TRUE(parser.LintFile(good, results)) << Utf8(results.Error);
    EXPECT_TRUE(results.Error.isEmpty());
    EXPECT_EQ(results.FileName, good);
}

TEST_F(ParserLintTest, StreamFormReadsTheCallersStreamAndNamesIt) {
    const std::string path = Write("stream.php", "<?php\necho 1\n");
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ParserClass parser;
    parser.SetVersion(dabrin::PHP_54);
    LintResultsClass results = Sentinel();
    // This form writes the given name to UnicodeFileName and leaves FileName alone, the reverse of
    // the form that takes a path.
    EXPECT_FALSE(parser.LintFile(file, icu::UnicodeString("stream name.php"), results));
    std::fclose(file);  // still the caller's
    EXPECT_EQ(Utf8(results.Error), "syntax error, unexpected T_END, expecting ',' or ';'");
    EXPECT_EQ(Utf8(results.UnicodeFileName), "stream name.php");
    EXPECT_EQ(results.FileName, "old.php");
    EXPECT_EQ(results.LineNumber, 3);
}

TEST_F(ParserLintTest, InputThatCannotBeOpenedLeavesTheResultsUntouched) {
    ParserClass parser;
    LintResultsClass results = Sentinel();
    EXPECT_FALSE(parser.LintFile((Dir / "missing.php").string(), results));
    ExpectSentinel(results);
    // An empty string counts as input that cannot be opened: the call returns false and the old
    // message stays. A caller who reuses results cannot tell this from a syntax error by looking
    // at Error.
    EXPECT_FALSE(parser.LintString(icu::UnicodeString(), results));
    ExpectSentinel(results);
}

TEST_F(ParserLintTest, StringsAreReadAsPhpCode) {
    ParserClass parser;
    LintResultsClass results = Sentinel();
    EXPECT_TRUE(parser.LintString(icu::UnicodeString(";"), results));
    EXPECT_TRUE(results.Error.isEmpty());
    // Unlike the stream form, the string form empties FileName, so no name from an earlier request
    // remains.
    EXPECT_TRUE(results.FileName.empty());
    EXPECT_TRUE(parser.LintString(icu::UnicodeString("$a = 1;"), results));
    // The lexer's error ends the input after a complete statement.
    EXPECT_TRUE(parser.LintString(icu::UnicodeString("$a = 1; 'open"), results));
    // Here the unclosed string ends the input where a value is still due, so the same lexer error
    // now makes the lint fail.
    EXPECT_FALSE(parser.LintString(icu::UnicodeString("$a = 'open"), results));
    EXPECT_EQ(Utf8(results.Error), "syntax error, unexpected T_END");
    // UTF-16 positions: the two-unit character before the error counts twice.
    EXPECT_FALSE(parser.LintString(icu::UnicodeString::fromUTF8("$a = '\xF0\x9F\x98\x80'; ;;)"), results));
    // In UTF-16 units the quote is at 5, the character at 6 and 7, the closing quote at 8, and the
    // three semicolons at 9, 11 and 12. The extra semicolons are empty statements, so the ')' at
    // 13 is the first error.
    EXPECT_EQ(results.CharacterPosition, 13);
}

TEST_F(ParserLintTest, AnUnknownVersionRunsNoParser) {
    ParserClass parser;
    // The value 2 selects neither grammar. The input is still opened, which resets the message,
    // line and position, but nothing is parsed and the result is false.
    parser.SetVersion(static_cast<dabrin::Versions>(2));
    LintResultsClass results = Sentinel();
    EXPECT_FALSE(parser.LintString(icu::UnicodeString("$a = 1;"), results));
    EXPECT_TRUE(results.Error.isEmpty());
    EXPECT_EQ(results.LineNumber, 1);
    EXPECT_EQ(results.CharacterPosition, 0);
    // The same parser works again once it has a version with a grammar.
    parser.SetVersion(dabrin::PHP_54);
    EXPECT_TRUE(parser.LintString(icu::UnicodeString("$a = [1];"), results));
}

// Parsers on different threads share nothing: each gets the results it would
// get alone.
TEST(ParserLintThreadsTest, ParsersOnSeveralThreadsAgreeWithASingleOne) {
    std::vector<std::string> inputs;
    // With i % 5 extra parentheses, only every fifth function is well formed. The short array
    // after it needs 5.4, so 5.4 accepts 8 of the 40 inputs and 5.3 none, and a mix-up between
    // versions or inputs shows in the output.
    for (int i = 0; i < 40; ++i) {
        inputs.push_back("function f" + std::to_string(i) + "($a) { return $a" +
                         std::string(i % 5, ')') + "; }\n$x = [" + std::to_string(i) + "];");
    }
    // Appends to `out` without clearing it, so repeated rounds add up. One parser serves all
    // inputs of a call, and the shared `inputs` are only read.
    auto lintAll = [&inputs](dabrin::Versions version, std::vector<std::string>& out) {
        ParserClass parser;
        parser.SetVersion(version);
        for (const std::string& input : inputs) {
            LintResultsClass results;
            const bool ok = parser.LintString(icu::UnicodeString::fromUTF8(input), results);
            out.push_back((ok ? "ok " : "error ") + Utf8(results.Error) + " " +
                          std::to_string(results.CharacterPosition));
        }
    };
    std::vector<std::string> expected53, expected54;
    // The expected results are made on this thread before any other starts.
    lintAll(dabrin::PHP_53, expected53);
    lintAll(dabrin::PHP_54, expected54);
    // Sized before the threads start: each writes only its own element, and the outer vector never
    // reallocates under them.
    std::vector<std::vector<std::string>> outputs(8);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < outputs.size(); ++t) {
        // `t` is captured by value because the loop goes on changing it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                // Odd threads lint as 5.4 and even ones as 5.3, so both grammars run at the same
                // time.
                lintAll(t % 2 ? dabrin::PHP_54 : dabrin::PHP_53, outputs[t]);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < outputs.size(); ++t) {
        const std::vector<std::string>& expected = t % 2 ? expected54 : expected53;
        // Five rounds of 40 inputs make 200 entries. The check is an ASSERT so that the comparison
        // below does not run over a list of the wrong length.
        ASSERT_EQ(outputs[t].size(), expected.size() * 5);
        for (size_t i = 0; i < outputs[t].size(); ++i) {
            // Entry i belongs to input i % 40, as every round goes through the inputs in the same
            // order.
            EXPECT_EQ(outputs[t][i], expected[i % expected.size()]) << "thread " << t;
        }
    }
}

TEST(LintResultsTest, CopiesAreDeepAndClearEmptiesEverything) {
    LintResultsClass first;
    first.Error = "syntax error";
    first.FileName = "a.php";
    first.UnicodeFileName = "b.php";
    first.LineNumber = 3;
    first.CharacterPosition = 30;
    first.Scope.ClassName = "A";
    first.Scope.AddNamespaceAlias("\\Long\\Name", "Short");
    LintResultsClass second;
    second.Copy(first);
    // Cleared after the copy, so that any storage the two still shared would show as missing
    // values in `second`.
    first.Clear();
    EXPECT_TRUE(first.Error.isEmpty());
    EXPECT_TRUE(first.FileName.empty());
    EXPECT_TRUE(first.UnicodeFileName.isEmpty());
    // Clear sets the line to 0, whereas a lint that opened its input reports lines from 1.
    EXPECT_EQ(first.LineNumber, 0);
    EXPECT_EQ(first.CharacterPosition, 0);
    EXPECT_TRUE(first.Scope.ClassName.isEmpty());
    // An alias that is not known resolves to an empty string, which shows that Clear dropped the
    // alias as well.
    EXPECT_TRUE(first.Scope.ResolveAlias("Short").isEmpty());
    EXPECT_EQ(Utf8(second.Error), "syntax error");
    EXPECT_EQ(second.FileName, "a.php");
    EXPECT_EQ(Utf8(second.UnicodeFileName), "b.php");
    EXPECT_EQ(second.LineNumber, 3);
    EXPECT_EQ(second.CharacterPosition, 30);
    EXPECT_EQ(Utf8(second.Scope.ClassName), "A");
    EXPECT_EQ(Utf8(second.Scope.ResolveAlias("Short")), "\\Long\\Name");
}

}  // namespace
