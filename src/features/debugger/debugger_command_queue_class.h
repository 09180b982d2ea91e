// The commands the debugger feature gives the listener task, waiting to be
// sent to the engine oldest first. The feature and the task share one queue
// (a std::shared_ptr), so neither outlives what the other still uses.
//
// A command is taken only while a connection is live (between its init
// packet and its end): the queue is emptied when a connection starts and when
// it ends, so a command made for one script never reaches the next one. A
// push while no connection is live, an empty command and a push beyond
// MAX_COMMANDS are refused with a line in the listener's log.
//
// Threads: every member takes the queue's mutex but the answered number,
// which has its own; PushCommand and WaitForAnswer on the GUI thread, the rest
// on the listener's worker thread. The listener's wake and log functions run
// under that mutex, on the pushing thread, and never after Detach has
// returned.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include <wx/string.h>

namespace qvn {

class DebuggerCommandQueueClass {
public:
    // Commands waiting at most; a push beyond is refused.
    static constexpr size_t MAX_COMMANDS = 256;

    using WakeType = std::function<void()>;
    using LogType = std::function<void(const wxString& label, const wxString& text)>;

    // Appends a complete DBGp command line (UTF-8, without its NUL) and wakes
    // the listener. False, with a log line, when no connection is live, the
    // command is empty or MAX_COMMANDS are waiting.
    bool PushCommand(const std::string& command);
    // The oldest command, taken out; empty when there is none.
    std::string PopCommand();
    // The number of commands waiting.
    size_t Size();

    // The listener, for its run: wake is called after each accepted push, log
    // for each refused one.
    void Attach(WakeType wake, LogType log);
    // Ends the connection, if any, and forgets the listener's functions.
    void Detach();
    // A connection's init packet arrived: empties the queue and takes pushes.
    void BeginConnection();
    // The connection ended: empties the queue and refuses pushes.
    void EndConnection();

    // The listener has posted the events of the reply to the command whose
    // transaction id ends in that number.
    void SetAnswered(long number);
    // Waits until the reply to the command numbered so has been posted, at
    // most for limit (polling for the first ANSWER_POLL of it); true when it has.
    bool WaitForAnswer(long number, std::chrono::microseconds limit) const;
    static constexpr std::chrono::microseconds ANSWER_POLL{150};

private:
    std::atomic<long> Answered{-1};
    mutable std::mutex AnswerMutex;
    mutable std::condition_variable AnswerChanged;
    std::mutex Mutex;
    std::deque<std::string> Commands;  // oldest first
    bool IsLive = false;
    WakeType Wake;
    LogType Log;
};

}  // namespace qvn
