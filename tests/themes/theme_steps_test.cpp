// The styling steps: their counts and invariants, and a probe that runs every
// list's steps with seventeen distinct colours and reads back which role each
// record received, compared with the role map as the setters' tables state it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include <wx/stc/stc.h>

#include "themes/number_ranges.h"
#include "themes/style_catalogue.h"
#include "themes/theme_styles.h"

using qvn::StyleAttribute;
using qvn::StyleListId;
using qvn::ThemeColorSource;

namespace {

// A style number as the setters' tables give it beside its Scintilla
// constant; the build fails when the installed headers disagree.
template <int Constant, int Number>
constexpr int Stc() {
    static_assert(Constant == Number, "style number differs from the Scintilla constant");
    return Number;
}
// Pastes the wxSTC_ prefix onto the name, so S(C_STRING, 6) becomes Stc<wxSTC_C_STRING, 6>() and
// yields 6. The check runs while compiling, so a wrong number in a table below stops the build
// instead of failing a test.
#define S(name, number) Stc<wxSTC_##name, number>()

// Turns a loop counter into a list id. The loops run from 0 to StyleListCount - 1 and index plain
// arrays with the same counter, so the enumerators have to be contiguous from zero and the arrays
// have to keep their order.
StyleListId Id(std::size_t i) { return static_cast<StyleListId>(i); }

// Converts the source to a number so that a failed comparison prints a readable value. The same
// number is the position of that source's colour in the probe set.
std::size_t Index(ThemeColorSource source) { return static_cast<std::size_t>(source); }

// One row of a setter table: the colour source (None: not written) and its styles.
struct MapRow {
    ThemeColorSource Source;
    std::vector<int> Styles;
};

// The expected styling of one list. Bold and Italic are kept apart from Rows because a flag does
// not depend on a colour: Sql style 16 stands in a None row and is still italic.
struct ListMap {
    StyleListId List;
    // Each style number belongs to one row only; ExpectedOutcomes reports a number that turns up
    // twice. Styles that get no colour are still listed, under None, because the tests also
    // compare which records exist.
    std::vector<MapRow> Rows;
    std::set<int> Bold;
    std::set<int> Italic;
};

using T = ThemeColorSource;

// Shared by the Js and Cpp entries, which copy it when SetterMaps is first called. Its 19 styles,
// two bold flags and ten common steps make up the 31 steps that CountsPerListAndKind expects for
// both lists.
const std::vector<MapRow> CLexerRows = {
    {T::Foreground, {S(C_DEFAULT, 0), S(C_PREPROCESSOR, 9), S(C_PREPROCESSORCOMMENT, 23),
                     S(C_PREPROCESSORCOMMENTDOC, 24)}},
    {T::String, {S(C_STRING, 6), S(C_CHARACTER, 7), S(C_STRINGEOL, 12)}},
    {T::Keyword, {S(C_WORD, 5), S(C_WORD2, 16)}},
    {T::Number, {S(C_NUMBER, 4)}},
    {T::Variable, {S(C_IDENTIFIER, 11), S(C_REGEX, 14)}},
    {T::Comment, {S(C_COMMENT, 1), S(C_COMMENTDOC, 3), S(C_COMMENTLINEDOC, 15), S(C_COMMENTDOCKEYWORD, 17),
                  S(C_COMMENTDOCKEYWORDERROR, 18)}},
    {T::LineComment, {S(C_COMMENTLINE, 2)}},
    {T::Operator, {S(C_OPERATOR, 10)}},
};

// The role map of the lexer styles of every list, as the setter tables give it.
const std::vector<ListMap>& SetterMaps() {
    // Built once, on the first call from a test, when CLexerRows is already initialised. In each
    // entry the two sets after the rows are Bold and then Italic, by position; swapping them still
    // compiles. Only Php, Sql and Css have a None row, as in the other lists every lexer style
    // gets a colour.
    static const std::vector<ListMap> maps = {
        {StyleListId::Php,
         {
             {T::Foreground, {S(H_ATTRIBUTE, 3), S(H_TAGEND, 11), S(H_XMLSTART, 12), S(H_XMLEND, 13), S(H_ASP, 15),
                              S(H_ASPAT, 16), S(H_QUESTION, 18), S(H_SGML_DEFAULT, 21), S(H_SGML_COMMAND, 22),
                              S(H_SGML_1ST_PARAM, 23), S(H_SGML_ERROR, 26), S(H_SGML_SPECIAL, 27),
                              S(H_SGML_ENTITY, 28), S(H_SGML_BLOCK_DEFAULT, 31), S(HJ_START, 40),
                              S(HJ_DEFAULT, 41), S(HJA_START, 55), S(HJA_DEFAULT, 56), S(HBA_START, 80),
                              S(HBA_DEFAULT, 81)}},
             {T::String, {S(H_DOUBLESTRING, 6), S(H_SINGLESTRING, 7), S(H_SGML_DOUBLESTRING, 24),
                          S(H_SGML_SIMPLESTRING, 25), S(HJ_DOUBLESTRING, 48), S(HJ_SINGLESTRING, 49),
                          S(HJ_STRINGEOL, 51), S(HJA_DOUBLESTRING, 63), S(HJA_SINGLESTRING, 64),
                          S(HJA_STRINGEOL, 66), S(HBA_STRING, 85), S(HPHP_HSTRING, 119),
                          S(HPHP_SIMPLESTRING, 120)}},
             {T::Keyword, {S(HJ_KEYWORD, 47), S(HJA_KEYWORD, 62), S(HPHP_WORD, 121)}},
             {T::Number, {S(HJ_NUMBER, 45), S(HJA_NUMBER, 60), S(HBA_NUMBER, 83), S(HPHP_NUMBER, 122)}},
             {T::Variable, {S(H_TAG, 1), S(HJ_WORD, 46), S(HJ_REGEX, 52), S(HJA_WORD, 61), S(HJA_REGEX, 67),
                            S(HBA_WORD, 84), S(HBA_IDENTIFIER, 86), S(HPHP_COMPLEX_VARIABLE, 104),
                            S(HPHP_VARIABLE, 123), S(HPHP_HSTRING_VARIABLE, 126)}},
             {T::Comment, {S(H_COMMENT, 9), S(H_XCCOMMENT, 20), S(H_SGML_COMMENT, 29),
                           S(H_SGML_1ST_PARAM_COMMENT, 30), S(HJ_COMMENT, 42), S(HJ_COMMENTDOC, 44),
                           S(HJA_COMMENT, 57), S(HJA_COMMENTLINE, 58), S(HJA_COMMENTDOC, 59),
                           S(HBA_COMMENTLINE, 82), S(HPHP_COMMENT, 124)}},
             {T::LineComment, {S(HJ_COMMENTLINE, 43), S(HPHP_COMMENTLINE, 125)}},
             {T::Operator, {S(HJ_SYMBOLS, 50), S(HJA_SYMBOLS, 65), S(HPHP_OPERATOR, 127)}},
             {T::None, {S(H_DEFAULT, 0), S(H_TAGUNKNOWN, 2), S(H_ATTRIBUTEUNKNOWN, 4), S(H_NUMBER, 5), S(H_OTHER, 8),
                        S(H_ENTITY, 10), S(H_VALUE, 19), S(HBA_STRINGEOL, 87), S(HPHP_DEFAULT, 118)}},
         },
         {3, 47, 62, 121, 1, 127},
         {}},
        {StyleListId::Sql,
         {
             {T::String, {S(SQL_STRING, 6), S(SQL_CHARACTER, 7)}},
             {T::Keyword, {S(SQL_WORD, 5)}},
             {T::Comment, {S(SQL_COMMENT, 1), S(SQL_COMMENTDOC, 3), S(SQL_COMMENTLINEDOC, 15)}},
             {T::LineComment, {S(SQL_COMMENTLINE, 2)}},
             {T::None, {S(SQL_WORD2, 16), S(SQL_DEFAULT, 0), S(SQL_NUMBER, 4), S(SQL_OPERATOR, 10),
                        S(SQL_IDENTIFIER, 11), S(SQL_COMMENTDOCKEYWORD, 17), S(SQL_COMMENTDOCKEYWORDERROR, 18),
                        S(SQL_USER1, 19), S(SQL_USER2, 20), S(SQL_USER3, 21), S(SQL_USER4, 22),
                        S(SQL_QUOTEDIDENTIFIER, 23)}},
         },
         {5},
         {16}},
        {StyleListId::Css,
         {
             {T::Foreground, {S(CSS_CLASS, 2), S(CSS_PSEUDOCLASS, 3), S(CSS_UNKNOWN_PSEUDOCLASS, 4),
                              S(CSS_UNKNOWN_IDENTIFIER, 7), S(CSS_ID, 10), S(CSS_DIRECTIVE, 12)}},
             {T::String, {S(CSS_DOUBLESTRING, 13), S(CSS_SINGLESTRING, 14)}},
             {T::Keyword, {S(CSS_IMPORTANT, 11), S(CSS_ATTRIBUTE, 16)}},
             {T::Variable, {S(CSS_IDENTIFIER, 6), S(CSS_IDENTIFIER2, 15)}},
             {T::Comment, {S(CSS_COMMENT, 9)}},
             {T::None, {S(CSS_DEFAULT, 0), S(CSS_TAG, 1), S(CSS_OPERATOR, 5), S(CSS_VALUE, 8)}},
         },
         {11},
         {3, 6, 15}},
        {StyleListId::Js, CLexerRows, {5, 16}, {}},
        {StyleListId::Config,
         {
             {T::Foreground, {S(CONF_DEFAULT, 0)}},
             {T::String, {S(CONF_EXTENSION, 4), S(CONF_PARAMETER, 5), S(CONF_STRING, 6), S(CONF_DIRECTIVE, 9)}},
             {T::Number, {S(CONF_NUMBER, 2)}},
             {T::Variable, {S(CONF_IDENTIFIER, 3), S(CONF_IP, 8)}},
             {T::Comment, {S(CONF_COMMENT, 1)}},
             {T::Operator, {S(CONF_OPERATOR, 7)}},
         },
         {},
         {}},
        {StyleListId::Crontab,
         {
             {T::Foreground, {S(NNCRONTAB_DEFAULT, 0)}},
             {T::String, {S(NNCRONTAB_TASK, 2), S(NNCRONTAB_SECTION, 3), S(NNCRONTAB_STRING, 8),
                          S(NNCRONTAB_ENVIRONMENT, 9)}},
             {T::Keyword, {S(NNCRONTAB_KEYWORD, 4)}},
             {T::Number, {S(NNCRONTAB_NUMBER, 7)}},
             {T::Variable, {S(NNCRONTAB_MODIFIER, 5), S(NNCRONTAB_IDENTIFIER, 10)}},
             {T::Comment, {S(NNCRONTAB_COMMENT, 1)}},
             {T::Operator, {S(NNCRONTAB_ASTERISK, 6)}},
         },
         {},
         {}},
        {StyleListId::Cpp, CLexerRows, {5, 16}, {}},
        {StyleListId::Yaml,
         {
             {T::Foreground, {S(YAML_DEFAULT, 0), S(YAML_ERROR, 8)}},
             {T::String, {S(YAML_DOCUMENT, 6), S(YAML_TEXT, 7)}},
             {T::Keyword, {S(YAML_KEYWORD, 3)}},
             {T::Number, {S(YAML_NUMBER, 4)}},
             {T::Variable, {S(YAML_IDENTIFIER, 2), S(YAML_REFERENCE, 5)}},
             {T::Comment, {S(YAML_COMMENT, 1)}},
             {T::Operator, {S(YAML_OPERATOR, 9)}},
         },
         {},
         {}},
        {StyleListId::Ruby,
         {
             {T::Foreground, {S(RB_DEFAULT, 0), S(RB_ERROR, 1), S(RB_POD, 3), S(RB_DEFNAME, 9), S(RB_REGEX, 12),
                              S(RB_GLOBAL, 13), S(RB_MODULE_NAME, 15), S(RB_BACKTICKS, 18), S(RB_DATASECTION, 19),
                              S(RB_HERE_DELIM, 20), S(RB_HERE_Q, 21), S(RB_HERE_QQ, 22), S(RB_HERE_QX, 23),
                              S(RB_STDIN, 30), S(RB_STDOUT, 31), S(RB_STDERR, 40), S(RB_UPPER_BOUND, 41)}},
             {T::String, {S(RB_STRING, 6), S(RB_CHARACTER, 7), S(RB_STRING_Q, 24), S(RB_STRING_QQ, 25),
                          S(RB_STRING_QX, 26), S(RB_STRING_QR, 27), S(RB_STRING_QW, 28)}},
             {T::Keyword, {S(RB_WORD, 5), S(RB_SYMBOL, 14), S(RB_WORD_DEMOTED, 29)}},
             {T::Number, {S(RB_NUMBER, 4)}},
             {T::Variable, {S(RB_CLASSNAME, 8), S(RB_IDENTIFIER, 11), S(RB_INSTANCE_VAR, 16), S(RB_CLASS_VAR, 17)}},
             {T::Comment, {S(RB_COMMENTLINE, 2)}},
             {T::Operator, {S(RB_OPERATOR, 10)}},
         },
         {},
         {}},
        {StyleListId::Lua,
         {
             {T::Foreground, {S(LUA_DEFAULT, 0), S(LUA_PREPROCESSOR, 9)}},
             {T::String, {S(LUA_STRING, 6), S(LUA_CHARACTER, 7), S(LUA_LITERALSTRING, 8), S(LUA_STRINGEOL, 12)}},
             {T::Keyword, {S(LUA_WORD, 5), S(LUA_WORD2, 13), S(LUA_WORD3, 14), S(LUA_WORD4, 15), S(LUA_WORD5, 16),
                           S(LUA_WORD6, 17), S(LUA_WORD7, 18), S(LUA_WORD8, 19)}},
             {T::Number, {S(LUA_NUMBER, 4)}},
             {T::Variable, {S(LUA_IDENTIFIER, 11), S(LUA_LABEL, 20)}},
             {T::Comment, {S(LUA_COMMENT, 1), S(LUA_COMMENTLINE, 2), S(LUA_COMMENTDOC, 3)}},
             {T::Operator, {S(LUA_OPERATOR, 10)}},
         },
         {},
         {}},
        {StyleListId::Markdown,
         {
             {T::Foreground, {S(MARKDOWN_DEFAULT, 0), S(MARKDOWN_LINE_BEGIN, 1), S(MARKDOWN_EM1, 4),
                              S(MARKDOWN_EM2, 5), S(MARKDOWN_PRECHAR, 12), S(MARKDOWN_STRIKEOUT, 16)}},
             {T::String, {S(MARKDOWN_HEADER1, 6), S(MARKDOWN_HEADER2, 7), S(MARKDOWN_HEADER3, 8),
                          S(MARKDOWN_HEADER4, 9), S(MARKDOWN_HEADER5, 10), S(MARKDOWN_HEADER6, 11),
                          S(MARKDOWN_BLOCKQUOTE, 15), S(MARKDOWN_HRULE, 17), S(MARKDOWN_LINK, 18),
                          S(MARKDOWN_CODE, 19), S(MARKDOWN_CODE2, 20), S(MARKDOWN_CODEBK, 21)}},
             {T::Keyword, {S(MARKDOWN_STRONG1, 2), S(MARKDOWN_STRONG2, 3)}},
             {T::Variable, {S(MARKDOWN_ULIST_ITEM, 13), S(MARKDOWN_OLIST_ITEM, 14)}},
         },
         {},
         {}},
        {StyleListId::Bash,
         {
             {T::Foreground, {S(SH_DEFAULT, 0), S(SH_ERROR, 1), S(SH_HERE_DELIM, 12)}},
             {T::String, {S(SH_STRING, 5), S(SH_CHARACTER, 6), S(SH_SCALAR, 9), S(SH_BACKTICKS, 11)}},
             {T::Keyword, {S(SH_WORD, 4)}},
             {T::Number, {S(SH_NUMBER, 3)}},
             {T::Variable, {S(SH_IDENTIFIER, 8), S(SH_PARAM, 10)}},
             {T::Comment, {S(SH_COMMENTLINE, 2)}},
             {T::Operator, {S(SH_OPERATOR, 7)}},
         },
         {},
         {}},
        {StyleListId::Diff,
         {
             {T::Foreground, {S(DIFF_DEFAULT, 0), S(DIFF_COMMAND, 2), S(DIFF_HEADER, 3), S(DIFF_POSITION, 4)}},
             {T::Comment, {S(DIFF_COMMENT, 1)}},
             {T::FixedRed, {S(DIFF_DELETED, 5)}},
             {T::FixedBlue, {S(DIFF_ADDED, 6)}},
             {T::FixedGreen, {S(DIFF_CHANGED, 7)}},
         },
         {},
         {}},
    };
    return maps;
}

// What the setters write on the records every list holds: foreground, background.
struct CommonRecord {
    // For both colours None means that the setters leave the field alone, so the record must keep
    // whatever colour it had before.
    int StcStyle;
    ThemeColorSource Foreground;
    ThemeColorSource Background;
};
// Records 37, 515 and 516 are None twice. They stay in the table because the expected map needs an
// entry for every record a list holds, written or not. The numbers from 512 up lie beyond
// Scintilla's style range, so there is no constant to check them against.
const CommonRecord CommonRecords[] = {
    {S(STYLE_LINENUMBER, 33), T::LineNumber, T::Background},
    {S(STYLE_BRACELIGHT, 34), T::MatchingBrace, T::None},
    {S(STYLE_BRACEBAD, 35), T::FixedRed, T::None},
    {S(STYLE_INDENTGUIDE, 37), T::None, T::None},
    {512, T::LineNumber, T::Background},
    {513, T::Foreground, T::CurrentLine},
    {514, T::None, T::Selection},
    {515, T::None, T::None},
    {516, T::None, T::None},
    {517, T::FixedYellow, T::None},
};

// What one record ends with: the source of each colour (None: left as it was) and the flags.
struct Outcome {
    // The defaults describe a record that nothing has written, so an entry created by a mere map
    // lookup already states the right expectation for an untouched record.
    ThemeColorSource Foreground = T::None;
    ThemeColorSource Background = T::None;
    bool Bold = false;
    bool Italic = false;
    bool operator==(const Outcome& o) const {
        return Foreground == o.Foreground && Background == o.Background && Bold == o.Bold && Italic == o.Italic;
    }
};

// Merges the lexer rows, the common records and the flags of one list into one expected outcome
// per style number. For Php style 121 the Keyword row sets the foreground, no background is given
// and the Bold set adds the flag, so the result is Keyword, None, bold.
std::map<int, Outcome> ExpectedOutcomes(const ListMap& map) {
    std::map<int, Outcome> outcomes;
    for (const MapRow& row : map.Rows) {
        for (int style : row.Styles) {
            // Catches a style number entered in two rows. The check is not fatal: the later row
            // then overwrites the earlier one and the test goes on, already marked as failed.
            EXPECT_EQ(0u, outcomes.count(style)) << style;
            // The lookup creates the entry even when the source is None. Without that, uncoloured
            // records would be absent and the size comparison in ProbeColoursFollowTheRoleMap
            // would fail.
            outcomes[style].Foreground = row.Source;
        }
    }
    for (const CommonRecord& common : CommonRecords) {
        outcomes[common.StcStyle].Foreground = common.Foreground;
        outcomes[common.StcStyle].Background = common.Background;
    }
    // Flags go on after the colours and change nothing else. A number that no row or common record
    // names would create an additional entry here, which shows up later as a size mismatch.
    for (int style : map.Bold) {
        outcomes[style].Bold = true;
    }
    for (int style : map.Italic) {
        outcomes[style].Italic = true;
    }
    return outcomes;
}

// Gives every position its own colour: entry i is (10 + i, 200, 100 + 3i), so entry 0 is (10, 200,
// 100) and entry 16 is (26, 200, 148). The position has to equal the ThemeColorSource value,
// because SourceOf turns the position back into a source.
qvn::ThemeColorSetClass ProbeColours() {
    qvn::ThemeColorSetClass colours;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = wxColour(static_cast<unsigned char>(10 + i), 200, static_cast<unsigned char>(100 + 3 * i));
    }
    return colours;
}

