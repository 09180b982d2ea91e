// The symbols-only grammars' tables and the scan requests of ParserClass that
// run them: what a scan writes into its results, which observers it calls,
// and its failures.

#include "dabrin/lexer_support.h"
#include "dabrin/temp_file.h"

#include "../../../dabrin/src/parser/symbol_parser_observer.h"

#include <dabrin/observer_dump.h>
#include <dabrin/parser_class.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

using dabrin::LintResultsClass;
using dabrin::ParserClass;
using qvn_test::Unicode;
using qvn_test::Utf8;

void ExpectSizes(const dabrin::GrammarSizesClass& sizes, int terminals, int nonterminals, int rules, int states) {
    EXPECT_EQ(sizes.Terminals, terminals);
    EXPECT_EQ(sizes.Nonterminals, nonterminals);
    EXPECT_EQ(sizes.Rules, rules);
    EXPECT_EQ(sizes.States, states);
}

TEST(SymbolsGrammarTest, GeneratedTablesHaveTheGrammarsSizes) {
    ExpectSizes(dabrin::Php53SymbolSizes(), 158, 125, 423, 859);
    ExpectSizes(dabrin::Php54SymbolSizes(), 158, 149, 476, 954);
}

// A parser with one dump observer set as class, member and function observer.
struct ScanClass {
    ParserClass Parser;
    dabrin::ObserverDumpClass Dump;
    LintResultsClass Results;

    explicit ScanClass(dabrin::Versions version) {
        Parser.SetVersion(version);
        Parser.SetClassObserver(&Dump);
        Parser.SetClassMemberObserver(&Dump);
        Parser.SetFunctionObserver(&Dump);
    }
    bool Run(const std::string& code) { return Parser.ScanString(Unicode(code), Results); }
};

TEST(SymbolsGrammarTest, AnEmptyStringCannotBeOpenedAndLeavesTheResults) {
    for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        ScanClass scan(version);
        scan.Results.Error = Unicode("kept");
        scan.Results.FileName = "kept.php";
        scan.Results.Scope.ClassName = Unicode("Kept");
        scan.Results.LineNumber = 7;
        EXPECT_FALSE(scan.Run(""));
        EXPECT_EQ(Utf8(scan.Results.Error), "kept");
        EXPECT_EQ(scan.Results.FileName, "kept.php");
        EXPECT_EQ(Utf8(scan.Results.Scope.ClassName), "Kept");
        EXPECT_EQ(scan.Results.LineNumber, 7);
        EXPECT_EQ(scan.Dump.Text, "");
    }
}

TEST(SymbolsGrammarTest, ASemicolonScansAndEmptiesTheFileNameAndError) {
    ScanClass scan(dabrin::PHP_54);
    scan.Results.Error = Unicode("old");
    scan.Results.FileName = "old.php";
    EXPECT_TRUE(scan.Run(";"));
    EXPECT_EQ(Utf8(scan.Results.Error), "");
    EXPECT_EQ(scan.Results.FileName, "");
    EXPECT_EQ(scan.Results.LineNumber, 1);
}

TEST(SymbolsGrammarTest, AnUnknownVersionRunsNoParser) {
    ScanClass scan(static_cast<dabrin::Versions>(2));
    scan.Results.Scope.ClassName = Unicode("Kept");
    EXPECT_FALSE(scan.Run("class A {}"));
    EXPECT_EQ(Utf8(scan.Results.Error), "");
    EXPECT_EQ(Utf8(scan.Results.Scope.ClassName), "Kept");
    EXPECT_EQ(scan.Dump.Text, "");
    EXPECT_FALSE(scan.Parser.LintString(Unicode("class A {}"), scan.Results));
}

