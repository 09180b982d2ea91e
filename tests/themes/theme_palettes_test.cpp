// The 27 palettes, the applier's colours and the dispatcher's name matching,
// without a display: themes are applied here with an unset font (the real
// theme font needs a GUI and is tested in the window tests).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "support/options_compare.h"
#include "support/test_config.h"
#include "themes/theme_dispatcher.h"

using qvn::StyleListId;
using qvn_test::RecordNamed;
using qvn_test::SameOptions;

namespace {

// Checks theme colours as data, as applied records and as hand-picked values, with no display
// needed. Themed runs the full path: fill the catalogue, turn the name into an index, and write
// that theme's colours and flags with an unset font. Most tests compare its result with the
// palette text or with a second route to the same theme through SameOptions. The table of spots
// near the end pins single records that the general rules do not cover.
StyleListId Id(std::size_t i) { return static_cast<StyleListId>(i); }

// Turns "#RRGGBB" text into a colour, so expectations compare as colours and the letter case of
// the digits does not matter.
wxColour Hex(const char* text) { return wxColour(wxString::FromAscii(text)); }

// Gives records with names and numbers but unset colours, the state a theme is meant to be applied
// to.
qvn::CodeControlOptionsClass Catalogued() {
    qvn::CodeControlOptionsClass options;
    qvn::CodeControlStylesAddCatalogue(options);
    return options;
}

// ThemeIndex gives -1 for an unknown name and that value is passed on unchecked, so use listed
// names here. The empty wxFont keeps the helper usable without a display.
qvn::CodeControlOptionsClass Themed(const char* theme) {
    qvn::CodeControlOptionsClass options = Catalogued();
    qvn::CodeControlStylesApplyTheme(options, qvn::ThemeIndex(theme), wxFont());
    return options;
}

// Every record's colours and flags changed to something no theme writes.
void Dirty(qvn::CodeControlOptionsClass& options) {
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        for (auto& record : qvn::CodeControlStyleList(options, Id(i))) {
            // The values only have to be valid and unlike those of the themes. Fonts are left
            // alone, because themes are applied with an unset font in these tests.
            record.Color = wxColour(1, 2, 3);
            record.BackgroundColor = wxColour(4, 5, 6);
            record.IsBold = true;
            // With both flags on, a theme has to clear them wherever it does not want them, or the
            // comparison fails.
            record.IsItalic = true;
        }
    }
}

}  // namespace

TEST(ThemePalettes, EveryColourIsAHashAndSixHexDigits) {
    for (std::size_t t = 0; t < qvn::ThemeCount; ++t) {
        for (const char* text : qvn::ThemePalettes[t].Colors) {
            std::string colour = text;
            // Must stop the test on a wrong length, because the checks below read positions 0 to
            // 6.
            ASSERT_EQ(7u, colour.size()) << qvn::ThemeNames[t];
            EXPECT_EQ('#', colour[0]);
            for (std::size_t k = 1; k < 7; ++k) {
                // The cast is needed because the character functions are undefined for negative
                // values, which a plain char can hold.
                EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(colour[k]))) << colour;
            }
            // Letter case has no meaning.
            std::string lower = colour, upper = colour;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_TRUE(Hex(lower.c_str()).IsOk());
            EXPECT_EQ(Hex(upper.c_str()), Hex(lower.c_str())) << colour;
            // Six digits carry no alpha part, so the colour must come out fully opaque.
            EXPECT_EQ(wxALPHA_OPAQUE, Hex(text).Alpha());
        }
    }
    EXPECT_EQ(wxColour(255, 255, 255), Hex("#ffffff"));
}

