#include "features/detector/detector_feature_class.h"

#include <soci/soci.h>
#include <wx/config.h>

#include "features/detector/detector_actions.h"
#include "project/action_class.h"
#include "project/app/app_class.h"
#include "project/app_state.h"
#include "project/events.h"
#include "project/sequence_class.h"
#include "project/sqlite.h"
#include "project_php/cache_db_version_action_class.h"
#include "project_php/globals_class.h"
#include "project_php/tag_finder_list_class.h"
#include "project_sql/database_tag_class.h"
#include "project_sql/sql_globals_class.h"
#include "project_sql/sql_meta_data_discover_action_class.h"
#include "project_sql/sql_meta_data_load_action_class.h"

namespace qvn {

namespace {
const char* const ENABLE_KEY = "DetectorFeature/EnableDetectors";
}

DetectorFeatureClass::DetectorFeatureClass(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals)
    : FeatureClass(app), Globals(globals), SqlGlobals(sqlGlobals) {
    Bind(EVENT_APP_PREFERENCES_SAVED, &DetectorFeatureClass::OnPreferencesSaved, this);
    Bind(EVENT_ACTION_COMPLETE, &DetectorFeatureClass::OnDatabaseDetectionComplete, this,
         ID_EVENT_ACTION_DATABASE_DETECTOR);
    Bind(EVENT_ACTION_COMPLETE, &DetectorFeatureClass::OnDetectorDbInitComplete, this, ID_EVENT_DETECTOR_DB_INIT);
}

DetectorFeatureClass::~DetectorFeatureClass() {
    Unbind(EVENT_APP_PREFERENCES_SAVED, &DetectorFeatureClass::OnPreferencesSaved, this);
    Unbind(EVENT_ACTION_COMPLETE, &DetectorFeatureClass::OnDatabaseDetectionComplete, this,
           ID_EVENT_ACTION_DATABASE_DETECTOR);
    Unbind(EVENT_ACTION_COMPLETE, &DetectorFeatureClass::OnDetectorDbInitComplete, this, ID_EVENT_DETECTOR_DB_INIT);
}

void DetectorFeatureClass::LoadPreferences(wxConfigBase* config) {
    bool enabled = Globals.EnableDetectors;
    if (config && config->Read(ENABLE_KEY, &enabled)) {
        Globals.EnableDetectors = enabled;
    }
}

void DetectorFeatureClass::OnPreferencesSaved(wxCommandEvent& event) {
    wxConfigBase* config = wxConfigBase::Get(true);
    if (config) {
        config->Write(ENABLE_KEY, Globals.EnableDetectors);
    }
    event.Skip();
}

void DetectorFeatureClass::AddAppStartSequenceSteps() {
    auto* check = new DetectorCacheDbVersionActionClass(ID_EVENT_DETECTOR_CACHE_DB_VERSION_CHECK);
    check->Init(Globals);
    App.SequenceRunner.AddAsyncStep(check);
    App.SequenceRunner.AddStep(
        new DetectorDbInitActionClass(Globals, App.SequenceRunningThreads, ID_EVENT_DETECTOR_DB_INIT));
}

void DetectorFeatureClass::AddDetectorSteps() {
    auto* config = new ConfigTagDetectorActionClass(App.SequenceRunningThreads, ID_EVENT_ACTION_CONFIG_DETECTOR);
    config->Init(Globals);
    App.SequenceRunner.AddStep(config);
    auto* database =
        new DatabaseTagDetectorActionClass(App.SequenceRunningThreads, ID_EVENT_ACTION_DATABASE_DETECTOR);
    database->Init(Globals);
    App.SequenceRunner.AddStep(database);
    auto* url = new UrlTagDetectorActionClass(App.SequenceRunningThreads, ID_EVENT_ACTION_URL_DETECTOR);
    url->Init(Globals);
    App.SequenceRunner.AddStep(url);
    auto* tags = new TagDetectorActionClass(App.SequenceRunningThreads, ID_EVENT_ACTION_TAG_DETECTOR);
    tags->Init(Globals);
    App.SequenceRunner.AddStep(tags);
}

void DetectorFeatureClass::AddProjectsUpdatedSequenceSteps(const ProjectChangesClass&) {
    if (!Globals.EnableDetectors) {
        return;
    }
    AddDetectorSteps();
    App.SequenceRunner.AddStep(
        new SqlMetaDataLoadActionClass(SqlGlobals, App.SequenceRunningThreads, ID_EVENT_SQL_META_DATA_LOAD));
    auto* discover = new SqlMetaDataDiscoverActionClass(ID_EVENT_SQL_META_DATA);
    discover->Init(SqlGlobals);
    App.SequenceRunner.AddAsyncStep(discover);
}

void DetectorFeatureClass::AddProjectsWipeSequenceSteps(const std::vector<ProjectClass>&) {
    if (Globals.EnableDetectors) {
        AddDetectorSteps();
    }
}

void DetectorFeatureClass::OnDetectorDbInitComplete(ActionEventClass& event) {
    TagFinderListClass* finders = Globals.TagCache.TagFinderList.get();
    if (finders && !finders->IsDetectedTagFinderInit && Globals.DetectorCacheDbFileName.FileExists()) {
        finders->InitDetectorTag(Globals.DetectorCacheDbFileName);
    }
    event.Skip();
}

void DetectorFeatureClass::OnDatabaseDetectionComplete(ActionEventClass& event) {
    soci::session session;
    SqliteOpen(session, Globals.DetectorCacheDbFileName.GetFullPath());
    ReplaceDetectedDatabaseTags(SqlGlobals.DatabaseTags, session, Globals.AppState->AllEnabledSourceDirectories());
    event.Skip();
}

}  // namespace qvn
