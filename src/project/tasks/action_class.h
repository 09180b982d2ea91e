// Background tasks and the pools of worker threads that run them.
//
// A task (a subclass of ActionClass) is built and configured on the GUI thread,
// then queued on a pool (RunningThreadsClass), which owns it from then on. A
// worker thread runs one task at a time, in queue order, and reports only
// through events queued to every handler registered with the pool:
//   - one EVENT_ACTION_PROGRESS with percentage 0 when the task starts,
//   - further EVENT_ACTION_PROGRESS every 200 ms while it runs (pool timer),
//   - the task's own result events (ActionClass::PostEvent),
//   - exactly one EVENT_ACTION_COMPLETE when its work returned or threw.
// A queued task that is cancelled or dropped before it ran is deleted without
// any event. Cancelling is cooperative: the work polls IsCancelled.
//
// The state the workers touch (the queue, the handler list, each worker's
// current task) is shared between the pool and its workers, so a worker that
// outlives a stopped or destroyed pool (a task that ignores its cancel flag)
// never touches freed memory; its late events go to no handler once the pool
// is gone.
//
// Lock order, always: the queue's mutex, then a worker's current-task mutex,
// then a task's own mutex; the handler-list mutex is taken innermost.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include "project/tasks/task_events.h"

namespace qvn {

class RunningThreadsClass;
struct PoolSharedClass;

// How a gauge shows a task's progress.
enum {
    PROGRESS_DETERMINATE = 0,    // the gauge shows the percentage
    PROGRESS_INDETERMINATE = 1,  // the gauge pulses
};

// The completion event of a task (type EVENT_ACTION_COMPLETE) or any other
// event that carries a message. ActionId is the pool's id of the task or step
// that ended (-1 when not known); it tells a late completion of an old task
// from that of a newer one with the same event id.
class ActionEventClass : public wxEvent {
public:
    ActionEventClass(int id, wxEventType type, const wxString& message, int actionId = -1);
    wxEvent* Clone() const override;

    wxString Message;
    int ActionId;
};

// Progress of a task (type EVENT_ACTION_PROGRESS). PercentComplete -1 = unknown.
class ActionProgressEventClass : public wxEvent {
public:
    ActionProgressEventClass(int id, int mode, int percentComplete, const wxString& message);
    wxEvent* Clone() const override;

    int Mode;
    int PercentComplete;
    wxString Message;

protected:
    ActionProgressEventClass(int id, wxEventType type, int mode, int percentComplete, const wxString& message);
};

// A background task. Subclasses implement BackgroundWork (run on a worker
// thread) and GetLabel; they work on copies of what they need, poll
// IsCancelled and report through PostEvent / SetStatus.
class ActionClass {
public:
    explicit ActionClass(int eventId);
    virtual ~ActionClass();

    ActionClass(const ActionClass&) = delete;
    ActionClass& operator=(const ActionClass&) = delete;

    // The work; runs on a worker thread. A standard exception thrown here is
    // swallowed by the pool (the completion event is still posted).
    virtual void BackgroundWork() = 0;
    // A human-readable name; called on the worker thread after the work.
    virtual wxString GetLabel() const = 0;
    // Called on the cancelling thread right after the cancel flag was set for
    // a running task (to interrupt a blocking call). Does nothing by default.
    virtual void DoCancel() {}

    // Any thread. The cancel flag, read under the task's mutex.
    bool IsCancelled();
    // Any thread. Sets the cancel flag (the pool does this; tests may too).
    void SetCancelled();
    int GetEventId() const { return EventId; }
    // Any thread. 0 until queued, then the id returned by the pool.
    int GetActionId();

    // Worker thread (or before queueing). Stamps the event's id with the
    // task's event id and queues a copy to every handler of the pool. Does
    // nothing when the task was never queued. The caller keeps the event.
    void PostEvent(wxEvent& event);
    // Any thread. Read by the pool's progress timer.
    void SetProgressMode(int mode);
    void SetPercentComplete(int percent);
    int GetProgressMode();
    int GetPercentComplete();
    // Worker thread. Posts a progress event with the current mode and
    // percentage and the message; nothing when never queued.
    void SetStatus(const wxString& message);

    // The pool that runs the task; null until queued. Valid while that pool
    // lives; the task itself posts through state it shares with the pool.
    RunningThreadsClass* RunningThreads;

private:
    friend class RunningThreadsClass;
    void AttachToPool(RunningThreadsClass* pool, std::shared_ptr<PoolSharedClass> shared, int actionId);

