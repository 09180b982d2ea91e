// Syntax highlighting on real controls: each file type's fixture is styled by
// its real lexer, and each style shows the record of its list; the read-backs
// of every set-up; the markers with and without their images.
#include "support/highlight_fixture.h"

#include <algorithm>

#include <wx/dir.h>
#include <wx/textfile.h>

#include "features/syntax_highlight/syntax_highlight_apply.h"
#include "features/syntax_highlight/syntax_highlight_view_class.h"
#include "project/events.h"
#include "project_php/globals_class.h"
#include "project/files/assets.h"
#include "support/temp_dir.h"
#include "themes/style_catalogue.h"

using qvn::FileTypeClass;
using qvn_test::HighlightTest;

namespace {

// The trailing slash is needed because the fixture names are appended directly.
const std::string FixtureDir = std::string(QVN_TEST_DATA_DIR) + "/highlight/";

// File is relative to the fixture directory and may contain a folder, as "cron/crontab" does. List
// names the style list whose records the text must show, and some file types share one.
struct FixtureCase {
    const char* File;
    int FileType;
    qvn::StyleListId List;
};

// One fixture per file type, 0-14.
const FixtureCase Fixtures[] = {
    {"text.txt", FileTypeClass::FILE_TYPE_TEXT, qvn::StyleListId::Php},
    {"page.php", FileTypeClass::FILE_TYPE_PHP, qvn::StyleListId::Php},
    {"query.sql", FileTypeClass::FILE_TYPE_SQL, qvn::StyleListId::Sql},
    {"look.css", FileTypeClass::FILE_TYPE_CSS, qvn::StyleListId::Css},
    {"code.js", FileTypeClass::FILE_TYPE_JS, qvn::StyleListId::Js},
    {"server.conf", FileTypeClass::FILE_TYPE_CONFIG, qvn::StyleListId::Config},
    {"cron/crontab", FileTypeClass::FILE_TYPE_CRONTAB, qvn::StyleListId::Crontab},
    {"data.yml", FileTypeClass::FILE_TYPE_YAML, qvn::StyleListId::Yaml},
    {"data.xml", FileTypeClass::FILE_TYPE_XML, qvn::StyleListId::Php},
    {"doc.rb", FileTypeClass::FILE_TYPE_RUBY, qvn::StyleListId::Ruby},
    {"code.lua", FileTypeClass::FILE_TYPE_LUA, qvn::StyleListId::Lua},
    {"notes.md", FileTypeClass::FILE_TYPE_MARKDOWN, qvn::StyleListId::Markdown},
    {"run.sh", FileTypeClass::FILE_TYPE_BASH, qvn::StyleListId::Bash},
    {"change.diff", FileTypeClass::FILE_TYPE_DIFF, qvn::StyleListId::Diff},
    {"main.cpp", FileTypeClass::FILE_TYPE_CPP, qvn::StyleListId::Cpp},
};

// The expectation file beside a fixture: "style<TAB>fragment" per line.
std::vector<std::pair<int, std::string>> ReadExpectations(const std::string& path) {
    // A file that cannot be opened gives an empty result, which the caller must reject, or the
    // fixture would pass with nothing checked.
    std::vector<std::pair<int, std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Only the first tab separates, so a fragment may contain tabs itself. A line without a
        // tab is skipped.
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            // A line of "5", a tab and "color" becomes {5, "color"}. A line whose first part is
            // not a number makes stoi throw, which fails the test.
            rows.emplace_back(std::stoi(line.substr(0, tab)), line.substr(tab + 1));
        }
    }
    return rows;
}

// Comparing colours as text makes a failed expectation print readable values.
std::string Hex(const wxColour& colour) { return colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string(); }

}  // namespace