// The reset colours as the appliers' tables give them, one pair per theme.
TEST(ThemePalettes, ForegroundAndBackgroundAreTheAppliersResetColours) {
    // Row t belongs to theme t, foreground first and background second; row 3, for "Solarized
    // dark.", is #839496 on #002B36. The rows are typed out instead of read from the palettes, so
    // a changed palette entry is noticed. Adding or moving a theme means changing this table too.
    const char* const reset[qvn::ThemeCount][2] = {
        {"#D8D8D8", "#1E1E1E"}, {"#F8E1AA", "#000000"}, {"#657A81", "#FDF6E3"}, {"#839496", "#002B36"},
        {"#d3d7cf", "#2e3436"}, {"#f6f3e8", "#242424"}, {"#C0C0C0", "#000000"}, {"#FFFFFF", "#000000"},
        {"#E0E2E4", "#293134"}, {"#000000", "#FFFFFF"}, {"#C0B6A8", "#2D3639"}, {"#000000", "#FFFFFF"},
        {"#430400", "#FFFFFF"}, {"#000000", "#FEFCF5"}, {"#FFFFFF", "#191919"}, {"#D0D0D0", "#101020"},
        {"#333333", "#FFFFFF"}, {"#F9F9F9", "#000000"}, {"#CFBFAD", "#1F1F27"}, {"#000000", "#FFFFFF"},
        {"#E2E2E2", "#1E1E1E"}, {"#F8F8F2", "#272822"}, {"#CFBFAD", "#272822"}, {"#E0E2E4", "#1F2223"},
        {"#DCDCCC", "#1F1F1F"}, {"#FFFFFF", "#000000"}, {"#585858", "#F5F5F5"},
    };
    for (std::size_t t = 0; t < qvn::ThemeCount; ++t) {
        // ThemeColors turns a palette's text into colours; slots 0 and 1 are the foreground and
        // the background.
        qvn::ThemeColorSetClass colours = qvn::ThemeColors(qvn::ThemePalettes[t]);
        EXPECT_EQ(Hex(reset[t][0]), colours[0]) << qvn::ThemeNames[t];
        EXPECT_EQ(Hex(reset[t][1]), colours[1]) << qvn::ThemeNames[t];
        // Applied, an untouched record shows exactly these two.
        qvn::CodeControlOptionsClass options = Themed(qvn::ThemeNames[t]);
        // A right margin gets no colour of its own from a theme, which makes it a witness for the
        // reset step.
        const auto& margin = qvn::FindByStcStyle(options.SqlStyles, 516);
        EXPECT_EQ(Hex(reset[t][0]), margin.Color) << qvn::ThemeNames[t];
        EXPECT_EQ(Hex(reset[t][1]), margin.BackgroundColor) << qvn::ThemeNames[t];
    }
    qvn::ThemeColorSetClass colours = qvn::ThemeColors(qvn::ThemePalettes[0]);
    // The fixed colours sit in the same set as the palette's own and are indexed by
    // ThemeColorSource, so an applier can name either kind in one way.
    EXPECT_EQ(Hex("#FF0000"), colours[static_cast<std::size_t>(qvn::ThemeColorSource::FixedRed)]);
    EXPECT_EQ(Hex("#FFFF00"), colours[static_cast<std::size_t>(qvn::ThemeColorSource::FixedYellow)]);
    EXPECT_EQ(Hex("#0000FF"), colours[static_cast<std::size_t>(qvn::ThemeColorSource::FixedBlue)]);
    EXPECT_EQ(Hex("#00FF00"), colours[static_cast<std::size_t>(qvn::ThemeColorSource::FixedGreen)]);
}

TEST(ThemeFont, SettingsArePickedByOperatingSystemIdentifier) {
    // One identifier with the face and point size expected for it.
    struct Case {
        int Os;
        const char* Face;
        int Size;
    } cases[] = {
        {8, "Courier New", 10}, {64, "Monospace", 10}, {2, "Monaco", 12}, {128, "", 10},
        {4, "", 10},            {1, "", 10},           {0, "", 10},       {32768, "", 10},
    };
    // Three identifiers have a face of their own: 8, 64 and 2. The others fall back to an empty
    // face at 10 points, and identifier 2 is the one case with size 12.
    for (const Case& c : cases) {
        qvn::ThemeFontSettingsClass settings = qvn::ThemeFontSettings(c.Os);
        EXPECT_EQ(wxString(c.Face), settings.FaceName) << c.Os;
        EXPECT_EQ(c.Size, settings.PointSize) << c.Os;
    }
}

// CR only for classic Mac OS; Darwin is a Unix and gets LF.
TEST(StartUpStyling, LineEndingModeByOperatingSystem) {
    // The results are the editor control's line ending modes: 0 is CR LF, 1 is CR and 2 is LF.
    // These four identifiers are the Windows ones in wxWidgets.
    for (int os : {4, 8, 16, 32}) {
        EXPECT_EQ(0, qvn::DefaultLineEndingMode(os)) << os;
    }
    EXPECT_EQ(1, qvn::DefaultLineEndingMode(1));
    // LF is the fallback as well, so 0 and identifiers without a rule of their own also give 2.
    for (int os : {2, 64, 128, 0, 32768, 65536}) {
        EXPECT_EQ(2, qvn::DefaultLineEndingMode(os)) << os;
    }
}

