// Themes with their real fonts, and start-up styling: building a font needs a
// display on GTK, so these run in the window test program.
#include <gtest/gtest.h>

#include <wx/utils.h>

#include "support/options_compare.h"
#include "support/test_config.h"
#include "themes/theme_dispatcher.h"

using qvn_test::SameOptions;

namespace {

// Exercises theming with real fonts on a running display. Catalogued makes options that hold the
// catalogue's records and no theme, and the tests then reach the same state by two routes, such as
// by name and by index, or clean and dirty, and compare the whole options through SameOptions. The
// start-up tests replace the catalogue step with CodeControlStylesInit, which fills the lists,
// applies Oblivion and sets the line ending mode. Settings are loaded after that step, so stored
// values replace defaults.
qvn::CodeControlOptionsClass Catalogued() {
    qvn::CodeControlOptionsClass options;
    qvn::CodeControlStylesAddCatalogue(options);
    return options;
}

}  // namespace

// The settings are tested without a display; here the font built from them.
TEST(ThemeFontGui, FontIsBuiltFromTheSettings) {
    for (int os : {8, 64, 2, 128, 0}) {
        wxFont font = qvn::ThemeFont(os);
        // ASSERT rather than EXPECT, because the getters below need a font that was really built.
        ASSERT_TRUE(font.IsOk()) << os;
        EXPECT_EQ(qvn::ThemeFontSettings(os).PointSize, font.GetPointSize()) << os;
        EXPECT_EQ(wxFONTWEIGHT_NORMAL, font.GetWeight()) << os;
        EXPECT_EQ(wxFONTSTYLE_NORMAL, font.GetStyle()) << os;
        EXPECT_FALSE(font.GetUnderlined()) << os;
    }
    // Ties this test to Linux: identifier 64 is what makes the 10 point size and line ending mode
    // 2 further down come out right.
    EXPECT_EQ(64, qvn::CurrentOperatingSystemId());
}

TEST(ThemeDispatcherGui, NamedThemeGetsThePlatformFont) {
    qvn::CodeControlOptionsClass byName = Catalogued();
    EXPECT_TRUE(qvn::CodeControlStylesSetTheme(byName, wxT("Solarized dark.")));
    qvn::CodeControlOptionsClass byIndex = Catalogued();
    const wxFont font = qvn::ThemeFont(qvn::CurrentOperatingSystemId());
    // Index 3 is the place of "Solarized dark." in the theme list, so both routes must end in the
    // same records. Reordering the names would break this pairing.
    qvn::CodeControlStylesApplyTheme(byIndex, 3, font);
    EXPECT_TRUE(SameOptions(byIndex, byName));
    for (const auto& record : byName.AllStyles()) {
        ASSERT_TRUE(record.Font.IsOk()) << record.Name;
        EXPECT_TRUE(record.Font == font) << record.Name;
        EXPECT_EQ(10, record.Font.GetPointSize()) << record.Name;
    }
    // Style 516 is a right margin, which shows the theme's plain foreground and background; for
    // this theme that is #839496 on #002B36.
    EXPECT_EQ(wxColour(0x83, 0x94, 0x96), qvn::FindByStcStyle(byName.CssStyles, 516).Color);
    EXPECT_EQ(wxColour(0x00, 0x2B, 0x36), qvn::FindByStcStyle(byName.CssStyles, 516).BackgroundColor);

    // Names that are not in the list change nothing, fonts included.
    const qvn::CodeControlOptionsClass before = byName;
    for (const char* other : {"Solarized dark", "solarized dark.", "MR", "Mr ", ""}) {
        // The match is exact: a missing final dot, another letter case or a trailing space each
        // make the call return false.
        EXPECT_FALSE(qvn::CodeControlStylesSetTheme(byName, other));
    }
    EXPECT_TRUE(SameOptions(before, byName));
}

TEST(ThemeDispatcherGui, DirtyRecordsEndAsFreshOnes) {
    qvn::CodeControlOptionsClass fresh = Catalogued();
    ASSERT_TRUE(qvn::CodeControlStylesSetTheme(fresh, wxT("Roboticket")));

    qvn::CodeControlOptionsClass dirty = Catalogued();
    // Differs from the theme font in size, face, weight and slant.
    const wxFont other(wxFontInfo(20).FaceName(wxT("Serif")).Bold().Italic());
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        for (auto& record : qvn::CodeControlStyleList(dirty, static_cast<qvn::StyleListId>(i))) {
            record.Font = other;
            record.Color = *wxRED;
            record.BackgroundColor = *wxGREEN;
            // Both flags start as true, so a theme that merely switched flags on where needed
            // would leave stray bold or italic behind.
            record.IsBold = record.IsItalic = true;
        }
    }
    // Going through a second theme first also covers leftovers of a real theme, not just the
    // hand-made ones.
    ASSERT_TRUE(qvn::CodeControlStylesSetTheme(dirty, wxT("Mr")));
    ASSERT_TRUE(qvn::CodeControlStylesSetTheme(dirty, wxT("Roboticket")));
    EXPECT_TRUE(SameOptions(fresh, dirty));
}

