// The PHP tag index's walk, editor updates and deletions on a real tags.db
// and real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/php_tag_db_fixture.h"
#include "project/text/string_conversions.h"

using namespace qvn;
using namespace qvn_test;

namespace {

// Drives the tag index the way a running program would, by writing small PHP files, walking them
// or passing editor text, and then reads the outcome straight from the database tables with SQL. A
// walk stores rows in resources, trait_resources and ngram_resources and marks the file in
// file_tags. Later calls replace, keep or delete those rows by file, directory or source. Since
// the tables refer to each other by id, many tests end by checking that no n-gram rows are left
// without their resource. Modification times are set by hand, because the walk decides from the
// file's state whether it has to be parsed again.
class PhpIndexOpsTest : public PhpTagFixtureClass {
protected:
    // Moves a file's modification time by seconds.
    static void Age(const wxString& path, int seconds) {
        // A negative value puts the file in the past, a positive one in the future.
        wxDateTime when = wxDateTime::Now() + wxTimeSpan::Seconds(seconds);
        // The access time is set along with the modification time; the null pointer leaves the
        // creation time alone.
        wxFileName(path).SetTimes(&when, &when, nullptr);
    }

    long long ResourceCount() { return Count("SELECT COUNT(*) FROM resources"); }
};

TEST_F(PhpIndexOpsTest, WalkMatchesWildcardsAndPlainNames) {
    // "index" has no wildcard and is compared with the whole file name regardless of case, so
    // "INDEX" matches below while "index.txt" does not.
    PhpIndex.PhpFileExtensions = {"*.php", "*.phtml", "*.html", "*.php3", "index"};
    EXPECT_FALSE(PhpIndex.IsPhpFile("/p/notes.txt"));
    EXPECT_TRUE(PhpIndex.IsPhpFile("/p/a.phtml"));
    EXPECT_TRUE(PhpIndex.IsPhpFile("/p/deep/INDEX"));
    EXPECT_FALSE(PhpIndex.IsPhpFile("/p/index.txt"));

    // The content is valid PHP with a class in it, so a count of zero shows that the name alone
    // keeps the file out.
    wxString notes = Dir.Write("src/notes.txt", "<?php class NotPhp {}");
    WalkFiles(Dir.Join("src/"), {notes});
    EXPECT_EQ(ResourceCount(), 0);
}

TEST_F(PhpIndexOpsTest, AnUnchangedFileIsSkippedAndAChangedOneReplaced) {
    wxString file = Dir.Write("src/a.php", "<?php\nclass Alpha { function run() {} }\n");
    // Together with the later Age of +5 this puts the two stamps more than 100 seconds apart, so
    // they differ however quickly the test runs and however coarse the file system's times are.
    Age(file, -100);
    WalkFiles(Dir.Join("src/"), {file});
    std::vector<std::string> first = Rows("SELECT id, key FROM resources ORDER BY id");
    // Two empty lists would compare equal further down and prove nothing, so the test stops here
    // if the first walk stored no rows.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Count("SELECT is_parsed FROM file_tags"), 1);

    // The second walk parses nothing: the rows keep their ids.
    WalkFiles(Dir.Join("src/"), {file});
    EXPECT_EQ(Rows("SELECT id, key FROM resources ORDER BY id"), first);

    std::ofstream(file.ToStdString()) << "<?php\nclass Beta {}\n";
    Age(file, 5);
    WalkFiles(Dir.Join("src/"), {file});
    // A class gives two rows, first under its bare name and then under its qualified name.
    EXPECT_EQ(Rows("SELECT key FROM resources WHERE type = 0 ORDER BY id"),
              (std::vector<std::string>{"Beta", "\\Beta"}));
    // The pattern finds the keys that contain the class name. The method also had a key without
    // the class, which needs the second condition.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE key LIKE '%Alpha%' OR key = 'run'"), 0);
    EXPECT_EQ(OrphanNgrams(), 0);
    // The bare "Beta" row has no n-grams here; the one item belongs to the qualified key.
    EXPECT_EQ(NgramItems(), (std::vector<std::string>{"\\Beta|5"}));
}

TEST_F(PhpIndexOpsTest, FilesThatCannotBeReadOrParsedEndWithoutTags) {
    wxString gone = Dir.Write("src/gone.php", "<?php\nclass Gone {}\n");
    Age(gone, -100);
    WalkFiles(Dir.Join("src/"), {gone});
    ASSERT_GT(ResourceCount(), 0);
    ASSERT_TRUE(wxRemoveFile(gone));
    // The path is still handed to the walk although the file is gone. The walk must take that as
    // the end of its tags, not as a reason to keep the old ones.
    WalkFiles(Dir.Join("src/"), {gone});
    EXPECT_EQ(ResourceCount(), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ngram_resources"), 0);

    std::string binary(4096, '\0');
    for (size_t i = 0; i < binary.size(); ++i) {
        // 131 is odd, so the sequence runs through all 256 byte values before it repeats, 16 times
        // in 4096 bytes. It starts 7, 138, 13 and is the same on each run.
        binary[i] = static_cast<char>((i * 131 + 7) % 256);
    }
    wxString x = Dir.Write("src/x.php", binary);
    std::string huge = "<?php\n$a = array(\n";
    // The text grows to at least 10 MiB, so the parser has a lot of valid input to consume before
    // it reaches the error.
    while (huge.size() < 10u * 1024 * 1024) {
        huge += "  'key' => 'value value value value value', 12345, 'x' . $b,\n";
    }
    huge += "\n";  // never closed: a syntax error at the very end
    wxString big = Dir.Write("src/big.php", huge);
    WalkFiles(Dir.Join("src/"), {x, big});
    EXPECT_EQ(ResourceCount(), 0);
    // Both are done until they change.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE is_parsed = 1 AND name IN ('x.php', 'big.php')"), 2);
}

TEST_F(PhpIndexOpsTest, EditorTextReplacesTagsOnlyWhenItParses) {
    wxString file = Dir.Write("src/a.php", "<?php\nclass Alpha {}\n");
    WalkFiles(Dir.Join("src/"), {file});
    int id = FileId(file);
    // The test walks one source, so the query without a condition yields its id.
    int source = static_cast<int>(Count("SELECT source_id FROM sources"));
    std::vector<std::string> before = Resources();

    // The class body is never closed. The call reports false and must leave both the rows and the
    // parsed mark as the walk stored them, so tags do not vanish while somebody is typing.
    EXPECT_FALSE(PhpIndex.UpdateFileContents(source, id, CharToIcu("<?php\nclass Broken {")));
    EXPECT_EQ(Resources(), before);
    EXPECT_EQ(Count("SELECT is_parsed FROM file_tags"), 1);

    EXPECT_TRUE(PhpIndex.UpdateFileContents(source, id, CharToIcu("<?php\nclass Gamma {}\nfunction g() {}\n")));
    // Types 0 and 2 select classes and functions. Each declaration appears under its bare and its
    // qualified name, in the order of the text.
    EXPECT_EQ(Rows("SELECT key FROM resources WHERE type IN (0, 2) ORDER BY id"),
              (std::vector<std::string>{"Gamma", "\\Gamma", "g", "\\g"}));
    EXPECT_EQ(OrphanNgrams(), 0);
    // The rows no longer come from the disk: the next walk parses the file again.
    EXPECT_EQ(Count("SELECT is_parsed FROM file_tags"), 0);
    // UpdateFileContents took its text from memory, so the file on disk still declares Alpha.
    // Walking it replaces Gamma and g() with what the disk holds.
    WalkFiles(Dir.Join("src/"), {file});
    EXPECT_EQ(Rows("SELECT key FROM resources WHERE type = 0 ORDER BY id"),
              (std::vector<std::string>{"Alpha", "\\Alpha"}));
}

TEST_F(PhpIndexOpsTest, EditorTextKeepsTheRowsThatStayAndStoresWhatAFreshParseWould) {
    const std::string before =
        "<?php\nnamespace App;\nclass Alpha { function run() {} function stop() {} }\nfunction f() {}\n";
    // stop() goes, go() and Beta come, f() changes its signature; a duplicate
    // declaration and keys that differ in case only meet the unique key.
    const std::string after =
        "<?php\nnamespace App;\nclass Alpha { function run() {} function go($x) {} const K = 1; }\n"
        "function f($a) {}\nif (true) { class Beta {} } else { class Beta {} }\n"
        "class Gamma { function Dup() {} function dup() {} }\n";
    wxString file = Dir.Write("src/a.php", before);
    WalkFiles(Dir.Join("src/"), {file});
    int id = FileId(file);
    int source = static_cast<int>(Count("SELECT source_id FROM sources"));
    const std::string runIds = "SELECT id FROM resources WHERE identifier = 'run' ORDER BY id";
    std::vector<std::string> runs = Rows(runIds);
    // The single method run() is stored as three rows, and all three ids must survive the update.
    ASSERT_EQ(runs.size(), 3u);

    ASSERT_TRUE(PhpIndex.UpdateFileContents(source, id, CharToIcu(after.c_str())));
    // The unchanged rows keep their ids (and n-grams); the others are new.
    EXPECT_EQ(Rows(runIds), runs);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE identifier = 'stop'"), 0);
    EXPECT_EQ(OrphanNgrams(), 0);

    // The same rows and n-grams as the text parsed from a file of its own.
    wxString fresh = Dir.Write("src/b.php", after);
    // The walk gets b.php alone. a.php still has the old text on disk and is due for parsing, so
    // walking it too would overwrite the editor rows that are to be compared.
    WalkFiles(Dir.Join("src/"), {fresh});
    // Kept rows have their old ids and new rows got later ones, so the insertion order differs
    // from a fresh parse. Sorting the text of the rows removes that difference.
    auto sorted = [this](int fileTagId) {
        std::vector<std::string> rows = Resources(fileTagId);
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    // Item ids differ between the two files, so each n-gram is described by the key, type and
    // identifier of the resource it joins to. ORDER BY 1 sorts by that combined text.
    auto ngrams = [this](int fileTagId) {
        return Rows("SELECT r.key || ' ' || r.type || ' ' || r.identifier || ' ' || n.type_id || ' ' || n.piece || "
                    "' ' || n.item_piece_count FROM ngram_resources n JOIN resources r ON r.id = n.item_id "
                    "WHERE r.file_tag_id = " +
                    std::to_string(fileTagId) + " ORDER BY 1");
    };
    int freshId = FileId(fresh);
    EXPECT_EQ(sorted(id), sorted(freshId));
    EXPECT_EQ(ngrams(id), ngrams(freshId));
    // Guards the comparison above against passing on two empty lists.
    EXPECT_FALSE(ngrams(id).empty());
}

TEST_F(PhpIndexOpsTest, DeletionsByFileDirectoryAndAll) {
    wxString a = Dir.Write("src/lib/a.php", "<?php\nclass A { use T; }\n");
    wxString b = Dir.Write("src/b.php", "<?php\nclass B {}\n");
    WalkFiles(Dir.Join("src/"), {a, b});
    // One use statement gives two trait rows, one for each name the class is stored under.
    ASSERT_EQ(Count("SELECT COUNT(*) FROM trait_resources"), 2);

    // An empty list and a file the index does not know are refused with false, whereas a directory
    // without indexed files counts as a successful deletion of nothing.
    EXPECT_FALSE(PhpIndex.RemovePersistedResources({}));
    EXPECT_FALSE(PhpIndex.DeleteFromFile(Dir.Join("src/never.php")));
    wxFileName empty;
    empty.AssignDir(Dir.Join("nothing"));
    EXPECT_TRUE(PhpIndex.DeleteDirectories({empty}));
    // Confirms that the three calls above left the rows of both files in place.
    EXPECT_EQ(ResourceCount(), 6);

    wxFileName lib;
    lib.AssignDir(Dir.Join("src/lib"));
    EXPECT_TRUE(PhpIndex.DeleteDirectories({lib}));
    // src/b.php lies outside src/lib, so its id must be the only one left.
    EXPECT_EQ(Rows("SELECT DISTINCT file_tag_id FROM resources"),
              (std::vector<std::string>{std::to_string(FileId(b))}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM trait_resources"), 0);
    EXPECT_EQ(OrphanNgrams(), 0);

    EXPECT_TRUE(PhpIndex.DeleteFromFile(b));
    EXPECT_EQ(ResourceCount(), 0);
    // The file index removes the file rows; a walk then stores the tags anew.
    EXPECT_TRUE(FileIndex.DeleteDirectories({lib}));
    EXPECT_TRUE(FileIndex.DeleteFromFile(b));

    WalkFiles(Dir.Join("src/"), {a, b});
    // Nothing moves on disk here; the renames have to succeed and leave tags behind for WipeAll to
    // remove.
    EXPECT_TRUE(PhpIndex.RenameFile(wxFileName(a), wxFileName(b)));
    EXPECT_TRUE(PhpIndex.RenameDir(lib, empty));
    EXPECT_GT(ResourceCount(), 0);
    EXPECT_TRUE(PhpIndex.WipeAll());
    // Counts cannot be negative, so a sum of zero means that each of the three tables is empty.
    EXPECT_EQ(ResourceCount() + Count("SELECT COUNT(*) FROM trait_resources") +
                  Count("SELECT COUNT(*) FROM ngram_resources"),
              0);
}

TEST_F(PhpIndexOpsTest, DeletingASourceKeepsTheTagsOfFilesAnotherSourceHolds) {
    wxString shared = Dir.Write("outer/inner/shared.php", "<?php\nclass Shared {}\n");
    wxString own = Dir.Write("outer/own.php", "<?php\nclass Own {}\n");
    wxFileName outer, inner, unknown;
    outer.AssignDir(Dir.Join("outer"));
    inner.AssignDir(Dir.Join("outer/inner"));
    unknown.AssignDir(Dir.Join("elsewhere"));
    // The inner directory lies within the outer one, so shared.php is walked for both sources and
    // own.php for the outer source only.
    WalkFiles(outer.GetPath(), {shared, own});
    WalkFiles(inner.GetPath(), {shared});

    EXPECT_FALSE(PhpIndex.DeleteSource(unknown));
    // The tag index goes first, while the file index still knows the source and its files.
    ASSERT_TRUE(PhpIndex.DeleteSource(outer));
    ASSERT_TRUE(FileIndex.DeleteSource(outer));
    EXPECT_EQ(Rows("SELECT key FROM resources WHERE type = 0 ORDER BY id"),
              (std::vector<std::string>{"Shared", "\\Shared"}));
    // What is left belongs to the remaining source, n-grams included.
    std::string innerId = std::to_string(Count("SELECT source_id FROM sources"));
    EXPECT_EQ(Rows("SELECT DISTINCT source_id FROM resources"), (std::vector<std::string>{innerId}));
    EXPECT_EQ(Rows("SELECT DISTINCT source_id FROM ngram_resources"), (std::vector<std::string>{innerId}));
    EXPECT_EQ(OrphanNgrams(), 0);
}

}  // namespace
