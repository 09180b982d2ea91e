/*
 * Collects the configuration files found by the detectors, opens them by menu index and refreshes
 * database information when one is saved. RebuildConfigTags fills the flat ConfigTags list, which
 * both OpenConfigFile and the save handler rely on, so they know only the files of its latest run.
 * A refresh is queued on the application's shared sequence runner and gives way to a sequence
 * already running.
 */
#include "features/config_files/config_files_feature_class.h"

#include "features/detector/detector_actions.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/code_control/code_control_class.h"
#include "project/app/command_events.h"
#include "project/code_control/editor_events.h"
#include "project/files/projects.h"
#include "project/tasks/sequence_class.h"
#include "project_php/cache_db_version_action_class.h"
#include "project_php/globals_class.h"
#include "project_sql/sql_globals_class.h"
#include "project_sql/sql_meta_data_discover_action_class.h"
#include "project_sql/sql_meta_data_load_action_class.h"

namespace qvn {

ConfigFilesFeatureClass::ConfigFilesFeatureClass(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals)
    : FeatureClass(app), Globals(globals), SqlGlobals(sqlGlobals) {
    Bind(EVENT_APP_FILE_SAVED, &ConfigFilesFeatureClass::OnAppFileSaved, this);
}

ConfigFilesFeatureClass::~ConfigFilesFeatureClass() {
    Unbind(EVENT_APP_FILE_SAVED, &ConfigFilesFeatureClass::OnAppFileSaved, this);
}

bool ConfigFilesFeatureClass::RebuildConfigTags(std::vector<ProjectConfigsClass>& projects) {
    projects.clear();
    ConfigTags.clear();
    // Without a detector database name there is nothing to query, and both lists are already
    // empty, so no stale entries remain.
    if (!Globals.DetectorCacheDbFileName.IsOk() || Globals.DetectorCacheDbFileName.GetFullName().empty()) {
        return false;
    }
    ConfigTagFinderClass finder(Globals.UrlTagSession);
    // The tags of all enabled directories are fetched once, then sorted into projects below.
    const std::vector<ConfigTagClass> tags = finder.ConfigTags(App.AppState.AllEnabledSourceDirectories());
    if (tags.empty()) {
        return false;
    }
    for (const ProjectClass& project : App.AppState.Projects) {
        if (!project.IsEnabled) {
            continue;
        }
        ProjectConfigsClass configs;
        configs.ProjectLabel = project.Label;
        for (const ConfigTagClass& tag : tags) {
            if (project.IsASourceFile(tag.ConfigFileName.GetFullPath(), App.AppState.FileTypes)) {
                // Both lists grow in the same order, so a flat index matches the menu position. If
                // the first project has two files and the second has one, the second project's
                // file is index 2.
                ConfigTags.push_back(tag);
                configs.Configs.push_back(tag);
            }
        }
        // A project without configuration files gets no entry in the result.
        if (!configs.Configs.empty()) {
            projects.push_back(configs);
        }
    }
    return !projects.empty();
}

void ConfigFilesFeatureClass::OpenConfigFile(int index) {
    // The negative test comes before the cast, which would turn -1 into a huge unsigned value.
    if (index < 0 || index >= ID_CONFIG_FILES_MENU_MAX || static_cast<size_t>(index) >= ConfigTags.size()) {
        return;
    }
    OpenFileCommandEventClass command(ConfigTags[index].ConfigFileName.GetFullPath(), -1, -1, -1);
    App.EventSink.Publish(command);
}

void ConfigFilesFeatureClass::OnAppFileSaved(CodeControlEventClass& event) {
    event.Skip();
    CodeControlClass* codeControl = event.GetCodeControl();
    if (!codeControl) {
        return;
    }
    const wxFileName saved(codeControl->GetFileName());
    for (const ConfigTagClass& tag : ConfigTags) {
        if (tag.ConfigFileName == saved) {
            // One match is enough: returning here keeps a file listed under two projects from
            // asking for a second refresh.
            RefreshDatabaseInfo();
            return;
        }
    }
}

bool ConfigFilesFeatureClass::RefreshDatabaseInfo() {
    SequenceRunnerClass& runner = App.SequenceRunner;
    // Steps are added only to an idle runner, so they never mix with those of another sequence.
    // The save handler ignores the false result, so that save is not retried.
    if (runner.IsRunning()) {
        return false;
    }
    if (Globals.EnableDetectors) {
        auto* database =
            new DatabaseTagDetectorActionClass(App.SequenceRunningThreads, ID_EVENT_ACTION_DATABASE_DETECTOR);
        database->Init(Globals);
        runner.AddStep(database);
    }
    // These steps follow detection, so the metadata is loaded after the connection details have
    // been detected again. They are added even when the detectors are disabled.
    runner.AddStep(new SqlMetaDataLoadActionClass(SqlGlobals, App.SequenceRunningThreads, ID_EVENT_SQL_META_DATA_LOAD));
    auto* discover = new SqlMetaDataDiscoverActionClass(ID_EVENT_SQL_META_DATA);
    discover->Init(SqlGlobals);
    runner.AddAsyncStep(discover);
    runner.Run();
    return true;
}

}  // namespace qvn