TEST(ThemeDispatcher, NamesMatchExactly) {
    for (std::size_t t = 0; t < qvn::ThemeCount; ++t) {
        // Each name must lead back to its own position. Two equal names would fail here, because
        // one index cannot answer for both.
        EXPECT_EQ(static_cast<int>(t), qvn::ThemeIndex(wxString::FromUTF8(qvn::ThemeNames[t])));
    }
    EXPECT_EQ(3, qvn::ThemeIndex(wxT("Solarized dark.")));
    EXPECT_EQ(16, qvn::ThemeIndex(wxT("Mr")));
    // Near misses on purpose: a dropped dot, other letter case, and a space after or before the
    // name. There is no trimming or case folding, and an empty name is simply unknown.
    for (const char* other : {"Solarized dark", "solarized dark.", "MR", "Mr ", " Mr", "", "Nonesuch"}) {
        EXPECT_EQ(-1, qvn::ThemeIndex(other)) << other;
    }
}

TEST(ThemeDispatcher, UnknownNamesChangeNothing) {
    qvn::CodeControlOptionsClass options = Themed("Retta");
    // A value outside the styles, so a failed call that reset the other options would be noticed
    // too.
    options.TabWidth = 7;
    const qvn::CodeControlOptionsClass before = options;
    for (const char* other : {"Solarized dark", "solarized dark.", "MR", "Mr ", ""}) {
        // The same object goes through all the names, so damage done by one call would stay
        // visible in the later comparisons.
        EXPECT_FALSE(qvn::CodeControlStylesSetTheme(options, other)) << other;
        EXPECT_TRUE(SameOptions(before, options)) << other;
    }
}

TEST(ThemeAppliers, ResultDependsOnlyOnTheLastTheme) {
    const qvn::CodeControlOptionsClass roboticket = Themed("Roboticket");

    qvn::CodeControlOptionsClass dirty = Catalogued();
    // Applying the theme has to overwrite each of these values, because records touched by no
    // later step are compared as well.
    Dirty(dirty);
    qvn::CodeControlStylesApplyTheme(dirty, qvn::ThemeIndex("Roboticket"), wxFont());
    EXPECT_TRUE(SameOptions(roboticket, dirty));

    for (std::size_t a = 0; a < qvn::ThemeCount; ++a) {
        qvn::CodeControlOptionsClass options = Themed(qvn::ThemeNames[a]);
        // Copied before the second theme is applied to options below, so that repeating a theme
        // and changing it are tested from the same start.
        qvn::CodeControlOptionsClass twice = options;
        // Applying a theme twice must equal applying it once; a step that built on the current
        // colours or toggled a flag would fail here.
        qvn::CodeControlStylesApplyTheme(twice, static_cast<int>(a), wxFont());
        EXPECT_TRUE(SameOptions(options, twice)) << qvn::ThemeNames[a];
        // Whatever theme came before, the result must match Roboticket on a fresh catalogue. This
        // is what lets a user switch themes without clearing the records first.
        qvn::CodeControlStylesApplyTheme(options, qvn::ThemeIndex("Roboticket"), wxFont());
        EXPECT_TRUE(SameOptions(roboticket, options)) << qvn::ThemeNames[a];
    }

    // A style no step writes shows the new theme's defaults.
    qvn::CodeControlOptionsClass options = Themed("Vibrant ink");
    // Style 118 was white on #191919 under the first theme. It must now be black on white, so the
    // reset to foreground and background has to come before the steps that write single styles.
    qvn::CodeControlStylesApplyTheme(options, qvn::ThemeIndex("Tango"), wxFont());
    const auto& php = qvn::FindByStcStyle(options.PhpStyles, 118);
    EXPECT_EQ(Hex("#000000"), php.Color);
    EXPECT_EQ(Hex("#FFFFFF"), php.BackgroundColor);
    EXPECT_FALSE(php.IsBold || php.IsItalic);
}

// A settings file without editor keys leaves every default and the theme's styles.
TEST(ThemeAppliers, EmptySettingsKeepTheTheme) {
    qvn_test::TempSettingsFile file;
    {
        // Closed at the end of this block, before the file is opened again for loading.
        auto config = file.Open();
        // A key from another group gives the file real content while the editor group stays
        // absent.
        config->Write(wxT("Environment/PhpExecutablePath"), wxT("/usr/bin/php"));
    }
    qvn::CodeControlOptionsClass options = Themed("Wombat");
    const qvn::CodeControlOptionsClass before = options;
    // Load has to treat a missing key as "keep the current value". If it used built-in defaults
    // instead, the Wombat colours would be lost here.
    options.Load(file.Open().get());
    EXPECT_TRUE(SameOptions(before, options));
}

