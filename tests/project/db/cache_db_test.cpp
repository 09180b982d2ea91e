// The schema check of the cache databases on real files in a temporary
// settings directory, with the real schema scripts.
#include "project/db/cache_db.h"
#include "support/cache_db_log_capture.h"
#include "project/db/sqlite.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/ffile.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace qvn {
namespace {

// Runs CacheDbCheck on SQLite files in a temporary directory and compares its result with the log
// and with what the file holds afterwards. The fixture describes two caches, a tag cache and a
// detector cache, and owns the session handed to the check. Most tests put the file into some
// state, run the check while a log capture is alive, then inspect the file through a session of
// their own. Those sessions sit in blocks where the file is checked again or its bytes are read,
// so that they are closed by then.
class CacheDbCheckTest : public ::testing::Test {
protected:
    // Returns a new description on each call, so a test can change one field, such as the script
    // or the file name, without affecting the others.
    CacheDbCheckClass TagCache() const {
        CacheDbCheckClass check;
        check.DbFileName = wxFileName(Dir.Join("tags.db"));
        check.ExpectedVersion = kTagCacheSchemaVersion;
        check.SchemaScript = wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql");
        check.UseWal = true;
        return check;
    }

    // Leaves UseWal unset, unlike TagCache, and sets Kind, which the expected messages reflect:
    // "detector sqlite file" here, "tag sqlite file" there.
    CacheDbCheckClass DetectorCache() const {
        CacheDbCheckClass check;
        check.DbFileName = wxFileName(Dir.Join("detectors.db"));
        check.ExpectedVersion = kDetectorCacheSchemaVersion;
        check.SchemaScript = wxFileName(QVN_SOURCE_DIR "/assets/sql/detectors.sql");
        check.Kind = CACHE_DB_DETECTORS;
        return check;
    }

    // Opens a session of the test's own on the file.
    void Open(soci::session& session, const wxString& path) { ASSERT_TRUE(SqliteOpen(session, path)); }

    // The count starts at -1, so a query that stored nothing cannot pass for an empty table. The
    // table name is joined into the SQL because an identifier cannot be a bound value; callers
    // pass fixed names.
    int Count(soci::session& session, const std::string& table) {
        int count = -1;
        session << "SELECT COUNT(*) FROM " + table, soci::into(count);
        return count;
    }

    // Asks through a new session. SQLite records WAL in the database file itself, so a fresh
    // connection shows the mode the check left behind.
    std::string JournalMode(const wxString& path) {
        soci::session session;
        EXPECT_TRUE(SqliteOpen(session, path));
        std::string mode;
        session << "PRAGMA journal_mode", soci::into(mode);
        return mode;
    }

    qvn_test::TempDirClass Dir;
    // Declared after Dir and therefore destroyed before it, so the connection is gone when the
    // directory object goes.
    soci::session Session;
};

TEST_F(CacheDbCheckTest, FirstStartBuildsTheTagCacheAndTheSecondCheckKeepsIt) {
    CacheDbLogCaptureClass log;
    ASSERT_FALSE(wxFileName::FileExists(Dir.Join("tags.db")));
    EXPECT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_REBUILT);
    // The check hands the session back closed; whoever wants to use the cache must open it.
    EXPECT_FALSE(Session.is_connected());
    {
        soci::session reader;
        Open(reader, Dir.Join("tags.db"));
        // The version is written out, here and in other tests, so raising kTagCacheSchemaVersion
        // means changing these numbers too.
        EXPECT_EQ(SqliteSchemaVersion(reader), 32);
        // This row is the witness: if the second check rebuilt the file, the count below would be
        // 0 instead of 1.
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
            // In the first pass the file is new and has no tables. In the second it holds the
            // schema the check has just built, which must go before the CREATE statements below
            // can use the same names. The names were collected beforehand, so no query is reading
            // the schema while tables are dropped.
            for (const std::string& table : tables) {
                old << "DROP TABLE " + SqliteQuoteIdentifier(table);
            }
            old << "CREATE TABLE schema_version (version_number INTEGER)";
            // The empty case keeps the schema_version table but gives it no row, which must count
            // as outdated just like version 31.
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
        // A count of 0 shows two things: the table exists again, and the old row is gone.
        EXPECT_EQ(Count(reader, "file_cabinet_items"), 0);
        EXPECT_EQ(Count(reader, "db_tables"), 0);
        int retired = -1;
        // Asks SQLite's own catalogue, because selecting from a table that no longer exists would
        // be an error, not a count of 0.
        reader << "SELECT COUNT(*) FROM sqlite_master WHERE name = 'retired_table'", soci::into(retired);
        EXPECT_EQ(retired, 0);
    }
}

