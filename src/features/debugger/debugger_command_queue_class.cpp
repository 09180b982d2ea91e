/*
 * Holds commands between the GUI thread and the listener, and lets the GUI thread wait for a
 * numbered reply. Pushes pass only between BeginConnection and EndConnection or Detach, each of
 * which empties the queue. The answered number has its own mutex, so a waiting GUI thread does not
 * hold up pushes or pops.
 */
#include "features/debugger/debugger_command_queue_class.h"

#include <algorithm>
#include <thread>

#include "project/text/string_conversions.h"

namespace qvn {

bool DebuggerCommandQueueClass::PushCommand(const std::string& command) {
    std::lock_guard<std::mutex> lock(Mutex);
    const char* refusal = nullptr;
    if (command.empty()) {
        refusal = "empty command";
    } else if (!IsLive) {
        refusal = "no connection";
    } else if (Commands.size() >= MAX_COMMANDS) {
        refusal = "queue full";
    }
    if (refusal) {
        if (Log) {
            Log("dropped", wxString(refusal) + ": " + CharToWx(command.c_str()));
        }
        return false;
    }
    Commands.push_back(command);
    // Wake, like Log above, runs with the mutex held. It must not call back into this queue, since
    // the mutex is not recursive.
    if (Wake) {
        Wake();
    }
    return true;
}

std::string DebuggerCommandQueueClass::PopCommand() {
    std::lock_guard<std::mutex> lock(Mutex);
    if (Commands.empty()) {
        // Unambiguous as "nothing waiting", because PushCommand refuses empty commands.
        return std::string();
    }
    std::string command = std::move(Commands.front());
    Commands.pop_front();
    return command;
}

size_t DebuggerCommandQueueClass::Size() {
    std::lock_guard<std::mutex> lock(Mutex);
    return Commands.size();
}

void DebuggerCommandQueueClass::Attach(WakeType wake, LogType log) {
    std::lock_guard<std::mutex> lock(Mutex);
    Wake = std::move(wake);
    Log = std::move(log);
}

void DebuggerCommandQueueClass::Detach() {
    std::lock_guard<std::mutex> lock(Mutex);
    Commands.clear();
    IsLive = false;
    Wake = nullptr;
    Log = nullptr;
}

void DebuggerCommandQueueClass::BeginConnection() {
    std::lock_guard<std::mutex> lock(Mutex);
    Commands.clear();
    IsLive = true;
}

void DebuggerCommandQueueClass::SetAnswered(long number) {
    {
        // Storing under the mutex keeps the change from falling between a waiter's check and its
        // sleep, which would lose the notification.
        std::lock_guard<std::mutex> lock(AnswerMutex);
        Answered.store(number);
    }
    AnswerChanged.notify_all();
}

bool DebuggerCommandQueueClass::WaitForAnswer(long number, std::chrono::microseconds limit) const {
    // Polls first (the answer mostly comes within tens of microseconds),
    // then sleeps: a poll for longer would take the processor from the very
    // threads that bring the answer when the machine is busy.
    const auto start = std::chrono::steady_clock::now();
    // With a limit of 1000 microseconds it polls for 150 and sleeps for at most 850; with 50 it
    // polls for 50 and then checks once more.
    const auto pollEnd = start + std::min(limit, ANSWER_POLL);
    while (Answered.load() < number) {
        if (std::chrono::steady_clock::now() >= pollEnd) {
            std::unique_lock<std::mutex> lock(AnswerMutex);
            return AnswerChanged.wait_until(lock, start + limit, [&] { return Answered.load() >= number; });
        }
        std::this_thread::yield();
    }
    return true;
}

void DebuggerCommandQueueClass::EndConnection() {
    std::lock_guard<std::mutex> lock(Mutex);
    Commands.clear();
    IsLive = false;
}

}  // namespace qvn
