/*
 * Carries records from wxLog to the application's event sink. Installation waits for
 * EVENT_APP_READY; from then on the logger wraps each record it receives in an event and posts it
 * through the feature's App reference.
 */
#include "features/editor_messages/editor_messages_feature_class.h"

#include "project/app/app_class.h"
#include "project/app/app_events.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_EDITOR_LOG, EditorLogEventClass);

EditorLogEventClass::EditorLogEventClass(const wxString& message, int level, time_t time)
    : wxEvent(wxID_ANY, EVENT_EDITOR_LOG), Message(message.wc_str(), message.length()), Level(level), Time(time) {}

wxEvent* EditorLogEventClass::Clone() const { return new EditorLogEventClass(Message, Level, Time); }

EditorMessagesLoggerClass::EditorMessagesLoggerClass(EditorMessagesFeatureClass& feature) : Feature(feature) {
    wxLog::SetLogLevel(wxLOG_Message);
}

void EditorMessagesLoggerClass::DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo& info) {
    // Whole seconds are kept: a timestamp of 1999 ms becomes 1.
    EditorLogEventClass event(message, static_cast<int>(level), static_cast<time_t>(info.timestampMS / 1000));
    Feature.App.EventSink.Post(event);
}

EditorMessagesFeatureClass::EditorMessagesFeatureClass(AppClass& app) : FeatureClass(app) {
    Bind(EVENT_APP_READY, &EditorMessagesFeatureClass::OnAppReady, this);
}

void EditorMessagesFeatureClass::OnAppReady(wxCommandEvent& event) {
    // SetActiveTarget hands back the previous target, which the caller then owns, hence the
    // delete.
    delete wxLog::SetActiveTarget(new EditorMessagesLoggerClass(*this));
    event.Skip();
}

}  // namespace qvn
