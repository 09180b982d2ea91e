// The cache databases of the settings directory and the check that keeps their
// schema current: a database whose stored schema version is not the one this
// build expects is dropped and rebuilt from its schema script.
//
// Threads: CacheDbCheck runs on any thread (the version-check tasks run it on
// a worker of the sequence pool) on a session that the caller owns and that
// nothing else uses meanwhile.
#pragma once

#include <soci/soci.h>
#include <wx/filename.h>

namespace qvn {

// The schema versions this build expects.
constexpr int kTagCacheSchemaVersion = 32;       // "tags.db", script "resources.sql"
constexpr int kDetectorCacheSchemaVersion = 9;   // "detectors.db", script "detectors.sql"

// What one check did.
enum CacheDbCheckResult {
    CACHE_DB_SKIPPED = 0,  // the database's directory does not exist: nothing touched
    CACHE_DB_CURRENT,      // the stored version was the expected one
    CACHE_DB_REBUILT,      // every table was dropped and the script ran
    CACHE_DB_FAILED,       // could not open, or the rebuild failed
};

// One database to check.
struct CacheDbCheckClass {
    wxFileName DbFileName;    // the database file (created when missing)
    int ExpectedVersion = 0;  // the version this build expects
    wxFileName SchemaScript;  // the script that builds the schema
    bool UseWal = false;      // switch the file to write-ahead logging
};

// Checks one database:
// 1. A missing directory skips the file silently (the settings directory is
//    reported elsewhere).
// 2. Opens `session` on the file with SqliteOpen (busy timeout included);
//    SQLite creates a missing file, which then shows version 0.
// 3. When SqliteSchemaVersion differs from the expected one (0 and -1 too), or
//    SQLite's quick check finds damaged pages, the script rebuilds the
//    database (SqliteSqlScript); a failed rebuild is logged for the user with
//    EditorLogError(ERR_TAG_CACHE_READ, SQLite's message).
// 4. A current or rebuilt database is switched to write-ahead logging when
//    asked, so that readers and writers in other connections do not block.
// 5. Closes the session.
// A file that cannot be opened, and any other SQL error, is a debug assertion
// only. Never throws.
CacheDbCheckResult CacheDbCheck(soci::session& session, const CacheDbCheckClass& check);

}  // namespace qvn
