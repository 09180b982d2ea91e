// The SQL browser's logic: the user-defined connections, loaded from and
// saved to the settings (passwords in the secret store); the SQL steps of the
// app-start and projects-wipe sequences; the metadata discovery on request,
// and the log records of the connections whose metadata was not read.
//
// Threads: GUI thread only.
#pragma once

#include "project/app/feature_class.h"
#include "project_sql/secret_store_class.h"

namespace qvn {

class GlobalsClass;
class SqlGlobalsClass;
class SqlMetaDataEventClass;

class SqlBrowserFeatureClass : public FeatureClass {
public:
    // Handles the end of its discoveries (EVENT_SQL_META_DATA_COMPLETE with
    // the discovery's id only).
    SqlBrowserFeatureClass(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals);

    // Replaces the user-defined connections of the SQL globals with those of
    // the settings; the detected connections stay, after them.
    void LoadPreferences(wxConfigBase* config) override;

    // Rewrites the connection groups of the application's settings from the
    // user-defined connections, flushes them and remembers the file's time so
    // that the write is not taken for a change made outside the program.
    void SavePreferences();

    // The metadata init step (26003) and the metadata load step (26002), in
    // that order; no discovery. The tag cache's schema check (26012) is the
    // PHP tag feature's, whose steps come before these.
    void AddAppStartSequenceSteps() override;

    // The metadata load step (26002), then a discovery (26003).
    void AddProjectsWipeSequenceSteps(const std::vector<ProjectClass>& projects) override;

    // Starts a discovery as a sequence of its own; while another sequence
    // runs, nothing happens and nothing is shown.
    void DetectMetaData();

    // One ERR_DB_CONNECTION record per failed connection, in order.
    void OnSqlMetaDataComplete(SqlMetaDataEventClass& event);

    GlobalsClass& Globals;
    SqlGlobalsClass& SqlGlobals;
    SecretStoreClass SecretStore;
};

}  // namespace qvn
