// The cache databases of the settings directory and the check that keeps their
// schema current: a database whose stored schema version is not the one this
// build expects is dropped and rebuilt from its schema script, and one that
// SQLite cannot read is moved aside and built anew.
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

// Which cache a check is for: the word its error records use ("tag" or
// "detector").
enum CacheDbKind {
    CACHE_DB_TAGS = 0,
    CACHE_DB_DETECTORS,
};

// One database to check.
struct CacheDbCheckClass {
    wxFileName DbFileName;    // the database file (created when missing)
    int ExpectedVersion = 0;  // the version this build expects
    wxFileName SchemaScript;  // the script that builds the schema
    bool UseWal = false;      // switch the file to write-ahead logging
    CacheDbKind Kind = CACHE_DB_TAGS;
};

// Checks one database:
// 1. A missing directory skips the file silently (the settings directory is
//    reported elsewhere).
// 2. A directory or any other entry that is not a regular file in the file's
//    place, a file SQLite cannot open, and one it can only read are reported
//    by name and left alone (CACHE_DB_FAILED): the features that need the
//    database stay off.
// 3. Opens `session` on the file with SqliteOpen (busy timeout included);
//    SQLite creates a missing file, which then shows version 0.
// 4. A file SQLite cannot read as a database (not one, a broken header, or
//    pages that fail its quick check) is never rebuilt in place: it is moved
//    aside to the same name + ".damaged" (with its write-ahead log, over the
//    generation kept before), a new file is built from the script, and one
//    error record names the file, what was wrong and that it will be
//    re-indexed (CACHE_DB_REBUILT).
// 5. When SqliteSchemaVersion differs from the expected one (0 too), the
//    script rebuilds the database (SqliteSqlScript).
// 6. A current or rebuilt database is switched to write-ahead logging when
//    asked, so that readers and writers in other connections do not block.
// 7. Closes the session.
// Every failure is one error record, "Could not read tag sqlite file:" (or
// "detector") with the file's path and SQLite's or the system's message.
// Never throws.
CacheDbCheckResult CacheDbCheck(soci::session& session, const CacheDbCheckClass& check);

}  // namespace qvn
