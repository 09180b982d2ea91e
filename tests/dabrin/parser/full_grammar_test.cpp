// The full grammars: their sizes, and the front end's scan operations and
// ParseExpression around them (results, scope, which observers are told what,
// ownership of the nodes).
#include "../../../dabrin/src/parser/full_parser_observer.h"
#include "dabrin/full_support.h"

#include <dabrin/observer_dump.h>
#include <dabrin/parser_class.h>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using dabrin::LintResultsClass;
using dabrin::ObserverDumpClass;
using dabrin::ParserClass;
using dabrin::VariableClass;
using dabrin::Versions;
using qvn_test::Utf8Of;

icu::UnicodeString U(const std::string& text) { return icu::UnicodeString::fromUTF8(text); }

// The four checks do not stop each other, so one run reports every size that differs. The
// arguments follow the order terminals, nonterminals, rules, states.
void ExpectSizes(const dabrin::GrammarSizesClass& sizes, int terminals, int nonterminals, int rules, int states) {
    EXPECT_EQ(sizes.Terminals, terminals);
    EXPECT_EQ(sizes.Nonterminals, nonterminals);
    EXPECT_EQ(sizes.Rules, rules);
    EXPECT_EQ(sizes.States, states);
}

// The terminals include the token feed's run of literal array elements,
// which four rules accept.
TEST(FullGrammarTest, GeneratedTablesHaveTheGrammarsSizes) {
    // These are exact counts, so a change to a rules file that adds or removes a rule, token or
    // state has to be matched here.
    ExpectSizes(dabrin::Php53FullSizes(), 155, 120, 407, 837);
    ExpectSizes(dabrin::Php54FullSizes(), 159, 141, 455, 922);
}

// The named tokens whose value an action of the rules file passes on whole
// or reads other than as $N->Token: bison's symbols of each alternative are
// counted as bison does (a mid-rule block is one), "%prec X" is skipped.
std::set<std::string> TokensWhoseValueActionsRead(const std::string& rulesFile) {
    // A file that cannot be opened leaves the text empty. The check below reports that, because
    // the loop would otherwise return an empty set as if no action read a token.
    std::ifstream in(std::string(QVN_SOURCE_DIR) + "/dabrin/grammar/" + rulesFile);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << rulesFile;
    std::set<std::string> read;
    // Position k in this list is what an action calls $k+1. It has to be emptied at each new
    // alternative, or the numbers in the next action would point at the wrong tokens.
    std::vector<std::string> symbols;  // of the alternative being read
    std::string previous;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Comments go first, since quotes, braces or bars inside them would be taken for grammar.
        // One that is never closed runs to the end of the text.
        if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i);
            i = i == std::string::npos ? text.size() : i + 2;
        } else if (c == '\'') {
            // A quoted character is taken as exactly three characters, so ';' or '{' in quotes
            // counts as one symbol and neither ends the alternative nor opens an action.
            symbols.push_back(text.substr(i, 3));
            i += 3;
        } else if (c == '{') {
            // Finds the brace that closes the action. Nested blocks raise the depth, and a quoted
            // character is stepped over whole (two here, one by the loop), so a '}' in quotes does
            // not close anything. The loop stops on the closing brace, or at the end of the text
            // if there is none.
            size_t end = i;
            for (int depth = 0; end < text.size(); ++end) {
                if (text[end] == '\'') end += 2;
                else if (text[end] == '{') ++depth;
                else if (text[end] == '}' && --depth == 0) break;
            }
            const std::string action = text.substr(i, end - i);
            // Visits each dollar sign in the action. "$$" has no digits after either sign and is
            // passed over, while "$12" is read to its last digit and gives 12.
            for (size_t at = action.find('$'); at != std::string::npos; at = action.find('$', at + 1)) {
                size_t digits = at + 1;
                while (digits < action.size() && std::isdigit(static_cast<unsigned char>(action[digits]))) ++digits;
                if (digits == at + 1) continue;
                const size_t n = std::stoul(action.substr(at + 1, digits - at - 1));
                // A number past the symbols read so far means that the count here and the grammar
                // disagree. The test fails, and the next line skips the entry so that the list is
                // not indexed out of range; it also skips $0, which has no entry.
                EXPECT_LE(n, symbols.size()) << action;
                if (n == 0 || n > symbols.size()) continue;
                const std::string& symbol = symbols[n - 1];
                // For T_CLASS T_STRING { f($1, $2->Token); } the list holds two symbols. $1 is
                // followed by a comma, so T_CLASS is recorded; $2 is followed by "->Token", so
                // T_STRING is not. Symbols without the T_ prefix, such as rule names and quoted
                // characters, are never recorded.
                if (symbol.rfind("T_", 0) == 0 && action.compare(digits, 7, "->Token") != 0) read.insert(symbol);
            }
            // Added only after the action's own references are resolved, so an action sees just
            // the symbols before it. In T_A { ... } T_B { g($3); } the first block takes position
            // 2 and $3 is T_B.
            symbols.push_back("{}");
            i = end + 1;
        } else if (c == '|' || c == ';') {
            // The next alternative, or the next rule, numbers its symbols from $1 again.
            symbols.clear();
            ++i;
        } else if (c == ':') {
            symbols.clear();  // the rule's name was read as a symbol
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '%') {
            size_t end = i + 1;
            while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
                ++end;
            }
            const std::string word = text.substr(i, end - i);
            if (word[0] != '%' && previous != "%prec") symbols.push_back(word);
            previous = word;
            i = end;
            continue;
        } else {
            ++i;
        }
        previous.clear();
    }
    return read;
}

