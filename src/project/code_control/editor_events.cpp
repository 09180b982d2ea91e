/*
 * Defines the event types that the header declares, and the event class that carries an editor
 * pointer to their handlers. The definitions must stay in one source file, because each creates
 * the variable holding its type's unique id.
 */
#include "project/code_control/editor_events.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_APP_FILE_OPENED, CodeControlEventClass);
wxDEFINE_EVENT(EVENT_APP_FILE_NEW, CodeControlEventClass);
wxDEFINE_EVENT(EVENT_APP_FILE_FOCUSED, CodeControlEventClass);
wxDEFINE_EVENT(EVENT_APP_FILE_PAGE_MOVED, CodeControlEventClass);
wxDEFINE_EVENT(EVENT_APP_FILE_TYPED, CodeControlEventClass);
wxDEFINE_EVENT(EVENT_APP_FILE_SAVED, CodeControlEventClass);
wxDEFINE_EVENT(EVENT_APP_FILE_SAVED_AS, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_FILE_CLOSED, CodeControlEventClass);
wxDEFINE_EVENT(EVENT_APP_FILE_REVERTED, CodeControlEventClass);
wxDEFINE_EVENT(EVENT_CODE_CONTROL_HOVER, wxCommandEvent);
wxDEFINE_EVENT(EVENT_CODE_CONTROL_ESCAPE, wxCommandEvent);
wxDEFINE_EVENT(EVENT_EDITOR_STATUS_TEXT, wxCommandEvent);

CodeControlEventClass::CodeControlEventClass(wxEventType type, CodeControlClass* codeControl)
    : wxEvent(wxID_ANY, type), CodeControl(codeControl) {}

// wxWidgets calls this when it needs its own copy of an event; the copy points to the same editor.
wxEvent* CodeControlEventClass::Clone() const {
    return new CodeControlEventClass(*this);
}

}  // namespace qvn
