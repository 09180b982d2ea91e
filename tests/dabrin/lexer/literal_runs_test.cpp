// The full grammars' token feed reads a run of array elements of literal data
// ahead and hands the grammar one token with their nodes built; the
// symbols-only scan passes over the literal-only rest of an array literal.
// Whatever the input, the observers must receive exactly what the plain feed
// (one token at a time, every literal reduced by the grammar) gives them, and
// the verdict, message, line and position must be the same.

#include "../../../dabrin/src/parser/full_parser_observer.h"
#include "../../../dabrin/src/parser/symbol_parser_observer.h"
#include "dabrin/full_support.h"
#include "dabrin/symbols_support.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using dabrin::Versions;
using qvn_test::FullScanClass;
using qvn_test::Utf8Of;

// Scans with and without the literal runs.
struct BothScansClass {
    FullScanClass Runs;
    FullScanClass Plain;
};

BothScansClass ScanBoth(Versions version, const std::string& code, bool asFile = false) {
    BothScansClass both;
    both.Runs = qvn_test::FullScan(version, code, asFile);
    dabrin::FullParserReadsLiteralRuns = false;
    both.Plain = qvn_test::FullScan(version, code, asFile);
    dabrin::FullParserReadsLiteralRuns = true;
    return both;
}

void ExpectSame(const BothScansClass& both, const std::string& what) {
    EXPECT_EQ(both.Runs.Ok, both.Plain.Ok) << what;
    EXPECT_EQ(Utf8Of(both.Runs.Results.Error), Utf8Of(both.Plain.Results.Error)) << what;
    EXPECT_EQ(both.Runs.Results.LineNumber, both.Plain.Results.LineNumber) << what;
    EXPECT_EQ(both.Runs.Results.CharacterPosition, both.Plain.Results.CharacterPosition) << what;
    EXPECT_EQ(both.Runs.Dump, both.Plain.Dump) << what;
}

// The symbols-only scan (declaration observers only) of the file at path, or
// of code as a string when path is empty, with the array skip on and off.
void ExpectSymbolsSkipChangesNothing(Versions version, const std::string& code, const std::string& path,
                                     const std::string& what) {
    FullScanClass scans[2];
    for (bool skip : {true, false}) {
        dabrin::SymbolParserSkipsLiteralArrays = skip;
        FullScanClass& scan = scans[skip ? 0 : 1];
        dabrin::ObserverDumpClass dump;
        dabrin::ParserClass parser;
        parser.SetVersion(version);
        parser.SetClassObserver(&dump);
        parser.SetClassMemberObserver(&dump);
        parser.SetFunctionObserver(&dump);
        scan.Ok = path.empty() ? parser.ScanString(icu::UnicodeString::fromUTF8(code), scan.Results)
                               : parser.ScanFile(path, scan.Results);
        scan.Dump = dump.Text;
    }
    dabrin::SymbolParserSkipsLiteralArrays = true;
    ExpectSame(BothScansClass{scans[0], scans[1]}, what + " (symbols-only scan)");
}

