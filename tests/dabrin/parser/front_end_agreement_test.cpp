// The two scan paths of ParserClass against each other: the same input must
// give the same declarations through the symbols-only grammars (declaration
// observers only) and through the full grammars (a variable observer set as
// well), over the symbols fixtures and the PHP corpus Debian installs. This
// catches drift between the grammars.
//
// Known, intended differences, all about properties: the symbols-only scan
// declares a property for every member of $this it sees used outside a call
// (also when it is only read), in the method's place and with the first
// declaration winning; the full scan declares one for each member of $this
// that a method assigns without declaring it, at the end of the class. So
// property callbacks are compared by name, and one the symbols-only scan adds
// must be a member of $this that the text uses. The full scan writes the
// global namespace as "" and a namespace as "A\B" where the symbols-only scan
// writes "\" and "\A\B", so namespaces are compared without a leading
// backslash. The value of a define() is a literal's text for the symbols-only
// scan and empty for anything else, where the full scan also gives the names
// of constants (false, PHP_EOL): an empty value matches any. Includes: the
// symbols-only scan reports every include, also one whose value is used
// ($a = include 'a.php', return require $f), where the full walk reports the
// includes that are statements; so each include of the symbols-only scan
// must have one on its line in the full scan unless an include on that line
// is a value. The full scan declares "$$name" for "$this->$name = ...", which
// the symbols-only scan takes for no declaration. func_get_args() in a
// function nested in a method: the symbols-only scan sets varargs once per
// parse, so the method gets varargs too, where the full walk gives it to the
// nested function alone; a method line that differs only so is accepted when
// the text calls func_get_args.
// The PHP 5.3 full grammar calls the end of the input "$end", the others
// "T_END". A few fixture cases differ on purpose; see kDifferingCases.

#include "dabrin/lexer_support.h"
#include "dabrin/symbols_support.h"

#include <dabrin/observer_dump.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Without the leading backslash of every namespace="..." field.
std::string Normalized(std::string line) {
    for (size_t at = 0; (at = line.find("namespace=\"\\", at)) != std::string::npos; ++at) {
        line.erase(at + 11, 1);
    }
    return line;
}

// The line without its value="..." field.
std::string WithoutValue(const std::string& line, std::string& value) {
    const size_t at = line.find(" value=\"");
    if (at == std::string::npos) return line;
    const size_t end = line.find("\" comment=", at);
    value = line.substr(at + 8, end - at - 8);
    return line.substr(0, at) + line.substr(end + 1);
}

// Fixture cases whose outcome the two paths give differently by design.
const char* const kDifferingCases[] = {
    // Only literal arguments count for the symbols-only scan, and only the
    // name "define" itself (not namespace\define).
    "define literal rules",
    // The symbols-only scan reports an include that is assigned or echoed.
    "includes",
    // '>' shares a level with <= and >= in the symbols-only grammars.
    "greater than chain is a syntax error here",
};

struct ScanOutcome {
    bool Ok = false;
    std::string Error;
    std::string Scope;
    std::vector<std::string> Lines;       // every callback except PropertyFound
    std::vector<std::string> Properties;  // "class name" of each PropertyFound
    std::multimap<std::string, std::string> DefineValues;  // define line without its value -> value
    std::vector<std::string> IncludeLines;                  // line="N" of each IncludeFound
};

std::string Field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=\"");
    if (at == std::string::npos) return "";
    const size_t start = at + key.size() + 3;
    return line.substr(start, line.find("\" ", start) == std::string::npos ? std::string::npos
                                                                             : line.find("\" ", start) - start);
}

