/*
 * Queues small lambda tasks on a RunningThreadsClass worker pool and judges the pool by the events
 * it sends back. Tasks run on worker threads, while progress and completion events are gathered by
 * a recorder on the test's thread as the event loop runs, so checks on events follow a
 * RunEventLoopUntil or WaitForCompletions. The lambdas capture test locals by reference, so what a
 * worker and the test both touch is atomic or guarded by a mutex. A task handed to Queue belongs
 * to the pool from then on, even when the pool refuses it, and several tests watch this through a
 * Deleted flag.
 */
#include <mutex>
#include <stdexcept>

#include <gtest/gtest.h>

#include "project/tasks/action_class.h"
#include "support/event_loop.h"
#include "support/test_actions.h"

using namespace qvn;
using qvn_test::EventRecorderClass;
using qvn_test::LambdaActionClass;
using qvn_test::RunEventLoopFor;
using qvn_test::RunEventLoopUntil;
using qvn_test::SleepUnlessCancelled;

namespace {

// A result event of the tests' own tasks.
wxDEFINE_EVENT(EVENT_TEST_RESULT, wxThreadEvent);

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Recorder.Listen(EVENT_ACTION_PROGRESS);
        Recorder.Listen(EVENT_ACTION_COMPLETE);
        Pool.AddEventHandler(&Recorder);
    }
    // The pool is shut down while the recorder is still registered, so workers that are winding
    // down still have a valid handler to post to.
    void TearDown() override {
        Pool.Shutdown();
        Pool.RemoveEventHandler(&Recorder);
    }

    std::vector<ActionProgressEventClass*> Progress() const {
        return Recorder.Of<ActionProgressEventClass>(EVENT_ACTION_PROGRESS);
    }
    std::vector<ActionEventClass*> Completions() const {
        return Recorder.Of<ActionEventClass>(EVENT_ACTION_COMPLETE);
    }
    // n is a total since the start of the test, not a number of further completions. The result is
    // false on a timeout, so callers wrap it in ASSERT_TRUE.
    bool WaitForCompletions(size_t n, int timeoutMs = 10000) {
        return RunEventLoopUntil([&] { return Completions().size() >= n; }, timeoutMs);
    }

    // Declared before Pool and so destroyed after it, which keeps the handler pointer held by the
    // pool valid for the pool's whole life.
    EventRecorderClass Recorder;
    RunningThreadsClass Pool;
};

}  // namespace

TEST(WorkerCountTest, ProcessorCountCappedAtFourAndTwoWhenUnknown) {
    // Pairs of processor count and expected workers: 16 is cut to 4, 3 stays 3, and 0 or -1, which
    // mean that the count is unknown, give 2.
    const int cases[][2] = {{16, 4}, {4, 4}, {3, 3}, {1, 1}, {0, 2}, {-1, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultWorkerCount(c[0]), c[1]) << c[0];
    }
    RunningThreadsClass pool;
    EXPECT_EQ(pool.GetMaxThreads(), DefaultWorkerCount(wxThread::GetCPUCount()));
    pool.SetMaxThreads(0);  // the explicit path has no cap
    // With 16 processors the default above is 4, but SetMaxThreads(0) gives 16. An unknown count
    // falls back to 2 on both paths.
    EXPECT_EQ(pool.GetMaxThreads(), wxThread::GetCPUCount() > 0 ? wxThread::GetCPUCount() : 2);
}

TEST_F(PoolTest, FirstQueueStartsTheWorkersAndIdsCountFromZero) {
    // Workers are made by the first Queue, not by the constructor, and the full number at once:
    // one task already brings the count to GetMaxThreads, and the second task adds none.
    EXPECT_EQ(Pool.WorkerCount(), 0u);
    EXPECT_EQ(Pool.Queue(new LambdaActionClass(3, nullptr)), 0);
    EXPECT_EQ(static_cast<int>(Pool.WorkerCount()), Pool.GetMaxThreads());
    EXPECT_EQ(Pool.Queue(new LambdaActionClass(3, nullptr)), 1);
    EXPECT_EQ(static_cast<int>(Pool.WorkerCount()), Pool.GetMaxThreads());
    ASSERT_TRUE(WaitForCompletions(2));
}

