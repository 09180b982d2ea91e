#include "project/events.h"

#include <algorithm>

#include <wx/utils.h>

namespace qvn {

wxDEFINE_EVENT(EVENT_APP_READY, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_ACTIVATED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_EXIT_REQUEST, wxNotifyEvent);
wxDEFINE_EVENT(EVENT_APP_EXIT, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_USER_ATTENTION, wxCommandEvent);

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

wxDEFINE_EVENT(EVENT_FILE_EXTERNALLY_CREATED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_FILE_EXTERNALLY_MODIFIED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_FILE_EXTERNALLY_DELETED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_FILE_RENAMED, RenameEventClass);
wxDEFINE_EVENT(EVENT_DIR_EXTERNALLY_CREATED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_DIR_EXTERNALLY_DELETED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_DIR_RENAMED, RenameEventClass);

wxDEFINE_EVENT(EVENT_APP_PREFERENCES_SAVED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_VIRTUAL_HOSTS_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_PREFERENCES_UPDATED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_APP_PROJECTS_CREATED, ProjectEventClass);
wxDEFINE_EVENT(EVENT_APP_PROJECTS_REMOVED, ProjectEventClass);
wxDEFINE_EVENT(EVENT_APP_PROJECTS_UPDATED, ProjectEventClass);

wxDEFINE_EVENT(EVENT_CMD_FILE_OPEN, OpenFileCommandEventClass);
wxDEFINE_EVENT(EVENT_CMD_DIRECTORY_OPEN, wxCommandEvent);
wxDEFINE_EVENT(EVENT_CMD_RUN_COMMAND, wxCommandEvent);
wxDEFINE_EVENT(EVENT_CMD_DB_TABLE_DATA_OPEN, OpenDbTableCommandEventClass);
wxDEFINE_EVENT(EVENT_CMD_DB_TABLE_DEFINITION_OPEN, OpenDbTableCommandEventClass);

wxDEFINE_EVENT(EVENT_ACTION_PROGRESS, ActionProgressEventClass);
wxDEFINE_EVENT(EVENT_ACTION_COMPLETE, ActionEventClass);
wxDEFINE_EVENT(EVENT_FILE_MODIFIED_CHECK_COMPLETE, FilesModifiedEventClass);
wxDEFINE_EVENT(EVENT_TAG_CACHE_SEARCH_COMPLETE, TagCacheSearchCompleteEventClass);
wxDEFINE_EVENT(EVENT_OUTLINE_SEARCH_COMPLETE, OutlineSearchCompleteEventClass);
wxDEFINE_EVENT(EVENT_TOTAL_TAG_SEARCH_COMPLETE, TotalTagSearchCompleteEventClass);
wxDEFINE_EVENT(EVENT_WORKING_CACHE_COMPLETE, WorkingCacheCompleteEventClass);
wxDEFINE_EVENT(EVENT_PROJECT_FILE_COUNT_COMPLETE, ProjectFileCountEventClass);
wxDEFINE_EVENT(EVENT_QUERY_COMPLETE, QueryCompleteEventClass);
wxDEFINE_EVENT(EVENT_QUERY_ROWS, QueryCompleteEventClass);
wxDEFINE_EVENT(EVENT_SQL_META_DATA_COMPLETE, SqlMetaDataEventClass);
wxDEFINE_EVENT(EVENT_BACKGROUND_FILE_READ, wxCommandEvent);
wxDEFINE_EVENT(EVENT_BACKGROUND_FILE_READ_COMPLETE, wxCommandEvent);
wxDEFINE_EVENT(EVENT_FIND_IN_FILES_HITS, FindInFilesHitEventClass);
wxDEFINE_EVENT(EVENT_LINT_RESULTS, LintResultsEventClass);
wxDEFINE_EVENT(EVENT_FINDER_HIT, FinderHitEventClass);
wxDEFINE_EVENT(EVENT_LINT_SUMMARY, LintResultsSummaryEventClass);

wxDEFINE_EVENT(EVENT_SEQUENCE_START, wxCommandEvent);
wxDEFINE_EVENT(EVENT_SEQUENCE_PROGRESS, SequenceProgressEventClass);
wxDEFINE_EVENT(EVENT_SEQUENCE_COMPLETE, wxCommandEvent);

wxDEFINE_EVENT(EVENT_PROCESS_IN_PROGRESS, wxCommandEvent);
wxDEFINE_EVENT(EVENT_PROCESS_COMPLETE, wxCommandEvent);
wxDEFINE_EVENT(EVENT_PROCESS_FAILED, wxCommandEvent);
wxDEFINE_EVENT(EVENT_VERSION_CHECK_COMPLETE, wxCommandEvent);

const int ID_TOOLS_NOTEBOOK = wxNewId();
const int ID_OUTLINE_NOTEBOOK = wxNewId();
const int ID_FINDER_ACTION = wxNewId();

CodeControlEventClass::CodeControlEventClass(wxEventType type, CodeControlClass* codeControl)
    : wxEvent(wxID_ANY, type), CodeControl(codeControl) {}

wxEvent* CodeControlEventClass::Clone() const {
    return new CodeControlEventClass(*this);
}

RenameEventClass::RenameEventClass(wxEventType type, const wxString& oldPath, const wxString& newPath)
    : wxEvent(wxID_ANY, type) {
    // Fresh wxString copies keep the queued copy free of shared buffers.
    if (type == EVENT_FILE_RENAMED) {
        OldPath.Assign(wxString(oldPath.wc_str()));
        NewPath.Assign(wxString(newPath.wc_str()));
    } else if (type == EVENT_DIR_RENAMED) {
        OldPath.AssignDir(wxString(oldPath.wc_str()));
        NewPath.AssignDir(wxString(newPath.wc_str()));
    }
}

wxEvent* RenameEventClass::Clone() const {
    wxString oldText;
    wxString newText;
    if (GetEventType() == EVENT_DIR_RENAMED) {
        oldText = OldPath.GetPath(wxPATH_GET_VOLUME);
        newText = NewPath.GetPath(wxPATH_GET_VOLUME);
    } else {
        oldText = OldPath.GetFullPath();
        newText = NewPath.GetFullPath();
    }
    RenameEventClass* copy = new RenameEventClass(GetEventType(), oldText, newText);
    copy->SetId(GetId());
    copy->SetEventObject(GetEventObject());
    return copy;
}

OpenFileCommandEventClass::OpenFileCommandEventClass(const wxString& fullPath, int startingPos,
                                                     int length, int lineNumber)
    : wxEvent(wxID_ANY, EVENT_CMD_FILE_OPEN),
      FullPath(fullPath.wc_str()),
      StartingPos(startingPos),
      Length(length),
      LineNumber(lineNumber) {}

wxEvent* OpenFileCommandEventClass::Clone() const {
    OpenFileCommandEventClass* copy =
        new OpenFileCommandEventClass(FullPath, StartingPos, Length, LineNumber);
    copy->SetId(GetId());
    copy->SetEventObject(GetEventObject());
    return copy;
}

OpenDbTableCommandEventClass::OpenDbTableCommandEventClass(wxEventType type, const wxString& dbTableName,
                                                           const wxString& connectionHash)
    : wxEvent(wxID_ANY, type), DbTableName(dbTableName.wc_str()), ConnectionHash(connectionHash.wc_str()) {}

wxEvent* OpenDbTableCommandEventClass::Clone() const {
    OpenDbTableCommandEventClass* copy =
        new OpenDbTableCommandEventClass(GetEventType(), DbTableName, ConnectionHash);
    copy->SetId(GetId());
    copy->SetEventObject(GetEventObject());
    return copy;
}

ProjectEventClass::ProjectEventClass(wxEventType type, const std::vector<ProjectClass>* projects)
    : wxEvent(wxID_ANY, type), Projects(projects) {}

wxEvent* ProjectEventClass::Clone() const {
    return new ProjectEventClass(*this);
}

namespace {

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

void EventSinkLockerClass::Post(wxEvent& event) {
    wxMutexLocker lock(Mutex);
    for (wxEvtHandler* handler : Handlers) {
        wxPostEvent(handler, event);
    }
}

size_t EventSinkLockerClass::Count() {
    wxMutexLocker lock(Mutex);
    return Handlers.size();
}

}  // namespace qvn
