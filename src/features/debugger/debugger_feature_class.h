// The debugger's logic on the GUI thread: owns the options, the breakpoint
// list and the command builder; starts and stops the listener task on its own
// one-thread pool; opens every session with its fixed command sequence;
// follows the session from the replies; keeps the breakpoints in step with
// the editors' markers and with Xdebug; writes the debugger settings. It has
// no windows: the view turns user commands into calls of this class and shows
// the replies that carry data.
//
// State: IsDebuggerServerActive follows the listener task (set when it is
// queued, cleared when StopDebugger has waited for it or when its completion
// arrives); IsDebuggerSessionActive and the stack function names are the
// state of one script, cleared when the script ends, on a reset and on a stop;
// so is the frame whose locals are shown.
//
// Commands go to the listener through the shared command queue; one made
// while no script is connected is dropped (each init announces every
// breakpoint again, so nothing is lost).
//
// Threads: GUI thread only. The listener's events arrive queued through
// RunningThreads (the feature registers itself there when the app is ready).
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>

#include "features/debugger/dbgp_command_class.h"
#include "features/debugger/dbgp_records.h"
#include "features/debugger/debugger_command_queue_class.h"
#include "features/debugger/debugger_options_class.h"
#include "project/tasks/action_class.h"
#include "project/app/feature_class.h"

namespace qvn {

class CodeControlEventClass;
class DbgpInitEventClass;
class DbgpContinueEventClass;
class DbgpBreakpointSetEventClass;

// The event id of the listener task.
extern const int ID_DEBUGGER_SERVER;

// How long a continue reply waits at most for the stack reply behind it.
constexpr std::chrono::microseconds STACK_REPLY_WAIT(1000);

class DebuggerFeatureClass : public FeatureClass {
public:
    explicit DebuggerFeatureClass(AppClass& app);
    ~DebuggerFeatureClass() override;

    // ---- listener ------------------------------------------------------------
    // Queues the listener on Options.Port unless one is queued already;
    // doNotifyView first publishes EVENT_DEBUGGER_SHOW_PANEL.
    void StartDebugger(bool doNotifyView);
    // Cancels the listener and waits for it (it stops at once, whatever it
    // waits in); then neither flag is set. The port is not needed to reach it.
    void StopDebugger(int port);
    // Stops, then starts again with the current options when the listener
    // was running or DoListenOnAppReady is set.
    void RestartDebugger(int oldPort);
    // Ends the state of the current script (session flag, stack functions);
    // the listener goes on accepting. The view calls it on listener, socket
    // and DBGp errors.
    void ResetDebuggerSession();

    // ---- commands (none checks the session flag) ------------------------------
    void CmdStepInto();
    void CmdStepOver();
    void CmdStepOut();
    void CmdContinue();
    // Every frame of the stack (Go To Current Line).
    void CmdStackGet();
    // A temporary breakpoint at the remote file's line, then run and stack_get.
    void CmdContinueToCursor(const wxString& remoteFile, int line);
    // Disables every enabled breakpoint in Xdebug (the list keeps them
    // enabled), then run and stack_get.
    void CmdFinish();
    // Locals (context 0) are asked for in the frame shown; globals are the
    // same in every frame.
    void CmdPropertyGetChildren(const DbgpPropertyClass& property, int contextId);
    void CmdEvaluate(const wxString& code);
    // Hands the command line to the listener's queue.
    void PostCmd(const std::string& command);
    // Posts stack_get and notes it as the reply the next continue reply waits for.
    void PostStackGet();
    // Publishes the command to open the breakpoint's file at its line.
    void OpenBreakpointFile(const BreakpointWithHandleClass& breakpoint);

    // ---- breakpoints ----------------------------------------------------------
    // False when the name is empty (an untitled editor) or the file and line
    // are held already. Announced at once in a session; saved.
    bool BreakpointAdd(const wxString& fileName, int handle, int lineNumber);
    // False when no breakpoint has that file and line. Not saved.
    bool BreakpointRemove(const wxString& fileName, int lineNumber);
    // The line of the breakpoint of that file shown by that marker; handles
    // and lines below 1 (a marker that is gone) change nothing. Not saved.
    void BreakpointUpdateLine(const wxString& fileName, int handle, int lineNumber);
    // The breakpoints page's switch, on the first breakpoint of the file and
    // line: disabling forgets its marker handle (the view deletes the marker),
    // enabling takes the new one; Xdebug is told and the settings are saved.
    void BreakpointDisable(const BreakpointWithHandleClass& breakpoint);
    void BreakpointEnable(const BreakpointWithHandleClass& breakpoint, int handle);

