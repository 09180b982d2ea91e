// The uninitialised-variable check as a table of small PHP files with the
// findings expected, and php-cli as the ground truth where PHP itself warns.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "project_php/php_variable_lint_class.h"
#include "support/temp_dir.h"

using qvn::UnicodeString;

namespace {

// Runs the uninitialised-variable check over small PHP sources and compares its findings, as
// "$name:line" texts in order, with a table. Where a row claims no difference from PHP, the same
// file is also executed with php-cli and its warnings must give the same list. Both sides are
// reduced to that text form, so they compare as plain vectors. Separate tests cover the limit on
// findings, files that cannot be opened and the reading of by-reference parameters from a
// signature.
struct VariableCase {
    const char* Name;
    const char* Code;
    std::vector<std::string> Expected;  // "$name:line"
    int Version;
    // False limits the check to function bodies; true adds the code at file level.
    bool CheckGlobalScope;
    // Empty: php-cli warns exactly where the check reports. Otherwise why
    // the check differs from PHP on purpose, or why PHP cannot tell.
    const char* Differs;
};

const int V53 = dabrin::PHP_53;
const int V54 = dabrin::PHP_54;

const VariableCase CASES[] = {
    {"read before and after assignment", "<?php\nfunction f() {\n  echo $x;\n  $x = 1;\n  echo $x, $x;\n}\nf();\n",
     {"$x:3"}, V53, false, ""},
    {"one finding per reading expression", "<?php\nfunction f() {\n  echo $y + 1;\n  echo $y;\n}\nf();\n",
     {"$y:3", "$y:4"}, V53, false, ""},
    {"parameters, global and static",
     "<?php\nfunction f($p) {\n  global $g;\n  static $s = 0;\n  echo $p, $g, $s;\n}\nf(1);\n", {}, V53, false, ""},
    {"list, append and property assignment",
     "<?php\nclass C { public $p; }\nfunction f() {\n  list($a, $b) = array(1, 2);\n  $l[] = $a + $b;\n  $o = new C();\n"
     "  $o->p = $l;\n  return $o;\n}\nf();\n",
     {}, V53, false, ""},
    {"array keys and constructor arguments",
     "<?php\nclass D { function __construct($v) {} }\nfunction f() {\n  $l = array($k => 1);\n  return new D($m);\n}\nf();\n",
     {"$k:4", "$m:5"}, V53, false, ""},
    {"an array as a statement of its own", "<?php\nfunction f() {\n  array($v);\n}\nf();\n", {"$v:3"}, V53, false,
     ""},
    {"predefined names", "<?php\nfunction f() {\n  return $_GET + $_SERVER + $GLOBALS;\n}\nf();\n", {}, V53, false, ""},
    {"$this in a plain function", "<?php\nfunction f() {\n  return $this;\n}\n", {"$this:3"}, V53, false,
     "PHP throws for $this outside an object instead of warning"},
    {"$this in a method", "<?php\nclass E {\n  function m() {\n    return $this;\n  }\n}\n", {}, V53, false, ""},
    {"$this in a closure in a method, PHP 5.3",
     "<?php\nclass F {\n  function m() {\n    return function() { return $this; };\n  }\n}\n", {"$this:4"}, V53, false,
     "PHP 5.3 does not bind $this in closures; PHP 8 does"},
    {"$this in a closure in a method, PHP 5.4",
     "<?php\nclass F {\n  function m() {\n    $c = function() { return $this; };\n    return $c();\n  }\n}\n"
     "$f = new F();\n$f->m();\n",
     {}, V54, false, ""},
    {"closure scope is its own", "<?php\nfunction f() {\n  $a = 1;\n  $c = function($p) use ($a) {\n"
     "    return $p + $a + $b;\n  };\n  return $c(1);\n}\nf();\n",
     {"$b:5"}, V53, false, ""},
    {"by-reference use makes the variable known after the closure",
     "<?php\nfunction f() {\n  $c = function() use (&$r) { $r = 1; };\n  $c();\n  echo $r;\n}\nf();\n", {}, V53, false,
     ""},
    {"extract, eval and include stop the reports",
     "<?php\nfunction f($a) {\n  extract($a);\n  echo $x;\n}\nfunction g() {\n  eval('$y = 1;');\n  echo $y;\n}\n"
     "function h() {\n  include 'none.php';\n  echo $z;\n}\n",
     {}, V53, false, "the check cannot see what extract, eval and include define"},
    {"a variable variable ends the checks of the function",
     "<?php\nfunction f() {\n  $n = 'x';\n  $$n = 1;\n  echo $x, $u;\n}\n", {}, V53, false,
     "the check cannot tell which variable $$n names"},
    {"isset reads only the keys",
     "<?php\nfunction f() {\n  $l = array();\n  return isset($u) || isset($l[$k]);\n}\nf();\n", {"$k:4"}, V53, false,
     ""},
    {"isset in a ternary", "<?php\nfunction f() {\n  return isset($x) ? $x : 0;\n}\nf();\n", {"$x:3"}, V53, false,
     "the check does not follow conditions: the read of $x is reported though PHP never runs it"},
    {"first compound assignment", "<?php\nfunction f() {\n  $a .= 'x';\n  return $a;\n}\nf();\n", {}, V53, false,
     "a first compound assignment counts as the initialisation"},
    {"passed to a function the cache lacks", "<?php\nfunction g($v) {}\nfunction f() {\n  g($m);\n  echo $m;\n}\nf();\n",
     {}, V53, false, "a variable passed to a call without known signature may be set by reference"},
    {"file level unchecked by default", "<?php\necho $x;\n", {}, V53, false,
     "file-level code is checked only when asked"},
    {"file level when asked", "<?php\necho $x;\n$x = 1;\necho $x;\n", {"$x:2"}, V53, true, ""},
    {"syntax error gives nothing", "<?php\nfunction f() {\n  echo $x\n}\n", {}, V53, false,
     "PHP does not run a file that does not parse"},
};

// Keeps the order of the results, so the comparison also fixes the order in which findings are
// reported. The identifier already contains the dollar sign.
std::vector<std::string> Findings(const std::vector<qvn::PhpIdentifierLintResultClass>& results) {
    std::vector<std::string> found;
    for (const qvn::PhpIdentifierLintResultClass& result : results) {
        found.push_back(qvn::IcuToChar(result.Identifier) + ":" + std::to_string(result.LineNumber));
    }
    return found;
}

// The "Undefined variable" warnings of running the file with php-cli.
std::vector<std::string> PhpWarnings(const wxString& file) {
    // The -n option ignores php.ini, so local settings cannot hide warnings. The order of the
    // redirections matters: stderr is first pointed at the pipe and only then is stdout discarded.
    // The other way round, both would end up in /dev/null.
    const std::string command =
        "php -n -d error_reporting=-1 -d display_errors=stderr '" + file.ToStdString() + "' 2>&1 >/dev/null";
    std::vector<std::string> warnings;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        // ADD_FAILURE marks the test as failed but does not leave the function, so the return has
        // to follow.
        ADD_FAILURE() << "php did not start";
        return warnings;
    }
    char line[4096];
    // The first group includes the dollar sign and the second is the line number, which together
    // give the form used in the table. The pattern follows the wording of PHP 8, which writes the
    // name with its dollar sign.
    const std::regex warning("Undefined variable (\\$\\w+) in .* on line (\\d+)");
    while (fgets(line, sizeof line, pipe)) {
        std::cmatch match;
        // Other messages, such as an error that ends the script, do not match and are passed over.
        if (std::regex_search(line, match, warning)) {
            warnings.push_back(match[1].str() + ":" + match[2].str());
        }
    }
    pclose(pipe);
    return warnings;
}

}  // namespace

