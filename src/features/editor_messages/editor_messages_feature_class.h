// The log target that makes every logged problem visible: from the
// application-ready event on, each record of the GUI library's log becomes
// an EditorLogEventClass queued through the application's event sink.
//
// Threads: the feature lives on the GUI thread; the target may be called on
// any thread and only queues copies.
#pragma once

#include <wx/log.h>

#include "project/app/feature_class.h"

namespace qvn {

// One log record. Its type is EVENT_EDITOR_LOG, its id any-id.
class EditorLogEventClass : public wxEvent {
public:
    // The message is copied character by character, so that no text buffer
    // is shared with the thread that logged it.
    EditorLogEventClass(const wxString& message, int level, time_t time);
    wxEvent* Clone() const override;

    // The whole log text: message and fix, joined by the error-log separator.
    wxString Message;
    // The GUI library's log level (0 fatal error ... 7 trace).
    int Level;
    // Seconds since 1970; -1 when unknown.
    time_t Time;
};

// EditorLogEventClass: a record of the GUI library's log, queued by the target.
wxDECLARE_EVENT(EVENT_EDITOR_LOG, EditorLogEventClass);

class EditorMessagesFeatureClass;

// The log target. Creating it sets the global log level to message (3), so
// that status, info, debug and trace records never arrive.
class EditorMessagesLoggerClass : public wxLog {
public:
    explicit EditorMessagesLoggerClass(EditorMessagesFeatureClass& feature);

protected:
    // Queues a copy of the record to every handler of the application's sink.
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) override;

private:
    EditorMessagesFeatureClass& Feature;
};

class EditorMessagesFeatureClass : public FeatureClass {
public:
    explicit EditorMessagesFeatureClass(AppClass& app);

    // Makes a new EditorMessagesLoggerClass the active log target and deletes
    // the one it replaces.
    void OnAppReady(wxCommandEvent& event);
};

}  // namespace qvn
