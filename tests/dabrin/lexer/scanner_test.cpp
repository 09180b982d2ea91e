// Token tables for both scanners: each row is PHP code read as a string and
// the tokens each version must give (an empty 5.4 column means "the same").

#include "dabrin/lexer_support.h"

#include <gtest/gtest.h>

namespace {

using dabrin::PHP_53;
using dabrin::PHP_54;
using qvn_test::Brief;
using qvn_test::LexString;

// The token columns are in the form Brief writes: a token's name, then its escaped text in quotes,
// with T_END or a bare error name last.
struct ScannerRow {
    const char* code;
    const char* php53;
    const char* php54;  // null: as php53
};

// Rows are read as PHP from their first character, without an open tag; HTML after ?> gives no
// token, like the x in the tags row. A keyword right after -> is a T_STRING, but with a space
// between it is a keyword again. A line end inside the parentheses keeps (int) from being a cast.
// For 0b1012, 5.3 reads 0 and the name b1012, while 5.4 takes 0b101 and then 2.
const ScannerRow kRows[] = {
    // Keywords in any case; longer identifiers are names.
    {"CLASS Class class", "T_CLASS \"CLASS\" T_CLASS \"Class\" T_CLASS \"class\" T_END", nullptr},
    {"classx", "T_STRING \"classx\" T_END", nullptr},
    {"die __halt_compiler __CLASS__ __namespace__ true",
     "T_EXIT \"die\" T_HALT_COMPILER \"__halt_compiler\" T_CLASS_C \"__CLASS__\" "
     "T_NS_C \"__namespace__\" T_STRING \"true\" T_END", nullptr},
    {"trait T {}", "T_STRING \"trait\" T_STRING \"T\" '{' \"{\" '}' \"}\" T_END",
     "T_TRAIT \"trait\" T_STRING \"T\" '{' \"{\" '}' \"}\" T_END"},
    {"function(callable $x)",
     "T_FUNCTION \"function\" '(' \"(\" T_STRING \"callable\" T_VARIABLE \"$x\" ')' \")\" T_END",
     "T_FUNCTION \"function\" '(' \"(\" T_CALLABLE \"callable\" T_VARIABLE \"$x\" ')' \")\" T_END"},
    {"insteadof __TRAIT__", "T_STRING \"insteadof\" T_STRING \"__TRAIT__\" T_END",
     "T_INSTEADOF \"insteadof\" T_TRAIT_C \"__TRAIT__\" T_END"},
    {"$a->trait", "T_VARIABLE \"$a\" T_OBJECT_OPERATOR \"->\" T_STRING \"trait\" T_END", nullptr},
    {"$a->class $a-> class",
     "T_VARIABLE \"$a\" T_OBJECT_OPERATOR \"->\" T_STRING \"class\" T_VARIABLE \"$a\" "
     "T_OBJECT_OPERATOR \"->\" T_CLASS \"class\" T_END", nullptr},
    {"$a->b->c",
     "T_VARIABLE \"$a\" T_OBJECT_OPERATOR \"->\" T_STRING \"b\" T_OBJECT_OPERATOR \"->\" "
     "T_STRING \"c\" T_END", nullptr},
    // Numbers.
    {"0x1F 12 1.5", "T_DNUMBER \"0x1F\" T_LNUMBER \"12\" T_DNUMBER \"1.5\" T_END", nullptr},
    {"0x1g", "T_DNUMBER \"0x1\" T_STRING \"g\" T_END", nullptr},
    {"1..2", "T_DNUMBER \"1.\" T_DNUMBER \".2\" T_END", nullptr},
    {"1e+", "T_LNUMBER \"1\" T_STRING \"e\" '+' \"+\" T_END", nullptr},
    {"1e5 .5E-3 019 9999999999999999999",
     "T_DNUMBER \"1e5\" T_DNUMBER \".5E-3\" T_LNUMBER \"019\" T_LNUMBER \"9999999999999999999\" T_END",
     nullptr},
    {"0X1F", "T_LNUMBER \"0\" T_STRING \"X1F\" T_END", nullptr},
    {"0b101;", "T_LNUMBER \"0\" T_STRING \"b101\" ';' \";\" T_END",
     "T_LNUMBER \"0b101\" ';' \";\" T_END"},
    {"0b1012", "T_LNUMBER \"0\" T_STRING \"b1012\" T_END",
     "T_LNUMBER \"0b101\" T_LNUMBER \"2\" T_END"},
    {"0B1 0b", "T_LNUMBER \"0\" T_STRING \"B1\" T_LNUMBER \"0\" T_STRING \"b\" T_END", nullptr},
    // Casts.
    {"( int )(INTEGER)(bool)(boolean)(real)(double)(float)",
     "T_INT_CAST \"( int )\" T_INT_CAST \"(INTEGER)\" T_BOOL_CAST \"(bool)\" "
     "T_BOOL_CAST \"(boolean)\" T_DOUBLE_CAST \"(real)\" T_DOUBLE_CAST \"(double)\" "
     "T_DOUBLE_CAST \"(float)\" T_END", nullptr},
    {"(string)(binary)(array)(object)(unset)",
     "T_STRING_CAST \"(string)\" T_STRING_CAST \"(binary)\" T_ARRAY_CAST \"(array)\" "
     "T_OBJECT_CAST \"(object)\" T_UNSET_CAST \"(unset)\" T_END", nullptr},
    {"(int", "'(' \"(\" T_STRING \"int\" T_END", nullptr},
    {"(\t\vUnSet\f)(  array  )", "T_UNSET_CAST \"(\\t\\x0BUnSet\\x0C)\" T_ARRAY_CAST \"(  array  )\" T_END", nullptr},
    // Words that are no type, or not alone, leave "(" a token of its own.
    {"( in )(int2)(booleans)( int_x)(arr)",
     "'(' \"(\" T_STRING \"in\" ')' \")\" '(' \"(\" T_STRING \"int2\" ')' \")\" "
     "'(' \"(\" T_STRING \"booleans\" ')' \")\" '(' \"(\" T_STRING \"int_x\" ')' \")\" "
     "'(' \"(\" T_STRING \"arr\" ')' \")\" T_END", nullptr},
    {"( $a )(intval($a))",
     "'(' \"(\" T_VARIABLE \"$a\" ')' \")\" '(' \"(\" T_STRING \"intval\" '(' \"(\" "
     "T_VARIABLE \"$a\" ')' \")\" ')' \")\" T_END", nullptr},
    {"(\nint)", "'(' \"(\" T_STRING \"int\" ')' \")\" T_END", nullptr},
    // Comments.
    {"/**/", "T_COMMENT \"/**/\" T_END", nullptr},
    {"/** x */", "T_DOC_COMMENT \"/** x */\" T_END", nullptr},
    {"/* x */", "T_COMMENT \"/* x */\" T_END", nullptr},
    {"/***/", "T_ERROR_UNTERMINATED_COMMENT", nullptr},
    {"/**", "T_ERROR_UNTERMINATED_COMMENT", nullptr},
    {"/* x", "T_ERROR_UNTERMINATED_COMMENT", nullptr},
    {"# x ?> y", "T_CLOSE_TAG \"?>\" T_END", nullptr},
    {"// x\n$a", "T_VARIABLE \"$a\" T_END", nullptr},
    // Strings.
    {"'it\\'s' \"a\\\"b\"", "T_CONSTANT_ENCAPSED_STRING \"'it\\\\'s'\" "
     "T_CONSTANT_ENCAPSED_STRING \"\\\"a\\\\\\\"b\\\"\" T_END", nullptr},
    {"\"a{$b\"}\"", "T_CONSTANT_ENCAPSED_STRING \"\\\"a{$b\\\"}\\\"\" T_END", nullptr},
    {"`ls`", "T_CONSTANT_ENCAPSED_STRING \"`\" T_END", nullptr},
    {"'abc", "T_ERROR_UNTERMINATED_STRING", nullptr},
    {"\"a{$b", "T_ERROR_UNTERMINATED_STRING", nullptr},
    {"`ls", "T_ERROR_UNTERMINATED_BACKTICK", nullptr},
    // Operators.
    {"=== !== != <> <= >= && || ++ -- <<= >>= << >> => :: \\",
     "T_IS_IDENTICAL \"===\" T_IS_NOT_IDENTICAL \"!==\" T_IS_NOT_EQUAL \"!=\" "
     "T_IS_NOT_EQUAL \"<>\" T_IS_SMALLER_OR_EQUAL \"<=\" T_IS_GREATER_OR_EQUAL \">=\" "
     "T_BOOLEAN_AND \"&&\" T_BOOLEAN_OR \"||\" T_INC \"++\" T_DEC \"--\" T_SL_EQUAL \"<<=\" "
     "T_SR_EQUAL \">>=\" T_SL \"<<\" T_SR \">>\" T_DOUBLE_ARROW \"=>\" "
     "T_PAAMAYIM_NEKUDOTAYIM \"::\" T_NS_SEPARATOR \"\\\\\" T_END", nullptr},
    {"+= -= *= /= .= %= &= |= ^=",
     "T_PLUS_EQUAL \"+=\" T_MINUS_EQUAL \"-=\" T_MUL_EQUAL \"*=\" T_DIV_EQUAL \"/=\" "
     "T_CONCAT_EQUAL \".=\" T_MOD_EQUAL \"%=\" T_AND_EQUAL \"&=\" T_OR_EQUAL \"|=\" "
     "T_XOR_EQUAL \"^=\" T_END", nullptr},
    {"** ... <=>", "'*' \"*\" '*' \"*\" '.' \".\" '.' \".\" '.' \".\" "
     "T_IS_SMALLER_OR_EQUAL \"<=\" '>' \">\" T_END", nullptr},
    // Tags, control characters and identifiers beyond ASCII.
    {"<?php echo 1; ?>x<?= $a",
     "T_OPEN_TAG \"<?php \" T_ECHO \"echo\" T_LNUMBER \"1\" ';' \";\" T_CLOSE_TAG \"?>\" "
     "T_OPEN_TAG_WITH_ECHO \"<?=\" T_VARIABLE \"$a\" T_END", nullptr},
    {"<?php", "T_OPEN_TAG \"<?\" T_STRING \"php\" T_END", nullptr},
    {"\x01\x02$a\x7F\xC3\xA9", "T_VARIABLE \"$a\x7F\xC3\xA9\" T_END", nullptr},
};

TEST(ScannerTest, TokenTablePerVersion) {
    for (const ScannerRow& row : kRows) {
        EXPECT_EQ(Brief(LexString(row.code, PHP_53)), row.php53) << "5.3: " << row.code;
        // Only a null pointer falls back to the 5.3 column; an empty string here would itself be
        // the expected text.
        EXPECT_EQ(Brief(LexString(row.code, PHP_54)), row.php54 ? row.php54 : row.php53)
            << "5.4: " << row.code;
    }
}

// A NUL inside the text is the end of the input.
TEST(ScannerTest, NulInsideTheTextEndsTheInput) {
    // The length is given because a string built from the bare literal would stop at the NUL, and
    // the scanner would then never meet it or the $b behind it.
    const std::string code("$a\0$b", 5);
    EXPECT_EQ(Brief(LexString(code, PHP_54)), "T_VARIABLE \"$a\" T_END");
}

TEST(ScannerTest, LinesCountEveryKindOfLineEnd) {
    const auto tokens = LexString("a\nb\r\nc\rd /* \r\n */ e 'x\ny' f", PHP_53);
    std::vector<int> lines;
    for (const auto& t : tokens) lines.push_back(t.line);
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4, 5, 5, 6, 6, 6}));
}

