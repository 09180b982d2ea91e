// The schema check of the cache databases on real files in a temporary
// settings directory, with the real schema scripts.
#include "project/cache_db.h"
#include "project/cache_db_log_capture.h"
#include "project/sqlite.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <string>
#include <vector>

namespace qvn {
namespace {

// Runs CacheDbCheck on real SQLite files and compares its result, the file's content and the log
// records. Two helpers describe the tag and the detector cache; a test prepares the file or
// changes one field of the description, then runs the check with the fixture's Session. That
// session is expected to be disconnected after a rebuild or a failure, so content is read through
// separate sessions. These are mostly kept in inner scopes, so that they are closed before the
// next check or direct file access.
class CacheDbCheckTest : public ::testing::Test {
protected:
    CacheDbCheckClass TagCache() const {
        CacheDbCheckClass check;
        check.DbFileName = wxFileName(Dir.Join("tags.db"));
        check.ExpectedVersion = kTagCacheSchemaVersion;
        check.SchemaScript = wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql");
        // WAL mode is stored in the database file, so a session opened later, as in JournalMode,
        // can see whether the check applied it.
        check.UseWal = true;
        return check;
    }

    // UseWal keeps its default here, and the detector test expects a journal mode other than WAL.
    CacheDbCheckClass DetectorCache() const {
        CacheDbCheckClass check;
        check.DbFileName = wxFileName(Dir.Join("detectors.db"));
        check.ExpectedVersion = kDetectorCacheSchemaVersion;
        check.SchemaScript = wxFileName(QVN_SOURCE_DIR "/assets/sql/detectors.sql");
        return check;
    }

    // Opens a session of the test's own on the file.
    void Open(soci::session& session, const wxString& path) { ASSERT_TRUE(SqliteOpen(session, path)); }

    // Starts at -1 so that a query that delivers nothing cannot pass for an empty table. The table
    // name goes into the SQL unquoted, so it must be a plain identifier.
    int Count(soci::session& session, const std::string& table) {
        int count = -1;
        session << "SELECT COUNT(*) FROM " + table, soci::into(count);
        return count;
    }

    std::string JournalMode(const wxString& path) {
        soci::session session;
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion may only stand in a
        // function that returns void.
        EXPECT_TRUE(SqliteOpen(session, path));
        std::string mode;
        session << "PRAGMA journal_mode", soci::into(mode);
        return mode;
    }

    // Declared before Session and so destroyed after it: the session is closed before its
    // directory object goes away.
    qvn_test::TempDirClass Dir;
    soci::session Session;
};

TEST_F(CacheDbCheckTest, FirstStartBuildsTheTagCacheAndTheSecondCheckKeepsIt) {
    CacheDbLogCaptureClass log;
    ASSERT_FALSE(wxFileName::FileExists(Dir.Join("tags.db")));
    // A missing file is handled like an outdated one: it is built and reported as rebuilt.
    EXPECT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_REBUILT);
    EXPECT_FALSE(Session.is_connected());
    {
        soci::session reader;
        Open(reader, Dir.Join("tags.db"));
        // The number is written out instead of using the constant, so a new schema version has to
        // be entered here as well.
        EXPECT_EQ(SqliteSchemaVersion(reader), 32);
        // This row is a marker. A second rebuild would wipe it, so the count of 1 below proves
        // that the current file was kept.
        reader << "INSERT INTO file_cabinet_items(file_cabinet_item_id, name, full_path) VALUES(NULL, 'a', '/a')";
    }
    EXPECT_EQ(JournalMode(Dir.Join("tags.db")), "wal");

    EXPECT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_CURRENT);
    soci::session reader;
    Open(reader, Dir.Join("tags.db"));
    EXPECT_EQ(Count(reader, "file_cabinet_items"), 1);
    EXPECT_TRUE(log.Errors().empty());
}

