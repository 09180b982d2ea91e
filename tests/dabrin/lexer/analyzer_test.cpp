// The lexical analyzer over strings and real files: start conditions, lexemes,
// lines, positions, reopening and failed opens.

#include "dabrin/lexer_support.h"
#include "dabrin/temp_file.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using dabrin::LexicalAnalyzerClass;
using dabrin::TokenClass;
using qvn_test::Brief;
using qvn_test::LexString;
using qvn_test::ReadAll;
using qvn_test::TempFileClass;
using qvn_test::Unicode;
using qvn_test::Utf8;

// Checked by the compiler, so making one of these classes copyable stops the build instead of
// failing a run. The buffers expose raw pointers such as Buffer, Current and Limit, and a
// member-wise copy would leave two objects pointing into one allocation.
static_assert(!std::is_copy_constructible<LexicalAnalyzerClass>::value, "no shared buffers");
static_assert(!std::is_copy_assignable<LexicalAnalyzerClass>::value, "no shared buffers");
static_assert(!std::is_copy_constructible<dabrin::UCharBufferClass>::value, "no shared windows");
static_assert(!std::is_copy_constructible<dabrin::UCharBufferedFileClass>::value, "no shared windows");

// The version is set before OpenFile because an open scan keeps the version it began with. The
// check is EXPECT and not ASSERT because a fatal assertion can only be used in a function
// returning void.
std::string LexFile(const std::string& bytes, dabrin::Versions version = dabrin::PHP_53) {
    TempFileClass file(bytes);
    LexicalAnalyzerClass lexer;
    lexer.SetVersion(version);
    EXPECT_TRUE(lexer.OpenFile(file.Path));
    return Brief(ReadAll(lexer));
}

// A fresh analyzer behaves like one at its end: token 0, no lexeme, line and position 0. Opening
// an empty string is refused and leaves it in that same state, so callers may go on calling
// NextToken.
TEST(AnalyzerTest, NothingOpenGivesTheEnd) {
    LexicalAnalyzerClass lexer;
    EXPECT_EQ(lexer.NextToken(), 0);
    icu::UnicodeString lexeme;
    EXPECT_FALSE(lexer.GetLexeme(lexeme));
    EXPECT_EQ(lexer.GetLineNumber(), 0);
    EXPECT_EQ(lexer.GetCharacterPosition(), 0);
    EXPECT_FALSE(lexer.OpenString(icu::UnicodeString()));
    EXPECT_EQ(lexer.NextToken(), 0);
}

// The same seven characters give three tokens and the end when opened as a string, but only the
// end when opened as a file, where text before an open tag is inline HTML and is skipped.
TEST(AnalyzerTest, StringStartsInCodeAndFileInHtml) {
    const auto tokens = LexString("echo 1;", dabrin::PHP_53);
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].token, TokenClass::T_ECHO);
    EXPECT_EQ(tokens[0].lexeme, "echo");
    EXPECT_EQ(tokens[1].token, TokenClass::T_LNUMBER);
    EXPECT_EQ(tokens[1].lexeme, "1");
    EXPECT_EQ(tokens[2].token, ';');
    EXPECT_EQ(tokens[2].lexeme, ";");
    EXPECT_EQ(tokens[3].token, 0);
    EXPECT_EQ(LexFile("echo 1;"), "T_END");
    EXPECT_EQ(LexFile("x<?php echo 1;"),
              "T_OPEN_TAG \"<?php \" T_ECHO \"echo\" T_LNUMBER \"1\" ';' \";\" T_END");
}

TEST(AnalyzerTest, InlineHtmlLinesAndXmlDeclaration) {
    TempFileClass file("a\nb\n<?php x");
    LexicalAnalyzerClass lexer;
    ASSERT_TRUE(lexer.OpenFile(file.Path));
    auto tokens = ReadAll(lexer);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].token, TokenClass::T_OPEN_TAG);
    EXPECT_EQ(tokens[0].line, 3);
    EXPECT_EQ(tokens[0].position, 4);
    EXPECT_EQ(tokens[1].text, "x");

    // This XML declaration has no "?>", and the "<?php" on the next line is still found. The
    // checks below add that "xml" matches in either case, and that a longer word such as "xmlfoo"
    // makes "<?" an ordinary short open tag.
    TempFileClass xml("<?xml\n<?php x");
    ASSERT_TRUE(lexer.OpenFile(xml.Path));
    tokens = ReadAll(lexer);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].text, "x");
    EXPECT_EQ(tokens[1].line, 2);
    EXPECT_EQ(LexFile("<?XML version?><?php x"), "T_OPEN_TAG \"<?php \" T_STRING \"x\" T_END");
    EXPECT_EQ(LexFile("<?xmlfoo x"), "T_OPEN_TAG \"<?\" T_STRING \"xmlfoo\" T_STRING \"x\" T_END");
}

TEST(AnalyzerTest, LineNumberFollowsTheScanPosition) {
    const auto tokens = LexString("a\nb", dabrin::PHP_53);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].line, 1);
    EXPECT_EQ(tokens[1].line, 2);
}

