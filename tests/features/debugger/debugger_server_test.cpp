// The debugger listener on real loopback sockets, run by a real one-thread
// pool whose events a recording handler receives: raw peers for what Xdebug
// never does (framing faults, packets out of turn, silence), and real Xdebug
// 3.2 on the loop fixture.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/debugger/dbgp_command_class.h"
#include "features/debugger/dbgp_events.h"
#include "features/debugger/debugger_command_queue_class.h"
#include "features/debugger/debugger_server_action_class.h"
#include "support/dbgp_driver.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace {

using namespace qvn;
using namespace qvn_test;

// Given to the listener task, whose events carry it as their id; the pairing test checks it on a
// status event.
const int LISTENER_EVENT_ID = 4712;
// Small, so that the tests can pass it.
const size_t TEST_MESSAGE_LIMIT = 4096;

// The first message an engine has to send. The URI goes into the attribute unescaped, so callers
// must pass text without quotes, ampersands or angle brackets.
std::string InitXml(const std::string& fileUri = "file:///tmp/a.php") {
    return "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
           "<init xmlns=\"urn:debugger_protocol_v1\" fileuri=\"" +
           fileUri + "\" language=\"PHP\" protocol_version=\"1.0\" appid=\"1\" idekey=\"quorvin\"></init>";
}

// A reply to "command -i id".
std::string ReplyXml(const std::string& command, const std::string& id, const std::string& status) {
    // The id has to repeat the one from the command, since the listener pairs a reply with the
    // command in flight by it.
    return "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<response xmlns=\"urn:debugger_protocol_v1\" command=\"" +
           command + "\" transaction_id=\"" + id + "\" status=\"" + status + "\" reason=\"ok\"></response>";
}

// DBGp framing from engine to listener: the length in decimal, a NUL, the document, a NUL.
// "<init/>" becomes "7", NUL, "<init/>", NUL. The NULs are added as characters, because a string
// literal "\0" would append nothing.
std::string Framed(const std::string& xml) {
    return std::to_string(xml.size()) + '\0' + xml + '\0';
}

