// The step that refreshes the detected connections of the SQL globals from
// the detector database. GUI thread.
#pragma once

#include <vector>

#include <soci/soci.h>
#include <wx/filename.h>

#include "project/tasks/sequence_class.h"
#include "project_sql/database_tag_class.h"

namespace qvn {

class SqlGlobalsClass;

// The detected connections of the source directories that can be connected
// to: those with a host and a database name, and SQLite ones with a database
// file (their Schema), read on an open detector-database session (empty when
// it is closed). Errors are logged by the finder; the rows read before one
// are kept.
std::vector<DatabaseTagClass> DetectedDatabaseTags(soci::session& detectorSession,
                                                   const std::vector<wxFileName>& sourceDirs);

// DetectedDatabaseTags of the enabled source directories on the SQL globals'
// detector session.
std::vector<DatabaseTagClass> UsableDetectedDatabaseTags(SqlGlobalsClass& sqlGlobals);

// Replaces the detected entries of `tags` with DetectedDatabaseTags read on
// `detectorSession`, after the user-defined ones, which stay as they are.
void ReplaceDetectedDatabaseTags(std::vector<DatabaseTagClass>& tags, soci::session& detectorSession,
                                 const std::vector<wxFileName>& sourceDirs);

// Replaces the detected entries of SqlGlobalsClass::DatabaseTags with those
// read afresh, after the user-defined ones.
class SqlMetaDataLoadActionClass : public BlockingSequenceStepClass {
public:
    SqlMetaDataLoadActionClass(SqlGlobalsClass& sqlGlobals, RunningThreadsClass& runningThreads, int eventId);

    SqlGlobalsClass& SqlGlobals;

protected:
    void DoExecute() override;
};

}  // namespace qvn
