// Background task, sequence and outside-process event types.
#pragma once

#include <wx/event.h>

namespace qvn {

class ActionEventClass;                   // task completion (action_class.h)
class ActionProgressEventClass;           // task progress (action_class.h)
class SequenceProgressEventClass;         // sequence progress (sequence_class.h)

// ---------------------------------------------------------------------------
// Background tasks (posted through a task pool, queued; id = the task's event id)
// ---------------------------------------------------------------------------
// ActionProgressEventClass: a task started (percentage 0) or moved on.
wxDECLARE_EVENT(EVENT_ACTION_PROGRESS, ActionProgressEventClass);
// ActionEventClass: a task or a blocking sequence step ended.
wxDECLARE_EVENT(EVENT_ACTION_COMPLETE, ActionEventClass);

// ---------------------------------------------------------------------------
// Sequences (posted through the runner's pool, queued)
// ---------------------------------------------------------------------------
// wxThreadEvent, id 0, nothing: a sequence started.
wxDECLARE_EVENT(EVENT_SEQUENCE_START, wxThreadEvent);
// SequenceProgressEventClass, id -1: progress of the current step.
wxDECLARE_EVENT(EVENT_SEQUENCE_PROGRESS, SequenceProgressEventClass);
// wxThreadEvent, id -1, int = SEQUENCE_STOPPED when stopped: the sequence ended or was stopped.
wxDECLARE_EVENT(EVENT_SEQUENCE_COMPLETE, wxThreadEvent);

// ---------------------------------------------------------------------------
// Outside processes (posted to the runner's owner, queued; id = the command id)
// ---------------------------------------------------------------------------
// wxThreadEvent, id = the last command id, nothing: heartbeat every 300 ms.
wxDECLARE_EVENT(EVENT_PROCESS_IN_PROGRESS, wxThreadEvent);
// wxThreadEvent, string = the remaining output: the process exited with code 0.
wxDECLARE_EVENT(EVENT_PROCESS_COMPLETE, wxThreadEvent);
// wxThreadEvent, string = the remaining output: the process exited with another code or was killed.
wxDECLARE_EVENT(EVENT_PROCESS_FAILED, wxThreadEvent);

}  // namespace qvn
