/*
 * Keeps the list of database connections in SqlGlobals in step with the settings and puts the SQL
 * metadata steps into the sequences of the application. Loading merges the stored connections with
 * the detected ones already in memory, and saving writes the list back through the same
 * SecretStore. The steps run in the order they are added, and a discovery reports its failed
 * connections through an event that ends up in the log.
 */
#include "features/sql_browser/sql_browser_feature_class.h"

#include <wx/config.h>

#include "project/app/app_class.h"
#include "project/state/errors.h"
#include "project_sql/sql_events.h"
#include "project/tasks/sequence_class.h"
#include "project_php/cache_db_version_action_class.h"
#include "project_sql/database_tag_settings.h"
#include "project_sql/sql_globals_class.h"
#include "project_sql/sql_meta_data_discover_action_class.h"
#include "project_sql/sql_meta_data_init_action_class.h"
#include "project_sql/sql_meta_data_load_action_class.h"

namespace qvn {

SqlBrowserFeatureClass::SqlBrowserFeatureClass(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals)
    : FeatureClass(app), Globals(globals), SqlGlobals(sqlGlobals) {
    Bind(EVENT_SQL_META_DATA_COMPLETE, &SqlBrowserFeatureClass::OnSqlMetaDataComplete, this, ID_EVENT_SQL_META_DATA);
}

void SqlBrowserFeatureClass::LoadPreferences(wxConfigBase* config) {
    if (!config) {
        return;
    }
    // The new list is built aside and swapped in last, so SqlGlobals never holds half of it: two
    // stored and one detected connection give three entries, the detected one last.
    std::vector<DatabaseTagClass> tags = DatabaseTagsLoad(*config, SecretStore);
    // A reload keeps the detected connections; only the next metadata load
    // after a projects wipe replaces them.
    for (const DatabaseTagClass& tag : SqlGlobals.DatabaseTags) {
        if (tag.IsDetected) {
            tags.push_back(tag);
        }
    }
    SqlGlobals.DatabaseTags.swap(tags);
}

void SqlBrowserFeatureClass::SavePreferences() {
    wxConfigBase* config = wxConfigBase::Get();
    DatabaseTagsSave(*config, SqlGlobals.DatabaseTags, SecretStore);
    // The flush must come before the time is taken, or the remembered time would be that of the
    // file before this write.
    config->Flush();
    App.UpdateConfigModifiedTime();
}

void SqlBrowserFeatureClass::AddAppStartSequenceSteps() {
    App.SequenceRunner.AddStep(
        new SqlMetaDataInitActionClass(SqlGlobals, App.SequenceRunningThreads, ID_EVENT_SQL_META_DATA));
    App.SequenceRunner.AddStep(
        new SqlMetaDataLoadActionClass(SqlGlobals, App.SequenceRunningThreads, ID_EVENT_SQL_META_DATA_LOAD));
}

void SqlBrowserFeatureClass::AddProjectsWipeSequenceSteps(const std::vector<ProjectClass>&) {
    App.SequenceRunner.AddStep(
        new SqlMetaDataLoadActionClass(SqlGlobals, App.SequenceRunningThreads, ID_EVENT_SQL_META_DATA_LOAD));
    auto* discover = new SqlMetaDataDiscoverActionClass(ID_EVENT_SQL_META_DATA);
    // Init hands the connections to the action, so it comes before the action is given to the
    // runner.
    discover->Init(SqlGlobals);
    App.SequenceRunner.AddAsyncStep(discover);
}

void SqlBrowserFeatureClass::DetectMetaData() {
    auto* discover = new SqlMetaDataDiscoverActionClass(ID_EVENT_SQL_META_DATA);
    discover->Init(SqlGlobals);
    // Build deletes the step when another sequence runs.
    App.SequenceRunner.Build({new AsyncSequenceStepClass(App.SequenceRunningThreads, discover)});
}

void SqlBrowserFeatureClass::OnSqlMetaDataComplete(SqlMetaDataEventClass& event) {
    for (const UnicodeString& error : event.Errors) {
        EditorLogError(ERR_DB_CONNECTION, IcuToWx(error));
    }
}

}  // namespace qvn
