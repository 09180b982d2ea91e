// The dispatcher, run inside a real task on a real pool, with a handler that
// records what the pool delivers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dbgp_test_support.h"
#include "features/debugger/dbgp_dispatch.h"
#include "support/test_actions.h"
#include "support/event_loop.h"

namespace {

using namespace qvn;
using qvn_test::EventRecorderClass;
using qvn_test::LambdaActionClass;

// Runs the dispatcher as a task on a thread pool and checks which events reach a handler and how
// the session-end flag comes out. The fixture registers a recorder with the pool; Dispatch queues
// one reply, then runs the event loop until the task's completion event has arrived. Posted and
// Only read the result from the recorder's event list, which the next Dispatch empties, so results
// must be examined in between.
const int TASK_EVENT_ID = 4711;

// One row of the table below. The flag has a value before and one after so that "left alone" can
// be told from "set": the garbage reply starts and ends with true, while the break reply turns
// true into false.
struct DispatchCase {
    const char* Name;
    std::string Command;
    wxString Reply;
    bool SessionEndBefore;
    std::vector<wxEventType> Posted;
    bool SessionEndAfter;
};

class DbgpDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An event type missing from this list would not be recorded, and a row that expects no
        // events could then pass although one was posted. A new DBGp event type has to be added
        // here too.
        const wxEventType types[] = {
            EVENT_DBGP_INIT, EVENT_DBGP_STATUS, EVENT_DBGP_FEATURE_GET, EVENT_DBGP_FEATURE_SET,
            EVENT_DBGP_CONTINUE, EVENT_DBGP_BREAKPOINT_SET, EVENT_DBGP_BREAKPOINT_UPDATE,
            EVENT_DBGP_BREAKPOINT_REMOVE, EVENT_DBGP_STACK_DEPTH, EVENT_DBGP_PROPERTY_VALUE,
            EVENT_DBGP_PROPERTY_SET, EVENT_DBGP_BREAK, EVENT_DBGP_BREAKPOINT_GET, EVENT_DBGP_CONTEXT_GET,
            EVENT_DBGP_PROPERTY_GET, EVENT_DBGP_EVAL, EVENT_DBGP_CONTEXT_NAMES, EVENT_DBGP_BREAKPOINT_LIST,
            EVENT_DBGP_STACK_GET, EVENT_DBGP_ERROR};
        for (wxEventType type : types) {
            // The event is gone once its handler returns, so a clone is stored. Clone is virtual
            // and keeps the concrete class although the handler sees only wxEvent. The tag wraps a
            // type known only at run time into the form that Bind accepts.
            Recorder.Bind(wxEventTypeTag<wxEvent>(type), [this](wxEvent& event) {
                Recorder.Events.emplace_back(event.Clone());
            });
        }
        Recorder.Listen(EVENT_ACTION_COMPLETE);
        Pool.AddEventHandler(&Recorder);
    }
    void TearDown() override { Pool.RemoveEventHandler(&Recorder); }

    // Dispatches the reply on a worker thread and waits for the task to end;
    // returns the session-end flag as the dispatcher left it.
    bool Dispatch(const wxString& reply, const std::string& command, bool sessionEnd) {
        // This destroys the clones of the previous reply, and with them the target of any
        // reference that Only returned for it.
        Recorder.Events.clear();
        // The lambda captures by value, so a captured bool would be a copy and the dispatcher's
        // change would be lost. The copied pointer leads back to the parameter, which has to
        // outlive the task; that is one reason to wait below.
        bool* flag = &sessionEnd;
        Pool.Queue(new LambdaActionClass(TASK_EVENT_ID, [=](LambdaActionClass& task) {
            DbgpDispatchResponse(task, reply, command, *flag);
        }));
        // The list was just emptied, so a count of 1 means this task has ended. The check is an
        // EXPECT because ASSERT macros need a function returning void.
        EXPECT_TRUE(qvn_test::RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) == 1; }));
        return sessionEnd;
    }

    // The DBGp events delivered, in order.
    std::vector<wxEventType> Posted() const {
        std::vector<wxEventType> types;
        for (const auto& event : Recorder.Events) {
            // Completion is left out because it ends each dispatch; a reply that posts nothing
            // thus compares equal to an empty list. The id is checked here so that the table rows
            // need no column for it.
            if (event->GetEventType() != EVENT_ACTION_COMPLETE) {
                types.push_back(event->GetEventType());
                EXPECT_EQ(event->GetId(), TASK_EVENT_ID);
            }
        }
        return types;
    }

    // Requires exactly one event of the type. With none, at(0) throws and ends the test instead of
    // reading past the end. The returned reference points into the recorder and holds until the
    // next Dispatch.
    template <class E>
    const E& Only(wxEventType type) {
        auto found = Recorder.Of<E>(type);
        EXPECT_EQ(found.size(), 1u);
        return *found.at(0);
    }

    // Members are destroyed in reverse order, so the recorder goes before the pool. TearDown
    // therefore has to unregister it while both still exist.
    RunningThreadsClass Pool;
    EventRecorderClass Recorder;
};