TEST(StartUpStylingGui, InitGivesCompleteOblivionDefaults) {
    qvn::CodeControlOptionsClass options;
    // 0 is not the mode expected on Linux, so the checks below prove that the initialiser wrote
    // the field.
    options.LineEndingMode = 0;
    qvn::CodeControlStylesInit(options);
    EXPECT_EQ(qvn::DefaultLineEndingMode(wxGetOsVersion()), options.LineEndingMode);
    EXPECT_EQ(2, options.LineEndingMode);  // Linux

    // In StyleListId order; the thirteen counts add up to 408.
    const std::size_t counts[qvn::StyleListCount] = {85, 29, 27, 29, 20, 21, 29, 20, 44, 31, 32, 23, 18};
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        EXPECT_EQ(counts[i], qvn::CodeControlStyleList(options, static_cast<qvn::StyleListId>(i)).size()) << i;
    }
    for (const auto& record : options.AllStyles()) {
        EXPECT_TRUE(record.Color.IsOk() && record.BackgroundColor.IsOk() && record.Font.IsOk()) << record.Name;
    }
    // This reference and the margin one point into the lists, so they must not be used once the
    // second initialisation below has refilled them.
    const auto& keyword = qvn::FindByStcStyle(options.PhpStyles, 121);
    EXPECT_EQ(wxColour(0xFF, 0xFF, 0xFF), keyword.Color);
    EXPECT_EQ(wxColour(0x1E, 0x1E, 0x1E), keyword.BackgroundColor);
    EXPECT_TRUE(keyword.IsBold);
    const auto& margin = qvn::FindByStcStyle(options.SqlStyles, 516);
    EXPECT_STREQ("SQL Right Margin", margin.Name);
    EXPECT_EQ(wxColour(0xD8, 0xD8, 0xD8), margin.Color);
    EXPECT_EQ(wxColour(0x1E, 0x1E, 0x1E), margin.BackgroundColor);

    qvn::CodeControlOptionsClass oblivion = Catalogued();
    // The mode is carried over so that the comparison is decided by what the catalogue and the
    // theme produce.
    oblivion.LineEndingMode = options.LineEndingMode;
    ASSERT_TRUE(qvn::CodeControlStylesSetTheme(oblivion, wxT("Oblivion")));
    EXPECT_TRUE(SameOptions(oblivion, options));

    // Initialising again refills the lists instead of appending a second copy.
    qvn::FindByStcStyle(options.PhpStyles, 121).Color = *wxRED;
    qvn::CodeControlStylesInit(options);
    EXPECT_TRUE(SameOptions(oblivion, options));
}

TEST(StartUpStylingGui, StoredSettingsWinOverTheDefaults) {
    qvn_test::TempSettingsFile file;
    {
        // The inner scope ends the saving side before the file is opened again, so the loaded
        // options can draw on nothing but what was stored.
        qvn::CodeControlOptionsClass saved;
        qvn::CodeControlStylesInit(saved);
        ASSERT_TRUE(qvn::CodeControlStylesSetTheme(saved, wxT("Pastel")));
        qvn::FindByStcStyle(saved.PhpStyles, 118).Font = wxFont(wxFontInfo(14).FaceName(wxT("Serif")));
        saved.LineEndingMode = 1;
        auto config = file.Open();
        saved.Save(config.get());
        // Style 118 is also written on its own. Style 121 is not, so its Pastel colour below has
        // to arrive through Save and Load.
        EXPECT_TRUE(qvn::FindByStcStyle(saved.PhpStyles, 118).Write(config.get()));
    }
    qvn::CodeControlOptionsClass loaded;
    // Must come before Load: it creates the records that the stored values are then read into.
    qvn::CodeControlStylesInit(loaded);
    loaded.Load(file.Open().get());
    EXPECT_EQ(1, loaded.LineEndingMode);
    const auto& php = qvn::FindByStcStyle(loaded.PhpStyles, 118);
    EXPECT_EQ(14, php.Font.GetPointSize());
    EXPECT_EQ(wxColour(0xE0, 0xE2, 0xE4), php.Color);  // Pastel's foreground, not Oblivion's
    const auto& keyword = qvn::FindByStcStyle(loaded.PhpStyles, 121);
    // The 14 point font was given to style 118 alone, so its neighbour keeps 10.
    EXPECT_EQ(10, keyword.Font.GetPointSize());
    EXPECT_EQ(wxColour(0xA5, 0x7B, 0x61), keyword.Color);
    EXPECT_TRUE(keyword.IsBold);
}
