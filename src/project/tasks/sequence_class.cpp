/*
 * Runs queued steps one after another on the GUI thread, driven by completion events that come
 * back through the pool. Run executes the front step under a fresh action id; the step's end is
 * posted with that id, or with the id the pool gave its task, and OnActionComplete pops the step
 * and executes the next. Stop empties the list but remembers the id of the interrupted step, so
 * that its late completion is recognised and cannot advance a newer sequence.
 */
#include "project/tasks/sequence_class.h"

#include <exception>

#include <wx/intl.h>

#include "project/state/errors.h"

namespace qvn {

SequenceProgressEventClass::SequenceProgressEventClass(int id, int mode, int percentComplete,
                                                       const wxString& message)
    : ActionProgressEventClass(id, EVENT_SEQUENCE_PROGRESS, mode, percentComplete, message) {}

// Queued wxWidgets events are delivered as clones, so this override keeps the derived type. The
// event object is copied separately because the constructor does not take it.
wxEvent* SequenceProgressEventClass::Clone() const {
    SequenceProgressEventClass* copy = new SequenceProgressEventClass(GetId(), Mode, PercentComplete, Message);
    copy->SetEventObject(GetEventObject());
    return copy;
}

// ---------------------------------------------------------------------------
// Steps
// ---------------------------------------------------------------------------

SequenceStepClass::SequenceStepClass(RunningThreadsClass& runningThreads, int eventId)
    : RunningThreads(runningThreads), EventId(eventId), ActionId(-1) {}

SequenceStepClass::~SequenceStepClass() = default;

void SequenceStepClass::SignalEnd() {
    // ActionId is what the runner compares, so it must already be set here; a completion carrying
    // -1 would never match.
    ActionEventClass end(EventId, EVENT_ACTION_COMPLETE, wxString(), ActionId);
    RunningThreads.PostEvent(end);
}

void SequenceStepClass::SetStatus(const wxString& message) {
    ActionProgressEventClass progress(EventId, PROGRESS_INDETERMINATE, -1, message);
    RunningThreads.PostEvent(progress);
}

namespace {

void LogStepFailure(const wxString& what) {
    EditorLogErrorFix(_("A step of a background sequence failed: ") + what, _("Restart Quorvin"));
}

}  // namespace

BlockingSequenceStepClass::BlockingSequenceStepClass(RunningThreadsClass& runningThreads, int eventId)
    : SequenceStepClass(runningThreads, eventId) {}

void BlockingSequenceStepClass::Execute() {
    // The runner reserves an id before Execute, so this branch serves only a step executed
    // directly.
    if (ActionId < 0) {
        ActionId = RunningThreads.ReserveActionId();  // run outside a runner
    }
    // An exception must not skip the end (the sequence would hang) nor
    // reach the event loop.
    try {
        DoExecute();
    } catch (const std::exception& e) {
        wxString what = wxString::FromUTF8(e.what());
        // FromUTF8 gives an empty string for bytes that are not valid UTF-8; Latin-1 accepts every
        // byte, so the text still reaches the log.
        LogStepFailure(what.empty() ? wxString(e.what(), wxConvISO8859_1) : what);
    } catch (...) {
        LogStepFailure("unknown exception");
    }
    SignalEnd();
}

// The action must not be null: its event id is read while the base is constructed.
AsyncSequenceStepClass::AsyncSequenceStepClass(RunningThreadsClass& runningThreads, ActionClass* action)
    : SequenceStepClass(runningThreads, action->GetEventId()), Action(action) {}

AsyncSequenceStepClass::~AsyncSequenceStepClass() {
    delete Action;
}

void AsyncSequenceStepClass::Execute() {
    ActionClass* action = Action;
    // Cleared before the hand-over so that the destructor, which deletes Action, cannot delete a
    // task the pool now owns.
    Action = nullptr;
    ActionId = RunningThreads.Queue(action);
}

// ---------------------------------------------------------------------------
// Runner
// ---------------------------------------------------------------------------

SequenceRunnerClass::SequenceRunnerClass(RunningThreadsClass& runningThreads)
    : RunningThreads(runningThreads), Running(false) {
    Bind(EVENT_ACTION_COMPLETE, &SequenceRunnerClass::OnActionComplete, this);
    Bind(EVENT_ACTION_PROGRESS, &SequenceRunnerClass::OnActionProgress, this);
    RunningThreads.AddEventHandler(this);
}

SequenceRunnerClass::~SequenceRunnerClass() {
    // Unregistering comes first, so the completion event that Stop posts goes to the remaining
    // handlers and not to this object while it is being destroyed.
    RunningThreads.RemoveEventHandler(this);
    Stop();
}

void SequenceRunnerClass::AddStep(SequenceStepClass* step) {
    Steps.emplace_back(step);
}

void SequenceRunnerClass::AddAsyncStep(ActionClass* action) {
    AddStep(new AsyncSequenceStepClass(RunningThreads, action));
}

bool SequenceRunnerClass::Build(std::vector<SequenceStepClass*> steps) {
    if (Running) {
        for (SequenceStepClass* step : steps) {
            delete step;
        }
        return false;
    }
    // Steps added earlier with AddStep are still in the list and run before these.
    for (SequenceStepClass* step : steps) {
        AddStep(step);
    }
    Run();
    return true;
}

void SequenceRunnerClass::Run() {
    if (Running) {
        return;
    }
    PostSequenceEvent(EVENT_SEQUENCE_START, 0);
    if (Steps.empty()) {
        PostSequenceEvent(EVENT_SEQUENCE_COMPLETE, -1);
        return;
    }
    ExecuteFront();
}

void SequenceRunnerClass::Stop() {
    if (Running && !Steps.empty()) {
        int actionId = Steps.front()->GetActionId();
        // A refused step has id -1 and will send no completion, so there is nothing to remember.
        if (actionId >= 0) {
            StoppedActionIds.insert(actionId);
        }
    }
    Steps.clear();
    Running = false;
    PostSequenceEvent(EVENT_SEQUENCE_COMPLETE, -1, SEQUENCE_STOPPED);
}

void SequenceRunnerClass::ExecuteFront() {
    Running = true;
    std::shared_ptr<SequenceStepClass> step = Steps.front();
    // Reserved before Execute so that a step calling Stop from inside its own work already has an
    // id to record. An async step replaces it with the id from Queue.
    step->ActionId = RunningThreads.ReserveActionId();
    step->Execute();
    // The local shared pointer keeps the step's address from being reused, so this comparison
    // cannot mistake a new step for the old one.
    if (Steps.empty() || Steps.front() != step) {
        return;  // the step stopped this runner, or started another sequence
    }
    if (step->GetActionId() < 0) {
        // The pool refused the step (it was shut down): nothing will end it.
        Stop();
    }
}

void SequenceRunnerClass::OnActionComplete(ActionEventClass& event) {
    int actionId = event.ActionId;
    // With steps holding ids 7 and 8, completion 7 pops the first and executes the second; another
    // event with 7 then fails this test, since the front is now 8.
    if (Running && !Steps.empty() && actionId >= 0 && actionId == Steps.front()->GetActionId()) {
        Steps.pop_front();
        if (Steps.empty()) {
            Running = false;
            PostSequenceEvent(EVENT_SEQUENCE_COMPLETE, -1);
        } else {
            ExecuteFront();
        }
        return;
    }
    // A late completion of a stopped step never advances a newer sequence.
    auto stopped = StoppedActionIds.find(actionId);
    if (stopped != StoppedActionIds.end()) {
        StoppedActionIds.erase(stopped);
        // If a newer sequence is running, the late end is swallowed, so listeners do not take it
        // for the end of that sequence.
        if (!Running) {
            PostSequenceEvent(EVENT_SEQUENCE_COMPLETE, -1, SEQUENCE_STOPPED);
        }
    }
}

void SequenceRunnerClass::OnActionProgress(ActionProgressEventClass& event) {
    // Reposted under a different event type, which this runner does not bind, so the forwarded
    // event does not come back here.
    SequenceProgressEventClass progress(-1, event.Mode, event.PercentComplete, event.Message);
    RunningThreads.PostEvent(progress);
}

void SequenceRunnerClass::PostSequenceEvent(wxEventType type, int id, int how) {
    wxThreadEvent event(type, id);
    event.SetInt(how);
    RunningThreads.PostEvent(event);
}

}  // namespace qvn