// The listener runs on the pool's thread and reports through events, which reach Recorder while
// the test runs the event loop. Commands go the other way, through Queue, which test and task
// share. A test calls Start first, then connects peers to the port it returns. Waits compare a
// count taken before an action with the present one, since events of earlier steps stay recorded.
class DebuggerServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With a single thread, a listener that is queued while another runs could not start until
        // that one has ended.
        Pool.SetMaxThreads(1);
        // Event types that a test counts or waits for have to be registered here; otherwise their
        // count would stay at 0 and the wait would run out.
        for (auto type : {EVENT_DEBUGGER_LISTENING_STARTED, EVENT_DEBUGGER_LISTEN_ERROR, EVENT_DEBUGGER_SOCKET_ERROR,
                          EVENT_DEBUGGER_LOG}) {
            Recorder.Listen(type);
        }
        Recorder.Listen(EVENT_ACTION_COMPLETE);
        Recorder.Listen(EVENT_DBGP_INIT);
        Recorder.Listen(EVENT_DBGP_STATUS);
        Recorder.Listen(EVENT_DBGP_CONTINUE);
        Recorder.Listen(EVENT_DBGP_BREAKPOINT_SET);
        Recorder.Listen(EVENT_DBGP_STACK_GET);
        Pool.AddEventHandler(&Recorder);
    }
    void TearDown() override {
        // The tasks are stopped while the handler is still registered, so that no running task is
        // left to post to it once it is gone.
        Pool.StopAll();
        Pool.RemoveEventHandler(&Recorder);
    }

    // Queues a listener and waits until it listens: the port bound, 0 when
    // it could not listen.
    int Start(int port = 0, bool allAddresses = false,
              std::chrono::milliseconds initTimeout = DEBUGGER_INIT_TIMEOUT,
              size_t messageLimit = TEST_MESSAGE_LIMIT) {
        // The task goes to the pool below. The test keeps only the action id, which is what Stop
        // cancels by.
        auto* task = new DebuggerServerActionClass(LISTENER_EVENT_ID, Queue, messageLimit);
        task->Init(port, allAddresses);
        task->SetInitTimeout(initTimeout);
        // Both counts are taken before queuing, because a test may start several listeners and an
        // earlier one's events must not end this wait.
        size_t started = Recorder.Count(EVENT_DEBUGGER_LISTENING_STARTED);
        size_t failed = Recorder.Count(EVENT_DEBUGGER_LISTEN_ERROR);
        ActionId = Pool.Queue(task);
        // Success and failure both end the wait, so a port in use is reported at once and not
        // after a timeout.
        RunEventLoopUntil([&] {
            return Recorder.Count(EVENT_DEBUGGER_LISTENING_STARTED) > started ||
                   Recorder.Count(EVENT_DEBUGGER_LISTEN_ERROR) > failed;
        });
        // The started event carries the port that was really bound. This is how a caller that
        // passed 0, for a free port of the system's choice, learns where to connect.
        auto events = Recorder.Of<wxThreadEvent>(EVENT_DEBUGGER_LISTENING_STARTED);
        return events.size() > started ? events.back()->GetInt() : 0;
    }

    // Cancels the listener; whether it ended within the time.
    bool Stop(int withinMs) {
        // Counted before the cancel, so that the completion of an earlier listener is not taken
        // for this one.
        size_t completed = Recorder.Count(EVENT_ACTION_COMPLETE);
        Pool.CancelAction(ActionId);
        return RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) > completed; }, withinMs);
    }

    // A raw engine whose init the listener has taken: its connection is live.
    DbgpSocketClass Engine(int port) {
        // Returning only after the init event matters to callers: a command pushed before the
        // connection is live would be refused.
        size_t inits = Recorder.Count(EVENT_DBGP_INIT);
        DbgpSocketClass engine = DbgpSocketClass::Connect(port);
        EXPECT_TRUE(engine.SendMessage(InitXml()));
        EXPECT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_DBGP_INIT) > inits; }));
        return engine;
    }

    // The log lines from the given one on (UTF-8).
    std::vector<std::string> Logs(size_t from = 0) const {
        std::vector<std::string> lines;
        for (wxThreadEvent* event : Recorder.Of<wxThreadEvent>(EVENT_DEBUGGER_LOG)) {
            lines.push_back(event->GetString().ToStdString(wxConvUTF8));
        }
        // Drops the first lines up to the given one. The minimum keeps the end of the erased range
        // inside the vector when fewer lines exist than asked to skip.
        lines.erase(lines.begin(), lines.begin() + std::min(from, lines.size()));
        return lines;
    }
    // Runs the loop until a log line from the given one on starts with prefix.
    bool WaitForLog(const std::string& prefix, size_t from = 0, int timeoutMs = 10000) {
        // The lines are read anew on each check, starting at the given one, so a line that was
        // logged before this call also counts. Callers take LogCount before the action they want
        // to observe.
        return RunEventLoopUntil(
            [&] {
                for (const std::string& line : Logs(from)) {
                    // For a line shorter than the prefix this compares what is there and finds
                    // them unequal, so short lines need no check of their own.
                    if (line.compare(0, prefix.size(), prefix) == 0) {
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
    }
    size_t LogCount() const { return Recorder.Count(EVENT_DEBUGGER_LOG); }

    EventRecorderClass Recorder;
    RunningThreadsClass Pool;
    // Shared ownership, as the task on the pool's thread holds the queue as well as the test.
    std::shared_ptr<DebuggerCommandQueueClass> Queue = std::make_shared<DebuggerCommandQueueClass>();
    int ActionId = -1;
};

// One row of the framing test. Empty Bytes stands for a peer that closes without sending anything.
struct FramingCase {
    const char* Name;
    std::string Bytes;      // sent in one write right after connecting
    bool Live;              // the connection stays open with its init taken
    std::string LogPrefix;  // a log line the case must give
};

TEST_F(DebuggerServerTest, FramingFaultsCloseOnlyTheirConnection) {
    // The path of 3000 letters makes a long document that is still under the limit of 4096.
    // overLimit has 4196 bytes, and the init around it 4204, which is the number its log line has
    // to name.
    const std::string longUri = "file:///tmp/" + std::string(3000, 'l') + ".php";
    const std::string shortUri = "file:///tmp/short.php";
    const std::string overLimit(TEST_MESSAGE_LIMIT + 100, 'x');
    const std::string longInit = "<init " + overLimit + "/>";
    // The rows separate what the listener tolerates from what ends a connection. A wrong but
    // readable length is tolerated, as the document ends at its NUL: 0 and 4000 both pass. A
    // length with a letter, one of eleven digits, one over the limit, a document that runs over
    // the limit, or a first message that is no init closes the connection.
    const std::vector<FramingCase> cases = {
        {"length 0 for a long document", std::string("0") + '\0' + InitXml(longUri) + '\0', true,
         "response - " + InitXml(longUri)},
        {"length longer than the document", std::string("4000") + '\0' + InitXml(shortUri) + '\0', true,
         "response - " + InitXml(shortUri)},
        {"init and first reply in one write", Framed(InitXml()) + Framed(ReplyXml("status", "9", "break")), true,
         "response - " + ReplyXml("status", "9", "break")},
        {"length 12x", std::string("12x") + '\0' + InitXml() + '\0', false, "read error - a length field"},
        {"11 digits", std::string("12345678901") + '\0' + InitXml() + '\0', false, "read error - a length field"},
        {"length over the limit", Framed(longInit), false,
         "read error - " + std::to_string(longInit.size()) + " bytes"},
        {"message over the limit", std::string("10") + '\0' + overLimit + '\0', false,
         "read error - a message over the limit of 4096 bytes"},
        {"close as first message", std::string("close") + '\0', false, "read error - a length field"},
        {"no init first", Framed(ReplyXml("status", "1", "break")), false,
         "read error - the first message is no init packet"},
        {"closed before sending", std::string(), false, "read error - End of file"},
    };
    int port = Start();
    ASSERT_GT(port, 0);
    for (const FramingCase& item : cases) {
        SCOPED_TRACE(item.Name);
        // Log and init counts are taken before connecting, so what earlier rows left behind cannot
        // satisfy this one.
        size_t logs = LogCount();
        size_t inits = Recorder.Count(EVENT_DBGP_INIT);
        {
            // The inner block ends this connection before the next engine connects. The listener
            // serves one connection at a time, so a live one left open would keep the next
            // waiting.
            DbgpSocketClass engine = DbgpSocketClass::Connect(port);
            ASSERT_TRUE(engine.IsOpen());
            if (item.Bytes.empty()) {
                engine.Close();
            } else {
                // Sent raw, since the rows bring their own framing, right or wrong.
                engine.SendAll(item.Bytes);
            }
            EXPECT_TRUE(WaitForLog(item.LogPrefix, logs));
            if (item.Live) {
                EXPECT_EQ(Recorder.Count(EVENT_DBGP_INIT), inits + 1);
                // For a live row the wait has to run out: the connection is still open after 100
                // ms.
                EXPECT_FALSE(engine.WaitClosed(100));
            } else if (engine.IsOpen()) {
                // Reached only by rows that sent something. The peer that closed its own side has
                // nothing left to wait for.
                EXPECT_TRUE(engine.WaitClosed());
                EXPECT_EQ(Recorder.Count(EVENT_DBGP_INIT), inits);
            }
        }
        // The next engine is accepted and served.
        DbgpSocketClass next = Engine(port);
        // Init, command and reading it form the whole path, so this shows that the listener still
        // works after the fault.
        ASSERT_TRUE(Queue->PushCommand("status -i next"));
        std::string command;
        EXPECT_TRUE(next.ReadCommand(command));
        EXPECT_EQ(command, "status -i next");
    }
    // The first init recorded belongs to the first row, whose long path must arrive uncut.
    EXPECT_EQ(Recorder.Of<DbgpInitEventClass>(EVENT_DBGP_INIT)[0]->FileUri, wxString(longUri));
    // Faults before an init are no session errors; each live connection the
    // test closed is one.
    const size_t liveClosed =
        cases.size() + std::count_if(cases.begin(), cases.end(), [](const FramingCase& item) { return item.Live; });
    // Ten rows each end with a served engine that the test closes, and three rows are live
    // themselves, so 13 errors are due.
    EXPECT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_DEBUGGER_SOCKET_ERROR) >= liveClosed; }));
    // The wait above stops as soon as 13 are reached. The extra time lets a surplus error arrive,
    // which the exact comparison then catches.
    RunEventLoopFor(50);
    EXPECT_EQ(Recorder.Count(EVENT_DEBUGGER_SOCKET_ERROR), liveClosed);
}