TEST(ThemeAppliers, ListsKeepTheirRecords) {
    // Never themed, so it holds the names, numbers and order that must survive theming.
    const qvn::CodeControlOptionsClass fresh = Catalogued();
    for (std::size_t t = 0; t < qvn::ThemeCount; ++t) {
        qvn::CodeControlOptionsClass options = Themed(qvn::ThemeNames[t]);
        for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
            const auto& a = qvn::CodeControlStyleList(fresh, Id(i));
            const auto& b = qvn::CodeControlStyleList(options, Id(i));
            // Checked first, since b is indexed by the size of a.
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t r = 0; r < a.size(); ++r) {
                EXPECT_EQ(a[r].Name, b[r].Name);
                EXPECT_EQ(a[r].StcStyle, b[r].StcStyle);
                // After any theme no record may keep an unset colour, including records that no
                // single step writes.
                EXPECT_TRUE(b[r].Color.IsOk() && b[r].BackgroundColor.IsOk());
            }
        }
    }
}

TEST(ThemeAppliers, RolesHoldInEveryTheme) {
    for (std::size_t t = 0; t < qvn::ThemeCount; ++t) {
        qvn::CodeControlOptionsClass options = Themed(qvn::ThemeNames[t]);
        const qvn::ThemePaletteClass& palette = qvn::ThemePalettes[t];
        // Reads the palette's text for a role directly, bypassing ThemeColors, so a slip in that
        // conversion cannot hide in the expected value as well.
        auto role = [&](qvn::ThemeColorRole r) { return Hex(palette.Colors[static_cast<std::size_t>(r)]); };
        // Three keyword records live in the PHP list because it also covers embedded scripts; each
        // of them takes the keyword colour and bold.
        for (int keyword : {121, 47, 62}) {
            const auto& record = qvn::FindByStcStyle(options.PhpStyles, keyword);
            EXPECT_EQ(role(qvn::ThemeColorRole::Keyword), record.Color) << record.Name;
            EXPECT_TRUE(record.IsBold) << record.Name;
        }
        const auto& variable = qvn::FindByStcStyle(options.PhpStyles, 46);
        EXPECT_EQ(role(qvn::ThemeColorRole::Variable), variable.Color);
        // Variables differ from keywords by role and by weight, so bold must not spread to them.
        EXPECT_FALSE(variable.IsBold);
        for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
            auto& list = qvn::CodeControlStyleList(options, Id(i));
            // Styles 35 and 517, the mismatched brace and the highlighted matches, use fixed red
            // and yellow. No palette can change them.
            EXPECT_EQ(Hex("#FF0000"), qvn::FindByStcStyle(list, 35).Color);
            EXPECT_EQ(Hex("#FFFF00"), qvn::FindByStcStyle(list, 517).Color);
            // The selection differs from plain text by its background alone, so its text colour
            // stays the foreground.
            EXPECT_EQ(role(qvn::ThemeColorRole::Foreground), qvn::FindByStcStyle(list, 514).Color);
            // Indentation guides, the fold margin and the right margin take the two reset colours
            // unchanged in each list.
            for (int frame : {37, 515, 516}) {
                const auto& record = qvn::FindByStcStyle(list, frame);
                EXPECT_EQ(role(qvn::ThemeColorRole::Foreground), record.Color) << record.Name;
                EXPECT_EQ(role(qvn::ThemeColorRole::Background), record.BackgroundColor) << record.Name;
            }
        }
        // The JavaScript and C++ lists end alike, style by style.
        for (std::size_t r = 0; r < options.JsStyles.size(); ++r) {
            // Compares by position, which works because both lists have 29 records in the same
            // number order. An extra record in one of them would shift the pairs or run past the
            // end of the C++ list.
            EXPECT_EQ(options.CppStyles[r].Color, options.JsStyles[r].Color);
            EXPECT_EQ(options.CppStyles[r].IsBold, options.JsStyles[r].IsBold);
        }
    }
    // Every record but the current line and the selection keeps the background.
    qvn::CodeControlOptionsClass options = Themed("Roboticket");
    for (const auto& record : options.AllStyles()) {
        // Under Roboticket the current line (513) has #E0E0FF and the selection (514) has #BDD8F2,
        // while the rest share #F5F5F5. The test walks all lists at once, so one stray background
        // anywhere fails it by name.
        const char* expected = record.StcStyle == 513 ? "#E0E0FF" : record.StcStyle == 514 ? "#BDD8F2" : "#F5F5F5";
        EXPECT_EQ(Hex(expected), record.BackgroundColor) << record.Name;
    }
    options = Themed("As visual studio 2010");
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        auto& list = qvn::CodeControlStyleList(options, Id(i));
        // The fixed red and yellow apply to the text only; behind them the theme's own white
        // background must remain.
        EXPECT_EQ(Hex("#FFFFFF"), qvn::FindByStcStyle(list, 35).BackgroundColor);
        EXPECT_EQ(Hex("#FFFFFF"), qvn::FindByStcStyle(list, 517).BackgroundColor);
    }
}