// Every byte of each fragment carries the expected style, and that style has
// the foreground of its record in the type's list (text: of "PHP Default").
TEST_F(HighlightTest, EveryFileTypeIsStyledByItsLexerInTheRecordsOfItsList) {
    for (const FixtureCase& c : Fixtures) {
        // The page is loaded from disk so that the file type comes from the control's own
        // detection, which the next line checks against the table.
        ASSERT_TRUE(Control->LoadAndTrackFile(wxString::FromUTF8(FixtureDir + c.File))) << c.File;
        ASSERT_EQ(c.FileType, Control->GetFileType()) << c.File;
        Apply();
        // Scintilla normally styles only as far as it has to draw. Reading styles from the whole
        // text is valid only once the styled end has reached its length.
        ASSERT_EQ(Control->GetLength(), Control->GetEndStyled()) << c.File;
        const std::string text = Utf8Text();
        const auto rows = ReadExpectations(FixtureDir + c.File + ".styles");
        ASSERT_FALSE(rows.empty()) << c.File;
        const auto& list = qvn::CodeControlStyleList(Options, c.List);
        for (const auto& row : rows) {
            // The first occurrence is taken, so a fragment must be chosen such that its first
            // place in the fixture has the expected style.
            const size_t at = text.find(row.second);
            ASSERT_NE(std::string::npos, at) << c.File << " " << row.second;
            for (size_t i = 0; i < row.second.size(); ++i) {
                // Both sides count UTF-8 bytes, so the offset in the string is also the position
                // in the control, even after characters of several bytes.
                EXPECT_EQ(row.first, Control->GetStyleAt(static_cast<int>(at + i)))
                    << c.File << " '" << row.second << "' byte " << i;
            }
            // A text page shows one look whatever style a row names, so its colours are compared
            // with record 118. The other types look up the row's own style in their list.
            const qvn::StylePreferenceClass& record =
                c.FileType == FileTypeClass::FILE_TYPE_TEXT ? qvn::FindByStcStyle(Options.PhpStyles, 118)
                                                            : qvn::FindByStcStyle(list, row.first);
            // This makes sure the lookup returned the record asked for, since comparing colours
            // with some other record would prove nothing.
            if (c.FileType != FileTypeClass::FILE_TYPE_TEXT) {
                ASSERT_EQ(row.first, record.StcStyle) << c.File << " has no record " << row.first;
            }
            EXPECT_EQ(Hex(record.Color), Hex(Control->StyleGetForeground(row.first))) << c.File << " " << row.first;
            EXPECT_EQ(Hex(record.BackgroundColor), Hex(Control->StyleGetBackground(row.first)))
                << c.File << " " << row.first;
        }
    }
}

// trait and callable are PHP keywords under PHP 5.4 only.
TEST_F(HighlightTest, PhpKeywordsFollowThePhpVersion) {
    const std::string text = "<?php\ntrait T {}\nfunction f(callable $c) {}\n";
    // The text starts with "<?php" and a line break, so this is offset 6. The first letter is
    // enough, as a keyword is styled as a whole.
    const int trait = static_cast<int>(text.find("trait"));
    const int callable = static_cast<int>(text.find("callable"));
    struct Case {
        int Version;
        int Style;
    };
    // The versions go 0, 1 and back to 0 on the same control. The last step fails if the words
    // added for version 1 stay in the lexer's keyword list.
    for (const Case& c : {Case{0, 118}, Case{1, 121}, Case{0, 118}}) {
        ApplyText(FileTypeClass::FILE_TYPE_PHP, text, c.Version);
        EXPECT_EQ(c.Style, Control->GetStyleAt(trait)) << c.Version;
        EXPECT_EQ(c.Style, Control->GetStyleAt(callable)) << c.Version;
    }
}

