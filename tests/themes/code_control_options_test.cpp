// Editor options: keys, defaults, style records and their settings groups,
// through a real settings file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "project/code_control/code_control_options_class.h"
#include "themes/style_catalogue.h"
#include "support/test_config.h"

using qvn::CodeControlOptionsClass;
using qvn::StylePreferenceClass;

namespace {

// Checks how editor options and style records travel between memory and a settings file, and what
// happens to fields whose keys are missing or cannot be parsed. Two tables pair a key with its
// default and a pointer to the matching member, so the same rows drive both the saving and the
// loading tests. The file tests write through one wxFileConfig, destroy it so that its contents
// reach the disk, and read through a second one. The later tests turn to single style records,
// then to whole style lists filled from the catalogue.
struct IntKeyCase {
    const char* Key;
    int Default;
    int CodeControlOptionsClass::*Field;
};

// Separate from IntKeyCase because a pointer to an int member cannot point to a bool member.
struct BoolKeyCase {
    const char* Key;
    bool Default;
    bool CodeControlOptionsClass::*Field;
};

// Default must match both a fresh object and what Save writes for it. The load test stores Default
// + 3, so TabWidth goes to the file as 7 and must come back as 7.
const IntKeyCase IntKeys[] = {
    {"EditorBehavior/SpacesPerIndent", 0, &CodeControlOptionsClass::SpacesPerIndent},
    {"EditorBehavior/TabWidth", 4, &CodeControlOptionsClass::TabWidth},
    {"EditorBehavior/RightMargin", 0, &CodeControlOptionsClass::RightMargin},
    {"EditorBehavior/LineEndingMode", 2, &CodeControlOptionsClass::LineEndingMode},
    {"EditorBehavior/Zoom", 0, &CodeControlOptionsClass::Zoom},
};

// The load test stores the opposite of Default, so a row whose key is not read fails whichever
// default it has. The last key is spelled with a single w, unlike its field; that spelling is the
// one in the settings file, and changing it would lose stored values.
const BoolKeyCase BoolKeys[] = {
    {"EditorBehavior/IndentUsingTabs", true, &CodeControlOptionsClass::IndentUsingTabs},
    {"EditorBehavior/EnableCodeFolding", true, &CodeControlOptionsClass::EnableCodeFolding},
    {"EditorBehavior/EnableAutomaticLineIndentation", true, &CodeControlOptionsClass::EnableAutomaticLineIndentation},
    {"EditorBehavior/EnableLineNumbers", true, &CodeControlOptionsClass::EnableLineNumbers},
    {"EditorBehavior/EnableIndentationGuides", false, &CodeControlOptionsClass::EnableIndentationGuides},
    {"EditorBehavior/EnableLineEndings", false, &CodeControlOptionsClass::EnableLineEndings},
    {"EditorBehavior/EnableAutoCompletion", true, &CodeControlOptionsClass::EnableAutoCompletion},
    {"EditorBehavior/EnableDynamicAutoCompletion", false, &CodeControlOptionsClass::EnableDynamicAutoCompletion},
    {"EditorBehavior/EnableWordWrap", false, &CodeControlOptionsClass::EnableWordWrap},
    {"EditorBehavior/TrimTrailingSpaceBeforeSave", false, &CodeControlOptionsClass::TrimTrailingSpaceBeforeSave},
    {"EditorBehavior/RemoveTrailingBlankLinesBeforeSave", true,
     &CodeControlOptionsClass::RemoveTrailingBlankLinesBeforeSave},
    {"EditorBehavior/EnableCallTipsOnMouseHover", true, &CodeControlOptionsClass::EnableCallTipsOnMouseHover},
    {"EditorBehavior/EnableMultipleSelection", true, &CodeControlOptionsClass::EnableMultipleSelection},
    {"EditorBehavior/EnableVirtualSpace", false, &CodeControlOptionsClass::EnableVirtualSpace},
    {"EditorBehavior/EnableRectangularSelection", false, &CodeControlOptionsClass::EnableRectangularSelection},
    {"EditorBehavior/Showhitespace", false, &CodeControlOptionsClass::ShowWhitespace},
};

// A colour of its own for record i, so that a mix-up between records shows.
wxColour ColourOf(int i, int salt) { return wxColour((i * 7 + salt) % 256, (i * 13) % 256, (i * 29 + salt) % 256); }

}  // namespace

