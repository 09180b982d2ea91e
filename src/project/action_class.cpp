/*
 * Runs queued tasks on a small set of worker threads and reports their progress and completion as
 * wx events. Queue hands a task to the shared state; a worker takes it from the front, runs it,
 * posts the completion event and deletes it, while a timer reports the progress of running tasks.
 * Workers hold shared pointers to the state and not to the pool, so one that outlasts a stop can
 * finish alone. Where locks nest, ActionsMutex is taken before a worker's CurrentActionMutex, and
 * the handlers' or a task's own mutex comes last.
 */
#include "project/action_class.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <wx/debug.h>
#include <wx/utils.h>

namespace qvn {

namespace {

constexpr int PROGRESS_TIMER_MS = 200;
constexpr int IDLE_WAIT_MS = 100;
constexpr int DEFAULT_STOP_WAIT_MS = 4000;
// The niceness of the pools' workers.
constexpr int WORKER_NICENESS = 10;

// A worker gives way to the GUI thread when both want a processor: the
// program's threads share one scheduling group, and a parse of a large text
// on every typing tick would otherwise take half the share of the keys.
void LowerThisThreadsPriority() {
    // On Linux niceness belongs to each thread, so the kernel thread id is used and the GUI thread
    // keeps its priority.
    const id_t thread = static_cast<id_t>(syscall(SYS_gettid));
    const int now = getpriority(PRIO_PROCESS, thread);
    // A higher number means a lower priority. A thread already at 15 stays there, because lowering
    // the number could need privileges.
    if (now < WORKER_NICENESS) {
        setpriority(PRIO_PROCESS, thread, WORKER_NICENESS);
    }
}

}  // namespace

int DefaultWorkerCount(int cpuCount) {
    // wxThread::GetCPUCount gives -1 when the count is unknown, which leads to 2 workers. A count
    // of 1 gives 1, and 8 gives 4.
    if (cpuCount <= 0) {
        return 2;
    }
    return std::min(cpuCount, 4);
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

ActionEventClass::ActionEventClass(int id, wxEventType type, const wxString& message, int actionId)
    : wxEvent(id, type), Message(message.wc_str()), ActionId(actionId) {}

// wxPostEvent queues a clone, so each handler gets its own object. Passing Message through the
// constructor copies its characters again, so the clone shares no text buffer with the posting
// thread. The event object is not a constructor argument and is copied separately.
wxEvent* ActionEventClass::Clone() const {
    ActionEventClass* copy = new ActionEventClass(GetId(), GetEventType(), Message, ActionId);
    copy->SetEventObject(GetEventObject());
    return copy;
}

ActionProgressEventClass::ActionProgressEventClass(int id, int mode, int percentComplete, const wxString& message)
    : ActionProgressEventClass(id, EVENT_ACTION_PROGRESS, mode, percentComplete, message) {}

ActionProgressEventClass::ActionProgressEventClass(int id, wxEventType type, int mode, int percentComplete,
                                                   const wxString& message)
    : wxEvent(id, type), Mode(mode), PercentComplete(percentComplete), Message(message.wc_str()) {}

// The event type is passed on, so an event built with another type through the second constructor
// keeps it when posted.
wxEvent* ActionProgressEventClass::Clone() const {
    ActionProgressEventClass* copy =
        new ActionProgressEventClass(GetId(), GetEventType(), Mode, PercentComplete, Message);
    copy->SetEventObject(GetEventObject());
    return copy;
}

// ---------------------------------------------------------------------------
// ActionClass
// ---------------------------------------------------------------------------

ActionClass::ActionClass(int eventId)
    : RunningThreads(nullptr),
      EventId(eventId),
      ActionId(0),
      Cancelled(false),
      ProgressMode(PROGRESS_INDETERMINATE),
      PercentComplete(0) {}

ActionClass::~ActionClass() = default;

bool ActionClass::IsCancelled() {
    wxMutexLocker lock(Mutex);
    return Cancelled;
}

void ActionClass::SetCancelled() {
    wxMutexLocker lock(Mutex);
    Cancelled = true;
}

int ActionClass::GetActionId() {
    wxMutexLocker lock(Mutex);
    return ActionId;
}

// Queue calls this before the task enters the queue, so no worker can see the task without its id
// and shared state.
void ActionClass::AttachToPool(RunningThreadsClass* pool, std::shared_ptr<PoolSharedClass> shared, int actionId) {
    RunningThreads = pool;
    wxMutexLocker lock(Mutex);
    Shared = std::move(shared);
    ActionId = actionId;
}

void ActionClass::PostEvent(wxEvent& event) {
    // The pointer is copied under the lock and used after it is released. The copy keeps the state
    // alive during the post, and this task's mutex is not held while the handlers' mutex is taken.
    std::shared_ptr<PoolSharedClass> shared;
    {
        wxMutexLocker lock(Mutex);
        shared = Shared;
    }
    // A task that was never queued has nowhere to post, so its events are dropped.
    if (!shared) {
        return;
    }
    event.SetId(EventId);
    shared->PostEvent(event);
}

void ActionClass::SetProgressMode(int mode) {
    wxMutexLocker lock(Mutex);
    ProgressMode = mode;
}

void ActionClass::SetPercentComplete(int percent) {
    wxMutexLocker lock(Mutex);
    PercentComplete = percent;
}

int ActionClass::GetProgressMode() {
    wxMutexLocker lock(Mutex);
    return ProgressMode;
}

int ActionClass::GetPercentComplete() {
    wxMutexLocker lock(Mutex);
    return PercentComplete;
}

void ActionClass::SetStatus(const wxString& message) {
    int mode;
    int percent;
    {
        // Both values are read under one lock so that they belong together. The lock ends before
        // PostEvent, which takes the same mutex again and would otherwise deadlock.
        wxMutexLocker lock(Mutex);
        mode = ProgressMode;
        percent = PercentComplete;
    }
    ActionProgressEventClass event(EventId, mode, percent, message);
    PostEvent(event);
}

// ---------------------------------------------------------------------------
// Shared pool state
// ---------------------------------------------------------------------------

PoolSharedClass::~PoolSharedClass() {
    for (ActionClass* action : Actions) {
        delete action;
    }
}

void PoolSharedClass::PostEvent(wxEvent& event) {
    // wxPostEvent only queues, so no handler code runs under this lock. Once RemoveEventHandler
    // has returned, nothing more is posted to that handler from here, so a handler should be
    // removed before it is destroyed.
    wxMutexLocker lock(HandlersMutex);
    for (wxEvtHandler* handler : Handlers) {
        wxPostEvent(handler, event);
    }
}

// ---------------------------------------------------------------------------
// Worker thread
// ---------------------------------------------------------------------------

ThreadActionClass::ThreadActionClass(std::shared_ptr<PoolSharedClass> pool, std::shared_ptr<WorkerSharedClass> worker)
    : Pool(std::move(pool)), Worker(std::move(worker)) {}

bool ThreadActionClass::ShouldStop() {
    return Worker->StopRequested.load();
}

void ThreadActionClass::Entry() {
    while (!ShouldStop()) {
        // Null means an idle wait ran out, another worker was faster or a stop was requested; the
        // loop condition tells which.
        ActionClass* action = NextAction();
        if (!action) {
            continue;
        }
        if (ShouldStop()) {
            // Asked to end after taking the task: complete it without running it.
            CompleteAction(action);
            break;
        }
        RunAction(action);
        CompleteAction(action);
    }
    // The pool emptied the queue when it asked this worker to stop, and may
    // have queued new tasks for fresh workers since: leave them alone.
    if (Worker->Finished.Post() != wxSEMA_NO_ERROR) {
        wxFAIL_MSG("error posting to finish semaphore");
    }
}

ActionClass* ThreadActionClass::NextAction() {
    wxMutexLocker actionsLock(Pool->ActionsMutex);
    if (Pool->Actions.empty() && !ShouldStop()) {
        // Idle: wake on a new task or a stop, and look again at least every 100 ms.
        Pool->WorkChanged.WaitTimeout(IDLE_WAIT_MS);
    }
    // Tested again after the wait, because another worker may have taken the task or the wait may
    // have timed out.
    if (Pool->Actions.empty() || ShouldStop()) {
        return nullptr;
    }
    ActionClass* action = Pool->Actions.front();
    Pool->Actions.pop_front();
    // ActionsMutex is still held here, so the task moves from the queue to CurrentAction in one
    // step. CancelAction and HasAction, which hold that mutex throughout, cannot miss it in
    // between.
    wxMutexLocker currentLock(Worker->CurrentActionMutex);
    Worker->CurrentAction = action;
    return action;
}

void ThreadActionClass::RunAction(ActionClass* action) {
    // The first progress event tells the views that the task has started.
    ActionProgressEventClass started(action->GetEventId(), action->GetProgressMode(), 0, wxString());
    Pool->PostEvent(started);
    try {
        action->BackgroundWork();
    } catch (const std::exception&) {
        // A failing task still completes; it reports its own errors.
    } catch (...) {
        // Nor may anything else thrown end the worker.
    }
}

void ThreadActionClass::CompleteAction(ActionClass* action) {
    wxString message = wxString::Format("Action \"%s\" stopped...\n", action->GetLabel());
    // The id and label are copied into the event now, because the task is deleted before a handler
    // reads them.
    ActionEventClass complete(action->GetEventId(), EVENT_ACTION_COMPLETE, message, action->GetActionId());
    Pool->PostEvent(complete);
    // The deletion and the reset share one lock, so OnTimer and CancelAction, which use
    // CurrentAction under it, cannot meet a deleted task. The task's destructor runs on the worker
    // with this lock held and must not call pool methods that take it.
    wxMutexLocker lock(Worker->CurrentActionMutex);
    delete action;
    Worker->CurrentAction = nullptr;
}

// ---------------------------------------------------------------------------
// Pool
// ---------------------------------------------------------------------------

RunningThreadsClass::RunningThreadsClass()
    : Shared(std::make_shared<PoolSharedClass>()),
      Timer(this),
      MaxThreads(DefaultWorkerCount(wxThread::GetCPUCount())),
      StopWaitMilliseconds(DEFAULT_STOP_WAIT_MS),
      Shutdowned(false) {
    Bind(wxEVT_TIMER, &RunningThreadsClass::OnTimer, this);
}

RunningThreadsClass::~RunningThreadsClass() {
    // Set first, so nothing can be queued during the stop. Handlers are cleared after StopAll, so
    // completion events of tasks ending in the meantime are still posted.
    Shutdowned = true;
    StopAll();
    // Workers let go by StopAll may still post; they find no handler.
    wxMutexLocker lock(Shared->HandlersMutex);
    Shared->Handlers.clear();
}

// An explicit count has no upper limit: 0 on 8 processors gives 8 workers, not the default 4. The
// value is read when workers start, so a change while some exist waits until after a StopAll.
void RunningThreadsClass::SetMaxThreads(int n) {
    if (n <= 0) {
        int count = wxThread::GetCPUCount();
        n = count > 0 ? count : 2;
    }
    MaxThreads = n;
}

// Takes ownership of the task in both outcomes. Threads is changed here and read by OnTimer
// without a common lock, so calls belong on the thread that runs the timer.
int RunningThreadsClass::Queue(ActionClass* action) {
    if (Shutdowned) {
        wxFAIL_MSG("Cannot queue items when the running threads has been shutdown");
        delete action;
        return -1;
    }
    if (!Timer.IsRunning()) {
        Timer.Start(PROGRESS_TIMER_MS, wxTIMER_CONTINUOUS);
    }
    wxMutexLocker lock(Shared->ActionsMutex);
    int actionId = Shared->NextActionId++;
    action->AttachToPool(this, Shared, actionId);
    Shared->Actions.push_back(action);
    // Workers start with the first task, and again with the first one after StopAll. They wait for
    // ActionsMutex until this method returns.
    if (Threads.empty()) {
        StartWorkers();
    }
    Shared->WorkChanged.Signal();
    return actionId;
}

void RunningThreadsClass::StartWorkers() {
    for (int i = 0; i < MaxThreads; ++i) {
        WorkerHandleClass handle;
        handle.Shared = std::make_shared<WorkerSharedClass>();
        try {
            // The lambda copies the two shared pointers and does not capture the pool, which a
            // detached worker may outlive.
            handle.Thread = std::thread([pool = Shared, worker = handle.Shared] {
                LowerThisThreadsPriority();
                ThreadActionClass(pool, worker).Entry();
            });
        } catch (const std::system_error&) {
            wxFAIL_MSG("Thread could not be started");
            // The pool goes on with fewer workers. If none started, the task stays queued and the
            // next Queue call tries again, since Threads is still empty.
            continue;
        }
        Threads.push_back(std::move(handle));
    }
}

int RunningThreadsClass::ReserveActionId() {
    if (Shutdowned) {
        return -1;
    }
    wxMutexLocker lock(Shared->ActionsMutex);
    // Uses the same counter as Queue, so a reserved id is not given to a queued task.
    return Shared->NextActionId++;
}

void RunningThreadsClass::CancelAction(int actionId) {
    wxMutexLocker lock(Shared->ActionsMutex);
    auto& actions = Shared->Actions;
    for (auto it = actions.begin(); it != actions.end();) {
        if ((*it)->GetActionId() == actionId) {
            // A task still waiting is deleted without a completion event; a running one is only
            // asked to stop and completes on its worker.
            delete *it;
            it = actions.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& worker : Threads) {
        wxMutexLocker currentLock(worker.Shared->CurrentActionMutex);
        ActionClass* current = worker.Shared->CurrentAction;
        if (current && current->GetActionId() == actionId) {
            current->SetCancelled();
            // DoCancel runs on the caller's thread with both locks held, so it has to be brief and
            // must not call back into the pool.
            current->DoCancel();
        }
    }
}

bool RunningThreadsClass::HasAction(int actionId) const {
    wxMutexLocker lock(Shared->ActionsMutex);
    for (ActionClass* action : Shared->Actions) {
        if (action->GetActionId() == actionId) {
            return true;
        }
    }
    for (const auto& worker : Threads) {
        wxMutexLocker currentLock(worker.Shared->CurrentActionMutex);
        if (worker.Shared->CurrentAction && worker.Shared->CurrentAction->GetActionId() == actionId) {
            return true;
        }
    }
    return false;
}

void RunningThreadsClass::StopAll() {
    Timer.Stop();
    {
        wxMutexLocker lock(Shared->ActionsMutex);
        for (ActionClass* action : Shared->Actions) {
            delete action;
        }
        // Queued tasks hold a reference to the shared state that contains them, so emptying the
        // queue is also what lets that state be freed.
        Shared->Actions.clear();
    }
    if (Threads.empty()) {
        return;
    }
    {
        wxMutexLocker lock(Shared->ActionsMutex);
        for (auto& worker : Threads) {
            wxMutexLocker currentLock(worker.Shared->CurrentActionMutex);
            if (worker.Shared->CurrentAction) {
                worker.Shared->CurrentAction->SetCancelled();
                worker.Shared->CurrentAction->DoCancel();
            }
        }
        // Set while ActionsMutex is held: a worker either took its task earlier and had it
        // cancelled above, or sees the stop and takes none. Each worker has its own flag, so
        // workers started later are unaffected.
        for (auto& worker : Threads) {
            worker.Shared->StopRequested.store(true);
        }
        Shared->WorkChanged.Broadcast();
    }
    // ActionsMutex is released by now, because workers need it to leave NextAction. The waits run
    // one after another: four workers that do not react can take 4 x 4000 = 16000 ms with the
    // default limit.
    for (auto& worker : Threads) {
        wxSemaError error = worker.Shared->Finished.WaitTimeout(StopWaitMilliseconds);
        if (error == wxSEMA_NO_ERROR) {
            worker.Thread.join();  // its loop has ended
            continue;
        }
        if (error == wxSEMA_INVALID) {
            wxFAIL_MSG("semaphore is invalid");
        } else if (error == wxSEMA_TIMEOUT) {
            wxFAIL_MSG("semaphore timed out");
        } else {
            wxFAIL_MSG("semaphore misc error");
        }
        // Still busy with a task that ignores its cancel flag: it holds its
        // own share of the state and ends by itself.
        worker.Thread.detach();
    }
    // The empty list lets a later Queue start fresh workers, unless the pool was shut down.
    Threads.clear();
}

void RunningThreadsClass::Shutdown() {
    Shutdowned = true;
    StopAll();
}

void RunningThreadsClass::PostEvent(wxEvent& event) {
    Shared->PostEvent(event);
}

void RunningThreadsClass::AddEventHandler(wxEvtHandler* handler) {
    wxMutexLocker lock(Shared->HandlersMutex);
    // Duplicates are not filtered: a handler added twice gets each event twice, and one removal
    // takes out one entry.
    Shared->Handlers.push_back(handler);
}

void RunningThreadsClass::RemoveEventHandler(wxEvtHandler* handler) {
    wxMutexLocker lock(Shared->HandlersMutex);
    auto& handlers = Shared->Handlers;
    auto it = std::find(handlers.begin(), handlers.end(), handler);
    if (it != handlers.end()) {
        handlers.erase(it);
    }
}

void RunningThreadsClass::OnTimer(wxTimerEvent&) {
    for (auto& worker : Threads) {
        // Held until the event is posted, so the worker cannot delete the task while its values
        // are read. Idle workers produce no event.
        wxMutexLocker lock(worker.Shared->CurrentActionMutex);
        ActionClass* action = worker.Shared->CurrentAction;
        if (action) {
            ActionProgressEventClass progress(action->GetEventId(), action->GetProgressMode(),
                                              action->GetPercentComplete(), wxString());
            Shared->PostEvent(progress);
        }
    }
}

}  // namespace qvn
