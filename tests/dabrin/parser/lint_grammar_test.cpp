// The lint grammars: their sizes, messages, stack limit and the syntax each
// version accepts, through ParserClass::LintString.
#include "../../../dabrin/src/parser/lint_parsers.h"

#include <dabrin/parser_class.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using dabrin::LintResultsClass;
using dabrin::ParserClass;
using dabrin::Versions;

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Lints `code` as a string; the message is returned in `error`.
bool Lint(Versions version, const std::string& code, std::string* error = nullptr,
          LintResultsClass* out = nullptr) {
    // A new parser and new results for each call, so no case can depend on the one before it.
    ParserClass parser;
    parser.SetVersion(version);
    LintResultsClass results;
    const bool ok = parser.LintString(icu::UnicodeString::fromUTF8(code), results);
    // Written on success too, which clears a message left by an earlier call when the caller
    // reuses the same string.
    if (error) *error = Utf8(results.Error);
    if (out) *out = results;
    return ok;
}

// EXPECT rather than ASSERT, so one run shows every size that differs after a grammar change.
void ExpectSizes(const dabrin::GrammarSizesClass& sizes, int terminals, int nonterminals,
                 int rules, int states) {
    EXPECT_EQ(sizes.Terminals, terminals);
    EXPECT_EQ(sizes.Nonterminals, nonterminals);
    EXPECT_EQ(sizes.Rules, rules);
    EXPECT_EQ(sizes.States, states);
}

TEST(LintGrammarTest, GeneratedTablesHaveTheGrammarsSizes) {
    // A change to either grammar has to update these numbers. Both versions have the same 158
    // terminals; 5.4 adds 20 nonterminals, 47 rules and 84 states.
    ExpectSizes(dabrin::Php53LintSizes(), 158, 113, 396, 826);
    ExpectSizes(dabrin::Php54LintSizes(), 158, 133, 443, 910);
}

// `message` must match in full, and `line` counts from 1.
struct MessageCase {
    const char* code;
    const char* message;
    int line;
};

// The same messages from both versions; the input starts in PHP code.
TEST(LintGrammarTest, SyntaxErrorsGiveBisonsVerboseMessageAndTheLine) {
    const MessageCase cases[] = {
        {"echo 1", "syntax error, unexpected T_END, expecting ',' or ';'", 1},
        {"$a = ;", "syntax error, unexpected ';'", 1},
        {"$a $b;", "syntax error, unexpected T_VARIABLE", 1},
        {"class A { public $x }", "syntax error, unexpected '}', expecting ',' or ';'", 1},
        {"\n\nif ($a) {\n  f(;\n}", "syntax error, unexpected ';', expecting ')'", 4},
        {"function f( {}", "syntax error, unexpected '{', expecting '&' or T_VARIABLE", 1},
        {"$a = 1;\n}", "syntax error, unexpected '}', expecting T_END", 2},
        {"foreach ($a as) {}", "syntax error, unexpected ')'", 1},
        {"class { }", "syntax error, unexpected '{', expecting T_STRING", 1},
    };
    for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        for (const MessageCase& c : cases) {
            // Names the snippet and version in a failure, which the loops would otherwise hide.
            SCOPED_TRACE(std::string(c.code) + " version " + std::to_string(version));
            std::string error;
            LintResultsClass results;
            EXPECT_FALSE(Lint(version, c.code, &error, &results));
            EXPECT_EQ(error, c.message);
            EXPECT_EQ(results.LineNumber, c.line);
        }
    }
}

TEST(LintGrammarTest, ErrorPositionStandsJustAfterTheOffendingToken) {
    LintResultsClass results;
    ASSERT_FALSE(Lint(dabrin::PHP_54, "$a = 1;\n$b = ;", nullptr, &results));
    // The ';' at offset 13 stopped the parse.
    EXPECT_EQ(results.CharacterPosition, 13);
    EXPECT_EQ(results.LineNumber, 2);
}

// Each level leaves an unfinished `if` and its open block on the parser's stack until the matching
// '}' is read.
std::string NestedIfs(int depth) {
    std::string code;
    for (int i = 0; i < depth; ++i) code += "if ($a) {\n";
    code += "f();\n";
    for (int i = 0; i < depth; ++i) code += "}\n";
    return code;
}

// Each '(' stays on the stack until its ')' arrives, so depth costs one entry per level.
std::string NestedParentheses(int depth) {
    return "echo " + std::string(depth, '(') + "1" + std::string(depth, ')') + ";";
}

// The passing and failing depths are neighbours, which pins the limit from both sides. An open
// parenthesis takes one entry, so 194 fit beside the few entries of the statement around them; an
// open `if` takes about six, so the limit falls between 32 and 33 levels. A grammar change that
// adds an entry per level moves these numbers.
TEST(LintGrammarTest, TheStackHolds200EntriesAndNeverGrows) {
    for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        std::string error;
        EXPECT_TRUE(Lint(version, NestedIfs(32), &error)) << error;
        EXPECT_FALSE(Lint(version, NestedIfs(33), &error));
        EXPECT_EQ(error, "memory exhausted");
        EXPECT_TRUE(Lint(version, NestedParentheses(194), &error)) << error;
        EXPECT_FALSE(Lint(version, NestedParentheses(195), &error));
        EXPECT_EQ(error, "memory exhausted");
        // Far beyond the limit the parse still ends cleanly.
        EXPECT_FALSE(Lint(version, NestedParentheses(100000), &error));
        EXPECT_EQ(error, "memory exhausted");
    }
}