// Covers the file and the object together: the defaults are compared with the saved values and
// with the fields they were saved from.
TEST(CodeControlOptions, DefaultsAreSavedUnderTheirKeys) {
    qvn_test::TempSettingsFile file;
    CodeControlOptionsClass options;
    EXPECT_TRUE(options.PhpStyles.empty());
    EXPECT_TRUE(options.DiffStyles.empty());
    {
        // The inner block destroys this config before the next Open, which is what puts the keys
        // into the file.
        auto config = file.Open();
        options.Save(config.get());
    }
    auto config = file.Open();
    for (const IntKeyCase& c : IntKeys) {
        // No row has -1 as its default, so a value that was not really read cannot pass.
        long value = -1;
        ASSERT_TRUE(config->Read(c.Key, &value)) << c.Key;
        EXPECT_EQ(c.Default, value) << c.Key;
        EXPECT_EQ(c.Default, options.*c.Field) << c.Key;
    }
    for (const BoolKeyCase& c : BoolKeys) {
        // Starts as the opposite of the expected value, for the same reason as the -1 above.
        bool value = !c.Default;
        ASSERT_TRUE(config->Read(c.Key, &value)) << c.Key;
        EXPECT_EQ(c.Default, value) << c.Key;
        EXPECT_EQ(c.Default, options.*c.Field) << c.Key;
    }
    // 21 option keys and nothing else (no styles yet).
    config->SetPath(wxT("/EditorBehavior"));
    // Five int rows plus sixteen bool rows. Only entries directly in the current path are counted,
    // so the SetPath before it matters. A new option needs a table row and a higher number here.
    EXPECT_EQ(21u, config->GetNumberOfEntries());
    EXPECT_EQ(0u, config->GetNumberOfGroups());
    // Relative to the path set above: the spelling with two w's must not be written beside the
    // stored one.
    EXPECT_FALSE(config->HasEntry(wxT("ShowWhitespace")));
}

TEST(CodeControlOptions, LoadReadsEveryKeyAndKeepsWhatIsMissing) {
    qvn_test::TempSettingsFile file;
    {
        auto config = file.Open();
        for (const IntKeyCase& c : IntKeys) {
            config->Write(c.Key, c.Default + 3);
        }
        for (const BoolKeyCase& c : BoolKeys) {
            config->Write(c.Key, !c.Default);
        }
    }
    CodeControlOptionsClass options;
    // The temporary config lives until the end of the full statement, so the raw pointer stays
    // valid throughout Load.
    options.Load(file.Open().get());
    for (const IntKeyCase& c : IntKeys) {
        EXPECT_EQ(c.Default + 3, options.*c.Field) << c.Key;
    }
    for (const BoolKeyCase& c : BoolKeys) {
        EXPECT_EQ(!c.Default, options.*c.Field) << c.Key;
    }

    // A file without any EditorBehavior key leaves every field as it was.
    qvn_test::TempSettingsFile empty;
    {
        auto config = empty.Open();
        // Ends in the same name as a real key but sits in another group. If Load ignored the
        // group, TabWidth would become 9 instead of staying 7.
        config->Write(wxT("Other/TabWidth"), 9);
    }
    // Reuses the object that already holds non-default values. With a fresh object, a Load that
    // reset missing keys to their defaults would go unnoticed.
    options.Load(empty.Open().get());
    for (const IntKeyCase& c : IntKeys) {
        EXPECT_EQ(c.Default + 3, options.*c.Field) << c.Key;
    }
    for (const BoolKeyCase& c : BoolKeys) {
        EXPECT_EQ(!c.Default, options.*c.Field) << c.Key;
    }
}

