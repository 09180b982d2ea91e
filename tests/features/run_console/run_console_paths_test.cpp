// The run console's text helpers: quoting for the splitter, the path scanner
// against ICU's matcher on the same expression, and "Store Command" proposals.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include <unicode/regex.h>
#include <wx/ffile.h>
#include <wx/process.h>
#include <wx/sstream.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "features/run_console/run_console_paths.h"
#include "project/files/file_types.h"
#include "project/tasks/process_with_heartbeat_class.h"

namespace qvn {
namespace {

// Quoting and splitting must be exact inverses: the list mixes blanks, both kinds of quotes, a
// backslash, shell signs, control characters, UTF-8 and the empty word, and the result is compared
// word for word.
TEST(QuoteCommandWordTest, SplitGivesTheWordsBack) {
    const std::vector<wxString> words = {
        "plain", "a b", "it's", "\"x\"", "back\\slash", "$HOME", "`id`", "a;b", "tab\there", "new\nline",
        wxString::FromUTF8("\xc3\xa9t\xc3\xa9"), "", "'", "''", "-q", "/usr/bin/php"};
    wxString line;
    // A blank follows every word, the last one too. The empty word needs a quoted form of its own,
    // or it would leave nothing but one more blank, and the blank at the end must not add a word.
    for (const wxString& word : words) line += QuoteCommandWord(word) + " ";
    std::vector<wxString> split;
    wxString error;
    ASSERT_TRUE(SplitCommandLine(line, split, error)) << error;
    EXPECT_EQ(split, words);
}

TEST(QuoteCommandWordTest, PhpPrintsTheQuotedFilePathExactly) {
    wxString php = FindExecutable("php", wxString());
    if (php.empty()) GTEST_SKIP() << "php-cli is not installed";
    // CreateTempFileName creates a file of that name, so the directory takes a name of its own.
    wxString dir = wxFileName::CreateTempFileName("qvn-run") + "-dir";
    wxString spaced = dir + "/a dir";
    ASSERT_TRUE(wxFileName::Mkdir(spaced, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    wxString script = spaced + "/it's \"x\".php";
    // The unnamed wxFFile closes at the end of the statement, so the script is on disk before php
    // reads it.
    wxFFile(script, "w").Write("<?php echo __FILE__;");
    std::vector<wxString> words;
    wxString error;
    ASSERT_TRUE(SplitCommandLine(QuoteCommandWord(php) + " " + QuoteCommandWord(script), words, error));
    std::vector<const wchar_t*> argv;
    // These pointers lead into the strings of words, which must stay unchanged until wxExecute
    // returns. An argument array ends with a null pointer and passes the words on without
    // splitting them again.
    for (const wxString& w : words) argv.push_back(w.wc_str());
    argv.push_back(nullptr);
    wxProcess process;
    process.Redirect();
    wxExecute(argv.data(), wxEXEC_SYNC, &process);
    wxStringOutputStream output;
    process.GetInputStream()->Read(output);
    EXPECT_EQ(wxString::FromUTF8(output.GetString().utf8_str()), script);
    wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

// The reference the scanner is compared with: it searches again and again with ICU's own matcher
// and records each match as start and length in UTF-16 units. The matcher refers to text without
// copying it, so text must outlive the walk.
std::vector<PathMatchClass> IcuWalk(const wxString& expression, const icu::UnicodeString& text) {
    std::vector<PathMatchClass> matches;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(expression.ToStdString(wxConvUTF8));
    std::unique_ptr<icu::RegexMatcher> matcher(new icu::RegexMatcher(pattern, 0, status));
    EXPECT_TRUE(U_SUCCESS(status));
    matcher->reset(text);
    for (int32_t c = 0; c < text.length();) {
        matcher->region(c, text.length(), status);
        if (!matcher->find(status)) break;
        // Start and end count from the beginning of the text, not from the region, so they need no
        // offset added.
        int32_t s = matcher->start(status);
        int32_t e = matcher->end(status);
        matches.push_back({s, e - s});
        // The search goes on one unit past the end, so the unit right after a match is never
        // looked at; a match from 75 to 98 continues at 99. The extra step also keeps an empty
        // match from looping forever.
        c = e + 1;
    }
    return matches;
}

icu::UnicodeString Unicode(const wxString& text) {
    return icu::UnicodeString::fromUTF8(text.ToStdString(wxConvUTF8));
}

TEST(PathScannerTest, MatchesTheExpressionOnGeneratedLines) {
    std::vector<wxString> wildcards = FileTypeClass().GetAllSourceFileExtensions();
    // A name without an extension joins the list before the expression and the scanner are built,
    // as both must come from the same wildcards. It is also among the pieces below, so that lines
    // can contain it.
    wildcards.push_back("crontab");
    const wxString expression = FileNameRegularExpression(wildcards);
    PathScannerClass scanner(wildcards);
    const std::vector<wxString> pieces = {"/", " ", "\t", ".", "a", "php", "crontab", ":", "1", "(",
                                          wxString::FromUTF8("\xc3\xa9"), "\n"};
    // The fixed seed and plain remainders give the same lines with every standard library, so a
    // failing block number can be reproduced.
    std::mt19937 random(20261226);
    size_t total = 0;
    // Blocks of 100 lines, so that the walk also crosses line ends.
    for (int block = 0; block < 200; ++block) {
        wxString text;
        for (int line = 0; line < 100; ++line) {
            size_t length = random() % 121;
            wxString row;
            while (row.length() < length) row += pieces[random() % (pieces.size() - 1)];
            // The line break is the last piece and is left out of the random choice, so it only
            // ends lines. Left cuts a longer piece at the limit: 118 characters plus "crontab"
            // make 125, and a length of 120 keeps just "cr" of it.
            text += row.Left(length) + pieces.back();
        }
        icu::UnicodeString u = Unicode(text);
        std::vector<PathMatchClass> found = scanner.Scan(u);
        ASSERT_EQ(found, IcuWalk(expression, u)) << "block " << block;
        total += found.size();
    }
    EXPECT_GT(total, 500u);  // the mix really holds paths
}

TEST(PathScannerTest, MatchesTheExpressionOnRealPhpOutput) {
    std::vector<wxString> wildcards = FileTypeClass().GetAllSourceFileExtensions();
    const wxString expression = FileNameRegularExpression(wildcards);
    PathScannerClass scanner(wildcards);
    // Samples of differing shape: a blank in a directory, two paths on one line, an extension in
    // capitals, a name starting with a dot, and a path that ends with the text.
    const wxString text =
        "PHP Parse error:  syntax error, unexpected token \"{\", expecting variable in /tmp/site dir/bad.php on "
        "line 2\n"
        "PHP Warning:  Undefined variable $x in /srv/site/index.php on line 3\n"
        "/srv/a.php /srv/b.php\n"
        "PHP Stack trace:\nPHP   1. {main}() /srv/ex.php:0\n#0 /srv/lib.PHP(12): f()\n"
        "/var/www/.htaccess\n /a/b c/d.e /x/y.js";
    icu::UnicodeString u = Unicode(text);
    std::vector<PathMatchClass> found = scanner.Scan(u);
    EXPECT_EQ(found, IcuWalk(expression, u));
    ASSERT_GE(found.size(), 3u);
    icu::UnicodeString first;
    // A match includes the blank on either side of the path. Here it starts at 75 with length 23,
    // while the path itself takes the 21 units from 76. extractBetween wants an end, not a length.
    u.extractBetween(found[0].Start, found[0].Start + found[0].Length, first);
    EXPECT_EQ(first, Unicode(" /tmp/site dir/bad.php "));
}

// What php writes for a parse error, warnings, notices and an uncaught
// exception with its trace, in a directory with a blank (stdout and stderr).
wxString RealPhpOutput(const wxString& php, const wxString& dir) {
    wxFFile(dir + "/bad.php", "w").Write("<?php\nfunction {\n");
    wxFFile(dir + "/run.php", "w")
        .Write("<?php\nfunction f($a) { echo $undefined; throw new Exception('x'); }\n"
               "echo $x[1], \"\\n\"; var_dump(__FILE__); f(1);\n");
    wxString output;
    for (const wxString& script : {dir + "/bad.php", dir + "/run.php"}) {
        // The -d settings override php.ini, so the messages do not depend on the machine's
        // configuration. Both scripts end in an error on purpose, which is why the exit code is
        // not checked.
        std::vector<const wchar_t*> argv = {php.wc_str(), L"-d", L"display_errors=stderr", L"-d",
                                            L"log_errors=1", L"-d", L"error_log=", script.wc_str(), nullptr};
        wxProcess process;
        process.Redirect();
        wxExecute(argv.data(), wxEXEC_SYNC, &process);
        wxStringOutputStream out;
        wxStringOutputStream err;
        process.GetInputStream()->Read(out);
        process.GetErrorStream()->Read(err);
        // Standard output comes first and errors after it, whatever order php wrote them in.
        output += out.GetString() + err.GetString();
    }
    return output;
}

TEST(PathScannerTest, MatchesTheExpressionOnWhatPhpWrites) {
    wxString php = FindExecutable("php", wxString());
    if (php.empty()) GTEST_SKIP() << "php-cli is not installed";
    wxString root = wxFileName::CreateTempFileName("qvn-php-out") + "-dir";
    wxString dir = root + "/site dir";
    ASSERT_TRUE(wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    wxString output = RealPhpOutput(php, dir);
    // Without these checks the comparison could pass on output that lacks the messages it is meant
    // to cover.
    ASSERT_TRUE(output.Contains("PHP Parse error:")) << output;
    ASSERT_TRUE(output.Contains("Stack trace:")) << output;
    std::vector<wxString> wildcards = FileTypeClass().GetAllSourceFileExtensions();
    icu::UnicodeString u = Unicode(output);
    std::vector<PathMatchClass> found = PathScannerClass(wildcards).Scan(u);
    EXPECT_EQ(found, IcuWalk(FileNameRegularExpression(wildcards), u));
    EXPECT_GE(found.size(), 3u) << output;
    wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
}

TEST(PathScannerTest, IrregularWildcardsRunTheExpression) {
    // Wildcards with signs inside the name: "a?c.*x" fits abc.zx with b for the question mark and
    // z for the star.
    const std::vector<wxString> wildcards = {"*.php", "a?c.*x"};
    PathScannerClass scanner(wildcards);
    icu::UnicodeString u = Unicode("see /p/abc.zx and /q/r.php\n");
    EXPECT_EQ(scanner.Scan(u), IcuWalk(FileNameRegularExpression(wildcards), u));
    // Two empty lists would also be equal, so at least one match is required.
    EXPECT_FALSE(scanner.Scan(u).empty());
}

TEST(ProposeStoredCommandTest, SplitsExecutableArgumentsAndDescription) {
    struct Case {
        const char* line;
        const char* executable;
        const char* arguments;
        const char* description;
    };
    // The executable loses its quotes, while the arguments keep theirs as typed. The description
    // is the last part of the executable's path, but stays empty without arguments; blanks at the
    // end do not count as any.
    const Case cases[] = {
        {"php -q script.php", "php", "-q script.php", "php"},
        {"'/opt/my php/php' -v", "/opt/my php/php", "-v", "php"},
        {"/usr/bin/php", "/usr/bin/php", "", ""},
        {"/usr/bin/php   ", "/usr/bin/php", "", ""},
        {"/usr/bin/php  -r 'echo 1;'", "/usr/bin/php", "-r 'echo 1;'", "php"},
    };
    for (const Case& c : cases) {
        // A new proposal for each case keeps values of the case before from meeting an
        // expectation.
        StoredCommandProposalClass proposal;
        ASSERT_TRUE(ProposeStoredCommand(c.line, proposal)) << c.line;
        EXPECT_EQ(proposal.Executable, c.executable) << c.line;
        EXPECT_EQ(proposal.Arguments, c.arguments) << c.line;
        EXPECT_EQ(proposal.Description, c.description) << c.line;
    }
    StoredCommandProposalClass proposal;
    // A line of blanks and one with an unclosed quote yield no proposal.
    EXPECT_FALSE(ProposeStoredCommand("   ", proposal));
    EXPECT_FALSE(ProposeStoredCommand("'php -v", proposal));
}

}  // namespace
}  // namespace qvn
