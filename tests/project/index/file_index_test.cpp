// The file index and the file_tags functions on a real tags.db and real
// files: which files qualify, the rows a walk writes, sources shared by two
// roots, modification times, renames and deletions.
#include <gtest/gtest.h>
#include <sys/time.h>

#include "project/index/file_index_class.h"
#include "project/index/file_tags.h"
#include "project/text/string_conversions.h"
#include "support/tag_db_fixture.h"

using namespace qvn;

namespace {

// Adds a file index on the fixture's session, with helpers to walk files, list the stored names
// and set file times.
class FileIndexTest : public qvn_test::TagDbFixtureClass {
protected:
    // The index takes its wildcards from here, so the default file type lists decide which walked
    // files are stored.
    FileIndexTest() : Index(Session) { Index.FileExtensions = FileTypeClass().GetAllSourceFileExtensions(); }

    // Walks the files as one source of the index.
    void WalkFiles(const wxString& root, const std::vector<wxString>& files) {
        // One Begin, Walk, End round belongs to one source. Tests with overlapping roots call this
        // once for each root.
        Index.BeginIndex(root);
        for (const wxString& file : files) {
            Index.Walk(file);
        }
        Index.EndIndex();
    }

    std::vector<std::string> FileNames() { return Rows("SELECT name FROM file_tags ORDER BY name"); }

    static void SetModified(const wxString& path, time_t seconds, long microseconds = 0) {
        // utimes takes the access time first and the modification time second; both get the same
        // value.
        struct timeval times[2] = {{seconds, microseconds}, {seconds, microseconds}};
        ASSERT_EQ(utimes(path.fn_str(), times), 0);
    }