// Inputs around every place where a run starts, stops or must not be taken.
const char* const kCases[] = {
    // plain runs: keys, signs, numbers of each form, strings, nesting
    "$a = array(1, 2, 3);",
    "$a = array(0 => 600, 1 => -600, -2 => +7, 0x1F => 1.5e3, 010 => .5);",
    "$a = array('k' => 'v', \"d\" => 'x', 'e\\'s' => \"t\\n\", 'b\\\\' => 1,);",
    "$a = array(1 => array(2 => 3, 4), array(), array(5), 'n' => array('x' => array(-1)));",
    "$a = array(\n  1\n  =>\n  'two\nlines',\n  3,\n);\n$b = 1;",
    "$a = array();",
    "$a = array(1, 2, );",
    // runs broken by anything else, before, inside and after
    "$a = array($x, 1, 2, f(3), 4 => $y, 5 => 6, 7 + 8, 9 => 10 . 'a', 11);",
    "$a = array(1, - - 2, +-3, 4 => -$x, 5 => - 6);",
    "$a = array(1 => true, 2 => null, FOO, \\N\\C, 'k' => self::X, 3);",
    "$a = array(\"x$y\", \"{$z}\", <<<EOT\nh $v\nEOT\n, <<<'EOT'\nnow\nEOT\n, 1);",
    "$a = array(1, 2 => &$r, 3, list($q) = $w, 4);",
    "$a = array(1, function () { return array(2, 3); }, 4 => array(5));",
    "$a = array(1 /* c */, 2, /** doc */ 3, // line\n 4, # hash\n 5);",
    "$a = array(1, /* @var Foo $x */ 2, 3); $x = 1;",
    "$a = array(1, 2 ?>\n<?php , 3);",
    "$a = array(1, 2 ?><?= 5, 3);",
    "$a = array(1, __LINE__, __FILE__, 2);",
    "$a = array(1 => array(2 => array(3 => array(4 => array(5)))));",
    "$a = array(array(1) => 2, array() => array(), 'x' => array(array(-1, +2), array('k' => FOO)));",
    "$a = array(1 => array(2, $x), 3 => array(4, f()), 5 => array(6, array(7, 8 + 9)), 10);",
    "$a = array(true, false, null, 'k' => PHP_EOL, FOO => BAR, 1 => -BAZ, Foo::BAR, \\Foo, f, g());",
    "$a = array(array (1), array\n(2), ARRAY(3), Array ( 4 ));",
    // arrays in static places: defaults, constants, properties
    "class C { const K = 1; var $p = array(1, 2 => -3, 'x' => array(4)); public static $q = array(-1, +2);"
    " function f($a = array(1, 2), $b = array('k' => 'v')) { static $s = array(1, 2); } }",
    "function f($a = array(1, 2)) {} const K = 3;",
    // brackets of other kinds around and inside
    "$a = f(1, 2, array(3, 4), 5)[0] + $b[1] + $c{2};",
    "$a = array(1, $b[2], $c[array(3, 4)], 5 => $d{0}, 6);",
    "$a = \"{$b[1]} ${c}\" . array(1, 2);",
    "$a = (array) 1 + (int) 2; $b = array (1, 2); $c = ARRAY(3, 4); $d = array\n(5);",
    "function f(array $a, $b = array(1)) { return array(1, 2); }",
    "if ($a) { $b = array(1, 2); } else { $c = array(3); } foreach (array(1, 2) as $k => $v) {}",
    // errors inside, right after and before a run
    "$a = array(1, 2, ;",
    "$a = array(1, 2 3);",
    "$a = array(1 => 2 => 3);",
    "$a = array(1, 2",
    "$a = array(1, 'unterminated",
    "$a = array(1,, 2);",
    "$a = array(1, 2));",
    "$a = array(, 1);",
    "array(1, 2);",
    "$a = array(1, 2)",
    "$a = array(1 2);",
    "$a = array 1, 2);",
    "$a = Foo::array(1, 2);",
    "$a = array(1, 2)->b(3, 4);",
};

TEST(LiteralRunsTest, ObserversHearTheSameAsFromThePlainFeed) {
    for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        for (const char* body : kCases) {
            const std::string code = std::string("<?php\n") + body;
            ExpectSame(ScanBoth(version, code), code);
            ExpectSame(ScanBoth(version, code, true), code + " (as a file)");
        }
    }
}

TEST(LiteralRunsTest, SymbolsScanDeclaresTheSameWithAndWithoutTheArraySkip) {
    for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        for (const char* body : kCases) {
            const std::string code = std::string("<?php\n") + body;
            ExpectSymbolsSkipChangesNothing(version, code, std::string(), code);
            qvn_test::TempFileClass file(code);
            ExpectSymbolsSkipChangesNothing(version, std::string(), file.Path, code + " (as a file)");
        }
        for (int depth : {1, 30, 31, 32, 60, 110}) {
            std::string code = "<?php class C { var $p = array(0, ";
            for (int i = 0; i < depth; ++i) code += "array(-1 => ";
            code += "2";
            for (int i = 0; i < depth; ++i) code += ")";
            code += "); function f() {} }";
            ExpectSymbolsSkipChangesNothing(version, code, std::string(), "depth " + std::to_string(depth));
        }
    }
}

// The nodes of either feed belong to the observer, not to the input: an
// observer that keeps them reads the same texts once the input is freed
// (long literals once aliased the input).
TEST(LiteralRunsTest, KeptNodesReadTheSameAfterTheInputIsGone) {
    std::vector<std::string> bodies(std::begin(kCases), std::end(kCases));
    bodies.push_back("$a = array('this literal is longer than twenty-seven characters', 2);");
    bodies.push_back("$a = array(1 => array(\"a double-quoted literal of more than 27 characters\" => -5));");
    for (bool runs : {true, false}) {
        dabrin::FullParserReadsLiteralRuns = runs;
        for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
            for (const std::string& body : bodies) {
                const std::string code = "<?php\n" + body;
                EXPECT_EQ(qvn_test::KeptNodesProblem(version, code), "") << code;
                EXPECT_EQ(qvn_test::KeptNodesProblem(version, code, true), "") << code << " (as a file)";
            }
        }
    }
    dabrin::FullParserReadsLiteralRuns = true;
}