// An older tag cache loses every table, those of the file cabinet and the SQL
// metadata included, and tables the new schema no longer has.
TEST_F(CacheDbCheckTest, OlderOrEmptyVersionsAreRebuiltEmpty) {
    for (std::string versionRow : {"INSERT INTO schema_version VALUES (31)", ""}) {
        {
            soci::session old;
            Open(old, Dir.Join("tags.db"));
            wxString error;
            std::vector<std::string> tables;
            ASSERT_TRUE(SqliteTables(old, tables, error));
            // The second round starts from the cache that the first one rebuilt, so its tables are
            // dropped before the old layout is created. In the first round there is nothing to
            // drop.
            for (const std::string& table : tables) {
                old << "DROP TABLE " + SqliteQuoteIdentifier(table);
            }
            old << "CREATE TABLE schema_version (version_number INTEGER)";
            // Without this insert the version table exists but has no row, which must lead to a
            // rebuild just as version 31 does.
            if (!versionRow.empty()) {
                old << versionRow;
            }
            old << "CREATE TABLE file_cabinet_items (file_cabinet_item_id INTEGER PRIMARY KEY, name TEXT, full_path TEXT)";
            old << "INSERT INTO file_cabinet_items VALUES (NULL, 'a', '/a')";
            old << "CREATE TABLE db_tables (connection_label TEXT, table_name TEXT)";
            old << "INSERT INTO db_tables VALUES ('h', 'users')";
            old << "CREATE TABLE retired_table (a INTEGER)";
        }
        EXPECT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_REBUILT) << versionRow;
        soci::session reader;
        Open(reader, Dir.Join("tags.db"));
        EXPECT_EQ(SqliteSchemaVersion(reader), 32);
        // The old rows are gone but the tables are back. Were a table missing, the query would
        // fail instead of giving 0.
        EXPECT_EQ(Count(reader, "file_cabinet_items"), 0);
        EXPECT_EQ(Count(reader, "db_tables"), 0);
        int retired = -1;
        // The table should no longer exist, so the schema catalogue is searched; counting its rows
        // would fail.
        reader << "SELECT COUNT(*) FROM sqlite_master WHERE name = 'retired_table'", soci::into(retired);
        EXPECT_EQ(retired, 0);
    }
}

// A text file named tags.db is not touched and gives one error record.
TEST_F(CacheDbCheckTest, TextFileNamedTagsDbLogsOneError) {
    const std::string text = "not a database, but the user's notes that must survive\n";
    {
        // Binary mode keeps the line end as one byte on every platform, and the scope closes the
        // file before the check reads it.
        wxFFile file(Dir.Join("tags.db"), "wb");
        ASSERT_TRUE(file.Write(text.data(), text.size()) == text.size());
    }
    CacheDbLogCaptureClass log;
    // Failure is the wanted result: a rebuild here would replace the user's text with an empty
    // cache.
    EXPECT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_FAILED);
    EXPECT_FALSE(Session.is_connected());
    std::vector<wxString> errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].StartsWith("Could not read tag sqlite file:")) << errors[0];
    // This part is SQLite's own message, so the record must pass on the cause as well as the fixed
    // introduction.
    EXPECT_NE(errors[0].Find("file is not a database"), wxNOT_FOUND) << errors[0];
    EXPECT_NE(errors[0].Find("Possible Fixes"), wxNOT_FOUND);

    wxFFile file(Dir.Join("tags.db"), "rb");
    wxString kept;
    ASSERT_TRUE(file.ReadAll(&kept));
    EXPECT_EQ(kept, text);
}

