// The directory-name index and its search on a real tags.db and real trees.
#include <gtest/gtest.h>

#include "project/index/directory_name_index_class.h"
#include "project/text/string_conversions.h"
#include "support/tag_db_fixture.h"

using namespace qvn;

namespace {

// Adds an index on the fixture's session, plus helpers to walk files as one source and to read
// back search results.
class DirectoryNameIndexTest : public qvn_test::TagDbFixtureClass {
protected:
    DirectoryNameIndexTest() : Index(Session) {}

    // Walks the files (made below the temp dir) as the source `root`.
    wxString WalkFiles(const std::string& root, const std::vector<std::string>& files) {
        // The returned root ends in a slash, so tests can append relative directories to it
        // directly.
        wxString rootDir = Dir.MakeDir(root) + "/";
        Index.BeginIndex(rootDir);
        for (const std::string& file : files) {
            // Write creates the file on disk and hands its path to Walk, which has to run between
            // BeginIndex and EndIndex.
            Index.Walk(Dir.Write(root + "/" + file));
        }
        Index.EndIndex();
        return rootDir;
    }

    std::string Local(const std::string& path) { return WxToChar(Dir.Path()) + "/" + path; }

    // Names found by a search, in the order of the rows.
    std::vector<std::string> Search(const std::string& text, bool exact, const std::vector<wxFileName>& sources = {},
                                    bool doLimit = true) {
        DirectoryNameResultClass result;
        result.Set(CharToIcu(text.c_str()), exact, sources);
        std::vector<std::string> names;
        // A failed query gives the same empty list as a search without hits, so a test that
        // expects nothing can't tell the two apart.
        if (!result.Exec(Session, doLimit)) {
            return names;
        }
        while (result.More()) {
            // Next loads the row into DirectoryTag, overwriting the one before, so the name is
            // copied out on each round.
            result.Next();
            names.push_back(IcuToChar(result.DirectoryTag.Name));
            EXPECT_TRUE(result.DirectoryTag.Dir.IsDir());
        }
        return names;
    }

    DirectoryNameIndexClass Index;
};

TEST_F(DirectoryNameIndexTest, OneRowPerDirectoryThatHoldsFiles) {
    // The file d.php returns to src/app after deep was visited, so remembering just the previous
    // directory would write a second row for app. The directory src holds no file directly and
    // gets no row.
    WalkFiles("proj", {"src/app/a.php", "src/app/b.php", "src/app/deep/c.php", "src/app/d.php"});
    EXPECT_EQ(Rows("SELECT name, relative_path, path FROM directory_tags ORDER BY path"),
              (std::vector<std::string>{"app|src/app/|" + Local("proj/src/app/"),
                                        "deep|src/app/deep/|" + Local("proj/src/app/deep/")}));
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT source_id) FROM directory_tags"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sources"), 1);
}

TEST(DirectoryNameRelativeTest, OnlyTheLeadingSourcePathIsRemoved) {
    // Removing each occurrence of /a/ would leave just b; only the one at the start may go.
    EXPECT_EQ(DirectoryNameIndexClass::RelativePath("/a/b/a/", "/a/"), "b/a/");
    EXPECT_EQ(DirectoryNameIndexClass::RelativePath("/proj/src/proj/", "/proj/"), "src/proj/");
    EXPECT_EQ(DirectoryNameIndexClass::RelativePath("/proj/", "/proj/"), "");
    EXPECT_EQ(DirectoryNameIndexClass::RelativePath("/other/x/", "/proj/"), "/other/x/");
}

TEST_F(DirectoryNameIndexTest, DeleteDirectoriesTakesExactlyTheNamedOnes) {
    wxString root = WalkFiles("proj", {"src/a.php", "src/app/b.php"});
    // An empty list is answered with false, whereas the file index answers true to the same call.
    EXPECT_FALSE(Index.DeleteDirectories({}));
    // Subdirectories are not included: src goes and src/app stays.
    EXPECT_TRUE(Index.DeleteDirectories({wxFileName::DirName(root + "src")}));
    EXPECT_EQ(Rows("SELECT name FROM directory_tags"), (std::vector<std::string>{"app"}));
    // Deleting a source that is not in the index counts as success.
    EXPECT_TRUE(Index.DeleteSource(wxFileName::DirName("/no/such")));
    EXPECT_TRUE(Index.DeleteSource(wxFileName::DirName(root)));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM directory_tags"), 0);
}