TEST_F(PoolTest, OneWorkerRunsTasksInQueueOrderWithOneStartAndOneCompletionEach) {
    // Set before the first Queue, because that call starts the workers. With a single worker the
    // run order is fixed and can be compared exactly.
    Pool.SetMaxThreads(1);
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    constexpr int kTasks = 6;
    for (int i = 0; i < kTasks; ++i) {
        auto* task = new LambdaActionClass(100 + i, [&, i](LambdaActionClass&) {
            // fetch_add returns the old value, so anything but 0 means that another task was
            // inside this lambda at the same time.
            if (running.fetch_add(1) != 0) {
                overlapped = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            {
                std::lock_guard<std::mutex> lock(mutex);
                order.push_back(i);
            }
            running.fetch_sub(1);
        }, wxString::Format("task %d", i));
        EXPECT_EQ(Pool.Queue(task), i);
    }
    ASSERT_TRUE(WaitForCompletions(kTasks));
    // Gives a surplus completion time to arrive; the size check below would then see 7 instead of
    // 6.
    RunEventLoopFor(50);

    EXPECT_FALSE(overlapped);
    // Read without the mutex: the six completions have arrived, so no task is still adding to the
    // vector.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    auto completions = Completions();
    ASSERT_EQ(completions.size(), static_cast<size_t>(kTasks));
    for (int i = 0; i < kTasks; ++i) {
        // GetId is the event id chosen by the test, ActionId the number that Queue returned. For i
        // = 2 these are 102 and 2.
        EXPECT_EQ(completions[i]->GetId(), 100 + i);
        EXPECT_EQ(completions[i]->ActionId, i);
        EXPECT_EQ(completions[i]->Message, wxString::Format("Action \"task %d\" stopped...\n", i));
        int starts = 0;
        for (ActionProgressEventClass* p : Progress()) {
            // The start of a task shows as a progress event with 0 percent and no message.
            if (p->GetId() == 100 + i && p->PercentComplete == 0 && p->Message.empty()) {
                ++starts;
            }
        }
        EXPECT_EQ(starts, 1) << "task " << i;
    }
}

TEST_F(PoolTest, ATaskThatThrowsStillCompletes) {
    // The throw happens on a worker thread, where an exception that nobody catches would end the
    // whole program, so the pool has to catch it and still post the completion.
    Pool.Queue(new LambdaActionClass(7, [](LambdaActionClass&) { throw std::runtime_error("boom"); }));
    Pool.Queue(new LambdaActionClass(8, nullptr));
    ASSERT_TRUE(WaitForCompletions(2));
    // Compared as a set, because with several workers the two tasks can end in either order.
    std::set<int> ids;
    for (ActionEventClass* c : Completions()) {
        ids.insert(c->GetId());
    }
    EXPECT_EQ(ids, (std::set<int>{7, 8}));
}

TEST_F(PoolTest, ProgressIsRepostedWhileATaskRuns) {
    Pool.Queue(new LambdaActionClass(5, [](LambdaActionClass& self) {
        self.SetProgressMode(PROGRESS_DETERMINATE);
        // Set once, after which the task merely sleeps, so repeated events with 40 percent come
        // from the pool's reposting. Asking for two of about four leaves room for a loaded
        // machine.
        self.SetPercentComplete(40);
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
    }));
    ASSERT_TRUE(WaitForCompletions(1));
    int ticks = 0;
    for (ActionProgressEventClass* p : Progress()) {
        EXPECT_EQ(p->GetId(), 5);
        if (p->PercentComplete == 40 && p->Mode == PROGRESS_DETERMINATE) {
            ++ticks;
        }
    }
    EXPECT_GE(ticks, 2);  // about four ticks of 200 ms in 900 ms
}

TEST_F(PoolTest, TaskEventsCarryTheEventIdAndStatusMessages) {
    Pool.SetMaxThreads(1);
    Recorder.Listen(EVENT_TEST_RESULT);
    Pool.Queue(new LambdaActionClass(42, [](LambdaActionClass& self) {
        // Built with id 0; PostEvent puts in the event id of the task, which is why the test finds
        // 42 on the received event.
        wxThreadEvent result(EVENT_TEST_RESULT, 0);
        result.SetString("result");
        self.PostEvent(result);
        // The percentage is set before the status because the status event carries the value
        // current at that moment, 75. The mode is left alone and arrives as indeterminate.
        self.SetPercentComplete(75);
        self.SetStatus("halfway");
    }));
    ASSERT_TRUE(WaitForCompletions(1));
    auto results = Recorder.Of<wxThreadEvent>(EVENT_TEST_RESULT);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->GetId(), 42);
    EXPECT_EQ(results[0]->GetString(), "result");
    bool sawStatus = false;
    for (ActionProgressEventClass* p : Progress()) {
        if (p->Message == "halfway") {
            sawStatus = true;
            EXPECT_EQ(p->GetId(), 42);
            EXPECT_EQ(p->PercentComplete, 75);
            EXPECT_EQ(p->Mode, PROGRESS_INDETERMINATE);
        }
    }
    EXPECT_TRUE(sawStatus);

    // A task that was never queued posts nothing.
    LambdaActionClass loose(1, nullptr);
    wxThreadEvent orphan(EVENT_TEST_RESULT, 0);
    loose.PostEvent(orphan);
    loose.SetStatus("nobody hears this");
    // Time for a wrongly posted event to show up. The one result counted below is that of the
    // queued task.
    RunEventLoopFor(50);
    EXPECT_EQ(Recorder.Of<wxThreadEvent>(EVENT_TEST_RESULT).size(), 1u);
}

