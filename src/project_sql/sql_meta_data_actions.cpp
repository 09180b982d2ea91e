/*
 * Collects table and column names of the configured SQLite connections into the resource database
 * and refreshes the detected part of the connection list. Discovery goes from Init, which takes
 * copies, to BackgroundWork, which empties the name tables and calls Fetch for each enabled
 * connection; Fetch reads through a session of its own and writes through StoreNames. The load
 * action shares the merging of user-defined and detected connections but writes the merged list
 * back to SqlGlobals.
 */
#include "project_sql/sql_meta_data_actions.h"

#include <algorithm>

#include <wx/intl.h>

#include "project/app_state.h"
#include "project/sqlite.h"
#include "project/string_conversions.h"
#include "project_sql/sql_globals_class.h"
#include "project_sql/sql_query_class.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_SQL_META_DATA_COMPLETE, SqlMetaDataEventClass);

namespace {

// Runs one prepared INSERT per name inside a transaction. nameFirst has to match the column order
// in the SQL, as the placeholders are bound by position: db_tables takes the hash first,
// db_columns the name. An empty list commits nothing and returns true.
bool StoreNames(soci::session& session, const char* sql, const std::string& hash,
                const std::vector<std::string>& names, bool nameFirst) {
    try {
        soci::transaction transaction(session);
        std::string name;
        std::string key = hash;
        // The statement is bound to the variables themselves, so assigning name before each
        // execute is enough to send a new value. It is declared after the transaction and the
        // variables, and is therefore destroyed before them; when an execute throws, the
        // transaction then rolls back on destruction without a commit.
        soci::statement statement = nameFirst ? (session.prepare << sql, soci::use(name), soci::use(key))
                                              : (session.prepare << sql, soci::use(key), soci::use(name));
        for (const std::string& each : names) {
            name = each;
            statement.execute(true);
        }
        transaction.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool SqlResourceFetchClass::Wipe() {
    try {
        Session << "DELETE FROM db_tables";
        Session << "DELETE FROM db_columns";
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool SqlResourceFetchClass::StoreTables(const std::string& connectionHash, const std::vector<std::string>& tables) {
    return StoreNames(Session, "INSERT OR IGNORE INTO db_tables (connection_label, table_name) VALUES(?, ?);",
                      connectionHash, tables, false);
}

bool SqlResourceFetchClass::StoreColumns(const std::string& connectionHash, const std::vector<std::string>& columns) {
    return StoreNames(Session, "INSERT OR IGNORE INTO db_columns (column_name, connection_label) VALUES(?, ?);",
                      connectionHash, columns, true);
}

bool SqlResourceFetchClass::Fetch(const DatabaseTagClass& connection, UnicodeString& error) {
    if (connection.Driver != DatabaseTagClass::SQLITE) {
        error = UNICODE_STRING_SIMPLE("invalid driver");
        return false;
    }
    SqlQueryClass query;
    query.DatabaseTag = connection;
    // The connection being read; the member Session is the resource database that receives the
    // names.
    soci::session session;
    if (!query.Connect(session, error)) {
        return false;
    }
    const std::string hash = IcuToChar(connection.ConnectionHash());
    std::vector<std::string> tables;
    std::vector<std::string> columns;
    wxString tablesError;
    bool ok = SqliteTables(session, tables, tablesError);
    if (!ok) {
        error = WxToIcu(tablesError);
        // With no tables the loop below does nothing, and the error from the table list stays the
        // one reported.
        tables.clear();
    }
    for (const std::string& table : tables) {
        try {
            // The table name as an SQL string literal.
            std::string literal = "'";
            for (char c : table) {
                // Quotes are doubled to keep the name one literal: o'neil becomes 'o''neil'.
                literal += c == '\'' ? std::string("''") : std::string(1, c);
            }
            literal += "'";
            soci::rowset<std::string> names =
                (session.prepare << "SELECT name FROM pragma_table_info(" + literal + ")");
            for (const std::string& name : names) {
                columns.push_back(name);
            }
        } catch (const std::exception& e) {
            // One unreadable table does not stop the others. Names read so far are kept and
            // stored, the result becomes false, and error holds the text of the last table that
            // failed.
            error = CharToIcu(e.what());
            ok = false;
        }
    }
    // unique drops only neighbouring repeats, so the sort has to come first: id, name, id becomes
    // id, id, name and then id, name.
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    // Columns are written only once the tables are committed.
    if (StoreTables(hash, tables)) {
        StoreColumns(hash, columns);
    }
    return ok;
}

std::vector<DatabaseTagClass> DetectedDatabaseTags(soci::session& detectorSession,
                                                   const std::vector<wxFileName>& sourceDirs) {
    std::vector<DatabaseTagClass> found;
    DatabaseTagFinderClass finder(detectorSession);
    for (const DatabaseTagClass& tag : finder.All(sourceDirs)) {
        if (!tag.Host.isEmpty() && !tag.Schema.isEmpty()) {
            found.push_back(tag);
        }
    }
    return found;
}

namespace {

std::vector<DatabaseTagClass> UserDefined(const std::vector<DatabaseTagClass>& tags) {
    std::vector<DatabaseTagClass> mine;
    for (const DatabaseTagClass& tag : tags) {
        if (!tag.IsDetected) {
            mine.push_back(tag);
        }
    }
    return mine;
}

}  // namespace

SqlMetaDataLoadActionClass::SqlMetaDataLoadActionClass(SqlGlobalsClass& sqlGlobals,
                                                       RunningThreadsClass& runningThreads, int eventId)
    : BlockingSequenceStepClass(runningThreads, eventId), SqlGlobals(sqlGlobals) {}

void SqlMetaDataLoadActionClass::DoExecute() {
    // Starting from the user-defined entries alone keeps a repeated load from piling up detected
    // ones: two user-defined and three detected, reloaded when one is detected, give three entries
    // and not six.
    std::vector<DatabaseTagClass> tags = UserDefined(SqlGlobals.DatabaseTags);
    for (const DatabaseTagClass& tag :
         DetectedDatabaseTags(SqlGlobals.DetectorSession, SqlGlobals.AppState.AllEnabledSourceDirectories())) {
        tags.push_back(tag);
    }
    // Assigned last, so the old list stays whole if reading the detector database throws.
    SqlGlobals.DatabaseTags = tags;
}

SqlMetaDataEventClass::SqlMetaDataEventClass(int eventId, const std::vector<UnicodeString>& errors)
    : wxEvent(eventId, EVENT_SQL_META_DATA_COMPLETE), Errors(errors) {}

bool SqlMetaDataDiscoverActionClass::Init(SqlGlobalsClass& sqlGlobals) {
    Connections = UserDefined(sqlGlobals.DatabaseTags);
    for (const DatabaseTagClass& tag :
         DetectedDatabaseTags(sqlGlobals.DetectorSession, sqlGlobals.AppState.AllEnabledSourceDirectories())) {
        Connections.push_back(tag);
    }
    ResourceDbFileName = sqlGlobals.ResourceDbFileName;
    // Disabled connections count here too; BackgroundWork skips them, so a task may start and
    // fetch nothing.
    return !Connections.empty();
}

wxString SqlMetaDataDiscoverActionClass::GetLabel() const { return "SQL Metadata Discovery"; }

void SqlMetaDataDiscoverActionClass::BackgroundWork() {
    soci::session session;
    wxString openError;
    if (!SqliteOpen(session, ResourceDbFileName.GetFullPath(), openError)) {
        return;
    }
    SqlResourceFetchClass fetch(session);
    // Emptied first because the inserts only add: names of connections since removed or disabled
    // would otherwise stay.
    fetch.Wipe();
    std::vector<UnicodeString> errors;
    for (const DatabaseTagClass& connection : Connections) {
        // Checked between connections only: a fetch under way finishes, and what it stored remains
        // after a cancel.
        if (IsCancelled()) {
            break;
        }
        if (!connection.IsEnabled) {
            continue;
        }
        SetStatus(_("SQL Meta / "));
        UnicodeString error;
        if (!fetch.Fetch(connection, error)) {
            // A failure is noted and the loop goes on; label shop with another driver gives "shop:
            // invalid driver".
            errors.push_back(connection.Label + UNICODE_STRING_SIMPLE(": ") + error);
        }
    }
    // A cancelled discovery posts no event, even when some connections were already fetched.
    if (!IsCancelled()) {
        SqlMetaDataEventClass event(GetEventId(), errors);
        PostEvent(event);
    }
}

}  // namespace qvn
