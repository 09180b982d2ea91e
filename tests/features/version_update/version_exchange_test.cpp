// The exchange with the update server against PHP's built-in server on a
// loopback port: how replies are read, failures, time-outs, the escaped body,
// a pool shut down while the server sleeps, and no address, no transfer.
#include <chrono>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include "features/version_update/version_update_action_class.h"
#include "project/tasks/action_class.h"
#include "project/events.h"
#include "support/catch_all_proxy.h"
#include "support/event_loop.h"
#include "support/php_http_server.h"
#include "support/temp_dir.h"

namespace {

// Answers by the posted version, so that one server covers every case.
const char* const UPDATES_PHP = R"(<?php
$v = isset($_POST['v']) ? $_POST['v'] : '';
switch ($v) {
case 'upper': echo 'NEW_VERSION 9.9'; break;
case 'lower': echo "new_version 9.9\n"; break;
case 'leading': echo "  \r\nNEW_VERSION\t9.9"; break;
case 'alone': echo 'NEW_VERSION'; break;
case 'empty': break;
case 'missing': http_response_code(404); echo 'not here'; break;
case 'sleep': sleep(6); echo 'NEW_VERSION 9.9'; break;
case '1.0 beta&x=1': echo 'NEW_VERSION ', isset($_POST['x']) ? 'split' : 'whole'; break;
default: echo 'UP_TO_DATE ', $v;
}
)";

// Runs each test against its own server and script directory. The exchange settings lie outside
// the fixture, so they are saved before the first PointAt and put back at the end; otherwise a
// test's address and time limits would carry over to later tests.
class VersionExchangeTest : public ::testing::Test {
protected:
    // libcurl's global set-up is done once, before a pool worker can start a transfer.
    static void SetUpTestSuite() { curl_global_init(CURL_GLOBAL_ALL); }

    // The comma expression writes the script first and then yields the directory as the server's
    // argument, so updates.php exists before the server starts.
    VersionExchangeTest() : Server((Root.Write("updates.php", UPDATES_PHP), Root.Path().ToStdString())) {
        Saved = qvn::VersionExchangeSettings();
        PointAt(Server.Url("updates.php"));
    }
    ~VersionExchangeTest() override { qvn::SetVersionExchangeSettings(Saved); }

    // The default total of 4000 ms is shorter than the script's six-second sleep, so a "sleep"
    // request ends by time-out unless a test passes a larger limit.
    void PointAt(const std::string& url, long totalMs = 4000) {
        qvn::VersionExchangeSettingsClass settings;
        settings.Url = wxString::FromUTF8(url);
        settings.ConnectTimeoutMs = 2000;
        settings.TotalTimeoutMs = totalMs;
        qvn::SetVersionExchangeSettings(settings);
    }

    // Calls the action directly on the test's thread, without pool or event loop, so text and
    // status can be checked at once.
    wxString Exchange(const wxString& version, int& status) {
        qvn::VersionUpdateActionClass action(1, version);
        status = 0;
        return action.GetNewVersion(version, status);
    }

    // Root must stay declared before Server: members are built in this order and destroyed in
    // reverse, so the directory outlasts the server that reads from it.
    qvn_test::TempDirClass Root{"updates"};
    qvn_test::PhpHttpServerClass Server;
    qvn::VersionExchangeSettingsClass Saved;
};

