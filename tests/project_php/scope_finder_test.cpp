// The scope at a position, on the real symbols grammar: what the declarations
// give when the text parses, and the parser's scope where a scan stops.
#include "project_php/scope_finder_class.h"

#include <gtest/gtest.h>

#include <string>

using namespace qvn;

namespace {

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    return text.toUTF8String(out);
}

struct ScopeCase {
    const char* Code;
    int Pos;  // -1: the end of the text
    const char* Namespace;
    const char* ClassName;
    const char* MethodName;
    const char* AliasH;          // what alias H stands for
    const char* AliasNamespace;  // what alias "namespace" stands for
};

TEST(ScopeFinderTest, ScopeAtPosition) {
    const ScopeCase cases[] = {
        {"<?php namespace Shop; use Lib\\Net as H; function f() { }", -1, "\\Shop", "", "", "\\Lib\\Net",
         "\\Shop"},
        {"<?php namespace Shop; use Lib\\Net as H; function f() { } namespace Other;", -1, "\\Other", "", "",
         "\\Lib\\Net", "\\Other"},
        // A use at or after the position is not taken.
        {"<?php namespace Shop; use Lib\\Net as H;", 22, "\\Shop", "", "", "", "\\Shop"},
        {"<?php function f() { $a = 1; }", 25, "", "", "f", "", ""},
        {"<?php class Cart { function add() { $a = 1; } }", 40, "\\", "Cart", "add", "", ""},
        // After the closing brace of the class, on a later line: no method.
        {"<?php class Cart { function add() { $a = 1; } }\n$b = 1;", -1, "", "", "", "", ""},
        // The scan stops at an error: the parser's scope there.
        {"<?php class Cart { function add() { $", -1, "", "Cart", "add", "", ""},
        {"<?php class Cart { function add() { }  ", -1, "", "Cart", "", "", ""},
        // A position outside the text is taken into it.
        {"<?php function f() { $a = 1; }", -5, "", "", "", "", ""},
        {"<?php function f() { $a = 1; }", 100000, "", "", "", "", ""},
    };
    ScopeFinderClass finder;
    for (const ScopeCase& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " @" + std::to_string(c.Pos));
        icu::UnicodeString code = icu::UnicodeString::fromUTF8(c.Code);
        dabrin::ScopeClass scope;
        finder.GetScopeString(code, c.Pos == -1 ? code.length() : c.Pos, scope);
        EXPECT_EQ(c.Namespace, Utf8(scope.NamespaceName));
        EXPECT_EQ(c.ClassName, Utf8(scope.ClassName));
        EXPECT_EQ(c.MethodName, Utf8(scope.MethodName));
        EXPECT_EQ(c.AliasH, Utf8(scope.ResolveAlias(UNICODE_STRING_SIMPLE("H"))));
        EXPECT_EQ(c.AliasNamespace, Utf8(scope.ResolveAlias(UNICODE_STRING_SIMPLE("namespace"))));
    }
}

TEST(ScopeFinderTest, GlobalNamespaceAddsNoAlias) {
    ScopeFinderClass finder;
    icu::UnicodeString code = UNICODE_STRING_SIMPLE("<?php namespace { $a = 1; }");
    dabrin::ScopeClass scope;
    finder.GetScopeString(code, code.length(), scope);
    EXPECT_EQ("", Utf8(scope.ResolveAlias(UNICODE_STRING_SIMPLE("namespace"))));
}

TEST(ScopeFinderTest, BadInputGivesAScope) {
    ScopeFinderClass finder;
    finder.SetVersion(dabrin::PHP_54);
    icu::UnicodeString binary;
    for (int i = 0; i < 4096; ++i) {
        binary.append(static_cast<char16_t>(i * 7919 % 65536));
    }
    dabrin::ScopeClass scope;
    finder.GetScopeString(icu::UnicodeString(u"<?php \0\0 class A {", 17) + binary, 5000, scope);
    finder.GetScopeString(binary, 10, scope);
    finder.GetScopeString(icu::UnicodeString(), 3, scope);
    EXPECT_TRUE(scope.ClassName.isEmpty());
}

}  // namespace
