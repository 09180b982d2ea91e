/*
 * Refills the metadata store from copies, so that the work needs no shared state once it has
 * started. Init, which must run first, takes the connections and the cache's file name out of the
 * globals; BackgroundWork then wipes the store once and fetches connection by connection. Failures
 * are gathered as texts and do not stop the loop, and a run that is not cancelled posts them in
 * one event, with an empty list when nothing failed.
 */
#include "project_sql/sql_meta_data_discover_action_class.h"

#include <wx/intl.h>

#include <stdexcept>

#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project_sql/sql_globals_class.h"
#include "project_sql/sql_meta_data_load_action_class.h"
#include "project_sql/sql_resource_fetch_class.h"

namespace qvn {

SqlMetaDataEventClass::SqlMetaDataEventClass(int id, const std::vector<UnicodeString>& errors)
    : wxEvent(id, EVENT_SQL_META_DATA_COMPLETE), Errors(errors) {}

wxEvent* SqlMetaDataEventClass::Clone() const { return new SqlMetaDataEventClass(*this); }

SqlMetaDataDiscoverActionClass::SqlMetaDataDiscoverActionClass(int eventId) : ActionClass(eventId) {}

SqlMetaDataDiscoverActionClass::~SqlMetaDataDiscoverActionClass() = default;

bool SqlMetaDataDiscoverActionClass::Init(SqlGlobalsClass& sqlGlobals) {
    Connections.clear();
    // Detected entries are left out here, as the second loop adds them freshly read; taking both
    // would list them twice.
    for (const DatabaseTagClass& tag : sqlGlobals.DatabaseTags) {
        if (!tag.IsDetected) {
            Connections.push_back(tag);
        }
    }
    for (const DatabaseTagClass& tag : UsableDetectedDatabaseTags(sqlGlobals)) {
        Connections.push_back(tag);
    }
    ResourceDbFileName = CloneFileName(sqlGlobals.ResourceDbFileName);
    return !Connections.empty();
}

void SqlMetaDataDiscoverActionClass::BackgroundWork() {
    // With the busy timeout, so that a short write of the indexer waits
    // instead of failing the wipe and the stores.
    soci::session session;
    wxString openError;
    if (!ResourceDbFileName.FileExists() || !SqliteOpen(session, ResourceDbFileName.GetFullPath(), openError)) {
        throw std::runtime_error("the tag cache cannot be opened: " + WxToChar(ResourceDbFileName.GetFullPath()));
    }
    SqlResourceFetchClass fetch(session);
    fetch.Wipe();
    std::vector<UnicodeString> errors;
    UnicodeString separator = UNICODE_STRING_SIMPLE(": ");
    for (const DatabaseTagClass& connection : Connections) {
        // Cancelling takes effect between two connections: the store stays wiped and partly
        // refilled, and no event is posted.
        if (IsCancelled()) {
            break;
        }
        if (!connection.IsEnabled) {
            continue;
        }
        SetStatus(_("SQL Meta / "));
        UnicodeString error;
        // One fetch object serves all connections, so an earlier connection's store error must not
        // be reported for this one.
        fetch.StoreError.remove();
        if (!fetch.Fetch(connection, error)) {
            errors.push_back(connection.Label + separator + error);
        } else if (!fetch.StoreError.isEmpty()) {
            errors.push_back(connection.Label + separator + fetch.StoreError);
        }
    }
    if (!IsCancelled()) {
        SqlMetaDataEventClass event(GetEventId(), errors);
        PostEvent(event);
    }
}

wxString SqlMetaDataDiscoverActionClass::GetLabel() const { return _("SQL metadata detection"); }

}  // namespace qvn
