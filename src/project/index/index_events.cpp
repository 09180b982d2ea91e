/*
 * Defines the file-count event type once, so its declaration links.
 */
#include "project/index/index_events.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_PROJECT_FILE_COUNT_COMPLETE, ProjectFileCountEventClass);

}  // namespace qvn