// The token feed makes a text only for kFullParserTextTokens. Every other
// named token whose value an action reads must be one whose text no
// operation looks at (keywords that give a position, a line, a doc comment or
// a modifier's number), and each list names only tokens the actions read.
TEST(FullGrammarTest, TheTokenFeedMakesTheTextOfEveryTokenWhoseTextActionsRead) {
    // When an action starts to read another named token's value, that token must go into this list
    // or into kFullParserTextTokens, or the check for exactly one list fails.
    const std::set<std::string> withoutText = {"T_ABSTRACT", "T_CLASS",  "T_CONST",     "T_FINAL",
                                               "T_FUNCTION", "T_INTERFACE", "T_NAMESPACE", "T_OBJECT_OPERATOR",
                                               "T_PRIVATE",  "T_PROTECTED", "T_PUBLIC",    "T_STATIC",
                                               "T_TRAIT",    "T_USE",       "T_LITERAL_PAIRS"};
    std::set<std::string> withText;
    // The feed's list holds token numbers while the rules files use names, so both sides are
    // compared by name.
    for (const int token : dabrin::kFullParserTextTokens) withText.insert(dabrin::TokenName(token));
    std::set<std::string> read = TokensWhoseValueActionsRead("php53_rules.yi");
    const std::set<std::string> read54 = TokensWhoseValueActionsRead("php54_rules.yi");
    // The two grammars share one text list, so a token that only one of them reads still has to be
    // listed.
    read.insert(read54.begin(), read54.end());
    for (const std::string& token : read) {
        // Each count is 0 or 1, so a sum of 1 means the token is in exactly one list: 0 is a token
        // nobody classified, 2 is one in both lists.
        EXPECT_TRUE(withText.count(token) + withoutText.count(token) == 1) << token;
    }
    // The reverse direction: an entry that no action reads any more fails, so the lists cannot go
    // stale.
    for (const std::string& token : withText) EXPECT_TRUE(read.count(token)) << token;
    for (const std::string& token : withoutText) EXPECT_TRUE(read.count(token)) << token;
    // The margin of 300 on both sides also tries numbers outside the named range. Where there is
    // no name the answer must be false, and the null test comes before count() because a
    // std::string cannot be built from null.
    for (int token = dabrin::TOKEN_FIRST_NAMED - 300; token <= dabrin::TOKEN_LAST_NAMED + 300; ++token) {
        const char* name = dabrin::TokenName(token);
        EXPECT_EQ(dabrin::FullParserReadsTokenText(token), name != nullptr && withText.count(name) == 1) << token;
    }
}

