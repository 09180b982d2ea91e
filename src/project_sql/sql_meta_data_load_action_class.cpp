#include "project_sql/sql_meta_data_load_action_class.h"

#include <algorithm>

#include "project/app_state.h"
#include "project_sql/sql_globals_class.h"

namespace qvn {

std::vector<DatabaseTagClass> UsableDetectedDatabaseTags(SqlGlobalsClass& sqlGlobals) {
    DatabaseTagFinderClass finder(sqlGlobals.DetectorSession);
    std::vector<DatabaseTagClass> usable;
    if (!sqlGlobals.DetectorSession.get_backend()) {
        return usable;
    }
    for (DatabaseTagClass& tag : finder.All(sqlGlobals.AppState.AllEnabledSourceDirectories())) {
        // A detected SQLite row has no host: its file is its Schema.
        bool sqlite = tag.Driver == DatabaseTagClass::SQLITE;
        if (!tag.Schema.isEmpty() && (sqlite || !tag.Host.isEmpty())) {
            usable.push_back(tag);
        }
    }
    return usable;
}

SqlMetaDataLoadActionClass::SqlMetaDataLoadActionClass(SqlGlobalsClass& sqlGlobals,
                                                       RunningThreadsClass& runningThreads, int eventId)
    : BlockingSequenceStepClass(runningThreads, eventId), SqlGlobals(sqlGlobals) {}

void SqlMetaDataLoadActionClass::DoExecute() {
    std::vector<DatabaseTagClass>& tags = SqlGlobals.DatabaseTags;
    tags.erase(std::remove_if(tags.begin(), tags.end(), [](const DatabaseTagClass& tag) { return tag.IsDetected; }),
               tags.end());
    for (const DatabaseTagClass& tag : UsableDetectedDatabaseTags(SqlGlobals)) {
        tags.push_back(tag);
    }
}

}  // namespace qvn
