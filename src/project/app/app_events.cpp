/*
 * Defines the event types for the application's life cycle, preferences and projects, and the
 * event that carries a project list. The type numbers are assigned at run time, so they cannot
 * serve as case labels.
 */
#include "project/app/app_events.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_APP_READY, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_ACTIVATED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_EXIT_REQUEST, wxNotifyEvent);
wxDEFINE_EVENT(EVENT_APP_EXIT, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_USER_ATTENTION, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_PREFERENCES_SAVED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_PREFERENCES_UPDATED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_VIRTUAL_HOSTS_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_PROJECTS_CREATED, ProjectEventClass);
wxDEFINE_EVENT(EVENT_APP_PROJECTS_REMOVED, ProjectEventClass);
wxDEFINE_EVENT(EVENT_APP_PROJECTS_UPDATED, ProjectEventClass);

ProjectEventClass::ProjectEventClass(wxEventType type, const std::vector<ProjectClass>* projects)
    : wxEvent(wxID_ANY, type), Projects(projects) {}

wxEvent* ProjectEventClass::Clone() const {
    // The copy constructor copies the pointer, not the list, so the clone refers to the sender's
    // vector.
    return new ProjectEventClass(*this);
}

}  // namespace qvn
