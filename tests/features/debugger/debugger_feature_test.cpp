// The debugger feature on a real hub, its real listener on an ephemeral
// loopback port and real Xdebug 3.2 running the loop fixture: the command
// sequences it sends (the listener's "command" log lines), the session and
// listener state, the breakpoint records and the settings.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/config.h>

#include "support/hub_fixture.h"
#include "features/debugger/dbgp_events.h"
#include "features/debugger/debugger_feature_class.h"
#include "features/debugger/debugger_server_action_class.h"
#include "support/dbgp_driver.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace {

using qvn::EVENT_DEBUGGER_LISTEN_ERROR;
using qvn::EVENT_DEBUGGER_LISTENING_STARTED;
using qvn::EVENT_DEBUGGER_LOG;
using qvn_test::RunEventLoopUntil;

constexpr int SESSION_TIMEOUT_MS = 30000;
// Lines of the loop fixture: the first statement, the loop body, the two
// statements after the loop.
constexpr int FIRST_LINE = 2;
constexpr int LOOP_LINE = 7;
constexpr int AFTER_LOOP_LINE = 9;
constexpr int LAST_LINE = 10;

class DebuggerFeatureTest : public qvn_test::HubFixtureClass {
protected:
    DebuggerFeatureTest() : Feature(*Hub) {
        Hub->LoadPreferences();
        Hub->AddFeature(&Feature);
        for (auto type : {EVENT_DEBUGGER_LOG, EVENT_DEBUGGER_LISTENING_STARTED, EVENT_DEBUGGER_LISTEN_ERROR}) {
            Recorder.Listen(type);
        }
        Recorder.Listen(qvn::EVENT_DBGP_INIT);
        Recorder.Listen(qvn::EVENT_DBGP_CONTINUE);
        Recorder.Listen(qvn::EVENT_DBGP_STACK_GET);
        Recorder.Listen(qvn::EVENT_DBGP_EVAL);
        Recorder.Listen(qvn::EVENT_DBGP_CONTEXT_GET);
        Recorder.Listen(qvn::EVENT_ACTION_COMPLETE);
        wxCommandEvent ready(qvn::EVENT_APP_READY);
        Hub->EventSink.Publish(ready);
        Feature.RunningThreads.AddEventHandler(&Recorder);
        Feature.Options.Port = 0;
        // The script runs from Remote; the editor knows its copy in Local.
        std::filesystem::create_directories(Remote.Join("site").utf8_string());
        std::filesystem::create_directories(Local.Join("site").utf8_string());
        for (const auto* dir : {&Remote, &Local}) {
            std::filesystem::copy_file(std::string(QVN_TEST_DATA_DIR) + "/dbgp/fixtures/loop.php",
                                       dir->Join("site/loop.php").utf8_string());
        }
    }

    ~DebuggerFeatureTest() override {
        Feature.RunningThreads.RemoveEventHandler(&Recorder);
        Hub->Shutdown();
    }

    // Starts the listener and returns the port it bound (0 on failure).
    int Listen() {
        size_t before = Recorder.Count(EVENT_DEBUGGER_LISTENING_STARTED);
        Feature.StartDebugger(false);
        if (!RunEventLoopUntil([&] { return Recorder.Count(EVENT_DEBUGGER_LISTENING_STARTED) > before; })) {
            return 0;
        }
        return Recorder.Of<wxThreadEvent>(EVENT_DEBUGGER_LISTENING_STARTED).back()->GetInt();
    }

    // The texts of the log lines with that label, in order.
    std::vector<std::string> LogLines(const wxString& label) const {
        std::vector<std::string> lines;
        for (wxThreadEvent* event : Recorder.Of<wxThreadEvent>(EVENT_DEBUGGER_LOG)) {
            wxString text;
            if (event->GetString().StartsWith(label + " - ", &text)) {
                lines.push_back(text.utf8_string());
            }
        }
        return lines;
    }

    // The commands sent from the given one on, each cut to its word and the
    // arguments after its transaction id.
    std::vector<std::string> Sent(size_t from = 0) const {
        std::vector<std::string> commands;
        std::vector<std::string> lines = LogLines("command");
        for (size_t i = from; i < lines.size(); ++i) {
            std::istringstream words(lines[i]);
            std::string word, option, id, rest;
            words >> word >> option >> id;
            std::getline(words, rest);
            commands.push_back(word + rest);
        }
        return commands;
    }