// How a test damages a sound cache file, and what SQLite then tells.
struct DamageCase {
    const char* Name;
    // Edits the file's whole content in memory; the test writes the result back.
    void (*Damage)(std::string& bytes);
    const char* Told;  // a part of the error record's reason
};

// The cases fail at different depths. Truncation keeps the header, so SQLite still recognises the
// file and reports it as malformed. The broken header swaps the first 16 bytes for 16 others and
// leaves the length alone. The overwritten pages keep the first and last quarter: in a file of
// 400,000 bytes, bytes 100,000 to 299,999 become 'Z'.
const DamageCase DAMAGE_CASES[] = {
    {"truncated", [](std::string& bytes) { bytes.resize(bytes.size() / 2); }, "malformed"},
    {"broken header", [](std::string& bytes) { bytes.replace(0, 16, "not sqlite here!"); },
     "file is not a database"},
    {"random bytes",
     [](std::string& bytes) {
         // The fixed seed gives the same bytes on each run, so a failure can be repeated.
         std::mt19937 random(70);
         for (char& byte : bytes) {
             byte = static_cast<char>(random());
         }
     },
     "file is not a database"},
    {"text file", [](std::string& bytes) { bytes = "the user's notes, not a database\n"; },
     "file is not a database"},
    {"overwritten pages",
     [](std::string& bytes) { bytes.replace(bytes.size() / 4, bytes.size() / 2, bytes.size() / 2, 'Z'); },
     ""},
};

// A file that cannot be opened reads as an empty string, so compare the result with expected bytes
// to notice a missing file.
std::string ReadBytes(const wxString& path) {
    std::ifstream in(std::string(path.fn_str()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces any earlier content. The stream is closed on return, so a check that follows sees all
// the bytes.
void WriteBytes(const wxString& path, const std::string& bytes) {
    std::ofstream out(std::string(path.fn_str()), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A cache with 20,000 words in it, checkpointed into the file itself.
void FillWords(soci::session& writer) {
    {
        // One transaction for all the inserts; otherwise SQLite would commit each of the 20,000
        // rows separately.
        soci::transaction transaction(writer);
        std::string token;
        int fileTagId = 0;
        // The statement is prepared once and bound to the two variables by reference, so the loop
        // only changes them and executes again. That is why fileTagId serves as the loop counter
        // too.
        soci::statement insert = (writer.prepare
            << "INSERT INTO token_tags(token, source_id, file_tag_id) VALUES(:t, 1, :f)",
            soci::use(token), soci::use(fileTagId));
        for (; fileTagId < 20000; ++fileTagId) {
            token = "word" + std::to_string(fileTagId);
            insert.execute(true);
        }
        transaction.commit();
    }
    // Without this, rows could still sit in the write-ahead log, and the bytes read from the main
    // file would lack them. It comes after the block because a checkpoint cannot run inside the
    // connection's own write transaction.
    writer << "PRAGMA wal_checkpoint(TRUNCATE)";
}

// Each kind of damage: the damaged bytes go aside unchanged as tags.db.damaged,
// a new empty cache of the current version takes the name, one error record
// names the file, what was wrong and the re-indexing; the next start finds the
// new cache current and says nothing.
TEST_F(CacheDbCheckTest, DamagedCacheIsMovedAsideAndBuiltAnew) {
    const wxString path = Dir.Join("tags.db");
    for (const DamageCase& damage : DAMAGE_CASES) {
        SCOPED_TRACE(damage.Name);
        // From the second pass on, the rebuilt cache of the previous case is still there and would
        // be found current; removing it makes each case start from no file.
        if (wxFileName::FileExists(path)) {
            wxRemoveFile(path);
        }
        ASSERT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_REBUILT);
        {
            soci::session writer;
            Open(writer, path);
            FillWords(writer);
        }
        std::string bytes = ReadBytes(path);
        // Makes sure the damage hits a file of many pages; half of it is still more than 100,000
        // bytes.
        ASSERT_GT(bytes.size(), 200000u);
        // Changes the bytes in place, so the same variable later serves as the expected content of
        // the file moved aside.
        damage.Damage(bytes);
        WriteBytes(path, bytes);

        // Created anew for each case and after the setup, so the expected count of one error
        // covers this damage alone.
        CacheDbLogCaptureClass log;
        EXPECT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_REBUILT);
        EXPECT_FALSE(Session.is_connected());
        EXPECT_EQ(ReadBytes(path + ".damaged"), bytes);
        std::vector<wxString> errors = log.Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].StartsWith("Could not read tag sqlite file: " + path + ": ")) << errors[0];
        EXPECT_NE(errors[0].Find(damage.Told), wxNOT_FOUND) << errors[0];
        EXPECT_NE(errors[0].Find("moved aside as " + path + ".damaged"), wxNOT_FOUND) << errors[0];
        EXPECT_NE(errors[0].Find("re-indexed"), wxNOT_FOUND) << errors[0];
        {
            soci::session reader;
            Open(reader, path);
            EXPECT_EQ(SqliteSchemaVersion(reader), 32);
            EXPECT_EQ(Count(reader, "token_tags"), 0);
        }
        EXPECT_EQ(JournalMode(path), "wal");

        EXPECT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_CURRENT);
        EXPECT_EQ(log.Errors().size(), 1u);
    }
}

