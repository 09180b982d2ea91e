/*
 * Decides when detector scripts run and hands the work to the application's sequence runner.
 * Start-up and project changes append steps to the sequence being put together, while the menu
 * runs build a sequence of their own and are refused while another one runs. A change of virtual
 * hosts sets a pending flag, which is tried at once and again when a sequence ends. Completion
 * events come back to the handlers bound in the constructor, which refresh the tag finders and the
 * database connections held in the shared globals. Globals.EnableDetectors holds back the detector
 * runs that start by themselves, not the menu ones.
 */
#include "features/detector/detector_feature_class.h"

#include <soci/soci.h>
#include <wx/config.h>

#include "features/detector/detector_actions.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/app/app_events.h"
#include "project/tasks/task_events.h"
#include "project/tasks/sequence_class.h"
#include "project/db/sqlite.h"
#include "project_php/cache_db_version_action_class.h"
#include "project_php/globals_class.h"
#include "project_php/tag_finder_list_class.h"
#include "project_sql/database_tag_class.h"
#include "project_sql/sql_globals_class.h"
#include "project_php/call_stack_action_class.h"
#include "project/state/errors.h"
#include "project/text/string_conversions.h"
#include "features/detector/detector_class.h"
#include <wx/intl.h>
#include "project_sql/sql_meta_data_discover_action_class.h"
#include "project_sql/sql_meta_data_load_action_class.h"

