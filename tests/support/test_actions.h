// A task for tests whose work, cancel hook and destruction are given as functions.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "project/tasks/action_class.h"

namespace qvn_test {

class LambdaActionClass : public qvn::ActionClass {
public:
    LambdaActionClass(int eventId, std::function<void(LambdaActionClass&)> work, wxString label = "test task")
        : ActionClass(eventId), Work(std::move(work)), Label(std::move(label)) {}

    ~LambdaActionClass() override {
        if (Deleted) {
            Deleted->store(true);
        }
    }

    void BackgroundWork() override {
        if (Work) {
            Work(*this);
        }
    }
    wxString GetLabel() const override { return Label; }
    void DoCancel() override {
        if (CancelCalls) {
            CancelCalls->fetch_add(1);
        }
    }

    std::function<void(LambdaActionClass&)> Work;
    wxString Label;
    std::atomic<bool>* Deleted = nullptr;
    std::atomic<int>* CancelCalls = nullptr;
};

// Sleeps in small steps until the task is cancelled or ms pass.
inline void SleepUnlessCancelled(qvn::ActionClass& action, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!action.IsCancelled() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace qvn_test