TEST(SymbolsGrammarTest, FileFormsWriteTheirOwnFileNameField) {
    qvn_test::TempFileClass temp("<?php\nnamespace N;\nclass A {\n  function f() {\n");
    for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        ScanClass scan(version);
        EXPECT_FALSE(scan.Parser.ScanFile(temp.Path, scan.Results));
        EXPECT_EQ(scan.Results.FileName, temp.Path);
        EXPECT_EQ(Utf8(scan.Results.UnicodeFileName), "");
        EXPECT_EQ(Utf8(scan.Results.Error), "syntax error, unexpected T_END");
        EXPECT_EQ(scan.Results.LineNumber, 5);
        EXPECT_EQ(Utf8(scan.Results.Scope.NamespaceName), "\\N");
        EXPECT_EQ(Utf8(scan.Results.Scope.ClassName), "A");
        EXPECT_EQ(Utf8(scan.Results.Scope.MethodName), "f");
        EXPECT_EQ(scan.Dump.Text, "");

        LintResultsClass streamResults;
        FILE* stream = fopen(temp.Path.c_str(), "rb");
        ASSERT_NE(stream, nullptr);
        EXPECT_FALSE(scan.Parser.ScanFile(stream, Unicode("named.php"), streamResults));
        fclose(stream);
        EXPECT_EQ(streamResults.FileName, "");
        EXPECT_EQ(Utf8(streamResults.UnicodeFileName), "named.php");
        EXPECT_EQ(Utf8(streamResults.Scope.ClassName), "A");
    }
    ScanClass missing(dabrin::PHP_53);
    EXPECT_FALSE(missing.Parser.ScanFile("/nonexistent/dir/file.php", missing.Results));
    EXPECT_EQ(missing.Results.FileName, "");
}

TEST(SymbolsGrammarTest, LintLeavesTheScopeAlone) {
    ParserClass parser;
    LintResultsClass results;
    results.Scope.ClassName = Unicode("Kept");
    EXPECT_FALSE(parser.LintString(Unicode("class A { function f() {"), results));
    EXPECT_EQ(Utf8(results.Scope.ClassName), "Kept");
}

TEST(SymbolsGrammarTest, DeepNestingExhaustsTheStack) {
    std::string code = "$a = ";
    for (int i = 0; i < 300; ++i) code += "(";
    code += "1";
    for (int i = 0; i < 300; ++i) code += ")";
    code += ";";
    for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        ScanClass scan(version);
        EXPECT_FALSE(scan.Run("function f() {} " + code));
        EXPECT_EQ(Utf8(scan.Results.Error), "memory exhausted");
        EXPECT_EQ(scan.Dump.Text, "");
    }
}

// Nested literal arrays are passed over by the token source unless the
// parser's stack might not hold them. __LINE__ takes the stack as a number
// does but is never passed over, so each nesting must end alike with both:
// parsed, or "memory exhausted" at the same place.
TEST(SymbolsGrammarTest, NestedLiteralArraysExhaustTheStackAsWhenParsed) {
    const std::string contexts[][2] = {
        {"$a = ", ";"},
        {"class K { const C = ", "; }"},
        {"function f($p = ", ") {}"},
        {"if (1) { if (2) { while (3) { foo(1, 2, ", "); } } }"},
    };
    int exhausted = 0;
    for (const auto& context : contexts) {
        for (int levels = 1; levels <= 70; ++levels) {
            for (int signs = 0; signs <= 2; ++signs) {
                std::string open, close;
                for (int i = 0; i < levels; ++i) {
                    open += std::string(i % 2 ? "1 => " : "") + std::string(signs, '-') + "array(2, ";
                    close += ")";
                }
                for (const char* version : {"5.3", "5.4"}) {
                    ScanClass literal(version[2] == '3' ? dabrin::PHP_53 : dabrin::PHP_54);
                    ScanClass parsed(version[2] == '3' ? dabrin::PHP_53 : dabrin::PHP_54);
                    const std::string inner = std::string(signs, '-');
                    const bool ok = literal.Run(context[0] + open + inner + "3" + close + context[1]);
                    EXPECT_EQ(ok, parsed.Run(context[0] + open + inner + "__LINE__" + close + context[1]));
                    EXPECT_EQ(Utf8(literal.Results.Error), Utf8(parsed.Results.Error))
                        << context[0] << " levels=" << levels << " signs=" << signs << " " << version;
                    EXPECT_EQ(literal.Results.LineNumber, parsed.Results.LineNumber);
                    if (!ok) ++exhausted;
                }
            }
        }
    }
    // The deeper nestings do exhaust the stack, so both outcomes are seen.
    EXPECT_GT(exhausted, 0);
}