// The inverse of ProbeColours: finds the source whose probe colour the field now holds, or None
// when it still has its starting colour. The caller passes the starting colour of that very field,
// so a foreground start colour that ended up in a background is reported as a failure and not
// taken for untouched.
ThemeColorSource SourceOf(const wxColour& colour, const wxColour& untouched, const qvn::ThemeColorSetClass& probe) {
    if (colour == untouched) {
        return T::None;
    }
    for (std::size_t i = 0; i < probe.size(); ++i) {
        if (probe[i] == colour) {
            return static_cast<ThemeColorSource>(i);
        }
    }
    // Reached when the colour is neither the starting one nor in the probe set, for example a
    // colour written directly instead of through the set. The failure is recorded and the
    // comparison continues with None.
    ADD_FAILURE() << "a colour from nowhere";
    return T::None;
}

}  // namespace

TEST(ThemeSteps, CountsPerListAndKind) {
    // The numbers stand in StyleListId order and count steps, not records. Php has 66 coloured
    // lexer styles, 6 bold flags and the 10 common steps, which gives 82; Css has 13 coloured
    // styles, 1 bold, 3 italic and 10 common steps, which gives 27.
    const std::size_t expected[qvn::StyleListCount] = {82, 19, 27, 31, 20, 21, 31, 20, 44, 31, 32, 23, 18};
    std::size_t colours = 0, bold = 0, italic = 0;
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        qvn::ThemeStepListClass table = qvn::ThemeStepTable(Id(i));
        EXPECT_EQ(expected[i], table.Count) << i;
        for (std::size_t s = 0; s < table.Count; ++s) {
            const qvn::ThemeStepClass& step = table.Steps[s];
            bool flag = step.Attribute == StyleAttribute::Bold || step.Attribute == StyleAttribute::Italic;
            // Holds in both directions: a flag step must carry no colour source, and a colour step
            // must name one.
            EXPECT_EQ(flag, step.Source == T::None) << i << " " << step.StcStyle;
            colours += flag ? 0 : 1;
            bold += step.Attribute == StyleAttribute::Bold ? 1 : 0;
            italic += step.Attribute == StyleAttribute::Italic ? 1 : 0;
        }
    }
    // The three totals have to add up to the sum of the table above: 383 + 12 + 4 = 399. A new
    // step therefore needs a change in the list's count and in one of these totals.
    EXPECT_EQ(383u, colours);
    EXPECT_EQ(12u, bold);
    EXPECT_EQ(4u, italic);
}