TEST_F(PoolTest, CancelReachesTheRunningTaskAndDropsQueuedOnes) {
    Pool.SetMaxThreads(1);
    std::atomic<int> cancelCalls{0};
    std::atomic<bool> started{false}, sawCancel{false}, queuedDeleted{false}, queuedRan{false};
    auto* running = new LambdaActionClass(1, [&](LambdaActionClass& self) {
        started = true;
        // Holds the only worker, so the second task stays in the queue until the test cancels it.
        SleepUnlessCancelled(self, 5000);
        sawCancel = self.IsCancelled();
    });
    // CancelCalls and Deleted are set before Queue; afterwards a worker may already be running the
    // task or have deleted it.
    running->CancelCalls = &cancelCalls;
    auto* queued = new LambdaActionClass(2, [&](LambdaActionClass&) { queuedRan = true; });
    queued->Deleted = &queuedDeleted;

    int runningId = Pool.Queue(running);
    int queuedId = Pool.Queue(queued);
    ASSERT_TRUE(RunEventLoopUntil([&] { return started.load(); }));

    Pool.CancelAction(12345);  // unknown: changes nothing
    EXPECT_EQ(cancelCalls.load(), 0);
    EXPECT_FALSE(queuedDeleted.load());

    // A queued task is deleted inside CancelAction, so its flag can be checked without running the
    // event loop. A running task is only told to stop and ends when its own code returns.
    Pool.CancelAction(queuedId);
    EXPECT_TRUE(queuedDeleted.load());
    Pool.CancelAction(runningId);
    EXPECT_EQ(cancelCalls.load(), 1);

    ASSERT_TRUE(WaitForCompletions(1));
    RunEventLoopFor(150);
    EXPECT_TRUE(sawCancel.load());
    EXPECT_FALSE(queuedRan.load());
    ASSERT_EQ(Completions().size(), 1u);  // the dropped task posts nothing
    EXPECT_EQ(Completions()[0]->GetId(), 1);
    for (ActionProgressEventClass* p : Progress()) {
        EXPECT_NE(p->GetId(), 2);
    }
}

