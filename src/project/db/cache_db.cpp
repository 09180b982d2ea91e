#include "project/db/cache_db.h"

#include "project/state/errors.h"
#include "project/db/sqlite.h"

#include <wx/debug.h>
#include <wx/intl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qvn {

namespace {

// One error record about the database, under the word of its kind; both kinds
// share the fix of the tag cache's read error.
void LogCacheError(const CacheDbCheckClass& check, const wxString& detail) {
    if (check.Kind == CACHE_DB_TAGS) {
        EditorLogError(ERR_TAG_CACHE_READ, detail);
        return;
    }
    wxString error;
    wxString fix;
    SplitErrorAndFix(BuildErrorMessage(ERR_TAG_CACHE_READ, detail), error, fix);
    EditorLogErrorFix(_("Could not read detector sqlite file:") + detail, fix);
}

wxString SystemErrorText(int number) {
    return wxString::FromUTF8(std::strerror(number));
}

// Whether something other than a regular file (or a link to one) holds the
// database's name; it is reported and left alone.
bool RefuseNonFile(const CacheDbCheckClass& check, const wxString& path) {
    struct stat info {};
    if (::stat(path.fn_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return false;
    }
    const wxString what = S_ISDIR(info.st_mode) ? _("is a directory") : _("is not a regular file");
    LogCacheError(check, " " + path + " " + what + _(", not a database: the features that need it stay off."));
    return true;
}

// The first line of SQLite's quick check that tells of damage; empty when the
// pages are sound. quick_check also reports NULLs in NOT NULL columns, and
// SQLite 3.40 reports them wrongly for WITHOUT ROWID tables whose key order
// differs from the column order (token_tags): those lines say nothing about
// damage and are passed over.
wxString PageDamage(soci::session& session) {
    try {
        soci::rowset<std::string> lines = session.prepare << "PRAGMA quick_check";
        for (const std::string& line : lines) {
            if (line != "ok" && line.rfind("NULL value in ", 0) != 0) {
                return wxString::FromUTF8(line);
            }
        }
        return wxString();
    } catch (const std::exception& e) {
        return SqliteErrorText(e);
    }
}

// What makes the open file unusable as SQLite (its header, its schema or its
// pages), empty when nothing does.
wxString Damage(soci::session& session) {
    try {
        int tables = 0;
        session << "SELECT COUNT(*) FROM sqlite_master", soci::into(tables);
    } catch (const std::exception& e) {
        // SQLite's own words ("file is not a database"), without SOCI's.
        const char* message = sqlite_api::sqlite3_errmsg(SqliteNativeHandle(session));
        return message ? wxString::FromUTF8(message) : SqliteErrorText(e);
    }
    return PageDamage(session);
}

// Moves the file aside to damagedPath, its write-ahead log with it, over the
// generation kept before; the shared-memory index is dropped. A log left
// beside the new file would be replayed into it.
bool MoveAside(const wxString& path, const wxString& damagedPath, wxString& error) {
    const std::string from(path.fn_str());
    const std::string to(damagedPath.fn_str());
    ::unlink((to + "-wal").c_str());
    ::unlink((to + "-shm").c_str());
    if (::rename(from.c_str(), to.c_str()) != 0) {
        error = SystemErrorText(errno);
        return false;
    }
    if (::rename((from + "-wal").c_str(), (to + "-wal").c_str()) != 0 && errno != ENOENT) {
        error = SystemErrorText(errno);
        return false;
    }
    ::unlink((from + "-shm").c_str());
    return true;
}

// Opens the session on the file for writing; a file SQLite can only read or
// cannot open at all is reported by name.
bool OpenForWriting(soci::session& session, const CacheDbCheckClass& check, const wxString& path) {
    wxString error;
    if (!SqliteOpen(session, path, error)) {
        LogCacheError(check, " " + path + ": " + error + _(": the features that need it stay off."));
        return false;
    }
    if (sqlite_api::sqlite3_db_readonly(SqliteNativeHandle(session), "main") == 1) {
        session.close();
        LogCacheError(check, " " + path + _(" cannot be written: the features that need it stay off."));
        return false;
    }
    return true;
}

// Builds the schema from the script; a failure is logged.
bool RunSchemaScript(soci::session& session, const CacheDbCheckClass& check, const wxString& path) {
    wxString error;
    if (SqliteSqlScript(check.SchemaScript, session, error)) {
        return true;
    }
    LogCacheError(check, " " + path + ": " + error);
    return false;
}

// The damaged file goes aside and a new one is built in its place.
CacheDbCheckResult ReplaceDamaged(soci::session& session, const CacheDbCheckClass& check, const wxString& path,
                                  const wxString& damage) {
    session.close();
    const wxString damagedPath = path + ".damaged";
    wxString error;
    if (!MoveAside(path, damagedPath, error)) {
        LogCacheError(check, " " + path + ": " + damage + _(". It could not be moved aside (") + error +
                                 _("): the features that need it stay off."));
        return CACHE_DB_FAILED;
    }
    if (!OpenForWriting(session, check, path) || !RunSchemaScript(session, check, path)) {
        return CACHE_DB_FAILED;
    }
    const wxString refill = check.Kind == CACHE_DB_TAGS
                                ? _("; it will be re-indexed at the next Search ... Index.")
                                : _("; it will be re-indexed at the next run of the detectors.");
    LogCacheError(check, " " + path + ": " + damage + _(". It was moved aside as ") + damagedPath +
                             _(" and created anew") + refill);
    return CACHE_DB_REBUILT;
}

CacheDbCheckResult CheckOpenSession(soci::session& session, const CacheDbCheckClass& check, const wxString& path) {
    CacheDbCheckResult result = CACHE_DB_CURRENT;
    const wxString damage = Damage(session);
    if (!damage.empty()) {
        result = ReplaceDamaged(session, check, path, damage);
    } else if (SqliteSchemaVersion(session) != check.ExpectedVersion) {
        result = RunSchemaScript(session, check, path) ? CACHE_DB_REBUILT : CACHE_DB_FAILED;
    }
    if (result != CACHE_DB_FAILED && check.UseWal) {
        wxString error;
        SqliteSetWalMode(session, error);
    }
    return result;
}

}  // namespace

CacheDbCheckResult CacheDbCheck(soci::session& session, const CacheDbCheckClass& check) {
    if (!check.DbFileName.DirExists()) {
        return CACHE_DB_SKIPPED;
    }
    const wxString path = check.DbFileName.GetFullPath();
    if (RefuseNonFile(check, path) || !OpenForWriting(session, check, path)) {
        return CACHE_DB_FAILED;
    }
    CacheDbCheckResult result = CACHE_DB_FAILED;
    try {
        result = CheckOpenSession(session, check, path);
    } catch (const std::exception& e) {
        wxFAIL_MSG(SqliteErrorText(e));
    }
    session.close();
    return result;
}

}  // namespace qvn
