// The unknown-identifier and call-argument checks as fixture tables over a
// tags.db written by the real tag writer beside the real php.db, with
// php-cli as the ground truth where PHP itself fails the call.
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "support/php_tag_db_fixture.h"
#include "project/files/assets.h"
#include "project_php/php_function_call_lint_class.h"
#include "project_php/php_identifier_lint_class.h"
#include "project_php/tag_cache_class.h"

using namespace qvn;

namespace {

// The declarations are shaped for the case tables. "helper" needs one argument and takes two,
// "spread" reads its arguments itself so its signature sets no limit, and "twice" is an instance
// method of two classes. "Magic" declares its methods in the doc comment only, one of them without
// parameters.
const char* const LIBRARY =
    "<?php\n"
    "function helper($a, $b = 1) {}\n"
    "function spread() { return func_get_args(); }\n"
    "class Foo {\n"
    "  const MAX = 1;\n"
    "  public static $count = 0;\n"
    "  function persistRecord($a) {}\n"
    "  static function makeRecord($x, $y = 2) { return new Foo(); }\n"
    "  function twice() {}\n"
    "}\n"
    "class Bar { function twice() {} }\n"
    "interface Shape {}\n"
    "/**\n * @method void err()\n * @method void put($a)\n */\n"
    "class Magic { function __call($n, $a) {} }\n";

// Two more files that define one function twice over: which one runs is unknown.
const char* const DOUBLE_ONE = "<?php\nfunction doubled($a) {}\n";
// Three arguments would be too many for either version of "doubled", yet a call with three must
// give no finding.
const char* const DOUBLE_TWO = "<?php\nfunction doubled() {}\n";

class LintCheckerTest : public qvn_test::PhpTagFixtureClass {
protected:
    LintCheckerTest() {
        const wxString root = Dir.MakeDir("src");
        Library = Dir.Write("src/lib.php", LIBRARY);
        // Only these three files are indexed. The case files written later are not, so a class
        // declared in one is missing from the tag cache.
        WalkFiles(root, {Library, Dir.Write("src/one.php", DOUBLE_ONE), Dir.Write("src/two.php", DOUBLE_TWO)});
        // A function stored under its qualified key only.
        Session << "INSERT INTO resources (key, identifier, type, namespace_name, signature) "
                   "VALUES ('\\Ns\\qualifiedOnly', 'qualifiedOnly', 2, '\\Ns', 'function qualifiedOnly()')";
        // One finder list serves both databases: the project tags written above and the native
        // functions. That is how "strlen" and "stdClass" count as known beside "helper" and "Foo".
        auto* finders = new TagFinderListClass;
        finders->InitGlobalTag(DbFile);
        finders->InitNativeTag(NativeFunctionsAsset());
        Cache.RegisterGlobal(finders);
    }

    wxString CaseFile(const std::string& code) {
        return Dir.Write("src/case.php", "<?php\nrequire __DIR__ . '/lib.php';\n" + code);
    }

    TagCacheClass Cache;
    wxString Library;
};

// "Type:name:line" of the identifier findings.
std::vector<std::string> Names(const std::vector<PhpIdentifierLintResultClass>& results) {
    // Indexed by the result type; the blank first entry is there because the types in use start at
    // 1.
    const char* types[] = {"", "class", "method", "property", "function"};
    std::vector<std::string> names;
    for (const PhpIdentifierLintResultClass& result : results) {
        names.push_back(std::string(types[result.Type]) + ":" + IcuToChar(result.Identifier) + ":" +
                        std::to_string(result.LineNumber));
    }
    return names;
}

// The failure php-cli stops with, in the checkers' words.
std::string PhpFailure(const wxString& file) {
    // The -n option ignores php.ini, so local settings do not change the messages. The order of
    // the redirections matters: stderr is first sent to the pipe and then stdout is dropped, so
    // what a script echoes never mixes with the errors. The other way round, both would be lost.
    const std::string command =
        "php -n -d error_reporting=-1 -d display_errors=stderr '" + file.ToStdString() + "' 2>&1 >/dev/null";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    // The patterns cover the fatal errors that the cases can cause, and each is turned into the
    // text that the checkers' findings are given. A clean run leaves no output and so returns an
    // empty string.
    std::smatch match;
    if (std::regex_search(output, match, std::regex("Call to undefined function (\\w+)\\(\\) in [^:\n]*:(\\d+)"))) {
        return "function:" + match[1].str() + ":" + match[2].str();
    }
    if (std::regex_search(output, match, std::regex("Class \"(\\w+)\" not found in [^:\n]*:(\\d+)"))) {
        return "class:" + match[1].str() + ":" + match[2].str();
    }
    if (std::regex_search(output, match, std::regex("Call to undefined method \\w+::(\\w+)\\(\\) in [^:\n]*:(\\d+)"))) {
        return "method:" + match[1].str() + ":" + match[2].str();
    }
    if (std::regex_search(output, match,
                          std::regex("to function (?:\\w+::)?(\\w+)\\(\\), (\\d+) passed in .* on line (\\d+) and (?:at least|exactly) (\\d+) expected"))) {
        return "missing:" + match[1].str() + ":" + match[3].str() + ":" + match[4].str() + ":" + match[2].str();
    }
    // Output that fits no pattern is returned whole, so an unforeseen message or warning fails the
    // comparison and shows up in it.
    return output;
}

}  // namespace