TEST(FullScanTest, EmptyInputIsRefusedAndLeavesTheResults) {
    ParserClass parser;
    ObserverDumpClass dump;
    parser.SetExpressionObserver(&dump);
    LintResultsClass results;
    // Marker values: input that is refused before any parsing must leave them as they are, so a
    // caller cannot take a cleared Error as a sign of success.
    results.Error = U("kept");
    results.LineNumber = 7;
    EXPECT_FALSE(parser.ScanString(U(""), results));
    EXPECT_FALSE(parser.ScanFile(std::string("/nonexistent/dir/file.php"), results));
    EXPECT_EQ(Utf8Of(results.Error), "kept");
    EXPECT_EQ(results.LineNumber, 7);
    EXPECT_EQ(dump.Text, "");

    // The smallest input accepted here. A scan that does run replaces the old message with an
    // empty one.
    EXPECT_TRUE(parser.ScanString(U(";"), results));
    EXPECT_EQ(Utf8Of(results.Error), "");
    EXPECT_EQ(results.FileName, "");
}

TEST(FullScanTest, SyntaxErrorTellsNoObserverButKeepsTheScope) {
    for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        const qvn_test::FullScanClass scan =
            qvn_test::FullScan(version, "namespace N;\nclass A { function m() { $a = 1; $b = ; } }");
        EXPECT_FALSE(scan.Ok);
        EXPECT_EQ(Utf8Of(scan.Results.Error), "syntax error, unexpected ';'");
        EXPECT_EQ(scan.Results.LineNumber, 2);
        EXPECT_EQ(scan.Dump, "");
        EXPECT_EQ(Utf8Of(scan.Results.Scope.NamespaceName), "\\N");
        EXPECT_EQ(Utf8Of(scan.Results.Scope.ClassName), "A");
        EXPECT_EQ(Utf8Of(scan.Results.Scope.MethodName), "m");
    }
}

// The start rule is reduced before the parser sees that a stray '}' follows:
// the observers must still hear nothing of the input.
TEST(FullScanTest, AnErrorAfterTheLastStatementTellsNoObserver) {
    for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        const qvn_test::FullScanClass scan = qvn_test::FullScan(version, "class A {}\n$a = 1;\n}");
        EXPECT_FALSE(scan.Ok);
        // The message differs between the grammars only in the name of the token that was
        // expected.
        EXPECT_EQ(Utf8Of(scan.Results.Error), std::string("syntax error, unexpected '}', expecting ") +
                                                  (version == dabrin::PHP_53 ? "$end" : "T_END"));
        EXPECT_EQ(scan.Dump, "");
    }
}

TEST(FullScanTest, UnknownVersionRunsNoParser) {
    ParserClass parser;
    parser.SetVersion(static_cast<Versions>(2));
    ObserverDumpClass dump;
    parser.SetClassObserver(&dump);
    parser.SetExpressionObserver(&dump);
    LintResultsClass results;
    EXPECT_FALSE(parser.ScanString(U("class A {} $a = 1;"), results));
    // This failure comes without a message, so a false result with an empty Error is not a syntax
    // error.
    EXPECT_EQ(Utf8Of(results.Error), "");
    EXPECT_EQ(dump.Text, "");
}

