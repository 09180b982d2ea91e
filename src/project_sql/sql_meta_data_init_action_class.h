// The start-up step that opens the two cache databases of the SQL globals:
// the tag cache "tags.db" (ResourceSession) and the detector database
// (DetectorSession). GUI thread.
#pragma once

#include <soci/soci.h>

#include "project/tasks/sequence_class.h"

namespace qvn {

class SqlGlobalsClass;

// True when the session is open and answers "SELECT 1".
bool SqlSessionAnswers(soci::session& session);

// Opens each session that does not answer yet, on its file, when the file
// exists (never creating it); an open session stays as it is, a missing file
// leaves its session closed. The step ends normally in every case.
class SqlMetaDataInitActionClass : public BlockingSequenceStepClass {
public:
    SqlMetaDataInitActionClass(SqlGlobalsClass& sqlGlobals, RunningThreadsClass& runningThreads, int eventId);

    SqlGlobalsClass& SqlGlobals;

protected:
    void DoExecute() override;
};

}  // namespace qvn
