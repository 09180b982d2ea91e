/*
 * Runs sequences of steps on a SequenceRunnerClass and checks their order, their events and who
 * deletes what. A blocking step works on the calling thread, while an async step queues a task in
 * the pool; either way the runner goes on once the completion comes through the event loop. START
 * opens a sequence and COMPLETE closes it, and Stop posts a COMPLETE of its own. Steps belong to
 * the runner once handed over, and a task belongs to its step until it is queued, then to the
 * pool. Many tasks wait on an atomic release flag, which lets the test decide when they end.
 */
#include <algorithm>
#include <mutex>
#include <stdexcept>

#include <gtest/gtest.h>

#include "project/tasks/sequence_class.h"
#include "support/event_loop.h"
#include "support/test_actions.h"
#include "support/cache_db_log_capture.h"

using namespace qvn;
using qvn_test::EventRecorderClass;
using qvn_test::LambdaActionClass;
using qvn_test::RunEventLoopFor;
using qvn_test::RunEventLoopUntil;

namespace {

// A thread-safe log of what the steps did, in order.
class StepLogClass {
public:
    void Add(const std::string& entry) {
        std::lock_guard<std::mutex> lock(Mutex);
        Entries.push_back(entry);
    }
    // Returns a copy made under the lock, so the caller can compare it while steps go on logging.
    std::vector<std::string> Get() {
        std::lock_guard<std::mutex> lock(Mutex);
        return Entries;
    }

private:
    std::mutex Mutex;
    std::vector<std::string> Entries;
};

// A blocking step whose work is a lambda and whose destructor can report to a flag of the test.
class LambdaBlockingStepClass : public BlockingSequenceStepClass {
public:
    LambdaBlockingStepClass(RunningThreadsClass& pool, int eventId, std::function<void()> work)
        : BlockingSequenceStepClass(pool, eventId), Work(std::move(work)) {}
    ~LambdaBlockingStepClass() override {
        if (Deleted) {
            *Deleted = true;
        }
    }

    // Optional. It is set before the step is handed over, and the flag must outlive the step,
    // since the destructor writes to it.
    bool* Deleted = nullptr;

protected:
    // Does not signal the end itself: the base class does so once Work has returned or thrown,
    // unlike SignallingStepClass below, which has to call SignalEnd.
    void DoExecute() override { Work(); }

private:
    std::function<void()> Work;
};

class SequenceTest : public ::testing::Test {
protected:
    SequenceTest() : Runner(Pool) {
        // With one worker, a newly queued task waits until the one before it has ended.
        Pool.SetMaxThreads(1);
        for (auto type : {EVENT_SEQUENCE_START, EVENT_SEQUENCE_COMPLETE}) {
            Frame.Listen(type);
        }
        Frame.Listen(EVENT_SEQUENCE_PROGRESS);
        Frame.Listen(EVENT_ACTION_COMPLETE);
        Pool.AddEventHandler(&Frame);
    }
    // The members go in reverse order, so Frame is destroyed before Pool. It therefore has to
    // leave the pool here, after Shutdown has dealt with the tasks.
    ~SequenceTest() override {
        Pool.Shutdown();
        Pool.RemoveEventHandler(&Frame);
    }

    size_t Completes() const { return Frame.Count(EVENT_SEQUENCE_COMPLETE); }

    RunningThreadsClass Pool;
    SequenceRunnerClass Runner;
    EventRecorderClass Frame;  // stands in for the main frame
    StepLogClass Log;
};

}  // namespace

