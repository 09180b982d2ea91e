// The SQL browser's logic. For now: the user-defined connections, loaded from
// and saved to the settings (passwords in the secret store); the rest of the
// feature has the behaviour of the feature base.
//
// Threads: GUI thread only.
#pragma once

#include "project/feature_class.h"
#include "project_sql/secret_store_class.h"

namespace qvn {

class GlobalsClass;
class SqlGlobalsClass;

class SqlBrowserFeatureClass : public FeatureClass {
public:
    SqlBrowserFeatureClass(AppClass& app, GlobalsClass& globals,
                           SqlGlobalsClass& sqlGlobals)
        : FeatureClass(app), Globals(globals),
          SqlGlobals(sqlGlobals) {}

    // Replaces the user-defined connections of the SQL globals with those of
    // the settings; the detected connections stay, after them.
    void LoadPreferences(wxConfigBase* config) override;

    // Rewrites the connection groups of the application's settings from the
    // user-defined connections, flushes them and remembers the file's time so
    // that the write is not taken for a change made outside the program.
    void SavePreferences();

    GlobalsClass& Globals;
    SqlGlobalsClass& SqlGlobals;
    SecretStoreClass SecretStore;
};

}  // namespace qvn
