// A fuzz feed for the parser front end: mutated PHP (bytes dropped, repeated,
// swapped or replaced by PHP's punctuation and keywords) goes through every
// ParserClass operation, both versions. Under the sanitizers of ./test this
// catches crashes, leaks and undefined behaviour; the checks below catch a
// scan that reports declarations although it failed, or a failure without a
// message. Seeded, so a failing input can be reproduced.

#include "dabrin/lexer_support.h"
#include "dabrin/symbols_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using qvn_test::Unicode;

const char* const kSeeds[] = {
    "<?php namespace A\\B; use C\\D as E; interface I extends E {} abstract class K extends D implements I {"
    " const X = 1, Y = 'y'; /** @var int */ protected static $p = array(1, 'a' => 2), $q;"
    " /** @return K */ final public function &m(array $a, K $k = null, &$r = 1) { $this->z = include 'f.php';"
    " $f = function ($x) use (&$y) { return $x; }; switch ($a) { case 1: function g() {} break; default: }"
    " try { define('C', 2); } catch (E $e) { } return func_get_args(); } }",
    "<?php trait T { public $t; abstract function a(); } class U { use T, V { T::a insteadof V; V::a as protected"
    " b; a as private; } function c(callable $d) { $x = [1, [2]]; $y = (new U)->c()[0]; static function () {}; } }",
    "<html><?= $a ?><?php if ($a): foreach ($b as $k => &$v): endforeach; elseif ($c): while (1): endwhile; else:"
    " declare(ticks=1): enddeclare; endif; $s = <<<EOT\n{$a['k']} ${b}\nEOT;\n echo `ls $d`; /** doc */ ?>text",
};

const char* const kPieces[] = {
    "{", "}", "(", ")", ";", ",", "[", "]", "$this", "->", "::", "\\", "'", "\"", "/*", "/**", "?>", "<?php",
    "function", "class", "trait", "interface", "namespace", "use", "const", "static", "new", "include", "define(",
    "=", "&", "<<<A\n", "\nA;\n", "?", ":", "$", "`", "#", "\n",
};

std::string Mutate(std::string text, std::mt19937& random) {
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < edits && !text.empty(); ++i) {
        const size_t at = random() % text.size();
        const size_t length = 1 + random() % 12;
        switch (random() % 4) {
            case 0: text.erase(at, length); break;
            case 1: text.insert(at, text.substr(at, length)); break;
            case 2: text.insert(at, kPieces[random() % (sizeof kPieces / sizeof kPieces[0])]); break;
            default: std::swap(text[at], text[random() % text.size()]); break;
        }
    }
    return text;
}

// Scans with declaration observers: a failure must have reported nothing.
void ScanChecked(dabrin::ParserClass& parser, const icu::UnicodeString& code, const std::string& input) {
    qvn_test::DeclarationListClass declarations;
    declarations.KeepDocMembers = true;
    declarations.Attach(parser);
    dabrin::LintResultsClass results;
    const bool ok = parser.ScanString(code, results);
    if (!ok) {
        EXPECT_TRUE(declarations.Keys.empty()) << input;
        EXPECT_FALSE(results.Error.isEmpty()) << input;
    }
    dabrin::LintResultsClass lint;
    parser.LintString(code, lint);
    parser.SetClassObserver(nullptr);
    parser.SetClassMemberObserver(nullptr);
    parser.SetFunctionObserver(nullptr);
}

TEST(SymbolsFuzzTest, MutatedInputEndsCleanlyInEveryOperation) {
    std::mt19937 random(20261221);
    int failures = 0;
    for (int round = 0; round < 600; ++round) {
        const std::string input = Mutate(kSeeds[round % 3], random);
        const icu::UnicodeString code = Unicode(input);
        for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
            dabrin::ParserClass parser;
            parser.SetVersion(version);
            ScanChecked(parser, code, input);
            dabrin::LintResultsClass results;
            if (!parser.ScanString(code, results)) ++failures;
        }
    }
    // Most mutations break the code; a feed that never fails tests nothing.
    EXPECT_GT(failures, 300);
}

}  // namespace