    FileIndexClass Index;
};

TEST_F(FileIndexTest, WildcardsMatchThePathCaseSensitivelyPlainNamesIgnoreCase) {
    wxString root = Dir.MakeDir("p");
    // a.PHP fails *.php because wildcards respect case, while .HTACCESS fits the plain name
    // .htaccess because plain names don't. crontab is found in a subdirectory, and no list covers
    // notes.doc. That leaves three rows.
    std::vector<wxString> files = {Dir.Write("p/a.PHP"), Dir.Write("p/b.php"), Dir.Write("p/.HTACCESS"),
                                   Dir.Write("p/sub/crontab"), Dir.Write("p/notes.doc")};
    WalkFiles(root, files);
    EXPECT_EQ(FileNames(), (std::vector<std::string>{".HTACCESS", "b.php", "crontab"}));
    // A walk only records files: the rows start as not parsed and not new.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE is_parsed = 0 AND is_new = 0"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags_sources"), 3);
}

TEST_F(FileIndexTest, AFileUnderASecondSourceGetsOnlyItsLink) {
    wxString outer = Dir.MakeDir("p");
    wxString inner = Dir.MakeDir("p/lib");
    wxString file = Dir.Write("p/lib/a.php");
    WalkFiles(outer, {file});
    // Marks the row with values that a walk would not write, so any rewrite by the second walk
    // would show in the checks below.
    Session << "UPDATE file_tags SET is_parsed = 1, last_modified = '2001-02-03 04:05:06'";
    WalkFiles(inner, {file});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags"), 1);
    EXPECT_EQ(Rows("SELECT directory FROM sources s JOIN file_tags_sources fs ON fs.source_id = s.source_id "
                   "ORDER BY directory"),
              (std::vector<std::string>{WxToChar(outer) + "/", WxToChar(inner) + "/"}));
    EXPECT_EQ(Rows("SELECT last_modified, is_parsed FROM file_tags"),
              (std::vector<std::string>{"2001-02-03 04:05:06|1"}));
    // n-grams were written once, for the first source.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT source_id) FROM ngram_files"), 1);
}

TEST_F(FileIndexTest, AWalkedFileCarriesItsWholeSecondTime) {
    wxString root = Dir.MakeDir("p");
    wxString file = Dir.Write("p/a.php");
    // 900000 microseconds are 0.9 seconds. The stored time stays 1600000000, so the fraction is
    // cut off and not rounded up.
    SetModified(file, 1600000000, 900000);
    WalkFiles(root, {file});
    FileTagClass tag;
    ASSERT_TRUE(FileTagByFullPathExact(Session, file, tag));
    EXPECT_EQ(tag.FullPath, file);
    EXPECT_GT(tag.FileId, 0);
    EXPECT_EQ(tag.DateTime.GetTicks(), 1600000000);
    EXPECT_FALSE(tag.IsParsed);
    EXPECT_FALSE(tag.IsNew);
    // The times are equal, yet the file needs parsing because the row is not marked as parsed.
    EXPECT_TRUE(tag.NeedsToBeParsed(tag.DateTime));
}

TEST_F(FileIndexTest, ALookupReadsTheSameRowWhateverTimeItIsGiven) {
    FileTagClass record;
    record.FullPath = "/p/a.php";
    record.DateTime = wxDateTime(static_cast<time_t>(1600000000));
    record.IsNew = false;
    // Persisting also fills in record.FileId, which the lookups below compare against.
    ASSERT_TRUE(FileTagPersist(Session, record, 1));
    FileTagLookupClass lookup;
    // An invalid time, one 900 ms later, one a second later and one far off. The hint must not
    // influence which row is found or the time that is read from it.
    const wxDateTime hints[] = {wxDefaultDateTime, wxDateTime(wxLongLong(1600000000900LL)),
                                wxDateTime(static_cast<time_t>(1600000001)), wxDateTime(static_cast<time_t>(5))};
    for (const wxDateTime& hint : hints) {
        FileTagClass tag;
        ASSERT_TRUE(lookup.Find(Session, "/p/a.php", tag, hint));
        EXPECT_EQ(tag.FileId, record.FileId);
        EXPECT_EQ(tag.DateTime.GetValue(), wxLongLong(1600000000000LL)) << "whole seconds";
        EXPECT_FALSE(tag.IsNew);
        // A miss between two hits: the lookup object is used again and must not carry anything
        // over from the failed search.
        EXPECT_FALSE(lookup.Find(Session, "/p/b.php", tag, hint));
    }
    // A row written meanwhile is read on the kept statement.
    Session << "UPDATE file_tags SET last_modified = '2001-02-03 04:05:06', is_parsed = 1";
    FileTagClass tag;
    ASSERT_TRUE(lookup.Find(Session, "/p/a.php", tag, wxDateTime(static_cast<time_t>(1600000000))));
    EXPECT_EQ(tag.DateTime, wxDateTime(3, wxDateTime::Feb, 2001, 4, 5, 6));
    EXPECT_TRUE(tag.IsParsed);
    Session << "UPDATE file_tags SET last_modified = NULL";
    // A row without a modification time is treated as not found.
    EXPECT_FALSE(lookup.Find(Session, "/p/a.php", tag));
}

TEST(FileTagTest, NeedsToBeParsedComparesWholeSeconds) {
    FileTagClass tag;
    tag.IsParsed = true;
    tag.IsNew = false;
    tag.DateTime = wxDateTime(26, wxDateTime::Dec, 2026, 10, 0, 0);
    struct Case {
        int Second, Millisecond;
        bool Expected;
    } cases[] = {{0, 0, false}, {0, 900, false}, {1, 0, true}};
    // The fraction of a second is ignored: 10:00:00.900 counts as the stored 10:00:00, and
    // 10:00:01 is the first time that is newer.
    for (const Case& c : cases) {
        wxDateTime file(26, wxDateTime::Dec, 2026, 10, 0, c.Second, c.Millisecond);
        EXPECT_EQ(tag.NeedsToBeParsed(file), c.Expected) << c.Second << "." << c.Millisecond;
    }
    // A file older than the stored time is not parsed again; only a later one is.
    EXPECT_FALSE(tag.NeedsToBeParsed(wxDateTime(26, wxDateTime::Dec, 2026, 9, 59, 59)));
    tag.IsNew = true;
    // Being new, or not yet parsed as checked below, forces a parse even when the times are equal.
    EXPECT_TRUE(tag.NeedsToBeParsed(tag.DateTime));
    tag.IsNew = false;
    tag.IsParsed = false;
    EXPECT_TRUE(tag.NeedsToBeParsed(tag.DateTime));
}

TEST_F(FileIndexTest, ASourceIsStoredOnceInItsDirectoryForm) {
    int withoutSep = 0;
    int withSep = 0;
    ASSERT_TRUE(FileTagPersistSource(Session, "/proj", withoutSep));
    ASSERT_TRUE(FileTagPersistSource(Session, "/proj/", withSep));
    EXPECT_GT(withoutSep, 0);
    // Both spellings have to give the same id, or one directory would become two sources with
    // files linked to each. The form with the trailing slash is the one stored.
    EXPECT_EQ(withoutSep, withSep);
    EXPECT_EQ(Rows("SELECT directory FROM sources"), (std::vector<std::string>{"/proj/"}));
}

TEST_F(FileIndexTest, AFileWhoseTimeCannotBeReadGetsTheEpochAndStaysReadable) {
    wxString root = Dir.MakeDir("p");
    Index.BeginIndex(root);
    bool success = false;
    // The file was never created, so reading its time fails. The row is still written, with time
    // 0, because a row without a time could not be found again by the lookup.
    int id = Index.PersistFile(wxFileName(root + "/gone.php"), success);
    Index.EndIndex();
    EXPECT_TRUE(success);
    FileTagClass tag;
    ASSERT_TRUE(FileTagByFullPathExact(Session, root + "/gone.php", tag));
    EXPECT_EQ(tag.FileId, id);
    EXPECT_EQ(tag.DateTime.GetTicks(), 0);
    // A second walk finds the row instead of adding one.
    WalkFiles(root, {root + "/gone.php"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags"), 1);

    FileTagClass record;
    record.FullPath = "/p/untitled";
    // A record whose DateTime was never set is stored with the epoch as well, not with NULL.
    ASSERT_TRUE(FileTagPersist(Session, record, 1));
    ASSERT_TRUE(FileTagByFullPathExact(Session, "/p/untitled", tag));
    EXPECT_EQ(tag.DateTime.GetTicks(), 0);
    EXPECT_TRUE(tag.IsNew);
}

TEST_F(FileIndexTest, RenameDirChangesTheLeadingPartOnly) {
    // Two paths below /a/, one in /ab and one file named /a.php. The last path holds /a/ twice,
    // and only its leading part may change: /a/x/a/y.php becomes /b/x/a/y.php.
    for (const char* path : {"/a/x/y.php", "/ab/z.php", "/a.php", "/a/x/a/y.php"}) {
        FileTagClass tag;
        tag.FullPath = path;
        ASSERT_TRUE(FileTagPersist(Session, tag, 1));
    }
    EXPECT_TRUE(Index.RenameDir(wxFileName::DirName("/a"), wxFileName::DirName("/b")));
    // Sorted by id, the rows come back in the order in which they were inserted.
    EXPECT_EQ(Rows("SELECT full_path FROM file_tags ORDER BY file_tag_id"),
              (std::vector<std::string>{"/b/x/y.php", "/ab/z.php", "/a.php", "/b/x/a/y.php"}));
}

TEST_F(FileIndexTest, FileIdsForDirsMatchTheDirectoryLiterallyAndOnce) {
    std::vector<int> ids;
    // An unescaped underscore in SQL LIKE would let /p/my_dir also match myXdir and my%dir. The
    // expected ids are the first and third: the file in the directory and the one below it.
    for (const char* path : {"/p/my_dir/a.php", "/p/myXdir/b.php", "/p/my_dir/sub/c.php", "/p/my%dir/d.php"}) {
        FileTagClass tag;
        tag.FullPath = path;
        ASSERT_TRUE(FileTagPersist(Session, tag, 1));
        ids.push_back(tag.FileId);
    }
    // Starts as true, so that the false below proves that a successful call resets it.
    bool error = true;
    wxString text;
    EXPECT_EQ(FileTagIdsForDirs(Session, {wxFileName::DirName("/p/my_dir")}, error, text),
              (std::vector<int>{ids[0], ids[2]}));
    EXPECT_FALSE(error);
    // The file in sub lies under both directories, yet its id is returned once.
    EXPECT_EQ(FileTagIdsForDirs(Session, {wxFileName::DirName("/p/my_dir/sub"), wxFileName::DirName("/p/my_dir")},
                                error, text),
              (std::vector<int>{ids[0], ids[2]}));
    EXPECT_TRUE(FileTagIdsForDirs(Session, {}, error, text).empty());
    // Without the table the ids are empty too, so callers have to look at the error flag to tell a
    // failure from a directory without files.
    Session << "DROP TABLE file_tags";
    EXPECT_TRUE(FileTagIdsForDirs(Session, {wxFileName::DirName("/p")}, error, text).empty());
    EXPECT_TRUE(error);
    EXPECT_TRUE(text.Contains("file_tags")) << text;
}

TEST_F(FileIndexTest, DeleteSourceKeepsTheFilesAnotherSourceHolds) {
    wxString outer = Dir.MakeDir("p");
    wxString inner = Dir.MakeDir("p/lib");
    wxString shared = Dir.Write("p/lib/shared.php");
    wxString own = Dir.Write("p/own.php");
    WalkFiles(outer, {shared, own});
    WalkFiles(inner, {shared});
    // Only own.php loses its last source and goes. shared.php is still linked to the inner source,
    // so its row stays and just the link to the outer one is removed.
    EXPECT_TRUE(Index.DeleteSource(wxFileName::DirName(outer)));
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"shared.php"}));
    EXPECT_EQ(Rows("SELECT directory FROM sources"), (std::vector<std::string>{WxToChar(inner) + "/"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags_sources"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ngram_files WHERE item_id NOT IN (SELECT file_tag_id FROM file_tags)"), 0);
    // The shared file was walked first under the outer source, which is when its n-grams were
    // written. They must outlive that source, or the file could no longer be found through them.
    EXPECT_GT(Count("SELECT COUNT(*) FROM ngram_files"), 0);

    EXPECT_TRUE(Index.DeleteSource(wxFileName::DirName("/no/such/source")));
    EXPECT_TRUE(Index.DeleteSource(wxFileName::DirName(inner)));
    // Counts can't be negative, so a sum of 0 proves that each of the four tables is empty.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags") + Count("SELECT COUNT(*) FROM ngram_files") +
                  Count("SELECT COUNT(*) FROM sources") + Count("SELECT COUNT(*) FROM file_tags_sources"),
              0);
}