// "trait" is a plain name under the starting version and a keyword under PHP_54. The text has to
// be opened again after SetVersion for the change to show.
TEST(AnalyzerTest, VersionTakesEffectAtTheNextOpen) {
    LexicalAnalyzerClass lexer;
    lexer.OpenString(Unicode("trait"));
    EXPECT_EQ(lexer.NextToken(), TokenClass::T_STRING);
    lexer.SetVersion(dabrin::PHP_54);
    lexer.OpenString(Unicode("trait"));
    EXPECT_EQ(lexer.NextToken(), TokenClass::T_TRAIT);
}

// Only a backslash before the surrounding quote or before another backslash is dropped. Sequences
// such as \n and \$ stay as two characters, so a lexeme is not the string's run-time value. A
// backquoted command yields just its closing backquote.
TEST(AnalyzerTest, LexemesUnescapeOnePairOfQuotes) {
    struct Row { const char* code; const char* lexeme; };
    const Row rows[] = {
        {"'it\\'s'", "it's"},
        {"\"a\\\"b\\\\c\"", "a\"b\\c"},
        {"'\"'", "\""},
        {"''", ""},
        {"'a\\nb\\$'", "a\\nb\\$"},
        {"\"x\\n\\$\"", "x\\n\\$"},
        {"`ls`", "`"},
    };
    for (const Row& row : rows) {
        const auto tokens = LexString(row.code, dabrin::PHP_53);
        ASSERT_GE(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].token, TokenClass::T_CONSTANT_ENCAPSED_STRING) << row.code;
        EXPECT_EQ(tokens[0].lexeme, row.lexeme) << row.code;
    }
}

// An unterminated comment gives -1 and no lexeme, while the normal end and an unterminated
// backquote (-3) give a lexeme of one NUL. The expected value is built with std::string(1, '\0')
// because a "\0" literal would compare as an empty text.
TEST(AnalyzerTest, LexemesAtErrorsAndAtTheEnd) {
    auto tokens = LexString("/* x", dabrin::PHP_53);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].token, -1);
    EXPECT_EQ(tokens[0].lexeme, "<none>");

    tokens = LexString("a", dabrin::PHP_53);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[1].lexeme, std::string(1, '\0'));

    tokens = LexString("`ls", dabrin::PHP_53);
    EXPECT_EQ(tokens.back().token, -3);
    EXPECT_EQ(tokens.back().lexeme, std::string(1, '\0'));
}

// The negative code is reported once and then turns into 0, so a loop that stops only at 0 still
// finishes after an error.
TEST(AnalyzerTest, AfterAnErrorEveryCallGivesTheEnd) {
    for (const char* code : {"/* x", "'x", "\"x", "`x", "<<<A\nx"}) {
        LexicalAnalyzerClass lexer;
        lexer.OpenString(Unicode(code));
        EXPECT_LT(lexer.NextToken(), 0) << code;
        EXPECT_EQ(lexer.NextToken(), 0) << code;
        EXPECT_EQ(lexer.NextToken(), 0) << code;
    }
}

// Formerly a failed open left an uninitialised window to scan and reopening
// kept the ended state of the previous file.
TEST(AnalyzerTest, FailedOpenLeavesNothingToScan) {
    // A good file is opened and partly read first, so that the failed open has live state to
    // clear. The name of the file that failed is kept all the same, while line, lexeme and tokens
    // go back to those of an analyzer with nothing open.
    LexicalAnalyzerClass lexer;
    TempFileClass good("<?php $a;");
    ASSERT_TRUE(lexer.OpenFile(good.Path));
    EXPECT_EQ(lexer.NextToken(), TokenClass::T_OPEN_TAG);
    EXPECT_FALSE(lexer.OpenFile("/nonexistent/dir/file.php"));
    EXPECT_EQ(lexer.GetFileName(), "/nonexistent/dir/file.php");
    EXPECT_EQ(lexer.NextToken(), 0);
    EXPECT_EQ(lexer.GetLineNumber(), 0);
    icu::UnicodeString lexeme;
    EXPECT_FALSE(lexer.GetLexeme(lexeme));

    lexer.OpenFile(QVN_TEST_DATA_DIR);  // a directory reads as nothing
    EXPECT_EQ(lexer.NextToken(), 0);

    dabrin::UCharBufferedFileClass buffer;
    EXPECT_FALSE(buffer.OpenFile("/nonexistent/file.php", 512));
    EXPECT_TRUE(buffer.HasReachedEnd());
    EXPECT_EQ(buffer.Buffer, nullptr);
}

