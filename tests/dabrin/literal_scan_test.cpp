// The analyzer's fast reads of literal data (NextLiteralToken and
// SkipLiteralElements) against the scanner: the same tokens, texts, lexemes,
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

TEST(LiteralScanTest, SkippedLiteralElementsLeaveTheScanWhereTheScannerWouldBe) {
    struct Case {
        std::string Code;  // read from its first character
        int Room;          // what the nesting may take, with 6 for every array
        int Elements;      // what SkipLiteralElements passes
    };
    const Case cases[] = {
        {"1, 2 ,\n 3 => 4,\r\n 0x1F=>5, 6)", 1, 4},
        {"1, -2, 3,", 1, 1},
        {"1, -2, 3 => -4,", 2, 3},
        {"1, 2 => 3 => 4,", 1, 1},
        {"1, 2 = > 3,", 1, 1},
        {"1,, 2,", 1, 1},
        {"1, 2.5, 3,", 1, 1},
        {"1, 0x, 3,", 1, 1},
        {"1, 2 /* c */, 3,", 1, 1},
        {"1\r\n,\r2\n,\n\n3", 1, 2},
        {"x, 1,", 1, 0},
        {", 1,", 1, 0},
        {"1", 1, 0},
        {"", 1, 0},
        {"1, 2,", 0, 0},
        // Single-quoted strings, also across lines and with escapes.
        {"'a', 'b\\'c' => 'd\\\\', 'x\ny\r\nz\rw' => 1, \"q\", 2,", 1, 3},
        {"'a' 'b', 1,", 1, 0},
        {"'unterminated, 1,", 1, 0},
        {"-'a', 1,", 2, 0},
        // Nested arrays while the room holds them.
        {"array(1, 2), array(), array(3,), 4 => array(5 => array(6)), x", 20, 4},
        {"array(1, 2), array(), array(3,), 4 => array(5 => array(6)), x", 12, 3},
        {"array(1, 2), 3,", 6, 0},
        {"array(-1), 2,", 7, 0},
        {"array(-1), 2,", 8, 2},
        {"ARRAY (1), Array\n(\n2\n),", 7, 2},
        {"array(1) => array(2), 3,", 7, 2},
        {"array( 1), array(\t2), array( ), array(array(3)), 4,", 13, 5},
        {"array(array(3)), 4,", 12, 0},
        {"array(array), 4,", 13, 0},
        {"array(array( int )), 4,", 13, 0},
        {"array(/* c */ 1), 2,", 7, 0},
        {"array(1,, 2), 3,", 7, 0},
        {"array(1 2), 3,", 7, 0},
        {"array(,), 3,", 7, 0},
        {"array(1, 2", 7, 0},
        {"array(FOO), 3,", 7, 0},
        {"arrays(1), 3,", 7, 0},
        {"-array(1), 3,", 8, 0},
    };
    for (const Case& c : cases) {
        for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
            LexicalAnalyzerClass skipping, scanned;
            skipping.SetVersion(version);
            scanned.SetVersion(version);
            const icu::UnicodeString code = Unicode(c.Code + " ;");
            ASSERT_TRUE(skipping.OpenString(code));
            ASSERT_TRUE(scanned.OpenString(code));
            EXPECT_EQ(skipping.SkipLiteralElements(c.Room, 6), c.Elements) << c.Code;
            if (c.Elements > 0) {
                // The scanner reads on to the same "," outside the nested arrays, and line.
                int commas = 0;
                int depth = 0;
                while (commas < c.Elements) {
                    const int token = scanned.NextToken();
                    ASSERT_FALSE(dabrin::IsTerminatingToken(token)) << c.Code;
                    depth += token == '(' ? 1 : token == ')' ? -1 : 0;
                    if (token == ',' && depth == 0) ++commas;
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

// Arrays nest inside an element as deep as the pass over the rest of a
// literal opens them, and no deeper, however little each level takes.
TEST(LiteralScanTest, SkippedLiteralElementsNestAsDeepAsThePass) {
    for (int levels : {30, 31, 32, 40}) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += "array(";
            close += ")";
        }
        const icu::UnicodeString code = Unicode(open + "1" + close + ", 2, 3) ;");
        LexicalAnalyzerClass lexer;
        ASSERT_TRUE(lexer.OpenString(code));
        EXPECT_EQ(lexer.SkipLiteralElements(1, 0), levels <= 31 ? 2 : 0) << levels;
        ASSERT_TRUE(lexer.OpenString(code));
        int failedAt = -1;
        EXPECT_EQ(lexer.SkipLiteralArrayRest(1, 0, failedAt), levels <= 31) << levels;
        if (levels <= 31) {
            EXPECT_EQ(lexer.NextToken(), ';');
        } else {
            // Stopped at the "(" that would open one level too many.
            EXPECT_EQ(failedAt, 31 * 6 + 5);
            EXPECT_EQ(lexer.NextToken(), dabrin::TokenClass::T_ARRAY);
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
