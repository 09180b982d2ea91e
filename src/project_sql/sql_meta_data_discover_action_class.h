// The background discovery of SQL metadata: empties the metadata store of
// "tags.db" and refills it from every enabled connection, then reports the
// connections that failed (SqlMetaDataEventClass, EVENT_SQL_META_DATA_COMPLETE).
//
// Use: on the GUI thread create it, call Init, and hand it to the sequence
// runner as an asynchronous step.
//
// Threads: BackgroundWork touches only the task's copies and the sessions it
// opens itself.
#pragma once

#include <unicode/unistr.h>
#include <wx/event.h>
#include <wx/filename.h>

#include <vector>

#include "project/tasks/action_class.h"
#include "project_sql/database_tag_class.h"
#include "project_sql/sql_events.h"

namespace qvn {

class SqlGlobalsClass;

// The connections that failed in a discovery, each as its label, ": " and
// the failure's text.
class SqlMetaDataEventClass : public wxEvent {
public:
    SqlMetaDataEventClass(int id, const std::vector<UnicodeString>& errors);
    wxEvent* Clone() const override;

    std::vector<UnicodeString> Errors;
};

class SqlMetaDataDiscoverActionClass : public ActionClass {
public:
    explicit SqlMetaDataDiscoverActionClass(int eventId);
    ~SqlMetaDataDiscoverActionClass() override;

    // GUI thread: copies the user-defined connections and the detected ones
    // read afresh, and the tag cache's file name. True when there is at least
    // one connection.
    bool Init(SqlGlobalsClass& sqlGlobals);

    // Worker thread. A tag cache that cannot be opened throws (the pool
    // catches it): no event, the store untouched.
    void BackgroundWork() override;
    wxString GetLabel() const override;

    std::vector<DatabaseTagClass> Connections;
    wxFileName ResourceDbFileName;
};

}  // namespace qvn