    // Waits until every command posted has been sent and answered: the queue
    // is empty, every command has its reply, and no further command is sent
    // for 100 ms (a command taken from the queue is logged a moment later).
    bool WaitIdle() {
        auto idle = [&] {
            return Feature.CommandQueue->Size() == 0 &&
                   LogLines("response").size() ==
                       LogLines("command").size() + LogLines("skipped").size() + Recorder.Count(qvn::EVENT_DBGP_INIT);
        };
        for (int tries = 0; tries < 50; ++tries) {
            if (!RunEventLoopUntil(idle, SESSION_TIMEOUT_MS)) {
                return false;
            }
            size_t sent = LogLines("command").size();
            qvn_test::RunEventLoopFor(100);
            if (idle() && LogLines("command").size() == sent) {
                return true;
            }
        }
        return false;
    }

    // Waits for the nth stack reply (from 1) and returns its frames.
    std::vector<qvn::DbgpStackClass> WaitStack(size_t nth) {
        if (!RunEventLoopUntil([&] { return Recorder.Count(qvn::EVENT_DBGP_STACK_GET) >= nth; }, SESSION_TIMEOUT_MS)) {
            return {};
        }
        return Recorder.Of<qvn::DbgpStackGetEventClass>(qvn::EVENT_DBGP_STACK_GET)[nth - 1]->Stack;
    }

    bool WaitSessionEnd() {
        return RunEventLoopUntil(
            [&] {
                for (auto* reply : Recorder.Of<qvn::DbgpContinueEventClass>(qvn::EVENT_DBGP_CONTINUE)) {
                    if (reply->Status == qvn::DBGP_STATUS_STOPPING) {
                        return !Feature.IsDebuggerSessionActive;
                    }
                }
                return false;
            },
            SESSION_TIMEOUT_MS);
    }

    std::string Script() const { return Remote.Join("site/loop.php").utf8_string(); }
    wxString LocalScript() const { return Local.Join("site/loop.php"); }
    void MapLocalToRemote() { Feature.Options.SourceCodeMappings[Local.Join("site/")] = Remote.Join("site/"); }
    std::string Output() const { return Remote.Join("out.txt").utf8_string(); }
    std::string ReadOutput() const {
        std::ifstream in(Output());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    qvn::DebuggerFeatureClass Feature;
    qvn_test::EventRecorderClass Recorder;
    qvn_test::TempDirClass Remote{"remote"};
    qvn_test::TempDirClass Local{"local"};
};

// The sequence that opens a session without breakpoints; "run" answers
// "stopping", so what was posted behind it is never sent.
const std::vector<std::string> RUN_TO_END = {"feature_set -n max_depth -v 1", "feature_set -n max_children -v 100",
                                             "run"};

TEST_F(DebuggerFeatureTest, ScriptWithoutBreakpointsRunsToItsEndAndTheListenerTakesTheNext) {
    int port = Listen();
    ASSERT_GT(port, 0);
    for (int script = 1; script <= 2; ++script) {
        int before = Feature.Cmd.TransactionCount;
        size_t sent = LogLines("command").size();
        qvn_test::XdebugProcessClass php(Script(), port, "", Output());
        ASSERT_TRUE(WaitSessionEnd()) << "script " << script;
        EXPECT_EQ(Sent(sent), RUN_TO_END);
        // Posted: the two feature_set, run, stack_get, context_names and both context_get.
        EXPECT_EQ(Feature.Cmd.TransactionCount - before, 7);
        EXPECT_FALSE(Feature.IsDebuggerSessionActive);
        EXPECT_TRUE(Feature.IsDebuggerServerActive);
        EXPECT_EQ(php.Wait(), 0);
        EXPECT_EQ(ReadOutput(), "22\n");
        Recorder.Events.clear();
    }
    // A start while the listener still accepts queues nothing.
    Feature.StartDebugger(false);
    qvn_test::RunEventLoopFor(300);
    EXPECT_EQ(Recorder.Count(EVENT_DEBUGGER_LISTENING_STARTED), 0u);
}

TEST_F(DebuggerFeatureTest, MappedBreakpointsAreAnnouncedAcknowledgedAndStopTheScript) {
    MapLocalToRemote();
    ASSERT_TRUE(Feature.BreakpointAdd(LocalScript(), 0, LOOP_LINE));
    ASSERT_TRUE(Feature.BreakpointAdd(LocalScript(), 0, AFTER_LOOP_LINE));
    Feature.BreakpointDisable(Feature.Breakpoints[1]);
    int port = Listen();
    ASSERT_GT(port, 0);
    qvn_test::XdebugProcessClass php(Script(), port, "", Output());

    std::vector<qvn::DbgpStackClass> stack = WaitStack(1);
    ASSERT_FALSE(stack.empty());
    ASSERT_TRUE(WaitIdle());
    std::vector<std::string> sent = Sent();
    ASSERT_GE(sent.size(), 2u);
    const std::string remote =
        " -t line -f " + qvn::DbgpCommandClass::QuoteArgument(wxString::FromUTF8(Script())).utf8_string();
    EXPECT_EQ(sent[0], "breakpoint_set" + remote + " -n 7 -s enabled");
    EXPECT_EQ(sent[1], "breakpoint_set" + remote + " -n 9 -s disabled");
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 2, sent.end()),
              (std::vector<std::string>{"feature_set -n max_depth -v 1", "feature_set -n max_children -v 100", "run",
                                        "stack_get", "context_names -d 0", "context_get -d 0 -c 0",
                                        "context_get -d 0 -c 1", "context_get -d 0 -c 0", "context_get -d 0 -c 1"}));
    EXPECT_FALSE(Feature.Breakpoints[0].Breakpoint.BreakpointId.empty());
    EXPECT_FALSE(Feature.Breakpoints[1].Breakpoint.BreakpointId.empty());
    EXPECT_NE(Feature.Breakpoints[0].Breakpoint.BreakpointId, Feature.Breakpoints[1].Breakpoint.BreakpointId);
    EXPECT_EQ(stack[0].LineNumber, LOOP_LINE);
    Feature.LocalizeStackFrames(stack);
    EXPECT_EQ(stack[0].FileName, LocalScript());
    EXPECT_TRUE(Feature.IsDebuggerSessionActive);

    // A step, then the variables of the new position.
    size_t mark = LogLines("command").size();
    Feature.CmdStepOver();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Sent(mark), (std::vector<std::string>{"step_over", "stack_get", "context_get -d 0 -c 0",
                                                    "context_get -d 0 -c 1"}));
    Feature.CmdEvaluate("1+2");
    ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(qvn::EVENT_DBGP_EVAL) == 1; }, SESSION_TIMEOUT_MS));
    const qvn::DbgpPropertyClass& result = Recorder.Of<qvn::DbgpEvalEventClass>(qvn::EVENT_DBGP_EVAL)[0]->Property;
    EXPECT_EQ(result.DataType, "int");
    EXPECT_EQ(result.Value.Text(), "3");

    // A stop in the middle of the script ends both states; a start works again.
    Feature.StopDebugger(Feature.Options.Port);
    EXPECT_FALSE(Feature.IsDebuggerServerActive);
    EXPECT_FALSE(Feature.IsDebuggerSessionActive);
    EXPECT_GT(Listen(), 0);
    EXPECT_TRUE(Feature.IsDebuggerServerActive);
}