// The two spellings differ by a letter and not just by case, so they are separate entries even
// where key names are compared without regard to case.
TEST(CodeControlOptions, ShowWhitespaceUsesOnlyTheStoredKeyName) {
    qvn_test::TempSettingsFile file;
    {
        auto config = file.Open();
        config->Write(wxT("EditorBehavior/ShowWhitespace"), true);
    }
    CodeControlOptionsClass options;
    options.Load(file.Open().get());
    EXPECT_FALSE(options.ShowWhitespace);
    {
        // Adds to the same file, which then holds both spellings; the flag must now come from the
        // one with a single w.
        auto config = file.Open();
        config->Write(wxT("EditorBehavior/Showhitespace"), true);
    }
    options.Load(file.Open().get());
    EXPECT_TRUE(options.ShowWhitespace);
}

TEST(StylePreference, FreshRecordAndBind) {
    StylePreferenceClass record;
    EXPECT_FALSE(record.Font.IsOk());
    EXPECT_FALSE(record.Color.IsOk());
    EXPECT_FALSE(record.BackgroundColor.IsOk());
    EXPECT_EQ(nullptr, record.Name);
    EXPECT_EQ(0, record.StcStyle);
    EXPECT_FALSE(record.IsBold);
    EXPECT_FALSE(record.IsItalic);
    // With no name bound there is nothing to build a group from, and the result is empty rather
    // than a bare prefix.
    EXPECT_TRUE(record.SettingsGroup().empty());

    static const char name[] = "PHP Default";
    record.Color = *wxRED;
    record.IsBold = true;
    // Binding sets the style number and the name only. The colour and the bold flag set just
    // before must survive it.
    record.Bind(118, name);
    EXPECT_EQ(118, record.StcStyle);
    // Both sides are char pointers, so this compares addresses. The record keeps the caller's
    // pointer, and the text must therefore outlive the record and its copies; hence the static
    // array.
    EXPECT_EQ(name, record.Name);
    EXPECT_EQ(*wxRED, record.Color);
    EXPECT_TRUE(record.IsBold);

    StylePreferenceClass copy = record;
    EXPECT_EQ(name, copy.Name);  // the pointer itself, not a copy of the text
    EXPECT_EQ(*wxRED, copy.Color);
    EXPECT_TRUE(copy.IsBold);
}

// Hyphens and plus signs stay as they are, so the names remain distinct in the file.
TEST(StylePreference, SettingsGroupReplacesBlanksOnly) {
    struct Case {
        const char* Name;
        const char* Group;
    } cases[] = {
        {"PHP Default", "EditorBehavior/Style_PHP_Default"},
        {"Embedded Javascript Multi Line Comment", "EditorBehavior/Style_Embedded_Javascript_Multi_Line_Comment"},
        {"Javascript End-Of-Line", "EditorBehavior/Style_Javascript_End-Of-Line"},
        {"C++ Preprocessor Doc Comments", "EditorBehavior/Style_C++_Preprocessor_Doc_Comments"},
        {"Matching Brace", "EditorBehavior/Style_Matching_Brace"},
    };
    for (const Case& c : cases) {
        StylePreferenceClass record;
        // The style number is the same for each case, which shows that the group depends on the
        // name alone.
        record.Bind(1, c.Name);
        // The wxString makes this a comparison of text instead of pointers.
        EXPECT_EQ(wxString(c.Group), record.SettingsGroup()) << c.Name;
    }
}

