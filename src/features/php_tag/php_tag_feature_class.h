// The PHP tag feature's logic: it keeps the tag cache "tags.db" current
// without being asked. It adds the schema check and the tag-cache
// initialisation to the app-start sequence, the deletion and re-index steps
// to the projects-updated and projects-wipe sequences, turns the watcher's
// outside changes into re-tag, delete and rename tasks on the sequence pool,
// registers the PHP tag index factory, and knows whether the cache is "OK".
//
// Every task it creates writes the cache on the sequence pool's one worker,
// in queue order; that, not a lock, serialises the writes. Each task gets an
// index list of its own (opened by the task on its worker).
//
// Threads: GUI thread only.
#pragma once

#include <vector>

#include <wx/event.h>

#include "project/app/feature_class.h"
#include "project/tasks/sequence_class.h"
#include "project_php/php_index_class.h"

namespace qvn {

class ActionClass;
class GlobalsClass;
class IndexListClass;
class RenameEventClass;

// The app-start step that replaces the global tag finders (php.db always,
// tags.db and detectors.db when the files exist) and makes sure the tag-cache
// and detector-database sessions of the globals answer. GUI thread.
class ProjectTagInitActionClass : public BlockingSequenceStepClass {
public:
    ProjectTagInitActionClass(RunningThreadsClass& runningThreads, int eventId, GlobalsClass& globals);

protected:
    void DoExecute() override;

private:
    GlobalsClass& Globals;
};

class PhpTagFeatureClass : public FeatureClass {
public:
    PhpTagFeatureClass(AppClass& app, GlobalsClass& globals);
    ~PhpTagFeatureClass() override;

    // "OK" (translated) once a sequence has run to its end, else "Stale".
    wxString CacheStatus() const;

    void AddAppStartSequenceSteps() override;
    // Deletes the tags of the updated and removed projects' sources and of
    // the removed sources, then indexes the updated projects again.
    void AddProjectsUpdatedSequenceSteps(const ProjectChangesClass& changes) override;
    // Deletes the tags of every source of the projects, then indexes every
    // enabled project with PHP sources.
    void AddProjectsWipeSequenceSteps(const std::vector<ProjectClass>& projects) override;

    // A new index list on the tag cache with one index of every registered
    // factory, the PHP index parsing the environment's PHP version. The
    // caller owns it (and hands it to a task).
    IndexListClass* NewIndexList();
    // Queues the task on the sequence pool (which owns it from then on).
    void QueueOnSequencePool(ActionClass* action);

    GlobalsClass& Globals;
    // Set by the first normal end of a sequence; never cleared.
    bool CacheStatusOk;
    PhpTagIndexFactoryClass PhpTagIndexFactory;

private:
    void OnAppReady(wxCommandEvent& event);
    void OnFileCreatedOrModified(wxCommandEvent& event);
    void OnFileDeleted(wxCommandEvent& event);
    void OnFileRenamed(RenameEventClass& event);
    void OnDirCreated(wxCommandEvent& event);
    void OnDirDeleted(wxCommandEvent& event);
    void OnDirRenamed(RenameEventClass& event);
    void OnSequenceComplete(wxThreadEvent& event);
    void AddDeleteAndIndexSteps(const std::vector<wxFileName>& sourceDirs, const std::vector<ProjectClass>* projects);
};

}  // namespace qvn