// A text page draws all its styles, and the default style, as "PHP Default".
TEST_F(HighlightTest, TextPageUsesTheNullLexerAndPhpDefaultEverywhere) {
    ApplyText(FileTypeClass::FILE_TYPE_TEXT, "<?php $x = 1; // c\n");
    EXPECT_EQ(wxSTC_LEX_NULL, Control->GetLexer());
    const qvn::StylePreferenceClass& look = qvn::FindByStcStyle(Options.PhpStyles, 118);
    for (const qvn::StylePreferenceClass& record : Options.PhpStyles) {
        // Records from 256 up are not styles of the control but colours for other parts, such as
        // 516 for the edge and 517 for an indicator, so they cannot be read back this way.
        if (record.StcStyle < 256) {
            EXPECT_EQ(Hex(look.Color), Hex(Control->StyleGetForeground(record.StcStyle))) << record.Name;
            EXPECT_EQ(Hex(look.BackgroundColor), Hex(Control->StyleGetBackground(record.StcStyle))) << record.Name;
        }
    }
    // The default style is checked apart because it also covers the area without text.
    EXPECT_EQ(Hex(look.Color), Hex(Control->StyleGetForeground(wxSTC_STYLE_DEFAULT)));
}

// What each set-up leaves in the control.
TEST_F(HighlightTest, SetUpsReadBackTheirLexerWordCharactersAndListSettings) {
    const std::string letters = qvn::SyntaxHighlightWordChars;
    struct Case {
        int FileType;
        int Lexer;
        std::string WordChars;
        int Separator;
    };
    // PHP alone adds "$" and the backslash to its word characters and separates completion entries
    // by line breaks. XML shares the HTML lexer without these additions, and the unknown type 99
    // must end up like a text page.
    const Case cases[] = {
        {FileTypeClass::FILE_TYPE_PHP, wxSTC_LEX_HTML, letters + "$\\", '\n'},
        {FileTypeClass::FILE_TYPE_SQL, wxSTC_LEX_SQL, letters, ' '},
        {FileTypeClass::FILE_TYPE_CSS, wxSTC_LEX_CSS, letters, ' '},
        {FileTypeClass::FILE_TYPE_JS, wxSTC_LEX_CPP, letters, ' '},
        {FileTypeClass::FILE_TYPE_CONFIG, wxSTC_LEX_CONF, letters, ' '},
        {FileTypeClass::FILE_TYPE_CRONTAB, wxSTC_LEX_NNCRONTAB, letters, ' '},
        {FileTypeClass::FILE_TYPE_YAML, wxSTC_LEX_YAML, letters, ' '},
        {FileTypeClass::FILE_TYPE_XML, wxSTC_LEX_HTML, letters, ' '},
        {FileTypeClass::FILE_TYPE_RUBY, wxSTC_LEX_RUBY, letters, ' '},
        {FileTypeClass::FILE_TYPE_LUA, wxSTC_LEX_LUA, letters, ' '},
        {FileTypeClass::FILE_TYPE_MARKDOWN, wxSTC_LEX_MARKDOWN, letters, ' '},
        {FileTypeClass::FILE_TYPE_BASH, wxSTC_LEX_BASH, letters, ' '},
        {FileTypeClass::FILE_TYPE_DIFF, wxSTC_LEX_DIFF, letters, ' '},
        {FileTypeClass::FILE_TYPE_CPP, wxSTC_LEX_CPP, letters, ' '},
        {FileTypeClass::FILE_TYPE_TEXT, wxSTC_LEX_NULL, letters, ' '},
        {99, wxSTC_LEX_NULL, letters, ' '},
    };
    for (const Case& c : cases) {
        // A fresh control each time: the text set-ups leave the separator alone.
        Control->Destroy();
        // Control must point to the new window at once, because ApplyText and the reads below go
        // through it and the old window is gone.
        Control = MakeControl();
        ApplyText(c.FileType, "x\n");
        EXPECT_EQ(c.Lexer, Control->GetLexer()) << c.FileType;
        // Scintilla reports the set in its own order.
        std::string expected = c.WordChars;
        // Both strings are sorted, so the comparison is about which characters are in the set and
        // not about their order.
        std::string actual = Control->GetWordChars().utf8_string();
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(expected, actual) << c.FileType;
        EXPECT_EQ(c.Separator, Control->AutoCompGetSeparator()) << c.FileType;
        // Ignoring case is demanded only where the separator is not a space, which is the PHP row.
        // For the other rows the second half already holds.
        EXPECT_TRUE(Control->AutoCompGetIgnoreCase() || c.Separator == ' ') << c.FileType;
    }
}