TEST_F(LintCheckerTest, UnknownIdentifiers) {
    struct Case {
        const char* Name;
        std::string Code;
        std::vector<std::string> Expected;
        // A text here gives the reason why PHP is not asked. Many such cases wrap calls in "if
        // (0)" or in a function that is not called, so the checker sees them while PHP does not
        // run them.
        const char* Differs;  // empty: php-cli stops at the first expected finding (or runs clean)
    } cases[] = {
        {"known names run clean",
         "$f = new Foo();\n$f->persistRecord(1);\nFoo::makeRecord(1);\nhelper(1);\nstrlen('a');\n"
         "$o = new stdClass();\necho Foo::MAX, Foo::$count;\n",
         {}, ""},
        {"unknown function", "helper(1);\nnothere();\n", {"function:nothere:4"}, ""},
        {"unknown class", "$a = new Nope();\n", {"class:Nope:3"}, ""},
        {"an array as a statement of its own", "array(nothere());\n", {"function:nothere:3"}, ""},
        {"an unknown class twice is reported twice", "if (0) { new Nope(); }\nif (0) { new Nope(); }\n",
         {"class:Nope:3", "class:Nope:4"}, "PHP runs neither branch"},
        {"unknown methods, static and instance", "$f = new Foo();\nif (0) { Foo::nope2(); }\n$f->nope();\n",
         {"method:nope2:4", "method:nope:5"}, "PHP runs only the second call"},
        {"magic and variable methods are not checked",
         "$f = new Foo();\n$n = 'twice';\n$f->$n();\nif (0) { $f->__toString(); Foo::__callStatic(); }\n", {},
         "PHP does not run the magic calls"},
        {"method_exists silences its function only",
         "function g($o) { if (method_exists($o, 'x')) { $o->x(); } }\nfunction h($o) {\n  $o->y();\n}\n",
         {"method:y:5"}, "PHP runs neither function"},
        {"inside the class a static call finds instance methods",
         "class Baz {\n  function m() { Baz::twice(); }\n}\nif (0) { Qux::twice(); }\n",
         // Baz and Qux stand before "::" and are not in the tag cache.
         {"class:Baz:4", "class:Qux:6", "method:twice:6"}, "PHP runs none of the calls"},
        {"static properties only", "$f = new Foo();\nif (0) { echo $f->undefinedProp, Foo::$undefined; }\n",
         {"property:$undefined:4"}, "PHP runs none of the reads"},
        {"bases and interfaces on the declaration line",
         "class X extends __PHP_Incomplete_Class {}\nif (0) {\nclass Y extends Missing implements Shape, Gone, Away {}\n}\n",
         {"class:Missing:5", "class:Gone:5", "class:Away:5"}, "PHP declares Y only when it runs"},
    };
    // One checker serves all cases, so findings or remembered names from one file must not disturb
    // the next. The version and the cache are set once, before the first check.
    PhpIdentifierLintClass lint;
    lint.SetVersion(dabrin::PHP_54);
    lint.Init(Cache);
    for (const Case& c : cases) {
        const wxString file = CaseFile(c.Code);
        std::vector<PhpIdentifierLintResultClass> results;
        // Check returns true when it has findings, not when the file is fine.
        EXPECT_EQ(!c.Expected.empty(), lint.Check(wxFileName(file), results)) << c.Name;
        EXPECT_EQ(c.Expected, Names(results)) << c.Name;
        for (const PhpIdentifierLintResultClass& result : results) {
            EXPECT_EQ(file, IcuToWx(result.File));
        }
        if (std::string(c.Differs).empty()) {
            // PHP stops at its first fatal error, so it can confirm only the first finding, or
            // that there is none.
            EXPECT_EQ(c.Expected.empty() ? "" : c.Expected[0], PhpFailure(file)) << c.Name;
        }
    }
}

// Each verdict is kept for the name as written: a miss of one qualified
// name never answers for another with the same short name.
TEST_F(LintCheckerTest, FunctionVerdictsPerNameAsWritten) {
    PhpIdentifierLintClass lint;
    lint.SetVersion(dabrin::PHP_54);
    lint.Init(Cache);
    // The missing name is called before and after the known one. If verdicts were kept by the
    // short name, the first miss would condemn the two good calls, or a hit would excuse the last
    // one. Only "\Ns\qualifiedOnly" is in the tag table.
    const wxString file = Dir.Write("src/names.php",
                                    "<?php\n\\Other\\qualifiedOnly();\n\\Ns\\qualifiedOnly();\n"
                                    "\\Ns\\qualifiedOnly();\n\\Other\\qualifiedOnly();\n");
    std::vector<PhpIdentifierLintResultClass> results;
    lint.Check(wxFileName(file), results);
    std::vector<std::string> names;
    for (const PhpIdentifierLintResultClass& result : results) {
        names.push_back(IcuToChar(result.Identifier));
    }
    // Both misses are reported, under the full name with its leading backslash.
    EXPECT_EQ((std::vector<std::string>{"\\Other\\qualifiedOnly", "\\Other\\qualifiedOnly"}), names);
}

