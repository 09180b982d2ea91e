// Event types of the project index tasks.
#pragma once

#include <wx/event.h>

namespace qvn {

class ProjectFileCountEventClass;         // file count result (project_tag_actions.h)

// ---------------------------------------------------------------------------
// Background tasks (posted through a task pool, queued; id = the task's event id)
// ---------------------------------------------------------------------------
// ProjectFileCountEventClass: the files of the projects were counted (the cap and the count).
wxDECLARE_EVENT(EVENT_PROJECT_FILE_COUNT_COMPLETE, ProjectFileCountEventClass);

}  // namespace qvn
