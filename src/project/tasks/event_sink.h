// The two handler lists through which features talk to each other.
//
// Threads: EventSinkClass is GUI-thread only; EventSinkLockerClass may be used
// from any thread.
#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/thread.h>

namespace qvn {

// The app's handler list (owned by the hub as EventSink). Handlers are not
// owned; a handler pushed twice is called twice. GUI thread only.
class EventSinkClass {
public:
    // Appends the handler.
    void PushHandler(wxEvtHandler* handler);
    // Removes the handler's first occurrence; an absent handler is ignored.
    void RemoveHandler(wxEvtHandler* handler);
    // Delivers the same event object to every handler in list order, at once.
    // Delivery goes on after a handler processed the event; changes a handler
    // makes (such as a veto) are seen by the later handlers and by the caller.
    // The list is read by index on each step, so a handler pushed during
    // delivery is also called.
    void Publish(wxEvent& event);
    // Queues a copy (Clone) of the event to every handler in list order.
    void Post(wxEvent& event);
    // Number of entries (a handler pushed twice counts twice).
    size_t Count() const { return Handlers.size(); }

private:
    std::vector<wxEvtHandler*> Handlers;
};

// The same list guarded by a mutex for the whole of each operation, for a list
// that more than one thread changes or reads. Any thread.
class EventSinkLockerClass {
public:
    void PushHandler(wxEvtHandler* handler);
    void RemoveHandler(wxEvtHandler* handler);
    // Queues a copy of the event to every handler in list order.
    void Post(wxEvent& event);
    size_t Count();

private:
    wxMutex Mutex;
    std::vector<wxEvtHandler*> Handlers;
};

}  // namespace qvn