// The symbols-only grammars fold chains of single-symbol rules that the lint
// grammars keep; a fold must leave the stack as deep as before at every
// token. So each nesting of expressions, up to past the 200-entry stack, ends
// alike with both: parsed, or "memory exhausted" at the same place. (Calls,
// member accesses, includes and declarations hold mid-rule marks of the
// symbols-only grammars, which take stack entries of their own.)
TEST(SymbolsGrammarTest, NestingEndsAsInTheLintGrammarUpToTheStackLimit) {
    struct ShapeClass {
        const char* Open;
        const char* Inside;
        const char* Close;
    };
    const ShapeClass shapes[] = {
        {"(", "$x", ")"},     {"$a[", "$x", "]"},     {"$a{", "'k'", "}"},    {"-", "1", ""},
        {"!", "$x", ""},      {"$", "$x", ""},        {"${", "$x", "}"},      {"new A(", "'s'", ")"},
        {"$x . (", "A::$b", ")"}, {"$c ? ", "C", " : 2"}, {"$a = ", "$b", ""}, {"(int)", "$x[1]", ""},
        {"array(", "$x", ")"}, {"[", "1.5", "]"},     {"@", "__LINE__", ""},  {"$a[] = ", "\\N\\C", ""},
    };
    int exhausted = 0;
    for (const ShapeClass& shape : shapes) {
        for (int levels = 1; levels <= 120; ++levels) {
            std::string open, close;
            for (int i = 0; i < levels; ++i) {
                open += shape.Open;
                close += shape.Close;
            }
            const std::string whole = "$r = " + open + shape.Inside + close + ";";
            for (const std::string& body :
                 {"<?php " + whole, "<?php { if ($q) " + whole + " }", "<?php while (1) { " + whole}) {
                for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
                    ScanClass scan(version);
                    ParserClass lint;
                    lint.SetVersion(version);
                    LintResultsClass linted;
                    const bool ok = scan.Run(body);
                    EXPECT_EQ(ok, lint.LintString(Unicode(body), linted)) << body;
                    std::string lintError = Utf8(linted.Error);
                    for (size_t at; (at = lintError.find("$end")) != std::string::npos;) lintError.replace(at, 4, "T_END");
                    std::string scanError = Utf8(scan.Results.Error);
                    for (size_t at; (at = scanError.find("$end")) != std::string::npos;) scanError.replace(at, 4, "T_END");
                    EXPECT_EQ(scanError, lintError) << body;
                    EXPECT_EQ(scan.Results.LineNumber, linted.LineNumber) << body;
                    if (scanError == "memory exhausted") ++exhausted;
                }
            }
        }
    }
    // The deeper nestings do exhaust the stack, so both outcomes are seen.
    EXPECT_GT(exhausted, 0);
}

TEST(SymbolsGrammarTest, OnlyTheObserversThatAreSetAreCalled) {
    const std::string code =
        "namespace N; use A\\B; include 'x.php'; define('C', 1);\n"
        "class K { public $p; function m() {} }\nfunction f() {}\n";
    ParserClass parser;
    dabrin::ObserverDumpClass functions;
    parser.SetFunctionObserver(&functions);
    LintResultsClass results;
    ASSERT_TRUE(parser.ScanString(Unicode(code), results));
    EXPECT_EQ(functions.Text.find("Function"), 0u) << functions.Text;
    EXPECT_EQ(functions.Text.find("Class"), std::string::npos);
    EXPECT_EQ(functions.Text.find("Method"), std::string::npos);
    EXPECT_EQ(functions.Text.find("Include"), std::string::npos);

    dabrin::ObserverDumpClass members;
    parser.SetFunctionObserver(nullptr);
    parser.SetClassMemberObserver(&members);
    ASSERT_TRUE(parser.ScanString(Unicode(code), results));
    EXPECT_NE(members.Text.find("MethodFound"), std::string::npos);
    EXPECT_NE(members.Text.find("PropertyFound"), std::string::npos);
    EXPECT_EQ(members.Text.find("FunctionFound"), std::string::npos);
    EXPECT_EQ(members.Text.find("ClassFound"), std::string::npos);

    // An observer that overrides nothing may be set.
    dabrin::ClassObserverClass silent;
    parser.SetClassObserver(&silent);
    EXPECT_TRUE(parser.ScanString(Unicode(code), results));
}