TEST(StylePreference, ColoursAndFlagsRoundTripThroughTheFile) {
    qvn_test::TempSettingsFile file;
    StylePreferenceClass written;
    // A name with plus signs and blanks also tests that such a group name survives being written
    // and parsed again.
    written.Bind(24, "C++ Preprocessor Doc Comments");
    written.Color = wxColour(0x12, 0xAB, 0xEF);
    written.BackgroundColor = wxColour(0xFE, 0x01, 0x80);
    written.IsBold = true;
    written.IsItalic = true;
    {
        auto config = file.Open();
        // No font yet: four of the five keys are written.
        EXPECT_FALSE(written.Write(config.get()));
    }
    auto config = file.Open();
    wxString text;
    ASSERT_TRUE(config->Read(wxT("EditorBehavior/Style_C++_Preprocessor_Doc_Comments/Color"), &text));
    // Colours are stored as a hash and two upper-case hex digits per channel: 0x12, 0xAB, 0xEF
    // gives #12ABEF.
    EXPECT_EQ(wxT("#12ABEF"), text);
    EXPECT_FALSE(config->HasEntry(wxT("EditorBehavior/Style_C++_Preprocessor_Doc_Comments/Font")));

    StylePreferenceClass read;
    read.Bind(24, "C++ Preprocessor Doc Comments");
    // False means that at least one key was missing, not that nothing was loaded: the other four
    // fields are filled, as the checks below show.
    EXPECT_FALSE(read.Read(config.get()));  // the font key is missing
    EXPECT_EQ(written.Color, read.Color);
    EXPECT_EQ(written.BackgroundColor, read.BackgroundColor);
    EXPECT_TRUE(read.IsBold);
    EXPECT_TRUE(read.IsItalic);
}

TEST(StylePreference, MissingOrBadKeysLeaveTheirFields) {
    qvn_test::TempSettingsFile file;
    {
        auto config = file.Open();
        config->Write(wxT("EditorBehavior/Style_SQL_Keyword/Color"), wxT("#ffffff"));
        config->Write(wxT("EditorBehavior/Style_SQL_String/Color"), wxT("not a colour"));
        config->Write(wxT("EditorBehavior/Style_SQL_String/BackgroundColor"), wxT("#12345"));
    }
    auto config = file.Open();
    StylePreferenceClass keyword;
    keyword.Bind(5, "SQL Keyword");
    // Set beforehand because the file has no such keys for this style; a Read that cleared missing
    // fields would show here.
    keyword.BackgroundColor = *wxBLUE;
    keyword.IsBold = true;
    keyword.Read(config.get());
    EXPECT_EQ(wxColour(255, 255, 255), keyword.Color);  // lower-case digits parse alike
    EXPECT_EQ(*wxBLUE, keyword.BackgroundColor);
    EXPECT_TRUE(keyword.IsBold);
    EXPECT_FALSE(keyword.IsItalic);

    StylePreferenceClass string;
    string.Bind(6, "SQL String");
    // Valid colours distinguish a field left alone from one reset to the invalid colour of a fresh
    // record.
    string.Color = *wxGREEN;
    string.BackgroundColor = *wxRED;
    string.Read(config.get());
    EXPECT_EQ(*wxGREEN, string.Color);
    EXPECT_EQ(*wxRED, string.BackgroundColor);
}

TEST(StylePreference, FindByStcStyle) {
    std::vector<StylePreferenceClass> list;
    qvn::CodeControlStylesAdd(list, 0, "CSS Default");
    qvn::CodeControlStylesAdd(list, 5, "CSS Operator");
    qvn::CodeControlStylesAdd(list, 5, "CSS Second Operator");
    // Comparing addresses proves that the result refers to the list's own element, which the write
    // through it below relies on.
    EXPECT_EQ(&list[1], &qvn::FindByStcStyle(list, 5));  // the earlier of two
    // A miss cannot be told from a hit by the result alone; a caller that cares must compare
    // StcStyle itself.
    EXPECT_EQ(&list[0], &qvn::FindByStcStyle(list, 36));  // no such style: the first
    qvn::FindByStcStyle(list, 5).IsItalic = true;
    EXPECT_TRUE(list[1].IsItalic);
}