TEST_F(LintCheckerTest, CallArgumentCounts) {
    struct Case {
        const char* Name;
        std::string Code;
        // The expected number depends on the kind: the required count for a missing argument, the
        // total for too many. For "helper" that is 1 with no arguments passed and 2 with three.
        std::vector<std::string> Expected;  // "kind:name:line:expected:actual"
        const char* Differs;
    } cases[] = {
        {"enough arguments", "helper(1);\nhelper(1, 2);\nFoo::makeRecord(1);\n", {}, ""},
        {"missing to a function", "helper();\n", {"missing:helper:3:1:0"}, ""},
        {"missing to a static method", "Foo::makeRecord();\n", {"missing:makeRecord:3:1:0"}, ""},
        {"missing to a method on a chain", "$f = new Foo();\n$f->persistRecord();\n", {"missing:persistRecord:4:1:0"},
         ""},
        {"too many to a user function", "helper(1, 2, 3);\n", {"too many:helper:3:2:3"},
         "PHP passes extra arguments to a user function silently"},
        {"variable arguments and doubles are not checked", "spread(1, 2, 3);\nif (0) { doubled(1, 2, 3); }\n", {},
         ""},
        // The callee must resolve to one declaration: a function's unknown
        // return type, a class outside the project and an object of unknown
        // class resolve to none.
        {"a function then a method", "if (0) { helper()->persistRecord(); }\n", {"missing:helper:3:1:0"},
         "PHP runs neither call"},
        {"a static call of a class outside the project", "if (0) { Outside::link(); Outside::helper(); }\n", {},
         ""},
        {"an object of unknown class", "function f($crit) { $crit->persistRecord(); }\n", {}, ""},
        {"a docblock method without parameters is not checked", "$m = new Magic();\n$m->err(1);\n$m->put();\n",
         {"missing:put:5:1:0"}, "PHP's __call takes any arguments"},
    };
    PhpFunctionCallLintClass lint;
    lint.SetVersion(dabrin::PHP_54);
    lint.Init(Cache);
    for (const Case& c : cases) {
        const wxString file = CaseFile(c.Code);
        std::vector<PhpFunctionCallLintResultClass> results;
        EXPECT_EQ(!c.Expected.empty(), lint.Check(wxFileName(file), results)) << c.Name;
        std::vector<std::string> found;
        for (const PhpFunctionCallLintResultClass& result : results) {
            const char* kind = result.Type == PhpFunctionCallLintResultClass::TOO_FEW_ARGUMENTS ? "missing" : "too many";
            found.push_back(std::string(kind) + ":" + IcuToChar(result.Identifier) + ":" +
                            std::to_string(result.LineNumber) + ":" + std::to_string(result.ExpectedCount) + ":" +
                            std::to_string(result.ActualCount));
        }
        EXPECT_EQ(c.Expected, found) << c.Name;
        // In the cases PHP is asked about, code that must not run is guarded. "doubled", for one,
        // is not defined in the required library, so running the call would stop PHP with another
        // error.
        if (std::string(c.Differs).empty()) {
            EXPECT_EQ(c.Expected.empty() ? "" : c.Expected[0], PhpFailure(file)) << c.Name;
        }
    }
}

TEST(CountParameters, Table) {
    // Total counts all parameters and Required those that a call must pass: "$a, $b = 1" gives 2
    // and 1. A text without a parameter list gives zero for both.
    struct {
        const char* Signature;
        int Total, Required;
    } cases[] = {
        {"function f()", 0, 0},
        {"nothing", 0, 0},
        {"function f($a)", 1, 1},
        {"function f($a, $b = 1)", 2, 1},
        // A comma inside a default value's parentheses ends a piece too.
        {"function f($a = array(1, 2), $b)", 4, 3},
        {"int strpos(string $haystack, mixed $needle [, int $offset = 0])", 3, 1},
        {"bool f(array &$a)", 1, 1},
    };
    for (const auto& c : cases) {
        // A count is never negative, so starting from -1 shows that both values were really
        // written, even where the right answer is 0.
        int total = -1, required = -1;
        CountParameters(UnicodeString::fromUTF8(c.Signature), total, required);
        EXPECT_EQ(c.Total, total) << c.Signature;
        EXPECT_EQ(c.Required, required) << c.Signature;
    }
}
