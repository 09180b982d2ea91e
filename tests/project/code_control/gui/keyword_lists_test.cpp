// The keyword lists: word counts with duplicates kept, the assembled PHP and
// HTML texts, and the prefix search.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "project/code_control/keyword_lists.h"

namespace {

// Checks the keyword lists as plain blank-separated text, then the texts assembled from them, then
// the prefix search that runs over such texts. The counter here does not drop repeated words, so
// the expected totals include them. The second test ties the raw PHP list to the assembled one and
// feeds the result to the search; the last drives the search mainly with hand-made input. The
// search appends to the caller's vector, so what a vector already holds matters from one call to
// the next.
int WordCount(const char* list) {
    int count = 0;
    bool inWord = false;
    for (const char* c = list; *c; ++c) {
        // Only a blank ends a word; a tab or line break would count as part of one. "a  b" gives
        // 2, because the second blank merely leaves inWord false.
        if (*c == ' ') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++count;
        }
    }
    return count;
}

}  // namespace

TEST(KeywordListsTest, ListsHaveTheirWordCountsAndSingleBlanks) {
    struct Case {
        const char* Name;
        const char* List;
        int Words;
    };
    const Case cases[] = {
        {"php", qvn::PhpKeywordList, 79},
        {"php54", qvn::Php54KeywordList, 2},
        {"html tags", qvn::HtmlTagKeywordList, 126},
        {"html attributes", qvn::HtmlAttributeKeywordList, 224},
        {"sql", qvn::SqlKeywordList, 233},
        {"css properties", qvn::CssPropertyKeywordList, 160},
        {"css pseudo-classes", qvn::CssPseudoClassKeywordList, 30},
        {"js", qvn::JsKeywordList, 26},
        {"ruby", qvn::RubyKeywordList, 41},
        {"lua", qvn::LuaKeywordList, 21},
        {"bash", qvn::BashKeywordList, 19},
        {"cpp", qvn::CppKeywordList, 84},
    };
    for (const Case& c : cases) {
        const std::string list = c.List;
        EXPECT_EQ(c.Words, WordCount(c.List)) << c.Name;
        // WordCount passes over runs of blanks, so a doubled blank would leave the total right and
        // needs its own check.
        EXPECT_EQ(std::string::npos, list.find("  ")) << c.Name;
        EXPECT_NE(' ', list.front()) << c.Name;
        EXPECT_NE(' ', list.back()) << c.Name;
    }
    // The lists keep their repeated words: NULL twice in PHP, "b" in HTML tags.
    const std::string php = qvn::PhpKeywordList;
    // The first and the last position differ only if the text occurs more than once.
    EXPECT_NE(php.find("NULL"), php.rfind("NULL"));
}

TEST(KeywordListsTest, PhpKeywordsAddTraitAndCallableFor54Only) {
    const wxString php53 = qvn::PhpKeywords(0);
    const wxString php54 = qvn::PhpKeywords(1);
    EXPECT_EQ(wxString::FromUTF8(qvn::PhpKeywordList), php53);
    EXPECT_TRUE(php54.EndsWith(wxT(" trait callable")));
    EXPECT_EQ(php53 + wxT(" trait callable"), php54);
    std::vector<wxString> matches;
    // The same prefix fails on the first text and succeeds on the second, so the match can only
    // come from the added words.
    EXPECT_FALSE(qvn::KeywordPrefixMatches(php53, wxT("trai"), matches));
    EXPECT_TRUE(qvn::KeywordPrefixMatches(php54, wxT("trai"), matches));
    const wxString html = qvn::HtmlKeywords();
    EXPECT_TRUE(html.StartsWith(wxT("a abbr acronym")));
    // Pins the single blank between wbr and abbr; without it the two would fuse into one unknown
    // word.
    EXPECT_TRUE(html.Contains(wxT("wbr abbr accept-charset")));
    EXPECT_TRUE(html.EndsWith(wxT("onwaiting")));
}

TEST(KeywordListsTest, PrefixMatchesSplitAtWhitespaceInListOrderCaseSensitively) {
    std::vector<wxString> matches;
    EXPECT_TRUE(qvn::KeywordPrefixMatches(wxT("echo  empty\teval"), wxT("e"), matches));
    EXPECT_EQ((std::vector<wxString>{wxT("echo"), wxT("empty"), wxT("eval")}), matches);

    matches.clear();
    EXPECT_TRUE(qvn::KeywordPrefixMatches(wxT("\r\nfor\r\nforeach\n"), wxT("for"), matches));
    EXPECT_EQ((std::vector<wxString>{wxT("for"), wxT("foreach")}), matches);

    // Appends after what the caller had; nothing found leaves it and says so.
    matches = {wxT("kept")};
    EXPECT_FALSE(qvn::KeywordPrefixMatches(wxT("echo empty eval"), wxT("x"), matches));
    // No word of this list begins with a capital E, so a search that ignored case would be caught
    // here.
    EXPECT_FALSE(qvn::KeywordPrefixMatches(qvn::PhpKeywords(1), wxT("E"), matches));
    EXPECT_EQ(std::vector<wxString>{wxT("kept")}, matches);
}
