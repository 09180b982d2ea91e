/*
 * Launches external programs without blocking, gathers what they print and posts their end to a
 * handler as an event carrying the remaining output. A process is looked up by its pid: a start
 * puts it in the running map, and its end or a stop takes it out. While it runs, one timer posts
 * heartbeats and another empties its pipes into per-stream tails, from which whole lines are cut
 * on request. A stopped process gets SIGTERM first and SIGKILL after a grace period, and its end
 * is no longer reported. Timers and end notifications arrive through the event loop, so that loop
 * must be running.
 */
#include "project/process_with_heartbeat_class.h"

#include <sys/wait.h>

#include <cstring>

#include <wx/filefn.h>
#include <wx/stream.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

namespace qvn {

namespace {

constexpr int KILL_TIMER_MS = 100;
// Also the longest a child normally waits for room in a full pipe while nobody asks for its
// output.
constexpr int DRAIN_TIMER_MS = 100;

bool IsBlank(wxUniChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Decodes one line of output: UTF-8 when it is valid, else Latin-1 so that no
// byte is lost.
wxString DecodeLine(const std::string& bytes) {
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for invalid input, so an empty result from a non-empty line
    // means the bytes were not UTF-8.
    if (text.empty() && !bytes.empty()) {
        text = wxString(bytes.data(), wxConvISO8859_1, bytes.size());
    }
    return text;
}

// Reads what the stream has available without blocking, at most 1 MiB per
// call so that a process that writes without pause cannot hold the GUI.
void Drain(wxInputStream* stream, std::string& tail) {
    if (!stream) {
        return;
    }
    char buffer[4096];
    // 256 chunks of 4096 bytes make the 1 MiB. CanRead is asked before each read because Read on
    // an empty pipe would block; what is left over stays in the pipe for the next call.
    for (int chunks = 0; chunks < 256 && stream->CanRead(); ++chunks) {
        stream->Read(buffer, sizeof(buffer));
        size_t count = stream->LastRead();
        if (count == 0) {
            break;
        }
        tail.append(buffer, count);
    }
}

// Moves the complete lines of tail (and, when flushing, the partial last one)
// into text, each ending in "\n".
void TakeLines(std::string& tail, bool flush, wxString& text) {
    // With tail "ab\r\ncd", text gains "ab\n" and "cd" stays until its newline arrives or a flush
    // takes it. Cutting at newlines before decoding also keeps a UTF-8 character that was split
    // between two reads in one piece.
    size_t start = 0;
    size_t end;
    while ((end = tail.find('\n', start)) != std::string::npos) {
        size_t length = end - start;
        if (length > 0 && tail[end - 1] == '\r') {
            --length;
        }
        text += DecodeLine(tail.substr(start, length));
        text += "\n";
        start = end + 1;
    }
    tail.erase(0, start);
    if (flush && !tail.empty()) {
        text += DecodeLine(tail);
        text += "\n";
        tail.clear();
    }
}

// The file test comes first because directories can carry the execute permission too.
bool IsExecutableFile(const wxString& path) {
    return wxFileExists(path) && wxFileName::IsFileExecutable(path);
}

// Whether the process has exited (a zombie not yet reaped counts), leaving
// the reaping to the library.
bool HasExited(long pid) {
    siginfo_t info;
    // With WNOHANG, waitid also returns 0 when the child is still running, so the zeroed si_pid is
    // what tells that case from an exit.
    std::memset(&info, 0, sizeof(info));
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return true;  // already reaped, or not our child
    }
    return info.si_pid == static_cast<pid_t>(pid);
}

}  // namespace

// Splits by shell-like quoting rules but expands nothing: $, * and | stay plain characters.
// Adjacent pieces join, so a "b c"'d' gives the two words a and b cd. On failure words is empty
// and error holds the reason; on success error is left untouched.
bool SplitCommandLine(const wxString& commandLine, std::vector<wxString>& words, wxString& error) {
    words.clear();
    wxString word;
    // Kept apart from word.empty() so that '' or "" still yields an empty argument.
    bool inWord = false;
    for (auto it = commandLine.begin(); it != commandLine.end(); ++it) {
        wxUniChar c = *it;
        if (IsBlank(c)) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else if (c == '\'') {
            inWord = true;
            // Everything up to the closing quote is literal, backslashes included. The loop stops
            // on that quote and the outer ++it steps over it.
            for (++it; it != commandLine.end() && *it != '\''; ++it) {
                word += *it;
            }
            if (it == commandLine.end()) {
                error = "The command line has an unterminated ' quote.";
                words.clear();
                return false;
            }
        } else if (c == '"') {
            inWord = true;
            for (++it; it != commandLine.end() && *it != '"'; ++it) {
                auto next = it + 1;
                // Inside double quotes a backslash is dropped only before \, ", $ or `. So "a\"b"
                // gives a"b, while "a\nb" keeps both the backslash and the n.
                if (*it == '\\' && next != commandLine.end() &&
                    (*next == '\\' || *next == '"' || *next == '$' || *next == '`')) {
                    it = next;
                }
                word += *it;
            }
            if (it == commandLine.end()) {
                error = "The command line has an unterminated \" quote.";
                words.clear();
                return false;
            }
        } else if (c == '\\') {
            if (++it == commandLine.end()) {
                error = "The command line ends in a backslash.";
                words.clear();
                return false;
            }
            inWord = true;
            word += *it;
        } else {
            inWord = true;
            word += c;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return true;
}

// Returns the path of the file that would run, or an empty string when there is none. A name with
// a slash skips the PATH search and, when relative, is resolved against the working directory,
// where the child will start.
wxString FindExecutable(const wxString& program, const wxString& workingDirectory) {
    if (program.empty()) {
        return wxString();
    }
    if (program.Contains("/")) {
        wxFileName name(program);
        if (name.IsRelative() && !workingDirectory.empty()) {
            name.MakeAbsolute(workingDirectory);
        }
        wxString path = name.GetFullPath();
        return IsExecutableFile(path) ? path : wxString();
    }
    wxString searchPath;
    if (!wxGetEnv("PATH", &searchPath)) {
        searchPath = "/usr/local/bin:/usr/bin:/bin";
    }
    // Empty entries must be kept, since in PATH they mean the current directory: "/bin::/usr/bin"
    // has one in the middle.
    wxStringTokenizer dirs(searchPath, ":", wxTOKEN_RET_EMPTY_ALL);
    while (dirs.HasMoreTokens()) {
        wxString dir = dirs.GetNextToken();
        if (dir.empty()) {
            dir = workingDirectory.empty() ? wxGetCwd() : workingDirectory;
        }
        wxString path = dir + "/" + program;
        if (IsExecutableFile(path)) {
            return path;
        }
    }
    return wxString();
}

ProcessWithHeartbeatClass::ProcessWithHeartbeatClass(wxEvtHandler& handler)
    : Timer(this, wxID_ANY),
      KillTimer(this, wxID_ANY),
      DrainTimer(this, wxID_ANY),
      Handler(handler),
      CommandId(0) {
    Bind(wxEVT_END_PROCESS, &ProcessWithHeartbeatClass::OnProcessEnd, this);
    // All three timers send their events to this object, so each binding needs the timer's own id
    // to reach the right method.
    Bind(wxEVT_TIMER, &ProcessWithHeartbeatClass::OnTimer, this, Timer.GetId());
    Bind(wxEVT_TIMER, &ProcessWithHeartbeatClass::OnKillTimer, this, KillTimer.GetId());
    Bind(wxEVT_TIMER, &ProcessWithHeartbeatClass::OnDrainTimer, this, DrainTimer.GetId());
}

// Blocks until the running processes have exited or the grace period is over, then kills what
// remains of their groups.
ProcessWithHeartbeatClass::~ProcessWithHeartbeatClass() {
    Timer.Stop();
    KillTimer.Stop();
    DrainTimer.Stop();
    std::vector<long> groups;
    for (auto& entry : RunningProcesses) {
        wxProcess::Kill(static_cast<int>(entry.first), wxSIGTERM, wxKILL_CHILDREN);
        groups.push_back(entry.first);
    }
    // Give them the grace period to end on SIGTERM; the library reaps them.
    wxLongLong deadline = wxGetLocalTimeMillis() + STOP_GRACE_MS;
    // The deadline is shared, so several stubborn processes together cost one grace period, not
    // one each.
    for (long pid : groups) {
        while (!HasExited(pid) && wxGetLocalTimeMillis() < deadline) {
            wxMilliSleep(10);
        }
    }
    // Groups that were stopped earlier join after the wait: they already had their SIGTERM and get
    // SIGKILL now, because the kill timer will not fire again.
    for (const PendingKillClass& pending : PendingKills) {
        groups.push_back(pending.GroupId);
    }
    for (long group : groups) {
        wxProcess::Kill(static_cast<int>(group), wxSIGKILL, wxKILL_CHILDREN);
    }
    // Detached process objects are deleted by the library when their
    // processes are reaped; nothing comes back to this object.
    for (auto& entry : RunningProcesses) {
        entry.second.Process->Detach();
    }
    for (auto& entry : StoppedProcesses) {
        entry.second->Detach();
    }
}

// Returns false with pid 0 when nothing was launched. True means only that a child was created;
// how it ended comes later as an event.
bool ProcessWithHeartbeatClass::Start(const std::vector<wxString>& argv, const wxFileName& workingDirectory,
                                      int commandId, long& pid) {
    pid = 0;
    if (argv.empty()) {
        return false;
    }
    wxString cwd;
    // An unset directory leaves cwd empty, and the child then inherits the current one. GetPath
    // drops a file name part, so the argument has to be built as a directory.
    if (workingDirectory.IsOk()) {
        cwd = workingDirectory.GetPath(wxPATH_GET_VOLUME);
        if (!wxDirExists(cwd)) {
            return false;
        }
    }
    // Checked up front because a failed exec happens in the child, where it would look like a
    // process that started and ended at once.
    if (FindExecutable(argv[0], cwd).empty()) {
        return false;
    }
    std::vector<std::wstring> storage;
    storage.reserve(argv.size());
    for (const wxString& arg : argv) {
        storage.push_back(arg.ToStdWstring());
    }
    // The pointers are taken only after storage is complete, since a growing vector moves its
    // strings and could leave them dangling. The array must end in a null pointer.
    std::vector<const wchar_t*> args;
    for (const std::wstring& arg : storage) {
        args.push_back(arg.c_str());
    }
    args.push_back(nullptr);

    wxProcess* process = new wxProcess(this, commandId);
    // Without redirection the process has no streams and there would be no output to collect.
    process->Redirect();
    CommandId = commandId;
    wxExecuteEnv env;
    env.cwd = cwd;
    // A child that dies at once (a failed exec, say) can be reaped inside
    // wxExecute, before its id is known here; OnProcessEnd then leaves the
    // process object to this function instead of letting the library delete it.
    Starting = true;
    StartingEnded = false;
    // As group leader the child's pid is also its group id, which lets the later kills reach its
    // own children as well.
    pid = wxExecute(args.data(), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, process, &env);
    Starting = false;
    if (pid == 0) {
        delete process;
        return false;
    }
    if (RunningProcesses.count(pid) > 0) {
        Stop(pid);  // a stale entry of a reused id
    }
    RunningProcesses[pid].Process = process;
    if (StartingEnded) {
        // The entry was added just before so that an early end takes the normal path, with its
        // output read. The event is only queued, so the caller has the pid before the handler
        // runs.
        FinishProcess(RunningProcesses.find(pid), StartingExitCode, commandId);
        delete process;
        return true;
    }
    Timer.Start(HEARTBEAT_MS, wxTIMER_CONTINUOUS);
    if (!DrainTimer.IsRunning()) {
        DrainTimer.Start(DRAIN_TIMER_MS, wxTIMER_CONTINUOUS);
    }
    return true;
}

bool ProcessWithHeartbeatClass::StartCommandLine(const wxString& commandLine, const wxFileName& workingDirectory,
                                                 int commandId, long& pid) {
    pid = 0;
    std::vector<wxString> words;
    wxString error;
    if (!SplitCommandLine(commandLine, words, error) || words.empty()) {
        return false;
    }
    return Start(words, workingDirectory, commandId, pid);
}

// Returns false for a pid that is not running. True means SIGTERM was sent, not that the process
// is gone. Its unread output is dropped with the entry.
bool ProcessWithHeartbeatClass::Stop(long pid) {
    Timer.Stop();
    auto it = RunningProcesses.find(pid);
    if (it == RunningProcesses.end()) {
        return false;
    }
    wxKillError result = wxProcess::Kill(static_cast<int>(pid), wxSIGTERM, wxKILL_CHILDREN);
    // The object must outlive the entry, because the library still notifies through it when the
    // process ends.
    StoppedProcesses[pid] = it->second.Process;
    RunningProcesses.erase(it);
    ScheduleKill(pid);
    return result == wxKILL_OK;
}

// Each call returns the complete lines gathered since the previous one; a partial last line is
// held back. An unknown or ended pid gives an empty string.
wxString ProcessWithHeartbeatClass::GetProcessOutput(long pid) {
    auto it = RunningProcesses.find(pid);
    if (it == RunningProcesses.end()) {
        return wxString();
    }
    return ReadOutput(it->second, false);
}

void ProcessWithHeartbeatClass::OnDrainTimer(wxTimerEvent&) {
    // A child blocks once its pipe is full, so the pipes are emptied even when nobody asks for
    // output. The bytes wait in the tails.
    for (auto& entry : RunningProcesses) {
        Drain(entry.second.Process->GetInputStream(), entry.second.OutTail);
        Drain(entry.second.Process->GetErrorStream(), entry.second.ErrTail);
    }
    if (RunningProcesses.empty()) {
        DrainTimer.Stop();
    }
}

wxString ProcessWithHeartbeatClass::ReadOutput(RunningProcessClass& running, bool flushTails) {
    Drain(running.Process->GetInputStream(), running.OutTail);
    Drain(running.Process->GetErrorStream(), running.ErrTail);
    wxString text;
    // Standard output comes before standard error, so the order in which the two were written is
    // not preserved.
    TakeLines(running.OutTail, flushTails, text);
    TakeLines(running.ErrTail, flushTails, text);
    return text;
}

void ProcessWithHeartbeatClass::OnProcessEnd(wxProcessEvent& event) {
    long pid = event.GetPid();
    auto running = RunningProcesses.find(pid);
    if (running == RunningProcesses.end() && Starting) {
        // Reaped inside wxExecute: not skipped, so Start keeps the object.
        StartingEnded = true;
        StartingExitCode = event.GetExitCode();
        return;
    }
    // Skipping lets the library delete the process object once this returns.
    event.Skip();
    Timer.Stop();
    if (running == RunningProcesses.end()) {
        // A process ended by Stop posts no event; only its record goes.
        StoppedProcesses.erase(pid);
        return;
    }
    FinishProcess(running, event.GetExitCode(), event.GetId());
}

void ProcessWithHeartbeatClass::FinishProcess(std::map<long, RunningProcessClass>::iterator running, int exitCode,
                                              int commandId) {
    // Must come before the erase, which destroys the tails. The flush adds a last line that has no
    // newline.
    wxString output = ReadOutput(running->second, true);
    RunningProcesses.erase(running);
    if (RunningProcesses.empty()) {
        Timer.Stop();
    }
    wxCommandEvent done(exitCode == 0 ? EVENT_PROCESS_COMPLETE : EVENT_PROCESS_FAILED, commandId);
    done.SetString(output);
    wxPostEvent(&Handler, done);
}

void ProcessWithHeartbeatClass::OnTimer(wxTimerEvent&) {
    wxCommandEvent beat(EVENT_PROCESS_IN_PROGRESS, CommandId);
    wxPostEvent(&Handler, beat);
}

void ProcessWithHeartbeatClass::ScheduleKill(long groupId) {
    // Every entry gets the same grace period, counted from its own stop, so processes stopped at
    // different times are killed at different ticks.
    PendingKills.push_back({groupId, wxGetLocalTimeMillis() + STOP_GRACE_MS});
    if (!KillTimer.IsRunning()) {
        KillTimer.Start(KILL_TIMER_MS, wxTIMER_CONTINUOUS);
    }
}

void ProcessWithHeartbeatClass::OnKillTimer(wxTimerEvent&) {
    wxLongLong now = wxGetLocalTimeMillis();
    // erase returns the next entry, so the loop advances itself only when it keeps one.
    for (auto it = PendingKills.begin(); it != PendingKills.end();) {
        if (it->Deadline <= now) {
            // Whatever of the group ignored SIGTERM, children included.
            wxProcess::Kill(static_cast<int>(it->GroupId), wxSIGKILL, wxKILL_CHILDREN);
            it = PendingKills.erase(it);
        } else {
            ++it;
        }
    }
    if (PendingKills.empty()) {
        KillTimer.Stop();
    }
}

}  // namespace qvn
