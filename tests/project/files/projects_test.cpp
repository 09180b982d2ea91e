/*
 * Checks which files belong to a source, a project and the whole application state. A source joins
 * a root directory with include and exclude wildcards, which are turned into end-anchored
 * expressions; a project holds several sources, and the state holds the projects together with the
 * file type lists. The tests climb through these layers in that order. They also fix which
 * questions look at enabled projects alone and which are answered for disabled ones too, a
 * difference that callers depend on.
 */
#include "project/state/app_state.h"
#include "project/files/projects.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <thread>

namespace {

using namespace qvn;

// AssignDir reads the whole string as a directory, so /root and /root/ give the same source. The
// wildcards go through the setters, which normalise them.
SourceClass MakeSource(const wxString& root, const wxString& include, const wxString& exclude = "") {
    SourceClass source;
    source.RootDirectory.AssignDir(root);
    source.SetIncludeWildcards(include);
    source.SetExcludeWildcards(exclude);
    return source;
}

TEST(WildcardRegExTest, ListsBecomeEndAnchoredAlternatives) {
    // Each wildcard becomes a group of its own: the star turns into .*, the question mark into .?
    // and the dot is escaped. The anchor stands only at the end, so a match may begin anywhere in
    // the path.
    EXPECT_EQ(SourceClass::WildcardRegEx("*.php;*.inc"), "(.*\\.php$)|(.*\\.inc$)");
    EXPECT_EQ(SourceClass::WildcardRegEx("a?c"), "(a.?c$)");
    // Punctuation with a meaning in expressions must come out escaped, or a name such as a+b(1)
    // would be read as an expression instead of as text.
    EXPECT_EQ(SourceClass::WildcardRegEx("a+b(1)[x]{y}$^|~,\"!@#%&-\\"),
              "(a\\+b\\(1\\)\\[x\\]\\{y\\}\\$\\^\\|\\~\\,\\\"\\!\\@\\#\\%\\&\\-\\\\$)");
}

TEST(WildcardRegExTest, QuestionMarkIsZeroOrOneCharacter) {
    // Since .? may also match nothing, a?c accepts ac. This differs from MatchWild, where the
    // question mark must take one character.
    const SourceClass source = MakeSource("/r/", "a?c");
    EXPECT_TRUE(source.Contains("/r/ac"));
    EXPECT_TRUE(source.Contains("/r/abc"));
    EXPECT_FALSE(source.Contains("/r/abbc"));
}

TEST(SourceWildcardsTest, ListsAreNormalised) {
    SourceClass source;
    // Pieces are trimmed and empty ones dropped, unlike SplitWildcards, which keeps both the
    // spaces and the inner empty pieces.
    source.SetIncludeWildcards(" ; *.php ;;");
    EXPECT_EQ(source.GetIncludeWildcards(), "*.php");
    source.SetExcludeWildcards("*.php; ;*.inc;");
    EXPECT_EQ(source.GetExcludeWildcards(), "*.php;*.inc");
}

TEST(SourceContainsTest, TableOfPaths) {
    struct Case {
        const char* Include;
        const char* Exclude;
        const char* Path;
        bool Expected;
    };
    // The root is compared first and exactly, up to a separator; the wildcards then ignore case.
    // As the end of the path is what counts, crontab also accepts mycrontab. An exclude match
    // overrules an include match, so /root/cache/a.php is out although it ends in .php.
    const Case cases[] = {
        {"*.php", "", "/root/a/B.PHP", true},
        {"*.php", "", "/root/x.php", true},
        {"*.php", "", "/other/x.php", false},
        {"*.php", "", "/root/x.php.bak", false},
        {"*.php", "", "/rootx/x.php", false},  // a sibling whose name extends the root's
        {"crontab", "", "/root/etc/mycrontab", true},
        {"*.php", "*/cache/*", "/root/cache/a.php", false},
        {"*.php", "*/cache/*", "/root/a.php", true},
        {"*.php", "*/CACHE/*", "/root/cache/a.php", false},  // case-insensitive
        {"", "", "/root/a.php", false},  // an empty include list matches nothing
        {"*.php", "", "", false},
        {"*.php;*.inc", "", "/root/lib/a.inc", true},
        // Plain pieces compare the end of the path; the others go through the expression.
        {"*.PHP;Capfile", "", "/root/a.php", true},
        {"*.PHP;Capfile", "", "/root/xCAPFILE", true},
        {"*.p+p", "", "/root/a.p+p", true},
        {"*.p+p", "", "/root/a.ppp", false},
        {"*.php", "", "/root/\u00e9.php", true},
        {"*.ph\u00e9", "", "/root/a.PH\u00c9", true},
        {"*.ph\u00e9", "", "/root/a.php", false},
        {"*.ph?", "", "/root/a.phq", true},
    };
    for (const Case& c : cases) {
        // Include and Path hold non-ASCII letters in some rows and are decoded as UTF-8
        // explicitly; the exclude lists in this table are plain ASCII.
        const SourceClass source = MakeSource("/root/", wxString::FromUTF8(c.Include), c.Exclude);
        EXPECT_EQ(source.Contains(wxString::FromUTF8(c.Path)), c.Expected)
            << c.Include << " / " << c.Exclude << " : " << c.Path;
    }
}

TEST(SourceContainsTest, RootAndNormalisedPaths) {
    const SourceClass source = MakeSource("/root", "*");
    EXPECT_TRUE(source.IsInRootDirectory("/root"));
    EXPECT_TRUE(source.IsInRootDirectory("/root/"));
    // Dot segments are resolved before the comparison: this path becomes /root/b/c.php, and the
    // next one, /other/../root/c.php, becomes /root/c.php. Comparing the raw text would reject the
    // second.
    EXPECT_TRUE(source.IsInRootDirectory("/root/a/../b/c.php"));
    EXPECT_TRUE(source.IsInRootDirectory("/other/../root/c.php"));
    EXPECT_FALSE(source.IsInRootDirectory("/Root/c.php"));
    EXPECT_FALSE(source.IsInRootDirectory("/rootx/c.php"));
    EXPECT_FALSE(source.IsInRootDirectory("/ro"));
    EXPECT_TRUE(source.IsInRootDirectory("/root//c.php"));
    EXPECT_TRUE(source.IsInRootDirectory("/root/./c.php"));
    EXPECT_TRUE(MakeSource("/", "*").IsInRootDirectory("/c.php"));
    // An empty path made absolute turns into the working directory, so a file right below that
    // directory is the one that would wrongly match.
    EXPECT_FALSE(SourceClass().IsInRootDirectory(wxGetCwd() + "/a.php")) << "an empty root holds nothing";
}

TEST(SourceCopyTest, CopiesMatchOnTheirOwn) {
    SourceClass original = MakeSource("/root/", "*.php", "*/vendor/*");
    ASSERT_TRUE(original.Contains("/root/a.php"));  // compiles the original's expressions
    SourceClass copy(original);
    SourceClass assigned;
    assigned = original;
    // The expressions compiled above must be given up when the list changes, or the original would
    // go on accepting .php files.
    original.SetIncludeWildcards("*.inc");
    EXPECT_FALSE(original.Contains("/root/a.php"));
    for (const SourceClass* s : {&copy, &assigned}) {
        EXPECT_EQ(s->GetIncludeWildcards(), "*.php");
        EXPECT_EQ(s->GetExcludeWildcards(), "*/vendor/*");
        EXPECT_TRUE(s->Contains("/root/a.php"));
        EXPECT_FALSE(s->Contains("/root/vendor/a.php"));
    }
    // Each thread works on its own copy.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Capturing by value gives each thread a source of its own. Contains may compile
        // expressions on first use even on a const object, so one shared source would be written
        // to by several threads.
        threads.emplace_back([copy]() {
            for (int i = 0; i < 200; ++i) {
                EXPECT_TRUE(copy.Contains("/root/x/y.php"));
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
}

TEST(ProjectTest, AddSourceNamesAndEnables) {
    ProjectClass project;
    // Starts disabled, so that the check below proves that AddSource switches the project on.
    project.IsEnabled = false;
    project.AddSource("/www/shop");
    ASSERT_EQ(project.Sources.size(), 1u);
    EXPECT_EQ(project.Sources[0].GetIncludeWildcards(), "*.*");
    EXPECT_EQ(project.Sources[0].GetExcludeWildcards(), "");
    EXPECT_EQ(project.Sources[0].RootDirectory.GetPathWithSep(), "/www/shop/");
    // The label is taken from the last directory of the root.
    EXPECT_EQ(project.Label, "shop");
    EXPECT_TRUE(project.IsEnabled);
    EXPECT_TRUE(project.HasSources());

    ProjectClass rooted;
    rooted.Label = "kept";
    rooted.AddSource("/");
    EXPECT_EQ(rooted.Label, "kept") << "a root without directories keeps the label";
}

TEST(ProjectTest, RelativeFileNameFirstMatchingRoot) {
    ProjectClass project;
    project.AddSource("/www/shop/");
    project.AddSource("/www/shop/lib/");
    // Both roots hold this file. The one added first wins, which gives lib/a.php and not a.php,
    // although the second root is the closer one.
    EXPECT_EQ(project.RelativeFileName("/www/shop/lib/a.php"), "lib/a.php");
    EXPECT_EQ(project.RelativeFileName("/www/other/a.php"), "");
    EXPECT_EQ(project.RelativeFileName("/WWW/shop/a.php"), "");
}

TEST(ProjectTest, AllSourcesReplaceIncludeKeepExclude) {
    ProjectClass project;
    project.Sources.push_back(MakeSource("/a/", "*.txt", "*/tmp/*"));
    project.Sources.push_back(MakeSource("/b/", "*.md"));
    // The returned sources are copies with the include list replaced, so the project keeps its own
    // *.txt, as checked below.
    const std::vector<SourceClass> php = project.AllSources("*.php; *.inc");
    ASSERT_EQ(php.size(), 2u);
    EXPECT_EQ(php[0].GetIncludeWildcards(), "*.php;*.inc");
    EXPECT_EQ(php[0].GetExcludeWildcards(), "*/tmp/*");
    EXPECT_EQ(project.Sources[0].GetIncludeWildcards(), "*.txt");
    const FileTypeClass types;
    EXPECT_EQ(project.AllSourcesForFileTypes(types)[1].GetIncludeWildcards(),
              types.GetAllSourceFileExtensionsString());
    EXPECT_TRUE(project.IsAPhpSourceFile("/b/x.php", types.PhpFileExtensions));
    EXPECT_FALSE(project.IsAPhpSourceFile("/a/tmp/x.php", types.PhpFileExtensions));
    EXPECT_FALSE(project.IsAPhpSourceFile("/c/x.php", types.PhpFileExtensions));
}

// Two projects with one source each, shop enabled and blog disabled. Their labels come from the
// root directories.
class AppStateTest : public ::testing::Test {
protected:
    AppStateClass State;

    void SetUp() override {
        ProjectClass shop;
        shop.AddSource("/www/shop");
        ProjectClass blog;
        blog.AddSource("/www/blog");
        // Has to follow AddSource, which enables the project again.
        blog.IsEnabled = false;
        State.Projects = {shop, blog};
    }
};

TEST_F(AppStateTest, DisabledProjectsStillAnswerMembership) {
    EXPECT_TRUE(State.IsAPhpSourceFile("/www/blog/index.php"));
    EXPECT_TRUE(State.IsASourceFile("/www/blog/style.css"));
    wxString label = "untouched";
    EXPECT_EQ(State.RelativeFileName("/www/blog/a/b.php", label), "a/b.php");
    // The label is an output, filled with the name of the project that holds the file.
    EXPECT_EQ(label, "blog");
    EXPECT_TRUE(State.IsAPhpSourceFile("/www/shop/index.phtml"));
    EXPECT_FALSE(State.IsAPhpSourceFile("/www/shop/style.css"));
}

TEST_F(AppStateTest, RelativeFileNameOutsideLeavesLabel) {
    wxString label = "untouched";
    EXPECT_EQ(State.RelativeFileName("/srv/a.php", label), "");
    // With no project found the result is empty and the caller's label is not touched, so the
    // result has to be tested before the label is used.
    EXPECT_EQ(label, "untouched");
}

TEST_F(AppStateTest, NameOnlyTypesAreNotSourceFiles) {
    // Fitting a file type list is not enough to be a source file: crontab passes here and is
    // refused on the next line. Lying under a root isn't enough either, as x.unknown shows.
    EXPECT_TRUE(State.FileTypes.HasAnyExtension("/www/shop/crontab"));
    EXPECT_FALSE(State.IsASourceFile("/www/shop/crontab"));
    EXPECT_FALSE(State.IsASourceFile("/www/shop/.htaccess"));
    EXPECT_FALSE(State.IsASourceFile("/www/shop/x.unknown"));
    EXPECT_FALSE(State.IsASourceFile("/srv/x.php"));
    EXPECT_TRUE(State.IsASourceFile("/www/shop/x.php"));
}

TEST_F(AppStateTest, EnabledOnlyOperations) {
    EXPECT_TRUE(State.HasSources());
    ASSERT_EQ(State.AllEnabledProjects().size(), 1u);
    EXPECT_EQ(State.AllEnabledProjects()[0].Label, "shop");
    ASSERT_EQ(State.AllEnabledSources().size(), 1u);
    ASSERT_EQ(State.AllEnabledSourceDirectories().size(), 1u);
    EXPECT_EQ(State.AllEnabledSourceDirectories()[0].GetPathWithSep(), "/www/shop/");
    const std::vector<SourceClass> php = State.AllEnabledPhpSources();
    ASSERT_EQ(php.size(), 1u);
    EXPECT_EQ(php[0].GetIncludeWildcards(), State.FileTypes.PhpFileExtensions);
    // With the last enabled project switched off there are no sources left to work on, although
    // both projects still hold theirs.
    State.Projects[0].IsEnabled = false;
    EXPECT_FALSE(State.HasSources());
    EXPECT_TRUE(State.AllEnabledPhpSources().empty());
}

TEST(AppStateVolumeTest, LocalVolumes) {
    AppStateClass state;
    // With no volumes known yet, a path counts as local.
    EXPECT_TRUE(state.IsOnLocalVolume(wxFileName("/www/a.php")));
    // The Windows format is given explicitly so that D is parsed as a volume on other platforms
    // too. wxFileName keeps it without the colon.
    const wxFileName onD("D:\\www\\a.php", wxPATH_WIN);
    ASSERT_EQ(onD.GetVolume(), "D");
    state.LocalVolumes = {"C"};
    EXPECT_FALSE(state.IsOnLocalVolume(onD));
    state.LocalVolumes = {"C", "D"};
    EXPECT_TRUE(state.IsOnLocalVolume(onD));
    // A volume may be listed as the bare letter or in the form D:\, while D: without the backslash
    // is not recognised.
    state.LocalVolumes = {"D:\\"};
    EXPECT_TRUE(state.IsOnLocalVolume(onD));
    state.LocalVolumes = {"D:"};
    EXPECT_FALSE(state.IsOnLocalVolume(onD));
}

}  // namespace
