/*
 * Checks how LastExpression cuts the member or static chain that ends at the caret out of a piece
 * of code, and when it gives an empty string instead.
 */
#include "dabrin/lexer_support.h"

#include <gtest/gtest.h>

namespace {

TEST(LastExpressionTest, ChainBeforeTheCaret) {
    struct Row { const char* code; const char* expression; };
    // White space on one side of -> or :: is dropped and the chain goes on, so " $a ->b" gives
    // "$a->b"; on both sides it cuts the chain, leaving "->b". A space after the last name, or a
    // call still open, gives nothing.
    const Row rows[] = {
        {"$this->foo->ba", "$this->foo->ba"},
        {"MyClass::", "MyClass::"},
        {"new Foo", "Foo"},
        {"$x = $this->get( 1 )->na", "$this->get( 1 )->na"},
        {" \\Ns\\Cls::", "\\Ns\\Cls::"},
        {" $arr[1]->x", "$arr[1]->x"},
        {"self::$inst->run", "self::$inst->run"},
        {" (new Foo)->b", "(new Foo)->b"},
        {" $a ->b", "$a->b"},
        {" Foo:: bar", "Foo::bar"},
        {" $a -> b", "->b"},
        {" Foo :: bar", "::bar"},
        {" $$a", "$a"},
        {" $a->$b", "$b"},
        {"foo", "foo"},
        {"parent::", "parent::"},
        {"$a->b ", ""},
        {" $a->b()->c(", ""},
        {"echo $a;", ""},
        {"", ""},
        // Beyond the table: names in other scripts, a group at the very start.
        {"$caf\xC3\xA9->\xD0\xB8\xD0\xBC\xD1\x8F", "$caf\xC3\xA9->\xD0\xB8\xD0\xBC\xD1\x8F"},
        {"(a))->b", "(a))->b"},
        {":", ""},
        {"->", ""},
    };
    dabrin::LexicalAnalyzerClass lexer;
    for (const Row& row : rows) {
        EXPECT_EQ(qvn_test::Utf8(lexer.LastExpression(qvn_test::Unicode(row.code))), row.expression)
            << "code: " << row.code;
    }
}

}  // namespace