// Both arguments are pasted in as raw XML, so callers escape their own text. Without a body the
// element is left with no children, as in the eval case that posts nothing.
wxString Response(const wxString& attributes, const wxString& body = "") {
    return "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<response xmlns=\"urn:debugger_protocol_v1\" " +
           attributes + ">" + body + "</response>";
}

const wxString ERROR_300 = "<error code=\"300\"><message><![CDATA[can not get property]]></message></error>";

TEST_F(DbgpDispatchTest, EachReplyPostsItsEvent) {
    const wxString frame = "<stack where=\"%s\" level=\"%d\" type=\"file\" filename=\"file:///a.php\" lineno=\"%d\"/>";
    // Several rows form pairs that differ in one part. A run reply without a reason posts nothing,
    // but with an error element added it posts the error; a frame without a filename behaves the
    // same way.
    const DispatchCase cases[] = {
        {"stopping ends the session", "step_over -i q-1-1",
         Response("command=\"step_over\" transaction_id=\"q-1-1\" status=\"stopping\" reason=\"ok\""), false,
         {EVENT_DBGP_CONTINUE}, true},
        {"break clears the flag", "run -i q-1-2",
         Response("command=\"run\" transaction_id=\"q-1-2\" status=\"break\" reason=\"ok\""), true,
         {EVENT_DBGP_CONTINUE}, false},
        {"run without reason posts nothing", "run -i q-1-3",
         Response("command=\"run\" transaction_id=\"q-1-3\" status=\"stopping\""), false, {}, false},
        {"run without reason but with an error", "run -i q-1-3",
         Response("command=\"run\" transaction_id=\"q-1-3\" status=\"stopping\"", ERROR_300), false,
         {EVENT_DBGP_ERROR}, false},
        {"eval error posts only the error", "eval -i q-1-4 -- MSAr",
         Response("command=\"eval\" transaction_id=\"q-1-4\" success=\"0\"",
                  "<error code=\"206\"><message>error evaluating code</message></error>"),
         false, {EVENT_DBGP_ERROR}, false},
        {"an empty string is a value", "eval -i q-1-5 -- JydcJw==",
         Response("command=\"eval\" transaction_id=\"q-1-5\"",
                  "<property type=\"string\" size=\"0\" encoding=\"base64\"></property>"),
         false, {EVENT_DBGP_EVAL}, false},
        {"eval with nothing at all", "eval -i q-1-5", Response("command=\"eval\" transaction_id=\"q-1-5\""), false, {},
         false},
        {"init without idekey", "init ",
         "<init appid=\"1\" language=\"PHP\" protocol_version=\"1.0\" fileuri=\"file:///a.php\"/>", false,
         {EVENT_DBGP_INIT}, false},
        {"command word in any case", "Stack_Get -i q-1-6 -d 0",
         Response("command=\"stack_get\" transaction_id=\"q-1-6\"", wxString::Format(frame, "f", 0, 3)), false,
         {EVENT_DBGP_STACK_GET}, false},
        {"property_get error", "property_get -i q-1-7 -n $nope",
         Response("command=\"property_get\" transaction_id=\"q-1-7\"", ERROR_300), false, {EVENT_DBGP_ERROR}, false},
        {"frame without filename", "stack_get -i q-1-8 -d 0",
         Response("command=\"stack_get\" transaction_id=\"q-1-8\"", "<stack level=\"0\" type=\"file\"/>"), false, {},
         false},
        {"frame without filename, with an error", "stack_get -i q-1-8 -d 0",
         Response("command=\"stack_get\" transaction_id=\"q-1-8\"", "<stack level=\"0\" type=\"file\"/>" + ERROR_300),
         false, {EVENT_DBGP_ERROR}, false},
        {"feature_set", "feature_set -i q-1-9 -n max_depth -v 3",
         Response("command=\"feature_set\" transaction_id=\"q-1-9\" feature=\"max_depth\" success=\"1\""), false,
         {EVENT_DBGP_FEATURE_SET}, false},
        {"unknown word", "frobnicate -i q-1-10", Response("command=\"frobnicate\" transaction_id=\"q-1-10\""), false,
         {}, false},
        {"not XML", "run -i q-1-11", "garbage", true, {}, true},
    };
    for (const DispatchCase& test : cases) {
        SCOPED_TRACE(test.Name);
        // Dispatch has to come first, since Posted reads what it recorded.
        EXPECT_EQ(Dispatch(test.Reply, test.Command, test.SessionEndBefore), test.SessionEndAfter);
        EXPECT_EQ(Posted(), test.Posted);
    }
}