// "$" is a word character in PHP and not in SQL: a double click selects the
// variable with its dollar sign, or without it.
TEST_F(HighlightTest, DoubleClickSelectsThePhpVariableWithItsDollarSign) {
    struct Case {
        int FileType;
        const char* Selected;
    };
    for (const Case& c : {Case{FileTypeClass::FILE_TYPE_PHP, "$name"}, Case{FileTypeClass::FILE_TYPE_SQL, "name"}}) {
        ApplyText(c.FileType, "<?php $name = 1;\n");
        Control->SetFocus();
        // In "<?php $name" the dollar sign is at 6 and the name starts at 7, so 8 is the letter a.
        // The same click must select from 6 in PHP and from 7 in SQL.
        const int at = Control->PositionFromLine(0) + 8;
        // The position gives the top left corner of the character, and the small offset moves the
        // pointer inside it, so that rounding cannot hit the neighbour or the line above.
        const wxPoint point = Control->ClientToScreen(Control->PointFromPosition(at)) + wxPoint(1, 3);
        wxUIActionSimulator simulator;
        simulator.MouseMove(point);
        // The pointer move has to be processed before the click, or the click could be delivered
        // at the old place.
        qvn_test::Pump(50);
        simulator.MouseDblClick();
        qvn_test::Pump(150);
        EXPECT_EQ(c.Selected, Control->GetSelectedText().utf8_string()) << c.FileType;
        // The selection is cleared and time is left to pass, so that the next case's clicks are
        // not taken together with these and do not start from an old selection.
        Control->SetEmptySelection(0);
        qvn_test::Pump(400);
    }
}

// Margins and fold properties with folding and line numbers on and off; the
// edge colour only while a right margin is set; YAML never indents with tabs.
TEST_F(HighlightTest, MarginsFoldingEdgeAndTabsFollowTheOptions) {
    struct Case {
        bool Folding;
        bool Numbers;
    };
    // Folding changes at every step and line numbers change twice, all on one control. This way
    // switching an option off must undo what an earlier set-up switched on.
    for (const Case& c : {Case{true, true}, Case{false, false}, Case{true, false}, Case{false, true}}) {
        Options.EnableCodeFolding = c.Folding;
        Options.EnableLineNumbers = c.Numbers;
        ApplyText(FileTypeClass::FILE_TYPE_PHP, "<?php\nif (1) {\n}\n");
        EXPECT_EQ(c.Numbers, Control->GetMarginWidth(1) > 0);
        // The margin type matters only with line numbers on. Otherwise the value is compared with
        // itself and nothing is demanded of it.
        EXPECT_EQ(c.Numbers ? wxSTC_MARGIN_NUMBER : Control->GetMarginType(1), Control->GetMarginType(1));
        EXPECT_EQ(c.Folding ? 16 : 0, Control->GetMarginWidth(2));
        // A margin must be sensitive to report clicks, so this margin takes them only while
        // folding is on.
        EXPECT_EQ(c.Folding, Control->GetMarginSensitive(2));
        for (const char* property : {"fold", "fold.comment", "fold.html"}) {
            EXPECT_EQ(c.Folding ? "1" : "0", Control->GetProperty(property).utf8_string()) << property;
        }
        // Margin 0 keeps its width and its clicks whatever the options are. Its mask leaves out
        // the fold markers, which belong to margin 2, so the two never draw the same marker.
        EXPECT_EQ(16, Control->GetMarginWidth(0));
        EXPECT_TRUE(Control->GetMarginSensitive(0));
        EXPECT_EQ(~wxSTC_MASK_FOLDERS, Control->GetMarginMask(0));
        // Mask and symbols are checked only with folding on, since with a width of 0 the margin
        // shows none of them.
        if (c.Folding) {
            EXPECT_EQ(static_cast<int>(wxSTC_MASK_FOLDERS), Control->GetMarginMask(2));
            EXPECT_EQ(wxSTC_MARK_BOXMINUS, Control->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDEROPEN));
            EXPECT_EQ(wxSTC_MARK_BOXPLUS, Control->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDER));
            EXPECT_EQ(wxSTC_MARK_VLINE, Control->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDERSUB));
            EXPECT_EQ(wxSTC_MARK_LCORNER, Control->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDERTAIL));
            EXPECT_EQ(wxSTC_MARK_BOXPLUSCONNECTED, Control->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDEREND));
            EXPECT_EQ(wxSTC_MARK_BOXMINUSCONNECTED, Control->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDEROPENMID));
            EXPECT_EQ(wxSTC_MARK_TCORNER, Control->GetMarkerSymbolDefined(wxSTC_MARKNUM_FOLDERMIDTAIL));
        }
    }

    const wxColour edge(1, 2, 3);
    // This colour is used as a mark: with a right margin of 0 it must still be there after the
    // set-up, and with 80 it must give way to the colour of record 516.
    Control->SetEdgeColour(edge);
    Options.RightMargin = 0;
    ApplyText(FileTypeClass::FILE_TYPE_PHP, "x");
    EXPECT_EQ(Hex(edge), Hex(Control->GetEdgeColour()));
    Options.RightMargin = 80;
    ApplyText(FileTypeClass::FILE_TYPE_PHP, "x");
    EXPECT_EQ(Hex(qvn::FindByStcStyle(Options.PhpStyles, 516).Color), Hex(Control->GetEdgeColour()));

    // Tabs are switched on first, so the value read afterwards can only come from the YAML set-up.
    Control->SetUseTabs(true);
    ApplyText(FileTypeClass::FILE_TYPE_YAML, "a:\n");
    EXPECT_FALSE(Control->GetUseTabs());
}