ScanOutcome Scan(const icu::UnicodeString& code, dabrin::Versions version, bool full, const std::string& file) {
    dabrin::ParserClass parser;
    parser.SetVersion(version);
    dabrin::ObserverDumpClass dump;
    dabrin::VariableObserverClass variables;
    parser.SetClassObserver(&dump);
    parser.SetClassMemberObserver(&dump);
    parser.SetFunctionObserver(&dump);
    if (full) parser.SetVariableObserver(&variables);
    dabrin::LintResultsClass results;
    ScanOutcome outcome;
    outcome.Ok = file.empty() ? parser.ScanString(code, results) : parser.ScanFile(file, results);
    outcome.Error = qvn_test::Utf8(results.Error);
    for (size_t at; (at = outcome.Error.find("$end")) != std::string::npos;) outcome.Error.replace(at, 4, "T_END");
    outcome.Scope = qvn_test::Utf8(results.Scope.NamespaceName) + "|" + qvn_test::Utf8(results.Scope.ClassName) +
                    "|" + qvn_test::Utf8(results.Scope.MethodName);
    std::istringstream in(dump.Text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("PropertyFound ", 0) == 0) {
            outcome.Properties.push_back(Field(line, "class") + " " + Field(line, "property"));
        } else if (line.rfind("IncludeFound ", 0) == 0) {
            outcome.IncludeLines.push_back(line.substr(line.rfind(" line=")));
        } else if (line.rfind("DefineDeclarationFound ", 0) == 0) {
            std::string value;
            const std::string rest = WithoutValue(Normalized(line), value);
            outcome.Lines.push_back(rest);
            outcome.DefineValues.emplace(rest, value);
        } else if (line.rfind(" ", 0) != 0) {
            outcome.Lines.push_back(Normalized(line));
        }
    }
    std::sort(outcome.Lines.begin(), outcome.Lines.end());
    std::sort(outcome.Properties.begin(), outcome.Properties.end());
    outcome.Properties.erase(std::unique(outcome.Properties.begin(), outcome.Properties.end()),
                             outcome.Properties.end());
    return outcome;
}

// Line `line` (from 1) of text.
std::string LineOf(const std::string& text, int line) {
    size_t start = 0;
    for (int i = 1; i < line && start != std::string::npos; ++i) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return "";
    return text.substr(start, text.find('\n', start) - start);
}

// Whether the line holds an include whose value is used.
bool HasIncludeAsValue(const std::string& line) {
    static const std::regex value("([=(,.?:!]|return)\\s*(include|require)(_once)?\\b", std::regex::icase);
    return std::regex_search(line, value);
}

// A MethodFound line of one path with the other varargs setting, or "".
std::string WithOtherVarargs(std::string line) {
    if (line.rfind("MethodFound ", 0) != 0) return "";
    size_t at;
    if ((at = line.find(" varargs=true")) != std::string::npos) return line.replace(at, 13, " varargs=false");
    if ((at = line.find(" varargs=false")) != std::string::npos) return line.replace(at, 14, " varargs=true");
    return "";
}

// Compares both paths; text is the source (for the $this allowance).
void ExpectAgreement(const icu::UnicodeString& code, const std::string& text, dabrin::Versions version,
                     const std::string& what, const std::string& file = "") {
    const ScanOutcome symbols = Scan(code, version, false, file);
    const ScanOutcome full = Scan(code, version, true, file);
    EXPECT_EQ(symbols.Ok, full.Ok) << what << ": " << symbols.Error << " / " << full.Error;
    EXPECT_EQ(symbols.Error, full.Error) << what;
    if (!symbols.Ok || !full.Ok) return;
    std::vector<std::string> fullOnlyLines, symbolsOnlyLines;
    std::set_difference(full.Lines.begin(), full.Lines.end(), symbols.Lines.begin(), symbols.Lines.end(),
                        std::back_inserter(fullOnlyLines));
    std::set_difference(symbols.Lines.begin(), symbols.Lines.end(), full.Lines.begin(), full.Lines.end(),
                        std::back_inserter(symbolsOnlyLines));
    const bool callsGetArgs = text.find("func_get_arg") != std::string::npos;
    // Whether the other path has the line with the other varargs setting.
    auto varargsOnly = [callsGetArgs](const std::string& line, const std::vector<std::string>& other) {
        const std::string counterpart = WithOtherVarargs(line);
        return callsGetArgs && !counterpart.empty() &&
               std::find(other.begin(), other.end(), counterpart) != other.end();
    };
    for (const std::string& line : fullOnlyLines) {
        if (!varargsOnly(line, symbolsOnlyLines)) ADD_FAILURE() << what << ": only the full scan has " << line;
    }
    for (const std::string& line : symbolsOnlyLines) {
        if (!varargsOnly(line, fullOnlyLines)) ADD_FAILURE() << what << ": only the symbols scan has " << line;
    }
    for (const auto& define : symbols.DefineValues) {
        if (define.second.empty()) continue;
        bool matched = false;
        for (auto range = full.DefineValues.equal_range(define.first); range.first != range.second; ++range.first) {
            matched = matched || range.first->second == define.second;
        }
        EXPECT_TRUE(matched) << what << ": " << define.first << " has the value " << define.second;
    }
    std::vector<std::string> fullOnly, symbolsOnly;
    std::set_difference(full.Properties.begin(), full.Properties.end(), symbols.Properties.begin(),
                        symbols.Properties.end(), std::back_inserter(fullOnly));
    std::set_difference(symbols.Properties.begin(), symbols.Properties.end(), full.Properties.begin(),
                        full.Properties.end(), std::back_inserter(symbolsOnly));
    for (const std::string& property : fullOnly) {
        if (property.find(" $$") == std::string::npos) ADD_FAILURE() << what << ": only the full scan has " << property;
    }
    for (const std::string& line : symbols.IncludeLines) {
        if (std::find(full.IncludeLines.begin(), full.IncludeLines.end(), line) != full.IncludeLines.end()) continue;
        const std::string source = text.empty() ? qvn_test::Text(code) : text;
        if (HasIncludeAsValue(LineOf(source, std::stoi(line.substr(6))))) continue;
        ADD_FAILURE() << what << ": only the symbols scan has an include at" << line;
    }
    for (const std::string& property : symbolsOnly) {
        const std::string name = property.substr(property.find(" $") + 2);
        EXPECT_TRUE(text.find("->" + name) != std::string::npos || text.find("->$" + name) != std::string::npos)
            << what << ": only the symbols-only scan has " << property;
    }
}

