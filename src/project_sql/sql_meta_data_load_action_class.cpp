/*
 * Filters what the finder reads from the detector database down to connections that can be used,
 * and puts them in place of the older detected entries. The step and the discovery share this one
 * filter, so both apply the same conditions.
 */
#include "project_sql/sql_meta_data_load_action_class.h"

#include <algorithm>

#include "project/state/app_state.h"
#include "project_sql/sql_globals_class.h"

namespace qvn {

std::vector<DatabaseTagClass> DetectedDatabaseTags(soci::session& detectorSession,
                                                   const std::vector<wxFileName>& sourceDirs) {
    std::vector<DatabaseTagClass> usable;
    if (!detectorSession.get_backend()) {
        return usable;
    }
    DatabaseTagFinderClass finder(detectorSession);
    for (DatabaseTagClass& tag : finder.All(sourceDirs)) {
        // A detected SQLite row has no host: its file is its Schema.
        bool sqlite = tag.Driver == DatabaseTagClass::SQLITE;
        // A SQLite row with Schema "/data/a.db" and no host is kept, while a row of another driver
        // with Schema "shop" and no host is dropped.
        if (!tag.Schema.isEmpty() && (sqlite || !tag.Host.isEmpty())) {
            usable.push_back(tag);
        }
    }
    return usable;
}

std::vector<DatabaseTagClass> UsableDetectedDatabaseTags(SqlGlobalsClass& sqlGlobals) {
    return DetectedDatabaseTags(sqlGlobals.DetectorSession, sqlGlobals.AppState.AllEnabledSourceDirectories());
}

void ReplaceDetectedDatabaseTags(std::vector<DatabaseTagClass>& tags, soci::session& detectorSession,
                                 const std::vector<wxFileName>& sourceDirs) {
    // remove_if keeps the order of the entries that stay: user A, detected B, user C with a newly
    // found D becomes A, C, D. With a closed detector session the old detected entries still go
    // and none are added.
    tags.erase(std::remove_if(tags.begin(), tags.end(), [](const DatabaseTagClass& tag) { return tag.IsDetected; }),
               tags.end());
    for (const DatabaseTagClass& tag : DetectedDatabaseTags(detectorSession, sourceDirs)) {
        tags.push_back(tag);
    }
}

SqlMetaDataLoadActionClass::SqlMetaDataLoadActionClass(SqlGlobalsClass& sqlGlobals,
                                                       RunningThreadsClass& runningThreads, int eventId)
    : BlockingSequenceStepClass(runningThreads, eventId), SqlGlobals(sqlGlobals) {}

void SqlMetaDataLoadActionClass::DoExecute() {
    ReplaceDetectedDatabaseTags(SqlGlobals.DatabaseTags, SqlGlobals.DetectorSession,
                                SqlGlobals.AppState.AllEnabledSourceDirectories());
}

}  // namespace qvn