TEST_F(FileIndexTest, DeletionsByDirectoryAndFileTakeRowsLinksAndNgrams) {
    wxString root = Dir.MakeDir("p");
    std::vector<wxString> files = {Dir.Write("p/src/a.php"), Dir.Write("p/src/app/b.php"),
                                   Dir.Write("p/srcx/c.php"), Dir.Write("p/d.php")};
    WalkFiles(root, files);
    // Takes the whole tree below src, so src/app/b.php goes too, unlike in the directory-name
    // index, where subdirectories stay. The separator keeps srcx out of it.
    EXPECT_TRUE(Index.DeleteDirectories({wxFileName::DirName(root + "/src")}));
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"c.php", "d.php"}));
    EXPECT_TRUE(Index.DeleteFromFile(files[3]));
    // A file the index doesn't know leaves nothing to delete, which counts as success.
    EXPECT_TRUE(Index.DeleteFromFile(root + "/never.php"));
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"c.php"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags_sources"), 1);
    // One file is left and so are its n-grams alone; those of the three deleted files went with
    // their rows.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT item_id) FROM ngram_files"), 1);
    EXPECT_TRUE(Index.DeleteDirectories({}));
}

TEST_F(FileIndexTest, RenameFileMovesTheRowAndRenewsItsNgramsForEverySource) {
    wxString outer = Dir.MakeDir("p");
    wxString inner = Dir.MakeDir("p/lib");
    wxString file = Dir.Write("p/lib/user.php");
    WalkFiles(outer, {file});
    WalkFiles(inner, {file});
    wxFileName renamed(inner + "/FileIndexClass.cc");
    // The walks wrote n-grams under the first source alone, but the rename writes them for both.
    // In the counts below, each kind gives one piece more than it has letters: 16 letters make 17
    // pieces and 2 letters make 3.
    EXPECT_TRUE(Index.RenameFile(wxFileName(file), renamed));
    EXPECT_EQ(Rows("SELECT full_path, name FROM file_tags"),
              (std::vector<std::string>{WxToChar(renamed.GetFullPath()) + "|FileIndexClass.cc"}));
    // fileindexclasscc (16 letters) and fc (the '.' makes word initials) for each source.
    EXPECT_EQ(Rows("SELECT source_id, type_id, COUNT(*), MAX(item_piece_count) FROM ngram_files "
                   "GROUP BY source_id, type_id ORDER BY source_id, type_id"),
              (std::vector<std::string>{"1|1|17|17", "1|2|3|3", "2|1|17|17", "2|2|3|3"}));
    // Renaming a file that has no row changes nothing and still succeeds.
    EXPECT_TRUE(Index.RenameFile(wxFileName("/none/x.php"), wxFileName("/none/y.php")));
}

