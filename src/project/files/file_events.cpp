/*
 * Gives three of the header's declared event types the single definition they need for linking.
 */
#include "project/files/file_events.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_BACKGROUND_FILE_READ, wxThreadEvent);
wxDEFINE_EVENT(EVENT_BACKGROUND_FILE_READ_COMPLETE, wxThreadEvent);
wxDEFINE_EVENT(EVENT_FILE_MODIFIED_CHECK_COMPLETE, FilesModifiedEventClass);

}  // namespace qvn