namespace qvn {

namespace {
// LoadPreferences and OnPreferencesSaved share this key; with another name, a setting that users
// have already stored would no longer be found.
const char* const ENABLE_KEY = "DetectorFeature/EnableDetectors";
}

DetectorFeatureClass::DetectorFeatureClass(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals)
    : FeatureClass(app), Globals(globals), SqlGlobals(sqlGlobals) {
    Bind(EVENT_APP_PREFERENCES_SAVED, &DetectorFeatureClass::OnPreferencesSaved, this);
    Bind(EVENT_APP_VIRTUAL_HOSTS_CHANGED, &DetectorFeatureClass::OnVirtualHostsChanged, this);
    Bind(EVENT_SEQUENCE_COMPLETE, &DetectorFeatureClass::OnSequenceComplete, this);
    // The event id narrows this binding to one action. Without it the handler would run for any
    // completed action whose event reaches this feature.
    Bind(EVENT_ACTION_COMPLETE, &DetectorFeatureClass::OnDatabaseDetectionComplete, this,
         ID_EVENT_ACTION_DATABASE_DETECTOR);
    Bind(EVENT_ACTION_COMPLETE, &DetectorFeatureClass::OnDetectorDbInitComplete, this, ID_EVENT_DETECTOR_DB_INIT);
}

// Unbind finds an entry by event type, id, method and handler, so each call has to mirror its Bind
// in the constructor.
DetectorFeatureClass::~DetectorFeatureClass() {
    Unbind(EVENT_APP_PREFERENCES_SAVED, &DetectorFeatureClass::OnPreferencesSaved, this);
    Unbind(EVENT_APP_VIRTUAL_HOSTS_CHANGED, &DetectorFeatureClass::OnVirtualHostsChanged, this);
    Unbind(EVENT_SEQUENCE_COMPLETE, &DetectorFeatureClass::OnSequenceComplete, this);
    Unbind(EVENT_ACTION_COMPLETE, &DetectorFeatureClass::OnDatabaseDetectionComplete, this,
           ID_EVENT_ACTION_DATABASE_DETECTOR);
    Unbind(EVENT_ACTION_COMPLETE, &DetectorFeatureClass::OnDetectorDbInitComplete, this, ID_EVENT_DETECTOR_DB_INIT);
}

void DetectorFeatureClass::LoadPreferences(wxConfigBase* config) {
    bool enabled = Globals.EnableDetectors;
    // Read returns false when the key is missing, so the current setting stands; a null config has
    // the same effect.
    if (config && config->Read(ENABLE_KEY, &enabled)) {
        Globals.EnableDetectors = enabled;
    }
}

void DetectorFeatureClass::OnPreferencesSaved(wxCommandEvent& event) {
    // Get(true) creates the global configuration object when there is none yet.
    wxConfigBase* config = wxConfigBase::Get(true);
    if (config) {
        config->Write(ENABLE_KEY, Globals.EnableDetectors);
    }
    // Without Skip, later handlers of the same event would not be called; the other handlers here
    // pass their events on for the same reason.
    event.Skip();
}

void DetectorFeatureClass::OnVirtualHostsChanged(wxCommandEvent& event) {
    // The URLs follow the virtual hosts: detected again at once, or when the
    // sequence that runs now (a move of the settings) has ended.
    if (Globals.EnableDetectors) {
        // The request is a flag and not a queue: three host changes during one running sequence
        // lead to a single URL detection afterwards.
        UrlDetectionPending = true;
        RunPendingUrlDetection();
    }
    event.Skip();
}

void DetectorFeatureClass::OnSequenceComplete(wxThreadEvent& event) {
    RunPendingUrlDetection();
    event.Skip();
}

void DetectorFeatureClass::RunPendingUrlDetection() {
    if (!UrlDetectionPending || App.SequenceRunner.IsRunning()) {
        return;
    }
    // Cleared before the run, because the end of that very run comes back through
    // OnSequenceComplete; a flag still set then would start detection over and over.
    UrlDetectionPending = false;
    RunUrlDetectors();
}

void DetectorFeatureClass::AddAppStartSequenceSteps() {
    // These steps do not look at EnableDetectors, so the database is prepared even with the
    // detectors switched off, when the menu can still run them.
    auto* check = new DetectorCacheDbVersionActionClass(ID_EVENT_DETECTOR_CACHE_DB_VERSION_CHECK);
    check->Init(Globals);
    App.SequenceRunner.AddAsyncStep(check);
    App.SequenceRunner.AddStep(
        new DetectorDbInitActionClass(Globals, App.SequenceRunningThreads, ID_EVENT_DETECTOR_DB_INIT));
}

// Each action gets the globals through Init before it is added. The runner receives raw pointers,
// and nothing here deletes them.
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
        // Leaving here also skips the SQL metadata load and discovery below, not just the
        // detectors.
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
    // IsDetectedTagFinderInit keeps finders that already have the database from being set up a
    // second time, and the file test covers a database that was not created.
    if (finders && !finders->IsDetectedTagFinderInit && Globals.DetectorCacheDbFileName.FileExists()) {
        finders->InitDetectorTag(Globals.DetectorCacheDbFileName);
    }
    event.Skip();
}

void DetectorFeatureClass::OnDatabaseDetectionComplete(ActionEventClass& event) {
    // The session is local: it is opened for this one read and closes when the handler returns.
    soci::session session;
    SqliteOpen(session, Globals.DetectorCacheDbFileName.GetFullPath());
    ReplaceDetectedDatabaseTags(SqlGlobals.DatabaseTags, session, Globals.AppState->AllEnabledSourceDirectories());
    event.Skip();
}

// The caller has to pass the new action on: BuildTemplateFileDetection wraps it as a sequence
// step, the template files panel queues it on its threads.
CallStackActionClass* NewCallStackAction(const UrlTagClass& url, GlobalsClass& globals) {
    auto* callStack = new CallStackActionClass(ID_EVENT_ACTION_CALL_STACK);
    callStack->SetCallStackStart(url.FileName, WxToIcu(url.ClassName), WxToIcu(url.MethodName),
                                 globals.DetectorCacheDbFileName);
    callStack->Init(globals);
    return callStack;
}