// Comment and quoted text is passed eight or sixteen units at a time: its
// end, a line end and the end of the input at every place within such a group.
TEST(ScannerTest, CommentAndQuotedTextEndsAtEveryPlaceOfAGroup) {
    // Lengths 0 to 33 move each ending through every place of two groups of sixteen and just
    // beyond.
    for (int n = 0; n < 34; ++n) {
        const std::string run(n, 'x');
        EXPECT_EQ(Brief(LexString("/*" + run + "*/$a", PHP_54)),
                  "T_COMMENT \"/*" + run + "*/\" T_VARIABLE \"$a\" T_END") << n;
        // The * between the two runs has no / after it for n above 0, so it must not be taken for
        // the end of the comment.
        EXPECT_EQ(Brief(LexString("/**" + run + "*" + run + "*/$a", PHP_54)),
                  "T_DOC_COMMENT \"/**" + run + "*" + run + "*/\" T_VARIABLE \"$a\" T_END") << n;
        // A line comment gives no token; it ends at a close tag.
        EXPECT_EQ(Brief(LexString("//" + run + "?>", PHP_54)), "T_CLOSE_TAG \"?>\" T_END") << n;
        // The quote after the backslash must not end the string, wherever in a group the two fall.
        // Brief escapes the backslash, hence two of them in the expected text.
        EXPECT_EQ(Brief(LexString("'" + run + "\\'" + run + "'$a", PHP_54)),
                  "T_CONSTANT_ENCAPSED_STRING \"'" + run + "\\\\'" + run + "'\" T_VARIABLE \"$a\" T_END") << n;
        const auto tokens =
            LexString("/*" + run + "\r\n" + run + "*/ '" + run + "\n" + run + "' //" + run + "\n$a", PHP_54);
        std::vector<int> lines;
        for (const auto& t : tokens) lines.push_back(t.line);
        EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 4})) << n;
        for (const char* open : {"/*", "/**", "//", "'"}) {
            const auto unterminated = LexString(open + run, PHP_54);
            ASSERT_FALSE(unterminated.empty()) << open << n;
            EXPECT_TRUE(dabrin::IsTerminatingToken(unterminated.back().token)) << open << n;
        }
    }
}