TEST(FullScanTest, FileFormsWriteTheirNames) {
    qvn_test::TempFileClass file("<?php\nclass A {}\n");
    ParserClass parser;
    ObserverDumpClass dump;
    parser.SetClassObserver(&dump);
    parser.SetVariableObserver(&dump);
    LintResultsClass byName;
    EXPECT_TRUE(parser.ScanFile(file.Path, byName));
    EXPECT_EQ(byName.FileName, file.Path);
    EXPECT_EQ(byName.LineNumber, 3);
    FILE* stream = fopen(file.Path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    LintResultsClass byStream;
    // With a stream the given name goes to UnicodeFileName and FileName stays empty. The caller
    // opened the stream and closes it itself after the scan.
    EXPECT_TRUE(parser.ScanFile(stream, U("shown.php"), byStream));
    fclose(stream);
    EXPECT_EQ(Utf8Of(byStream.UnicodeFileName), "shown.php");
    EXPECT_EQ(byStream.FileName, "");
    // One dump collects both scans. The first report starts at 0, so a match found from index 1 on
    // can only be the second scan's.
    EXPECT_EQ(dump.Text.find("ClassFound"), 0u);
    EXPECT_NE(dump.Text.find("ClassFound", 1), std::string::npos);
}

// Attaches the dump as only some kinds of observer.
std::string ScanWith(const std::string& code, bool classes, bool members, bool functions, bool variables,
                     bool expressions) {
    // One dump object plays every attached role, so all callbacks land in a single text. The code
    // passed in must parse, as a failed scan fails the test.
    ParserClass parser;
    ObserverDumpClass dump;
    if (classes) parser.SetClassObserver(&dump);
    if (members) parser.SetClassMemberObserver(&dump);
    if (functions) parser.SetFunctionObserver(&dump);
    if (variables) parser.SetVariableObserver(&dump);
    if (expressions) parser.SetExpressionObserver(&dump);
    LintResultsClass results;
    EXPECT_TRUE(parser.ScanString(U(code), results)) << Utf8Of(results.Error);
    return dump.Text;
}

// A plain substring search: "Expression" matches every callback with that word in its name, so one
// negative check can rule out the whole group.
bool Has(const std::string& text, const std::string& callback) { return text.find(callback) != std::string::npos; }

TEST(FullScanTest, EachObserverGetsOnlyItsCallbacks) {
    // Holds something for every kind of observer: a class, a property, a method and a function
    // with parameters, a define, an include and assignments. A missing callback therefore comes
    // from the choice of observers and not from the input.
    const std::string code =
        "class A { public $p; function m($x) { define('K', 1); include 'i.php'; $y = 2; } }\n"
        "function f($z) { $w = 3; }";
    const std::string classAndExpressions = ScanWith(code, true, false, false, false, true);
    EXPECT_TRUE(Has(classAndExpressions, "ClassFound"));
    EXPECT_TRUE(Has(classAndExpressions, "DefineDeclarationFound"));
    EXPECT_TRUE(Has(classAndExpressions, "IncludeFound"));
    EXPECT_TRUE(Has(classAndExpressions, "ExpressionAssignmentFound"));
    EXPECT_TRUE(Has(classAndExpressions, "ExpressionFunctionArgumentFound"));
    EXPECT_FALSE(Has(classAndExpressions, "MethodFound"));
    EXPECT_FALSE(Has(classAndExpressions, "PropertyFound"));
    EXPECT_FALSE(Has(classAndExpressions, "FunctionFound"));
    EXPECT_FALSE(Has(classAndExpressions, "VariableFound "));

    const std::string membersAndVariables = ScanWith(code, false, true, false, true, false);
    EXPECT_FALSE(Has(membersAndVariables, "ClassFound"));
    EXPECT_TRUE(Has(membersAndVariables, "MethodFound"));
    EXPECT_TRUE(Has(membersAndVariables, "PropertyFound"));
    EXPECT_TRUE(Has(membersAndVariables, "MethodScope"));
    EXPECT_TRUE(Has(membersAndVariables, "VariableFound namespace=\"\" class=\"A\" method=\"m\""));
    // Inside a plain function the class is empty and the function's name stands in the method
    // field.
    EXPECT_TRUE(Has(membersAndVariables, "VariableFound namespace=\"\" class=\"\" method=\"f\""));
    EXPECT_FALSE(Has(membersAndVariables, "FunctionFound"));
    EXPECT_FALSE(Has(membersAndVariables, "Expression"));

    // Declarations alone are served too.
    const std::string declarations = ScanWith(code, true, true, true, false, false);
    EXPECT_TRUE(Has(declarations, "ClassFound"));
    EXPECT_TRUE(Has(declarations, "FunctionFound"));
    EXPECT_FALSE(Has(declarations, "VariableFound"));
}

// Keeps the parameters and the first expression statement it receives.
class KeepingObserverClass : public dabrin::ExpressionObserverClass {
public:
    // Plain pointers that this class does not free. The list is never cleared, so a second scan
    // adds to it.
    std::vector<VariableClass*> Parameters;
    dabrin::AssignmentExpressionClass* Assignment = nullptr;

    void ExpressionFunctionArgumentFound(VariableClass* variable) override { Parameters.push_back(variable); }
    void ExpressionAssignmentFound(dabrin::AssignmentExpressionClass* expression) override {
        if (!Assignment) Assignment = expression;
    }
};

TEST(FullScanTest, NodesStayWithTheExpressionObserverUntilItsNextParse) {
    KeepingObserverClass keeper;
    ParserClass parser;
    parser.SetExpressionObserver(&keeper);
    LintResultsClass results;
    ASSERT_TRUE(parser.ScanString(U("$a = foo($b->c);"), results));
    ASSERT_NE(keeper.Assignment, nullptr);
    // A function call is reported as a VARIABLE expression, and the cast below relies on this
    // check having passed.
    ASSERT_EQ(keeper.Assignment->Expression->ExpressionType, dabrin::ExpressionClass::VARIABLE);
    const VariableClass* call = static_cast<VariableClass*>(keeper.Assignment->Expression);
    // The call foo(...) is one link that carries its argument. The argument $b->c is a chain of
    // two, "$b" and then "c", so index 1 is the member.
    ASSERT_EQ(call->ChainList.size(), 1u);
    ASSERT_EQ(call->ChainList[0].CallArguments.size(), 1u);
    const VariableClass* argument = static_cast<VariableClass*>(call->ChainList[0].CallArguments[0]);
    EXPECT_EQ(Utf8Of(argument->ChainList[1].Name), "c");
}

// Parameters used to carry the scope where the parse ended (no class, no
// method); they carry the scope of their own method or function.
TEST(FullScanTest, ParametersCarryTheScopeOfTheirFunction) {
    KeepingObserverClass keeper;
    ParserClass parser;
    parser.SetExpressionObserver(&keeper);
    LintResultsClass results;
    ASSERT_TRUE(parser.ScanString(U("namespace N;\nclass C { function m($a) {} }\nfunction f($b) {}\n"
                                    "class D { function n(E $c) {} }"),
                                  results));
    ASSERT_EQ(keeper.Parameters.size(), 3u);
    // Function f follows class C and must not inherit its name, and class D must replace C. The
    // type E on the last parameter does not count as a class scope.
    const char* expected[][3] = {{"\\N", "C", "m"}, {"\\N", "", "f"}, {"\\N", "D", "n"}};
    for (size_t i = 0; i < 3; ++i) {
        const dabrin::ScopeClass& scope = keeper.Parameters[i]->Scope;
        EXPECT_EQ(Utf8Of(scope.NamespaceName), expected[i][0]) << i;
        EXPECT_EQ(Utf8Of(scope.ClassName), expected[i][1]) << i;
        EXPECT_EQ(Utf8Of(scope.MethodName), expected[i][2]) << i;
    }
    // The new parameter lands at index 3. Only that one is read from here on, because the first
    // three nodes come from the earlier parse.
    ASSERT_TRUE(parser.ScanString(U("function g(&$d) {}"), results));
    ASSERT_EQ(keeper.Parameters.size(), 4u);
    EXPECT_EQ(Utf8Of(keeper.Parameters[3]->Scope->NamespaceName), "");
    EXPECT_EQ(Utf8Of(keeper.Parameters[3]->ChainList[0].Name), "$d");
}

// isStatic marks the link reached through "::", not the class before it: in A::m() the link "A" is
// plain and "m" is static.
struct LinkCase {
    std::string name;
    bool isFunction;
    bool isStatic;
};

struct ExpressionCase {
    const char* code;
    std::vector<LinkCase> links;
};

// Turns a chain into text for comparison: A::m()-> gives "[A][m call static][]". Call arguments
// are not written, so a difference in them goes unnoticed here.
std::string Links(const VariableClass& variable) {
    std::string out;
    for (const auto& link : variable.ChainList) {
        out += "[" + Utf8Of(link.Name) + (link.IsFunction ? " call" : "") + (link.IsStatic ? " static" : "") + "]";
    }
    return out;
}

TEST(ParseExpressionTest, ChainOfTheTextBeforeTheCaret) {
    // A trailing "->" or "::" adds a link with an empty name, the member still to be typed. A call
    // whose parenthesis is left open gives no links at all, as does empty text, while blanks at
    // either end and a final semicolon change nothing.
    const ExpressionCase cases[] = {
        {"  $this->user->  ", {{"$this", false, false}, {"user", false, false}, {"", false, false}}},
        {"Foo::", {{"Foo", false, false}, {"", false, true}}},
        // Late static binding names the class as "static".
        {"static::", {{"static", false, false}, {"", false, true}}},
        {"static::ma", {{"static", false, false}, {"ma", false, true}}},
        {"static::make()->", {{"static", false, false}, {"make", true, true}, {"", false, false}}},
        {"\\Foo\\", {{"\\Foo\\", false, false}}},
        {"$a->b(", {}},
        {"$a->b()->", {{"$a", false, false}, {"b", true, false}, {"", false, false}}},
        {"A::m()->", {{"A", false, false}, {"m", true, true}, {"", false, false}}},
        {"new Foo", {{"Foo", false, false}}},
        {"$x;", {{"$x", false, false}}},
        {"", {}},
    };
    for (Versions version : {dabrin::PHP_53, dabrin::PHP_54}) {
        ParserClass parser;
        parser.SetVersion(version);
        for (const ExpressionCase& c : cases) {
            VariableClass variable{dabrin::ScopeClass()};
            // The variable starts with a leftover link, so the rows that expect no links also
            // prove that ParseExpression empties the chain and does not just append to it.
            variable.AppendToChain(U("stale"));
            parser.ParseExpression(U(c.code), variable);
            VariableClass expected{dabrin::ScopeClass()};
            for (const LinkCase& link : c.links) {
                expected.AppendToChain(U(link.name), {}, link.isFunction, link.isStatic);
            }
            EXPECT_EQ(Links(variable), Links(expected)) << c.code;
        }
    }
}

TEST(ParseExpressionTest, NewInstanceSetsTheExpressionType) {
    ParserClass parser;
    parser.SetVersion(dabrin::PHP_54);
    VariableClass variable{dabrin::ScopeClass()};
    parser.ParseExpression(U("(new Foo)->bar()->"), variable);
    // The type tells that the chain starts from a new object, even though a method call follows.
    // The first link is then the class name, not a variable.
    EXPECT_EQ(variable.ExpressionType, dabrin::ExpressionClass::NEW_INSTANCE);
    EXPECT_EQ(Links(variable), "[Foo][bar call][]");
    // 5.3 has no member access on a parenthesised new.
    parser.SetVersion(dabrin::PHP_53);
    // The same variable is passed again, so the links from the 5.4 parse must be gone. What
    // remains is one link with an empty name, printed as "[]"; a chain without links would print
    // as nothing.
    parser.ParseExpression(U("(new Foo)->bar()->"), variable);
    EXPECT_EQ(Links(variable), "[]");
}

}  // namespace
