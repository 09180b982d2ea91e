// Application life-cycle, preferences and project event types.
#pragma once

#include <vector>

#include <wx/event.h>

namespace qvn {

class ProjectClass;                       // a project and its sources
class ProjectEventClass;

// ---------------------------------------------------------------------------
// Application life cycle (published to every handler of the app's sink)
// ---------------------------------------------------------------------------
// wxCommandEvent, nothing: the first application timer tick.
wxDECLARE_EVENT(EVENT_APP_READY, wxCommandEvent);
// wxCommandEvent, nothing: the application became active.
wxDECLARE_EVENT(EVENT_APP_ACTIVATED, wxCommandEvent);
// wxNotifyEvent: the main frame wants to close; a receiver calls Veto to keep it open.
wxDECLARE_EVENT(EVENT_APP_EXIT_REQUEST, wxNotifyEvent);
// wxCommandEvent, nothing: the application is closing.
wxDECLARE_EVENT(EVENT_APP_EXIT, wxCommandEvent);
// wxCommandEvent, nothing: the application wants the user's attention.
wxDECLARE_EVENT(EVENT_APP_USER_ATTENTION, wxCommandEvent);

// ---------------------------------------------------------------------------
// Preferences and projects
// ---------------------------------------------------------------------------
// wxCommandEvent, nothing: the preferences were confirmed; every feature writes its keys.
wxDECLARE_EVENT(EVENT_APP_PREFERENCES_SAVED, wxCommandEvent);
// wxCommandEvent, nothing: the preferences changed (kept for its receivers; nothing sends it yet).
wxDECLARE_EVENT(EVENT_APP_PREFERENCES_UPDATED, wxCommandEvent);
// wxCommandEvent, nothing: the preferences dialog was confirmed with a virtual
// host added, changed or removed (sent after EVENT_APP_PREFERENCES_SAVED).
wxDECLARE_EVENT(EVENT_APP_VIRTUAL_HOSTS_CHANGED, wxCommandEvent);
// ProjectEventClass: the projects just created.
wxDECLARE_EVENT(EVENT_APP_PROJECTS_CREATED, ProjectEventClass);
// ProjectEventClass: the projects removed (kept for its receivers; nothing sends it yet).
wxDECLARE_EVENT(EVENT_APP_PROJECTS_REMOVED, ProjectEventClass);
// ProjectEventClass: the projects updated (kept for its receivers; nothing sends it yet).
wxDECLARE_EVENT(EVENT_APP_PROJECTS_UPDATED, ProjectEventClass);

// Carries a list of projects. The pointer is not owned and only valid during
// synchronous delivery on the GUI thread.
class ProjectEventClass : public wxEvent {
public:
    ProjectEventClass(wxEventType type, const std::vector<ProjectClass>* projects);
    wxEvent* Clone() const override;

    const std::vector<ProjectClass>* Projects;
};

}  // namespace qvn
