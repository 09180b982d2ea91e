#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace qvn_test {

namespace {

wxEventLoopBase* Loop = nullptr;

// Makes the console loop before the first test and drops it after the last.
class EventLoopEnvironmentClass : public ::testing::Environment {
public:
    void SetUp() override {
        Loop = wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop();
        wxEventLoopBase::SetActive(Loop);
    }
    void TearDown() override {
        wxAppConsole::GetInstance()->ProcessPendingEvents();
        wxEventLoopBase::SetActive(nullptr);
        delete Loop;
        Loop = nullptr;
    }
};

const bool Registered = (::testing::AddGlobalTestEnvironment(new EventLoopEnvironmentClass), true);

}  // namespace

wxEventLoopBase& TestEventLoop() {
    return *Loop;
}

}  // namespace qvn_test
