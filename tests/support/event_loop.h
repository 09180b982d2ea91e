// Helpers for tests that run a wx event loop (the console loop of a test
// program, or a running application's): run it until a condition holds or a
// timeout passes, and record the events a handler gets.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/event.h>

namespace qvn_test {

// The console event loop of the test program: made active once, before the
// first test, and kept for the whole run, so that threads that wake it up
// never race with a loop being made or destroyed (event_loop.cpp, linked as
// the qvn_test_event_loop library by the console test programs).
wxEventLoopBase& TestEventLoop();

// Runs the given loop (queued events, timers, process ends) until the
// condition holds or timeoutMs pass; with no loop it only processes the queued
// events meanwhile. Returns whether the condition held. GUI thread only.
inline bool PumpEventsUntil(wxEventLoopBase* loop, const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        if (loop) {
            loop->DispatchTimeout(10);
        }
    }
}

// Runs the console event loop of the test program until the condition holds
// or timeoutMs pass. Returns whether the condition held.
inline bool RunEventLoopUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    return PumpEventsUntil(&TestEventLoop(), condition, timeoutMs);
}

// Runs the event loop for about ms milliseconds.
inline void RunEventLoopFor(int ms) {
    RunEventLoopUntil([] { return false; }, ms);
}

// A handler that records copies of the events of the types it was told to
// listen for, in arrival order. GUI thread only.
class EventRecorderClass : public wxEvtHandler {
public:
    template <typename Tag>
    void Listen(const Tag& type) {
        Bind(type, [this](wxEvent& event) {
            Events.emplace_back(event.Clone());
            event.Skip();
        });
    }

    // Number of recorded events of that type (any id).
    size_t Count(wxEventType type) const {
        size_t n = 0;
        for (const auto& event : Events) {
            if (event->GetEventType() == type) {
                ++n;
            }
        }
        return n;
    }

    // The recorded events of that type, in order (owned by the recorder).
    template <typename T>
    std::vector<T*> Of(wxEventType type) const {
        std::vector<T*> found;
        for (const auto& event : Events) {
            if (event->GetEventType() == type) {
                found.push_back(static_cast<T*>(event.get()));
            }
        }
        return found;
    }

    std::vector<std::unique_ptr<wxEvent>> Events;
};

}  // namespace qvn_test