namespace {

// One stated value: the record (by list and name) after a theme. A null colour
// or a flag of -1 is not stated.
struct Spot {
    // Passed to Themed, so it has to be spelled exactly like an entry of the theme list.
    const char* Theme;
    StyleListId List;
    // The catalogue's full name, misspellings such as "Singe Line" included.
    const char* Record;
    const char* Foreground;
    const char* Background;
    // 1 requires the flag to be set and 0 requires it to be clear, so 0 is a check and not a gap.
    int Bold;
    int Italic;
};

using L = StyleListId;

// Rows gather around the places where lists differ. Solarized light tells its two comment colours
// apart: "PHP Line Comment" is #93A1A1 but "ERB Line Comment" is #586E75, and Ruby, Lua and Bash
// use #586E75 for single line comments too. Keywords are bold in PHP, SQL and Javascript, yet
// plain in Ruby and Lua. Letter case of a colour is free, as with "#c78d9b". Rows do not depend on
// each other and may stand in any order.
const Spot Spots[] = {
    {"Oblivion", L::Php, "PHP Matching Brace", "#EFC090", "#1E1E1E", 0, 0},
    {"Oblivion", L::Php, "PHP Current Line", "#D8D8D8", "#2A2A2A", 0, 0},
    {"Oblivion", L::Php, "PHP Selection", "#D8D8D8", "#000000", 0, 0},
    {"Oblivion", L::Php, "PHP Highlight Matches", "#FFFF00", "#1E1E1E", 0, 0},
    {"Oblivion", L::Php, "PHP Caret", "#D0D0D0", "#1E1E1E", 0, 0},
    {"Oblivion", L::Php, "PHP Line Number Margin", "#D0D0D0", "#1E1E1E", 0, 0},
    {"As visual studio 2010", L::Config, "Config Current Line", nullptr, "#EEEEEE", -1, -1},
    {"As visual studio 2010", L::Config, "Matching Brace", "#000000", nullptr, -1, -1},
    {"Oblivion", L::Php, "PHP Keyword", "#FFFFFF", "#1E1E1E", 1, 0},
    {"Oblivion", L::Php, "PHP Default", "#D8D8D8", "#1E1E1E", 0, 0},
    {"Solarized light", L::Php, "ERB Line Comment", "#586E75", nullptr, -1, -1},
    {"Solarized light", L::Php, "Other Embedded Script Line Comment", "#586E75", nullptr, -1, -1},
    {"Solarized light", L::Php, "PHP Line Comment", "#93A1A1", nullptr, -1, -1},
    {"Solarized light", L::Php, "Embedded Javascript Line Comment", "#93A1A1", nullptr, -1, -1},
    {"Oblivion", L::Js, "Javascript Keyword", "#FFFFFF", "#1E1E1E", 1, -1},
    {"Oblivion", L::Cpp, "C++ Keyword 2", "#FFFFFF", "#1E1E1E", 1, -1},
    {"Oblivion", L::Js, "Javascript Regular Expression", "#79ABFF", nullptr, -1, -1},
    {"Oblivion", L::Cpp, "C++ Identifier", "#79ABFF", nullptr, -1, -1},
    {"Oblivion", L::Cpp, "C++ End-Of-Line", "#FFC600", nullptr, -1, -1},
    {"Oblivion", L::Js, "Javascript Right Margin", "#D8D8D8", "#1E1E1E", 0, 0},
    {"Solarized light", L::Js, "Javascript Line Comment", "#93A1A1", nullptr, -1, -1},
    {"Solarized light", L::Cpp, "C++ Line Comment", "#93A1A1", nullptr, -1, -1},
    {"Solarized light", L::Js, "Javascript Multi Line Comment", "#586E75", nullptr, -1, -1},
    {"Solarized light", L::Js, "Javascript Doc Comment", "#586E75", nullptr, -1, -1},
    {"Solarized light", L::Cpp, "C++ Singe Line Doc Comment", "#586E75", nullptr, -1, -1},
    {"Oblivion", L::Sql, "SQL Keyword", "#FFFFFF", "#1E1E1E", 1, -1},
    {"Oblivion", L::Css, "CSS Important", "#FFFFFF", "#1E1E1E", 1, -1},
    {"Oblivion", L::Sql, "SQL Single Line Comment", "#C7DD0C", nullptr, -1, -1},
    {"Oblivion", L::Sql, "SQL Database Objects", "#D8D8D8", "#1E1E1E", -1, 1},
    {"Oblivion", L::Css, "CSS Property", "#79ABFF", nullptr, -1, 1},
    {"Oblivion", L::Css, "CSS 2 Property", "#79ABFF", nullptr, -1, 1},
    {"Oblivion", L::Css, "CSS Tag Selector", "#D8D8D8", "#1E1E1E", 0, 0},
    {"Oblivion", L::Sql, "SQL Number", "#D8D8D8", nullptr, -1, -1},
    {"Solarized light", L::Sql, "SQL Single Line Comment", "#93A1A1", nullptr, -1, -1},
    {"Solarized light", L::Sql, "SQL Comment", "#586E75", nullptr, -1, -1},
    {"Solarized light", L::Sql, "SQL Doc Comment", "#586E75", nullptr, -1, -1},
    {"Solarized light", L::Sql, "SQL Single Line Doc Comment", "#586E75", nullptr, -1, -1},
    {"Solarized light", L::Css, "CSS Comment", "#586E75", nullptr, -1, -1},
    {"Wombat", L::Yaml, "YAML Default", "#F6F3E8", "#242424", -1, -1},
    {"Wombat", L::Yaml, "YAML Comment", "#99968B", "#242424", -1, -1},
    {"Wombat", L::Yaml, "YAML Document", "#95E454", "#242424", -1, -1},
    {"Wombat", L::Yaml, "YAML Error", "#F6F3E8", "#242424", -1, -1},
    {"Wombat", L::Yaml, "YAML Identifier", "#D4C4A9", "#242424", -1, -1},
    {"Wombat", L::Yaml, "YAML Keyword", "#8AC6F2", "#242424", -1, -1},
    {"Wombat", L::Yaml, "YAML Number", "#F08080", "#242424", -1, -1},
    {"Wombat", L::Yaml, "YAML Ooerator", "#F3F6EE", "#242424", -1, -1},
    {"Wombat", L::Yaml, "YAML Reference", "#D4C4A9", "#242424", -1, -1},
    {"Wombat", L::Yaml, "YAML Text", "#95E454", "#242424", -1, -1},
    {"Wombat", L::Crontab, "Crontab Asterisk", "#F3F6EE", nullptr, -1, -1},
    {"Oblivion", L::Ruby, "Ruby Symbol", "#FFFFFF", "#1E1E1E", 0, 0},
    {"Oblivion", L::Ruby, "Ruby Keyword", "#FFFFFF", "#1E1E1E", 0, 0},
    {"Oblivion", L::Lua, "Lua Keywords 8", "#FFFFFF", "#1E1E1E", 0, 0},
    {"Oblivion", L::Ruby, "Ruby ClassName", "#79ABFF", "#1E1E1E", 0, 0},
    {"Oblivion", L::Lua, "Lua Label", "#79ABFF", "#1E1E1E", 0, 0},
    {"Oblivion", L::Ruby, "Ruby Defined Name", "#D8D8D8", "#1E1E1E", 0, 0},
    {"Oblivion", L::Lua, "Lua Preprocessor", "#D8D8D8", "#1E1E1E", 0, 0},
    {"Solarized light", L::Ruby, "Ruby Single Line Comment", "#586E75", nullptr, -1, -1},
    {"Solarized light", L::Lua, "Lua Single Line Comment", "#586E75", nullptr, -1, -1},
    {"Solarized light", L::Lua, "Lua Multi line Comment", "#586E75", nullptr, -1, -1},
    {"Solarized light", L::Lua, "Lua Doc Comment", "#586E75", nullptr, -1, -1},
    {"Retta", L::Ruby, "Ruby Operator", "#D6C248", nullptr, -1, -1},
    {"Retta", L::Lua, "Lua Operator", "#D6C248", nullptr, -1, -1},
    {"Retta", L::Ruby, "Ruby Default", "#F8E1AA", nullptr, -1, -1},
    {"Retta", L::Lua, "Lua Preprocessor", "#F8E1AA", nullptr, -1, -1},
    {"Oblivion", L::Ruby, "Ruby Indentation Guides", "#D8D8D8", "#1E1E1E", 0, 0},
    {"Solarized light", L::Lua, "Lua Right Margin", "#657A81", "#FDF6E3", 0, 0},
    {"Solarized light", L::Bash, "Bash Single line Comment", "#586E75", nullptr, -1, -1},
    {"Oblivion", L::Bash, "Bash Operator", "#D8D8D8", nullptr, -1, -1},
    {"Oblivion", L::Bash, "Bash Default", "#D8D8D8", nullptr, -1, -1},
    {"Havenjark", L::Bash, "Bash Operator", "#F0EFD0", nullptr, -1, -1},
    {"Havenjark", L::Bash, "Bash Default", "#C0B6A8", nullptr, -1, -1},
    {"Oblivion", L::Diff, "Diff Default", "#D8D8D8", "#1E1E1E", 0, 0},
    {"Oblivion", L::Diff, "Diff Command", "#D8D8D8", "#1E1E1E", 0, 0},
    {"Oblivion", L::Diff, "Diff Header", "#D8D8D8", "#1E1E1E", 0, 0},
    {"Oblivion", L::Diff, "Diff Position", "#D8D8D8", "#1E1E1E", 0, 0},
    {"Oblivion", L::Diff, "Diff Comment", "#C7DD0C", "#1E1E1E", 0, 0},
    {"Oblivion", L::Diff, "Diff Added", "#0000FF", "#1E1E1E", 0, 0},
    {"Oblivion", L::Diff, "Diff Changed", "#00FF00", "#1E1E1E", 0, 0},
    {"Oblivion", L::Diff, "Diff Deleted", "#FF0000", "#1E1E1E", 0, 0},
    {"As visual studio 2010", L::Diff, "Diff Default", "#000000", "#FFFFFF", -1, -1},
    {"As visual studio 2010", L::Diff, "Diff Comment", "#008000", nullptr, -1, -1},
    {"As visual studio 2010", L::Diff, "Diff Added", "#0000FF", nullptr, -1, -1},
    {"As visual studio 2010", L::Diff, "Diff Changed", "#00FF00", nullptr, -1, -1},
    {"As visual studio 2010", L::Diff, "Diff Deleted", "#FF0000", nullptr, -1, -1},
    {"Solarized light", L::Diff, "Diff Comment", "#586E75", nullptr, -1, -1},
    {"Havenjark", L::Diff, "Diff Current Line", "#C0B6A8", "#00001F", -1, -1},
    {"Havenjark", L::Diff, "Diff Selection", "#C0B6A8", "#2A4750", -1, -1},
    {"Vibrant ink", L::Js, "Javascript Right Margin", "#FFFFFF", "#191919", 0, 0},
    {"Sublime text 2", L::Php, "PHP Keyword", "#FF007F", nullptr, 1, -1},
    {"Sublime text 2", L::Php, "PHP Double Quoted String", "#ECE47E", nullptr, -1, -1},
    {"Sublime text 2", L::Php, "PHP Variable", "#CFBFAD", nullptr, -1, -1},
    {"Sublime text 2", L::Php, "PHP Multi Line Comment", "#FFFFFF", nullptr, -1, -1},
    {"Sublime text 2", L::Php, "PHP Line Comment", "#FFFFFF", nullptr, -1, -1},
    {"Sublime text 2", L::Php, "PHP Line Number Margin", "#999999", "#272822", -1, -1},
    {"Sublime text 2", L::Php, "PHP Current Line", "#CFBFAD", "#5B5A4E", -1, -1},
    {"Sublime text 2", L::Php, "PHP Selection", nullptr, "#CC9900", -1, -1},
    {"Pastel", L::Js, "Javascript Number", "#c78d9b", nullptr, -1, -1},
    {"Pastel", L::Js, "Javascript Double Quoted String", "#c78d9b", nullptr, -1, -1},
    {"Pastel", L::Js, "Javascript Single Quoted String", "#c78d9b", nullptr, -1, -1},
    {"Pastel", L::Js, "Javascript End-Of-Line", "#c78d9b", nullptr, -1, -1},
    {"Pastel", L::Js, "Javascript Keyword", "#a57b61", nullptr, 1, -1},
    {"Pastel", L::Js, "Javascript Keyword 2", "#a57b61", nullptr, 1, -1},
    {"Pastel", L::Js, "Javascript Operators", "#E8E2B7", nullptr, -1, -1},
    {"Zenburn high-contrast", L::Markdown, "Markdown Strong 1", "#F0DFAF", nullptr, -1, -1},
    {"Zenburn high-contrast", L::Markdown, "Markdown Strong 2", "#F0DFAF", nullptr, -1, -1},
    {"Zenburn high-contrast", L::Markdown, "Markdown Header 1", "#CC9393", nullptr, -1, -1},
    {"Zenburn high-contrast", L::Markdown, "Markdown Header 6", "#CC9393", nullptr, -1, -1},
    {"Zenburn high-contrast", L::Markdown, "Markdown Unordered List Item", "#D4C4A9", nullptr, -1, -1},
    {"Zenburn high-contrast", L::Markdown, "Markdown Ordered List Item", "#D4C4A9", nullptr, -1, -1},
    {"Zenburn high-contrast", L::Markdown, "Markdown Default", "#DCDCCC", nullptr, -1, -1},
    {"Frontenddev", L::Css, "CSS Attribute Selector", "#999999", nullptr, -1, -1},
    {"Frontenddev", L::Css, "CSS Important", "#999999", nullptr, 1, -1},
    {"Frontenddev", L::Css, "CSS Property", "#F7C527", nullptr, -1, 1},
    {"Frontenddev", L::Css, "CSS 2 Property", "#F7C527", nullptr, -1, 1},
    {"Frontenddev", L::Css, "CSS Comment", "#666666", nullptr, -1, -1},
    {"Frontenddev", L::Css, "CSS Double Quoted String", "#00a40f", nullptr, -1, -1},
    {"Frontenddev", L::Css, "CSS Single Quoted String", "#00a40f", nullptr, -1, -1},
    {"Frontenddev", L::Css, "CSS Tag Selector", "#FFFFFF", "#000000", 0, 0},
    {"Roboticket", L::Diff, "Diff Default", "#585858", nullptr, -1, -1},
    {"Roboticket", L::Diff, "Diff Command", "#585858", nullptr, -1, -1},
    {"Roboticket", L::Diff, "Diff Header", "#585858", nullptr, -1, -1},
    {"Roboticket", L::Diff, "Diff Position", "#585858", nullptr, -1, -1},
    {"Roboticket", L::Diff, "Diff Comment", "#AD95AF", nullptr, -1, -1},
    {"Roboticket", L::Diff, "Diff Deleted", "#FF0000", nullptr, -1, -1},
    {"Roboticket", L::Diff, "Diff Added", "#0000FF", nullptr, -1, -1},
    {"Roboticket", L::Diff, "Diff Changed", "#00FF00", nullptr, -1, -1},
};

}  // namespace

