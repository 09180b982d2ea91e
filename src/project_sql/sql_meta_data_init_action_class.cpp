/*
 * Probes each cache session with a trivial query and opens it on its file when no answer comes, so
 * that running the step again leaves working sessions alone.
 */
#include "project_sql/sql_meta_data_init_action_class.h"

#include "project/db/sqlite.h"
#include "project_sql/sql_globals_class.h"

namespace qvn {

bool SqlSessionAnswers(soci::session& session) {
    // A session that is not open has no backend and could not run the query.
    if (!session.get_backend()) {
        return false;
    }
    try {
        // Starts at 0, so that a query that fills in nothing does not count as an answer.
        int one = 0;
        session << "SELECT 1", soci::into(one);
        return one == 1;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

void OpenWhenClosed(soci::session& session, bool answered, const wxFileName& fileName) {
    if (!answered && fileName.FileExists()) {
        // The outcome is not looked at: a failed open does not stop the step.
        SqliteOpen(session, fileName.GetFullPath());
    }
}

}  // namespace

SqlMetaDataInitActionClass::SqlMetaDataInitActionClass(SqlGlobalsClass& sqlGlobals,
                                                       RunningThreadsClass& runningThreads, int eventId)
    : BlockingSequenceStepClass(runningThreads, eventId), SqlGlobals(sqlGlobals) {}

void SqlMetaDataInitActionClass::DoExecute() {
    bool detectorAnswered = SqlSessionAnswers(SqlGlobals.DetectorSession);
    OpenWhenClosed(SqlGlobals.ResourceSession, SqlSessionAnswers(SqlGlobals.ResourceSession),
                   SqlGlobals.ResourceDbFileName);
    OpenWhenClosed(SqlGlobals.DetectorSession, detectorAnswered, SqlGlobals.DetectorDbFileName);
}

}  // namespace qvn
