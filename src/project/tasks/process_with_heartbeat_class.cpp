#include "project/tasks/process_with_heartbeat_class.h"

#include <fcntl.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/stream.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>
#include <wx/wfstream.h>

namespace qvn {

namespace {

constexpr int DRAIN_TIMER_MS = 100;

bool IsBlank(wxUniChar c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Decodes one line of output: UTF-8 when it is valid, else Latin-1 so that no
// byte is lost.
wxString DecodeLine(const std::string& bytes) {
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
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
    for (int chunks = 0; chunks < 256 && stream->CanRead(); ++chunks) {
        stream->Read(buffer, sizeof(buffer));
        size_t count = stream->LastRead();
        if (count == 0) {
            break;
        }
        tail.append(buffer, count);
    }
}

// Lets the pipe behind the stream hold as much as one drain takes: with the
// default 64 KiB a child that writes without pause would be held to 64 KiB
// per drain. Best effort: a failure keeps the default.
void EnlargePipe(wxInputStream* stream) {
#ifdef F_SETPIPE_SZ
    auto* file = dynamic_cast<wxFileInputStream*>(stream);
    if (file && file->GetFile() && file->GetFile()->IsOpened()) {
        fcntl(file->GetFile()->fd(), F_SETPIPE_SZ, 1 << 20);
    }
#else
    (void)stream;
#endif
}

// Moves the complete lines of tail (and, when flushing, the partial last one)
// into text, each ending in "\n".
void TakeLines(std::string& tail, bool flush, wxString& text) {
    // The common case in one conversion: complete lines of valid UTF-8
    // without carriage returns decode the same as line by line.
    size_t last = tail.rfind('\n');
    if (last != std::string::npos && last > 0 && tail.find('\r') == std::string::npos) {
        wxString block = wxString::FromUTF8(tail.data(), last + 1);
        if (!block.empty()) {
            text += block;
            tail.erase(0, last + 1);
        }
    }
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

bool IsExecutableFile(const wxString& path) {
    return wxFileExists(path) && wxFileName::IsFileExecutable(path);
}

// Sends sig to the group that a running child leads, or to the child alone
// while it has not yet made its own group (right after wxExecute returns, the
// child may not have run setsid yet). Only for children not yet reaped: their
// id cannot have been given to another process.
wxKillError SignalRunningGroup(long pid, wxSignal sig) {
    wxKillError result = wxProcess::Kill(static_cast<int>(pid), sig, wxKILL_CHILDREN);
    if (result == wxKILL_NO_PROCESS) {
        result = wxProcess::Kill(static_cast<int>(pid), sig, wxKILL_NOCHILDREN);
    }
    return result;
}

// Ends the process groups that were sent SIGTERM: each gets SIGKILL when its
// grace period is over, unless it is gone by then. One thread for the whole
// program does the waiting, so that neither Stop nor a destructor holds the
// GUI thread; at program exit it finishes the groups still due.
class ReaperClass {
public:
    using ClockClass = std::chrono::steady_clock;

    static ReaperClass& Get() {
        static ReaperClass reaper;
        return reaper;
    }

    ~ReaperClass() {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Quitting = true;
        }
        Wake.notify_all();
        if (Thread.joinable()) {
            Thread.join();
        }
    }

    void Add(long groupId, int graceMs) {
        std::lock_guard<std::mutex> lock(Mutex);
        Pending.push_back({groupId, ClockClass::now() + std::chrono::milliseconds(graceMs)});
        if (!Thread.joinable()) {
            Thread = std::thread([this] { Run(); });
        }
        Wake.notify_all();
    }

    // Held while a child is started and its id checked: a SIGKILL still due
    // to a group of that id (gone, since the id was given out again) must not
    // reach the new child.
    std::unique_lock<std::mutex> Hold() { return std::unique_lock<std::mutex>(Mutex); }

    // Drops what is due to groupId; the caller holds Hold().
    void ForgetLocked(long groupId) {
        for (auto it = Pending.begin(); it != Pending.end();) {
            it = it->GroupId == groupId ? Pending.erase(it) : it + 1;
        }
    }

private:
    struct PendingClass {
        long GroupId;
        ClockClass::time_point Deadline;
    };

    void Run() {
        std::unique_lock<std::mutex> lock(Mutex);
        while (!(Quitting && Pending.empty())) {
            const ClockClass::time_point now = ClockClass::now();
            for (auto it = Pending.begin(); it != Pending.end();) {
                const int id = static_cast<int>(it->GroupId);
                if (it->Deadline <= now) {
                    ::kill(-id, SIGKILL);  // whatever of the group ignored SIGTERM, children included
                    it = Pending.erase(it);
                } else if (::kill(-id, 0) != 0 && errno == ESRCH && ::kill(id, 0) != 0 && errno == ESRCH) {
                    it = Pending.erase(it);  // the whole group is gone already
                } else {
                    ++it;
                }
            }
            if (Pending.empty() && !Quitting) {
                Wake.wait(lock);
            } else {
                Wake.wait_for(lock, std::chrono::milliseconds(POLL_MS));
            }
        }
    }

    static constexpr int POLL_MS = 20;

    std::mutex Mutex;
    std::condition_variable Wake;
    std::vector<PendingClass> Pending;
    bool Quitting = false;
    std::thread Thread;
};

}  // namespace

// The library calls OnTerminate once it has reaped the child: from the event
// loop on SIGCHLD, or inside wxExecute when the child ended before wxExecute
// recorded it. wxProcess's own OnTerminate deletes the object unless an
// event handler takes the end; reporting straight to the runner, with the
// object itself, means the runner alone decides when it is deleted and finds
// it without trusting the pid.
class ProcessWithHeartbeatClass::ChildProcessClass : public wxProcess {
public:
    explicit ChildProcessClass(ProcessWithHeartbeatClass& runner) : Runner(&runner) { Redirect(); }