TEST(CodeControlOptions, AllStylesAndCopyStyles) {
    CodeControlOptionsClass options;
    qvn::CodeControlStylesAddCatalogue(options);
    std::vector<StylePreferenceClass> all = options.AllStyles();
    ASSERT_EQ(408u, all.size());
    EXPECT_STREQ("PHP Default", all.front().Name);
    // The PHP list has 85 records at indexes 0 to 84, so index 85 is the first record of the list
    // that follows it.
    EXPECT_STREQ("SQL Default", all[85].Name);
    EXPECT_STREQ("Diff Highlight Matches", all.back().Name);
    all.front().IsBold = true;
    EXPECT_FALSE(options.PhpStyles.front().IsBold);  // copies

    CodeControlOptionsClass other;
    // Neither 8 nor 3 is a default (4 and 0), so CopyStyles would be caught if it copied plain
    // options along with the styles.
    other.TabWidth = 8;
    other.Zoom = 3;
    other.CopyStyles(options);
    EXPECT_EQ(8, other.TabWidth);
    EXPECT_EQ(3, other.Zoom);
    EXPECT_EQ(85u, other.PhpStyles.size());
    EXPECT_EQ(20u, other.ConfigStyles.size());
    EXPECT_EQ(18u, other.DiffStyles.size());
    // An address comparison again: copied records share the name text.
    EXPECT_EQ(options.PhpStyles.front().Name, other.PhpStyles.front().Name);
}

// Save then Load restores every record of the thirteen lists; the JavaScript
// records that share a group with the C++ list come back with the C++ values.
TEST(CodeControlOptions, StylesRoundTripAndSharedGroupsTakeTheCppValues) {
    qvn_test::TempSettingsFile file;
    CodeControlOptionsClass saved;
    qvn::CodeControlStylesAddCatalogue(saved);
    // Runs on across the lists instead of restarting in each, so records at the same position in
    // two lists get different values.
    int i = 0;
    for (std::size_t list = 0; list < qvn::StyleListCount; ++list) {
        for (StylePreferenceClass& record : qvn::CodeControlStyleList(saved, static_cast<qvn::StyleListId>(list))) {
            // For i = 1 the foreground is (8, 13, 30) and the background (107, 13, 129); the two
            // salts make a swap of the two visible.
            record.Color = ColourOf(i, 1);
            record.BackgroundColor = ColourOf(i, 100);
            // The flags follow different cycles: record 0 has both, 1 neither, 2 only bold, 3 only
            // italic.
            record.IsBold = i % 2 == 0;
            record.IsItalic = i % 3 == 0;
            ++i;
        }
    }
    saved.Save(file.Open().get());

    CodeControlOptionsClass loaded;
    // Gives the records their names, from which their settings groups are formed, before Load
    // looks for values.
    qvn::CodeControlStylesAddCatalogue(loaded);
    loaded.Load(file.Open().get());
    for (std::size_t list = 0; list < qvn::StyleListCount; ++list) {
        auto id = static_cast<qvn::StyleListId>(list);
        const auto& want = qvn::CodeControlStyleList(saved, id);
        const auto& got = qvn::CodeControlStyleList(loaded, id);
        // Stops the test on a size mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(want.size(), got.size());
        for (std::size_t r = 0; r < want.size(); ++r) {
            const StylePreferenceClass* expected = &want[r];
            // A group is formed from the name only, so these records and their C++ namesakes use
            // the same keys and the file can hold just one set of values.
            if (id == qvn::StyleListId::Js && std::strncmp(want[r].Name, "C++ ", 4) == 0) {
                expected = &qvn::FindByStcStyle(saved.CppStyles, want[r].StcStyle);
                // Guards the test itself: had both records been saved with one colour, the check
                // below could not tell whose value came back.
                EXPECT_NE(want[r].Color, expected->Color) << want[r].Name;
            }
            EXPECT_EQ(expected->Color, got[r].Color) << got[r].Name;
            EXPECT_EQ(expected->BackgroundColor, got[r].BackgroundColor) << got[r].Name;
            EXPECT_EQ(expected->IsBold, got[r].IsBold) << got[r].Name;
            EXPECT_EQ(expected->IsItalic, got[r].IsItalic) << got[r].Name;
        }
    }
}