// The set-up styles the whole text at once with its fold levels, without a
// marker-change event per fold level; afterwards marker changes are
// published again, the window answers its real size and repaints.
TEST_F(HighlightTest, SetUpStylesTheWholeTextWithoutAnEventPerFoldLevel) {
    Options.EnableCodeFolding = true;
    std::string text = "<?php\n";
    // The size makes any event per line or fold level show up clearly: 2000 functions of three
    // lines give 6001 lines of text and 2000 fold headers.
    for (int i = 0; i < 2000; ++i) {
        text += "function f" + std::to_string(i) + "() {\n    return 1;\n}\n";
    }
    Control->SetFileType(FileTypeClass::FILE_TYPE_PHP);
    Control->SetTextRaw(text.c_str());
    // The count is taken after the text was set, so that the events of the insertion itself are
    // left out and only the set-up is measured.
    const int modifiedBefore = Recorder.Count(wxEVT_STC_MODIFIED);
    Apply(1);
    EXPECT_EQ(modifiedBefore, Recorder.Count(wxEVT_STC_MODIFIED));
    EXPECT_EQ(Control->GetLength(), Control->GetEndStyled());
    // The text ends with a line break, a brace and another line break, so this is the line break
    // before the last brace. Styles from 118 up show that the lexer was still in PHP at the very
    // end.
    EXPECT_GE(Control->GetStyleAt(Control->GetLength() - 3), 118);
    // The control counts 6002 lines, including the empty one after the last line break, so this is
    // index 5999, the return line of the last function. The line before it opens the function and
    // must be the fold header.
    const int last = Control->GetLineCount() - 3;
    EXPECT_TRUE(Control->GetFoldLevel(last - 1) & wxSTC_FOLDLEVELHEADERFLAG);
    // The level number has to be masked out, because the same value also carries flags such as the
    // header flag.
    EXPECT_GT(Control->GetFoldLevel(last) & wxSTC_FOLDLEVELNUMBERMASK,
              Control->GetFoldLevel(last - 1) & wxSTC_FOLDLEVELNUMBERMASK);

    Control->SetSize(wxSize(321, 123));
    EXPECT_EQ(321, Control->GetSize().x);
    // The client area may be smaller than the window by its borders and scroll bar, so a range is
    // checked and not an exact width.
    EXPECT_GE(321, Control->GetClientSize().x);
    EXPECT_LT(200, Control->GetClientSize().x);
    // Exactly one more event shows both that marker changes are reported again and that nothing
    // held back during the set-up is delivered later.
    Control->MarkerAdd(1, qvn::CODE_CONTROL_BOOKMARK_MARKER);
    EXPECT_EQ(modifiedBefore + 1, Recorder.Count(wxEVT_STC_MODIFIED));
}

