// App-wide event types, the event classes that carry their data, and the two
// handler lists through which features talk to each other.
//
// Every app-wide event type of the program is declared here, one line each,
// with its payload class and what it carries. The types are made once with
// wxNewEventType during static initialisation (wxDEFINE_EVENT), before the
// application object exists, and are constants from then on.
//
// Threads: the event classes are plain values; EventSinkClass is GUI-thread
// only; EventSinkLockerClass may be used from any thread.
#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/thread.h>

namespace qvn {

class CodeControlClass;                   // the editor control (code editor)
class ProjectClass;                       // a project and its sources
class ActionEventClass;                   // task completion (action_class.h)
class ActionProgressEventClass;           // task progress (action_class.h)
class SequenceProgressEventClass;         // sequence progress (sequence_class.h)
class FilesModifiedEventClass;            // file check result (file_modified_check.h)
class TagCacheSearchCompleteEventClass;   // tag search result (project_php/tag_cache_search_action_class.h)
class OutlineSearchCompleteEventClass;     // outline lookup results (features/outline/outline_search_action_class.h)
class WorkingCacheCompleteEventClass;    // working cache built (project_php/working_cache_builder_class.h)
class ProjectFileCountEventClass;         // file count result (project_tag_actions.h)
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
class QueryCompleteEventClass;            // SQL statement result (project_sql)
class SqlMetaDataEventClass;              // SQL metadata discovery result (project_sql)
class FindInFilesHitEventClass;           // find-in-files hits (features/find_in_files)
class LintResultsEventClass;              // lint errors of one file (features/lint)
class LintResultsSummaryEventClass;       // counts of a project lint (features/lint)
class FinderHitEventClass;                // one word occurrence (features/finder)

class CodeControlEventClass;
class RenameEventClass;
class OpenFileCommandEventClass;
class OpenDbTableCommandEventClass;
class TotalTagSearchCompleteEventClass;
class ProjectEventClass;
class VolumeListEventClass;

// ---------------------------------------------------------------------------
// Application life cycle (published to every handler of the app's sink)
// ---------------------------------------------------------------------------
// wxCommandEvent, nothing: the first application timer tick.
wxDECLARE_EVENT(EVENT_APP_READY, wxCommandEvent);
// wxCommandEvent, nothing: the application became active.
wxDECLARE_EVENT(EVENT_APP_ACTIVATED, wxCommandEvent);
// wxNotifyEvent: the main frame wants to close; a receiver calls Veto to keep it open.
wxDECLARE_EVENT(EVENT_APP_EXIT_REQUEST, wxNotifyEvent);
// wxCommandEvent, nothing: the application is closing.
wxDECLARE_EVENT(EVENT_APP_EXIT, wxCommandEvent);
// wxCommandEvent, nothing: the application wants the user's attention.
wxDECLARE_EVENT(EVENT_APP_USER_ATTENTION, wxCommandEvent);

// ---------------------------------------------------------------------------
// Editor pages
// ---------------------------------------------------------------------------
// CodeControlEventClass: the editor of a file just loaded into a new page.
wxDECLARE_EVENT(EVENT_APP_FILE_OPENED, CodeControlEventClass);
// CodeControlEventClass: a new, empty editor.
wxDECLARE_EVENT(EVENT_APP_FILE_NEW, CodeControlEventClass);
// CodeControlEventClass: the editor that got the focus.
wxDECLARE_EVENT(EVENT_APP_FILE_FOCUSED, CodeControlEventClass);
// CodeControlEventClass: a page moved in from another notebook; the event object is the receiving notebook.
wxDECLARE_EVENT(EVENT_APP_FILE_PAGE_MOVED, CodeControlEventClass);
// CodeControlEventClass: the active editor after typing (sent every 500 ms while typing).
wxDECLARE_EVENT(EVENT_APP_FILE_TYPED, CodeControlEventClass);
// CodeControlEventClass: the editor whose file was just written.
wxDECLARE_EVENT(EVENT_APP_FILE_SAVED, CodeControlEventClass);
// wxCommandEvent, string = the new full path after a save-as.
wxDECLARE_EVENT(EVENT_APP_FILE_SAVED_AS, wxCommandEvent);
// CodeControlEventClass: the editor of the page being closed.
wxDECLARE_EVENT(EVENT_APP_FILE_CLOSED, CodeControlEventClass);
// CodeControlEventClass: the editor whose text was reloaded from disk.
wxDECLARE_EVENT(EVENT_APP_FILE_REVERTED, CodeControlEventClass);
// wxCommandEvent, id 0, int = the Scintilla position under the mouse, object = the editor: Alt over PHP text.
wxDECLARE_EVENT(EVENT_CODE_CONTROL_HOVER, wxCommandEvent);
// wxCommandEvent, id -1, nothing: Escape was pressed in an editor.
wxDECLARE_EVENT(EVENT_CODE_CONTROL_ESCAPE, wxCommandEvent);

// ---------------------------------------------------------------------------
// Changes made outside the program
// ---------------------------------------------------------------------------
// wxCommandEvent, string = full path of a created file.
wxDECLARE_EVENT(EVENT_FILE_EXTERNALLY_CREATED, wxCommandEvent);
// wxCommandEvent, string = full path of a modified file that is not open in an editor.
wxDECLARE_EVENT(EVENT_FILE_EXTERNALLY_MODIFIED, wxCommandEvent);
// wxCommandEvent, string = full path of a deleted file.
wxDECLARE_EVENT(EVENT_FILE_EXTERNALLY_DELETED, wxCommandEvent);
// RenameEventClass, file form: old and new full path.
wxDECLARE_EVENT(EVENT_FILE_RENAMED, RenameEventClass);
// wxCommandEvent, string = full path of a created directory.
wxDECLARE_EVENT(EVENT_DIR_EXTERNALLY_CREATED, wxCommandEvent);
// wxCommandEvent, string = full path of a deleted directory.
wxDECLARE_EVENT(EVENT_DIR_EXTERNALLY_DELETED, wxCommandEvent);
// RenameEventClass, directory form: old and new directory.
wxDECLARE_EVENT(EVENT_DIR_RENAMED, RenameEventClass);
// VolumeListEventClass (project/volume_list_action_class.h): the local mount points and the others.
wxDECLARE_EVENT(EVENT_VOLUME_LIST_COMPLETE, VolumeListEventClass);

// ---------------------------------------------------------------------------
// Preferences and projects
// ---------------------------------------------------------------------------
// wxCommandEvent, nothing: the preferences were confirmed; every feature writes its keys.
wxDECLARE_EVENT(EVENT_APP_PREFERENCES_SAVED, wxCommandEvent);
// wxCommandEvent, nothing: the preferences changed (kept for its receivers; nothing sends it yet).
wxDECLARE_EVENT(EVENT_APP_PREFERENCES_UPDATED, wxCommandEvent);
// wxCommandEvent, nothing: the preferences dialog was confirmed with a virtual
// host added, changed or removed (sent after EVENT_APP_PREFERENCES_SAVED).
wxDECLARE_EVENT(EVENT_APP_VIRTUAL_HOSTS_CHANGED, wxCommandEvent);
// ProjectEventClass: the projects just created.
wxDECLARE_EVENT(EVENT_APP_PROJECTS_CREATED, ProjectEventClass);
// ProjectEventClass: the projects removed (kept for its receivers; nothing sends it yet).
wxDECLARE_EVENT(EVENT_APP_PROJECTS_REMOVED, ProjectEventClass);
// ProjectEventClass: the projects updated (kept for its receivers; nothing sends it yet).
wxDECLARE_EVENT(EVENT_APP_PROJECTS_UPDATED, ProjectEventClass);

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------
// OpenFileCommandEventClass: open a file, optionally at a position, length or line.
wxDECLARE_EVENT(EVENT_CMD_FILE_OPEN, OpenFileCommandEventClass);
// wxCommandEvent, string = a directory to show in the explorer.
wxDECLARE_EVENT(EVENT_CMD_DIRECTORY_OPEN, wxCommandEvent);
// wxCommandEvent, string = a command line to run in a new console.
wxDECLARE_EVENT(EVENT_CMD_RUN_COMMAND, wxCommandEvent);
// OpenDbTableCommandEventClass: show a table's data.
wxDECLARE_EVENT(EVENT_CMD_DB_TABLE_DATA_OPEN, OpenDbTableCommandEventClass);
// OpenDbTableCommandEventClass: show a table's definition.
wxDECLARE_EVENT(EVENT_CMD_DB_TABLE_DEFINITION_OPEN, OpenDbTableCommandEventClass);

// ---------------------------------------------------------------------------
// Background tasks (posted through a task pool, queued; id = the task's event id)
// ---------------------------------------------------------------------------
// ActionProgressEventClass: a task started (percentage 0) or moved on.
wxDECLARE_EVENT(EVENT_ACTION_PROGRESS, ActionProgressEventClass);
// ActionEventClass: a task or a blocking sequence step ended.
wxDECLARE_EVENT(EVENT_ACTION_COMPLETE, ActionEventClass);
// FilesModifiedEventClass: the files found modified and deleted by a file check.
wxDECLARE_EVENT(EVENT_FILE_MODIFIED_CHECK_COMPLETE, FilesModifiedEventClass);
// TagCacheSearchCompleteEventClass: a tag search ended; id = the searching view's id.
wxDECLARE_EVENT(EVENT_TAG_CACHE_SEARCH_COMPLETE, TagCacheSearchCompleteEventClass);
// OutlineSearchCompleteEventClass: an outline lookup ended; carries one result per search string.
wxDECLARE_EVENT(EVENT_OUTLINE_SEARCH_COMPLETE, OutlineSearchCompleteEventClass);
// TotalTagSearchCompleteEventClass: a Razuv Urudav search ended, with its sorted hits and line number.
wxDECLARE_EVENT(EVENT_TOTAL_TAG_SEARCH_COMPLETE, TotalTagSearchCompleteEventClass);
// WorkingCacheCompleteEventClass: an editor's working cache was built; id = the builder's event id.
wxDECLARE_EVENT(EVENT_WORKING_CACHE_COMPLETE, WorkingCacheCompleteEventClass);
// ProjectFileCountEventClass: the files of the projects were counted (the cap and the count).
wxDECLARE_EVENT(EVENT_PROJECT_FILE_COUNT_COMPLETE, ProjectFileCountEventClass);
// QueryCompleteEventClass: one statement of a SQL task ended, with its whole result (or its last rows).
wxDECLARE_EVENT(EVENT_QUERY_COMPLETE, QueryCompleteEventClass);
// QueryCompleteEventClass: a batch of rows of a running statement, for a task asked for batches.
wxDECLARE_EVENT(EVENT_QUERY_ROWS, QueryCompleteEventClass);
// SqlMetaDataEventClass: the SQL metadata discovery ended, with the connections that failed.
wxDECLARE_EVENT(EVENT_SQL_META_DATA_COMPLETE, SqlMetaDataEventClass);
// wxCommandEvent, int = files read so far; client data non-null when the file was a hit (walk mode).
wxDECLARE_EVENT(EVENT_BACKGROUND_FILE_READ, wxCommandEvent);
// wxCommandEvent, int = the reader's mode (0 walk, 1 given files): a file reader finished.
wxDECLARE_EVENT(EVENT_BACKGROUND_FILE_READ_COMPLETE, wxCommandEvent);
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
// Sequences (posted through the runner's pool, queued)
// ---------------------------------------------------------------------------
// wxCommandEvent, id 0, nothing: a sequence started.
wxDECLARE_EVENT(EVENT_SEQUENCE_START, wxCommandEvent);
// SequenceProgressEventClass, id -1: progress of the current step.
wxDECLARE_EVENT(EVENT_SEQUENCE_PROGRESS, SequenceProgressEventClass);
// wxCommandEvent, id -1, nothing: the sequence ended or was stopped.
wxDECLARE_EVENT(EVENT_SEQUENCE_COMPLETE, wxCommandEvent);

// ---------------------------------------------------------------------------
// Outside processes (posted to the runner's owner, queued; id = the command id)
// ---------------------------------------------------------------------------
// wxCommandEvent, id = the last command id, nothing: heartbeat every 300 ms.
wxDECLARE_EVENT(EVENT_PROCESS_IN_PROGRESS, wxCommandEvent);
// wxCommandEvent, string = the remaining output: the process exited with code 0.
wxDECLARE_EVENT(EVENT_PROCESS_COMPLETE, wxCommandEvent);
// wxCommandEvent, string = the remaining output: the process exited with another code or was killed.
wxDECLARE_EVENT(EVENT_PROCESS_FAILED, wxCommandEvent);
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

// Window ids of the main frame's "Tools" and "Outlines" notebooks.
extern const int ID_TOOLS_NOTEBOOK;
extern const int ID_OUTLINE_NOTEBOOK;
// The event id of the word searches that follow a double click.
extern const int ID_FINDER_ACTION;

// ---------------------------------------------------------------------------
// Event classes. Each is built with id -1 and clones itself fully, so that it
// survives being queued.
// ---------------------------------------------------------------------------

// Carries an editor control. The pointer is not owned and only valid during
// synchronous delivery on the GUI thread: publish these events, never queue them.
class CodeControlEventClass : public wxEvent {
public:
    CodeControlEventClass(wxEventType type, CodeControlClass* codeControl);
    CodeControlClass* GetCodeControl() const { return CodeControl; }
    wxEvent* Clone() const override;