TEST_F(DebuggerServerTest, RepliesPairByIdOneCommandInFlight) {
    int port = Start();
    ASSERT_GT(port, 0);
    DbgpSocketClass engine = Engine(port);
    // Both commands are accepted at once, but the second must stay in the queue until the first
    // has its reply.
    ASSERT_TRUE(Queue->PushCommand("status -i a-7"));
    ASSERT_TRUE(Queue->PushCommand("status -i a-8"));
    std::string command;
    ASSERT_TRUE(engine.ReadCommand(command));
    EXPECT_EQ(command, "status -i a-7");
    // Nothing more is sent before the reply, and a wait for it runs out.
    EXPECT_FALSE(engine.ReadCommand(command, 200));
    // The queue is asked by the number in the id: 7 belongs to "a-7".
    EXPECT_FALSE(Queue->WaitForAnswer(7, std::chrono::microseconds(1000)));

    // Packets out of turn and a reply with another id come before the reply,
    // all in one write.
    const std::string stream =
        "<stream xmlns=\"urn:debugger_protocol_v1\" type=\"stdout\" encoding=\"base64\">MjIK</stream>";
    const std::string notify = "<notify xmlns=\"urn:debugger_protocol_v1\" name=\"breakpoint_resolved\"></notify>";
    size_t logs = LogCount();
    // Four messages arrive together: a stream packet, a notification, a reply to an id that is not
    // in flight, and the reply to a-7. The first three have to be skipped without freeing the
    // listener to send a-8.
    ASSERT_TRUE(engine.SendAll(Framed(stream) + Framed(notify) + Framed(ReplyXml("status", "a-6", "break")) +
                               Framed(ReplyXml("status", "a-7", "starting"))));
    // The second command can arrive only because the reply to a-7 was recognised behind the three
    // others.
    ASSERT_TRUE(engine.ReadCommand(command));
    EXPECT_EQ(command, "status -i a-8");
    // Only the reply in turn counts as answered, from before the next command.
    EXPECT_TRUE(Queue->WaitForAnswer(7, std::chrono::microseconds(0)));
    // A wait of zero asks for the present state. Command 8 has been sent but not answered, so
    // being sent must not count as an answer.
    EXPECT_FALSE(Queue->WaitForAnswer(8, std::chrono::microseconds(0)));
    ASSERT_TRUE(engine.SendMessage(ReplyXml("status", "a-8", "break")));
    EXPECT_TRUE(Queue->WaitForAnswer(8, std::chrono::seconds(5)));
    // Three status replies have been sent by now, yet exactly two events are due, because the one
    // for a-6 was skipped.
    ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_DBGP_STATUS) == 2; }));

    auto statuses = Recorder.Of<DbgpStatusEventClass>(EVENT_DBGP_STATUS);
    EXPECT_EQ(statuses[0]->TransactionId, "a-7");
    EXPECT_EQ(statuses[0]->Status, DBGP_STATUS_STARTING);
    EXPECT_EQ(statuses[1]->TransactionId, "a-8");
    EXPECT_EQ(statuses[0]->GetId(), LISTENER_EVENT_ID);
    // The three skipped packets are named as such in the log. The stream packet also has its
    // ordinary response line, so skipping hides nothing from the log.
    std::vector<std::string> lines = Logs(logs);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.rfind("skipped - ", 0) == 0; }),
              3);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "response - " + stream), lines.end());
}