// Indicators, the lint marker and the bitmap markers; applying twice is the
// same as once.
TEST_F(HighlightTest, IndicatorsAndMarkersAreDefinedAndApplyingAgainChangesNothing) {
    ApplyText(FileTypeClass::FILE_TYPE_PHP, "<?php $a = 1;\n");
    EXPECT_EQ(wxSTC_INDIC_SQUIGGLE, Control->IndicatorGetStyle(0));
    EXPECT_EQ(Hex(*wxRED), Hex(Control->IndicatorGetForeground(0)));
    EXPECT_EQ(wxSTC_INDIC_ROUNDBOX, Control->IndicatorGetStyle(1));
    EXPECT_EQ(Hex(qvn::FindByStcStyle(Options.PhpStyles, 517).Color), Hex(Control->IndicatorGetForeground(1)));
    EXPECT_EQ(wxSTC_MARK_ARROW, Control->GetMarkerSymbolDefined(1));
    // Markers 2 to 6 are drawn from image files, unlike marker 1, whose arrow is built into
    // Scintilla and therefore also works without them.
    for (int marker = 2; marker <= 6; ++marker) {
        EXPECT_EQ(wxSTC_MARK_RGBAIMAGE, Control->GetMarkerSymbolDefined(marker)) << marker;
    }
    EXPECT_TRUE(Control->StyleGetBold(55));
    EXPECT_TRUE(Control->StyleGetItalic(55));

    // The snapshot collects the look of styles 0 to 127, the main settings and the style of each
    // byte as strings, so that one comparison covers them all. A setting that is not listed here
    // is not protected by this test.
    auto snapshot = [this]() {
        std::vector<std::string> values;
        for (int style = 0; style < 128; ++style) {
            values.push_back(Hex(Control->StyleGetForeground(style)) + Hex(Control->StyleGetBackground(style)) +
                             (Control->StyleGetBold(style) ? "b" : "") + (Control->StyleGetItalic(style) ? "i" : ""));
        }
        values.push_back(Control->GetWordChars().utf8_string());
        values.push_back(Control->GetProperty("fold").utf8_string());
        values.push_back(std::to_string(Control->GetMarginWidth(1)) + "/" + std::to_string(Control->GetLexer()));
        values.push_back(Hex(Control->GetCaretForeground()) + Hex(Control->GetCaretLineBackground()));
        for (int i = 0; i < Control->GetLength(); ++i) {
            values.push_back(std::to_string(Control->GetStyleAt(i)));
        }
        return values;
    };
    const auto once = snapshot();
    // The second set-up runs on the same text and options. A setting that was added to instead of
    // being replaced, such as the word characters, would differ now.
    Apply();
    EXPECT_EQ(once, snapshot());
}