TEST(LiteralRunsTest, ShortArraysAndTheirIndexesKeepTheirMeaning) {
    for (const char* body : {"$a = [1, 2, 'k' => [3, -4]];", "$a = array([1, 2], 3, [4 => 5]);",
                             "$a = f()[1]; $b = [1, 2][0];", "$a = array(1, [2, 3)];"}) {
        const std::string code = std::string("<?php\n") + body;
        ExpectSame(ScanBoth(dabrin::PHP_54, code), code);
    }
}

// Nested literal arrays are read ahead only as deep as the plain parse finds
// room on its stack: at every depth both feeds accept or run out alike.
TEST(LiteralRunsTest, NestingAtEveryDepthEndsAlike) {
    for (int depth = 1; depth <= 110; ++depth) {
        for (const char* open : {"array(", "array(1, 'k' => ", "array(-1 => +"}) {
            std::string code = "<?php $a = array(0, ";
            for (int i = 0; i < depth; ++i) code += open;
            code += "2";
            for (int i = 0; i < depth; ++i) code += ")";
            code += ");";
            for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
                ExpectSame(ScanBoth(version, code), std::string(open) + " x " + std::to_string(depth));
            }
        }
    }
}

// Nesting beyond the parser's stack ends the same way with either feed.
TEST(LiteralRunsTest, DeepNestingRunsOutOfStackAlike) {
    std::string deep = "<?php $a = ";
    for (int i = 0; i < 120; ++i) deep += "array(1, ";
    deep += "2";
    for (int i = 0; i < 120; ++i) deep += ")";
    deep += ";";
    for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        const BothScansClass both = ScanBoth(version, deep);
        ExpectSame(both, "deep nesting");
        EXPECT_FALSE(both.Runs.Ok);
        EXPECT_EQ(Utf8Of(both.Runs.Results.Error), "memory exhausted");
    }
}

// The installed PHP libraries are mostly literal array data. The files are
// split in shards, so that the runs go in parallel.
constexpr int kShards = 8;

class LiteralRunsCorpusTest : public ::testing::TestWithParam<std::tuple<Versions, int>> {};

TEST_P(LiteralRunsCorpusTest, FilesGiveTheSameDumps) {
    const Versions version = std::get<0>(GetParam());
    const int shard = std::get<1>(GetParam());
    const std::vector<std::string> files = qvn_test::CorpusFiles("library");
    ASSERT_GE(files.size(), 100u) << "the PHP corpus packages are missing";
    for (size_t i = static_cast<size_t>(shard); i < files.size(); i += kShards) {
        const std::string& path = files[i];
        dabrin::ObserverDumpClass runs;
        dabrin::ObserverDumpClass plain;
        dabrin::LintResultsClass runsResults;
        dabrin::LintResultsClass plainResults;
        for (dabrin::ObserverDumpClass* dump : {&runs, &plain}) {
            dabrin::FullParserReadsLiteralRuns = dump == &runs;
            dabrin::ParserClass parser;
            parser.SetVersion(version);
            parser.SetClassObserver(dump);
            parser.SetClassMemberObserver(dump);
            parser.SetFunctionObserver(dump);
            parser.SetVariableObserver(dump);
            parser.SetExpressionObserver(dump);
            parser.ScanFile(path, dump == &runs ? runsResults : plainResults);
        }
        // Kept nodes are read again after the 5.4 scans, with either feed.
        if (version == dabrin::PHP_54) {
            EXPECT_EQ(qvn_test::KeptNodesProblemOf(version, std::string(), path), "") << path;
        }
        dabrin::FullParserReadsLiteralRuns = true;
        if (version == dabrin::PHP_54) {
            EXPECT_EQ(qvn_test::KeptNodesProblemOf(version, std::string(), path), "") << path;
        }
        ExpectSymbolsSkipChangesNothing(version, std::string(), path, path);
        EXPECT_EQ(Utf8Of(runsResults.Error), Utf8Of(plainResults.Error)) << path;
        EXPECT_EQ(runsResults.LineNumber, plainResults.LineNumber) << path;
        EXPECT_EQ(runsResults.CharacterPosition, plainResults.CharacterPosition) << path;
        EXPECT_TRUE(runs.Text == plain.Text) << path << ": the dumps differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, LiteralRunsCorpusTest,
                         ::testing::Combine(::testing::Values(dabrin::PHP_53, dabrin::PHP_54),
                                            ::testing::Range(0, kShards)));

}  // namespace
