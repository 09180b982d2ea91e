// Broken and foreign input must end in a clean result: true, or false with a
// message, never a crash or a hang (the sanitizer build checks the memory).
#include <dabrin/parser_class.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using dabrin::LintResultsClass;
using dabrin::ParserClass;
using dabrin::Versions;

// A file that cannot be opened gives an empty string, so a caller that needs the content has to
// check for that.
std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(QVN_TEST_DATA_DIR) + "/dabrin/lint/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lints the text as a string in both versions and checks the outcome is clean.
void LintCleanly(const std::string& code) {
    for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        ParserClass parser;
        parser.SetVersion(version);
        LintResultsClass results;
        // ICU replaces malformed UTF-8 with U+FFFD, so broken bytes still give a text to lint. The
        // position is checked against the length of this UTF-16 text, not against the byte count
        // of `code`.
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(code);
        if (parser.LintString(text, results)) {
            EXPECT_TRUE(results.Error.isEmpty());
        } else if (!text.isEmpty()) {
            // Empty text is the exception: LintString returns false for it and writes no message.
            // Random edits and the zero-length prefix can both produce it.
            EXPECT_FALSE(results.Error.isEmpty()) << code;
        }
        EXPECT_GE(results.CharacterPosition, 0);
        EXPECT_LE(results.CharacterPosition, text.length());
    }
}

TEST(LintRobustnessTest, ModernPhpEndsInASyntaxError) {
    const std::string file = ReadFixture("modern_php.php");
    ASSERT_FALSE(file.empty());
    // Strings start in PHP code, so the file's "<?php" (5 characters) is cut off; otherwise the
    // tag itself would be the error instead of the newer syntax.
    const std::string statements[] = {
        file.substr(5),  // the whole file without its open tag
        "$double = fn(int $x): int => $x * 2;",
        "$value = match (true) { default => 1 };",
        "function gen() { yield from [1, 2]; }",
        "$power = 2 ** 10;",
        "$name = User::class;",
        "$anon = new class { };",
        "$a = $b ?? $c;",
        "function f(...$args) {}",
        "try { } finally { }",
        "$a?->b;",
    };
    for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        // One parser takes all the statements in turn, so this also shows that a failed lint does
        // not spoil the next.
        ParserClass parser;
        parser.SetVersion(version);
        for (const std::string& code : statements) {
            LintResultsClass results;
            EXPECT_FALSE(parser.LintString(icu::UnicodeString::fromUTF8(code), results)) << code;
            // Index 0 means the message begins with "syntax error", which rules out "memory
            // exhausted".
            EXPECT_EQ(results.Error.indexOf(icu::UnicodeString("syntax error")), 0) << code;
        }
    }
}

TEST(LintRobustnessTest, DeepNestingOfAnyKindExhaustsTheStackCleanly) {
    const int depth = 50000;
    // The last two cases are complete statements, so nothing but the stack limit can refuse them.
    const std::string cases[] = {
        std::string(depth, '{'),
        "$a = " + std::string(depth, '['),
        "f" + std::string(depth, '('),
        "$a = array(" + [] {
            // `depth` is a constant, so the lambda may use it without capturing it.
            std::string s;
            for (int i = 0; i < depth; ++i) s += "array(";
            return s;
        }(),
        std::string(depth, '!') + "$a;",
        "$a" + std::string(depth, '[') + std::string(depth, ']') + ";",
    };
    for (const std::string& code : cases) {
        ParserClass parser;
        // Cases with '[' need 5.4: the 5.3 grammar has no short arrays and would stop with a
        // syntax error before the stack fills.
        parser.SetVersion(dabrin::PHP_54);
        LintResultsClass results;
        EXPECT_FALSE(parser.LintString(icu::UnicodeString::fromUTF8(code), results));
        EXPECT_EQ(results.Error, icu::UnicodeString("memory exhausted")) << code.substr(0, 20);
    }
}

// Deterministic random edits of real code: deletions, duplications and
// insertions of the characters that steer the scanner and the grammar.
TEST(LintRobustnessTest, RandomEditsOfRealCodeEndCleanly) {
    const std::string base = ReadFixture("modern_php.php") +
        "<?php class A extends B implements C { public static function f(&$x = array(1, 'a' => 2))"
        " { $y = \"x{$x['a']} $x->b\"; $z = <<<EOT\nline $y\nEOT;\n return $x ?: $y; } }\n"
        "?>html<?= $x ?><?php /* c */ // d\n # e\n $a = `ls`; switch ($a): case 1: endswitch;";
    // The last three bytes are pieces of UTF-8 sequences, so insertions can also make malformed
    // text.
    const std::string alphabet = "{}()[];:'\"`$<?>/*#\\\n\t =-+!&|.,@~^%0aZ_\x80\xC3\xA9";
    // A fixed seed gives the same edits in every run, so a failure can be repeated. Adding,
    // removing or reordering a draw changes all inputs after it.
    std::mt19937 random(20261221);
    for (int round = 0; round < 400; ++round) {
        std::string code = base;
        const int edits = 1 + static_cast<int>(random() % 6);
        // Stops once the code is empty, as the modulo by its size would divide by zero.
        for (int e = 0; e < edits && !code.empty(); ++e) {
            const size_t at = random() % code.size();
            const size_t length = 1 + random() % 12;
            switch (random() % 3) {
                case 0: code.erase(at, length); break;
                case 1: code.insert(at, code.substr(at, length)); break;
                default: code.insert(at, 1, alphabet[random() % alphabet.size()]); break;
            }
        }
        LintCleanly(code);
        // The + 1 makes the whole text a possible prefix and keeps the divisor above zero when the
        // code is empty.
        LintCleanly(code.substr(0, random() % (code.size() + 1)));
    }
}

}  // namespace