// The detector database says so; the generation moved aside before is replaced.
TEST_F(CacheDbCheckTest, DamagedDetectorDatabaseKeepsOneGenerationAside) {
    const wxString path = Dir.Join("detectors.db");
    CacheDbLogCaptureClass log;
    for (const std::string bytes : {"first damaged generation", "second damaged generation"}) {
        // The first pass creates the file; the second overwrites the database the check has just
        // built, while the first .damaged file is still in place.
        WriteBytes(path, bytes);
        EXPECT_EQ(CacheDbCheck(Session, DetectorCache()), CACHE_DB_REBUILT);
        EXPECT_EQ(ReadBytes(path + ".damaged"), bytes);
    }
    std::vector<wxString> errors = log.Errors();
    // The capture spans both passes, so the second pass's record is at index 1.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[1].StartsWith("Could not read detector sqlite file: " + path + ": ")) << errors[1];
    EXPECT_NE(errors[1].Find("Possible Fixes"), wxNOT_FOUND);
    soci::session reader;
    Open(reader, path);
    EXPECT_EQ(SqliteSchemaVersion(reader), 9);
}

// A directory in the cache's place, and one where the damaged file would go:
// reported by name, nothing moved or deleted.
TEST_F(CacheDbCheckTest, DirectoryInTheWayIsReportedByName) {
    const wxString path = Dir.Join("tags.db");
    ASSERT_TRUE(wxFileName::Mkdir(path));
    Dir.Write("tags.db/kept.txt", "kept");
    CacheDbLogCaptureClass log;
    EXPECT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_FAILED);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Errors()[0].StartsWith("Could not read tag sqlite file: " + path + " is a directory"))
        << log.Errors()[0];
    EXPECT_TRUE(wxFileName::FileExists(Dir.Join("tags.db/kept.txt")));

    ASSERT_TRUE(wxFileName::Rmdir(path, wxPATH_RMDIR_RECURSIVE));
    // Second half: now the cache is an ordinary damaged file, but the name it would be moved to is
    // taken by a directory with a file in it.
    WriteBytes(path, "damaged");
    ASSERT_TRUE(wxFileName::Mkdir(path + ".damaged"));
    Dir.Write("tags.db.damaged/kept.txt", "kept");
    EXPECT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_FAILED);
    // Both halves share one capture, so the total is 2 and the new record is the second.
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_NE(log.Errors()[1].Find(path + ": file is not a database. It could not be moved aside"), wxNOT_FOUND)
        << log.Errors()[1];
    EXPECT_EQ(ReadBytes(path), "damaged");
    EXPECT_TRUE(wxFileName::FileExists(Dir.Join("tags.db.damaged/kept.txt")));
}

