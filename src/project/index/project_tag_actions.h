// The background tasks that bring the tag cache's indexes up to date: whole
// projects, one directory, one file, a renamed file or directory, or the
// unsaved text of an editor; and the task that counts the projects' files
// before a full indexing. The tasks only feed paths and texts to their index
// list; which indexes exist is the list's business.
//
// Each task is created, given its data (setters, Init) and queued on the GUI
// thread; BackgroundWork then runs on a worker with copies only and the
// sessions of its own list. The indexing tasks own their IndexListClass and
// delete it with themselves, which rolls back a transaction left open by a
// cancel (up to the last 199 walked files of that source are not stored).
//
// Failures: a missing file, directory or database ends a task silently; a
// project whose search cannot start is skipped; database errors are handled
// inside the index list and the file-tag functions.
#pragma once

#include <unicode/unistr.h>
#include <wx/event.h>
#include <wx/filename.h>

#include <memory>
#include <vector>

#include "project/tasks/action_class.h"
#include "project/files/directory.h"
#include "project/files/file_types.h"
#include "project/index/index_class.h"
#include "project/index/index_events.h"
#include "project/files/projects.h"

namespace qvn {

class AppStateClass;

// The result of ProjectFileCountActionClass (EVENT_PROJECT_FILE_COUNT_COMPLETE;
// id = the task's event id). FileCount > MaxFiles: more files than the cap.
class ProjectFileCountEventClass : public wxEvent {
public:
    ProjectFileCountEventClass(int eventId, int maxFiles, int fileCount);
    wxEvent* Clone() const override;

    int MaxFiles;
    int FileCount;
};

// Indexes every file of the projects, project by project, with a determinate
// percentage per project.
class ProjectIndexActionClass : public ActionClass {
public:
    ProjectIndexActionClass(int eventId, IndexListClass* list);
    ~ProjectIndexActionClass() override;

    // The projects to index instead of those of the app state.
    void InitProjects(const std::vector<ProjectClass>& projects);
    // Takes the enabled projects with sources (unless InitProjects gave
    // some) and the file types; true when there is a project to index.
    bool Init(const AppStateClass& state);
    // Walks the projects, then deletes IndexList and hands the freed heap
    // back to the system (malloc_trim).
    void BackgroundWork() override;
    wxString GetLabel() const override;

    std::vector<ProjectClass> Projects;
    FileTypeClass FileTypes;
    DirectorySearchClass DirectorySearch;
    std::unique_ptr<IndexListClass> IndexList;
    bool UseGivenProjects = false;
    int FilesWalked = 0;
    int TotalFiles = 0;

private:
    void WalkProjects();
    void IterateFiles();
};

// Counts the files of the enabled sources up to one more than a cap and posts
// the count, unless cancelled.
class ProjectFileCountActionClass : public ActionClass, public DirectoryWalkerClass {
public:
    explicit ProjectFileCountActionClass(int eventId);

    // False when there is no source or a source root does not exist.
    bool Init(const AppStateClass& state, int maxFiles);
    void BackgroundWork() override;
    wxString GetLabel() const override;
    bool Walk(const wxString& fullPath) override;

    DirectorySearchClass DirectorySearch;
    int MaxFiles = 0;
    int FileCount = 0;
};

// Re-tags every file under a directory, once for each source that holds it.
class ProjectTagDirectoryActionClass : public ActionClass {
public:
    ProjectTagDirectoryActionClass(int eventId, IndexListClass* list);
    ~ProjectTagDirectoryActionClass() override;

    void SetDirToParse(const wxString& dir);
    // The sources of the enabled projects whose root holds the directory;
    // true when there is one.
    bool Init(const std::vector<ProjectClass>& projects);
    void BackgroundWork() override;
    wxString GetLabel() const override;

    std::vector<SourceClass> Sources;
    wxFileName Dir;
    std::unique_ptr<IndexListClass> IndexList;
};

// Re-tags one file, once for each source that holds it, parsing it again
// whatever its stored time says: it is asked for on a change (a notification,
// an editor opened or closed) that a time kept to the second may not show.
class ProjectTagSingleFileActionClass : public ActionClass {
public:
    ProjectTagSingleFileActionClass(int eventId, IndexListClass* list);
    ~ProjectTagSingleFileActionClass() override;

    void SetFileToParse(const wxString& fullPath);
    // The sources of the enabled projects that hold the file as a source
    // file; true when there is one.
    bool Init(const AppStateClass& state);
    void BackgroundWork() override;
    wxString GetLabel() const override;

    std::vector<SourceClass> Sources;
    wxFileName FileName;
    std::unique_ptr<IndexListClass> IndexList;
};

// Moves an indexed file's rows to its new path, or indexes the new path.
class ProjectTagSingleFileRenameActionClass : public ActionClass {
public:
    ProjectTagSingleFileRenameActionClass(int eventId, IndexListClass* list);
    ~ProjectTagSingleFileRenameActionClass() override;

    void SetPaths(const wxString& oldPath, const wxString& newPath);
    // The first enabled project with a source whose root holds the old path.
    bool Init(const std::vector<ProjectClass>& projects);
    void BackgroundWork() override;
    wxString GetLabel() const override;

    wxFileName OldFile;
    wxFileName NewFile;
    ProjectClass Project;
    std::unique_ptr<IndexListClass> IndexList;
};

class ProjectTagDirectoryRenameActionClass : public ActionClass {
public:
    ProjectTagDirectoryRenameActionClass(int eventId, IndexListClass* list);
    ~ProjectTagDirectoryRenameActionClass() override;

    void SetPaths(const wxString& oldDir, const wxString& newDir);
    void BackgroundWork() override;
    wxString GetLabel() const override;

    wxFileName OldDir;
    wxFileName NewDir;
    std::unique_ptr<IndexListClass> IndexList;
};

// Indexes an editor's text as the contents of its file (or, for a file never
// saved, of its identifier). It waits for a running walk's batch instead of
// failing. A file outside every source keeps source id 0: no sources row and
// no link.
class ProjectTagFileContentsUpdatedIndexActionClass : public ActionClass {
public:
    ProjectTagFileContentsUpdatedIndexActionClass(int eventId, IndexListClass* list);
    ~ProjectTagFileContentsUpdatedIndexActionClass() override;

    void Init(const std::vector<ProjectClass>& projects, const wxFileName& tagDbFile, const wxString& fileName,
              const wxString& fileIdentifier, const UnicodeString& contents, bool isNew);
    void BackgroundWork() override;
    wxString GetLabel() const override;
    // The database part of BackgroundWork: the file's row, then the indexes'
    // BeginFileContents (on a thread of its own beside the first parse);
    // BackgroundWork finishes it.
    void WriteContents();

    wxFileName TagDbFileName;
    UnicodeString Contents;
    wxString FileName;
    wxString SourceDir;
    wxString FileIdentifier;
    bool IsNew = true;
    std::unique_ptr<IndexListClass> IndexList;

private:
    // From the writer's start to the commit.
    std::unique_ptr<IndexWriterTurnClass> WriterTurn;
    bool ContentsBegun = false;  // FinishFileContents is due
};

}  // namespace qvn