    void OnTerminate(int pid, int status) override {
        if (!Runner) {
            delete this;  // detached: nobody holds it any more
            return;
        }
        wxProcessEvent event(wxID_ANY, pid, status);
        event.SetEventObject(this);
        Runner->OnProcessEnd(event);  // may delete this object
    }

    // The runner that owns this object; null once it let go (its destructor).
    ProcessWithHeartbeatClass* Runner;
    bool Ended = false;
    int ExitCode = 0;
};

bool SplitCommandLine(const wxString& commandLine, std::vector<wxString>& words, wxString& error) {
    words.clear();
    wxString word;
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
      DrainTimer(this, wxID_ANY),
      Handler(handler),
      CommandId(0) {
    Bind(wxEVT_TIMER, &ProcessWithHeartbeatClass::OnTimer, this, Timer.GetId());
    Bind(wxEVT_TIMER, &ProcessWithHeartbeatClass::OnDrainTimer, this, DrainTimer.GetId());
}

ProcessWithHeartbeatClass::~ProcessWithHeartbeatClass() {
    Timer.Stop();
    DrainTimer.Stop();
    // SIGTERM now; the reaper sends SIGKILL after the grace period, so that
    // closing a console or the program does not wait for the children.
    for (auto& entry : RunningProcesses) {
        SignalRunningGroup(entry.first, wxSIGTERM);
        ReaperClass::Get().Add(entry.first, STOP_GRACE_MS);
    }
    // Let go of the process objects: each deletes itself when the library
    // reaps its child; nothing comes back to this object.
    for (auto& entry : RunningProcesses) {
        entry.second.Process->Runner = nullptr;
    }
    for (auto& entry : StoppedProcesses) {
        entry.second->Runner = nullptr;
    }
}

bool ProcessWithHeartbeatClass::Start(const std::vector<wxString>& argv, const wxFileName& workingDirectory,
                                      int commandId, long& pid) {
    pid = 0;
    if (argv.empty()) {
        return false;
    }
    wxString cwd;
    if (workingDirectory.IsOk()) {
        cwd = workingDirectory.GetPath(wxPATH_GET_VOLUME);
        if (!wxDirExists(cwd)) {
            return false;
        }
    }
    if (FindExecutable(argv[0], cwd).empty()) {
        return false;
    }
    std::vector<std::wstring> storage;
    storage.reserve(argv.size());
    for (const wxString& arg : argv) {
        storage.push_back(arg.ToStdWstring());
    }
    std::vector<const wchar_t*> args;
    for (const std::wstring& arg : storage) {
        args.push_back(arg.c_str());
    }
    args.push_back(nullptr);

    auto* process = new ChildProcessClass(*this);
    CommandId = commandId;
    wxExecuteEnv env;
    env.cwd = cwd;
    // A child that ends at once can be reaped inside wxExecute, before its id
    // is known here; OnProcessEnd then only marks it and this function ends it.
    StartingProcess = process;
    {
        std::unique_lock<std::mutex> hold = ReaperClass::Get().Hold();
        pid = wxExecute(args.data(), wxEXEC_ASYNC | wxEXEC_MAKE_GROUP_LEADER, process, &env);
        if (pid != 0) {
            ReaperClass::Get().ForgetLocked(pid);
        }
    }
    StartingProcess = nullptr;
    if (pid == 0) {
        delete process;  // no child: the library holds no reference to it
        return false;
    }
    ForgetReusedId(pid);
    RunningProcessClass& running = RunningProcesses[pid];
    running.Process = process;
    running.CommandId = commandId;
    EnlargePipe(process->GetInputStream());
    EnlargePipe(process->GetErrorStream());
    if (process->Ended) {
        FinishProcess(RunningProcesses.find(pid), process->ExitCode);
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

bool ProcessWithHeartbeatClass::Stop(long pid) {
    Timer.Stop();
    auto it = RunningProcesses.find(pid);
    if (it == RunningProcesses.end()) {
        return false;
    }
    wxKillError result = SignalRunningGroup(pid, wxSIGTERM);
    StoppedProcesses[pid] = it->second.Process;
    RunningProcesses.erase(it);
    ReaperClass::Get().Add(pid, STOP_GRACE_MS);
    return result == wxKILL_OK;
}

wxString ProcessWithHeartbeatClass::GetProcessOutput(long pid) {
    auto it = RunningProcesses.find(pid);
    if (it == RunningProcesses.end()) {
        return wxString();
    }
    return ReadOutput(it->second, false);
}

void ProcessWithHeartbeatClass::OnDrainTimer(wxTimerEvent&) {
    for (auto& entry : RunningProcesses) {
        // Decoded a drain at a time: a heartbeat then never decodes the
        // megabytes of several drains at once.
        RunningProcessClass& running = entry.second;
        Drain(running.Process->GetInputStream(), running.OutTail);
        Drain(running.Process->GetErrorStream(), running.ErrTail);
        TakeLines(running.OutTail, false, running.OutLines);
        TakeLines(running.ErrTail, false, running.ErrLines);
    }
    if (RunningProcesses.empty()) {
        DrainTimer.Stop();
    }
}

wxString ProcessWithHeartbeatClass::ReadOutput(RunningProcessClass& running, bool flushTails) {
    Drain(running.Process->GetInputStream(), running.OutTail);
    Drain(running.Process->GetErrorStream(), running.ErrTail);
    TakeLines(running.OutTail, flushTails, running.OutLines);
    TakeLines(running.ErrTail, flushTails, running.ErrLines);
    wxString text;
    text.swap(running.OutLines);
    text += running.ErrLines;
    running.ErrLines.clear();
    return text;
}

void ProcessWithHeartbeatClass::OnProcessEnd(wxProcessEvent& event) {
    auto* process = dynamic_cast<ChildProcessClass*>(event.GetEventObject());
    if (!process || process->Runner != this) {
        return;
    }
    process->Ended = true;
    process->ExitCode = event.GetExitCode();
    if (process == StartingProcess) {
        return;  // Start records it, then ends it
    }
    Timer.Stop();
    for (auto it = RunningProcesses.begin(); it != RunningProcesses.end(); ++it) {
        if (it->second.Process == process) {
            FinishProcess(it, process->ExitCode);
            return;
        }
    }
    for (auto it = StoppedProcesses.begin(); it != StoppedProcesses.end(); ++it) {
        if (it->second == process) {
            StoppedProcesses.erase(it);
            break;
        }
    }
    delete process;
}

void ProcessWithHeartbeatClass::FinishProcess(std::map<long, RunningProcessClass>::iterator running, int exitCode) {
    wxString output = ReadOutput(running->second, true);
    int commandId = running->second.CommandId;
    delete running->second.Process;
    RunningProcesses.erase(running);
    if (RunningProcesses.empty()) {
        Timer.Stop();
    }
    wxThreadEvent done(exitCode == 0 ? EVENT_PROCESS_COMPLETE : EVENT_PROCESS_FAILED, commandId);
    done.SetString(output);
    wxPostEvent(&Handler, done);
}

void ProcessWithHeartbeatClass::ForgetReusedId(long pid) {
    auto running = RunningProcesses.find(pid);
    if (running != RunningProcesses.end()) {
        delete running->second.Process;
        RunningProcesses.erase(running);
    }
    auto stopped = StoppedProcesses.find(pid);
    if (stopped != StoppedProcesses.end()) {
        delete stopped->second;
        StoppedProcesses.erase(stopped);
    }
}

void ProcessWithHeartbeatClass::OnTimer(wxTimerEvent&) {
    wxThreadEvent beat(EVENT_PROCESS_IN_PROGRESS, CommandId);
    wxPostEvent(&Handler, beat);
}

}  // namespace qvn
