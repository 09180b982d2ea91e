// The SQL browser's metadata of the configured connections: the table and
// column names of every enabled connection, stored in the resource database
// (db_tables, db_columns) for completion, and the detected connections of
// the detector database merged into the connection list.
//
// Threads: SqlResourceFetchClass runs on the thread owning its session;
// SqlMetaDataLoadActionClass on the GUI thread; SqlMetaDataDiscoverActionClass
// prepares on the GUI thread and works on a worker thread on copies.
#pragma once

#include <string>
#include <vector>

#include <soci/soci.h>
#include <unicode/unistr.h>
#include <wx/event.h>
#include <wx/filename.h>

#include "project/action_class.h"
#include "project/sequence_class.h"
#include "project_sql/database_tag_class.h"

namespace qvn {

class SqlGlobalsClass;

// Writes the names of the connections into the resource database.
class SqlResourceFetchClass {
public:
    explicit SqlResourceFetchClass(soci::session& session) : Session(session) {}

    // Deletes every stored table and column name; false when that fails.
    bool Wipe();
    // Stores the names under the connection's hash in one transaction; on an
    // error nothing of the call stays and the result is false.
    bool StoreTables(const std::string& connectionHash, const std::vector<std::string>& tables);
    bool StoreColumns(const std::string& connectionHash, const std::vector<std::string>& columns);
    // Reads the SQLite connection's tables and their columns (sorted, without
    // duplicates) and stores them. False with error set for another driver, a
    // file that cannot be opened or a failed read.
    bool Fetch(const DatabaseTagClass& connection, UnicodeString& error);

    soci::session& Session;
};

// The detected connections of every enabled source directory whose host and
// schema are both set, read on an open detector-database session.
std::vector<DatabaseTagClass> DetectedDatabaseTags(soci::session& detectorSession,
                                                   const std::vector<wxFileName>& sourceDirs);

// Replaces the detected entries of the connection list with those read afresh
// (DetectedDatabaseTags on DetectorSession); user-defined ones stay in order.
class SqlMetaDataLoadActionClass : public BlockingSequenceStepClass {
public:
    SqlMetaDataLoadActionClass(SqlGlobalsClass& sqlGlobals, RunningThreadsClass& runningThreads, int eventId);

protected:
    void DoExecute() override;

private:
    SqlGlobalsClass& SqlGlobals;
};

// The end of a discovery: one text per connection that failed ("label: error").
class SqlMetaDataEventClass : public wxEvent {
public:
    SqlMetaDataEventClass(int eventId, const std::vector<UnicodeString>& errors);
    wxEvent* Clone() const override { return new SqlMetaDataEventClass(*this); }

    std::vector<UnicodeString> Errors;
};
wxDECLARE_EVENT(EVENT_SQL_META_DATA_COMPLETE, SqlMetaDataEventClass);

// Fetches the names of every enabled connection into the resource database,
// which it empties first.
class SqlMetaDataDiscoverActionClass : public ActionClass {
public:
    explicit SqlMetaDataDiscoverActionClass(int eventId) : ActionClass(eventId) {}

    // Copies the user-defined connections and the detected ones read afresh
    // (the list of SqlGlobals is not changed) and the resource DB's name;
    // true when there is a connection.
    bool Init(SqlGlobalsClass& sqlGlobals);
    void BackgroundWork() override;
    wxString GetLabel() const override;

    std::vector<DatabaseTagClass> Connections;
    wxFileName ResourceDbFileName;
};

enum {
    ID_EVENT_SQL_META_DATA_LOAD = 26002,
    ID_EVENT_SQL_META_DATA_DISCOVER = 26003,
};

}  // namespace qvn
