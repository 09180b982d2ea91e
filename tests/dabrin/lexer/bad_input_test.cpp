// Bad input never crashes or hangs: binary data, lone surrogates, NULs, files
// that are one unterminated construct, a 10 MB file, and every input the fuzz
// target ever failed on (tests/data/dabrin/lexer/fuzz/).

#include "dabrin/lexer_support.h"
#include "dabrin/temp_file.h"
#include "fuzz/lexer_fuzz_body.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs the body shared with the fuzz target, which returns an empty text when nothing went wrong.
// The name is put in front of a problem so that a failed comparison tells which input caused it.
std::string Lex(const std::string& bytes, const std::string& name) {
    const std::string problem =
        qvn_fuzz::LexerFuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return problem.empty() ? "" : name + ": " + problem;
}

TEST(BadInputTest, SavedFuzzInputs) {
    const fs::path dir = fs::path(QVN_TEST_DATA_DIR) / "dabrin" / "lexer" / "fuzz";
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_EQ(Lex(bytes.str(), entry.path().filename().string()), "");
    }
}

// The fixed seed makes every run use the same 200 inputs. Lengths run from 1 to 3000, so there is
// always a first byte.
TEST(BadInputTest, BinaryDataSurrogatesAndNuls) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(1 + random() % 3000, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        EXPECT_EQ(Lex(bytes, "random " + std::to_string(round)), "");
    }
    // UTF-16 units: lone high and low surrogates and NULs between code.
    const char16_t units[] = {'<', '?', 0xD800, '$', 'a', 0xDC00, 0, '\'', 0xDFFF, '"', 0xD83D};
    // The fuzz body takes its mode from the first byte, so a 0 goes in front and the UTF-16 units
    // start at offset 1. Each unit is stored low byte first: 0xD800 becomes 00 D8.
    std::string raw(1, '\0');
    for (char16_t u : units) {
        raw += static_cast<char>(u & 0xFF);
        raw += static_cast<char>(u >> 8);
    }
    EXPECT_EQ(Lex(raw, "surrogates"), "");
    const auto tokens = qvn_test::LexString("$a\xED\xA0\x80;", dabrin::PHP_54);  // invalid UTF-8
    EXPECT_EQ(tokens.back().token, 0);
}

// The codes tell the constructs apart: -1 for a comment, -2 for quoted strings and heredocs, -3
// for backquotes. A "//" comment and plain HTML may run to the end of the file, so they give 0.
// The body of 200000 characters makes the window refill many times within one construct.
TEST(BadInputTest, FilesThatAreOneUnterminatedConstruct) {
    const std::string body(200000, 'x');
    const std::pair<std::string, int> cases[] = {
        {"<?php '" + body, -2}, {"<?php \"" + body, -2}, {"<?php /*" + body, -1},
        {"<?php `" + body, -3}, {"<?php <<<EOT\n" + body, -2}, {"<?php \"{$" + body, -2},
        {"<?php // " + body, 0}, {body, 0},
    };
    for (const auto& [text, expected] : cases) {
        qvn_test::TempFileClass file(text);
        dabrin::LexicalAnalyzerClass lexer;
        lexer.SetVersion(dabrin::PHP_54);
        ASSERT_TRUE(lexer.OpenFile(file.Path));
        const auto tokens = qvn_test::ReadAll(lexer);
        EXPECT_EQ(tokens.back().token, expected) << text.substr(0, 10);
        EXPECT_EQ(lexer.NextToken(), 0);
    }
}

// Each repeated line has 37 characters and 11 tokens, the "//" comment giving none. After the 6
// characters of "<?php\n", 270271 lines are needed to reach ten million, so 1 + 270271 * 11 =
// 2972982 tokens are expected, the end not counted.
TEST(BadInputTest, TenMegabyteFile) {
    std::string code = "<?php\n";
    while (code.size() < 10 * 1000 * 1000) code += "$a = array('k' => \"v$b\", 0x1F); // c\n";
    qvn_test::TempFileClass file(code);
    dabrin::LexicalAnalyzerClass lexer;
    ASSERT_TRUE(lexer.OpenFile(file.Path));
    size_t tokens = 0;
    while (!dabrin::IsTerminatingToken(lexer.NextToken())) ++tokens;
    EXPECT_EQ(tokens, 1 + (code.size() - 6) / 37 * 11);
    EXPECT_GT(lexer.GetLineNumber(), 260000);
}

}  // namespace
