#include "project/tasks/task_events.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_ACTION_PROGRESS, ActionProgressEventClass);
wxDEFINE_EVENT(EVENT_ACTION_COMPLETE, ActionEventClass);
wxDEFINE_EVENT(EVENT_SEQUENCE_START, wxCommandEvent);
wxDEFINE_EVENT(EVENT_SEQUENCE_PROGRESS, SequenceProgressEventClass);
wxDEFINE_EVENT(EVENT_SEQUENCE_COMPLETE, wxCommandEvent);
wxDEFINE_EVENT(EVENT_PROCESS_IN_PROGRESS, wxCommandEvent);
wxDEFINE_EVENT(EVENT_PROCESS_COMPLETE, wxCommandEvent);
wxDEFINE_EVENT(EVENT_PROCESS_FAILED, wxCommandEvent);

}  // namespace qvn