    std::shared_ptr<PoolSharedClass> Shared;
    int EventId;
    int ActionId;
    wxMutex Mutex;
    bool Cancelled;
    int ProgressMode;
    int PercentComplete;
};

// What a pool and its workers share; kept alive by whichever lives longest.
struct PoolSharedClass {
    wxMutex ActionsMutex;
    wxCondition WorkChanged{ActionsMutex};  // a task was queued or workers must stop
    std::deque<ActionClass*> Actions;       // owned until a worker takes one
    int NextActionId = 0;

    wxMutex HandlersMutex;
    std::vector<wxEvtHandler*> Handlers;  // not owned

    ~PoolSharedClass();
    // Any thread. Queues a copy of the event to every handler, in order.
    void PostEvent(wxEvent& event);
};

// One worker's state, shared between the pool (which reads the current task
// for the progress timer and cancels it) and the worker thread.
struct WorkerSharedClass {
    wxMutex CurrentActionMutex;
    ActionClass* CurrentAction = nullptr;  // owned by the worker while it runs
    std::atomic<bool> StopRequested{false};
    wxSemaphore Finished{0, 1};  // posted once when the thread ends
};

// The loop of one worker thread. The pool joins a worker that ended when
// asked to, and lets go of (detaches) one that did not end within the stop
// wait; that one finishes its task on its own, touching only the state it
// shares with the pool.
class ThreadActionClass {
public:
    ThreadActionClass(std::shared_ptr<PoolSharedClass> pool, std::shared_ptr<WorkerSharedClass> worker);

    // Runs tasks until the pool asks the worker to stop; worker thread.
    void Entry();

private:
    bool ShouldStop();
    ActionClass* NextAction();
    void RunAction(ActionClass* action);
    void CompleteAction(ActionClass* action);

    std::shared_ptr<PoolSharedClass> Pool;
    std::shared_ptr<WorkerSharedClass> Worker;
};

// A pool of worker threads. Every member function is for the GUI thread,
// except PostEvent (any thread).
class RunningThreadsClass : public wxEvtHandler {
public:
    RunningThreadsClass();
    // Shuts down: cancels and lets go of the workers (see StopAll).
    ~RunningThreadsClass() override;

    RunningThreadsClass(const RunningThreadsClass&) = delete;
    RunningThreadsClass& operator=(const RunningThreadsClass&) = delete;

    // The worker count for the next start: n, or when n <= 0 the processor
    // count (2 when unknown), without upper limit. Call before queueing.
    void SetMaxThreads(int n);
    int GetMaxThreads() const { return MaxThreads; }
    // How long StopAll waits for each worker to end (4000 ms by default).
    void SetStopWaitMilliseconds(int ms) { StopWaitMilliseconds = ms; }

    // Takes ownership of the task and returns its action id (unique in this
    // pool, from 0 up). The first task starts the workers and the progress
    // timer. A pool that was shut down deletes the task and returns -1.
    virtual int Queue(ActionClass* action);
    // Removes and deletes every queued task with that action id, then cancels
    // (flag and DoCancel) a running one; that one still completes normally.
    // An unknown id changes nothing.
    virtual void CancelAction(int actionId);
    // Whether a task with that action id waits in the queue or runs (a
    // cancelled waiting task is deleted and posts no completion).
    bool HasAction(int actionId) const;
    // Stops the progress timer, deletes every queued task (no events),
    // cancels every running task and asks every worker to end, waiting up to
    // the stop wait for each; a worker that does not end in time is let go
    // and finishes on its own. The next Queue starts fresh workers.
    virtual void StopAll();
    // Refuses every later Queue, then StopAll.
    virtual void Shutdown();
    // Any thread. Queues a copy of the event to every registered handler.
    virtual void PostEvent(wxEvent& event);

    // Reserves an action id that no task of this pool will get (used by
    // steps that end without a task so that their completion can be told
    // apart). -1 after shut-down.
    int ReserveActionId();

    // Handlers are not owned; no duplicate check; removing removes the first
    // occurrence, an absent handler is ignored.
    void AddEventHandler(wxEvtHandler* handler);
    void RemoveEventHandler(wxEvtHandler* handler);

    // Number of workers started and not yet stopped.
    size_t WorkerCount() const { return Threads.size(); }
    bool IsShutdown() const { return Shutdowned; }

    // Posts the progress of every running task (the 200 ms timer).
    void OnTimer(wxTimerEvent& event);

private:
    void StartWorkers();

    std::shared_ptr<PoolSharedClass> Shared;
    struct WorkerHandleClass {
        std::shared_ptr<WorkerSharedClass> Shared;
        std::thread Thread;
    };
    std::vector<WorkerHandleClass> Threads;
    wxTimer Timer;
    int MaxThreads;
    int StopWaitMilliseconds;
    bool Shutdowned;
};

// The default worker count: the processor count at most 4, 2 when unknown.
int DefaultWorkerCount(int cpuCount);

}  // namespace qvn