bool BuildTemplateFileDetection(AppClass& app, GlobalsClass& globals) {
    // Tested before anything is allocated, so a refusal leaves no action behind without an owner.
    if (app.SequenceRunner.IsRunning()) {
        return false;
    }
    CallStackActionClass* callStack = NewCallStackAction(globals.CurrentUrl, globals);
    auto* templates =
        new TemplateFileTagsDetectorActionClass(app.SequenceRunningThreads, ID_EVENT_ACTION_TEMPLATE_FILE_DETECTOR);
    templates->Init(globals);
    // The call stack is a plain action and needs the async wrapper to be a step. It stands first
    // because the template scripts work from what it stores.
    return app.SequenceRunner.Build({new AsyncSequenceStepClass(app.SequenceRunningThreads, callStack), templates});
}

bool DetectorFeatureClass::RunnerIsFree() {
    if (App.SequenceRunner.IsRunning()) {
        ShowDetectorMessage(_("Please wait for the current background task to finish"));
        return false;
    }
    return true;
}

// Action needs a constructor taking the running threads and an event id, and an Init taking the
// globals. The body is in this source file, so calls for new kinds belong here too.
template <class Action>
void DetectorFeatureClass::RunOne(int eventId) {
    if (!RunnerIsFree()) {
        return;
    }
    auto* action = new Action(App.SequenceRunningThreads, eventId);
    action->Init(Globals);
    App.SequenceRunner.Build({action});
}

void DetectorFeatureClass::RunUrlDetectors() { RunOne<UrlTagDetectorActionClass>(ID_EVENT_ACTION_URL_DETECTOR); }

void DetectorFeatureClass::RunTagDetectors() { RunOne<TagDetectorActionClass>(ID_EVENT_ACTION_TAG_DETECTOR); }

void DetectorFeatureClass::RunDatabaseDetectors() {
    RunOne<DatabaseTagDetectorActionClass>(ID_EVENT_ACTION_DATABASE_DETECTOR);
}

void DetectorFeatureClass::RunConfigDetectors() {
    RunOne<ConfigTagDetectorActionClass>(ID_EVENT_ACTION_CONFIG_DETECTOR);
}

void DetectorFeatureClass::RunTemplateFileDetectors() {
    // The busy test comes first, so a user with a running sequence and no usable URL sees only the
    // wait message.
    if (!RunnerIsFree()) {
        return;
    }
    const UrlTagClass url = Globals.CurrentUrl;
    // File, class and method are the start of the call stack. A URL with a server, file and class
    // but an empty method gives the warning and starts nothing.
    const bool usable = !url.Url.GetServer().empty() && url.FileName.IsOk() && !url.FileName.GetFullName().empty() &&
                        !url.ClassName.empty() && !url.MethodName.empty();
    if (!usable) {
        EditorLogWarningFix(_("Template Error"), _("Need to choose a URL to detect templates for. Template files "
                                                   "feature depends on the URL detectors feature."));
        return;
    }
    BuildTemplateFileDetection(App, Globals);
}

wxString UrlDetectionGap(GlobalsClass& globals) {
    bool anySource = false;
    for (const wxFileName& sourceDir : globals.AppState->AllEnabledSourceDirectories()) {
        // A missing directory does not count as a source: if all of them are missing, anySource
        // stays false and the result is empty.
        if (!sourceDir.DirExists()) {
            continue;
        }
        anySource = true;
        // One mapped directory is enough. With two existing directories, the first without a URL
        // and the second with one, the loop goes past the first and returns empty at the second.
        if (!globals.Environment.Apache.GetUrl(sourceDir.GetPath(wxPATH_GET_VOLUME)).empty()) {
            return wxString();
        }
    }
    if (!anySource) {
        return wxString();
    }
    return _("URL detection found no URLs: no source directory of the enabled projects lies below the document "
             "root of a virtual host. Define the virtual host in Edit ... Preferences ... Apache (the Apache "
             "configuration or a manual mapping of the project's directory to its host), then run Detectors ... "
             "Run URL Detection.");
}

}  // namespace qvn