TEST_F(DebuggerServerTest, QueueHoldsCommandsOfTheLiveConnectionOnly) {
    int port = Start();
    ASSERT_GT(port, 0);
    size_t logs = LogCount();
    // No engine has connected yet, so the push must return false, and the refused command is named
    // in the log.
    EXPECT_FALSE(Queue->PushCommand("status -i early"));
    EXPECT_TRUE(WaitForLog("dropped - no connection: status -i early", logs));

    DbgpSocketClass engine = Engine(port);
    // An empty command is refused even on a live connection.
    EXPECT_FALSE(Queue->PushCommand(""));
    // All three are pushed before the first is read. Each reply below lets the next one go, so
    // they come out in the order of pushing.
    for (const char* line : {"status -i b", "status -i c", "status -i d"}) {
        ASSERT_TRUE(Queue->PushCommand(line));
    }
    for (const char* id : {"b", "c", "d"}) {
        std::string command;
        ASSERT_TRUE(engine.ReadCommand(command));
        EXPECT_EQ(command, std::string("status -i ") + id);
        ASSERT_TRUE(engine.SendMessage(ReplyXml("status", id, "break")));
    }

    // What waits behind a stopping reply is never sent.
    ASSERT_TRUE(Queue->PushCommand("run -i r"));
    // Pushed while the run is unanswered, so it is still waiting when the stopping reply arrives.
    ASSERT_TRUE(Queue->PushCommand("stack_get -i s"));
    std::string command;
    ASSERT_TRUE(engine.ReadCommand(command));
    EXPECT_EQ(command, "run -i r");
    ASSERT_TRUE(engine.SendMessage(ReplyXml("run", "r", "stopping")));
    // The listener closes the connection itself after a stopping reply; the engine here does
    // nothing to end it.
    EXPECT_TRUE(engine.WaitClosed());
    ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_DBGP_CONTINUE) == 1; }));
    EXPECT_EQ(Recorder.Of<DbgpContinueEventClass>(EVENT_DBGP_CONTINUE)[0]->Status, DBGP_STATUS_STOPPING);
    // The waiting stack_get has been discarded with its connection. If it stayed, the next engine
    // would receive a command meant for the last one.
    EXPECT_EQ(Queue->Size(), 0u);
    EXPECT_FALSE(Queue->PushCommand("status -i late"));

    // The 257th waiting command is refused.
    DbgpSocketClass second = Engine(port);
    // Once the engine has read this command it is in flight and no longer counts as waiting. The
    // loop can then fill the queue to exactly MAX_COMMANDS, and as the engine never answers,
    // nothing leaves it in the meantime.
    ASSERT_TRUE(Queue->PushCommand("status -i 0"));
    ASSERT_TRUE(second.ReadCommand(command));
    for (size_t i = 1; i <= DebuggerCommandQueueClass::MAX_COMMANDS; ++i) {
        ASSERT_TRUE(Queue->PushCommand("status -i " + std::to_string(i)));
    }
    logs = LogCount();
    EXPECT_FALSE(Queue->PushCommand("status -i 257"));
    EXPECT_TRUE(WaitForLog("dropped - queue full: status -i 257", logs));
    EXPECT_EQ(Queue->Size(), DebuggerCommandQueueClass::MAX_COMMANDS);
    // No "stopping" arrived before the second engine connected.
    EXPECT_EQ(Recorder.Count(EVENT_DEBUGGER_SOCKET_ERROR), 0u);
}