TEST(VersionReply, TokensAreSplitAtBlanksAndTheKeywordIgnoresCase) {
    struct {
        const char* Body;
        const char* Expected;
    } cases[] = {
        {"NEW_VERSION 9.9", "9.9"}, {"new_version 9.9\n", "9.9"}, {"  \r\nNEW_VERSION\t9.9", "9.9"},
        {"NEW_VERSION", ""},        {"", ""},                     {"UP_TO_DATE 9.9", ""},
        {"NEW_VERSION 9.9 extra", "9.9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.Expected, qvn::ParseVersionReply(c.Body)) << c.Body;
    }
}

// An empty text with status 200 means that the server answered but named no new version. "0.1.0"
// matches no case of the script and gets "UP_TO_DATE 0.1.0", hence "".
TEST_F(VersionExchangeTest, TwoHundredRepliesNameTheNewVersionOrNone) {
    ASSERT_TRUE(Server.IsRunning());
    struct {
        const char* Version;
        const char* Expected;
    } cases[] = {
        {"upper", "9.9"}, {"lower", "9.9"}, {"leading", "9.9"}, {"alone", ""}, {"empty", ""}, {"0.1.0", ""},
    };
    for (const auto& c : cases) {
        int status = -1;
        EXPECT_EQ(c.Expected, Exchange(c.Version, status)) << c.Version;
        EXPECT_EQ(200, status) << c.Version;
    }
}

// Sent unescaped, the "&" would end the value at "1.0 beta"; the script would then answer
// "UP_TO_DATE 1.0 beta" and the result would be "" instead of "whole".
TEST_F(VersionExchangeTest, TheVersionIsSentAsOneEscapedValue) {
    int status = 0;
    EXPECT_EQ("whole", Exchange("1.0 beta&x=1", status));
    EXPECT_EQ(200, status);
}

// The first 404 is set by the script, along with a body that must not come through as the result;
// the second is the server's own, for a file that does not exist.
TEST_F(VersionExchangeTest, OtherStatusesGiveTheStatusAndTheErrorText) {
    int status = 0;
    EXPECT_EQ(qvn::VERSION_REPLY_ERROR, Exchange("missing", status));
    EXPECT_EQ(404, status);
    PointAt(Server.Url("nothing-here.php"));
    EXPECT_EQ(qvn::VERSION_REPLY_ERROR, Exchange("upper", status));
    EXPECT_EQ(404, status);
}

TEST_F(VersionExchangeTest, NoListenerOrASleepingServerGiveStatusZero) {
    int status = -1;
    PointAt("http://127.0.0.1:" + std::to_string(qvn_test::FreeLoopbackPort()) + "/updates.php");
    EXPECT_EQ("", Exchange("upper", status));
    EXPECT_EQ(0, status);

    PointAt(Server.Url("updates.php"), 700);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ("", Exchange("sleep", status));
    EXPECT_EQ(0, status);
    // The bound lies between the 700 ms limit and the six-second reply, so passing shows that the
    // time-out ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(VersionExchangeTest, WithoutAnAddressNothingLeavesTheProcess) {
    qvn_test::CatchAllProxyClass proxy;
    ASSERT_NE(0, proxy.Listener.Port());
    // The catch works: a named host goes to the proxy, unresolved.
    PointAt("https://updates.invalid/updates.php", 1000);
    EXPECT_TRUE(qvn::HasUpdateServer());
    int status = -1;
    EXPECT_EQ("", Exchange("upper", status));
    EXPECT_EQ(0, status);
    EXPECT_TRUE(proxy.WasContacted());

    // An empty address gives the same "" and 0 as a failed transfer, so only the proxy can show
    // that no connection was tried.
    PointAt("");
    EXPECT_FALSE(qvn::HasUpdateServer());
    EXPECT_EQ("", Exchange("upper", status));
    EXPECT_EQ(0, status);
    EXPECT_FALSE(proxy.WasContacted());
}

TEST_F(VersionExchangeTest, ThePoolPostsTheResultWithTheTaskId) {
    qvn::RunningThreadsClass pool;
    qvn_test::EventRecorderClass recorder;
    recorder.Listen(qvn::EVENT_VERSION_CHECK_COMPLETE);
    pool.AddEventHandler(&recorder);
    const int checkId = wxNewId();
    pool.Queue(new qvn::VersionUpdateActionClass(checkId, "upper"));
    ASSERT_TRUE(qvn_test::RunEventLoopUntil([&] { return recorder.Count(qvn::EVENT_VERSION_CHECK_COMPLETE) > 0; }));
    auto* done = recorder.Of<wxCommandEvent>(qvn::EVENT_VERSION_CHECK_COMPLETE).front();
    EXPECT_EQ(checkId, done->GetId());
    EXPECT_EQ("9.9", done->GetString());
    EXPECT_EQ(200, done->GetInt());
    // The recorder is declared after the pool and destroyed before it, so it is taken out first,
    // lest the pool keep a pointer to a dead handler.
    pool.RemoveEventHandler(&recorder);
}

TEST_F(VersionExchangeTest, AShutdownDuringASleepingRequestReturnsBeforeTheReply) {
    // With 30 seconds allowed, the time-out cannot be what ends the transfer within the three
    // seconds checked below.
    PointAt(Server.Url("updates.php"), 30000);
    qvn::RunningThreadsClass pool;
    pool.Queue(new qvn::VersionUpdateActionClass(1, "sleep"));
    // Gives the worker time to take the task and send the request, so that Shutdown meets a
    // running transfer rather than a queued task.
    qvn_test::RunEventLoopFor(300);
    auto start = std::chrono::steady_clock::now();
    pool.Shutdown();
    // The server answers after six seconds; the cancelled transfer ends at
    // the next progress call, well within the pool's stop wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
    EXPECT_EQ(0u, pool.WorkerCount());
}

}  // namespace