TEST(ThemeAppliers, StatedValues) {
    for (const Spot& spot : Spots) {
        // Built anew for each row, so no row can pass or fail because of a theme applied for an
        // earlier one.
        qvn::CodeControlOptionsClass options = Themed(spot.Theme);
        const qvn::StylePreferenceClass* record = RecordNamed(options, spot.List, spot.Record);
        // Guards the reads through the pointer. A mistyped list or record name ends the whole test
        // here, so the remaining rows are then not checked.
        ASSERT_NE(nullptr, record) << spot.Record;
        std::string where = std::string(spot.Theme) + ": " + spot.Record;
        // Null means the row says nothing about this colour. "PHP Selection" under Sublime text 2,
        // for example, states just its background #CC9900.
        if (spot.Foreground) {
            EXPECT_EQ(Hex(spot.Foreground), record->Color) << where;
        }
        if (spot.Background) {
            EXPECT_EQ(Hex(spot.Background), record->BackgroundColor) << where;
        }
        // Skips -1. Without this test, an unstated flag would be compared as false, because -1 ==
        // 1 is false, and bold records would fail.
        if (spot.Bold >= 0) {
            EXPECT_EQ(spot.Bold == 1, record->IsBold) << where;
        }
        if (spot.Italic >= 0) {
            // "CSS Property" states 1 here and -1 for bold, so it must be italic while its weight
            // is left open.
            EXPECT_EQ(spot.Italic == 1, record->IsItalic) << where;
        }
    }
}
