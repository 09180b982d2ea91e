/*
 * Keeps lists of handler pointers and passes events on, either at once or as queued copies; a
 * handler must be removed before it is destroyed, since the lists keep bare pointers.
 */
#include "project/tasks/event_sink.h"

#include <algorithm>

namespace qvn {

namespace {

// Removing A from A, B, A leaves B, A, so each push needs its own removal.
void RemoveFirst(std::vector<wxEvtHandler*>& handlers, wxEvtHandler* handler) {
    auto it = std::find(handlers.begin(), handlers.end(), handler);
    if (it != handlers.end()) {
        handlers.erase(it);
    }
}

}  // namespace

void EventSinkClass::PushHandler(wxEvtHandler* handler) {
    Handlers.push_back(handler);
}

void EventSinkClass::RemoveHandler(wxEvtHandler* handler) {
    RemoveFirst(Handlers, handler);
}

void EventSinkClass::Publish(wxEvent& event) {
    // By index: a handler may push another handler while it runs.
    for (size_t i = 0; i < Handlers.size(); ++i) {
        Handlers[i]->ProcessEvent(event);
    }
}

void EventSinkClass::Post(wxEvent& event) {
    for (wxEvtHandler* handler : Handlers) {
        wxPostEvent(handler, event);
    }
}

void EventSinkLockerClass::PushHandler(wxEvtHandler* handler) {
    wxMutexLocker lock(Mutex);
    Handlers.push_back(handler);
}

void EventSinkLockerClass::RemoveHandler(wxEvtHandler* handler) {
    wxMutexLocker lock(Mutex);
    RemoveFirst(Handlers, handler);
}

// Posting only queues, so no handler code runs under the lock and a handler can call back into
// this list without deadlock.
void EventSinkLockerClass::Post(wxEvent& event) {
    wxMutexLocker lock(Mutex);
    for (wxEvtHandler* handler : Handlers) {
        wxPostEvent(handler, event);
    }
}

// Another thread may change the list as soon as this returns.
size_t EventSinkLockerClass::Count() {
    wxMutexLocker lock(Mutex);
    return Handlers.size();
}

}  // namespace qvn