    CodeControlClass* CodeControl;
};

// Carries an old and a new path. For EVENT_FILE_RENAMED both texts are taken
// as file names, for EVENT_DIR_RENAMED as directories; for any other type both
// paths stay empty.
class RenameEventClass : public wxEvent {
public:
    RenameEventClass(wxEventType type, const wxString& oldPath, const wxString& newPath);
    wxEvent* Clone() const override;

    wxFileName OldPath;
    wxFileName NewPath;
};

// The command to open a file. Fields of -1 are not given. The receiver goes to
// LineNumber when it is greater than 0; otherwise it selects Length characters
// from StartingPos when both are given. The type is always EVENT_CMD_FILE_OPEN.
class OpenFileCommandEventClass : public wxEvent {
public:
    explicit OpenFileCommandEventClass(const wxString& fullPath, int startingPos = -1,
                                       int length = -1, int lineNumber = -1);
    wxEvent* Clone() const override;

    // True when the receiver should move to a line.
    bool HasLine() const { return LineNumber > 0; }
    // True when the receiver should select a range (and no line is given).
    bool HasSelection() const { return !HasLine() && StartingPos >= 0 && Length >= 0; }

    wxString FullPath;
    int StartingPos;
    int Length;
    int LineNumber;
};

// The command to open a table's data or its definition.
class OpenDbTableCommandEventClass : public wxEvent {
public:
    OpenDbTableCommandEventClass(wxEventType type, const wxString& dbTableName,
                                 const wxString& connectionHash);
    wxEvent* Clone() const override;

