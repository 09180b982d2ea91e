// The thin layer every database of the program goes through: opening a SOCI
// session on an SQLite file, schema versions, rebuilding a database from a
// script, and the two SQL fragments (escaped LIKE patterns, integer IN lists).
//
// Errors: no SQL error leaves these functions as an exception. Each one is
// caught where the statement runs, reported by a debug assertion carrying the
// error text, and turned into a false result, -1 or an error text.
//
// Threads: a session belongs to one thread at a time; these functions take no
// lock and may be called from any thread on a session that thread owns.
//
// SOCI's SQLite header wraps sqlite3.h in the namespace sqlite_api: code that
// needs SQLite's own calls includes this header (never <sqlite3.h> as well)
// and calls them as sqlite_api::sqlite3_... on SqliteNativeHandle.
#pragma once

#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <exception>
#include <string>
#include <unordered_set>
#include <vector>

#include "project/db/sqlite_error_report.h"

namespace qvn {

// Milliseconds a statement waits for another connection's lock before it fails
// with SQLite's busy error. Every session the program opens gets it.
constexpr int kSqliteBusyTimeoutMs = 200;

// The escape character of every LIKE pattern built by SqliteSqlLikeEscape.
constexpr char kSqliteLikeEscape = '^';

// ---------------------------------------------------------------------------
// Sessions

// Opens `session` with the SQLite 3 back end on the file `fileName` (created by
// SQLite when missing) and sets its busy timeout to kSqliteBusyTimeoutMs.
// The path goes to SOCI quoted as db="..." so that blanks and '=' survive its
// connect-string parser; a path holding a double quote cannot be quoted and is
// refused. On any error the session is left closed (a later call may start
// afresh), a debug assertion carries the error text, and the result is false.
bool SqliteOpen(soci::session& session, const wxString& fileName);

// Same as SqliteOpen, with the error text handed back instead of only asserted.
bool SqliteOpen(soci::session& session, const wxString& fileName, wxString& error);

// The SOCI connect string that names `fileName` (db="..."); empty when the path
// holds a double quote, which SOCI's parser cannot carry.
std::string SqliteConnectString(const wxString& fileName);

// The native connection behind an open SQLite session, or null when the session
// is not connected or is not an SQLite session. Owned by the session.
sqlite_api::sqlite3* SqliteNativeHandle(soci::session& session);

// Sets the busy timeout of an open session. False when the session is not open.
bool SqliteSetBusyTimeout(soci::session& session, int milliseconds);

// Switches the database of an open session to write-ahead logging, so that
// readers and one writer in other connections or processes do not block each
// other. The mode is stored in the file and holds for later connections.
// False with `error` set when the database refuses (not a database, locked).
bool SqliteSetWalMode(soci::session& session, wxString& error);

// ---------------------------------------------------------------------------
// Schema

// The database's schema version: the first version_number of the table
// schema_version; 0 when that table is missing or holds no row; -1 on an SQL
// error (session not open, file not a database).
int SqliteSchemaVersion(soci::session& session);

// Appends the name of every table except sqlite_sequence (and, withViews, of
// every view) to `tables`, in the order SQLite lists them. False with `error`
// set on an SQL error.
bool SqliteTables(soci::session& session, std::vector<std::string>& tables, wxString& error, bool withViews = false);

// Drops every table of the database, then runs the whole script file with one
// sqlite3_exec call: its statements run in order and the first failing one ends
// the run, leaving the effects of the statements before it. The script's text
// is read whole (byte-order mark, else UTF-8, else the local charset) and handed
// to SQLite as UTF-8. False with `error` set to SQLite's message when a drop or
// a statement fails, or when the file cannot be read (the tables are dropped by
// then; the caller reports the failure).
bool SqliteSqlScript(const wxFileName& sqlScriptFileName, soci::session& session, wxString& error);

// Creates the index `name` with `createSql` unless it exists (one dropped for
// a bulk walk, say). The sort of CREATE INDEX goes faster in runs that fit the
// processor's caches, sorted by helper threads, than in one run of the whole
// page cache: it runs with a page cache of kIndexBuildCacheKibibytes and
// kIndexBuildThreads threads (the session's cache size is put back after).
// Throws on an SQL error.
constexpr int kIndexBuildCacheKibibytes = 2048;
constexpr int kIndexBuildThreads = 4;
void SqliteEnsureIndex(soci::session& session, const std::string& name, const std::string& createSql);

// The integers of the first column of the query's rows. Throws on an SQL error.
std::unordered_set<int> SqliteIntSet(soci::session& session, const std::string& sql);

// ---------------------------------------------------------------------------
// SQL fragments

// "(1,2,3)" for the ids 1, 2, 3; "()" for none. Only for integer ids read from
// the database: the result is appended to SQL text.
std::string SqliteSqlInList(const std::vector<int>& ids);

// `value` with `escapeChar` put before every '%', '_', single quote and before
// the escape character itself, so that the pattern matches the value literally
// under LIKE ... ESCAPE '<escapeChar>'. The result is only ever (part of) a bound
// parameter value, never spliced into SQL text.
std::string SqliteSqlLikeEscape(const std::string& value, char escapeChar);

// The upper bound of a prefix range (column BETWEEN prefix AND the result):
// the prefix followed by the byte 0xFF, which UTF-8 never holds, so the range
// holds every text that starts with the prefix, whatever bytes follow, and
// nothing else. Holds under NOCASE as well, which folds ASCII letters only.
std::string PrefixRangeEnd(const std::string& prefix);

// `name` as an SQL identifier: between double quotes, every double quote inside
// doubled. For names that come from the database itself (sqlite_master).
std::string SqliteQuoteIdentifier(const std::string& name);

// The row id of the last insert on the connection behind `stmt` (a statement of
// an SQLite session). 0 when the connection has inserted nothing.
long long SqliteLastInsertId(soci::statement& stmt);

// The text of a caught error: SOCI's own message without the query appended,
// else what().
wxString SqliteErrorText(const std::exception& e);

// A query of a lookup failed: the debug assertion with `where` and the error
// text, and the error ERR_TAG_CACHE_READ with the same text in the user's
// error log, so that a broken cache database does not just look empty. Any
// thread.
void SqliteLookupFailed(const wxString& where, const std::exception& e);

}  // namespace qvn