// The value of the named variable in the latest locals reply; empty when it
// is not there.
wxString LocalValue(qvn_test::EventRecorderClass& recorder, const wxString& name) {
    std::vector<qvn::DbgpContextGetEventClass*> replies =
        recorder.Of<qvn::DbgpContextGetEventClass>(qvn::EVENT_DBGP_CONTEXT_GET);
    for (auto reply = replies.rbegin(); reply != replies.rend(); ++reply) {
        if ((*reply)->ContextId == 0) {
            for (const qvn::DbgpPropertyClass& property : (*reply)->Properties) {
                if (property.Name == name) {
                    return property.Value.Text();
                }
            }
            break;
        }
    }
    return wxString();
}

TEST_F(DebuggerFeatureTest, EveryFrameIsListedAndEachShowsItsOwnLocals) {
    // Lines of the fixture: inside the function, its call, the echo at the end.
    constexpr int INNER_LINE = 4, CALL_LINE = 7, ECHO_LINE = 9;
    const std::string script = Remote.Join("site/frames.php").utf8_string();
    std::filesystem::copy_file(std::string(QVN_TEST_DATA_DIR) + "/dbgp/frames.php", script);
    ASSERT_TRUE(Feature.BreakpointAdd(wxString::FromUTF8(script), 0, INNER_LINE));
    int port = Listen();
    ASSERT_GT(port, 0);
    qvn_test::XdebugProcessClass php(script, port, "", Output());

    std::vector<qvn::DbgpStackClass> stack = WaitStack(1);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[0].Where, "inner");
    EXPECT_EQ(stack[0].LineNumber, INNER_LINE);
    EXPECT_EQ(stack[1].Where, "{main}");
    EXPECT_EQ(stack[1].LineNumber, CALL_LINE);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(LocalValue(Recorder, "$local"), "40");

    // The caller's frame: its own locals, from its depth.
    size_t mark = LogLines("command").size();
    EXPECT_TRUE(Feature.SelectStackFrame(1));
    EXPECT_FALSE(Feature.SelectStackFrame(1));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Sent(mark), (std::vector<std::string>{"context_get -d 1 -c 0"}));
    EXPECT_EQ(LocalValue(Recorder, "$outer"), "main value");
    EXPECT_TRUE(Feature.TakeLocalsOfOtherFrame());
    EXPECT_FALSE(Feature.TakeLocalsOfOtherFrame());
    // Expanding one of them asks in that frame too.
    qvn::DbgpPropertyClass outer;
    outer.FullName = "$outer";
    mark = LogLines("command").size();
    Feature.CmdPropertyGetChildren(outer, 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Sent(mark), (std::vector<std::string>{"property_get -n $outer -d 1 -c 0"}));

    // Continue To Cursor: the script stops at the cursor's line, and the
    // stack that follows says so; the current frame is shown again.
    mark = LogLines("command").size();
    Feature.CmdContinueToCursor(wxString::FromUTF8(script), ECHO_LINE);
    stack = WaitStack(2);
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack[0].LineNumber, ECHO_LINE);
    EXPECT_EQ(stack[0].Where, "{main}");
    ASSERT_TRUE(WaitIdle());
    std::vector<std::string> sent = Sent(mark);
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].substr(0, 14), "breakpoint_set");
    EXPECT_EQ(std::vector<std::string>(sent.begin() + 1, sent.end()),
              (std::vector<std::string>{"run", "stack_get", "context_get -d 0 -c 0", "context_get -d 0 -c 1"}));
    EXPECT_EQ(Feature.GetShownFrame(), 0);
    EXPECT_EQ(LocalValue(Recorder, "$after"), "42");
}

