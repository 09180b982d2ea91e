/*
 * Gives storage to the event types that the header only declares; wxWidgets assigns each one its
 * own id at start-up, so one definition must serve the whole program.
 */
#include "project/tasks/task_events.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_ACTION_PROGRESS, ActionProgressEventClass);
wxDEFINE_EVENT(EVENT_ACTION_COMPLETE, ActionEventClass);
wxDEFINE_EVENT(EVENT_SEQUENCE_START, wxThreadEvent);
wxDEFINE_EVENT(EVENT_SEQUENCE_PROGRESS, SequenceProgressEventClass);
wxDEFINE_EVENT(EVENT_SEQUENCE_COMPLETE, wxThreadEvent);
wxDEFINE_EVENT(EVENT_PROCESS_IN_PROGRESS, wxThreadEvent);
wxDEFINE_EVENT(EVENT_PROCESS_COMPLETE, wxThreadEvent);
wxDEFINE_EVENT(EVENT_PROCESS_FAILED, wxThreadEvent);

}  // namespace qvn
