// The lint grammars against PHP's own parser over the library corpus
// (php-pear, php-geshi, php-getid3, php-tcpdf). The PHP side (php_corpus_check.php)
// picks the files that `php -l` accepts and that use no syntax newer than
// PHP 5.4, and for each one a ';' or '}' whose removal PHP reports as an error.
//
// Known, intended differences: PHP 8 rejects `$a = &new A;`, string offsets in
// braces (`$s{0}`) and `$a < $b > $c`, which the PHP 5.x grammars accept. The
// PHP side rewrites the first two before asking PHP, so files using them still
// take part; KnownDifferencesWithPhp8 below pins all three.
#include <dabrin/parser_class.h>

#include "support/corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
using dabrin::Versions;

const char* const kPhp = "php -n -d extension=tokenizer -d memory_limit=1G";

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// A fresh directory under the system's temporary directory, removed at the end.
class TempDirClass {
public:
    TempDirClass() {
        std::string pattern = (fs::temp_directory_path() / "qvn_lint_XXXXXX").string();
        if (mkdtemp(pattern.data())) Path = pattern;
    }
    ~TempDirClass() {
        std::error_code ignored;
        if (!Path.empty()) fs::remove_all(Path, ignored);
    }
    fs::path Path;
};

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command and returns its standard output.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    pclose(pipe);
    return out;
}

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, separator)) fields.push_back(field);
    return fields;
}

bool LintPath(Versions version, const std::string& path, LintResultsClass& results) {
    ParserClass parser;
    parser.SetVersion(version);
    return parser.LintFile(path, results);
}

struct CutClass {
    std::string Path;
    size_t Offset;
    int PhpLine;
};

// Lints a copy of the file without the byte at the cut's offset: both
// grammars must fail, the 5.4 one within one line of PHP's error, the 5.3 one
// too when it accepts the original.
void CheckCut(const CutClass& cut, const fs::path& dir, int index) {
    std::ifstream in(cut.Path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_LT(cut.Offset, bytes.size()) << cut.Path;
    ASSERT_TRUE(bytes[cut.Offset] == ';' || bytes[cut.Offset] == '}') << cut.Path;
    bytes.erase(cut.Offset, 1);
    const std::string copy = (dir / ("cut" + std::to_string(index) + ".php")).string();
    std::ofstream(copy, std::ios::binary) << bytes;
    LintResultsClass original53, results53, results54;
    const bool originalPasses53 = LintPath(dabrin::PHP_53, cut.Path, original53);
    EXPECT_FALSE(LintPath(dabrin::PHP_54, copy, results54)) << cut.Path << " @" << cut.Offset;
    EXPECT_NEAR(results54.LineNumber, cut.PhpLine, 1)
        << cut.Path << " @" << cut.Offset << ": " << Utf8(results54.Error);
    EXPECT_FALSE(LintPath(dabrin::PHP_53, copy, results53)) << cut.Path << " @" << cut.Offset;
    if (originalPasses53) {
        EXPECT_NEAR(results53.LineNumber, cut.PhpLine, 1)
            << cut.Path << " @" << cut.Offset << ": " << Utf8(results53.Error);
    }
}

// PHP's verdict on every file of the corpus: the files it accepts pass both
// lint grammars, and copies with a cut fail near PHP's line. Tells how many
// files PHP accepts and how many cuts were checked.
void CheckCorpusAgainstPhp(const std::vector<std::string>& files, int& accepted, size_t& cutCount) {
    TempDirClass dir;
    ASSERT_FALSE(dir.Path.empty());
    const fs::path list = dir.Path / "files.txt";
    {
        std::ofstream out(list);
        for (const std::string& file : files) out << file << '\n';
    }
    const std::string helper = std::string(QVN_TEST_DATA_DIR) + "/dabrin/lint/php_corpus_check.php";
    const std::string report = RunCommand(std::string(kPhp) + " " + Quoted(helper) + " " +
                                   Quoted(list.string()) + " " + Quoted(dir.Path.string()));

    int newer = 0, rejected = 0;
    accepted = 0;
    std::vector<CutClass> cuts;
    for (const std::string& line : Split(report, '\n')) {
        const std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() >= 4 && fields[0] == "CUT") {
            cuts.push_back({fields[1], std::stoul(fields[2]), std::stoi(fields[3])});
            continue;
        }
        ASSERT_GE(fields.size(), 3u) << "unexpected report line: " << line;
        ASSERT_EQ(fields[0], "FILE") << line;
        if (fields[2] == "newer") {
            ++newer;
        } else if (fields[2] == "rejected") {
            ++rejected;
        } else {
            ++accepted;
            LintResultsClass results;
            EXPECT_TRUE(LintPath(dabrin::PHP_54, fields[1], results))
                << fields[1] << " line " << results.LineNumber << ": " << Utf8(results.Error);
        }
    }
    std::printf("corpus: %zu files, %d accepted by PHP, %d newer than 5.4, %d rejected, %zu cuts\n",
                files.size(), accepted, newer, rejected, cuts.size());
    EXPECT_EQ(accepted + newer + rejected, static_cast<int>(files.size()));
    for (size_t i = 0; i < cuts.size(); ++i) CheckCut(cuts[i], dir.Path, static_cast<int>(i));
    cutCount = cuts.size();
}

TEST(LintCorpusTest, FilesPhpAcceptsPassAndCopiesWithACutFailNearPhpsLine) {
    const std::vector<std::string> files = qvn_test::CorpusFiles("library");
    ASSERT_GT(files.size(), 300u) << "the corpus packages (php-pear, php-geshi, ...) are missing";
    int accepted = 0;
    size_t cuts = 0;
    CheckCorpusAgainstPhp(files, accepted, cuts);
    // Debian's PHP libraries are nearly all PHP 5 code that PHP 8 still parses.
    EXPECT_GT(accepted, static_cast<int>(files.size()) * 9 / 10);
    EXPECT_GT(cuts, static_cast<size_t>(accepted) * 9 / 10);
}

// The application corpus holds only files PHP parses within 5.4 syntax: `php
// -l` accepts every one, and so does the lint.
TEST(LintCorpusTest, EveryApplicationFilePassesAsPhpPassesIt) {
    const std::vector<std::string> files = qvn_test::CorpusFiles("application");
    ASSERT_GT(files.size(), 500u) << "the application corpus (wordpress) is missing";
    int accepted = 0;
    size_t cuts = 0;
    CheckCorpusAgainstPhp(files, accepted, cuts);
    EXPECT_EQ(accepted, static_cast<int>(files.size()));
    EXPECT_GT(cuts, files.size() * 9 / 10);
}

// What PHP 8 rejects and the PHP 5.x grammars accept, checked against both.
TEST(LintCorpusTest, KnownDifferencesWithPhp8) {
    const char* const cases[] = {
        "<?php $a = &new A;\n",
        "<?php $s = 'x'; echo $s{0};\n",
        "<?php $a < $b > $c;\n",
    };
    TempDirClass dir;
    ASSERT_FALSE(dir.Path.empty());
    for (const char* code : cases) {
        const std::string path = (dir.Path / "case.php").string();
        std::ofstream(path) << code;
        const std::string php = RunCommand(std::string(kPhp) + " -l " + Quoted(path) + " 2>&1");
        EXPECT_NE(php.find("Errors parsing"), std::string::npos) << code << php;
        for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
            LintResultsClass results;
            EXPECT_TRUE(LintPath(version, path, results)) << code << Utf8(results.Error);
        }
    }
}

}  // namespace