// `php53` and `php54` are the results Lint must return for `code` under each version.
struct AcceptCase {
    const char* code;
    bool php53;
    bool php54;
};

TEST(LintGrammarTest, EachVersionAcceptsItsOwnSyntax) {
    // Comparison operators of one level do not chain: "$a > $b <= $c" is refused because both
    // operators share a level, while "$a < $b > $c" passes because '<' has a level of its own.
    // Further down, "(new A);" passes in both versions as a plain parenthesized expression, and
    // only a member access or index after it needs 5.4. A trait rule with `insteadof` needs the
    // qualified form, so "T::m insteadof U" passes and "m insteadof U" fails in both.
    const AcceptCase cases[] = {
        // Comparison levels: '>' shares the level of <= and >= here.
        {"$a < $b > $c;", true, true},
        {"$a > $b <= $c;", false, false},
        {"$a <= $b > $c;", false, false},
        {"$a > $b < $c;", true, true},
        {"$a < $b <= $c;", true, true},
        {"$a < $b < $c;", false, false},
        {"$a == $b != $c;", false, false},
        {"$a == $b == $c;", false, false},
        {"$a <= $b >= $c;", false, false},
        // Operators and statements both versions share.
        {"$a = &new A;", true, true},
        {"$a = -$b * $c instanceof D;", true, true},
        {"$a ? $b : $c ? $d : $e;", true, true},
        {"$x = $a ?: $b;", true, true},
        {"include 'a' . 'b' or die();", true, true},
        {"if ($a) if ($b) f(); else g();", true, true},
        {"if ($a): f(); elseif ($b): g(); else: h(); endif;", true, true},
        {"namespace A\\B; use C\\D as E; const X = 1; \\f(); namespace\\g();", true, true},
        {"namespace A { function f() {} } namespace { $x = function () use (&$y) {}; }", true, true},
        {"A::$b(); $f(); $$a; ${'x'} = 1;", true, true},
        {"__halt_compiler(); $a;", true, true},
        {"goto a; a: echo 1;", true, true},
        {"try { } catch (E $e) { f($e); } catch (F $f) { }", true, true},
        {"switch ($a): case 1; default: endswitch;", true, true},
        {"list($a, , list($b)) = $c;", true, true},
        {"declare(ticks=1) { }", true, true},
        {"new A()->b();", false, false},
        {"function f(array $a = array(1, 'b' => -2), B $b = null) {}", true, true},
        // PHP 5.4 additions.
        {"$a = [1, 2 => 3];", false, true},
        {"f()[0][1];", false, true},
        {"$o->m()[1];", false, true},
        {"(new A)->b()->c;", false, true},
        {"(new A)->b();", false, true},
        {"$a->b()[0];", false, true},
        {"static function () {};", false, true},
        {"(new A)[0]->b;", false, true},
        {"(new A);", true, true},
        {"$f = static function () {};", false, true},
        {"A::{'m'}();", false, true},
        {"function f(callable $c, $a = [1]) {}", false, true},
        {"echo __TRAIT__;", true, true},  // a constant in 5.3
        {"trait T { function m() {} }", false, true},
        {"trait T extends U {} trait V implements W {}", false, true},
        {"class A { use T, U { T::m insteadof U; m as protected n; m as private; } }", false, true},
        {"class A { use T {} } class B { use T; }", false, true},
        {"class A { use T { m insteadof U; } }", false, false},
    };
    for (const AcceptCase& c : cases) {
        std::string error;
        // Lint fills `error` before the failure text is streamed, so the text shows the message of
        // this very call and is empty when the code was accepted.
        EXPECT_EQ(Lint(dabrin::PHP_53, c.code, &error), c.php53) << "5.3: " << c.code << " " << error;
        EXPECT_EQ(Lint(dabrin::PHP_54, c.code, &error), c.php54) << "5.4: " << c.code << " " << error;
    }
}

TEST(LintGrammarTest, TagsAndCommentsReachTheGrammarAsTheTokenSourceSays) {
    for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        // In a string the text starts in PHP code, so "?>" is a ';' and the
        // rest inline HTML until the next open tag.
        EXPECT_TRUE(Lint(version, "echo 1 ?>text<?php echo 2 ?>"));
        // Comments, the doc comment included, never reach the grammar as tokens: the last
        // statement parses as "$a = 1 + 2;".
        EXPECT_TRUE(Lint(version, "/** doc */ /* c */ // line\n$a = 1 /* in */ + 2;"));
        std::string error;
        // An open tag after inline HTML is accepted above, but two in a row are an error, and the
        // message names T_OPEN_TAG.
        EXPECT_FALSE(Lint(version, "echo 1 ?><?php <?php echo 2;", &error));
        EXPECT_EQ(error, "syntax error, unexpected T_OPEN_TAG, expecting T_END");
    }
}

}  // namespace