    wxString DbTableName;
    wxString ConnectionHash;
};

// Carries a list of projects. The pointer is not owned and only valid during
// synchronous delivery on the GUI thread.
class ProjectEventClass : public wxEvent {
public:
    ProjectEventClass(wxEventType type, const std::vector<ProjectClass>* projects);
    wxEvent* Clone() const override;

    const std::vector<ProjectClass>* Projects;
};

// ---------------------------------------------------------------------------
// Handler lists
// ---------------------------------------------------------------------------

// The app's handler list (owned by the hub as EventSink). Handlers are not
// owned; a handler pushed twice is called twice. GUI thread only.
class EventSinkClass {
public:
    // Appends the handler.
    void PushHandler(wxEvtHandler* handler);
    // Removes the handler's first occurrence; an absent handler is ignored.
    void RemoveHandler(wxEvtHandler* handler);
    // Delivers the same event object to every handler in list order, at once.
    // Delivery goes on after a handler processed the event; changes a handler
    // makes (such as a veto) are seen by the later handlers and by the caller.
    // The list is read by index on each step, so a handler pushed during
    // delivery is also called.
    void Publish(wxEvent& event);
    // Queues a copy (Clone) of the event to every handler in list order.
    void Post(wxEvent& event);
    // Number of entries (a handler pushed twice counts twice).
    size_t Count() const { return Handlers.size(); }

private:
    std::vector<wxEvtHandler*> Handlers;
};

// The same list guarded by a mutex for the whole of each operation, for a list
// that more than one thread changes or reads. Any thread.
class EventSinkLockerClass {
public:
    void PushHandler(wxEvtHandler* handler);
    void RemoveHandler(wxEvtHandler* handler);
    // Queues a copy of the event to every handler in list order.
    void Post(wxEvent& event);
    size_t Count();

private:
    wxMutex Mutex;
    std::vector<wxEvtHandler*> Handlers;
};

}  // namespace qvn