TEST_F(PoolTest, StopAllRestartsAndShutdownRefuses) {
    RunningThreadsClass idle;
    idle.StopAll();  // never ran: returns at once
    EXPECT_EQ(idle.WorkerCount(), 0u);

    Pool.SetMaxThreads(1);
    std::atomic<bool> started{false}, droppedDeleted{false};
    Pool.Queue(new LambdaActionClass(1, [&](LambdaActionClass& self) {
        started = true;
        SleepUnlessCancelled(self, 5000);
    }));
    auto* dropped = new LambdaActionClass(2, nullptr);
    dropped->Deleted = &droppedDeleted;
    Pool.Queue(dropped);
    ASSERT_TRUE(RunEventLoopUntil([&] { return started.load(); }));
    // StopAll cancels the running task and deletes the queued one before it returns, so both
    // checks below hold with no event loop in between.
    Pool.StopAll();
    EXPECT_EQ(Pool.WorkerCount(), 0u);
    EXPECT_TRUE(droppedDeleted.load());

    // A stopped pool takes new tasks on fresh workers.
    Pool.Queue(new LambdaActionClass(3, nullptr));
    // Looks for id 3 rather than for a count, because the cancelled first task may have posted a
    // completion too.
    ASSERT_TRUE(RunEventLoopUntil([&] {
        for (ActionEventClass* c : Completions()) {
            if (c->GetId() == 3) return true;
        }
        return false;
    }));

    std::atomic<bool> refusedDeleted{false};
    auto* refused = new LambdaActionClass(4, nullptr);
    refused->Deleted = &refusedDeleted;
    Pool.Shutdown();
    // Shutdown is final, unlike StopAll. Queue still takes ownership when it answers -1, so the
    // caller must not delete or use the task afterwards.
    EXPECT_EQ(Pool.Queue(refused), -1);
    EXPECT_TRUE(refusedDeleted.load());
    EXPECT_EQ(Pool.ReserveActionId(), -1);
}

// A task that ignores its cancel flag outlives the stop wait and even the
// pool; it must finish without touching freed state, and the late worker must
// not take or delete tasks queued for the pool's fresh workers.
TEST(PoolLifetimeTest, AStubbornTaskOutlivesItsPool) {
    // Declared outside the pool's block, because the stubborn task reads release, and its deletion
    // sets stubbornDeleted, after the pool is gone.
    std::atomic<bool> started{false}, release{false}, stubbornDeleted{false};
    EventRecorderClass recorder;
    recorder.Listen(EVENT_ACTION_COMPLETE);
    {
        RunningThreadsClass pool;
        pool.SetMaxThreads(1);
        // Shortens the time StopAll spends on a worker that will not end; the task cannot end by
        // itself until release is set.
        pool.SetStopWaitMilliseconds(100);
        pool.AddEventHandler(&recorder);
        auto* stubborn = new LambdaActionClass(1, [&](LambdaActionClass& self) {
            started = true;
            while (!release.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            ActionEventClass late(0, EVENT_ACTION_COMPLETE, "");
            self.PostEvent(late);  // after its pool is gone
        });
        stubborn->Deleted = &stubbornDeleted;
        pool.Queue(stubborn);
        ASSERT_TRUE(RunEventLoopUntil([&] { return started.load(); }));
        pool.StopAll();  // times out on the stubborn worker and lets it go

        std::atomic<bool> freshRan{false};
        pool.Queue(new LambdaActionClass(2, [&](LambdaActionClass&) { freshRan = true; }));
        ASSERT_TRUE(RunEventLoopUntil([&] { return freshRan.load(); }));
        // The fresh task's completion is awaited before the pool goes, so the final count of 1 is
        // already reached and one more event from the late worker would make it 2.
        ASSERT_TRUE(RunEventLoopUntil([&] { return recorder.Count(EVENT_ACTION_COMPLETE) == 1; }));
    }  // the pool goes while the stubborn task still runs
    release = true;
    ASSERT_TRUE(RunEventLoopUntil([&] { return stubbornDeleted.load(); }));
    RunEventLoopFor(150);
    EXPECT_EQ(recorder.Count(EVENT_ACTION_COMPLETE), 1u);  // only the fresh task's
}