TEST(ThemeSteps, StepsPerColourSource) {
    std::map<ThemeColorSource, int> uses;
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        qvn::ThemeStepListClass table = qvn::ThemeStepTable(Id(i));
        for (std::size_t s = 0; s < table.Count; ++s) {
            // Bold and italic steps have no source and are skipped, which leaves the 383 colour
            // steps for the totals below.
            if (table.Steps[s].Source != T::None) {
                ++uses[table.Steps[s].Source];
            }
        }
    }
    // Sources used by the common block scale with the thirteen lists. Background is 26 because
    // records 33 and 512 use it in each list; FixedRed is 14, one for record 35 in each list and
    // one for Diff style 5.
    const std::pair<ThemeColorSource, int> expected[] = {
        {T::Foreground, 83}, {T::Background, 26},    {T::String, 60},      {T::Comment, 34},
        {T::LineComment, 5}, {T::Variable, 32},      {T::Keyword, 26},     {T::Number, 12},
        {T::Operator, 11},   {T::LineNumber, 26},    {T::MatchingBrace, 13}, {T::CurrentLine, 13},
        {T::Selection, 13},  {T::FixedRed, 14},      {T::FixedYellow, 13}, {T::FixedBlue, 1},
        {T::FixedGreen, 1},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(e.second, uses[e.first]) << Index(e.first);
    }
    // The lookups in the loop above add a zero entry for any source that no step used, so a
    // missing source fails there. This size check catches the opposite case, a step with a source
    // that the table does not list.
    EXPECT_EQ(17u, uses.size());
}