TEST_F(DirectoryNameIndexTest, RenameDirMovesTheDirectoryItselfOnly) {
    wxString root = WalkFiles("proj", {"src/app/a.php", "src/app/x/b.php"});
    // The row for x keeps its old path below src/app, because only the row of the named directory
    // is rewritten.
    EXPECT_TRUE(Index.RenameDir(wxFileName::DirName(root + "src/app"), wxFileName::DirName(root + "lib")));
    EXPECT_EQ(Rows("SELECT name, relative_path, path FROM directory_tags ORDER BY name"),
              (std::vector<std::string>{"lib|lib/|" + Local("proj/lib/"), "x|src/app/x/|" + Local("proj/src/app/x/")}));
    // The root directory has no last part that could serve as the new name, so the rename is
    // refused.
    EXPECT_FALSE(Index.RenameDir(wxFileName::DirName(root + "lib"), wxFileName::DirName("/")));
}

TEST_F(DirectoryNameIndexTest, ExactAndNearSearches) {
    wxString root = WalkFiles("p", {"app/a.txt", "apple/b.txt", "src/map/c.txt", "zzz/d.txt", "my%dir/e.txt",
                                    "my_dir/f.txt", "myXdir/g.txt", "o'neil/h.txt"});
    EXPECT_EQ(Search("app", true), (std::vector<std::string>{"app"}));
    std::vector<std::string> near = Search("ap", false);
    // Sorted here because the test is about which names are found, not about their order.
    std::sort(near.begin(), near.end());
    EXPECT_EQ(near, (std::vector<std::string>{"app", "apple", "map"}));
    // Percent and underscore are wildcards in SQL LIKE. Unescaped, y%d would also find my_dir and
    // myXdir; the search has to take both signs as plain text, and the quote below as well.
    EXPECT_EQ(Search("y%d", false), (std::vector<std::string>{"my%dir"}));
    EXPECT_EQ(Search("y_d", false), (std::vector<std::string>{"my_dir"}));
    EXPECT_EQ(Search("o'n", false), (std::vector<std::string>{"o'neil"}));
    // A list of sources narrows the search to directories below them, and an empty list means no
    // restriction.
    EXPECT_EQ(Search("app", true, {wxFileName::DirName(root)}), (std::vector<std::string>{"app"}));
    EXPECT_TRUE(Search("app", true, {wxFileName::DirName("/elsewhere")}).empty());
}

TEST_F(DirectoryNameIndexTest, TheLimitKeepsAHundredRows) {
    std::vector<std::string> files;
    for (int i = 0; i < 120; ++i) {
        files.push_back("d" + std::to_string(i) + "/a.txt");
    }
    WalkFiles("p", files);
    // All 120 names contain a d. The limit cuts the result to 100, and switching it off brings
    // back the full number.
    EXPECT_EQ(Search("d", false).size(), 100u);
    EXPECT_EQ(Search("d", false, {}, false).size(), 120u);
}

TEST_F(DirectoryNameIndexTest, WalkLetsSqlErrorsEscapeTheOthersReportThem) {
    Session << "DROP TABLE directory_tags";
    wxString root = Dir.MakeDir("p") + "/";
    // BeginIndex gets by without the table; the failure appears only in Walk, as an exception that
    // callers have to catch.
    Index.BeginIndex(root);
    EXPECT_ANY_THROW(Index.Walk(Dir.Write("p/a/b.txt")));
    Index.EndIndex();
    EXPECT_FALSE(Index.WipeAll());
    // The list is not empty, so this false comes from the failed statement and not from the rule
    // for empty lists.
    EXPECT_FALSE(Index.DeleteDirectories({wxFileName::DirName(root)}));
    EXPECT_TRUE(Search("a", false).empty());
}

}  // namespace
