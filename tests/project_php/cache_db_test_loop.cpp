// The console event loop of this test program, for the helpers of
// project/event_loop.h: made active before the first test, kept for the run.
#include "project/event_loop.h"

#include <gtest/gtest.h>

namespace qvn_test {

namespace {

wxEventLoopBase* Loop = nullptr;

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
