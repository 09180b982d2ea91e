// Temporary umbrella: includes every area's event header, and still declares
// the event types of the features that are to go beside their senders.
//
// The types are made once with wxNewEventType during static initialisation
// (wxDEFINE_EVENT), before the application object exists, and are constants
// from then on.
#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/thread.h>

#include "project/app/app_events.h"
#include "project/app/command_events.h"
#include "project/app/file_change_events.h"
#include "project/code_control/editor_events.h"
#include "project/files/file_events.h"
#include "project/index/index_events.h"
#include "project/tasks/event_sink.h"
#include "project/tasks/task_events.h"
#include "project/view/pane_ids.h"
#include "project_php/tag_events.h"
#include "project_sql/sql_events.h"

namespace qvn {

class OutlineSearchCompleteEventClass;     // outline lookup results (features/outline/outline_search_action_class.h)
class DbgpInitEventClass;                 // the DBGp event classes (features/debugger/dbgp_events.h)
class DbgpStatusEventClass;
class DbgpFeatureGetEventClass;
class DbgpFeatureSetEventClass;
class DbgpContinueEventClass;
class DbgpBreakpointSetEventClass;
class DbgpBreakpointUpdateEventClass;
class DbgpBreakpointRemoveEventClass;
class DbgpStackDepthEventClass;
class DbgpPropertyValueEventClass;
class DbgpPropertySetEventClass;
class DbgpBreakEventClass;
class DbgpBreakpointGetEventClass;
class DbgpContextGetEventClass;
class DbgpPropertyGetEventClass;
class DbgpEvalEventClass;
class DbgpContextNamesEventClass;
class DbgpBreakpointListEventClass;
class DbgpStackGetEventClass;
class DbgpErrorEventClass;
class FindInFilesHitEventClass;           // find-in-files hits (features/find_in_files)
class LintResultsEventClass;              // lint errors of one file (features/lint)
class LintResultsSummaryEventClass;       // counts of a project lint (features/lint)
class FinderHitEventClass;                // one word occurrence (features/finder)

class TotalTagSearchCompleteEventClass;

// ---------------------------------------------------------------------------
// Background tasks (posted through a task pool, queued; id = the task's event id)
// ---------------------------------------------------------------------------
// OutlineSearchCompleteEventClass: an outline lookup ended; carries one result per search string.
wxDECLARE_EVENT(EVENT_OUTLINE_SEARCH_COMPLETE, OutlineSearchCompleteEventClass);
// TotalTagSearchCompleteEventClass: a Razuv Urudav search ended, with its sorted hits and line number.
wxDECLARE_EVENT(EVENT_TOTAL_TAG_SEARCH_COMPLETE, TotalTagSearchCompleteEventClass);
// FindInFilesHitEventClass: every hit of one file found by a find-in-files task.
wxDECLARE_EVENT(EVENT_FIND_IN_FILES_HITS, FindInFilesHitEventClass);
// LintResultsEventClass: the errors of one linted file, in order (id = the task's event id).
wxDECLARE_EVENT(EVENT_LINT_RESULTS, LintResultsEventClass);
// LintResultsSummaryEventClass: files checked, with errors and skipped, at the end of a project lint.
wxDECLARE_EVENT(EVENT_LINT_SUMMARY, LintResultsSummaryEventClass);
// FinderHitEventClass: one occurrence of a double-clicked word (id = ID_FINDER_ACTION).
wxDECLARE_EVENT(EVENT_FINDER_HIT, FinderHitEventClass);

// ---------------------------------------------------------------------------
// DBGp messages (posted by the debugger listener through its pool, queued;
// id = the listener's event id)
// ---------------------------------------------------------------------------
// DbgpInitEventClass: the engine connected (app id, IDE key, language, protocol version, file URI).
wxDECLARE_EVENT(EVENT_DBGP_INIT, DbgpInitEventClass);
// DbgpStatusEventClass: status, reason, transaction id and message of a status reply.
wxDECLARE_EVENT(EVENT_DBGP_STATUS, DbgpStatusEventClass);
// DbgpFeatureGetEventClass: a feature, whether it is supported, and its data.
wxDECLARE_EVENT(EVENT_DBGP_FEATURE_GET, DbgpFeatureGetEventClass);
// DbgpFeatureSetEventClass: a feature and whether setting it succeeded.
wxDECLARE_EVENT(EVENT_DBGP_FEATURE_SET, DbgpFeatureSetEventClass);
// DbgpContinueEventClass: status and reason after run, a step or stop.
wxDECLARE_EVENT(EVENT_DBGP_CONTINUE, DbgpContinueEventClass);
// DbgpBreakpointSetEventClass: the engine's id and state of a new breakpoint.
wxDECLARE_EVENT(EVENT_DBGP_BREAKPOINT_SET, DbgpBreakpointSetEventClass);
// DbgpBreakpointUpdateEventClass: a breakpoint was updated (command, transaction id).
wxDECLARE_EVENT(EVENT_DBGP_BREAKPOINT_UPDATE, DbgpBreakpointUpdateEventClass);
// DbgpBreakpointRemoveEventClass: a breakpoint was removed (command, transaction id).
wxDECLARE_EVENT(EVENT_DBGP_BREAKPOINT_REMOVE, DbgpBreakpointRemoveEventClass);
// DbgpStackDepthEventClass: the depth of the stack.
wxDECLARE_EVENT(EVENT_DBGP_STACK_DEPTH, DbgpStackDepthEventClass);
// DbgpPropertyValueEventClass: the whole value of a property.
wxDECLARE_EVENT(EVENT_DBGP_PROPERTY_VALUE, DbgpPropertyValueEventClass);
// DbgpPropertySetEventClass: whether setting a property succeeded.
wxDECLARE_EVENT(EVENT_DBGP_PROPERTY_SET, DbgpPropertySetEventClass);
// DbgpBreakEventClass: whether the engine took the break request.
wxDECLARE_EVENT(EVENT_DBGP_BREAK, DbgpBreakEventClass);
// DbgpBreakpointGetEventClass: one breakpoint.
wxDECLARE_EVENT(EVENT_DBGP_BREAKPOINT_GET, DbgpBreakpointGetEventClass);
// DbgpContextGetEventClass: the properties of one context (locals, superglobals, ...).
wxDECLARE_EVENT(EVENT_DBGP_CONTEXT_GET, DbgpContextGetEventClass);
// DbgpPropertyGetEventClass: one property with its members.
wxDECLARE_EVENT(EVENT_DBGP_PROPERTY_GET, DbgpPropertyGetEventClass);
// DbgpEvalEventClass: the property an eval produced.
wxDECLARE_EVENT(EVENT_DBGP_EVAL, DbgpEvalEventClass);
// DbgpContextNamesEventClass: the names and ids of the contexts.
wxDECLARE_EVENT(EVENT_DBGP_CONTEXT_NAMES, DbgpContextNamesEventClass);
// DbgpBreakpointListEventClass: every breakpoint of the engine.
wxDECLARE_EVENT(EVENT_DBGP_BREAKPOINT_LIST, DbgpBreakpointListEventClass);
// DbgpStackGetEventClass: the stack frames, innermost first.
wxDECLARE_EVENT(EVENT_DBGP_STACK_GET, DbgpStackGetEventClass);
// DbgpErrorEventClass: an error reply (command, transaction id, code, message).
wxDECLARE_EVENT(EVENT_DBGP_ERROR, DbgpErrorEventClass);

// ---------------------------------------------------------------------------
// The debugger listener (posted through its pool, queued; id = the listener's event id)
// ---------------------------------------------------------------------------
// wxThreadEvent, int = the port actually bound: the listener listens.
wxDECLARE_EVENT(EVENT_DEBUGGER_LISTENING_STARTED, wxThreadEvent);
// wxThreadEvent, string = the system's text: opening, binding or listening failed; the listener ended.
wxDECLARE_EVENT(EVENT_DEBUGGER_LISTEN_ERROR, wxThreadEvent);
// wxThreadEvent, string = the system's text: an accept or a close failed, or a live connection was lost.
wxDECLARE_EVENT(EVENT_DEBUGGER_SOCKET_ERROR, wxThreadEvent);
// wxThreadEvent, string = label, " - ", text: one line of the protocol log.
wxDECLARE_EVENT(EVENT_DEBUGGER_LOG, wxThreadEvent);

// ---------------------------------------------------------------------------
// Outside processes (posted to the runner's owner, queued; id = the command id)
// ---------------------------------------------------------------------------
// wxCommandEvent, id = the check's event id, string = the new version or an
// error text (may be empty), int = the HTTP status (0: no reply): a version check ended.
wxDECLARE_EVENT(EVENT_VERSION_CHECK_COMPLETE, wxCommandEvent);

// ---------------------------------------------------------------------------
// The debugger feature and its view
// ---------------------------------------------------------------------------
// wxCommandEvent, string = a variable's full name, int = its context (0 locals, 1 globals): show its whole value.
wxDECLARE_EVENT(EVENT_DEBUGGER_VARIABLE_EXPAND, wxCommandEvent);
// wxCommandEvent, nothing (posted): a breakpoint was added to the list.
wxDECLARE_EVENT(EVENT_DEBUGGER_BREAKPOINT_ADDED, wxCommandEvent);
// wxCommandEvent, nothing: show the debugger panel (a start from the menu, or a session start).
wxDECLARE_EVENT(EVENT_DEBUGGER_SHOW_PANEL, wxCommandEvent);

// The event id of the word searches that follow a double click.
extern const int ID_FINDER_ACTION;

}  // namespace qvn