// A tag cache whose later pages were overwritten still shows version 32: the
// check finds the damage and tells the user, instead of every lookup failing
// silently later. A sound cache with words in it stays as it is.
TEST_F(CacheDbCheckTest, DamagedPagesAreReportedAndSoundWordsAreKept) {
    CacheDbLogCaptureClass log;
    ASSERT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_REBUILT);
    {
        soci::session writer;
        Open(writer, Dir.Join("tags.db"));
        // One transaction covers all 20000 inserts; otherwise SQLite would commit each row
        // separately, which is far slower.
        soci::transaction transaction(writer);
        std::string token;
        int fileTagId = 0;
        // The statement is bound to the variables themselves, so each execute sends their current
        // values. That is why fileTagId also serves as the loop counter.
        soci::statement insert = (writer.prepare
            << "INSERT INTO token_tags(token, source_id, file_tag_id) VALUES(:t, 1, :f)",
            soci::use(token), soci::use(fileTagId));
        for (; fileTagId < 20000; ++fileTagId) {
            token = "word" + std::to_string(fileTagId);
            insert.execute(true);
        }
        transaction.commit();
    }
    // The filled cache must pass before it is damaged, so that the later failure can only be due
    // to the overwritten bytes.
    EXPECT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_CURRENT);
    EXPECT_TRUE(log.Errors().empty());
    {
        soci::session reader;
        Open(reader, Dir.Join("tags.db"));
        EXPECT_EQ(Count(reader, "token_tags"), 20000);
    }

    // All sessions are closed by now, and SQLite moves the WAL content into the main file when the
    // last one closes, so the damage hits the real data. "r+b" changes bytes in place without
    // truncating the file.
    wxFFile file(Dir.Join("tags.db"), "r+b");
    ASSERT_TRUE(file.IsOpened());
    const wxFileOffset length = file.Length();
    // Makes sure the file has many pages, so that the damaged range reaches table data well past
    // the header.
    ASSERT_GT(length, 200000);
    const std::string garbage(length / 2, 'Z');
    // Overwrites the middle half and leaves the first quarter, with the header, alone. In a file
    // of 400000 bytes, 200000 are replaced, from offset 100000 up to 300000.
    ASSERT_TRUE(file.Seek(length / 4));
    ASSERT_EQ(file.Write(garbage.data(), garbage.size()), garbage.size());
    // Closing writes out buffered bytes; without it the check could still read undamaged pages.
    file.Close();

    EXPECT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_FAILED);
    std::vector<wxString> errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].StartsWith("Could not read tag sqlite file:")) << errors[0];
    EXPECT_NE(errors[0].Find("malformed"), wxNOT_FOUND) << errors[0];
}

TEST_F(CacheDbCheckTest, MissingSettingsDirectoryIsSkippedSilently) {
    CacheDbLogCaptureClass log;
    CacheDbCheckClass check = TagCache();
    // The parent directory is never created. The check must neither create it nor log a record of
    // any level, which is why Records is tested and not just Errors.
    check.DbFileName = wxFileName(Dir.Join("removed/tags.db"));
    EXPECT_EQ(CacheDbCheck(Session, check), CACHE_DB_SKIPPED);
    EXPECT_TRUE(log.Records.empty());
    EXPECT_FALSE(wxFileName::DirExists(Dir.Join("removed")));
}

TEST_F(CacheDbCheckTest, DetectorDatabaseIsBuiltFromItsOwnScript) {
    CacheDbLogCaptureClass log;
    EXPECT_EQ(CacheDbCheck(Session, DetectorCache()), CACHE_DB_REBUILT);
    // The second check accepts what the first one built, so the detector script and its expected
    // version agree.
    EXPECT_EQ(CacheDbCheck(Session, DetectorCache()), CACHE_DB_CURRENT);
    soci::session reader;
    Open(reader, Dir.Join("detectors.db"));
    EXPECT_EQ(SqliteSchemaVersion(reader), 9);
    EXPECT_EQ(Count(reader, "call_stacks"), 0);
    EXPECT_NE(JournalMode(Dir.Join("detectors.db")), "wal");
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(CacheDbCheckTest, MissingScriptLogsTheFailedRebuild) {
    CacheDbLogCaptureClass log;
    CacheDbCheckClass check = TagCache();
    // No database exists yet, so the check has to build one and needs the script. The single error
    // must name the script, since that is the file to look for.
    check.SchemaScript = wxFileName(Dir.Join("gone.sql"));
    EXPECT_EQ(CacheDbCheck(Session, check), CACHE_DB_FAILED);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].Find("gone.sql"), wxNOT_FOUND);
}

}  // namespace
}  // namespace qvn
