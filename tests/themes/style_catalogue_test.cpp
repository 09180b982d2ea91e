// The style catalogue and the theme names, checked against what is stated of
// them independently of the tables: counts, the common block, the naming
// rules, the number ranges of each list's lexer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "themes/number_ranges.h"
#include "themes/style_catalogue.h"
#include "themes/theme_names.h"

using qvn::StyleListId;

namespace {

// Checks the static style catalogue and the theme name list against facts written out by hand. The
// count, word and range tables run parallel: entry i of each describes the list that Id(i) names,
// so a new or moved list needs the same change in all of them. The first tests read the catalogue
// rows directly, and the fill test then copies them into an options object and checks lookup,
// settings keys and appending. The name test works on the array that callers receive.
const std::size_t CountsInMemberOrder[qvn::StyleListCount] = {85, 29, 27, 29, 20, 21, 29, 20, 44, 31, 32, 23, 18};

// The word each list's record names begin with, spelled exactly as in the names; the tests add the
// space themselves.
const char* const ListWords[qvn::StyleListCount] = {"PHP",    "SQL",     "CSS",  "Javascript", "Config",
                                                    "Crontab", "C++",    "YAML", "Ruby",       "Lua",
                                                    "Markdown", "Bash",  "Diff"};

// The lexer numbers of each list, as the range statement gives them; every
// list holds 33, 34, 35, 37 and 512-517 besides.
const char* const LexerRanges[qvn::StyleListCount] = {
    "0-13, 15, 16, 18-31, 40-52, 55-67, 80-87, 104, 118-127",
    "0-7, 10, 11, 15-23",
    "0-16",
    "0-7, 9-12, 14-18, 23, 24",
    "0-9",
    "0-10",
    "0-7, 9-12, 14-18, 23, 24",
    "0-9",
    "0-31, 40, 41",
    "0-20",
    "0-21",
    "0-12",
    "0-7",
};

// In catalogue order, not numeric order, and paired by index with the suffixes below: entry 2 is
// style 33, "Line Number Margin".
const int CommonNumbers[10] = {34, 35, 33, 37, 512, 513, 514, 515, 516, 517};
const char* const CommonSuffixes[10] = {"Matching Brace", "Mismatched Brace", "Line Number Margin",
                                        "Indentation Guides", "Caret", "Current Line", "Selection",
                                        "Code Fold Margin", "Right Margin", "Highlight Matches"};

// A text shorter than the prefix compares unequal, so no length check is needed.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The cast checks nothing; callers keep i below StyleListCount.
StyleListId Id(std::size_t i) { return static_cast<StyleListId>(i); }

}  // namespace

TEST(StyleCatalogue, CountsAndNumbersOfEveryList) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        qvn::StyleCatalogueListClass list = qvn::StyleCatalogue(Id(i));
        EXPECT_EQ(CountsInMemberOrder[i], list.Count) << ListWords[i];
        total += list.Count;

        std::set<int> numbers;
        for (std::size_t r = 0; r < list.Count; ++r) {
            // insert reports false for a number already seen. Without this check a duplicate would
            // vanish in the set and the comparison below could not show it.
            EXPECT_TRUE(numbers.insert(list.Rows[r].StcStyle).second) << list.Rows[r].Name;
        }
        // For Diff, "0-7" gives 8 numbers and the common block adds 10, which matches its count of
        // 18. For PHP the ranges give 75, and 85 with the block.
        std::set<int> expected = qvn_test::ParseRanges(LexerRanges[i]);
        expected.insert(std::begin(CommonNumbers), std::end(CommonNumbers));
        EXPECT_EQ(expected, numbers) << ListWords[i];
        // The set comparison already excludes 32 and 36 as long as the ranges do; stated apart,
        // they still fail if someone widens a range over them.
        EXPECT_EQ(0u, numbers.count(32));
        EXPECT_EQ(0u, numbers.count(36));
    }
    EXPECT_EQ(408u, total);
}