// Each row brings the listener into another kind of wait: for a connection, for a reply, or for a
// command to send. A cancel has to end all of them promptly.
TEST_F(DebuggerServerTest, CancelEndsAtOnceWhateverItWaitsIn) {
    struct StopCase {
        const char* Name;
        // The engine is passed by reference so that the connection outlives the callback and is
        // still open when the listener is cancelled.
        std::function<void(int port, DbgpSocketClass& engine)> Prepare;
    };
    const std::vector<StopCase> cases = {
        {"accepting", [](int, DbgpSocketClass&) {}},
        {"run unanswered",
         [this](int port, DbgpSocketClass& engine) {
             engine = Engine(port);
             ASSERT_TRUE(Queue->PushCommand("run -i 1"));
             std::string command;
             // An ASSERT inside a lambda leaves just the lambda; the test itself goes on with the
             // next step.
             ASSERT_TRUE(engine.ReadCommand(command));
         }},
        {"idle in a connection", [this](int port, DbgpSocketClass& engine) { engine = Engine(port); }},
    };
    // Started once before the loop. Each round cancels the listener and ends by starting a new one
    // on the same port, so the next round finds one running and the last is left to TearDown.
    int port = Start();
    ASSERT_GT(port, 0);
    for (const StopCase& item : cases) {
        SCOPED_TRACE(item.Name);
        // Starts out unconnected. The accepting row leaves it so, and the check for a closed
        // connection is then skipped.
        DbgpSocketClass engine;
        item.Prepare(port, engine);
        size_t logs = LogCount();
        auto before = std::chrono::steady_clock::now();
        // The wait is allowed 2 seconds but the time is checked against 200 ms, so a slow end
        // shows up as a measured delay and not just as a missing event.
        ASSERT_TRUE(Stop(2000));
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));
        EXPECT_TRUE(WaitForLog("close - shutting down io service", logs));
        if (engine.IsOpen()) {
            EXPECT_TRUE(engine.WaitClosed());
        }
        // The same port binds again at once.
        ASSERT_EQ(Start(port), port);
    }
}

TEST_F(DebuggerServerTest, PortInUseEndsTheTask) {
    // Holds its port until the end of the test, so the listener's attempt to bind it must fail.
    DbgpLoopbackListenerClass holder;
    ASSERT_GT(holder.Port(), 0);
    EXPECT_EQ(Start(holder.Port()), 0);
    // Nobody cancels here: a listener that cannot bind has to end by itself, or it would keep the
    // pool's thread.
    ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) == 1; }));
    auto errors = Recorder.Of<wxThreadEvent>(EVENT_DEBUGGER_LISTEN_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    // The event text is the system's own message for the error.
    EXPECT_EQ(errors[0]->GetString(), wxString(std::strerror(EADDRINUSE)));
}

// The host's first IPv4 address that is not a loopback one (network order);
// 0 when there is none.
in_addr_t FirstOutsideAddress() {
    ifaddrs* list = nullptr;
    in_addr_t found = 0;
    if (getifaddrs(&list) != 0) {
        // Nothing has been allocated when the call fails, so there is no list to free on this
        // path.
        return 0;
    }
    for (ifaddrs* item = list; item && !found; item = item->ifa_next) {
        // An interface without an address has a null pointer here and must be passed over before
        // the family is read.
        if (item->ifa_addr && item->ifa_addr->sa_family == AF_INET) {
            in_addr_t address = reinterpret_cast<sockaddr_in*>(item->ifa_addr)->sin_addr.s_addr;
            if ((ntohl(address) >> 24) != 127) {
                found = address;
            }
        }
    }
    freeifaddrs(list);
    return found;
}

