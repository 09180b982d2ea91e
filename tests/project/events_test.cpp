/*
 * Checks how an event sink delivers to its handlers, directly through Publish and through the
 * event queue with Post, and what the rename and open-file events carry. Handlers that write into
 * one shared vector show the order of direct delivery. Posted events reach the recorders when the
 * event loop runs, so those tests post first, run the loop and then inspect what arrived. The last
 * test uses the locking variant of the sink from several threads at once.
 */
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "project/events.h"
#include "support/event_loop.h"

using namespace qvn;
using qvn_test::EventRecorderClass;
using qvn_test::RunEventLoopUntil;

namespace {

// Records which handler saw an event, in call order, and can veto.
class OrderHandlerClass : public wxEvtHandler {
public:
    // The vector is held by reference and shared by all handlers of a test, so a single list shows
    // the order across handlers. It has to outlive them, which is why the tests declare it first.
    OrderHandlerClass(std::vector<int>& calls, int name, bool veto = false)
        : Calls(calls), Name(name), Veto(veto) {
        Bind(EVENT_APP_EXIT_REQUEST, &OrderHandlerClass::OnExitRequest, this);
        Bind(EVENT_APP_READY, &OrderHandlerClass::OnReady, this);
    }

    void OnExitRequest(wxNotifyEvent& event) {
        Calls.push_back(Name);
        // Read before this handler's own veto, so the entry shows what the handlers before it
        // decided.
        SawAllowed.push_back(event.IsAllowed());
        if (Veto) {
            event.Veto();
        }
    }

    void OnReady(wxCommandEvent&) {
        Calls.push_back(Name);
        // Works once: the pointer is cleared after the push, so a handler that is called again, in
        // the same delivery or a later one, does not add the late handler twice.
        if (PushOnReady) {
            Sink->PushHandler(PushOnReady);
            PushOnReady = nullptr;
        }
    }

    std::vector<int>& Calls;
    int Name;
    bool Veto;
    std::vector<bool> SawAllowed;
    // Must be set before PushOnReady is, because OnReady uses it without a null check.
    EventSinkClass* Sink = nullptr;
    wxEvtHandler* PushOnReady = nullptr;
};

}  // namespace

TEST(EventSinkTest, PublishReachesEveryHandlerInOrderAndKeepsTheVeto) {
    std::vector<int> calls;
    OrderHandlerClass first(calls, 1), vetoer(calls, 2, true), last(calls, 3);
    EventSinkClass sink;
    sink.PushHandler(&first);
    sink.PushHandler(&vetoer);
    sink.PushHandler(&last);

    wxNotifyEvent request(EVENT_APP_EXIT_REQUEST, 0);
    sink.Publish(request);

    // The veto of handler 2 does not end the delivery; handler 3 is still called.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(last.SawAllowed.size(), 1u);
    EXPECT_FALSE(last.SawAllowed[0]);  // the later handler sees the veto
    EXPECT_FALSE(request.IsAllowed());  // and so does the sender
}

TEST(EventSinkTest, DuplicatesRemovalAndHandlersPushedDuringDelivery) {
    std::vector<int> calls;
    OrderHandlerClass a(calls, 1), b(calls, 2), late(calls, 9);
    EventSinkClass sink;
    sink.PushHandler(&a);
    sink.PushHandler(&b);
    sink.PushHandler(&a);
    a.Sink = &sink;
    a.PushOnReady = &late;  // pushed while the first delivery runs

    wxCommandEvent ready(EVENT_APP_READY, 0);
    sink.Publish(ready);
    // The list starts as a, b, a. The first call of a appends late while Publish is still going
    // through the list, so the same delivery reaches it at the end and gives 1, 2, 1, 9.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1, 9}));

    calls.clear();
    // From a, b, a, late, the removals leave a, late in that order, whichever of the two entries
    // for a is taken out.
    sink.RemoveHandler(&a);   // one of the two entries
    sink.RemoveHandler(&b);
    sink.RemoveHandler(&b);   // absent: ignored
    sink.Publish(ready);
    EXPECT_EQ(calls, (std::vector<int>{1, 9}));
    EXPECT_EQ(sink.Count(), 2u);
}