TEST(FrontEndAgreementTest, BothScanPathsDeclareTheSameInTheFixtures) {
    const fs::path dir = fs::path(QVN_TEST_DATA_DIR) / "dabrin" / "symbols";
    int cases = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() != ".test") continue;
        std::istringstream in(qvn_test::ReadBytes(entry.path().string()));
        std::string line, name, mode, input;
        bool inInput = false;
        for (; std::getline(in, line);) {
            if (line.rfind("=== ", 0) == 0) {
                name = line.substr(4);
                mode.clear();
                input.clear();
                inInput = true;
            } else if (inInput && mode.empty() && line.rfind("--- mode: ", 0) == 0) {
                mode = line.substr(10);
            } else if (inInput && line == "--- result") {
                inInput = false;
                if (mode.find("file") != std::string::npos) continue;
                if (std::find(std::begin(kDifferingCases), std::end(kDifferingCases), name) !=
                    std::end(kDifferingCases)) {
                    continue;
                }
                ++cases;
                if (!input.empty()) input.pop_back();
                ExpectAgreement(qvn_test::Unicode(input), input,
                                mode.rfind("5.4", 0) == 0 ? dabrin::PHP_54 : dabrin::PHP_53,
                                entry.path().filename().string() + ": " + name);
            } else if (inInput) {
                input += line + "\n";
            }
        }
    }
    EXPECT_GT(cases, 30);
}

// What application code showed: the differences the header lists hold, and
// nothing else differs around them (a member named by an expression once
// gave the full scan a property with an empty name).
TEST(FrontEndAgreementTest, ApplicationCodeAgreesBesideTheListedDifferences) {
    const char* const cases[] = {
        "<?php class A { function f($e, $a, $v) { $this->{$e}[$a] = $v; $this->{$e} = 1; $this->$e = 2; } }",
        "<?php function f($v) { $s = include $v; $m = require __DIR__ . '/a.php'; return include_once 'b.php'; }\n"
        "include 'c.php';",
        "<?php class K { function m() { function g() { return func_get_args(); } } function n() {} }",
    };
    for (const char* code : cases) {
        for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
            ExpectAgreement(qvn_test::Unicode(code), code, version, code);
        }
    }
}

// Both corpora: the library corpus and the application corpus (WordPress).
class FrontEndCorpusAgreementTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FrontEndCorpusAgreementTest, BothScanPathsDeclareTheSame) {
    const std::vector<std::string> files = qvn_test::CorpusFiles(GetParam());
    ASSERT_GT(files.size(), 300u) << "the " << GetParam() << " corpus is missing";
    for (const std::string& file : files) {
        const std::string text = qvn_test::ReadBytes(file);
        for (dabrin::Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
            ExpectAgreement(icu::UnicodeString(), text, version, file, file);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpora, FrontEndCorpusAgreementTest, ::testing::Values("library", "application"));

}  // namespace