TEST(StyleCatalogue, CommonRecordsStandAsOneBlock) {
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        qvn::StyleCatalogueListClass list = qvn::StyleCatalogue(Id(i));
        // Elsewhere the block ends the list, so Diff with 18 records starts it at 8. In PHP,
        // embedded-language records follow the block, hence the fixed 11.
        std::size_t start = Id(i) == StyleListId::Php ? 11 : list.Count - 10;
        for (std::size_t k = 0; k < 10; ++k) {
            const qvn::StyleCatalogueRowClass& row = list.Rows[start + k];
            EXPECT_EQ(CommonNumbers[k], row.StcStyle) << ListWords[i];
            std::string name = row.Name;
            // The first four common records of the Config list carry no list word: k = 0 is plain
            // "Matching Brace", while k = 4 is "Config Caret". The exception is part of the stored
            // names.
            bool bare = Id(i) == StyleListId::Config && k < 4;
            std::string expected = bare ? CommonSuffixes[k] : std::string(ListWords[i]) + " " + CommonSuffixes[k];
            EXPECT_EQ(expected, name);
        }
    }
    // In the PHP list the block follows the eleven PHP records proper.
    qvn::StyleCatalogueListClass php = qvn::StyleCatalogue(StyleListId::Php);
    for (std::size_t r = 0; r < 11; ++r) {
        // 104 and 118 to 127 are eleven numbers, exactly enough for the eleven rows in front of
        // the block.
        int n = php.Rows[r].StcStyle;
        EXPECT_TRUE(n == 104 || (n >= 118 && n <= 127)) << php.Rows[r].Name;
    }
}

TEST(StyleCatalogue, NamesFollowTheNamingRules) {
    std::map<std::string, int> uses;
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        qvn::StyleCatalogueListClass list = qvn::StyleCatalogue(Id(i));
        // Two lists open with a "Start" record instead of a "Default" one.
        std::string first = Id(i) == StyleListId::Js || Id(i) == StyleListId::Cpp ? " Start" : " Default";
        EXPECT_EQ(std::string(ListWords[i]) + first, list.Rows[0].Name);
        // The first record also matters to lookup, which falls back to it, so PHP must open with
        // 118 and not with its lowest number.
        EXPECT_EQ(Id(i) == StyleListId::Php ? 118 : 0, list.Rows[0].StcStyle);
        for (std::size_t r = 0; r < list.Count; ++r) {
            std::string name = list.Rows[r].Name;
            ++uses[name];
            // The usual rule; the three special cases below can only widen it, never reject a name
            // that passed.
            bool ok = StartsWith(name, std::string(ListWords[i]) + " ");
            if (Id(i) == StyleListId::Php) {
                // The PHP list also holds the records of markup and scripts that surround or embed
                // the code, named after their own language.
                for (const char* prefix : {"HTML ", "Embedded Javascript ", "XML ", "ERB ", "Other Embedded "}) {
                    ok = ok || StartsWith(name, prefix);
                }
            }
            if (Id(i) == StyleListId::Js) {
                ok = ok || StartsWith(name, "C++ Preprocessor");
            }
            if (Id(i) == StyleListId::Config) {
                // find returns the end of the four-entry range when nothing matches, so a
                // different result means the name is one of the bare ones.
                ok = ok || std::find(std::begin(CommonSuffixes), std::begin(CommonSuffixes) + 4, name) !=
                               std::begin(CommonSuffixes) + 4;
            }
            EXPECT_TRUE(ok) << name;
        }
    }
    const std::set<std::string> shared = {"C++ Preprocessor", "C++ Preprocessor Comments",
                                          "C++ Preprocessor Doc Comments"};
    for (const auto& use : uses) {
        // Names are unique over all lists except the three shared ones, which occur once in
        // Javascript and once in C++.
        EXPECT_EQ(shared.count(use.first) ? 2 : 1, use.second) << use.first;
    }
    // The shared names sit on the same numbers in both lists.
    for (int n : {9, 23, 24}) {
        qvn::CodeControlOptionsClass options;
        qvn::CodeControlStylesAddCatalogue(options);
        EXPECT_STREQ(qvn::FindByStcStyle(options.CppStyles, n).Name, qvn::FindByStcStyle(options.JsStyles, n).Name);
    }
    // Misspellings are part of stored settings and stay.
    EXPECT_EQ(1, uses["Javascript Singe Line Doc Comment"]);
    EXPECT_EQ(1, uses["C++ Singe Line Doc Comment"]);
    EXPECT_EQ(1, uses["YAML Ooerator"]);
    EXPECT_EQ(0u, uses.count("YAML Operator"));
}

