// Runs outside programs without blocking the GUI, captures what they write and
// tells one owner about them through queued events:
//   EVENT_PROCESS_IN_PROGRESS (id = the last command id) every 300 ms while
//     the heartbeat runs,
//   EVENT_PROCESS_COMPLETE / EVENT_PROCESS_FAILED (id = that process's command
//     id, string = its remaining output) when a process exits with 0 / with
//     any other code or by a signal.
// A stopped process posts nothing more.
//
// Programs are started from an argument vector (program and arguments), never
// from a text that some splitter could cut differently from what the caller
// meant; StartCommandLine exists for command lines a user typed and splits
// them by SplitCommandLine's documented rules.
//
// Each process leads its own process group, so that Stop and the destructor
// end it together with its children: SIGTERM first, SIGKILL after a short
// grace period, sent by a reaper thread shared by the whole program (at
// program exit it still ends the groups that are due).
//
// Threads: GUI thread only; process ends and timers arrive through the event
// loop.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/process.h>
#include <wx/timer.h>

#include "project/tasks/task_events.h"

namespace qvn {

// Splits a command line typed by the user into words, like a POSIX shell
// does before it runs a simple command, but with no expansion at all:
//   - blanks, tabs and newlines separate words;
//   - '...' keeps every character up to the next ' literally;
//   - "..." keeps blanks; inside it a backslash escapes only \ " $ and `;
//   - outside quotes a backslash makes the next character literal;
//   - quotes inside a word join with it: a"b c"d is the one word ab cd;
//   - "" and '' make an empty word;
//   - | ; & < > $ * and the like are ordinary characters (no pipes, no
//     redirection, no variables, no globbing).
// Returns false, with a message in error, for an unterminated quote or a
// trailing backslash; words is then empty.
bool SplitCommandLine(const wxString& commandLine, std::vector<wxString>& words, wxString& error);

// Resolves the program of an argument vector as the child would: a name with
// a '/' is taken relative to workingDirectory (when given) and must be an
// executable file; a bare name is searched in PATH. Returns the full path, or
// an empty text when nothing executable is found.
wxString FindExecutable(const wxString& program, const wxString& workingDirectory);

class ProcessWithHeartbeatClass : public wxEvtHandler {
public:
    // The handler receives every event; it is not owned and must outlive
    // this object.
    explicit ProcessWithHeartbeatClass(wxEvtHandler& handler);
    // Stops the heartbeat and ends every process still running: SIGTERM to
    // its group now, SIGKILL after the grace period from a background reaper,
    // so this returns at once. Nothing more is posted.
    ~ProcessWithHeartbeatClass() override;

    ProcessWithHeartbeatClass(const ProcessWithHeartbeatClass&) = delete;
    ProcessWithHeartbeatClass& operator=(const ProcessWithHeartbeatClass&) = delete;

    // Starts argv[0] with the other entries as its arguments, in
    // workingDirectory when that is a valid name (else in the program's own
    // working directory), inheriting the environment. On success stores the
    // process id in pid, (re)starts the heartbeat and returns true. Returns
    // false with pid 0, posting nothing, when argv is empty, the program
    // cannot be found or executed, the working directory does not exist, or
    // the start fails.
    bool Start(const std::vector<wxString>& argv, const wxFileName& workingDirectory, int commandId, long& pid);
    // Splits a command line the user typed (SplitCommandLine) and Start()s it.
    // False, pid 0, for an empty or badly quoted line.
    bool StartCommandLine(const wxString& commandLine, const wxFileName& workingDirectory, int commandId,
                          long& pid);
    // Stops the heartbeat (for every process of this object). When pid is
    // running: sends SIGTERM to its group (SIGKILL follows after the grace
    // period), forgets it so that its end posts nothing, and returns whether
    // the signal was delivered. False for a pid that is not running.
    bool Stop(long pid);
    // What the running process has written since the last read: complete
    // lines of standard output, then complete lines of standard error, each
    // ending in "\n" (a partial last line waits for its end). Empty for a pid
    // that is not running.
    wxString GetProcessOutput(long pid);
    // Whether pid is a running process of this object.
    bool IsRunning(long pid) const { return RunningProcesses.count(pid) > 0; }

    // Handles the end of one of this object's processes: the event's object
    // is that process (its pid is not used to find it). Called by the process
    // object itself once the library has reaped the child, possibly inside
    // wxExecute, before Start knows the pid; this object owns the process and
    // deletes it here, or in Start for one that ended while being started.
    void OnProcessEnd(wxProcessEvent& event);
    void OnTimer(wxTimerEvent& event);

    // Milliseconds between SIGTERM and SIGKILL.
    static constexpr int STOP_GRACE_MS = 2000;
    static constexpr int HEARTBEAT_MS = 300;

private:
    // The process object of one child (defined in the .cpp): it reports its
    // end to its runner instead of to the library's event chain, so the
    // library never deletes one that a runner still holds.
    class ChildProcessClass;

    // Output read from the pipes and not yet handed out.
    struct RunningProcessClass {
        ChildProcessClass* Process = nullptr;  // owned
        int CommandId = 0;
        std::string OutTail;
        std::string ErrTail;
        // Whole lines already decoded by the drain timer, given out with the
        // next output (stdout's before stderr's, as one read gives them).
        wxString OutLines;
        wxString ErrLines;
    };
    wxString ReadOutput(RunningProcessClass& running, bool flushTails);
    // Reads the last output of an ended process, forgets and deletes it and
    // posts its end.
    void FinishProcess(std::map<long, RunningProcessClass>::iterator running, int exitCode);
    // Forgets what is recorded under pid, which the system has just given to
    // a new child: what was recorded belongs to a child that something other
    // than the library reaped, so it is deleted without a signal or an event.
    void ForgetReusedId(long pid);
    void OnDrainTimer(wxTimerEvent& event);

    std::map<long, RunningProcessClass> RunningProcesses;
    std::map<long, ChildProcessClass*> StoppedProcesses;  // owned; signalled, their end posts nothing
    ChildProcessClass* StartingProcess = nullptr;  // inside wxExecute
    wxTimer Timer;
    // Empties the pipes of every running process into its tails, so that a
    // process never blocks on a full pipe while nobody asks for its output.
    wxTimer DrainTimer;
    wxEvtHandler& Handler;
    int CommandId;
};

}  // namespace qvn