// Without the image folder the bitmap markers stay undefined instead of
// crashing, and the rest of the set-up still happens.
TEST_F(HighlightTest, MissingMarkerImagesLeaveTheirMarkersUndefined) {
    qvn_test::TempDirClass dir("no images");
    // The directory has to exist, as it stands in for the program's own folder. No images are put
    // beside it.
    ASSERT_TRUE(wxFileName::Mkdir(dir.Join("bin")));
    qvn::AssetDirectoriesClass dirs;
    dirs.ExecutableDirectory = dir.Join("bin");
    dirs.WorkingDirectory = dir.Path();
    dirs.UserConfigDirectory = dir.Path();
    // The directories are a setting of the whole process, so all three point into the temporary
    // folder to keep the real images from being found by another route.
    qvn::SetAssetDirectories(dirs);
    ApplyText(FileTypeClass::FILE_TYPE_PHP, "<?php $a;\n");
    // The defaults come back right after the set-up, before any check, because the second Apply
    // and the tests that run later need the real images.
    qvn::SetAssetDirectories(qvn::AssetDirectoriesClass());
    EXPECT_FALSE(Bitmaps.MagnifierBitmap.IsOk());
    EXPECT_FALSE(Bitmaps.BreakpointBitmap.IsOk());
    for (int marker = 2; marker <= 6; ++marker) {
        // The symbol left in place is not prescribed. It only must not be an image marker, which
        // would have no picture to draw.
        EXPECT_NE(wxSTC_MARK_RGBAIMAGE, Control->GetMarkerSymbolDefined(marker)) << marker;
    }
    EXPECT_EQ(wxSTC_MARK_ARROW, Control->GetMarkerSymbolDefined(1));
    EXPECT_EQ(wxSTC_LEX_HTML, Control->GetLexer());
    // Once the images are there again, the next set-up loads and defines them.
    Apply();
    // A failed load must not be remembered as final: the bitmaps that were invalid above are valid
    // after this second set-up.
    EXPECT_TRUE(Bitmaps.MagnifierBitmap.IsOk());
    EXPECT_EQ(wxSTC_MARK_RGBAIMAGE, Control->GetMarkerSymbolDefined(2));
}

// The view applies the application's options with the environment's PHP
// version to every editor that is created or opened.
TEST_F(HighlightTest, ViewSetsUpNewAndOpenedEditorsWithTheEnvironmentsPhpVersion) {
    qvn_test::TestHubClass hubs;
    // The view reads the options of this separate hub and not the fixture's Options, so its style
    // lists have to be filled as well.
    qvn::CodeControlStylesInit(hubs.Hub->Preferences.CodeControlOptions);
    wxFileName tagCacheFile;
    soci::session tagCacheSession;
    // The cache file and session are declared first because the globals are built from them and
    // must be destroyed before them.
    qvn::GlobalsClass globals(hubs.AppState, tagCacheFile, tagCacheSession);
    qvn::SyntaxHighlightFeatureClass feature(*hubs.Hub, globals);
    qvn::SyntaxHighlightViewClass view(feature);
    const std::string text = "<?php trait T {}\n";
    // Each version is paired with one event: 0 with a new file and 1 with an opened one. Both
    // events are covered without testing every combination.
    for (int version : {0, 1}) {
        globals.Environment.Php.Version = static_cast<dabrin::Versions>(version);
        Control->SetFileType(FileTypeClass::FILE_TYPE_PHP);
        Control->SetTextRaw(text.c_str());
        // The lexer is reset before each event, so finding the HTML lexer afterwards proves that
        // this event did the set-up and not the round before.
        Control->SetLexer(wxSTC_LEX_NULL);
        qvn::CodeControlEventClass opened(version == 0 ? qvn::EVENT_APP_FILE_NEW : qvn::EVENT_APP_FILE_OPENED, Control);
        // The event goes straight to the view, which is not added to the hub here, so no other
        // handler can take part in the result.
        view.ProcessEvent(opened);
        EXPECT_EQ(wxSTC_LEX_HTML, Control->GetLexer()) << version;
        // As in the keyword test, 121 is the style of a PHP keyword and 118 that of ordinary PHP
        // text, so the value shows which version the view passed on.
        EXPECT_EQ(version == 1 ? 121 : 118, Control->GetStyleAt(static_cast<int>(text.find("trait")))) << version;
    }
    EXPECT_TRUE(view.GetBitmaps().BookmarkBitmap.IsOk());
    globals.Close();
}