TEST(ThemeSteps, InvariantsOfEveryTable) {
    // The order of the common block. A number that appears twice has one step for the foreground
    // and one for the background; 34, 35 and 517 get a foreground only and 514 a background only.
    const int commonStyles[10] = {34, 35, 33, 33, 512, 512, 513, 513, 514, 517};
    // The Php table serves as the reference for the attributes and sources of the common block, so
    // the block is spelled out here only by style number.
    const qvn::ThemeStepListClass first = qvn::ThemeStepTable(StyleListId::Php);
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        qvn::ThemeStepListClass table = qvn::ThemeStepTable(Id(i));
        qvn::StyleCatalogueListClass catalogue = qvn::StyleCatalogue(Id(i));
        // A multiset keeps repeated numbers, so the count of one required below rules out both a
        // missing record and a duplicated one. A plain set would hide the duplicate.
        std::multiset<int> numbers;
        for (std::size_t r = 0; r < catalogue.Count; ++r) {
            numbers.insert(catalogue.Rows[r].StcStyle);
        }
        // No table may write the same field of the same record twice, so the result does not
        // depend on the order of its steps. A colour and a flag for one style are different pairs
        // and both allowed.
        std::set<std::pair<int, StyleAttribute>> pairs;
        for (std::size_t s = 0; s < table.Count; ++s) {
            const qvn::ThemeStepClass& step = table.Steps[s];
            EXPECT_TRUE(pairs.insert({step.StcStyle, step.Attribute}).second) << i << " " << step.StcStyle;
            EXPECT_EQ(1u, numbers.count(step.StcStyle)) << i << " " << step.StcStyle;  // no lookup falls back
            // These are the common records whose two sources are None in CommonRecords; a step for
            // one of them would contradict that table.
            EXPECT_TRUE(step.StcStyle != 37 && step.StcStyle != 515 && step.StcStyle != 516);
        }
        // The common block: after the twelve PHP steps, last everywhere else,
        // the same ten steps in every list; the common records appear nowhere else.
        std::size_t start = Id(i) == StyleListId::Php ? 12 : table.Count - 10;
        for (std::size_t s = 0; s < table.Count; ++s) {
            const qvn::ThemeStepClass& step = table.Steps[s];
            // For Php the block covers steps 12 to 21. For Css, with 27 steps, it starts at 17 and
            // ends at 26. The count is unsigned, so the subtraction that gives the start relies on
            // a table having at least ten steps.
            bool inBlock = s >= start && s < start + 10;
            bool common = step.StcStyle == 33 || step.StcStyle == 34 || step.StcStyle == 35 ||
                          step.StcStyle >= 512;
            // Compares both ways: a common record outside the block fails, and so does a lexer
            // style inside it.
            EXPECT_EQ(inBlock, common) << i << " " << step.StcStyle;
            if (inBlock) {
                // Maps the position in this list's block to the same position in the Php block:
                // Css step 17 gives 12 + 17 - 17 = 12. For Php itself the index is s again.
                const qvn::ThemeStepClass& php = first.Steps[12 + s - start];
                EXPECT_EQ(commonStyles[s - start], step.StcStyle);
                EXPECT_EQ(php.StcStyle, step.StcStyle);
                EXPECT_EQ(php.Attribute, step.Attribute);
                EXPECT_EQ(php.Source, step.Source);
            }
        }
    }
}