TEST_F(FileIndexTest, WipeAllEmptiesTheFourTables) {
    wxString root = Dir.MakeDir("p");
    WalkFiles(root, {Dir.Write("p/a.php")});
    // One table is already empty before the wipe, so this also shows that a delete without rows to
    // remove is not taken for a failure.
    Session << "DELETE FROM ngram_files";
    EXPECT_TRUE(Index.WipeAll());
    for (const char* table : {"file_tags", "file_tags_sources", "ngram_files", "sources"}) {
        EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    }
}

TEST_F(FileIndexTest, AMissingTableEndsTheWalkAtBeginIndexAndFailsTheOtherOperations) {
    Session << "DROP TABLE file_tags";
    // BeginIndex itself throws here, before any file is walked, while the directory-name index
    // with its table gone fails only in Walk.
    EXPECT_ANY_THROW(Index.BeginIndex(Dir.Path()));
    // Outside a walk the SQL error does not escape; these operations report it by returning false.
    EXPECT_FALSE(Index.DeleteFromFile("/p/a.php"));
    EXPECT_FALSE(Index.RenameDir(wxFileName::DirName("/a"), wxFileName::DirName("/b")));
    EXPECT_FALSE(Index.WipeAll());
    // Still succeeds with the table gone, so its result says nothing about the state of file_tags.
    EXPECT_TRUE(Index.UpdateFileContents(1, 1, "x"));
}

}  // namespace
