// The analyzer's fast reads of literal data (NextLiteralToken and
// SkipLiteralArrayRest) against the scanner: the same tokens, texts, lexemes,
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

// Arrays nest inside an element as deep as the pass over the rest of a
// literal opens them, and no deeper, however little each level takes.
TEST(LiteralScanTest, SkippedLiteralArraysNestAsDeepAsThePass) {
    for (int levels : {30, 31, 32, 40}) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += "array(";
            close += ")";
        }
        const icu::UnicodeString code = Unicode(open + "1" + close + ", 2, 3) ;");
        LexicalAnalyzerClass lexer;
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
