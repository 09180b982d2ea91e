#ifndef QVN_TESTS_FUZZ_DBGP_FUZZ_BODY_H
#define QVN_TESTS_FUZZ_DBGP_FUZZ_BODY_H

// The debugger listener's reader, fed as Xdebug feeds it: one listener task
// runs for the whole process on a loopback port, and each input is the byte
// stream of one engine connection (length fields, NULs, init, replies,
// events, base64 values). The bytes up to the second NUL go first; once the
// listener has taken them as an init packet, one command of each kind is
// queued ("status -i quorvin-0-1" ... "stop -i quorvin-0-22", see DBGP_FUZZ_COMMANDS), so that
// replies with those transaction ids reach every event class; then the rest
// follows and the engine side closes. The listener must close its side in
// the end and take the next connection. Returns what went wrong, or "".
// One thread at a time.

#include <poll.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <wx/init.h>

#include "features/debugger/debugger_command_queue_class.h"
#include "features/debugger/debugger_server_action_class.h"
#include "project/tasks/action_class.h"
#include "support/dbgp_driver.h"

namespace qvn_fuzz {

inline const char* const DBGP_FUZZ_COMMANDS[] = {
    "status -i quorvin-0-1", "feature_get -i quorvin-0-2 -n max_depth", "feature_set -i quorvin-0-3 -n max_depth -v 3",
    "breakpoint_set -i quorvin-0-4 -t line -f file:///a.php -n 3", "breakpoint_get -i quorvin-0-5 -d 1", "breakpoint_update -i quorvin-0-6 -d 1 -s disabled",
    "breakpoint_remove -i quorvin-0-7 -d 1", "breakpoint_list -i quorvin-0-8", "stack_depth -i quorvin-0-9", "stack_get -i quorvin-0-10",
    "context_names -i quorvin-0-11 -d 0", "context_get -i quorvin-0-12 -d 0 -c 0", "property_get -i quorvin-0-13 -n $a", "property_value -i quorvin-0-14 -n $a",
    "property_set -i quorvin-0-15 -n $a -- MQ==", "break -i quorvin-0-16", "eval -i quorvin-0-17 -- MQ==", "step_into -i quorvin-0-18", "step_over -i quorvin-0-19",
    "step_out -i quorvin-0-20", "run -i quorvin-0-21", "stop -i quorvin-0-22",
};

// Takes the listener's events as they are posted, on its thread: keeps the
// port it listens on and drops the rest (no event loop needed).
class DbgpFuzzEventsClass : public wxEvtHandler {
public:
    void QueueEvent(wxEvent* event) override {
        if (event->GetEventType() == qvn::EVENT_DEBUGGER_LISTENING_STARTED) {
            Port = static_cast<wxThreadEvent*>(event)->GetInt();
        }
        delete event;
    }
    std::atomic<int> Port{0};
};

// The listener of the process and what it reports to.
struct DbgpFuzzListenerClass {
    DbgpFuzzListenerClass() : Queue(std::make_shared<qvn::DebuggerCommandQueueClass>()) {
        Pool.SetMaxThreads(1);
        Pool.AddEventHandler(&Events);
        auto* task = new qvn::DebuggerServerActionClass(1, Queue);
        task->Init(0);
        Pool.Queue(task);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Events.Port == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Port = Events.Port;
    }

    wxInitializer Wx;
    std::shared_ptr<qvn::DebuggerCommandQueueClass> Queue;
    DbgpFuzzEventsClass Events;
    qvn::RunningThreadsClass Pool;
    int Port = 0;
};

// The engine's end of one connection to the listener.
class DbgpFuzzEngineClass {
public:
    // A few tries: thousands of connections a minute can find the local
    // ports briefly taken.
    explicit DbgpFuzzEngineClass(int port) : Fd(-1) {
        sockaddr_in address = qvn_test::DbgpSocketClass::LoopbackAddress(port);
        for (int attempt = 0; attempt < 50 && Fd < 0; ++attempt) {
            Fd = socket(AF_INET, SOCK_STREAM, 0);
            if (Fd >= 0 && connect(Fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
                close(Fd);
                Fd = -1;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    // Closed with a reset: the port is not held in TIME_WAIT for a minute.
    ~DbgpFuzzEngineClass() {
        if (Fd < 0) return;
        linger reset{1, 0};
        setsockopt(Fd, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
        close(Fd);
    }
    bool IsOpen() const { return Fd >= 0; }
    void Send(const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            ssize_t n = send(Fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }
    void EndSending() { shutdown(Fd, SHUT_WR); }
    // Whether the listener has closed its side (what it sends is dropped).
    bool ListenerClosed(int timeoutMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do {
            pollfd wait{Fd, POLLIN, 0};
            char chunk[4096];
            if (poll(&wait, 1, timeoutMs > 0 ? 10 : 0) > 0 && recv(Fd, chunk, sizeof(chunk), 0) <= 0) return true;
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

private:
    int Fd;
};

inline std::string DbgpFuzzOne(const uint8_t* data, size_t size) {
    // Never destroyed: the listener runs until the process ends.
    static DbgpFuzzListenerClass* listener = new DbgpFuzzListenerClass();
    if (listener->Port == 0) return "the listener did not start";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t first = bytes.find('\0');
    first = first == std::string::npos ? first : bytes.find('\0', first + 1);
    const size_t split = first == std::string::npos ? bytes.size() : first + 1;

    DbgpFuzzEngineClass engine(listener->Port);
    if (!engine.IsOpen()) return "no connection to the listener";
    engine.Send(bytes.substr(0, split));
    if (split < bytes.size()) {
        // Wait until the init is taken (the queue takes pushes) or refused
        // (the listener closes).
        bool live = false;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!live && std::chrono::steady_clock::now() < deadline) {
            live = listener->Queue->PushCommand(DBGP_FUZZ_COMMANDS[0]);
            if (!live && engine.ListenerClosed(0)) break;
            if (!live) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        if (live) {
            for (size_t i = 1; i < sizeof(DBGP_FUZZ_COMMANDS) / sizeof(DBGP_FUZZ_COMMANDS[0]); ++i) {
                listener->Queue->PushCommand(DBGP_FUZZ_COMMANDS[i]);
            }
            engine.Send(bytes.substr(split));
        }
    }
    engine.EndSending();
    bool closed = engine.ListenerClosed(8000);
    return closed ? "" : "the listener did not close the connection";
}

}  // namespace qvn_fuzz

#endif
