#include "project/cache_db.h"

#include "project/errors.h"
#include "project/sqlite.h"

#include <wx/debug.h>

namespace qvn {

namespace {

// Whether SQLite finds the pages of the file sound (a file damaged past its
// first pages still shows its schema version). quick_check also reports NULLs
// in NOT NULL columns, and SQLite 3.40 reports them wrongly for WITHOUT ROWID
// tables whose key order differs from the column order (token_tags): those
// lines say nothing about damage and are passed over.
bool PagesAreSound(soci::session& session) {
    try {
        soci::rowset<std::string> lines = session.prepare << "PRAGMA quick_check";
        for (const std::string& line : lines) {
            if (line != "ok" && line.rfind("NULL value in ", 0) != 0) {
                return false;
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

CacheDbCheckResult CheckOpenSession(soci::session& session, const CacheDbCheckClass& check) {
    CacheDbCheckResult result = CACHE_DB_CURRENT;
    int version = SqliteSchemaVersion(session);
    // A damaged database is rebuilt like an outdated one; when even that
    // fails, the user learns of it from SQLite's message.
    if (version != check.ExpectedVersion || !PagesAreSound(session)) {
        wxString error;
        if (!SqliteSqlScript(check.SchemaScript, session, error)) {
            EditorLogError(ERR_TAG_CACHE_READ, error);
            return CACHE_DB_FAILED;
        }
        result = CACHE_DB_REBUILT;
    }
    if (check.UseWal) {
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
    wxString error;
    if (!SqliteOpen(session, check.DbFileName.GetFullPath(), error)) {
        return CACHE_DB_FAILED;
    }
    CacheDbCheckResult result = CACHE_DB_FAILED;
    try {
        result = CheckOpenSession(session, check);
    } catch (const std::exception& e) {
        wxFAIL_MSG(SqliteErrorText(e));
    }
    session.close();
    return result;
}

}  // namespace qvn