TEST(ThemeSteps, JavascriptAndCppShareOneTable) {
    qvn::ThemeStepListClass js = qvn::ThemeStepTable(StyleListId::Js);
    qvn::ThemeStepListClass cpp = qvn::ThemeStepTable(StyleListId::Cpp);
    // Fatal on purpose, since the loop runs to the Js count and would read past the end of a
    // shorter Cpp table. What is compared is the content of the steps, not whether both lists
    // return the same pointer.
    ASSERT_EQ(js.Count, cpp.Count);
    for (std::size_t s = 0; s < js.Count; ++s) {
        EXPECT_EQ(js.Steps[s].StcStyle, cpp.Steps[s].StcStyle);
        EXPECT_EQ(js.Steps[s].Attribute, cpp.Steps[s].Attribute);
        EXPECT_EQ(js.Steps[s].Source, cpp.Steps[s].Source);
    }
}

TEST(ThemeSteps, RecordsNoStepTouches) {
    // The expectation for every list without an entry of its own below: all its lexer styles are
    // written, and only these three common records are not.
    const std::set<int> framesOnly = {37, 515, 516};
    std::map<StyleListId, std::set<int>> expected;
    expected[StyleListId::Php] = {118, 37, 515, 516, 0, 2, 4, 5, 8, 10, 19, 87};
    // Style 16 is missing here although its colour source is None, because its italic step counts
    // as touching the record.
    expected[StyleListId::Sql] = {0, 4, 10, 11, 17, 18, 19, 20, 21, 22, 23, 37, 515, 516};
    expected[StyleListId::Css] = {0, 1, 5, 8, 37, 515, 516};
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        std::set<int> untouched;
        qvn::StyleCatalogueListClass catalogue = qvn::StyleCatalogue(Id(i));
        for (std::size_t r = 0; r < catalogue.Count; ++r) {
            untouched.insert(catalogue.Rows[r].StcStyle);
        }
        qvn::ThemeStepListClass table = qvn::ThemeStepTable(Id(i));
        for (std::size_t s = 0; s < table.Count; ++s) {
            // Starts from all catalogued numbers and removes each one a step writes, whatever the
            // attribute. Erasing a number that is not there does nothing, so steps for unknown
            // records go unnoticed here; InvariantsOfEveryTable finds those.
            untouched.erase(table.Steps[s].StcStyle);
        }
        auto found = expected.find(Id(i));
        EXPECT_EQ(found == expected.end() ? framesOnly : found->second, untouched) << i;
    }
}