// A cache file the user may not write (as an unprivileged user: root writes
// whatever the modes say): reported by name, the file left as it was. The
// check runs in a child process with that user's rights.
TEST_F(CacheDbCheckTest, UnwritableCacheIsReportedByName) {
    const wxString path = Dir.Join("tags.db");
    ASSERT_EQ(CacheDbCheck(Session, TagCache()), CACHE_DB_REBUILT);
    {
        soci::session writer;
        Open(writer, path);
        // Leaving WAL mode puts all content into the one file, so the byte comparison at the end
        // covers everything and a reader needs no companion files.
        writer << "PRAGMA journal_mode=DELETE";
        // With no version row the cache is outdated, so the check has a reason to write; a current
        // file might pass without touching the write protection.
        writer << "DELETE FROM schema_version";
    }
    const std::string before = ReadBytes(path);
    // Lets other users enter the directory and read in it, but not create files there.
    ASSERT_EQ(chmod(Dir.Path().fn_str(), 0755), 0);
    ASSERT_EQ(chmod(path.fn_str(), 0444), 0);
    const wxString report = Dir.Join("report.txt");
    WriteBytes(report, "");
    // The report is created beforehand and opened to all, because the child may be unable to
    // create a file in this directory.
    ASSERT_EQ(chmod(report.fn_str(), 0666), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is given up, the process may no longer change its
        // group. A run that is already unprivileged skips this. Exit code 3 tells a failed switch
        // apart from a wrong check result, which gives 1.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(3);
        }
        CacheDbLogCaptureClass log;
        // The child opens its own session, as SQLite connections must not be carried across a
        // fork.
        soci::session session;
        const CacheDbCheckResult result = CacheDbCheck(session, TagCache());
        std::string text;
        for (const wxString& error : log.Errors()) {
            // Each record ends with a separator byte, so the parent can count records even if a
            // message contains line breaks.
            text += std::string(error.utf8_str()) + "\x1e";
        }
        WriteBytes(report, text);
        // Ends the child without running destructors or exit handlers; a normal return would let
        // it destroy the fixture's directory and carry on with the test run. The report is already
        // on disk, since WriteBytes closed its stream.
        _exit(result == CACHE_DB_FAILED ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code is meaningful only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string errors = ReadBytes(report);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\x1e'), 1) << errors;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(errors.rfind("Could not read tag sqlite file: " + std::string(path.utf8_str()) + " cannot be written", 0),
              0u)
        << errors;
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(CacheDbCheckTest, MissingSettingsDirectoryIsSkippedSilently) {
    CacheDbLogCaptureClass log;
    CacheDbCheckClass check = TagCache();
    check.DbFileName = wxFileName(Dir.Join("removed/tags.db"));
    EXPECT_EQ(CacheDbCheck(Session, check), CACHE_DB_SKIPPED);
    EXPECT_TRUE(log.Records.empty());
    // The check must not create the missing directory either.
    EXPECT_FALSE(wxFileName::DirExists(Dir.Join("removed")));
}

TEST_F(CacheDbCheckTest, DetectorDatabaseIsBuiltFromItsOwnScript) {
    CacheDbLogCaptureClass log;
    EXPECT_EQ(CacheDbCheck(Session, DetectorCache()), CACHE_DB_REBUILT);
    // Reuses the same Session straight away, which works because the check leaves it closed.
    EXPECT_EQ(CacheDbCheck(Session, DetectorCache()), CACHE_DB_CURRENT);
    soci::session reader;
    Open(reader, Dir.Join("detectors.db"));
    EXPECT_EQ(SqliteSchemaVersion(reader), 9);
    EXPECT_EQ(Count(reader, "call_stacks"), 0);
    // The counterpart of the tag cache's "wal": the mode follows UseWal, which this description
    // leaves unset.
    EXPECT_NE(JournalMode(Dir.Join("detectors.db")), "wal");
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(CacheDbCheckTest, MissingScriptLogsTheFailedRebuild) {
    CacheDbLogCaptureClass log;
    CacheDbCheckClass check = TagCache();
    check.SchemaScript = wxFileName(Dir.Join("gone.sql"));
    EXPECT_EQ(CacheDbCheck(Session, check), CACHE_DB_FAILED);
    ASSERT_EQ(log.Errors().size(), 1u);
    // The record has to name the script that could not be read, not just the database.
    EXPECT_NE(log.Errors()[0].Find("gone.sql"), wxNOT_FOUND);
}

}  // namespace
}  // namespace qvn
