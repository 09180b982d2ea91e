// Heredoc and nowdoc tokens: closing lines, line counts, lexemes.

#include "dabrin/lexer_support.h"

#include <gtest/gtest.h>

namespace {

using dabrin::TokenClass;
using qvn_test::Brief;
using qvn_test::LexString;

TEST(HeredocTest, ClosingLinesAndLineCounts) {
    auto tokens = LexString("<<<EOT\na\nEOT;\n", dabrin::PHP_53);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].token, TokenClass::T_CONSTANT_ENCAPSED_STRING);
    EXPECT_EQ(tokens[0].text, "<<<EOT\na\nEOT");
    EXPECT_EQ(tokens[0].lexeme, "a");
    EXPECT_EQ(tokens[1].token, ';');
    EXPECT_EQ(tokens[1].line, 3);
    EXPECT_EQ(tokens[2].token, 0);
    EXPECT_EQ(tokens[2].line, 4);

    // Only the \n before the closing label is cut from the lexeme; the \r of that pair stays, so
    // the body ends in "two\r".
    tokens = LexString("<<<EOT\r\none\r\ntwo\r\nEOT\r\n$x", dabrin::PHP_54);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].line, 4);
    EXPECT_EQ(tokens[0].lexeme, "one\r\ntwo\r");
    EXPECT_EQ(tokens[1].text, "$x");
    EXPECT_EQ(tokens[1].line, 5);
}

TEST(HeredocTest, TableOfOpenersAndClosingLines) {
    struct Row { const char* code; const char* tokens; };
    // A closing label must start its line and be followed by a line end, with at most one ";"
    // between. So in the fourth row " EOT;", "EOT;;", "EOT );" and "EOTX" are body and the last
    // EOT closes, while "EOT;" at the very end of the input closes nothing.
    const Row rows[] = {
        {"<<<EOT\nEOT;\n", "T_CONSTANT_ENCAPSED_STRING \"<<<EOT\\nEOT\" ';' \";\" T_END"},
        {"<<< \"EOT\"\nx\nEOT\n", "T_CONSTANT_ENCAPSED_STRING \"<<< \\\"EOT\\\"\\nx\\nEOT\" T_END"},
        {"<<<'EOT'\n$x\nEOT;\n", "T_CONSTANT_ENCAPSED_STRING \"<<<'EOT'\\n$x\\nEOT\" ';' \";\" T_END"},
        {"<<<EOT\n EOT;\nEOT;;\nEOT );\nEOTX\nEOT\n",
         "T_CONSTANT_ENCAPSED_STRING \"<<<EOT\\n EOT;\\nEOT;;\\nEOT );\\nEOTX\\nEOT\" T_END"},
        {"<<<EOT\n EOT;\n", "T_ERROR_UNTERMINATED_STRING"},
        {"<<<EOT\n", "T_ERROR_UNTERMINATED_STRING"},
        {"<<<EOT\nx\nEOT;", "T_ERROR_UNTERMINATED_STRING"},
        {"<<<EOT x\n", "T_SL \"<<\" '<' \"<\" T_STRING \"EOT\" T_STRING \"x\" T_END"},
        {"<<<\"EOT'\n", "T_SL \"<<\" '<' \"<\" T_ERROR_UNTERMINATED_STRING"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Brief(LexString(row.code, dabrin::PHP_53)), row.tokens) << row.code;
        EXPECT_EQ(Brief(LexString(row.code, dabrin::PHP_54)), row.tokens) << row.code;
    }
}

TEST(HeredocTest, LexemeIsTheBody) {
    struct Row { const char* code; const char* lexeme; };
    // In the nowdoc row the spaces that open the body are left out, while \n stays a backslash and
    // an n.
    const Row rows[] = {
        {"<<<EOT\none\ntwo\nEOT;\n", "one\ntwo"},
        {"<<<EOT\nEOT;\n", ""},
        {"<<<'N'\n  $a\\n\nN\n", "$a\\n"},
    };
    for (const Row& row : rows) {
        const auto tokens = LexString(row.code, dabrin::PHP_53);
        ASSERT_FALSE(tokens.empty());
        EXPECT_EQ(tokens[0].lexeme, row.lexeme) << row.code;
    }
}

}  // namespace