TEST_F(SequenceTest, BlockingAsyncBlockingRunInOrderFramedByStartAndComplete) {
    std::vector<SequenceStepClass*> steps;
    steps.push_back(new LambdaBlockingStepClass(Pool, 1, [&] { Log.Add("first"); }));
    steps.push_back(new AsyncSequenceStepClass(Pool, new LambdaActionClass(2, [&](LambdaActionClass&) {
        Log.Add("task begins");
        // Long enough for the third step to log too early if the runner did not wait for the task.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        Log.Add("task ends");
    })));
    steps.push_back(new LambdaBlockingStepClass(Pool, 3, [&] { Log.Add("third"); }));

    // Build also starts the sequence, and the first blocking step has already run by the time it
    // returns.
    ASSERT_TRUE(Runner.Build(steps));
    EXPECT_TRUE(Runner.IsRunning());
    // The second step starts only after the first one's queued completion.
    EXPECT_EQ(Log.Get(), (std::vector<std::string>{"first"}));

    ASSERT_TRUE(RunEventLoopUntil([&] { return Completes() == 1; }));
    EXPECT_FALSE(Runner.IsRunning());
    EXPECT_EQ(Log.Get(), (std::vector<std::string>{"first", "task begins", "task ends", "third"}));

    ASSERT_FALSE(Frame.Events.empty());
    EXPECT_EQ(Frame.Events.front()->GetEventType(), EVENT_SEQUENCE_START);
    // A sequence's START carries id 0 and its COMPLETE id -1, so neither can be taken for the
    // event id of a step.
    EXPECT_EQ(Frame.Events.front()->GetId(), 0);
    EXPECT_EQ(Frame.Events.back()->GetEventType(), EVENT_SEQUENCE_COMPLETE);
    EXPECT_EQ(Frame.Events.back()->GetId(), -1);
    EXPECT_EQ(Frame.Count(EVENT_SEQUENCE_START), 1u);
    RunEventLoopFor(100);
    EXPECT_EQ(Completes(), 1u);
}

