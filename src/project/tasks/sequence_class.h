// Sequences: ordered lists of steps that run one at a time, across features.
//
// A step either runs synchronously on the GUI thread (BlockingSequenceStepClass)
// or queues one task on the runner's pool (AsyncSequenceStepClass). The runner
// starts the next step only when the completion event of the current step
// arrives (queued, so always in a later turn of the event loop), and it tells
// that completion apart from any other by the pool's action id of the step.
//
// The runner posts, through its pool (queued to every handler of the pool):
//   EVENT_SEQUENCE_START (id 0) when a sequence starts,
//   EVENT_SEQUENCE_PROGRESS (id -1) for each progress event of the pool,
//   EVENT_SEQUENCE_COMPLETE (id -1) when the sequence ends or is stopped
// (also for an empty sequence, so that a gauge shown at the start goes away);
// its int is SEQUENCE_ENDED for a sequence that ran to its end and
// SEQUENCE_STOPPED for one that Stop cut short (and its late completion).
//
// Threads: the runner and the steps are GUI-thread objects; only the task of
// an async step runs on the pool's worker. Only sequence steps may queue tasks
// on the runner's pool.
#pragma once

#include <deque>
#include <memory>
#include <set>
#include <vector>

#include <wx/event.h>

#include "project/tasks/action_class.h"
#include "project/tasks/task_events.h"

namespace qvn {

// The int of EVENT_SEQUENCE_COMPLETE.
enum {
    SEQUENCE_ENDED = 0,
    SEQUENCE_STOPPED = 1,
};

// Progress of the current step of a sequence (type EVENT_SEQUENCE_PROGRESS).
class SequenceProgressEventClass : public ActionProgressEventClass {
public:
    SequenceProgressEventClass(int id, int mode, int percentComplete, const wxString& message);
    wxEvent* Clone() const override;
};

// A step of a sequence.
class SequenceStepClass {
public:
    SequenceStepClass(RunningThreadsClass& runningThreads, int eventId);
    virtual ~SequenceStepClass();

    SequenceStepClass(const SequenceStepClass&) = delete;
    SequenceStepClass& operator=(const SequenceStepClass&) = delete;

    // Starts the step; GUI thread. The step ends with a completion event
    // carrying GetActionId: SignalEnd, or the completion of a task it queued
    // (whose id it then takes). The runner gives the step a fresh id before
    // Execute; -1 means the pool refused (it was shut down).
    virtual void Execute() = 0;

    // Posts the end of the step: an ActionEventClass (EVENT_ACTION_COMPLETE,
    // empty message, the step's event and action ids) through the pool.
    void SignalEnd();
    // Posts a progress event (indeterminate, percentage -1, the message)
    // with the step's event id through the pool.
    void SetStatus(const wxString& message);

    int GetEventId() const { return EventId; }
    // The pool's id of this step's run; -1 before Execute or when refused.
    int GetActionId() const { return ActionId; }

protected:
    friend class SequenceRunnerClass;

    RunningThreadsClass& RunningThreads;
    int EventId;
    int ActionId;
};

// A step that runs DoExecute synchronously on the GUI thread and then signals
// its end, whatever DoExecute did. An exception out of DoExecute is logged
// as an error with its text and ends the step like any failed step.
class BlockingSequenceStepClass : public SequenceStepClass {
public:
    BlockingSequenceStepClass(RunningThreadsClass& runningThreads, int eventId);

    void Execute() override;

protected:
    // The step's synchronous work. It may stop the runner or start another
    // sequence on it: the runner keeps the step alive until Execute returns.
    virtual void DoExecute() = 0;
};

// A step that queues its task on the pool; the task's own completion ends the
// step. The step owns the task until Execute hands it to the pool, and
// deletes it when it is destroyed before that.
class AsyncSequenceStepClass : public SequenceStepClass {
public:
    AsyncSequenceStepClass(RunningThreadsClass& runningThreads, ActionClass* action);
    ~AsyncSequenceStepClass() override;

    void Execute() override;

private:
    ActionClass* Action;
};

// Runs the steps of one sequence at a time on its pool. Registers itself as a
// handler of the pool on construction and removes itself on destruction.
class SequenceRunnerClass : public wxEvtHandler {
public:
    explicit SequenceRunnerClass(RunningThreadsClass& runningThreads);
    // Removes itself from the pool, then Stop.
    ~SequenceRunnerClass() override;

    // Appends a step (ownership passes); starts nothing.
    virtual void AddStep(SequenceStepClass* step);
    // Appends an async step around the task (ownership passes).
    void AddAsyncStep(ActionClass* action);
    // True while a step of the sequence is executing.
    bool IsRunning() const { return Running; }
    // Takes ownership of the steps. While running: deletes them all and
    // returns false, leaving the running sequence alone. Otherwise appends
    // them in order, runs the sequence and returns true.
    bool Build(std::vector<SequenceStepClass*> steps);
    // Posts EVENT_SEQUENCE_START and executes the front step; with no step,
    // posts EVENT_SEQUENCE_COMPLETE at once. Nothing when already running.
    void Run();
    // Deletes every remaining step (the executing one too; its task, owned by
    // the pool, goes on), clears the running flag and posts
    // EVENT_SEQUENCE_COMPLETE. The late completion of the stopped step posts
    // one more EVENT_SEQUENCE_COMPLETE when no other sequence runs by then,
    // and advances nothing.
    void Stop();

    void OnActionComplete(ActionEventClass& event);
    void OnActionProgress(ActionProgressEventClass& event);

private:
    // Executes the front step. The step may stop this runner or start a new
    // sequence while it executes; afterwards only a step that is still the
    // front one is acted upon.
    void ExecuteFront();
    void PostSequenceEvent(wxEventType type, int id, int how = SEQUENCE_ENDED);

    RunningThreadsClass& RunningThreads;
    // Shared so that ExecuteFront holds the executing step even when Stop
    // drops it meanwhile.
    std::deque<std::shared_ptr<SequenceStepClass>> Steps;
    std::set<int> StoppedActionIds;  // steps stopped while they executed
    bool Running;
};

}  // namespace qvn
