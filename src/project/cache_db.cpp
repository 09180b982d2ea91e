#include "project/cache_db.h"

#include "project/errors.h"
#include "project/sqlite.h"

#include <wx/debug.h>

namespace qvn {

namespace {

CacheDbCheckResult CheckOpenSession(soci::session& session, const CacheDbCheckClass& check) {
    CacheDbCheckResult result = CACHE_DB_CURRENT;
    int version = SqliteSchemaVersion(session);
    if (version != check.ExpectedVersion) {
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