TEST_F(DebuggerServerTest, ListensOnLoopbackUnlessAskedForEveryAddress) {
    in_addr_t outside = FirstOutsideAddress();
    if (!outside) {
        // A host that has only loopback can't tell the two ways of listening apart, so the test is
        // skipped and not failed.
        GTEST_SKIP() << "no IPv4 address other than loopback";
    }
    int port = Start();
    ASSERT_GT(port, 0);
    // Same port, other address: a listener bound to loopback alone must not be reachable there,
    // while the connection after it goes through.
    EXPECT_FALSE(DbgpSocketClass::Connect(port, outside).IsOpen());
    EXPECT_TRUE(DbgpSocketClass::Connect(port).IsOpen());
    ASSERT_TRUE(Stop(2000));

    // The first listener has to end before this one can run on the single thread. Port 0 asks for
    // a free port again.
    port = Start(0, true);
    ASSERT_GT(port, 0);
    size_t logs = LogCount();
    DbgpSocketClass engine = DbgpSocketClass::Connect(port, outside);
    EXPECT_TRUE(engine.IsOpen());
    char text[INET_ADDRSTRLEN];
    // Expects the outside address in network order, as the function above returns it. The log line
    // is matched only up to the colon, because the peer's own port is not known beforehand.
    inet_ntop(AF_INET, &outside, text, sizeof(text));
    EXPECT_TRUE(WaitForLog(std::string("connection - ") + text + ":", logs));
}

// A long message reaches the parser whole and the log in part; the next
// message after it is read as usual.
TEST_F(DebuggerServerTest, ALongMessageIsParsedWholeAndLoggedByItsHead) {
    // The small limit of the other tests would get in the way of a document several times as long
    // as the part that is logged, so it is raised to 4 MiB.
    int port = Start(0, false, DEBUGGER_INIT_TIMEOUT, 4 * 1024 * 1024);
    ASSERT_GT(port, 0);
    // A multi-byte character right at the cut stays whole in the log.
    const size_t before = InitXml("").find("fileuri=\"") + 9 + std::string("file:///tmp/").size();
    // The letters l fill the document up to one byte before the log limit. The first byte of the
    // two-byte character then falls just inside the limit and the second just outside, so a plain
    // cut would split it. The many m after it make sure that there is a long rest to leave out.
    const std::string uri = "file:///tmp/" + std::string(DEBUGGER_LOG_MESSAGE_BYTES - before - 1, 'l') +
                            "\xC3\xA9" + std::string(3 * DEBUGGER_LOG_MESSAGE_BYTES, 'm') + ".php";
    size_t logs = LogCount();
    DbgpSocketClass engine = DbgpSocketClass::Connect(port);
    ASSERT_TRUE(engine.SendMessage(InitXml(uri)));
    ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_DBGP_INIT) == 1; }));
    // The parser's copy must have the whole path, including the part missing from the log.
    EXPECT_EQ(Recorder.Of<DbgpInitEventClass>(EVENT_DBGP_INIT)[0]->FileUri, wxString::FromUTF8(uri));
    ASSERT_TRUE(WaitForLog("response - ", logs));
    std::string logged;
    for (const std::string& line : Logs(logs)) {
        if (line.rfind("response - ", 0) == 0) {
            logged = line;
        }
    }
    // The 40 bytes leave room for "response - " in front and the note with the full size behind.
    EXPECT_LE(logged.size(), DEBUGGER_LOG_MESSAGE_BYTES + 40);
    EXPECT_NE(logged.find(" ... (" + std::to_string(InitXml(uri).size()) + " bytes)"), std::string::npos);
    // The text ends with an l right before the dots, so the split character was left out
    // completely.
    EXPECT_NE(logged.find("l ... ("), std::string::npos);
    // The conversion gives an empty string for invalid UTF-8, so this fails if half a character
    // remained.
    EXPECT_FALSE(wxString::FromUTF8(logged).empty());
    ASSERT_TRUE(Queue->PushCommand("status -i after"));
    std::string command;
    ASSERT_TRUE(engine.ReadCommand(command));
    ASSERT_TRUE(engine.SendMessage(ReplyXml("status", "after", "break")));
    EXPECT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_DBGP_STATUS) == 1; }));
}