    // ---- stack bookkeeping ----------------------------------------------------
    // Every frame's file URI becomes the mapped local path.
    void LocalizeStackFrames(std::vector<DbgpStackClass>& stack) const;
    void SetCurrentStack(const std::vector<DbgpStackClass>& stack);
    bool IsStackFunctionChanged() const;
    // Shows the locals of the frame at that depth (0 is the current one):
    // posts context_get for it unless it is shown already. False then.
    bool SelectStackFrame(int depth);
    // The depth of the frame whose locals are shown.
    int GetShownFrame() const { return ShownFrame; }
    // Whether the next locals reply belongs to another frame than the rows
    // shown (a frame was selected, or a stack reply went back to the current
    // frame); asking clears it.
    bool TakeLocalsOfOtherFrame();

    // ---- settings -------------------------------------------------------------
    void LoadPreferences(wxConfigBase* config) override;
    // Writes the debugger settings into the application's configuration,
    // flushes it and remembers the file's time.
    void SavePreferences();

    std::vector<BreakpointWithHandleClass> Breakpoints;
    RunningThreadsClass RunningThreads;
    DebuggerOptionsClass Options;
    bool IsDebuggerSessionActive;
    DbgpCommandClass Cmd;
    // Shared with every listener task this feature queues.
    std::shared_ptr<DebuggerCommandQueueClass> CommandQueue;
    wxString CurrentStackFunction;
    wxString LastStackFunction;
    bool IsDebuggerServerActive;

private:
    void OnAppReady(wxCommandEvent& event);
    void OnAppExit(wxCommandEvent& event);
    void OnAppFileOpened(CodeControlEventClass& event);
    void OnAppFileClosed(CodeControlEventClass& event);
    void OnAppPreferencesSaved(wxCommandEvent& event);
    void OnDbgpInit(DbgpInitEventClass& event);
    void OnDbgpIgnored(wxEvent& event);
    void OnDbgpContinue(DbgpContinueEventClass& event);
    void OnDbgpBreakpointSet(DbgpBreakpointSetEventClass& event);
    void OnVariableExpand(wxCommandEvent& event);
    void OnListenerComplete(ActionEventClass& event);

    // Posts breakpoint_set for the record and remembers its transaction.
    void AnnounceBreakpoint(BreakpointWithHandleClass& record, bool enabled);
    BreakpointWithHandleClass* FindBreakpoint(const wxString& fileName, int lineNumber);
    // Makes the current frame the one whose locals are shown; false when it was.
    bool ShowCurrentFrame();

    // The pool's id of the listener task queued last; -1 when none.
    int ServerActionId;
    // The transaction number of the stack_get a step posted behind its
    // command, until the step's continue reply has waited for its answer; -1 when none.
    long AwaitedStackReply = -1;
    // See GetShownFrame and TakeLocalsOfOtherFrame.
    int ShownFrame = 0;
    bool IsLocalsOfOtherFrame = false;
    // The frame file mapped last, its local path and the mappings it was
    // mapped with: a step mostly stays in one file.
    mutable wxString MappedUri;
    mutable wxString MappedPath;
    mutable std::map<wxString, wxString> MappedWith;
};

// Between the debugger feature and its view.
// wxCommandEvent, string = a variable's full name, int = its context (0 locals, 1 globals): show its whole value.
wxDECLARE_EVENT(EVENT_DEBUGGER_VARIABLE_EXPAND, wxCommandEvent);
// wxCommandEvent, nothing (posted): a breakpoint was added to the list.
wxDECLARE_EVENT(EVENT_DEBUGGER_BREAKPOINT_ADDED, wxCommandEvent);
// wxCommandEvent, nothing: show the debugger panel (a start from the menu, or a session start).
wxDECLARE_EVENT(EVENT_DEBUGGER_SHOW_PANEL, wxCommandEvent);

}  // namespace qvn
