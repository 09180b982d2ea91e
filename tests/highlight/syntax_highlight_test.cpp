// Syntax highlighting on real controls: each file type's fixture is styled by
// its real lexer, and each style shows the record of its list; the read-backs
// of every set-up; the markers with and without their images.
#include "highlight/highlight_fixture.h"

#include <wx/dir.h>
#include <wx/textfile.h>

#include "features/syntax_highlight/syntax_highlight_apply.h"
#include "project/assets.h"
#include "support/temp_dir.h"
#include "themes/style_catalogue.h"

using qvn::FileTypeClass;
using qvn_test::HighlightTest;

namespace {

// The trailing slash lets the File of a case be appended as it stands, even one with a directory
// in it such as "cron/crontab".
const std::string FixtureDir = std::string(QVN_TEST_DATA_DIR) + "/highlight/";

// File does double duty: it names the fixture below FixtureDir and, with ".styles" added, its
// expectations, so "page.php" is checked against "page.php.styles". FileType is what the control
// must find out by itself on loading; List says whose records the colours are compared with.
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
    std::vector<std::pair<int, std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Only the first tab separates, so a fragment may hold tabs of its own. A line without a
        // tab is passed over, while a tab with no number before it makes std::stoi throw. A file
        // that cannot be opened gives no rows, which the caller has to check.
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) {
            rows.emplace_back(std::stoi(line.substr(0, tab)), line.substr(tab + 1));
        }
    }
    return rows;
}

// Colours are compared as text so that a failed check prints two readable values.
std::string Hex(const wxColour& colour) { return colour.GetAsString(wxC2S_HTML_SYNTAX).utf8_string(); }

}  // namespace

// Every byte of each fragment carries the expected style, and that style has
// the foreground of its record in the type's list (text: of "PHP Default").
TEST_F(HighlightTest, EveryFileTypeIsStyledByItsLexerInTheRecordsOfItsList) {
    for (const FixtureCase& c : Fixtures) {
        ASSERT_TRUE(Control->LoadAndTrackFile(wxString::FromUTF8(FixtureDir + c.File))) << c.File;
        ASSERT_EQ(c.FileType, Control->GetFileType()) << c.File;
        Apply();
        // Scintilla styles a text piece by piece on demand. Without this check GetStyleAt could
        // read bytes that the lexer has not reached yet.
        ASSERT_EQ(Control->GetLength(), Control->GetEndStyled()) << c.File;
        const std::string text = Utf8Text();
        const auto rows = ReadExpectations(FixtureDir + c.File + ".styles");
        ASSERT_FALSE(rows.empty()) << c.File;
        const auto& list = qvn::CodeControlStyleList(Options, c.List);
        for (const auto& row : rows) {
            // The search runs over UTF-8 because Scintilla's positions are byte offsets too, so
            // the index found serves directly as a position. Only the first occurrence is checked:
            // a fragment that also appears earlier in the fixture, in another style, would fail.
            const size_t at = text.find(row.second);
            ASSERT_NE(std::string::npos, at) << c.File << " " << row.second;
            for (size_t i = 0; i < row.second.size(); ++i) {
                EXPECT_EQ(row.first, Control->GetStyleAt(static_cast<int>(at + i)))
                    << c.File << " '" << row.second << "' byte " << i;
            }
            // The rows of the text fixture hold the styles its bytes carry, but their look comes
            // from record 118 of the PHP list whatever the row's number is.
            const qvn::StylePreferenceClass& record =
                c.FileType == FileTypeClass::FILE_TYPE_TEXT ? qvn::FindByStcStyle(Options.PhpStyles, 118)
                                                            : qvn::FindByStcStyle(list, row.first);
            if (c.FileType != FileTypeClass::FILE_TYPE_TEXT) {
                // Makes sure the lookup really found the row's style; otherwise the colours below
                // would be compared with those of some other record.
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
    const int trait = static_cast<int>(text.find("trait"));
    const int callable = static_cast<int>(text.find("callable"));
    struct Case {
        int Version;
        int Style;
    };
    // The three rounds share one control: both words go from 118 to 121 and must return to 118, so
    // keywords set for version 1 may not linger after a change back to 0.
    for (const Case& c : {Case{0, 118}, Case{1, 121}, Case{0, 118}}) {
        ApplyText(FileTypeClass::FILE_TYPE_PHP, text, c.Version);
        EXPECT_EQ(c.Style, Control->GetStyleAt(trait)) << c.Version;
        EXPECT_EQ(c.Style, Control->GetStyleAt(callable)) << c.Version;
    }
}

// A text page draws all its styles, and the default style, as "PHP Default".
TEST_F(HighlightTest, TextPageUsesTheNullLexerAndPhpDefaultEverywhere) {
    // The text is PHP on purpose: if the page were still lexed as PHP, its parts would get
    // different styles.
    ApplyText(FileTypeClass::FILE_TYPE_TEXT, "<?php $x = 1; // c\n");
    EXPECT_EQ(wxSTC_LEX_NULL, Control->GetLexer());
    const qvn::StylePreferenceClass& look = qvn::FindByStcStyle(Options.PhpStyles, 118);
    for (const qvn::StylePreferenceClass& record : Options.PhpStyles) {
        // Scintilla keeps a style number in one byte, so records numbered 256 or more are no
        // styles the control could be asked about.
        if (record.StcStyle < 256) {
            EXPECT_EQ(Hex(look.Color), Hex(Control->StyleGetForeground(record.StcStyle))) << record.Name;
            EXPECT_EQ(Hex(look.BackgroundColor), Hex(Control->StyleGetBackground(record.StcStyle))) << record.Name;
        }
    }
    EXPECT_EQ(Hex(look.Color), Hex(Control->StyleGetForeground(wxSTC_STYLE_DEFAULT)));
}