// The setter tables name every record of every list, lexer styles and common records.
TEST(ThemeSteps, SetterTablesCoverTheCatalogue) {
    for (const ListMap& map : SetterMaps()) {
        std::set<int> named;
        for (const MapRow& row : map.Rows) {
            named.insert(row.Styles.begin(), row.Styles.end());
        }
        for (const CommonRecord& common : CommonRecords) {
            named.insert(common.StcStyle);
        }
        std::set<int> catalogued;
        qvn::StyleCatalogueListClass catalogue = qvn::StyleCatalogue(map.List);
        for (std::size_t r = 0; r < catalogue.Count; ++r) {
            catalogued.insert(catalogue.Rows[r].StcStyle);
        }
        // Equal sets mean that neither side has a number the other lacks: a record added to the
        // catalogue has to be entered in a setter table too, under None if it gets no colour.
        EXPECT_EQ(catalogued, named) << static_cast<int>(map.List);
    }
    // The loop above visits only the lists that SetterMaps names, so a list left out of it would
    // go unchecked without this comparison.
    EXPECT_EQ(qvn::StyleListCount, SetterMaps().size());
}

// Seventeen distinct colours, records first set to two colours of no role:
// every field then tells which role or fixed colour wrote it, or that none did.
TEST(ThemeSteps, ProbeColoursFollowTheRoleMap) {
    // The two colours differ from each other, and their green parts are not the 200 that every
    // probe colour has, so neither can be mistaken for a role.
    const wxColour untouchedForeground(1, 2, 3), untouchedBackground(4, 5, 6);
    const qvn::ThemeColorSetClass probe = ProbeColours();
    qvn::CodeControlOptionsClass options;
    qvn::CodeControlStylesAddCatalogue(options);
    // Runs before the styling, because the starting colours must be in place for an unwritten
    // field to be recognised afterwards. The font plays no part in the comparisons, so a default
    // one is enough.
    qvn::CodeControlStylesReset(options, wxFont(), untouchedForeground, untouchedBackground);
    // All lists are styled before the first one is checked, so a list that wrote into another
    // one's records would also show up below.
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        qvn::CodeControlStylesSetList(options, Id(i), probe);
    }
    for (const ListMap& map : SetterMaps()) {
        std::map<int, Outcome> expected = ExpectedOutcomes(map);
        const auto& records = qvn::CodeControlStyleList(options, map.List);
        // Stops the whole test on a mismatch, so later lists are not examined. The lookup by style
        // number below would otherwise add blank entries for records that the map does not know.
        ASSERT_EQ(expected.size(), records.size());
        for (const qvn::StylePreferenceClass& record : records) {
            Outcome got;
            got.Foreground = SourceOf(record.Color, untouchedForeground, probe);
            got.Background = SourceOf(record.BackgroundColor, untouchedBackground, probe);
            got.Bold = record.IsBold;
            got.Italic = record.IsItalic;
            const Outcome& want = expected[record.StcStyle];
            // The fields are compared one by one, so a failure names the record and shows which
            // field is wrong. For Css style 3 the expected values are Foreground, None, not bold,
            // italic.
            EXPECT_EQ(Index(want.Foreground), Index(got.Foreground)) << record.Name;
            EXPECT_EQ(Index(want.Background), Index(got.Background)) << record.Name;
            EXPECT_EQ(want.Bold, got.Bold) << record.Name;
            EXPECT_EQ(want.Italic, got.Italic) << record.Name;
        }
    }
}

