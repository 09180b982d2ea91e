// Event types of the file tasks: background reads, modification checks, volumes.
#pragma once

#include <wx/event.h>

namespace qvn {

class FilesModifiedEventClass;            // file check result (file_modified_check.h)
class VolumeListEventClass;

// ---------------------------------------------------------------------------
// Changes made outside the program
// ---------------------------------------------------------------------------
// VolumeListEventClass (project/volume_list_action_class.h): the local mount points and the others.
wxDECLARE_EVENT(EVENT_VOLUME_LIST_COMPLETE, VolumeListEventClass);

// ---------------------------------------------------------------------------
// Background tasks (posted through a task pool, queued; id = the task's event id)
// ---------------------------------------------------------------------------
// FilesModifiedEventClass: the files found modified and deleted by a file check.
wxDECLARE_EVENT(EVENT_FILE_MODIFIED_CHECK_COMPLETE, FilesModifiedEventClass);
// wxThreadEvent, int = files read so far; extra long 1 when the file was a hit, else 0.
wxDECLARE_EVENT(EVENT_BACKGROUND_FILE_READ, wxThreadEvent);
// wxThreadEvent, int = the reader's mode (0 walk, 1 given files): a file reader finished.
wxDECLARE_EVENT(EVENT_BACKGROUND_FILE_READ_COMPLETE, wxThreadEvent);

}  // namespace qvn
