// Lint cases from fixture files (tests/data/dabrin/lint/*.test), each linted
// as a real file. QVN_REGENERATE_FIXTURES=1 (or QVN_UPDATE_FIXTURES=1) rewrites
// the expectations from the results, for a reviewer to read in the diff.
#include "dabrin/fixture_file.h"

#include <dabrin/parser_class.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dabrin::LintResultsClass;
using dabrin::ParserClass;

// One case of a fixture file. ExpectStart and ExpectEnd index the whole file's text, which lets
// RunFixture swap in a new expectation and keep every other byte as it was.
struct FixtureCaseClass {
    std::string Name;
    std::vector<std::string> Modes;
    std::string Input;
    std::string Expected;    // the expect section's lines joined by '\n'
    size_t ExpectStart = 0;  // byte range of the expect section in the file
    size_t ExpectEnd = 0;
};

// Splits the fixture into cases; the lines before the first "===" are comments.
std::vector<FixtureCaseClass> ParseFixture(const std::string& text) {
    std::vector<FixtureCaseClass> cases;
    enum { NONE, INPUT, EXPECT } section = NONE;
    std::vector<std::string> lines;
    // Closes the section in progress: joins the gathered lines and stores them by section. `at` is
    // the offset of the header that ends the section, or the text's size at the end, and becomes
    // ExpectEnd.
    auto finish = [&](size_t at) {
        if (cases.empty()) return;
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
        if (section == INPUT) cases.back().Input = joined;
        // Blank lines at the end of an expectation only separate it from the next case, so they
        // are dropped here. An input keeps its own: the lines "a" and "" give "a\n".
        if (section == EXPECT) {
            while (!joined.empty() && joined.back() == '\n') joined.pop_back();
            cases.back().Expected = joined;
            cases.back().ExpectEnd = at;
        }
        lines.clear();
    };
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without '\n' ends at the text's size; start then passes the size and the
        // loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.rfind("=== ", 0) == 0) {
            finish(start);
            section = NONE;
            cases.push_back({line.substr(4), {}, "", "", 0, 0});
        } else if (!cases.empty() && line.rfind("--- mode:", 0) == 0) {
            // The 9 skips "--- mode:"; the rest splits at whitespace, so " 5.3 5.4" gives two
            // modes.
            std::istringstream modes(line.substr(9));
            for (std::string mode; modes >> mode;) cases.back().Modes.push_back(mode);
        } else if (!cases.empty() && line == "--- file") {
            section = INPUT;
        } else if (!cases.empty() && line == "--- expect") {
            finish(start);
            section = EXPECT;
            cases.back().ExpectStart = end + 1;
        } else if (section != NONE) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    // No header follows the last case, so without this call its expectation would be lost.
    finish(text.size());
    return cases;
}

std::string Describe(bool ok, const LintResultsClass& results) {
    if (ok) return "ok";
    std::string error;
    results.Error.toUTF8String(error);
    return error + "\nline " + std::to_string(results.LineNumber) + ", position " +
           std::to_string(results.CharacterPosition);
}

// The temporary stream closes at the end of its statement, so the bytes are on disk before
// LintFile opens the path. Any mode but "5.3" selects 5.4, which is why RunFixture checks the mode
// first.
std::string LintAsFile(const std::string& input, const std::string& mode, const fs::path& path) {
    std::ofstream(path, std::ios::binary) << input;
    ParserClass parser;
    parser.SetVersion(mode == "5.3" ? dabrin::PHP_53 : dabrin::PHP_54);
    LintResultsClass results;
    const bool ok = parser.LintFile(path.string(), results);
    return Describe(ok, results);
}

void RunFixture(const std::string& name) {
    const fs::path fixture = fs::path(QVN_TEST_DATA_DIR) / "dabrin/lint" / name;
    std::ifstream in(fixture, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<FixtureCaseClass> cases = ParseFixture(text);
    ASSERT_FALSE(cases.empty()) << fixture;
    // The process id keeps test processes running side by side from overwriting each other's
    // input; the cases of one run reuse the path in turn.
    const fs::path input = fs::temp_directory_path() / ("qvn_lint_fixture_" + std::to_string(getpid()) + ".php");
    const bool regenerate = qvn_test::RegenerateFixtures();
    std::string rewritten;
    size_t copied = 0;
    for (const FixtureCaseClass& c : cases) {
        ASSERT_FALSE(c.Modes.empty()) << c.Name;
        std::string actual;
        for (const std::string& mode : c.Modes) {
            ASSERT_TRUE(mode == "5.3" || mode == "5.4") << c.Name << ": mode " << mode;
            const std::string result = LintAsFile(c.Input, mode, input);
            // Describe never returns an empty string, so an empty `actual` marks the first mode,
            // and later modes are compared with it.
            if (actual.empty()) actual = result;
            EXPECT_EQ(result, actual) << c.Name << ": the modes differ; write one case per mode";
        }
        if (regenerate) {
            // Copies the text from the previous expectation's end to this one's start, then writes
            // the new result and the blank line that ParseFixture stripped.
            rewritten += text.substr(copied, c.ExpectStart - copied) + actual + "\n\n";
            copied = c.ExpectEnd;
        } else {
            EXPECT_EQ(actual, c.Expected) << c.Name;
        }
    }
    fs::remove(input);
    if (regenerate) {
        rewritten += text.substr(std::min(copied, text.size()));
        // Leaves a single newline at the end of the file: "ok\n\n" becomes "ok\n".
        while (rewritten.size() > 1 && rewritten.compare(rewritten.size() - 2, 2, "\n\n") == 0) {
            rewritten.pop_back();
        }
        std::ofstream(fixture, std::ios::binary) << rewritten;
    }
}

TEST(LintFixtureTest, Messages) { RunFixture("messages.test"); }

}  // namespace