TEST_F(DebuggerFeatureTest, FinishDisablesTheBreakpointsInXdebugOnly) {
    for (int line : {LOOP_LINE, AFTER_LOOP_LINE, LAST_LINE}) {
        ASSERT_TRUE(Feature.BreakpointAdd(wxString::FromUTF8(Script()), 0, line));
    }
    int port = Listen();
    ASSERT_GT(port, 0);
    qvn_test::XdebugProcessClass php(Script(), port, "", Output());
    ASSERT_FALSE(WaitStack(1).empty());
    ASSERT_TRUE(WaitIdle());
    size_t mark = LogLines("command").size();
    Feature.CmdFinish();
    ASSERT_TRUE(WaitSessionEnd());
    std::vector<std::string> expected;
    for (const auto& record : Feature.Breakpoints) {
        expected.push_back("breakpoint_update -d " + record.Breakpoint.BreakpointId.utf8_string() + " -s disabled");
        EXPECT_TRUE(record.Breakpoint.IsEnabled);
    }
    expected.push_back("run");
    // stack_get was posted behind run, which answered "stopping".
    EXPECT_EQ(Sent(mark), expected);
    EXPECT_EQ(php.Wait(), 0);
    EXPECT_EQ(ReadOutput(), "22\n");
}

TEST_F(DebuggerFeatureTest, BreakOnStartStopsOnTheFirstStatement) {
    Feature.Options.DoBreakOnStart = true;
    int port = Listen();
    ASSERT_GT(port, 0);
    qvn_test::XdebugProcessClass php(Script(), port, "", Output());
    std::vector<qvn::DbgpStackClass> stack = WaitStack(1);
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack[0].LineNumber, FIRST_LINE);
    std::vector<std::string> sent = Sent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[2], "step_into");
}

TEST_F(DebuggerFeatureTest, ExitWhileStoppedReturnsAtOnceAndTheScriptRunsOn) {
    ASSERT_TRUE(Feature.BreakpointAdd(wxString::FromUTF8(Script()), 0, LOOP_LINE));
    int port = Listen();
    ASSERT_GT(port, 0);
    qvn_test::XdebugProcessClass php(Script(), port, "", Output());
    ASSERT_FALSE(WaitStack(1).empty());
    auto start = std::chrono::steady_clock::now();
    wxCommandEvent exit(qvn::EVENT_APP_EXIT);
    Hub->EventSink.Publish(exit);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(Feature.IsDebuggerServerActive);
    EXPECT_FALSE(Feature.IsDebuggerSessionActive);
    EXPECT_EQ(php.Wait(), 0);
    EXPECT_EQ(ReadOutput(), "22\n");
}