TEST(PhpVariableLint, FixtureTableAndPhpAgree) {
    qvn_test::TempDirClass dir("variable-lint");
    // One object serves all cases. The options are set anew for each, so a version or scope from
    // one row does not carry over to the next.
    qvn::PhpVariableLintClass lint;
    for (const VariableCase& c : CASES) {
        // The same file is overwritten for each case, so it must be checked and run before the
        // next round.
        const wxString file = dir.Write(std::string("case.php"), c.Code);
        qvn::PhpVariableLintOptionsClass options;
        options.Version = c.Version;
        options.CheckGlobalScope = c.CheckGlobalScope;
        lint.SetOptions(options);
        std::vector<qvn::PhpIdentifierLintResultClass> results;
        // Check returns true when there are findings, so the expected result follows from whether
        // the row lists some.
        EXPECT_EQ(!c.Expected.empty(), lint.Check(wxFileName(file), results)) << c.Name;
        EXPECT_EQ(c.Expected, Findings(results)) << c.Name;
        for (const qvn::PhpIdentifierLintResultClass& result : results) {
            EXPECT_EQ(file, qvn::IcuToWx(result.File));
            EXPECT_GT(result.Pos, 0);
        }
        // A reason in Differs skips the run of PHP; the table alone decides for that row.
        if (std::string(c.Differs).empty()) {
            EXPECT_EQ(c.Expected, PhpWarnings(file)) << c.Name << ": php-cli disagrees";
        }
    }
}

TEST(PhpVariableLint, StopsAfterAHundredAndOneFindings) {
    qvn_test::TempDirClass dir("variable-lint");
    std::string code = "<?php\nfunction f() {\n";
    // 150 different names, each read once, give well over the number of findings at which the
    // check stops.
    for (int i = 0; i < 150; ++i) {
        code += "  echo $v" + std::to_string(i) + ";\n";
    }
    code += "}\n";
    qvn::PhpVariableLintClass lint;
    std::vector<qvn::PhpIdentifierLintResultClass> results;
    EXPECT_TRUE(lint.Check(wxFileName(dir.Write("many.php", code)), results));
    EXPECT_EQ(101u, results.size());
    // A file that cannot be opened leaves the output as it was.
    EXPECT_TRUE(lint.Check(wxFileName(dir.Join("missing.php")), results));
    EXPECT_EQ(101u, results.size());
    std::vector<qvn::PhpIdentifierLintResultClass> none;
    EXPECT_FALSE(lint.Check(wxFileName(dir.Join("missing.php")), none));
}

TEST(PhpVariableLint, ByReferenceParameters) {
    // Positions count from 0, so $matches is number 2. Its default value must not hide the
    // ampersand, and the parameters around it must not pick it up.
    const UnicodeString match("preg_match($pattern, $subject, &$matches = null, $flags = 0)");
    EXPECT_FALSE(qvn::IsParameterByReference(match, 0));
    EXPECT_FALSE(qvn::IsParameterByReference(match, 1));
    EXPECT_TRUE(qvn::IsParameterByReference(match, 2));
    EXPECT_FALSE(qvn::IsParameterByReference(match, 3));
    // There are four parameters, numbered 0 to 3, so 4 lies past the end and counts as not by
    // reference.
    EXPECT_FALSE(qvn::IsParameterByReference(match, 4));
    EXPECT_TRUE(qvn::IsParameterByReference(UnicodeString("sort(&$array)"), 0));
    // Neither an empty parameter list nor a text without parentheses has a parameter 0, and both
    // give false.
    EXPECT_FALSE(qvn::IsParameterByReference(UnicodeString("f()"), 0));
    EXPECT_FALSE(qvn::IsParameterByReference(UnicodeString("nothing"), 0));
}
