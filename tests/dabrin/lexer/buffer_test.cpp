// Input buffers: the string copy, and the file window that is compacted and
// doubled while a token is scanned.

#include "dabrin/lexer_support.h"
#include "dabrin/temp_file.h"

#include <gtest/gtest.h>

namespace {

using dabrin::UCharBufferClass;
using dabrin::UCharBufferedFileClass;
using qvn_test::Dump;
using qvn_test::ReadAll;
using qvn_test::TempFileClass;
using qvn_test::Unicode;

// The terminating NUL is itself a character to scan: with "a", the end is reached only after
// Current has moved past both the letter and the NUL. A refused open and a closed buffer both
// count as ended.
TEST(BufferTest, StringBufferEndsAfterTheNul) {
    UCharBufferClass buffer;
    EXPECT_FALSE(buffer.OpenString(icu::UnicodeString()));
    EXPECT_TRUE(buffer.HasReachedEnd());
    ASSERT_TRUE(buffer.OpenString(Unicode("a")));
    EXPECT_EQ(*buffer.Current, 'a');
    ++buffer.Current;
    EXPECT_FALSE(buffer.HasReachedEnd());
    EXPECT_EQ(*buffer.Current, 0);
    ++buffer.Current;
    EXPECT_TRUE(buffer.HasReachedEnd());
    buffer.Close();
    EXPECT_EQ(buffer.Buffer, nullptr);
    EXPECT_TRUE(buffer.HasReachedEnd());
}

// One of the 512 places is kept for the terminating NUL, so only 511 characters fit at first and
// the end of the file is not yet known. Nothing before the token can be discarded, so
// AppendToLexeme doubles the capacity to 1024, reads the last character, and closes the file.
TEST(BufferTest, FileOfExactlyTheStartingCapacity) {
    TempFileClass file(std::string(512, 'x'));
    UCharBufferedFileClass buffer;
    ASSERT_TRUE(buffer.OpenFile(file.Path.c_str(), 512));
    EXPECT_FALSE(buffer.HasFileEnded);
    EXPECT_EQ(buffer.Limit, buffer.Buffer + 511);
    buffer.Current = buffer.Limit;
    buffer.AppendToLexeme(16);
    EXPECT_TRUE(buffer.HasFileEnded);
    EXPECT_EQ(buffer.File, nullptr);
    EXPECT_EQ(buffer.DataEnd - buffer.Buffer, 512);
    EXPECT_EQ(*buffer.DataEnd, 0);
    EXPECT_EQ(buffer.BufferCapacity, 1024);
}

// The token starts after 300 characters that a refill may drop, and its own 3000 outgrow the
// starting window of 512. Once TokenStart has moved to the front of Buffer, its position is the
// 300 discarded characters plus offset 0.
TEST(BufferTest, TokenSpanningRefillsKeepsItsAbsolutePosition) {
    UCharBufferedFileClass buffer;
    TempFileClass file(std::string(300, 'a') + std::string(3000, 'b'));
    ASSERT_TRUE(buffer.OpenFile(file.Path.c_str(), 512));
    buffer.Current += 300;
    buffer.MarkTokenStart();
    for (int i = 0; i < 3000; ++i) {
        // Two characters must be available before each step, as a scanner would ask before
        // reading. The refill can move the text, so Current is read from the buffer again each
        // time and no pointer is kept across the call.
        if (buffer.Limit - buffer.Current < 2) buffer.AppendToLexeme(2);
        ASSERT_EQ(*buffer.Current, 'b') << i;
        ++buffer.Current;
    }
    EXPECT_EQ(*buffer.Current, 0);
    EXPECT_EQ(buffer.GetCharacterPosition(), 300);
    EXPECT_EQ(*buffer.TokenStart, 'b');
    EXPECT_EQ(buffer.TokenStart, buffer.Buffer);
    EXPECT_EQ(buffer.DiscardedCharacters, 300);
}

// A file and the same text as a string give the same tokens, lines and
// positions however the window moves underneath.
TEST(BufferTest, LargeFileLexesLikeTheSameString) {
    // Comment lengths grow by 3 and wrap at 700, so tokens meet the window's edge at ever
    // different offsets. Every fiftieth round adds a heredoc of 900 characters as one long token.
    std::string code = "<?php\n";
    for (int i = 0; i < 400; ++i) {
        code += "/* " + std::string(i * 3 % 700, '*') + " */ $v" + std::to_string(i) +
                " = 'str\\'ing' . \"x{$y}\" . 0x1F;\n// line\n";
        if (i % 50 == 0) code += "$h = <<<EOT\n" + std::string(900, 'h') + "\nEOT;\n";
    }
    TempFileClass file(code);
    dabrin::LexicalAnalyzerClass fromFile;
    ASSERT_TRUE(fromFile.OpenFile(file.Path));
    dabrin::LexicalAnalyzerClass fromString;
    ASSERT_TRUE(fromString.OpenString(Unicode(code)));
    const auto fileTokens = ReadAll(fromFile);
    const auto stringTokens = ReadAll(fromString);
    // Each of the 400 assignments gives 8 tokens, 3200 in all before comments and heredocs, so a
    // scan that stopped early could not pass merely because both streams were equally short.
    ASSERT_GT(fileTokens.size(), 3000u);
    // The string's end token reads the NUL; the file's may not.
    EXPECT_EQ(Dump({fileTokens.begin(), fileTokens.end() - 1}),
              Dump({stringTokens.begin(), stringTokens.end() - 1}));
    EXPECT_EQ(fileTokens.back().token, 0);
}

}  // namespace