TEST_F(DebuggerFeatureTest, ListenerFlagFollowsTheTask) {
    // Two workers, so that a second listener queued by mistake would run.
    Feature.RunningThreads.SetMaxThreads(2);
    ASSERT_GT(Listen(), 0);
    Feature.StartDebugger(false);
    qvn_test::RunEventLoopFor(300);
    EXPECT_EQ(Recorder.Count(EVENT_DEBUGGER_LISTENING_STARTED), 1u);

    // Stop, then start at once: the late completion of the first listener
    // does not clear the flag of the second.
    Feature.StopDebugger(Feature.Options.Port);
    EXPECT_FALSE(Feature.IsDebuggerServerActive);
    ASSERT_GT(Listen(), 0);
    qvn_test::RunEventLoopFor(300);
    EXPECT_EQ(Recorder.Count(qvn::EVENT_ACTION_COMPLETE), 1u);
    EXPECT_TRUE(Feature.IsDebuggerServerActive);
    Feature.StopDebugger(Feature.Options.Port);

    // A port that is taken: the listener ends, and so does the flag.
    qvn_test::DbgpLoopbackListenerClass holder;
    ASSERT_GT(holder.Port(), 0);
    Feature.Options.Port = holder.Port();
    Feature.StartDebugger(false);
    EXPECT_TRUE(Feature.IsDebuggerServerActive);
    ASSERT_TRUE(RunEventLoopUntil([&] { return !Feature.IsDebuggerServerActive; }));
    EXPECT_EQ(Recorder.Count(EVENT_DEBUGGER_LISTEN_ERROR), 1u);
}

TEST_F(DebuggerFeatureTest, BreakpointListAndSettings) {
    // An untitled editor's breakpoint would send "-f " with no file.
    EXPECT_FALSE(Feature.BreakpointAdd("", 3, 4));
    EXPECT_TRUE(Feature.BreakpointAdd("/p/a.php", 3, 4));
    EXPECT_FALSE(Feature.BreakpointAdd("/p/a.php", 5, 4));
    EXPECT_TRUE(Feature.BreakpointAdd("/p/A.php", 5, 4));
    ASSERT_EQ(Feature.Breakpoints.size(), 2u);

    // The line follows the marker; a handle or a line below 1 is ignored.
    Feature.BreakpointUpdateLine("/p/a.php", 3, 6);
    Feature.BreakpointUpdateLine("/p/a.php", 3, -1);
    Feature.BreakpointUpdateLine("/p/A.php", 3, 9);
    EXPECT_EQ(Feature.Breakpoints[0].Breakpoint.LineNumber, 6);
    EXPECT_EQ(Feature.Breakpoints[1].Breakpoint.LineNumber, 4);
    Feature.BreakpointDisable(Feature.Breakpoints[0]);
    EXPECT_EQ(Feature.Breakpoints[0].Handle, -1);
    Feature.BreakpointUpdateLine("/p/a.php", -1, -1);
    EXPECT_EQ(Feature.Breakpoints[0].Breakpoint.LineNumber, 6);

    EXPECT_FALSE(Feature.BreakpointRemove("/p/a.php", 4));
    EXPECT_TRUE(Feature.BreakpointRemove("/p/A.php", 4));
    ASSERT_EQ(Feature.Breakpoints.size(), 1u);

    // Confirmed options reach the file when the preferences are saved.
    Feature.Options.MaxDepth = 4;
    Hub->SavePreferences();
    wxFileConfig stored("", "", SettingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(stored.ReadLong("/Debugger/MaxDepth", 0), 4);
    EXPECT_EQ(stored.Read("/DebuggerBreakpoint_0/Filename", ""), "/p/a.php");
    EXPECT_EQ(stored.ReadLong("/DebuggerBreakpoint_0/LineNumber", 0), 6);
    EXPECT_FALSE(stored.ReadBool("/DebuggerBreakpoint_0/IsEnabled", true));

    // An empty stack leaves the function names as they are.
    std::vector<qvn::DbgpStackClass> stack(1);
    stack[0].Where = "main";
    Feature.SetCurrentStack(stack);
    EXPECT_TRUE(Feature.IsStackFunctionChanged());
    Feature.SetCurrentStack({});
    EXPECT_EQ(Feature.CurrentStackFunction, "main");
    EXPECT_TRUE(Feature.IsStackFunctionChanged());
    Feature.SetCurrentStack(stack);
    EXPECT_FALSE(Feature.IsStackFunctionChanged());
}

}  // namespace