TEST(EventSinkTest, PostQueuesCopiesThatKeepTheirFields) {
    EventRecorderClass first, second;
    for (EventRecorderClass* r : {&first, &second}) {
        r->Listen(EVENT_FILE_RENAMED);
        r->Listen(EVENT_DIR_RENAMED);
        r->Listen(EVENT_CMD_FILE_OPEN);
        r->Listen(EVENT_CMD_DB_TABLE_DATA_OPEN);
    }
    EventSinkClass sink;
    sink.PushHandler(&first);
    sink.PushHandler(&second);
    {
        // The four events are destroyed at the end of this block, before the loop runs. What the
        // handlers receive later must therefore be copies with fields of their own.
        RenameEventClass file(EVENT_FILE_RENAMED, "/w/old name.php", "/w/new.php");
        RenameEventClass dir(EVENT_DIR_RENAMED, "/w/lib", "/w/src/");
        OpenFileCommandEventClass open("/w/a b.php", 12, 5, 40);
        OpenDbTableCommandEventClass table(EVENT_CMD_DB_TABLE_DATA_OPEN, "users", "abc123");
        sink.Post(file);
        sink.Post(dir);
        sink.Post(open);
        sink.Post(table);
        EXPECT_TRUE(first.Events.empty());  // nothing is delivered before the loop runs
    }
    ASSERT_TRUE(RunEventLoopUntil([&] { return second.Events.size() == 4; }));

    for (EventRecorderClass* r : {&first, &second}) {
        ASSERT_EQ(r->Events.size(), 4u);
        // The casts below are unchecked and rely on events arriving in the order they were posted:
        // file, directory, open, table.
        auto* file = static_cast<RenameEventClass*>(r->Events[0].get());
        EXPECT_EQ(file->GetEventType(), EVENT_FILE_RENAMED);
        EXPECT_EQ(file->OldPath.GetFullPath(), "/w/old name.php");
        EXPECT_EQ(file->NewPath.GetFullPath(), "/w/new.php");
        auto* dir = static_cast<RenameEventClass*>(r->Events[1].get());
        // One directory was given without a trailing separator and one with it, and both must come
        // out as directories. Parsed as a file path, "/w/lib" would leave "lib" as the file name,
        // which the last check here rules out.
        EXPECT_EQ(dir->OldPath.GetPathWithSep(), "/w/lib/");
        EXPECT_EQ(dir->NewPath.GetPathWithSep(), "/w/src/");
        EXPECT_TRUE(dir->OldPath.GetFullName().empty());
        auto* open = static_cast<OpenFileCommandEventClass*>(r->Events[2].get());
        EXPECT_EQ(open->FullPath, "/w/a b.php");
        EXPECT_EQ(open->StartingPos, 12);
        EXPECT_EQ(open->Length, 5);
        EXPECT_EQ(open->LineNumber, 40);
        auto* table = static_cast<OpenDbTableCommandEventClass*>(r->Events[3].get());
        EXPECT_EQ(table->DbTableName, "users");
        EXPECT_EQ(table->ConnectionHash, "abc123");
    }
}

TEST(EventClassesTest, RenameOfAnotherTypeCarriesEmptyPaths) {
    // Two real paths are passed in, but with this event type the constructor keeps neither, and
    // the clone has to agree.
    RenameEventClass other(EVENT_FILE_EXTERNALLY_CREATED, "/a/b.php", "/a/c.php");
    EXPECT_TRUE(other.OldPath.GetFullPath().empty());
    EXPECT_TRUE(other.NewPath.GetFullPath().empty());
    std::unique_ptr<wxEvent> copy(other.Clone());
    auto* renamed = static_cast<RenameEventClass*>(copy.get());
    EXPECT_TRUE(renamed->OldPath.GetFullPath().empty());
    EXPECT_EQ(renamed->GetId(), wxID_ANY);
}

TEST(EventClassesTest, OpenFileCommandTellsLineFromSelection) {
    struct Case {
        int pos, length, line;
        bool hasLine, hasSelection;
    };
    const Case cases[] = {
        {-1, -1, -1, false, false},  // path only
        {-1, -1, 0, false, false},   // line 0 means no line
        {10, 4, -1, false, true},
        {10, 4, 7, true, false},     // the line wins over the range
        {10, -1, -1, false, false},
    };
    for (const Case& c : cases) {
        OpenFileCommandEventClass open("/a.php", c.pos, c.length, c.line);
        EXPECT_EQ(open.GetEventType(), EVENT_CMD_FILE_OPEN);
        EXPECT_EQ(open.HasLine(), c.hasLine) << c.pos << " " << c.length << " " << c.line;
        EXPECT_EQ(open.HasSelection(), c.hasSelection) << c.pos << " " << c.length << " " << c.line;
    }
}

TEST(EventSinkLockerTest, ThreadsPushRemoveAndPostConcurrently) {
    EventRecorderClass receiver;
    receiver.Listen(EVENT_CMD_RUN_COMMAND);
    EventSinkLockerClass locker;
    locker.PushHandler(&receiver);

    constexpr int kThreads = 4;
    constexpr int kPosts = 50;
    std::vector<std::thread> threads;
    std::vector<std::unique_ptr<wxEvtHandler>> extras;
    for (int t = 0; t < kThreads; ++t) {
        extras.emplace_back(new wxEvtHandler());
    }
    for (int t = 0; t < kThreads; ++t) {
        wxEvtHandler* extra = extras[t].get();
        // The handler pointer is captured by value because the variable ends with each turn of the
        // loop. The locker can be captured by reference since the threads are joined before it
        // goes out of scope.
        threads.emplace_back([&locker, extra] {
            for (int i = 0; i < kPosts; ++i) {
                locker.PushHandler(extra);
                wxCommandEvent run(EVENT_CMD_RUN_COMMAND, 0);
                run.SetString("php -v");
                locker.Post(run);
                locker.RemoveHandler(extra);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Each thread pairs every push of its own handler with a removal, so just the receiver is
    // left.
    EXPECT_EQ(locker.Count(), 1u);
    // The receiver is registered before the threads start and stays registered, so it gets all 4 *
    // 50 = 200 events.
    ASSERT_TRUE(RunEventLoopUntil([&] { return receiver.Events.size() == kThreads * kPosts; }));
    for (const auto& event : receiver.Events) {
        EXPECT_EQ(static_cast<wxCommandEvent*>(event.get())->GetString(), "php -v");
    }
    // The extra handlers may hold queued copies: drop them before they go.
    for (auto& extra : extras) {
        extra->DeletePendingEvents();
    }
}
