/*
 * Opens, queries and closes the JavaScript tag database through SOCI. The start step opens the
 * session when the file is there; one prefix query is then prepared on it, with its parameters and
 * row fields bound by address, and Next hands out row after row. New key bounds reach the prepared
 * statement in place, while a changed directory list needs a new statement. Closing drops the
 * statement before the session it runs on.
 */
#include "project/state/app_services.h"

#include "project/files/assets.h"
#include "project/index/file_tags.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"

#include <wx/intl.h>

namespace qvn {

void CloseSession(soci::session& session) {
    try {
        // A session that was never opened, or is closed already, has no backend, so a repeated
        // call does nothing.
        if (session.get_backend()) {
            session.close();
        }
    } catch (const std::exception&) {
        // Closing at exit: nothing more can be done about it.
    }
}

// Members are built in declaration order, so Session has to stay ahead of Finder, which receives
// it here. Completion, declared after both, is destroyed before them.
JsTagCacheClass::JsTagCacheClass(AppStateClass& appState)
    : AppState(appState), Session(), Finder(Session), FileName(JsTagCacheAsset()) {}

void JsTagCacheClass::Close() {
    Completion.Unprepare();
    // Left set, the flag would make PrepareCompletion skip the query on the next opened session.
    CompletionPrepared = false;
    CloseSession(Session);
}

void JsTagCacheClass::PrepareCompletion() {
    if (!CompletionPrepared) {
        Finder.Prepare(Completion, true);
        CompletionPrepared = true;
    }
}

// SOCI binds by position, so these calls follow the select list in DoPrepare, and each fetch
// writes straight into the fields.
void JsTagResultClass::DoBind(soci::statement& stmt) {
    stmt.exchange(soci::into(RowId));
    stmt.exchange(soci::into(RowFileTagId));
    stmt.exchange(soci::into(RowSourceId));
    stmt.exchange(soci::into(RowKey));
    stmt.exchange(soci::into(RowIdentifier));
    stmt.exchange(soci::into(RowSignature));
    stmt.exchange(soci::into(RowComment));
    stmt.exchange(soci::into(RowLineNumber));
    stmt.exchange(soci::into(RowColumnPosition));
    // A tag whose file row is missing comes back with NULLs from the left join.
    stmt.exchange(soci::into(RowFullPath, FullPathIndicator));
    // Without an indicator SOCI throws on a NULL, so the nine columns bound without one must hold
    // values.
    stmt.exchange(soci::into(RowIsNew, IsNewIndicator));
}

// The row fields are one row ahead of Tag: the row fetched earlier is copied first, because Fetch
// overwrites the fields.
void JsTagResultClass::Next() {
    Tag.Id = RowId;
    Tag.FileTagId = RowFileTagId;
    Tag.SourceId = RowSourceId;
    Tag.Key = CharToIcu(RowKey.c_str());
    Tag.Identifier = CharToIcu(RowIdentifier.c_str());
    Tag.Signature = CharToIcu(RowSignature.c_str());
    Tag.Comment = CharToIcu(RowComment.c_str());
    Tag.LineNumber = RowLineNumber;
    Tag.ColumnPosition = RowColumnPosition;
    Tag.FullPath = FullPathIndicator == soci::i_ok ? CharToWx(RowFullPath.c_str()) : wxString();
    Tag.IsNew = IsNewIndicator == soci::i_ok && RowIsNew > 0;
    Fetch();
}

void NearMatchJsTagResultClass::Set(const UnicodeString& key, const std::vector<wxFileName>& sourceDirs) {
    // The statement holds the addresses of KeyStart and KeyEnd, so assigning them is enough for
    // the next execution.
    KeyStart = IcuToChar(key);
    KeyEnd = PrefixRangeEnd(KeyStart);
    std::vector<std::string> dirs;
    for (const wxFileName& dir : sourceDirs) {
        dirs.push_back(WxToChar(FileTagDirectoryForm(dir)));
    }
    // The directories are placeholders of the statement text: a prepared
    // statement cannot take another list.
    if (dirs != SourceDirs) {
        // The old statement is bound to the strings replaced here, so it has to be prepared again
        // before it runs. An equal list is left untouched for the same reason; the same
        // directories in another order count as a new list.
        SourceDirs = dirs;
        PrepareAgain();
    }
}

bool NearMatchJsTagResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    std::string sql =
        "SELECT r.id, r.file_tag_id, r.source_id, r.key, r.identifier, r.signature, r.comment, r.line_number, "
        "r.column_position, f.full_path, is_new "
        "FROM resources r LEFT JOIN file_tags f ON(r.file_tag_id = f.file_tag_id) "
        "LEFT JOIN sources s ON(s.source_id = r.source_id) "
        "WHERE key BETWEEN ? AND ? AND identifier = key";
    // Three directories give "IN(?,?,?)". Without any, the condition is left out and tags of all
    // sources qualify.
    if (!SourceDirs.empty()) {
        sql += " AND s.directory IN(?";
        for (size_t i = 1; i < SourceDirs.size(); ++i) {
            sql += ",?";
        }
        sql += ")";
    }
    sql += " ORDER BY key";
    if (doLimit) {
        sql += " LIMIT 100";
    }
    try {
        stmt.prepare(sql);
        stmt.exchange(soci::use(KeyStart));
        stmt.exchange(soci::use(KeyEnd));
        // The loop variable is a reference because SOCI keeps the address until execution; a copy
        // would be gone by then. The order follows the question marks: both key bounds, then the
        // directories.
        for (std::string& dir : SourceDirs) {
            stmt.exchange(soci::use(dir));
        }
        return true;
    } catch (const std::exception& e) {
        wxFAIL_MSG("qvn::NearMatchJsTagResultClass::DoPrepare " + SqliteErrorText(e));
    }
    return false;
}

JsTagInitActionClass::JsTagInitActionClass(JsTagCacheClass& cache, RunningThreadsClass& pool, int eventId)
    : BlockingSequenceStepClass(pool, eventId), Cache(cache) {}

void JsTagInitActionClass::DoExecute() {
    SetStatus(_("JS Tag Cache Init"));
    try {
        // The probe throws on a session that is not connected; one that answers is kept as it is.
        Cache.Session << "SELECT 1";
        return;
    } catch (const std::exception&) {
        // Not open yet: open it below when the file is there.
    }
    wxString path = Cache.FileName.GetFullPath();
    // By default SQLite creates a missing file when it opens one, so the file is looked for first.
    if (!wxFileName::FileExists(path)) {
        return;
    }
    // A session that failed the probe may still have a backend, which is released before the new
    // opening.
    CloseSession(Cache.Session);
    SqliteOpen(Cache.Session, path);
}

}  // namespace qvn
