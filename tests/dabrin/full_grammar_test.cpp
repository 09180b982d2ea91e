// The full grammars: their sizes, their messages, and the front end's scan
// operations around them (results, scope, the observers' choice of grammar).
#include "../../dabrin/src/parser/full_parser_observer.h"

#include <dabrin/observer_dump.h>
#include <dabrin/parser_class.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using dabrin::LintResultsClass;
using dabrin::ObserverDumpClass;
using dabrin::ParserClass;
using dabrin::Versions;

std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

icu::UnicodeString U(const std::string& text) { return icu::UnicodeString::fromUTF8(text); }

void ExpectSizes(const dabrin::GrammarSizesClass& sizes, int terminals, int nonterminals, int rules, int states) {
    EXPECT_EQ(sizes.Terminals, terminals);
    EXPECT_EQ(sizes.Nonterminals, nonterminals);
    EXPECT_EQ(sizes.Rules, rules);
    EXPECT_EQ(sizes.States, states);
}

TEST(FullGrammarTest, GeneratedTablesHaveTheGrammarsSizes) {
    ExpectSizes(dabrin::Php53FullSizes(), 154, 120, 403, 833);
    ExpectSizes(dabrin::Php54FullSizes(), 158, 141, 451, 918);
}

}  // namespace
