// The symbol table on the real full grammar: what each scope records, the
// token fallback after a syntax error, and a missing file.
#include "project_php/symbol_table_class.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <string>

using namespace qvn;

namespace {

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    return text.toUTF8String(out);
}

// The symbols of one scope after the 14 superglobals, as
// "lexeme type [link,link] {key,key}", joined by "; ".
std::string Dump(SymbolTableClass& table, const char* className, const char* methodName) {
    std::vector<SymbolClass>& symbols =
        table.ScopeSymbols(UnicodeString::fromUTF8(className), UnicodeString::fromUTF8(methodName));
    std::string out;
    for (size_t i = 14; i < symbols.size(); ++i) {
        const SymbolClass& symbol = symbols[i];
        if (!out.empty()) {
            out += "; ";
        }
        out += Utf8(symbol.Lexeme) + " " + std::to_string(symbol.Type);
        if (!symbol.PhpDocType.isEmpty()) {
            out += " <" + Utf8(symbol.PhpDocType) + ">";
        }
        if (!symbol.ChainList.empty()) {
            out += " [";
            for (size_t j = 0; j < symbol.ChainList.size(); ++j) {
                out += (j ? "," : "") + Utf8(symbol.ChainList[j].Name);
                // Nothing of the freed parse tree is kept.
                EXPECT_TRUE(symbol.ChainList[j].CallArguments.empty());
                EXPECT_EQ(nullptr, symbol.ChainList[j].ArrayIndex);
            }
            out += "]";
        }
        if (!symbol.ArrayKeys.empty()) {
            out += " {";
            for (size_t j = 0; j < symbol.ArrayKeys.size(); ++j) {
                out += (j ? "," : "") + Utf8(symbol.ArrayKeys[j]);
            }
            out += "}";
        }
    }
    return out;
}

struct TableCase {
    const char* Code;
    const char* ClassName;
    const char* MethodName;
    const char* Expected;
};

TEST(SymbolTableTest, ScopesOfAText) {
    const TableCase cases[] = {
        {"<?php $a = 1; $a = new Foo();", "", "", "$a 1"},
        {"<?php $a['x'] = 1; $a['y'] = 2; $a['x'] = 3;", "", "", "$a 2 {x,y}"},
        {"<?php $a = array('k' => 1, 2 => 3, $v => 4);", "", "", "$a 2 {k,2}"},
        {"<?php $a = $b->c()->d;", "", "", "$a 3 [$b,c,d]"},
        {"<?php $a = new Foo(); $b = foo();", "", "", "$a 3 [Foo]; $b 3 [foo]"},
        {"<?php function f(Foo $f, $g) { }", "", "f", "$f 3 <Foo> [Foo]; $g 0"},
        {"<?php function f() { }", "", "f", ""},
        {"<?php namespace Ns; class Foo { function m() { $x = 1; } }", "Foo", "m", "$this 3 [\\Ns\\Foo]; $x 1"},
        {"<?php class Foo { static function m() { } }", "Foo", "m", "$this 3 [Foo]"},
        {"<?php class Shop { function m() { $f = function ($x) use ($y) { $z = new Bar(); }; } }", "Shop",
         "m@@anonymousFunction_0", "$x 3 []; $y 3 []; $z 3 [Bar]"},
        {"<?php define('X', 1); define('X', 2);", "", "", "X 1; X 1"},
    };
    SymbolTableClass table;
    SymbolTableClass previous;
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_TRUE(table.CreateSymbols(UnicodeString::fromUTF8(c.Code), previous));
        EXPECT_EQ(c.Expected, Dump(table, c.ClassName, c.MethodName));
    }
}

TEST(SymbolTableTest, TokenFallbackKeepsThePreviousBuild) {
    SymbolTableClass previous;
    ASSERT_TRUE(previous.CreateSymbols(UNICODE_STRING_SIMPLE("<?php $old = new Foo();"), previous));
    SymbolTableClass table;
    EXPECT_FALSE(table.CreateSymbols(UNICODE_STRING_SIMPLE("<?php $old = 1; $fresh = 2; $us"), previous));
    EXPECT_EQ("$old 3 [Foo]; $fresh 1", Dump(table, "", ""));
}