TEST(SymbolsGrammarTest, EachParserObjectKeepsOnlyItsObserversBetweenScans) {
    ScanClass scan(dabrin::PHP_53);
    EXPECT_FALSE(scan.Run("class A { function f() { $a = ; } }"));
    EXPECT_EQ(Utf8(scan.Results.Scope.MethodName), "f");
    EXPECT_TRUE(scan.Run("function g() {}"));
    EXPECT_EQ(Utf8(scan.Results.Scope.MethodName), "");
    EXPECT_EQ(Utf8(scan.Results.Scope.ClassName), "");
    EXPECT_NE(scan.Dump.Text.find("function=\"g\""), std::string::npos);
    EXPECT_EQ(scan.Parser.GetCharacterPosition(), 0);
}

// The class member observer's dump of a symbols scan of code, which must parse.
std::string MemberDumpOf(const std::string& code, dabrin::Versions version) {
    ParserClass parser;
    parser.SetVersion(version);
    dabrin::ObserverDumpClass members;
    parser.SetClassMemberObserver(&members);
    LintResultsClass results;
    EXPECT_TRUE(parser.ScanString(Unicode(code), results)) << code;
    return members.Text;
}

// "$this" is told under case folding, also where a unit past ASCII folds to
// one of its letters (U+017F folds to "s"); other variables of five units
// declare nothing.
TEST(SymbolsGrammarTest, ThisIsToldUnderCaseFolding) {
    const std::string code =
        "class C { function m() { $This->upper = 1; $thi\xC5\xBF->folded = 2; $THIS->shouted = 3;"
        " $thit->no = 4; $thisX->no = 5; $this_->no = 6; } }";
    for (const dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        const std::string members = MemberDumpOf(code, version);
        for (const char* property : {"$upper", "$folded", "$shouted"}) {
            EXPECT_NE(members.find(std::string("property=\"") + property + "\""), std::string::npos)
                << property << "\n" << members;
        }
        EXPECT_EQ(members.find("property=\"$no\""), std::string::npos) << members;
    }
}

// A property of "$this->name" takes the namespace and class name that held
// where it was read, also when they change before the class or the file ends
// (a class declared in a method leaves no class name for the rest of it), and
// only the first of a class's names is reported.
TEST(SymbolsGrammarTest, PropertiesOfThisTakeTheScopeWhereTheyAreRead) {
    const std::string code =
        "namespace N;\nfunction f() { $this->x = 1; $y = $this->z; foo($this->arg); }\nnamespace M;\n"
        "class A { function m() { $this->a = 1; class B { function n() { $this->b = 2; } } $this->c = 3;"
        " $this->a = 4; } }\n";
    const std::string expected =
        "PropertyFound namespace=\"\\N\" class=\"\" property=\"$x\" type=\"\" comment=\"\" visibility=1 const=false "
        "static=false line=2\n"
        "PropertyFound namespace=\"\\N\" class=\"\" property=\"$z\" type=\"\" comment=\"\" visibility=1 const=false "
        "static=false line=2\n"
        "PropertyFound namespace=\"\\M\" class=\"A\" property=\"$a\" type=\"\" comment=\"\" visibility=1 const=false "
        "static=false line=4\n"
        "PropertyFound namespace=\"\\M\" class=\"B\" property=\"$b\" type=\"\" comment=\"\" visibility=1 const=false "
        "static=false line=4\n"
        "PropertyFound namespace=\"\\M\" class=\"\" property=\"$c\" type=\"\" comment=\"\" visibility=1 const=false "
        "static=false line=4\n";
    for (const dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        std::string properties;
        std::istringstream lines(MemberDumpOf(code, version));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("PropertyFound ", 0) == 0) properties += line + "\n";
        }
        EXPECT_EQ(properties, expected);
    }
}

}  // namespace