// Peers that connect and never complete an init are closed at the time
// limit, so real Xdebug behind them is served; a peer that connects while a
// session runs waits its turn and does not hold the session up.
TEST_F(DebuggerServerTest, SilentPeersAreClosedAndXdebugBehindThemIsServed) {
    TempDirClass work("silent");
    const std::string script = (work.Root / "loop.php").string();
    std::filesystem::copy_file(std::string(QVN_TEST_DATA_DIR) + "/dbgp/fixtures/loop.php", script);
    // Short, so that the silent peers run out quickly. The expected log text below names the same
    // 300 ms and has to change with it.
    const std::chrono::milliseconds limit(300);
    int port = Start(0, false, limit);
    ASSERT_GT(port, 0);
    DbgpCommandClass commands(0);
    const std::string closed = "read error - no init packet within 300 ms from 127.0.0.1:";
    // Three ways of staying silent: nothing at all, a length without a document, and the beginning
    // of a document that never ends. The limit applies to the complete init, so bytes that arrive
    // do not save the peer.
    for (const std::string& sent : {std::string(), std::string("120") + '\0', std::string("120") + '\0' + "<init"}) {
        SCOPED_TRACE(sent.size());
        size_t logs = LogCount();
        size_t inits = Recorder.Count(EVENT_DBGP_INIT);
        DbgpSocketClass silent = DbgpSocketClass::Connect(port);
        ASSERT_TRUE(silent.IsOpen());
        ASSERT_TRUE(sent.empty() || silent.SendAll(sent));
        // PHP starts only after the silent peer has been accepted, which ensures that Xdebug
        // really stands behind it.
        ASSERT_TRUE(WaitForLog("connection - ", logs));
        XdebugProcessClass php(script, port, "", (work.Root / "out.txt").string());
        ASSERT_TRUE(php.Started());
        // Xdebug's init can be taken only once the silent peer has been dropped. The long wait
        // allows for the start of a PHP process.
        ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_DBGP_INIT) > inits; }, 20000));
        EXPECT_TRUE(WaitForLog(closed, logs));
        EXPECT_TRUE(silent.WaitClosed()) << ::testing::PrintToString(Logs(logs));

        // A further peer while the session runs: the session's commands are
        // answered at once, the peer waits, then gets its own time limit.
        DbgpSocketClass waiting = DbgpSocketClass::Connect(port);
        ASSERT_TRUE(waiting.IsOpen());
        // This peer connects after the session has begun and sends nothing. The status reply must
        // still arrive, which shows that the listener does not turn to the newcomer before the
        // session ends.
        size_t statuses = Recorder.Count(EVENT_DBGP_STATUS);
        ASSERT_TRUE(Queue->PushCommand(commands.Build("status", wxString(), wxString())));
        ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_DBGP_STATUS) > statuses; }, 20000));
        size_t ended = Recorder.Count(EVENT_DBGP_CONTINUE);
        // With no breakpoint set the script runs to its end, and the session closes with a
        // stopping status.
        ASSERT_TRUE(Queue->PushCommand(commands.Run()));
        ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_DBGP_CONTINUE) > ended; }, 20000));
        EXPECT_EQ(Recorder.Of<DbgpContinueEventClass>(EVENT_DBGP_CONTINUE).back()->Status, DBGP_STATUS_STOPPING);
        int status = php.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // The waiting peer's turn comes after the session, and having sent no init it is closed by
        // the same limit.
        EXPECT_TRUE(waiting.WaitClosed());
    }
    // A silent peer is no session error.
    EXPECT_EQ(Recorder.Count(EVENT_DEBUGGER_SOCKET_ERROR), 0u);
}

