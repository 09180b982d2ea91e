/*
 * Pins down how a path becomes a file kind and how that kind becomes an icon. The tests start with
 * the constant tables and the default wildcard lists, then go on to classification, where the
 * lists are tried in a fixed order and the first match decides. Later ones cover joining and
 * splitting the lists, the independence of copies, and the wildcard matcher, which is held against
 * wxWidgets' own. The last test loads the icon files, so it needs the assets on disk; the others
 * work on values in memory.
 */
#include "project/files/file_types.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <set>
#include <string>

namespace {

using namespace qvn;
using FT = FileTypeClass;

TEST(FileTypeTableTest, FifteenListsEachKindOnce) {
    ASSERT_EQ(FILE_TYPE_LIST_COUNT, 15);
    std::set<int> kinds, ordered;
    std::set<std::string> fields;
    for (const FileTypeListClass& row : FILE_TYPE_LISTS) {
        kinds.insert(row.Type);
        fields.insert(row.Field);
        EXPECT_STRNE(row.Default, "");
    }
    // Comparing sets proves that no kind is missing from the order and that none is unknown to the
    // table. A kind listed twice in the order would not show here.
    for (FT::FileType type : FILE_TYPE_CLASSIFICATION_ORDER) {
        ordered.insert(type);
    }
    EXPECT_EQ(kinds.size(), 15u);
    EXPECT_EQ(fields.size(), 15u);
    EXPECT_EQ(ordered, kinds);
    // One icon more than there are kinds: index 15 is the picture for a path that no list claims.
    EXPECT_EQ(FILE_TYPE_ICON_COUNT, 16);
    EXPECT_STREQ(FILE_TYPE_ICON_NAMES[4], FILE_TYPE_ICON_NAMES[5]) << "crontab shows the config picture";
}

TEST(FileTypeTableTest, Defaults) {
    const FT types;
    EXPECT_EQ(types.PhpFileExtensions, "*.php;*.phtml;*.html;*.php3");
    EXPECT_EQ(types.CssFileExtensions, "*.css");
    EXPECT_EQ(types.SqlFileExtensions, "*.sql");
    EXPECT_EQ(types.JsFileExtensions, "*.js");
    EXPECT_EQ(types.ConfigFileExtensions, "*.conf;*.ini;.htaccess");
    EXPECT_EQ(types.CrontabFileExtensions, "crontab");
    EXPECT_EQ(types.YamlFileExtensions, "*.yml");
    EXPECT_EQ(types.XmlFileExtensions, "*.xml");
    EXPECT_EQ(types.RubyFileExtensions, "*.rb;Capfile");
    EXPECT_EQ(types.LuaFileExtensions, "*.lua");
    EXPECT_EQ(types.MarkdownFileExtensions, "*.md");
    EXPECT_EQ(types.BashFileExtensions, "*.sh");
    EXPECT_EQ(types.DiffFileExtensions, "*.diff;*.patch");
    EXPECT_EQ(types.CppFileExtensions, "*.cpp;*.cc;*.cxx;*.h");
    EXPECT_EQ(types.MiscFileExtensions, "*.json;*.twig;*.txt");
}

TEST(FileTypeClassifyTest, TableOfPaths) {
    // Type is the value expected after the call, so rows with Found false repeat the starting
    // value. LUA serves for that because no path in the table is a Lua file, and a value left
    // alone can't pass for a hit.
    struct Case {
        const char* Path;
        bool Found;
        FT::FileType Type;
        int Image;
    };
    const Case cases[] = {
        {"/site/index.php", true, FT::FILE_TYPE_PHP, 0},
        {"/site/INDEX.PHP", false, FT::FILE_TYPE_LUA, 15},  // case-sensitive: no list matches
        {"/etc/crontab", true, FT::FILE_TYPE_CRONTAB, 5},
        {"/etc/mycrontab", false, FT::FILE_TYPE_LUA, 15},
        {"/site/.htaccess", true, FT::FILE_TYPE_CONFIG, 4},
        {"/deploy/Capfile", true, FT::FILE_TYPE_RUBY, 8},
        {"/doc/notes.txt", true, FT::FILE_TYPE_TEXT, 14},
        {"/doc/readme.md", true, FT::FILE_TYPE_MARKDOWN, 10},
        {"/db/schema.sql", true, FT::FILE_TYPE_SQL, 1},
        {"/a/b.patch", true, FT::FILE_TYPE_DIFF, 12},
        {"/a/b.h", true, FT::FILE_TYPE_CPP, 13},
        {"/a/b.phtml", true, FT::FILE_TYPE_PHP, 0},
        {"/a/b.php.bak", false, FT::FILE_TYPE_LUA, 15},
    };
    const FT types;
    for (const Case& c : cases) {
        FT::FileType type = FT::FILE_TYPE_LUA;  // a sentinel the lookup must overwrite or leave
        EXPECT_EQ(types.GetFileTypeFromFullPath(c.Path, type), c.Found) << c.Path;
        EXPECT_EQ(type, c.Type) << c.Path;
        EXPECT_EQ(FileTypeImageIdFromFullPath(types, wxFileName(c.Path)), c.Image) << c.Path;
        EXPECT_EQ(types.HasAnyExtension(c.Path), c.Found) << c.Path;
    }
    EXPECT_TRUE(types.HasAPhpExtension("/a/x.php3"));
    EXPECT_FALSE(types.HasAPhpExtension("/a/x.css"));
}

TEST(FileTypeClassifyTest, FirstListInOrderWins) {
    FT types;
    // Now /a.txt matches both the PHP list and the text list, and the order of trial has to settle
    // it.
    types.PhpFileExtensions += ";*.txt";
    FT::FileType type = FT::FILE_TYPE_TEXT;
    ASSERT_TRUE(types.GetFileTypeFromFullPath("/a.txt", type));
    EXPECT_EQ(type, FT::FILE_TYPE_PHP);
    // SQL is tried before CSS although CSS is declared first.
    types.CssFileExtensions = "*.q";
    types.SqlFileExtensions = "*.q";
    ASSERT_TRUE(types.GetFileTypeFromFullPath("/x.q", type));
    EXPECT_EQ(type, FT::FILE_TYPE_SQL);
}

TEST(FileTypeImageTest, KindToImageIndex) {
    // Kinds 1 to 14 map to the index one below, so 1 gives 0 and 14 gives 13. FILE_TYPE_TEXT gives
    // 14 and is itself outside 1 to 15, since 15 is checked below as an unknown kind. Unknown and
    // negative values fall back to 15.
    for (int kind = 1; kind <= 14; ++kind) {
        EXPECT_EQ(FileTypeImageId(static_cast<FT::FileType>(kind)), kind - 1);
    }
    EXPECT_EQ(FileTypeImageId(FT::FILE_TYPE_TEXT), 14);
    EXPECT_EQ(FileTypeImageId(static_cast<FT::FileType>(15)), 15);
    EXPECT_EQ(FileTypeImageId(static_cast<FT::FileType>(-3)), 15);
}

TEST(FileTypeListsTest, JoinedAndSplitLists) {
    const FT types;
    const wxString all = types.GetAllSourceFileExtensionsString();
    // The joined string follows the declaration order, CSS before SQL, and not the order used for
    // classification.
    EXPECT_TRUE(all.StartsWith("*.php;*.phtml;*.html;*.php3;*.css;*.sql;*.js;")) << all;
    EXPECT_TRUE(all.EndsWith(";*.json;*.twig;*.txt")) << all;
    // The default lists hold 27 wildcards, 4 of them for PHP, which leaves the 23 checked next.
    EXPECT_EQ(types.GetAllSourceFileExtensions().size(), 27u);
    const std::vector<wxString> nonPhp = types.GetNonPhpFileExtensions();
    ASSERT_EQ(nonPhp.size(), 23u);
    EXPECT_EQ(nonPhp.front(), "*.css");
    EXPECT_EQ(nonPhp.back(), "*.txt");
    EXPECT_EQ(types.GetPhpFileExtensions(), (std::vector<wxString>{"*.php", "*.phtml", "*.html", "*.php3"}));
    EXPECT_EQ(types.GetJsFileExtensions(), std::vector<wxString>{"*.js"});
}

TEST(FileTypeListsTest, SplitKeepsInnerEmptiesDropsTrailing) {
    // Splitting does not trim or tidy: spaces stay in the pieces and an inner empty piece
    // survives, while the empty piece after the last semicolon is dropped.
    EXPECT_EQ(SplitWildcards("*.a;;*.b;"), (std::vector<wxString>{"*.a", "", "*.b"}));
    EXPECT_EQ(SplitWildcards(" *.a ; *.b"), (std::vector<wxString>{" *.a ", " *.b"}));
    EXPECT_TRUE(SplitWildcards("").empty());
    // The question mark takes exactly one character, and the match is against the file name alone:
    // yx.b fits ?x.b, but x.b has nothing left for the question mark.
    EXPECT_TRUE(HasWildcardMatch("*.a;?x.b", "/d/yx.b"));
    EXPECT_FALSE(HasWildcardMatch("*.a;?x.b", "/d/x.b"));
}

TEST(FileTypeCopyTest, CopiesAreIndependent) {
    FT original;
    original.PhpFileExtensions = "*.inc";
    FT copy(original);
    FT assigned;
    assigned = original;
    FT copied;
    copied.Copy(original);
    // Changed only after the three copies exist, so a copy that still leaned on the original would
    // now show *.php.
    original.PhpFileExtensions = "*.php";
    for (const FT* c : {&copy, &assigned, &copied}) {
        EXPECT_EQ(c->PhpFileExtensions, "*.inc");
        // wx_str gives a pointer, so this compares buffer addresses and not text.
        EXPECT_NE(c->PhpFileExtensions.wx_str(), original.PhpFileExtensions.wx_str());
        EXPECT_EQ(c->MiscFileExtensions, "*.json;*.twig;*.txt");
    }
}

TEST(MatchWildTest, AnswersAsTheLibrary) {
    // The 10 patterns, 12 texts and 2 flag values make 240 combinations. The expected answer comes
    // from wxMatchWild itself, so a new pattern or text needs no worked-out result.
    const char* patterns[] = {"*.php", "*", "*.PHP", "*php", "*.p?p", "*.php*", "a*.php", "*\\*", ".htaccess", ""};
    const char* texts[] = {"/r/a.php", "a.php", ".php", ".hidden.php", "a.PHP", "php", "a.php.bak", "a.pxp", "",
                           "/r/.htaccess", ".htaccess", "a*"};
    for (const char* pattern : patterns) {
        for (const char* text : texts) {
            for (bool dotSpecial : {false, true}) {
                EXPECT_EQ(MatchWild(pattern, text, dotSpecial), wxMatchWild(pattern, text, dotSpecial))
                    << pattern << " / " << text << " / " << dotSpecial;
            }
        }
    }
}

}  // namespace

#include "project/files/assets.h"

#include <wx/image.h>

namespace {

TEST(FileTypeIconTest, EveryIconIsShippedAtSixteenPixels) {
    // LoadFile can decode a PNG only once its handler is registered. Registration holds for the
    // whole process, hence the look before adding; wxImage then owns the handler.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    for (const char* name : qvn::FILE_TYPE_ICON_NAMES) {
        // A fresh copy for each name, because AppendDir changes the object and would otherwise
        // pile up icons directories.
        wxFileName file = qvn::AssetRootDir();
        file.AppendDir("icons");
        file.SetFullName(wxString(name) + ".png");
        wxImage image;
        ASSERT_TRUE(image.LoadFile(file.GetFullPath(), wxBITMAP_TYPE_PNG)) << file.GetFullPath();
        EXPECT_EQ(image.GetWidth(), 16) << name;
        EXPECT_EQ(image.GetHeight(), 16) << name;
    }
}

}  // namespace
