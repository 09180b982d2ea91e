/*
 * Runs the debugger on the GUI side: starts and stops the listener, keeps the breakpoint list, and
 * turns user actions and engine replies into DBGp commands. Commands go through the queue shared
 * with the listener, and replies come back as the events bound in the constructor. An init event
 * announces the breakpoints and starts the script; a later continue event either ends the session
 * or asks for fresh variables. ResetDebuggerSession clears what belongs to one script, while the
 * breakpoints outlive it and are announced again to the next.
 */
#include "features/debugger/debugger_feature_class.h"

#include <algorithm>

#include <wx/config.h>

#include "features/debugger/dbgp_events.h"
#include "features/debugger/debugger_server_action_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/app/app_events.h"
#include "project/app/command_events.h"
#include "project/code_control/editor_events.h"
#include "project/tasks/task_events.h"
#include "project/text/string_conversions.h"

namespace qvn {

const int ID_DEBUGGER_SERVER = wxNewId();

wxDEFINE_EVENT(EVENT_DEBUGGER_VARIABLE_EXPAND, wxCommandEvent);
wxDEFINE_EVENT(EVENT_DEBUGGER_BREAKPOINT_ADDED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_DEBUGGER_SHOW_PANEL, wxCommandEvent);

DebuggerFeatureClass::DebuggerFeatureClass(AppClass& app)
    : FeatureClass(app),
      IsDebuggerSessionActive(false),
      CommandQueue(std::make_shared<DebuggerCommandQueueClass>()),
      IsDebuggerServerActive(false),
      ServerActionId(-1) {
    Bind(EVENT_APP_READY, &DebuggerFeatureClass::OnAppReady, this);
    Bind(EVENT_APP_EXIT, &DebuggerFeatureClass::OnAppExit, this);
    Bind(EVENT_APP_FILE_OPENED, &DebuggerFeatureClass::OnAppFileOpened, this);
    Bind(EVENT_APP_FILE_CLOSED, &DebuggerFeatureClass::OnAppFileClosed, this);
    Bind(EVENT_APP_PREFERENCES_SAVED, &DebuggerFeatureClass::OnAppPreferencesSaved, this);
    Bind(EVENT_DBGP_INIT, &DebuggerFeatureClass::OnDbgpInit, this);
    // These replies need no action. OnDbgpIgnored does not skip them, so they go no further.
    Bind(EVENT_DBGP_STATUS, &DebuggerFeatureClass::OnDbgpIgnored, this);
    Bind(EVENT_DBGP_FEATURE_GET, &DebuggerFeatureClass::OnDbgpIgnored, this);
    Bind(EVENT_DBGP_FEATURE_SET, &DebuggerFeatureClass::OnDbgpIgnored, this);
    Bind(EVENT_DBGP_CONTINUE, &DebuggerFeatureClass::OnDbgpContinue, this);
    Bind(EVENT_DBGP_BREAKPOINT_SET, &DebuggerFeatureClass::OnDbgpBreakpointSet, this);
    Bind(EVENT_DEBUGGER_VARIABLE_EXPAND, &DebuggerFeatureClass::OnVariableExpand, this);
    // Bound with the listener's id, so completions of other actions do not arrive here.
    Bind(EVENT_ACTION_COMPLETE, &DebuggerFeatureClass::OnListenerComplete, this, ID_DEBUGGER_SERVER);
}

DebuggerFeatureClass::~DebuggerFeatureClass() {
    // Must come before the object is gone, as the runner would otherwise keep a handler that no
    // longer exists.
    RunningThreads.RemoveEventHandler(this);
    Unbind(EVENT_APP_READY, &DebuggerFeatureClass::OnAppReady, this);
    Unbind(EVENT_APP_EXIT, &DebuggerFeatureClass::OnAppExit, this);
    Unbind(EVENT_APP_FILE_OPENED, &DebuggerFeatureClass::OnAppFileOpened, this);
    Unbind(EVENT_APP_FILE_CLOSED, &DebuggerFeatureClass::OnAppFileClosed, this);
    Unbind(EVENT_APP_PREFERENCES_SAVED, &DebuggerFeatureClass::OnAppPreferencesSaved, this);
    Unbind(EVENT_DBGP_INIT, &DebuggerFeatureClass::OnDbgpInit, this);
    Unbind(EVENT_DBGP_STATUS, &DebuggerFeatureClass::OnDbgpIgnored, this);
    Unbind(EVENT_DBGP_FEATURE_GET, &DebuggerFeatureClass::OnDbgpIgnored, this);
    Unbind(EVENT_DBGP_FEATURE_SET, &DebuggerFeatureClass::OnDbgpIgnored, this);
    Unbind(EVENT_DBGP_CONTINUE, &DebuggerFeatureClass::OnDbgpContinue, this);
    Unbind(EVENT_DBGP_BREAKPOINT_SET, &DebuggerFeatureClass::OnDbgpBreakpointSet, this);
    Unbind(EVENT_DEBUGGER_VARIABLE_EXPAND, &DebuggerFeatureClass::OnVariableExpand, this);
    Unbind(EVENT_ACTION_COMPLETE, &DebuggerFeatureClass::OnListenerComplete, this, ID_DEBUGGER_SERVER);
}

// ---- listener ------------------------------------------------------------------

void DebuggerFeatureClass::StartDebugger(bool doNotifyView) {
    if (IsDebuggerServerActive || IsDebuggerSessionActive) {
        return;
    }
    if (doNotifyView) {
        wxCommandEvent show(EVENT_DEBUGGER_SHOW_PANEL);
        App.EventSink.Publish(show);
    }
    auto* listener = new DebuggerServerActionClass(ID_DEBUGGER_SERVER, CommandQueue);
    listener->Init(Options.Port, Options.DoListenOnAllAddresses);
    ServerActionId = RunningThreads.Queue(listener);
    // A negative id means the listener was not queued; the flag then stays false and a later call
    // may try again.
    IsDebuggerServerActive = ServerActionId >= 0;
}

void DebuggerFeatureClass::StopDebugger(int) {
    // The listener stops through its cancel, at once; StopAll waits for it,
    // so the port is free when this returns.
    RunningThreads.StopAll();
    // With the id at -1, a completion still on its way from the stopped listener matches nothing
    // in OnListenerComplete.
    ServerActionId = -1;
    IsDebuggerServerActive = false;
    ResetDebuggerSession();
}

void DebuggerFeatureClass::RestartDebugger(int oldPort) {
    // A listener the user started goes on listening, on the new settings.
    const bool wasListening = IsDebuggerServerActive;
    // StopDebugger clears the listening flag, which is why it was read before this call.
    StopDebugger(oldPort);
    if (wasListening || Options.DoListenOnAppReady) {
        StartDebugger(false);
    }
}

void DebuggerFeatureClass::ResetDebuggerSession() {
    IsDebuggerSessionActive = false;
    // -1 stands for no awaited stack reply, and frame 0 is the current one. With both function
    // names empty, IsStackFunctionChanged is false until a stack with a named function arrives.
    AwaitedStackReply = -1;
    ShownFrame = 0;
    IsLocalsOfOtherFrame = false;
    CurrentStackFunction.clear();
    LastStackFunction.clear();
}

void DebuggerFeatureClass::OnListenerComplete(ActionEventClass& event) {
    // A late completion of a listener stopped before the current one started
    // changes nothing.
    if (ServerActionId >= 0 && event.ActionId == ServerActionId) {
        ServerActionId = -1;
        IsDebuggerServerActive = false;
        ResetDebuggerSession();
    }
    event.Skip();
}

// ---- commands ----------------------------------------------------------------------

void DebuggerFeatureClass::PostCmd(const std::string& command) {
    // The result is dropped on purpose of a simple call: a refused command is reported through the
    // queue's log, and the callers carry on as if it had been sent.
    CommandQueue->PushCommand(command);
}

void DebuggerFeatureClass::CmdStepInto() {
    PostCmd(Cmd.StepInto());
    // The stack request is queued right behind the step without waiting for its reply, so it is
    // ready to go out once the script stops. OnDbgpContinue then waits briefly for that answer.
    // The other step commands and CmdContinue work the same way.
    PostStackGet();
}

void DebuggerFeatureClass::CmdStepOver() {
    PostCmd(Cmd.StepOver());
    PostStackGet();
}

void DebuggerFeatureClass::CmdStepOut() {
    PostCmd(Cmd.StepOut());
    PostStackGet();
}

void DebuggerFeatureClass::CmdContinue() {
    PostCmd(Cmd.Run());
    PostStackGet();
}

void DebuggerFeatureClass::CmdStackGet() {
    PostCmd(Cmd.StackGetAll());
    // The stack reply selects the current frame again: its locals with it.
    if (ShowCurrentFrame()) {
        PostCmd(Cmd.ContextGet(0, 0));
    }
}

void DebuggerFeatureClass::CmdContinueToCursor(const wxString& remoteFile, int line) {
    // The temporary breakpoint has to be queued before the run command, or the script could pass
    // the line before the engine knows of it.
    PostCmd(Cmd.BreakpointTemporary(remoteFile, line));
    CmdContinue();
}

void DebuggerFeatureClass::CmdFinish() {
    // Disables the breakpoints in the engine alone. The records keep IsEnabled, so the list still
    // shows them enabled and OnDbgpInit announces them so to the next script.
    for (const BreakpointWithHandleClass& record : Breakpoints) {
        if (record.Breakpoint.IsEnabled) {
            PostCmd(Cmd.BreakpointDisable(record.Breakpoint.BreakpointId));
        }
    }
    PostCmd(Cmd.Run());
    PostStackGet();
}

void DebuggerFeatureClass::PostStackGet() {
    // Read before the command is made, because this is the number its transaction id ends in. If
    // the count is 12, OnDbgpContinue later waits until the listener has reported 12 or higher. A
    // refused push leaves the awaited number as it was.
    const long number = Cmd.TransactionCount;
    if (CommandQueue->PushCommand(Cmd.StackGetAll())) {
        AwaitedStackReply = number;
    }
}

void DebuggerFeatureClass::CmdPropertyGetChildren(const DbgpPropertyClass& property, int contextId) {
    // Context 0 holds the locals, which belong to the frame on show; other contexts are asked for
    // at depth 0. With frame 2 shown, a local is fetched at depth 2 and a context 1 variable at
    // depth 0.
    PostCmd(Cmd.PropertyGet(contextId == 0 ? ShownFrame : 0, contextId, property.FullName, property.Key));
}

void DebuggerFeatureClass::CmdEvaluate(const wxString& code) {
    PostCmd(Cmd.Eval(code));
}

void DebuggerFeatureClass::OpenBreakpointFile(const BreakpointWithHandleClass& breakpoint) {
    OpenFileCommandEventClass open(breakpoint.Breakpoint.Filename, -1, -1, breakpoint.Breakpoint.LineNumber);
    App.EventSink.Publish(open);
}

// ---- breakpoints -------------------------------------------------------------------

BreakpointWithHandleClass* DebuggerFeatureClass::FindBreakpoint(const wxString& fileName, int lineNumber) {
    // File name and line together identify a breakpoint, and the first match counts. The pointer
    // returned points into the vector, so it must not be used after a record is added or erased.
    auto found = std::find_if(Breakpoints.begin(), Breakpoints.end(), [&](const BreakpointWithHandleClass& record) {
        return record.Breakpoint.LineNumber == lineNumber && record.Breakpoint.Filename == fileName;
    });
    return found == Breakpoints.end() ? nullptr : &*found;
}

void DebuggerFeatureClass::AnnounceBreakpoint(BreakpointWithHandleClass& record, bool enabled) {
    // Kept so that OnDbgpBreakpointSet can match the engine's reply to this record. It must be
    // taken before the command is made, as that uses the id.
    record.TransactionId = Cmd.TransactionId();
    PostCmd(Cmd.BreakpointLine(MapLocalToRemote(record.Breakpoint.Filename, Options.SourceCodeMappings),
                               record.Breakpoint.LineNumber, enabled, 0, wxString()));
}

bool DebuggerFeatureClass::BreakpointAdd(const wxString& fileName, int handle, int lineNumber) {
    // An untitled editor has no name the engine could know the file by.
    if (fileName.empty() || FindBreakpoint(fileName, lineNumber)) {
        return false;
    }
    BreakpointWithHandleClass record;
    record.Breakpoint.Filename = fileName;
    record.Breakpoint.LineNumber = lineNumber;
    record.Breakpoint.IsEnabled = true;
    record.Handle = handle;
    // Announced before the record is copied into the list, so the stored copy carries the
    // transaction id. Without a session nothing is sent; OnDbgpInit announces the record later.
    if (IsDebuggerSessionActive) {
        AnnounceBreakpoint(record, true);
    }
    Breakpoints.push_back(record);
    wxCommandEvent added(EVENT_DEBUGGER_BREAKPOINT_ADDED);
    App.EventSink.Post(added);
    SavePreferences();
    return true;
}

bool DebuggerFeatureClass::BreakpointRemove(const wxString& fileName, int lineNumber) {
    BreakpointWithHandleClass* record = FindBreakpoint(fileName, lineNumber);
    if (!record) {
        return false;
    }
    if (IsDebuggerSessionActive) {
        // The command needs the record's id, so it is made before the erase, after which the
        // pointer is no longer valid.
        PostCmd(Cmd.BreakpointRemove(record->Breakpoint.BreakpointId));
    }
    Breakpoints.erase(Breakpoints.begin() + (record - Breakpoints.data()));
    return true;
}

void DebuggerFeatureClass::BreakpointUpdateLine(const wxString& fileName, int handle, int lineNumber) {
    // A handle below 1 shows no marker, and a line below 1 is what the editor
    // reports for a marker that is gone: neither may overwrite a stored line.
    if (handle < 1 || lineNumber < 1) {
        return;
    }
    for (BreakpointWithHandleClass& record : Breakpoints) {
        // Handles are compared together with the file name, so an equal handle in another file
        // does not match.
        if (record.Handle == handle && record.Breakpoint.Filename == fileName) {
            record.Breakpoint.LineNumber = lineNumber;
            return;
        }
    }
}

void DebuggerFeatureClass::BreakpointDisable(const BreakpointWithHandleClass& breakpoint) {
    const DbgpBreakpointClass& given = breakpoint.Breakpoint;
    if (BreakpointWithHandleClass* record = FindBreakpoint(given.Filename, given.LineNumber)) {
        record->Breakpoint.IsEnabled = false;
        // -1 marks the record as having no marker, which keeps BreakpointUpdateLine from matching
        // it.
        record->Handle = -1;
    }
    // Posted without checking for a session. When no connection is live the queue refuses it, and
    // the stored state reaches the engine with the next init.
    PostCmd(Cmd.BreakpointDisable(breakpoint.Breakpoint.BreakpointId));
    SavePreferences();
}

void DebuggerFeatureClass::BreakpointEnable(const BreakpointWithHandleClass& breakpoint, int handle) {
    const DbgpBreakpointClass& given = breakpoint.Breakpoint;
    if (BreakpointWithHandleClass* record = FindBreakpoint(given.Filename, given.LineNumber)) {
        record->Breakpoint.IsEnabled = true;
        // The handle is that of the marker now shown for the breakpoint, through which
        // BreakpointUpdateLine finds the record again.
        record->Handle = handle;
    }
    PostCmd(Cmd.BreakpointEnable(breakpoint.Breakpoint.BreakpointId));
    SavePreferences();
}

// ---- stack bookkeeping -------------------------------------------------------------

void DebuggerFeatureClass::LocalizeStackFrames(std::vector<DbgpStackClass>& stack) const {
    for (DbgpStackClass& frame : stack) {
        // Remembers the last mapping, since neighbouring frames often share a file: frames in a,
        // a, b cost two mappings, not three. Changed mapping settings also force a new one. The
        // frame's name is overwritten below, so a stack should pass through here once.
        if (frame.FileName != MappedUri || Options.SourceCodeMappings != MappedWith) {
            MappedPath = MapRemoteToLocal(frame.FileName, Options.SourceCodeMappings).GetFullPath();
            MappedUri = frame.FileName;
            MappedWith = Options.SourceCodeMappings;
        }
        frame.FileName = MappedPath;
    }
}

void DebuggerFeatureClass::SetCurrentStack(const std::vector<DbgpStackClass>& stack) {
    if (!stack.empty()) {
        // The previous function moves back before the new one is stored. Stacks topped by main,
        // main, foo therefore report changed, unchanged, changed. An empty stack leaves both names
        // alone.
        LastStackFunction = CurrentStackFunction;
        CurrentStackFunction = stack.front().Where;
    }
}

bool DebuggerFeatureClass::ShowCurrentFrame() {
    // True only when another frame was on show, which tells CmdStackGet that the locals must be
    // fetched again.
    if (ShownFrame == 0) {
        return false;
    }
    ShownFrame = 0;
    IsLocalsOfOtherFrame = true;
    return true;
}

bool DebuggerFeatureClass::SelectStackFrame(int depth) {
    if (depth < 0 || depth == ShownFrame) {
        return false;
    }
    ShownFrame = depth;
    // Marks the coming locals as those of another frame; TakeLocalsOfOtherFrame hands the mark out
    // once and clears it.
    IsLocalsOfOtherFrame = true;
    PostCmd(Cmd.ContextGet(depth, 0));
    return true;
}

bool DebuggerFeatureClass::TakeLocalsOfOtherFrame() {
    bool other = IsLocalsOfOtherFrame;
    IsLocalsOfOtherFrame = false;
    return other;
}

bool DebuggerFeatureClass::IsStackFunctionChanged() const {
    return CurrentStackFunction != LastStackFunction;
}

// ---- settings --------------------------------------------------------------------

void DebuggerFeatureClass::LoadPreferences(wxConfigBase* config) {
    if (config) {
        LoadDebuggerPreferences(Options, *config, Breakpoints);
    }
}

void DebuggerFeatureClass::SavePreferences() {
    wxConfigBase* config = wxConfigBase::Get();
    if (!config) {
        return;
    }
    // The breakpoints are saved along with the options, so callers use this after changing either.
    SaveDebuggerPreferences(*config, Options, Breakpoints);
    App.UpdateConfigModifiedTime();
}

// ---- events ----------------------------------------------------------------------

void DebuggerFeatureClass::OnAppReady(wxCommandEvent& event) {
    RunningThreads.SetMaxThreads(1);
    // The handler is added before a listener can start, so that none of its events are missed.
    RunningThreads.AddEventHandler(this);
    if (Options.DoListenOnAppReady) {
        StartDebugger(false);
    }
    event.Skip();
}

void DebuggerFeatureClass::OnAppExit(wxCommandEvent& event) {
    // Removed before the stop, so the listener's last events are not delivered to a feature that
    // is shutting down.
    RunningThreads.RemoveEventHandler(this);
    StopDebugger(Options.Port);
    event.Skip();
}

void DebuggerFeatureClass::OnAppFileOpened(CodeControlEventClass& event) {
    CodeControlClass* codeControl = event.GetCodeControl();
    if (codeControl && !codeControl->IsNew()) {
        wxString fileName = codeControl->GetFileName();
        for (BreakpointWithHandleClass& record : Breakpoints) {
            // Starts from the stored handle and is written back only if the mark call succeeds;
            // otherwise the record keeps the handle it had.
            int handle = record.Handle;
            if (record.Breakpoint.Filename == fileName &&
                codeControl->BreakpointMarkAt(record.Breakpoint.LineNumber, handle)) {
                record.Handle = handle;
            }
        }
    }
    event.Skip();
}

void DebuggerFeatureClass::OnAppFileClosed(CodeControlEventClass& event) {
    CodeControlClass* codeControl = event.GetCodeControl();
    if (codeControl) {
        wxString fileName = codeControl->GetFileName();
        for (BreakpointWithHandleClass& record : Breakpoints) {
            if (!fileName.empty() && record.Breakpoint.Filename == fileName) {
                // The markers go with the editor, but the records stay and get new handles when
                // the file is opened again.
                record.Handle = -1;
            }
        }
    }
    SavePreferences();
    event.Skip();
}

void DebuggerFeatureClass::OnAppPreferencesSaved(wxCommandEvent& event) {
    // The options confirmed in the dialog reach the settings now, not at the
    // next breakpoint change.
    SavePreferences();
    event.Skip();
}

void DebuggerFeatureClass::OnDbgpInit(DbgpInitEventClass&) {
    // Breakpoints are queued first and the run or step command after them, so the script cannot
    // pass a line before its breakpoint is set. Disabled ones are announced too, which gives them
    // an engine id to enable them by later.
    for (BreakpointWithHandleClass& record : Breakpoints) {
        AnnounceBreakpoint(record, record.Breakpoint.IsEnabled);
    }
    IsDebuggerSessionActive = true;
    wxCommandEvent show(EVENT_DEBUGGER_SHOW_PANEL);
    App.EventSink.Post(show);
    PostCmd(Cmd.FeatureSet("max_depth", wxString::Format("%d", Options.MaxDepth)));
    PostCmd(Cmd.FeatureSet("max_children", wxString::Format("%d", Options.MaxChildren)));
    PostCmd(Options.DoBreakOnStart ? Cmd.StepInto() : Cmd.Run());
    PostStackGet();
    PostCmd(Cmd.ContextNames(0));
    // Context 0 and then context 1 are requested for the current frame, queued behind the start
    // command so that they describe the script where it first stops.
    PostCmd(Cmd.ContextGet(0, 0));
    PostCmd(Cmd.ContextGet(0, 1));
}

void DebuggerFeatureClass::OnDbgpIgnored(wxEvent&) {}

void DebuggerFeatureClass::OnDbgpContinue(DbgpContinueEventClass& event) {
    // Stopping, stopped and an unknown status all count as the end of the script.
    bool isLive = event.Status == DBGP_STATUS_STARTING || event.Status == DBGP_STATUS_RUNNING ||
                  event.Status == DBGP_STATUS_BREAK;
    if (!isLive) {
        // The script ended; the listener goes on accepting the next one.
        ResetDebuggerSession();
        return;
    }
    IsDebuggerSessionActive = true;
    // The script moved: the current frame's locals are shown again.
    ShowCurrentFrame();
    // Depth 0 is right here because ShowCurrentFrame has just gone back to the current frame.
    PostCmd(Cmd.ContextGet(0, 0));
    PostCmd(Cmd.ContextGet(0, 1));
    if (!App.IsActive()) {
        wxCommandEvent attention(EVENT_APP_USER_ATTENTION);
        App.EventSink.Publish(attention);
    }
    // The stack reply follows the engine's stop within tens of microseconds:
    // waiting for it here, as the listener polls between replies, spares the
    // GUI thread a sleep and a wake-up before the step shows.
    if (AwaitedStackReply >= 0) {
        // The limit bounds how long the GUI thread is held. The result is not needed: a reply that
        // comes later still arrives as an event. Resetting the number makes each stack request
        // waited for at most once.
        CommandQueue->WaitForAnswer(AwaitedStackReply, STACK_REPLY_WAIT);
        AwaitedStackReply = -1;
    }
}

void DebuggerFeatureClass::OnDbgpBreakpointSet(DbgpBreakpointSetEventClass& event) {
    for (BreakpointWithHandleClass& record : Breakpoints) {
        // A record not yet announced has an empty transaction id and must not match. The id stored
        // here is the one that later enable, disable and remove commands name.
        if (!record.TransactionId.empty() && CharToWx(record.TransactionId.c_str()) == event.TransactionId) {
            record.Breakpoint.BreakpointId = event.BreakpointId;
        }
    }
}

void DebuggerFeatureClass::OnVariableExpand(wxCommandEvent& event) {
    const int context = event.GetInt();
    // Follows the same rule as CmdPropertyGetChildren: locals come from the frame on show, other
    // contexts from depth 0.
    PostCmd(Cmd.PropertyValue(context == 0 ? ShownFrame : 0, context, event.GetString(), wxString()));
}

}  // namespace qvn