// Real Xdebug on the loop fixture: one task serves three scripts in turn.
TEST_F(DebuggerServerTest, RealXdebugSessions) {
    TempDirClass work("listener");
    const std::string script = (work.Root / "loop.php").string();
    std::filesystem::copy_file(std::string(QVN_TEST_DATA_DIR) + "/dbgp/fixtures/loop.php", script);
    const std::string output = (work.Root / "out.txt").string();
    // The fixture stops here exactly once, so a session with this breakpoint gives one break and
    // then one stopping status.
    const int breakLine = 9;  // $length = strlen($s); runs once
    int port = Start();
    ASSERT_GT(port, 0);
    DbgpCommandClass commands(0);
    // Counts are totals for the whole test and not per session: the sessions below wait for inits
    // 1, 2 and 3, and the continue events go on from 2 to 3 and 4.
    auto waitFor = [&](wxEventType type, size_t count) {
        return RunEventLoopUntil([&] { return Recorder.Count(type) >= count; }, 20000);
    };

    {
        XdebugProcessClass php(script, port, "quorvin", output);
        ASSERT_TRUE(php.Started());
        ASSERT_TRUE(waitFor(EVENT_DBGP_INIT, 1));
        EXPECT_EQ(Recorder.Of<DbgpInitEventClass>(EVENT_DBGP_INIT)[0]->IdeKey, "quorvin");
        // All four lines are queued at once and go out one by one as the replies come. The list is
        // evaluated from left to right, so the commands are built in the order in which they are
        // sent.
        for (const std::string& line :
             {commands.BreakpointLine(wxString::FromUTF8("file://" + script), breakLine, true, 0, wxString()),
              commands.Run(), commands.StackGet(0), commands.Run()}) {
            ASSERT_TRUE(Queue->PushCommand(line));
        }
        // One continue event for each of the two run commands: the first stops at the breakpoint,
        // the second reaches the end of the script.
        ASSERT_TRUE(waitFor(EVENT_DBGP_CONTINUE, 2));
        auto steps = Recorder.Of<DbgpContinueEventClass>(EVENT_DBGP_CONTINUE);
        EXPECT_EQ(steps[0]->Status, DBGP_STATUS_BREAK);
        EXPECT_EQ(steps[1]->Status, DBGP_STATUS_STOPPING);
        ASSERT_EQ(Recorder.Count(EVENT_DBGP_BREAKPOINT_SET), 1u);
        EXPECT_TRUE(Recorder.Of<DbgpBreakpointSetEventClass>(EVENT_DBGP_BREAKPOINT_SET)[0]->IsEnabled);
        ASSERT_EQ(Recorder.Count(EVENT_DBGP_STACK_GET), 1u);
        const auto& stack = Recorder.Of<DbgpStackGetEventClass>(EVENT_DBGP_STACK_GET)[0]->Stack;
        ASSERT_FALSE(stack.empty());
        // The innermost frame comes first, so entry 0 is where the script stopped.
        EXPECT_EQ(stack[0].LineNumber, breakLine);
        EXPECT_TRUE(stack[0].FileName.EndsWith("/loop.php"));
        // The output is read only after PHP has exited, when the file is complete.
        int status = php.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::ifstream file(output);
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_EQ(text.str(), "22\n");
    }
    {
        // A second script on the same task: nothing of the first is left.
        XdebugProcessClass php(script, port, "quorvin", output);
        ASSERT_TRUE(waitFor(EVENT_DBGP_INIT, 2));
        // No breakpoint is set in this session. If the one from the first were still in force,
        // this run would end in a break and not in stopping.
        ASSERT_TRUE(Queue->PushCommand(commands.Run()));
        ASSERT_TRUE(waitFor(EVENT_DBGP_CONTINUE, 3));
        EXPECT_EQ(Recorder.Of<DbgpContinueEventClass>(EVENT_DBGP_CONTINUE)[2]->Status, DBGP_STATUS_STOPPING);
        int status = php.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(Recorder.Count(EVENT_DEBUGGER_SOCKET_ERROR), 0u);
    {
        // PHP killed while it waits at a breakpoint.
        XdebugProcessClass php(script, port, "quorvin", output);
        ASSERT_TRUE(waitFor(EVENT_DBGP_INIT, 3));
        ASSERT_TRUE(Queue->PushCommand(
            commands.BreakpointLine(wxString::FromUTF8("file://" + script), breakLine, true, 0, wxString())));
        ASSERT_TRUE(Queue->PushCommand(commands.Run()));
        // Waiting for the break makes sure that PHP is held in mid-script, with no command in
        // flight, when it is killed.
        ASSERT_TRUE(waitFor(EVENT_DBGP_CONTINUE, 4));
        EXPECT_EQ(Recorder.Of<DbgpContinueEventClass>(EVENT_DBGP_CONTINUE)[3]->Status, DBGP_STATUS_BREAK);
        size_t logs = LogCount();
        php.Kill();
        // A connection lost without a stopping status is a session error. It is the first of the
        // whole test, as the two regular sessions gave none.
        ASSERT_TRUE(waitFor(EVENT_DEBUGGER_SOCKET_ERROR, 1));
        EXPECT_TRUE(WaitForLog("read error - ", logs));
        EXPECT_FALSE(Recorder.Of<wxThreadEvent>(EVENT_DEBUGGER_SOCKET_ERROR)[0]->GetString().empty());
    }
    // The same task is still listening after two regular ends and one broken session.
    EXPECT_EQ(Recorder.Count(EVENT_ACTION_COMPLETE), 0u);
}

}  // namespace