TEST_F(SequenceTest, TaskProgressReachesTheFrameAsSequenceProgress) {
    Runner.AddAsyncStep(new LambdaActionClass(9, [](LambdaActionClass& self) {
        self.SetProgressMode(PROGRESS_DETERMINATE);
        self.SetPercentComplete(30);
        self.SetStatus("Loading tags");
    }));
    Runner.Run();
    ASSERT_TRUE(RunEventLoopUntil([&] { return Completes() == 1; }));
    auto progress = Frame.Of<SequenceProgressEventClass>(EVENT_SEQUENCE_PROGRESS);
    bool found = false;
    for (SequenceProgressEventClass* p : progress) {
        // The event is the sequence's own and carries id -1, not the 9 of the task. Message,
        // percentage and mode are passed on unchanged.
        EXPECT_EQ(p->GetId(), -1);
        if (p->Message == "Loading tags") {
            found = true;
            EXPECT_EQ(p->PercentComplete, 30);
            EXPECT_EQ(p->Mode, PROGRESS_DETERMINATE);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(SequenceTest, StopDuringAnAsyncStepDeletesTheRestAndCompletesTwice) {
    std::atomic<bool> started{false}, release{false};
    bool remainingDeleted = false;
    // Plain bools suffice here: a blocking step runs and is deleted on the test's own thread.
    bool remainingRan = false;
    Runner.AddAsyncStep(new LambdaActionClass(1, [&](LambdaActionClass&) {
        started = true;
        while (!release.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }));
    auto* remaining = new LambdaBlockingStepClass(Pool, 2, [&] { remainingRan = true; });
    remaining->Deleted = &remainingDeleted;
    Runner.AddStep(remaining);
    Runner.Run();
    ASSERT_TRUE(RunEventLoopUntil([&] { return started.load(); }));

    // Stop does not wait for the running task. It deletes the steps not yet run and posts the
    // first COMPLETE, leaving the task in its loop until release is set.
    Runner.Stop();
    EXPECT_FALSE(Runner.IsRunning());
    EXPECT_TRUE(remainingDeleted);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Completes() == 1; }));

    release = true;  // the task, owned by the pool, ends later
    // The second COMPLETE comes when the old task's completion reaches a runner that is no longer
    // running anything.
    ASSERT_TRUE(RunEventLoopUntil([&] { return Completes() == 2; }));
    RunEventLoopFor(100);
    EXPECT_EQ(Completes(), 2u);
    EXPECT_FALSE(remainingRan);
}

TEST_F(SequenceTest, ALateCompletionDoesNotAdvanceANewerSequence) {
    std::atomic<bool> oldStarted{false}, releaseOld{false}, releaseNew{false}, newEnded{false};
    Runner.AddAsyncStep(new LambdaActionClass(1, [&](LambdaActionClass&) {
        oldStarted = true;
        while (!releaseOld.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }));
    Runner.Run();
    ASSERT_TRUE(RunEventLoopUntil([&] { return oldStarted.load(); }));
    Runner.Stop();

    // Same event id as the old task, so only the action id tells them apart.
    std::vector<SequenceStepClass*> steps;
    steps.push_back(new AsyncSequenceStepClass(Pool, new LambdaActionClass(1, [&](LambdaActionClass&) {
        while (!releaseNew.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Set before the task returns, and so before its completion is posted; the next step sees
        // true if the runner waited for the right task.
        newEnded = true;
    })));
    steps.push_back(new LambdaBlockingStepClass(Pool, 2, [&] {
        Log.Add(newEnded.load() ? "after new task" : "too early");
    }));
    // The only worker is still busy with the old task, so the new one is queued behind it while
    // the runner already counts as running.
    ASSERT_TRUE(Runner.Build(steps));

    // The old completion now arrives while the new sequence waits on its first step. A runner that
    // went by event id 1 alone would go on and log "too early".
    releaseOld = true;
    ASSERT_TRUE(RunEventLoopUntil([&] { return Frame.Count(EVENT_ACTION_COMPLETE) >= 1; }));
    RunEventLoopFor(150);
    EXPECT_TRUE(Log.Get().empty());
    EXPECT_TRUE(Runner.IsRunning());
    EXPECT_EQ(Completes(), 1u);  // only the one of Stop

    releaseNew = true;
    // The second COMPLETE belongs to the new sequence. The late completion added none, because the
    // runner was busy when it came.
    ASSERT_TRUE(RunEventLoopUntil([&] { return Completes() == 2; }));
    EXPECT_EQ(Log.Get(), (std::vector<std::string>{"after new task"}));
    EXPECT_FALSE(Runner.IsRunning());
}

TEST_F(SequenceTest, BuildWhileRunningRefusesTheBatch) {
    std::atomic<bool> started{false}, release{false};
    Runner.AddAsyncStep(new LambdaActionClass(1, [&](LambdaActionClass&) {
        started = true;
        while (!release.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }));
    Runner.Run();
    ASSERT_TRUE(RunEventLoopUntil([&] { return started.load(); }));

    bool refusedDeleted = false;
    bool refusedRan = false;
    auto* refused = new LambdaBlockingStepClass(Pool, 5, [&] { refusedRan = true; });
    refused->Deleted = &refusedDeleted;
    // A refused batch is deleted inside Build, so the caller must not use its steps again whatever
    // the result.
    EXPECT_FALSE(Runner.Build({refused}));
    EXPECT_TRUE(refusedDeleted);
    EXPECT_TRUE(Runner.IsRunning());

    release = true;
    ASSERT_TRUE(RunEventLoopUntil([&] { return Completes() == 1; }));
    EXPECT_FALSE(refusedRan);
    // A single START shows that the refused batch did not restart or replace the running sequence.
    EXPECT_EQ(Frame.Count(EVENT_SEQUENCE_START), 1u);
}

TEST_F(SequenceTest, AnEmptySequenceStartsAndCompletes) {
    EXPECT_TRUE(Runner.Build({}));
    // With no step to wait for, the runner is idle again as soon as Build returns; START and
    // COMPLETE are still posted.
    EXPECT_FALSE(Runner.IsRunning());
    ASSERT_TRUE(RunEventLoopUntil([&] { return Completes() == 1; }));
    EXPECT_EQ(Frame.Count(EVENT_SEQUENCE_START), 1u);
    EXPECT_EQ(Frame.Events.front()->GetEventType(), EVENT_SEQUENCE_START);
}

TEST(SequenceStepTest, AnUnexecutedAsyncStepDeletesItsTask) {
    RunningThreadsClass pool;
    std::atomic<bool> deleted{false};
    auto* task = new LambdaActionClass(1, nullptr);
    task->Deleted = &deleted;
    {
        // Destroyed at the end of the block without Execute, so the task was never queued and is
        // still the step's to delete. The step takes its event id from the task.
        AsyncSequenceStepClass step(pool, task);
        EXPECT_EQ(step.GetEventId(), 1);
    }
    EXPECT_TRUE(deleted.load());
}

TEST(SequenceStepTest, AStepOnAShutDownPoolEndsTheSequence) {
    RunningThreadsClass pool;
    EventRecorderClass frame;
    frame.Listen(EVENT_SEQUENCE_COMPLETE);
    pool.AddEventHandler(&frame);
    SequenceRunnerClass runner(pool);
    // Shut down before Run, so the first step cannot queue its task and no completion will come
    // for it. The runner has to end the sequence itself, or it would wait forever.
    pool.Shutdown();
    runner.AddAsyncStep(new LambdaActionClass(1, nullptr));
    runner.AddAsyncStep(new LambdaActionClass(2, nullptr));
    runner.Run();
    EXPECT_FALSE(runner.IsRunning());
    // The frame is registered with the pool alone, so this also shows that a pool still delivers
    // events to its handlers after Shutdown.
    ASSERT_TRUE(RunEventLoopUntil([&] { return frame.Count(EVENT_SEQUENCE_COMPLETE) == 1; }));
    pool.RemoveEventHandler(&frame);
}

namespace {

// A step of its own kind that ends itself through SignalEnd.
class SignallingStepClass : public SequenceStepClass {
public:
    SignallingStepClass(RunningThreadsClass& pool, StepLogClass& log) : SequenceStepClass(pool, 4), Log(log) {}
    void Execute() override {
        Log.Add("custom");
        SetStatus("custom step");
        // Comes last, because it lets the runner go on to the next step; without it the sequence
        // would stay at this one.
        SignalEnd();
    }

private:
    StepLogClass& Log;
};

}  // namespace

TEST_F(SequenceTest, AStepOfItsOwnKindEndsThroughSignalEnd) {
    Runner.AddStep(new SignallingStepClass(Pool, Log));
    Runner.AddStep(new LambdaBlockingStepClass(Pool, 5, [&] { Log.Add("next"); }));
    Runner.Run();
    ASSERT_TRUE(RunEventLoopUntil([&] { return Completes() == 1; }));
    EXPECT_EQ(Log.Get(), (std::vector<std::string>{"custom", "next"}));
    bool sawStatus = false;
    for (auto* p : Frame.Of<SequenceProgressEventClass>(EVENT_SEQUENCE_PROGRESS)) {
        // A status set by the step itself, with no task behind it, carries a percentage of -1.
        sawStatus = sawStatus || (p->Message == "custom step" && p->PercentComplete == -1);
    }
    EXPECT_TRUE(sawStatus);
}

TEST(SequenceRunnerLifetimeTest, ADestroyedRunnerLeavesItsPoolAndPostsComplete) {
    RunningThreadsClass pool;
    EventRecorderClass frame;
    frame.Listen(EVENT_SEQUENCE_COMPLETE);
    frame.Listen(EVENT_ACTION_COMPLETE);
    pool.AddEventHandler(&frame);
    std::atomic<bool> started{false}, release{false};
    {
        SequenceRunnerClass runner(pool);
        runner.AddAsyncStep(new LambdaActionClass(1, [&](LambdaActionClass&) {
            started = true;
            while (!release.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }));
        runner.Run();
        // The runner is destroyed at the end of this block while its task still runs. It must
        // leave the pool's handlers then, or the later completion would be sent to a dead object.
        ASSERT_TRUE(RunEventLoopUntil([&] { return started.load(); }));
    }
    release = true;  // the completion now reaches only the frame
    ASSERT_TRUE(RunEventLoopUntil([&] { return frame.Count(EVENT_ACTION_COMPLETE) == 1; }));
    RunEventLoopFor(50);
    // This one COMPLETE comes from the destructor. A second would mean that the late completion
    // still found the runner.
    EXPECT_EQ(frame.Count(EVENT_SEQUENCE_COMPLETE), 1u);
    pool.Shutdown();
    pool.RemoveEventHandler(&frame);
}

namespace {

// An async step whose Execute, after queueing its task, does more work on the
// GUI thread.
class AsyncThenStepClass : public AsyncSequenceStepClass {
public:
    AsyncThenStepClass(RunningThreadsClass& pool, ActionClass* action, std::function<void()> after)
        : AsyncSequenceStepClass(pool, action), After(std::move(after)) {}
    // The task is already queued when After runs, so After can stop or restart the runner while
    // this step still counts as the running one.
    void Execute() override {
        AsyncSequenceStepClass::Execute();
        // Kept as the last statement: After may make the runner drop this step, so no member is
        // used once it has returned.
        After();
    }

private:
    std::function<void()> After;
};

// One row of the table in the test below: how the first step behaves and what must be seen
// afterwards.
struct StepCaseClass {
    const char* Name;
    bool Async;
    // What the first step does: "stop" the runner, "restart" it with a new
    // sequence, throw a "standard" exception or "other" things.
    std::string Behaviour;
    // The runner's START (S) and COMPLETE (C) events in order.
    std::string Events;
    // What the steps logged: the second step of the first sequence runs only
    // when the sequence goes on.
    std::vector<std::string> Log;
    // The error logged for the first step, empty for none.
    std::string Error;
};

}  // namespace

// Steps that stop their runner, start a new sequence on it or throw: the
// runner outlives them, the events frame each sequence, an exception ends its
// step, and the sanitizer has nothing to report.
TEST_F(SequenceTest, StepsThatStopRestartOrThrowLeaveTheRunnerSound) {
    // In "SCC" one C comes from Stop and the other from the stopped step's own late end. In
    // "SCSCC" the first SC is the sequence stopped by the step, and the rest is the new sequence's
    // S and C plus the late end. Steps that throw give a plain "SC" and the second step still
    // runs. An async throw logs no error, because it happens in the pool.
    const StepCaseClass cases[] = {
        {"blocking stop", false, "stop", "SCC", {"first"}, ""},
        {"blocking restart", false, "restart", "SCSCC", {"first", "new"}, ""},
        {"blocking standard exception", false, "standard", "SC", {"first", "second"}, "no such table: tags"},
        {"blocking other exception", false, "other", "SC", {"first", "second"}, "unknown exception"},
        {"async stop", true, "stop", "SCC", {"first"}, ""},
        {"async restart", true, "restart", "SCSCC", {"first", "new"}, ""},
        {"async standard exception", true, "standard", "SC", {"first", "second"}, ""},
        {"async other exception", true, "other", "SC", {"first", "second"}, ""},
    };
    for (const StepCaseClass& c : cases) {
        SCOPED_TRACE(c.Name);
        StepLogClass log;
        std::atomic<bool> taskDone{false}, release{false};
        qvn::CacheDbLogCaptureClass errors;
        // Runs on the GUI thread inside the first step's Execute for both kinds of step. It does
        // nothing in the rows that throw.
        auto onRunner = [&] {
            if (c.Behaviour == "stop") {
                Runner.Stop();
            } else if (c.Behaviour == "restart") {
                Runner.Stop();
                // Build must succeed right after Stop, even though the stopped step is still on
                // the call stack.
                EXPECT_TRUE(Runner.Build({new LambdaBlockingStepClass(Pool, 7, [&] { log.Add("new"); })}));
            }
        };
        auto work = [&] {
            log.Add("first");
            if (c.Behaviour == "standard") {
                throw std::runtime_error("no such table: tags");
            }
            if (c.Behaviour == "other") {
                // An int is not a std::exception, so only a catch-all handler can stop it and no
                // message text is available.
                throw 42;
            }
        };
        SequenceStepClass* first;
        if (c.Async) {
            first = new AsyncThenStepClass(Pool, new LambdaActionClass(1, [&, work](LambdaActionClass&) {
                // The task ends only after Build returned, so that its
                // completion comes after everything the GUI thread posted.
                while (!release.load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                taskDone = true;  // set before the throw, which the pool swallows
                work();
            }), onRunner);
        } else {
            first = new LambdaBlockingStepClass(Pool, 1, [&, work] {
                // Set here too, so that the wait below can be the same for both kinds of step.
                taskDone = true;
                work();
                onRunner();
            });
        }
        // Frame and Runner are shared by the rows, so the events of the row before are dropped and
        // counting starts from zero.
        Frame.Events.clear();
        ASSERT_TRUE(Runner.Build({first, new LambdaBlockingStepClass(Pool, 2, [&] { log.Add("second"); })}));
        release = true;
        // The number of COMPLETE events to wait for: "SCSCC" gives 3.
        const size_t completes = std::count(c.Events.begin(), c.Events.end(), 'C');
        ASSERT_TRUE(RunEventLoopUntil([&] { return taskDone.load() && Completes() == completes; }));
        // An extra COMPLETE would arrive in this time and make the string longer than the one in
        // the table.
        RunEventLoopFor(150);
        std::string events;
        // Progress and task completions are recorded as well but left out of the string.
        for (const auto& event : Frame.Events) {
            if (event->GetEventType() == EVENT_SEQUENCE_START) {
                events += 'S';
            } else if (event->GetEventType() == EVENT_SEQUENCE_COMPLETE) {
                events += 'C';
            }
        }
        EXPECT_EQ(events, c.Events);
        std::vector<std::string> ran = log.Get();
        std::sort(ran.begin(), ran.end());  // an async step's task runs beside the GUI thread
        // Sorting loses the order of the entries, so the table lists them alphabetically: "first",
        // "new", "second".
        EXPECT_EQ(ran, c.Log);
        EXPECT_FALSE(Runner.IsRunning());
        std::vector<wxString> logged = errors.Errors();
        if (c.Error.empty()) {
            EXPECT_TRUE(logged.empty());
        } else {
            // Exactly one entry, so an exception is reported once and not again by an outer
            // handler.
            ASSERT_EQ(logged.size(), 1u);
            EXPECT_TRUE(logged[0].Contains(c.Error)) << logged[0];
        }
    }
}