// The first file is read to its end, then the second, then the first again. The second has no line
// end, so a line count carried over from the first would show as something other than 1.
TEST(AnalyzerTest, ReopeningResetsAllState) {
    TempFileClass first("<?php\n$a;\n");
    TempFileClass second("<?php $b;");
    LexicalAnalyzerClass lexer;
    ASSERT_TRUE(lexer.OpenFile(first.Path));
    const std::string once = Brief(ReadAll(lexer));
    ASSERT_TRUE(lexer.OpenFile(second.Path));
    EXPECT_EQ(Brief(ReadAll(lexer)), "T_OPEN_TAG \"<?php \" T_VARIABLE \"$b\" ';' \";\" T_END");
    EXPECT_EQ(lexer.GetLineNumber(), 1);
    ASSERT_TRUE(lexer.OpenFile(first.Path));
    EXPECT_EQ(Brief(ReadAll(lexer)), once);

    // Both files fit in the window, so the end is already known after opening. "<?php $b;" is 9
    // characters and the first file 10, so a DataEnd left from the first would show; the
    // terminating NUL is not counted.
    dabrin::UCharBufferedFileClass buffer;
    ASSERT_TRUE(buffer.OpenFile(first.Path.c_str(), 512));
    EXPECT_TRUE(buffer.HasFileEnded);
    ASSERT_TRUE(buffer.OpenFile(second.Path.c_str(), 512));
    EXPECT_EQ(buffer.DataEnd - buffer.Buffer, 9);
    EXPECT_EQ(buffer.LineNumber, 1);
}

TEST(AnalyzerTest, OpenStreamStaysTheCallers) {
    TempFileClass file("<?php $a;");
    FILE* stream = fopen(file.Path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    {
        // The inner block destroys the analyzer before the stream is used again. Seeking and
        // reading "<" afterwards shows that neither scanning to the end nor the destructor closed
        // it, so the caller must call fclose.
        LexicalAnalyzerClass lexer;
        ASSERT_TRUE(lexer.OpenFile(stream));
        EXPECT_EQ(Brief(ReadAll(lexer)), "T_OPEN_TAG \"<?php \" T_VARIABLE \"$a\" ';' \";\" T_END");
        EXPECT_EQ(lexer.GetFileName(), "");
    }
    EXPECT_EQ(fseek(stream, 0, SEEK_SET), 0);
    EXPECT_EQ(fgetc(stream), '<');
    fclose(stream);
}

// Formerly the file was decoded with the platform's default codepage and a
// byte-order mark shifted every position by one against the editor.
TEST(AnalyzerTest, FilesDecodeLikeTheEditorAndDropTheByteOrderMark) {
    // Positions count decoded characters, not bytes. The three-byte mark counts for nothing, so
    // the tag is at 0; "$café" starts at 6 and has five characters although é takes two bytes,
    // which puts ";" at 11.
    TempFileClass bom("\xEF\xBB\xBF<?php $caf\xC3\xA9;");
    LexicalAnalyzerClass lexer;
    ASSERT_TRUE(lexer.OpenFile(bom.Path));
    auto tokens = ReadAll(lexer);
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].position, 0);
    EXPECT_EQ(tokens[1].text, "$caf\xC3\xA9");
    EXPECT_EQ(tokens[1].position, 6);
    EXPECT_EQ(tokens[2].position, 11);

    // These bytes are not valid UTF-8 and carry no mark, so the charset has to be detected from
    // the text. The literals are split after some escapes because a hex escape would otherwise
    // swallow a following letter such as "c" or "e".
    const std::string latin1 =
        "<?php\n// Ce fichier d\xE9" "crit la fen\xEAtre du caf\xE9 et de la cr\xE8me br\xFBl\xE9" "e.\n"
        "$caf\xE9 = 'cr\xE8me br\xFBl\xE9" "e, \xE0 la fran\xE7" "aise';\n";
    TempFileClass latin(latin1);
    ASSERT_TRUE(lexer.OpenFile(latin.Path));
    tokens = ReadAll(lexer);
    ASSERT_GE(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].text, "$caf\xC3\xA9");
    EXPECT_EQ(tokens[3].lexeme, "cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e, \xC3\xA0 la fran\xC3\xA7" "aise");

    // A charset passed by the caller gives the same name as detection did.
    ASSERT_TRUE(lexer.OpenFile(latin.Path, "windows-1252"));
    tokens = ReadAll(lexer);
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_EQ(tokens[1].text, "$caf\xC3\xA9");

    // The flag starts as true so that the first call is seen to clear it. Sizes are passed
    // explicitly because the UTF-16 sample contains a NUL.
    bool hasSignature = true;
    EXPECT_EQ(dabrin::DetectCharset("<?php", 5, hasSignature), "UTF-8");
    EXPECT_FALSE(hasSignature);
    EXPECT_EQ(dabrin::DetectCharset("\xFF\xFE<\0", 4, hasSignature), "UTF-16LE");
    EXPECT_TRUE(hasSignature);
}

// Each character is written low byte first and followed by a zero byte, which is the order the FF
// FE mark announces.
TEST(AnalyzerTest, Utf16FileWithMark) {
    std::string bytes = "\xFF\xFE";
    for (char c : std::string("<?php $a;")) {
        bytes += c;
        bytes += '\0';
    }
    EXPECT_EQ(LexFile(bytes), "T_OPEN_TAG \"<?php \" T_VARIABLE \"$a\" ';' \";\" T_END");
}

}  // namespace