// A copy shares the symbols until one of the two changes; each then keeps
// its own, whichever changes, and the token fallback of a copy's text starts
// from the shared ones without touching them.
TEST(SymbolTableTest, CopiesShareSymbolsUntilOneChanges) {
    SymbolTableClass working;
    ASSERT_TRUE(working.CreateSymbols(UNICODE_STRING_SIMPLE("<?php $old = new Foo();"), working));
    SymbolTableClass previous;
    previous.Copy(working);
    EXPECT_EQ(&working.GetSymbols(), &previous.GetSymbols());
    SymbolTableClass built;
    EXPECT_FALSE(built.CreateSymbols(UNICODE_STRING_SIMPLE("<?php $old = 1; $fresh = 2; $us"), previous));
    EXPECT_EQ("$old 3 [Foo]; $fresh 1", Dump(built, "", ""));
    EXPECT_EQ("$old 3 [Foo]", Dump(previous, "", ""));
    // A new scope in the working table leaves the copy's map as it was.
    previous.Copy(working);
    Dump(working, "Other", "m");
    EXPECT_NE(&working.GetSymbols(), &previous.GetSymbols());
    EXPECT_EQ(1u, previous.GetSymbols().size());
    EXPECT_EQ(2u, working.GetSymbols().size());
    ASSERT_TRUE(working.CreateSymbols(UNICODE_STRING_SIMPLE("<?php $new = 1;"), working));
    EXPECT_EQ("$new 1", Dump(working, "", ""));
    EXPECT_EQ("$old 3 [Foo]", Dump(previous, "", ""));
}

// Without a previous build the text before the failing token stands in for
// one: up to the last statement end or block opening, with the open blocks
// closed. Names the tokens add on top are primitives of the last class and
// function seen.
TEST(SymbolTableTest, WithoutPreviousBuildTheTextBeforeTheErrorCounts) {
    const char* greeter = "<?php\nclass Greeter { public function hello() {} public $name; }\n"
                          "function GreetAll() {}\n$g = new Greeter();\n";
    const std::string atEnd = std::string(greeter) + "$g->";
    const std::string inMethod = "<?php\nclass Greeter {\n  function hello() { $a = new Foo(); $this->\n  }\n}\n";
    const std::string inString = "<?php\n$a = new Foo(); $b = \"{$a->x}\" . $a->";
    const TableCase cases[] = {
        {atEnd.c_str(), "", "", "$g 3 [Greeter]"},
        {atEnd.c_str(), "Greeter", "hello", "$this 3 [Greeter]; $name 1"},
        {inMethod.c_str(), "Greeter", "hello", "$this 3 [Greeter]; $a 3 [Foo]"},
        {"<?php $user = new User(); $us", "", "", "$user 3 [User]"},
        // The braces of an interpolation end no statement.
        {inString.c_str(), "", "", "$a 3 [Foo]; $b 1"},
        // Nothing before the error to keep: the tokens alone.
        {"<?php\nforeach ($x as $y", "", "", "$x 1"},
        {"<?php $", "", "", ""},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.Code);
        SymbolTableClass table;
        SymbolTableClass empty;
        EXPECT_FALSE(table.CreateSymbols(UnicodeString::fromUTF8(c.Code), empty));
        EXPECT_EQ(c.Expected, Dump(table, c.ClassName, c.MethodName));
        // The table itself as previous (as a working cache passes it) is the same.
        EXPECT_FALSE(table.CreateSymbols(UnicodeString::fromUTF8(c.Code), table));
        EXPECT_EQ(c.Expected, Dump(table, c.ClassName, c.MethodName));
    }
}

TEST(SymbolTableTest, MissingFileGivesAnEmptyTable) {
    SymbolTableClass table;
    SymbolTableClass previous;
    ASSERT_TRUE(previous.CreateSymbols(UNICODE_STRING_SIMPLE("<?php $a = 1;"), previous));
    table.Copy(previous);
    EXPECT_FALSE(table.CreateSymbolsFromFile("/nonexistent/dir/a.php", previous));
    EXPECT_TRUE(table.GetSymbols().empty());
}

TEST(SymbolTableTest, BadInputEndsCleanly) {
    SymbolTableClass table;
    SymbolTableClass previous;
    table.SetVersion(dabrin::PHP_54);
    icu::UnicodeString binary(u"<?php ");
    for (int i = 0; i < 20000; ++i) {
        binary.append(static_cast<char16_t>((i * 7919) % 65536));
    }
    table.CreateSymbols(binary, previous);
    icu::UnicodeString chain(u"<?php $a = $b");
    for (int i = 0; i < 10000; ++i) {
        chain.append(u"->c");
    }
    chain.append(u";");
    table.CreateSymbols(chain, previous);
    table.CreateSymbols(icu::UnicodeString(u"<?php $a\0\0 = 1;", 15), previous);
    SUCCEED();
}

}  // namespace