TEST_F(DbgpDispatchTest, EventsCarryTheirFields) {
    Dispatch(Response("command=\"property_get\" transaction_id=\"q-2-1\"", ERROR_300), "property_get -i q-2-1", false);
    // The fields are checked before the stack_get reply below is dispatched, because that call
    // destroys this event.
    const auto& failure = Only<DbgpErrorEventClass>(EVENT_DBGP_ERROR);
    EXPECT_EQ(failure.ErrorCode, 300);
    EXPECT_EQ(failure.Message, "can not get property");
    EXPECT_EQ(failure.TransactionId, "q-2-1");

    const wxString frame = "<stack where=\"%s\" level=\"%d\" type=\"file\" filename=\"file:///a.php\" lineno=\"%d\"/>";
    Dispatch(Response("command=\"stack_get\" transaction_id=\"q-2-2\"",
                      wxString::Format(frame, "inner", 0, 7) + wxString::Format(frame, "{main}", 1, 12)),
             "stack_get -i q-2-2", false);
    const auto& stack = Only<DbgpStackGetEventClass>(EVENT_DBGP_STACK_GET);
    ASSERT_EQ(stack.Stack.size(), 2u);
    EXPECT_EQ(stack.Stack[0].Where, "inner");
    EXPECT_EQ(stack.Stack[0].LineNumber, 7);
    EXPECT_EQ(stack.Stack[1].Where, "{main}");
    EXPECT_EQ(stack.Stack[1].Level, 1);
}

TEST_F(DbgpDispatchTest, RecordedRepliesReachTheirHandlers) {
    // Recorded bytes first become text, as DbgpDispatchResponse takes a string. The command line
    // given here selects the event class.
    Dispatch(qvn::DbgpTextFromBytes(qvn_test::GoldenBytes("context_get_0")), "context_get -i x -d 0 -c 0", false);
    const auto& locals = Only<DbgpContextGetEventClass>(EVENT_DBGP_CONTEXT_GET);
    EXPECT_EQ(locals.Properties.size(), 5u);
    Dispatch(qvn::DbgpTextFromBytes(qvn_test::GoldenBytes("eval_error")), "eval -i x -- MSAr", false);
    EXPECT_EQ(Only<DbgpErrorEventClass>(EVENT_DBGP_ERROR).ErrorCode, 206);
    // The flag goes in as false, so a true result can only come from the stopping status.
    EXPECT_TRUE(Dispatch(qvn::DbgpTextFromBytes(qvn_test::GoldenBytes("run_stopping")), "run -i x", false));
}

}  // namespace
