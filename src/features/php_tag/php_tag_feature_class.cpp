/*
 * Turns application events and sequence requests into tasks that update the tag cache. At start, a
 * schema check and then ProjectTagInitActionClass prepare the cache, its finders and its sessions;
 * project changes and wipes add a deletion step followed by an index step. File and directory
 * events each build one task with a fresh index list from NewIndexList and pass it to
 * QueueOnSequencePool. The handlers skip their events so that other handlers see them too, and the
 * end of a sequence updates the status text.
 */
#include "features/php_tag/php_tag_feature_class.h"

#include <wx/intl.h>

#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/app/app_events.h"
#include "project/app/file_change_events.h"
#include "project/tasks/task_events.h"
#include "project/index/project_tag_actions.h"
#include "project/db/sqlite.h"
#include "project_php/cache_db_version_action_class.h"
#include "project_php/globals_class.h"
#include "project_php/tag_delete_action_class.h"

namespace qvn {

namespace {

// True when the session answers a trivial statement.
bool Answers(soci::session& session) {
    // SOCI reports a closed session or a failed statement by throwing, so an exception is the
    // negative answer here and goes no further.
    try {
        session << "SELECT 1";
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void Reopen(soci::session& session, const wxFileName& file) {
    session.close();
    SqliteOpen(session, file.GetFullPath());
}

// Appends without clearing dirs, so calls can be chained to collect several project lists; a root
// that occurs twice is kept twice.
void AddRootsOf(const std::vector<ProjectClass>& projects, std::vector<wxFileName>& dirs) {
    for (const ProjectClass& project : projects) {
        for (const SourceClass& source : project.Sources) {
            dirs.push_back(source.RootDirectory);
        }
    }
}

}  // namespace

ProjectTagInitActionClass::ProjectTagInitActionClass(RunningThreadsClass& runningThreads, int eventId,
                                                     GlobalsClass& globals)
    : BlockingSequenceStepClass(runningThreads, eventId), Globals(globals) {}

void ProjectTagInitActionClass::DoExecute() {
    SetStatus(_("Tag Cache Init"));
    // Emptied first, so that results from the earlier finders do not outlive them once the new
    // list is registered.
    Globals.TagCache.Clear();
    auto* finders = new TagFinderListClass();
    finders->InitNativeTag(NativeFunctionsAsset());
    if (Globals.TagCacheDbFileName && Globals.TagCacheDbFileName->FileExists()) {
        finders->InitGlobalTag(*Globals.TagCacheDbFileName);
    }
    if (Globals.DetectorCacheDbFileName.FileExists()) {
        finders->InitDetectorTag(Globals.DetectorCacheDbFileName);
    }
    Globals.TagCache.RegisterGlobal(finders);

    // A missing tag session counts as not answering, and the null tests below then keep it from
    // being reopened. A session that answers is left open, since closing it would disturb whatever
    // else uses it.
    bool tagSessionAnswers = Globals.TagCacheSession && Answers(*Globals.TagCacheSession);
    bool detectorSessionAnswers = Answers(Globals.UrlTagSession);
    if (!tagSessionAnswers && Globals.TagCacheSession && Globals.TagCacheDbFileName) {
        Reopen(*Globals.TagCacheSession, *Globals.TagCacheDbFileName);
    }
    if (!detectorSessionAnswers) {
        Reopen(Globals.UrlTagSession, Globals.DetectorCacheDbFileName);
    }
}

// The index factory keeps to the application's file types by address, so the application must
// outlive this feature.
PhpTagFeatureClass::PhpTagFeatureClass(AppClass& app, GlobalsClass& globals)
    : FeatureClass(app), Globals(globals), CacheStatusOk(false), PhpTagIndexFactory(&app.AppState.FileTypes) {
    Bind(EVENT_APP_READY, &PhpTagFeatureClass::OnAppReady, this);
    Bind(EVENT_FILE_EXTERNALLY_CREATED, &PhpTagFeatureClass::OnFileCreatedOrModified, this);
    Bind(EVENT_FILE_EXTERNALLY_MODIFIED, &PhpTagFeatureClass::OnFileCreatedOrModified, this);
    Bind(EVENT_FILE_EXTERNALLY_DELETED, &PhpTagFeatureClass::OnFileDeleted, this);
    Bind(EVENT_FILE_RENAMED, &PhpTagFeatureClass::OnFileRenamed, this);
    Bind(EVENT_DIR_EXTERNALLY_CREATED, &PhpTagFeatureClass::OnDirCreated, this);
    Bind(EVENT_DIR_EXTERNALLY_DELETED, &PhpTagFeatureClass::OnDirDeleted, this);
    Bind(EVENT_DIR_RENAMED, &PhpTagFeatureClass::OnDirRenamed, this);
    Bind(EVENT_SEQUENCE_COMPLETE, &PhpTagFeatureClass::OnSequenceComplete, this);
}

// Unbind removes an entry only when event, method and handler equal those given to Bind, so each
// binding added in the constructor needs its counterpart here.
PhpTagFeatureClass::~PhpTagFeatureClass() {
    Unbind(EVENT_APP_READY, &PhpTagFeatureClass::OnAppReady, this);
    Unbind(EVENT_FILE_EXTERNALLY_CREATED, &PhpTagFeatureClass::OnFileCreatedOrModified, this);
    Unbind(EVENT_FILE_EXTERNALLY_MODIFIED, &PhpTagFeatureClass::OnFileCreatedOrModified, this);
    Unbind(EVENT_FILE_EXTERNALLY_DELETED, &PhpTagFeatureClass::OnFileDeleted, this);
    Unbind(EVENT_FILE_RENAMED, &PhpTagFeatureClass::OnFileRenamed, this);
    Unbind(EVENT_DIR_EXTERNALLY_CREATED, &PhpTagFeatureClass::OnDirCreated, this);
    Unbind(EVENT_DIR_EXTERNALLY_DELETED, &PhpTagFeatureClass::OnDirDeleted, this);
    Unbind(EVENT_DIR_RENAMED, &PhpTagFeatureClass::OnDirRenamed, this);
    Unbind(EVENT_SEQUENCE_COMPLETE, &PhpTagFeatureClass::OnSequenceComplete, this);
}

wxString PhpTagFeatureClass::CacheStatus() const {
    return CacheStatusOk ? _("OK") : _("Stale");
}

IndexListClass* PhpTagFeatureClass::NewIndexList() {
    // Set anew before each list is made, so a PHP version changed in the environment applies from
    // the next task on.
    PhpTagIndexFactory.Version = Globals.Environment.Php.Version;
    // Falls back to the application's own tag database path while the globals hold none. The
    // release below ends the smart pointer's ownership, so a list that is not handed on would
    // leak.
    wxFileName tagDb = Globals.TagCacheDbFileName ? *Globals.TagCacheDbFileName : App.TagCacheDbFileName;
    return App.IndexFactories.CreateIndexList(tagDb).release();
}

void PhpTagFeatureClass::QueueOnSequencePool(ActionClass* action) {
    App.SequenceRunningThreads.Queue(action);
}

void PhpTagFeatureClass::AddAppStartSequenceSteps() {
    // The schema check goes in first, so the initialisation that opens finders on the same
    // database comes after it in the sequence.
    auto* check = new TagCacheDbVersionActionClass(ID_EVENT_TAG_CACHE_DB_VERSION_CHECK);
    check->Init(Globals);
    App.SequenceRunner.AddAsyncStep(check);
    App.SequenceRunner.AddStep(
        new ProjectTagInitActionClass(App.SequenceRunningThreads, ID_EVENT_TAG_CACHE_INIT, Globals));
}

void PhpTagFeatureClass::AddDeleteAndIndexSteps(const std::vector<wxFileName>& sourceDirs,
                                                const std::vector<ProjectClass>* projects) {
    // Deletion comes before indexing; the other way round it would remove the tags just written
    // for the same directories. Each step gets its own index list, as the two tasks do not share
    // one.
    auto* deletion = new TagDeleteSourceActionClass(ID_EVENT_TAG_DELETE_SOURCE, sourceDirs, NewIndexList());
    deletion->Init(Globals);
    App.SequenceRunner.AddAsyncStep(deletion);
    auto* index = new ProjectIndexActionClass(ID_EVENT_PROJECT_INDEX, NewIndexList());
    // Null means no restriction to certain projects, which is how the wipe sequence asks for a
    // full index.
    if (projects) {
        index->InitProjects(*projects);
    }
    index->Init(App.AppState);
    App.SequenceRunner.AddAsyncStep(index);
}

void PhpTagFeatureClass::AddProjectsUpdatedSequenceSteps(const ProjectChangesClass& changes) {
    // For an updated project with roots A and B and a removed source C, the tags of A, B and C are
    // deleted but only the updated project is indexed again, so C stays gone.
    std::vector<wxFileName> dirs;
    AddRootsOf(changes.UpdatedProjects, dirs);
    AddRootsOf(changes.RemovedProjects, dirs);
    for (const SourceClass& source : changes.RemovedSources) {
        dirs.push_back(source.RootDirectory);
    }
    AddDeleteAndIndexSteps(dirs, &changes.UpdatedProjects);
}

void PhpTagFeatureClass::AddProjectsWipeSequenceSteps(const std::vector<ProjectClass>& projects) {
    std::vector<wxFileName> dirs;
    AddRootsOf(projects, dirs);
    AddDeleteAndIndexSteps(dirs, nullptr);
}

void PhpTagFeatureClass::OnAppReady(wxCommandEvent& event) {
    // The factory is registered by the address of a member, so this feature must live as long as
    // index lists are created from it.
    App.IndexFactories.AddFactory(&PhpTagIndexFactory);
    event.Skip();
}

void PhpTagFeatureClass::OnFileCreatedOrModified(wxCommandEvent& event) {
    event.Skip();
    auto* action = new ProjectTagSingleFileActionClass(ID_EVENT_PROJECT_INDEX, NewIndexList());
    action->SetFileToParse(event.GetString());
    // Init tells whether there is work for this file. A refused task never reaches the pool, which
    // would otherwise own it, so it is deleted here; the delete and directory handlers follow the
    // same pattern.
    if (action->Init(App.AppState)) {
        QueueOnSequencePool(action);
    } else {
        delete action;
    }
}

void PhpTagFeatureClass::OnFileDeleted(wxCommandEvent& event) {
    event.Skip();
    std::vector<wxFileName> files{wxFileName(event.GetString())};
    auto* action = new TagDeleteFileActionClass(-1, files, NewIndexList());
    if (action->Init(Globals)) {
        QueueOnSequencePool(action);
    } else {
        delete action;
    }
}

void PhpTagFeatureClass::OnFileRenamed(RenameEventClass& event) {
    event.Skip();
    // A save through a temporary file arrives as this rename: its end is a
    // re-tag, which the views that show tags (the outline) follow.
    auto* action = new ProjectTagSingleFileRenameActionClass(ID_EVENT_PROJECT_INDEX, NewIndexList());
    action->SetPaths(event.OldPath.GetFullPath(), event.NewPath.GetFullPath());
    action->Init(App.AppState.Projects);
    QueueOnSequencePool(action);
}

void PhpTagFeatureClass::OnDirCreated(wxCommandEvent& event) {
    event.Skip();
    auto* action = new ProjectTagDirectoryActionClass(-1, NewIndexList());
    action->SetDirToParse(event.GetString());
    if (action->Init(App.AppState.Projects)) {
        QueueOnSequencePool(action);
    } else {
        delete action;
    }
}

void PhpTagFeatureClass::OnDirDeleted(wxCommandEvent& event) {
    event.Skip();
    // DirName takes the whole path as a directory. The plain constructor would read "/src/lib" as
    // a file "lib" in "/src", and the deletion would then aim at the parent.
    std::vector<wxFileName> dirs{wxFileName::DirName(event.GetString())};
    auto* action = new TagDeleteDirectoryActionClass(-1, dirs, NewIndexList());
    if (action->Init(Globals)) {
        QueueOnSequencePool(action);
    } else {
        delete action;
    }
}

void PhpTagFeatureClass::OnDirRenamed(RenameEventClass& event) {
    event.Skip();
    auto* action = new ProjectTagDirectoryRenameActionClass(-1, NewIndexList());
    // GetPath leaves out any file name part, so the event's paths have to be built as directories:
    // one made by DirName from "/src/lib" gives "/src/lib", one made as a file name gives "/src".
    action->SetPaths(event.OldPath.GetPath(), event.NewPath.GetPath());
    QueueOnSequencePool(action);
}

void PhpTagFeatureClass::OnSequenceComplete(wxThreadEvent& event) {
    // A stopped sequence has not brought the cache up to date.
    if (event.GetInt() != SEQUENCE_STOPPED) {
        CacheStatusOk = true;
    }
    event.Skip();
}

}  // namespace qvn