// Names and variables are also read eight units at a time: their end at
// every place within a group, keywords only as whole words in any case.
TEST(ScannerTest, NamesEndAtEveryPlaceOfAGroup) {
    // Starts at 1, since a $ with no name after it is a token of its own and not a variable.
    for (int n = 1; n < 20; ++n) {
        const std::string name(n, 'a');
        // Three kinds of name end here at different characters: the variable at =, the plain name
        // only after _9, which belongs to it, and the member name at the closing parenthesis.
        EXPECT_EQ(Brief(LexString("$" + name + "=" + name + "_9($x->" + name + ")", PHP_54)),
                  "T_VARIABLE \"$" + name + "\" '=' \"=\" T_STRING \"" + name + "_9\" '(' \"(\" "
                  "T_VARIABLE \"$x\" T_OBJECT_OPERATOR \"->\" T_STRING \"" + name + "\" ')' \")\" T_END") << n;
    }
    // A keyword followed by more name characters is a plain name, as in classes and
    // __HALT_COMPILERX. A $ ends the name before it, and stands alone when a digit or another $
    // follows.
    EXPECT_EQ(Brief(LexString("classes iF __HALT_COMPILERX \xC3\xA9$\xC3\xA9 $1 $$a", PHP_54)),
              "T_STRING \"classes\" T_IF \"iF\" T_STRING \"__HALT_COMPILERX\" T_STRING \"\xC3\xA9\" "
              "T_VARIABLE \"$\xC3\xA9\" '$' \"$\" T_LNUMBER \"1\" '$' \"$\" T_VARIABLE \"$a\" T_END");
}

// The line ends of long comments and strings are counted a group at a time.
TEST(ScannerTest, LinesAfterLongCommentsAndStrings) {
    std::string body;
    for (int i = 0; i < 40; ++i) body += " * line " + std::to_string(i) + "\n";
    const auto tokens = LexString("/**\n" + body + " */ $a '" + body + "' $b", PHP_54);
    ASSERT_EQ(tokens.size(), 5u);
    EXPECT_EQ(tokens[1].line, 42);
    EXPECT_EQ(tokens[3].line, 82);
    // Enough line ends that the per-lane counts of a comment are summed on the way.
    const auto lines = LexString("/*" + std::string(600000, '\n') + "*/ $a", PHP_54);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].line, 600001);
}

}  // namespace