// A list styling writes its own list only.
TEST(ThemeSteps, ListStylingWritesOnlyItsList) {
    const qvn::ThemeColorSetClass probe = ProbeColours();
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        // Fresh options for each list keep the writes of earlier rounds out.
        // CodeControlStylesReset is not called here, because the check below takes any valid
        // colour as a sign of writing and so needs colours that start out unset.
        qvn::CodeControlOptionsClass options;
        qvn::CodeControlStylesAddCatalogue(options);
        qvn::CodeControlStylesSetList(options, Id(i), probe);
        for (std::size_t other = 0; other < qvn::StyleListCount; ++other) {
            bool anyWritten = false;
            for (const auto& record : qvn::CodeControlStyleList(options, Id(other))) {
                anyWritten = anyWritten || record.Color.IsOk() || record.BackgroundColor.IsOk() || record.IsBold ||
                             record.IsItalic;
            }
            // Requires writing in the styled list as well as none in the other twelve, so a
            // styling call that did nothing would fail too.
            EXPECT_EQ(other == i, anyWritten) << i << " " << other;
        }
    }
}

// The setters' summary: which records get a foreground, a background, bold
// and italic, as ranges per list in member order.
TEST(ThemeSteps, WrittenFieldsMatchTheSettersSummary) {
    // The foregrounds of the common block, starting with a comma because the text is appended to
    // each list's own ranges. Record 514 is absent as it receives only a background.
    const char* const frames = ", 33-35, 512, 513, 517";
    // The entries follow StyleListId order. The Php foreground ranges cover 66 lexer styles; with
    // the 6 common foregrounds, 4 backgrounds and 6 bold flags they give the 82 steps counted for
    // that list.
    struct Summary {
        std::string Foreground;
        std::string Bold;
        std::string Italic;
    } summaries[qvn::StyleListCount] = {
        {std::string("1, 3, 6, 7, 9, 11-13, 15, 16, 18, 20-31, 40-52, 55-67, 80-86, 104, 119-127") + frames,
         "1, 3, 47, 62, 121, 127", ""},
        {std::string("1-3, 5-7, 15") + frames, "5", "16"},
        {std::string("2-4, 6, 7, 9-16") + frames, "11", "3, 6, 15"},
        {std::string("0-7, 9-12, 14-18, 23, 24") + frames, "5, 16", ""},
        {std::string("0-9") + frames, "", ""},
        {std::string("0-10") + frames, "", ""},
        {std::string("0-7, 9-12, 14-18, 23, 24") + frames, "5, 16", ""},
        {std::string("0-9") + frames, "", ""},
        {std::string("0-31, 40, 41") + frames, "", ""},
        {std::string("0-20") + frames, "", ""},
        {std::string("0-21") + frames, "", ""},
        {std::string("0-12") + frames, "", ""},
        {std::string("0-7") + frames, "", ""},
    };
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        // Groups the style numbers by the field that is written. Looking up an attribute without
        // steps, such as Bold for Config, yields an empty set, so the comparisons below need no
        // special case.
        std::map<StyleAttribute, std::set<int>> written;
        qvn::ThemeStepListClass table = qvn::ThemeStepTable(Id(i));
        for (std::size_t s = 0; s < table.Count; ++s) {
            written[table.Steps[s].Attribute].insert(table.Steps[s].StcStyle);
        }
        EXPECT_EQ(qvn_test::ParseRanges(summaries[i].Foreground), written[StyleAttribute::Foreground]) << i;
        // One expectation serves all lists, because only common records get a background and no
        // lexer style does.
        EXPECT_EQ(qvn_test::ParseRanges("33, 512-514"), written[StyleAttribute::Background]) << i;
        EXPECT_EQ(qvn_test::ParseRanges(summaries[i].Bold), written[StyleAttribute::Bold]) << i;
        EXPECT_EQ(qvn_test::ParseRanges(summaries[i].Italic), written[StyleAttribute::Italic]) << i;
    }
}
