// The analyzer's fast reads of literal data (NextLiteralToken and
// SkipNumberElements) against the scanner: the same tokens, texts, lexemes,
// lines and positions, also right beside the tokens they must leave to it.

#include "dabrin/lexer_support.h"
#include "dabrin/temp_file.h"

#include <gtest/gtest.h>

namespace {

using dabrin::LexicalAnalyzerClass;
using qvn_test::LexedToken;
using qvn_test::TempFileClass;
using qvn_test::Unicode;
using qvn_test::Utf8;

LexedToken Read(LexicalAnalyzerClass& lexer, bool literal) {
    return qvn_test::DescribeToken(lexer, literal ? lexer.NextLiteralToken() : lexer.NextToken());
}

std::string Line(const LexedToken& t) {
    return std::to_string(t.token) + " [" + qvn_test::Escape(t.text) + "] [" + qvn_test::Escape(t.lexeme) +
           "] line=" + std::to_string(t.line) + " pos=" + std::to_string(t.position);
}

// Every token to the end, one line each.
std::string ReadRest(LexicalAnalyzerClass& lexer, bool literal) {
    std::string out;
    for (int i = 0; i < 1000; ++i) {
        const LexedToken t = Read(lexer, literal);
        out += Line(t) + "\n";
        if (dabrin::IsTerminatingToken(t.token)) break;
    }
    return out;
}

// Inputs with each token the fast read takes and its near misses.
const char* const kSnippets[] = {
    "array(1, 0x1F, 017, 1.5, 1e3, .5, 0b11, 0x, 0xg, 0X1, 12abc, 3)",
    "'a\\'b' 'a\\\\' 'x\\y' 'multi\nline\r\nx\ry' '' '\\' ",
    "'unterminated",
    "( int ) (int) (  array  ) (1) (\t1) () (\n1) (x",
    "- -1 -- -= -> + +1 ++ += => = == === =\n> -\n1",
    "ARRAY Array arrayx array_x array1 array\xC3\xA9 array( aRrAy (",
    "\r\n  \t\x0B\x0C\x01 , ) \r\r\n\n,",
    "1 /* c */ , // x\n # y\n /** d */ 2 ?> html <?php 3,",
    "\"double $x\" <<<EOT\nbody\nEOT\n, 4",
    "1,2,3=>4,5\n=>\n-6,",
};

TEST(LiteralScanTest, NextLiteralTokenReadsWhatNextTokenReads) {
    for (const char* snippet : kSnippets) {
        for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
            const std::string code = std::string("<?php ") + snippet;
            LexicalAnalyzerClass scanned, fast;
            scanned.SetVersion(version);
            fast.SetVersion(version);
            ASSERT_TRUE(scanned.OpenString(Unicode(code)));
            ASSERT_TRUE(fast.OpenString(Unicode(code)));
            EXPECT_EQ(ReadRest(fast, true), ReadRest(scanned, false)) << snippet;

            TempFileClass file(code);
            ASSERT_TRUE(fast.OpenFile(file.Path));
            ASSERT_TRUE(scanned.OpenFile(file.Path));
            EXPECT_EQ(ReadRest(fast, true), ReadRest(scanned, false)) << "file: " << snippet;
        }
    }
}

TEST(LiteralScanTest, SkippedNumberElementsLeaveTheScanWhereTheScannerWouldBe) {
    struct Case {
        const char* Code;  // read from its first character
        bool WithSigns;
        int Elements;      // what SkipNumberElements passes
    };
    const Case cases[] = {
        {"1, 2 ,\n 3 => 4,\r\n 0x1F=>5, 6)", false, 4},
        {"1, -2, 3,", false, 1},
        {"1, -2, 3 => -4,", true, 3},
        {"1, 2 => 3 => 4,", false, 1},
        {"1, 2 = > 3,", false, 1},
        {"1,, 2,", false, 1},
        {"1, 2.5, 3,", false, 1},
        {"1, 0x, 3,", false, 1},
        {"1, 2 /* c */, 3,", false, 1},
        {"1\r\n,\r2\n,\n\n3", false, 2},
        {"x, 1,", false, 0},
        {", 1,", false, 0},
        {"1", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
            LexicalAnalyzerClass skipping, scanned;
            skipping.SetVersion(version);
            scanned.SetVersion(version);
            const icu::UnicodeString code = Unicode(std::string(c.Code) + " ;");
            ASSERT_TRUE(skipping.OpenString(code));
            ASSERT_TRUE(scanned.OpenString(code));
            EXPECT_EQ(skipping.SkipNumberElements(c.WithSigns), c.Elements) << c.Code;
            if (c.Elements > 0) {
                // The scanner reads on to the same "," and line.
                int commas = 0;
                while (commas < c.Elements) {
                    const int token = scanned.NextToken();
                    ASSERT_FALSE(dabrin::IsTerminatingToken(token)) << c.Code;
                    if (token == ',') ++commas;
                }
                EXPECT_EQ(skipping.GetCharacterPosition(), scanned.GetCharacterPosition()) << c.Code;
                EXPECT_EQ(skipping.GetLineNumber(), scanned.GetLineNumber()) << c.Code;
                icu::UnicodeString a, b;
                skipping.GetTokenText(a);
                scanned.GetTokenText(b);
                EXPECT_EQ(Utf8(a), ",");
                EXPECT_EQ(Utf8(b), ",");
            }
            EXPECT_EQ(ReadRest(skipping, false), ReadRest(scanned, false)) << c.Code;
        }
    }
}

// A rewound scan reads the same tokens again.
TEST(LiteralScanTest, RewindingReadsTheSameTokensAgain) {
    LexicalAnalyzerClass lexer;
    ASSERT_TRUE(lexer.OpenString(Unicode("$a = array(1,\n 'x' => 2) /* c */ ?>\nhtml<?php f();")));
    lexer.NextToken();
    const LexicalAnalyzerClass::ScanMarkClass mark = lexer.MarkScan();
    const std::string first = ReadRest(lexer, false);
    lexer.RewindScan(mark);
    EXPECT_EQ(ReadRest(lexer, false), first);
    EXPECT_EQ(lexer.NextToken(), 0);
}

}  // namespace