TEST(StyleCatalogue, FillBuildsFreshRecords) {
    qvn::CodeControlOptionsClass options;
    qvn::CodeControlStylesAddCatalogue(options);
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        const auto& list = qvn::CodeControlStyleList(options, Id(i));
        qvn::StyleCatalogueListClass catalogue = qvn::StyleCatalogue(Id(i));
        // Stops the test on a size mismatch, before both sequences are indexed with the same r.
        ASSERT_EQ(catalogue.Count, list.size());
        for (std::size_t r = 0; r < list.size(); ++r) {
            // On character pointers this compares addresses, so an equal copy of the text would
            // fail; records rely on the catalogue's text staying alive.
            EXPECT_EQ(catalogue.Rows[r].Name, list[r].Name);  // the catalogue's own text
            EXPECT_EQ(catalogue.Rows[r].StcStyle, list[r].StcStyle);
        }
    }
    const qvn::StylePreferenceClass& keyword = qvn::FindByStcStyle(options.SqlStyles, 5);
    EXPECT_STREQ("SQL Keyword", keyword.Name);
    // The catalogue supplies names and numbers only. Fonts and colours stay unset until a theme is
    // applied, so code that needs them has to run after that.
    EXPECT_FALSE(keyword.Font.IsOk());
    EXPECT_FALSE(keyword.Color.IsOk());
    EXPECT_FALSE(keyword.BackgroundColor.IsOk());
    EXPECT_FALSE(keyword.IsBold || keyword.IsItalic);

    // Style 36 is in no list: the lookup falls back to the first record.
    EXPECT_STREQ("CSS Default", qvn::FindByStcStyle(options.CssStyles, 36).Name);
    EXPECT_STREQ("PHP Default", qvn::FindByStcStyle(options.PhpStyles, 36).Name);

    // The settings key is derived from the record's name: spaces turn into underscores and hyphens
    // stay. Renaming a record therefore disconnects it from values stored earlier.
    EXPECT_EQ(wxT("EditorBehavior/Style_Javascript_End-Of-Line"),
              qvn::FindByStcStyle(options.JsStyles, 12).SettingsGroup());
    EXPECT_EQ(wxT("EditorBehavior/Style_Matching_Brace"), qvn::FindByStcStyle(options.ConfigStyles, 34).SettingsGroup());

    // The add checks nothing: a second fill doubles every list.
    qvn::CodeControlStylesAdd(options.DiffStyles, 0, "Diff Default");
    // Number 0 is already in the list, yet the record is appended: 18 becomes 19.
    EXPECT_EQ(19u, options.DiffStyles.size());
}

TEST(ThemeNames, TwentySevenFixedNames) {
    wxArrayString names = qvn::CodeControlStylesGetThemes();
    ASSERT_EQ(27u, names.size());
    EXPECT_EQ(wxT("Oblivion"), names[0]);
    EXPECT_EQ(wxT("Solarized dark."), names[3]);
    EXPECT_EQ(wxT("Notepad++ default"), names[13]);
    EXPECT_EQ(wxT("Mr"), names[16]);
    EXPECT_EQ(wxT("Zenburn high-contrast"), names[24]);
    EXPECT_EQ(wxT("Roboticket"), names[26]);
    // Index needs the whole name, so leaving out the final dot finds nothing.
    EXPECT_EQ(wxNOT_FOUND, names.Index(wxT("Solarized dark")));
    std::set<wxString> unique(names.begin(), names.end());
    EXPECT_EQ(27u, unique.size());

    // A caller that sorts or changes its array does not change the next one.
    names.Sort();
    // Sorting comes first and then a slot is overwritten, so both order and content differ from a
    // new array.
    names[0] = wxT("changed");
    wxArrayString again = qvn::CodeControlStylesGetThemes();
    EXPECT_EQ(wxT("Oblivion"), again[0]);
    EXPECT_EQ(wxT("Retta"), again[1]);
    EXPECT_EQ(wxT("Roboticket"), again[26]);
}
