/*
 * Feeds source roots, file paths and editor text to an index list, which does the parsing and
 * storing, so that the tag cache follows the disk and the editor. Setters and Init run first and
 * pick the projects or sources concerned; BackgroundWork then uses only what they stored. The
 * directory and file tasks put their paths between BeginSearch and EndSearch, once per source,
 * while the whole-project walk puts BeginBulk and EndBulk around all its projects. The editor-text
 * task splits parsing and database work over threads that meet before the commit. The counting
 * task has no index list and posts an event instead.
 */
#include "project/index/project_tag_actions.h"

#include "project/state/app_state.h"
#include "project/index/file_tags.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"

#include <wx/dir.h>
#include <wx/intl.h>

#include <malloc.h>

#include <cmath>
#include <exception>
#include <system_error>
#include <thread>

namespace qvn {

// Every normalisation but case.
static void NormaliseDir(wxFileName& dir) {
    dir.Normalize(wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG |
                  wxPATH_NORM_SHORTCUT);
}

// The source's root with a trailing separator.
static wxString RootOf(const SourceClass& source) {
    return source.RootDirectory.GetPathWithSep();
}

// ---------------------------------------------------------------------------

ProjectFileCountEventClass::ProjectFileCountEventClass(int eventId, int maxFiles, int fileCount)
    : wxEvent(eventId, EVENT_PROJECT_FILE_COUNT_COMPLETE), MaxFiles(maxFiles), FileCount(fileCount) {}

// wxWidgets clones an event that is queued for later handling, so the copy has to carry both
// counts as well as the id.
wxEvent* ProjectFileCountEventClass::Clone() const {
    return new ProjectFileCountEventClass(GetId(), MaxFiles, FileCount);
}

// ---------------------------------------------------------------------------

ProjectIndexActionClass::ProjectIndexActionClass(int eventId, IndexListClass* list)
    : ActionClass(eventId), IndexList(list) {}

ProjectIndexActionClass::~ProjectIndexActionClass() = default;

// Has to come before Init, which otherwise fills the list from the app state. The given projects
// are taken unfiltered, so a disabled one is walked too.
void ProjectIndexActionClass::InitProjects(const std::vector<ProjectClass>& projects) {
    Projects = projects;
    UseGivenProjects = true;
}

bool ProjectIndexActionClass::Init(const AppStateClass& state) {
    SetStatus(_("Tag Cache"));
    SetProgressMode(PROGRESS_DETERMINATE);
    if (!UseGivenProjects) {
        Projects.clear();
        for (const ProjectClass& project : state.Projects) {
            if (project.IsEnabled && project.HasSources()) {
                Projects.push_back(project);
            }
        }
    }
    FileTypes = state.FileTypes;
    return !Projects.empty();
}

wxString ProjectIndexActionClass::GetLabel() const {
    return _("Project Resource Parsing");
}

// A task cancelled before it starts keeps its list until the destructor. After a walk the list is
// gone, so a second run would do nothing.
void ProjectIndexActionClass::BackgroundWork() {
    if (IsCancelled() || !IndexList) {
        return;
    }
    WalkProjects();
    // The walk's batches, page cache and listings are of no use afterwards:
    // the list goes now (the task itself may live on until the GUI thread
    // takes its end), and the freed heap goes back to the system.
    IndexList.reset();
    DirectorySearch = DirectorySearchClass();
    malloc_trim(0);
}

void ProjectIndexActionClass::WalkProjects() {
    // Tables that start empty get their slowest index built once at the end,
    // however the walks end.
    IndexList->BeginBulk();
    // The guard's destructor calls EndBulk on a normal end, on a cancel and on an exception alike.
    // That matters because TokenIndexClass::BeginBulk drops an index when its table is empty, and
    // EndBulk is what builds it again.
    struct BulkEnd {
        IndexListClass& List;
        ~BulkEnd() { List.EndBulk(); }
    } bulkEnd{*IndexList};
    for (const ProjectClass& project : Projects) {
        // Both counters start over for each project, so the percentage climbs from 1 again instead
        // of covering all projects together.
        FilesWalked = 0;
        TotalFiles = 0;
        std::vector<SourceClass> sources = project.AllSourcesForFileTypes(FileTypes);
        DirectorySearch = DirectorySearchClass();
        // The total is read before the first Walk, so that the percentage has its divisor from the
        // start. When Init fails, the total stays 0 and the loop goes on to the next project.
        if (DirectorySearch.Init(sources, DirectorySearchClass::PRECACHE, false)) {
            TotalFiles = DirectorySearch.GetTotalFileCount();
            SetStatus(_("Tag Cache / ") + project.Label);
            IterateFiles();
        }
        if (IsCancelled()) {
            break;
        }
    }
}

void ProjectIndexActionClass::IterateFiles() {
    while (!IsCancelled() && DirectorySearch.More()) {
        // Walk stands first in the condition so that files are still indexed when the total is 0;
        // only the progress is skipped then, which also avoids dividing by zero.
        if (DirectorySearch.Walk(*IndexList) && TotalFiles > 0) {
            ++FilesWalked;
            // With 300 files the first gives floor(0.33) = 0, shown as 1, and the 150th gives 50.
            // The factor 100.0 makes this floating-point arithmetic, so a huge file count cannot
            // overflow an int.
            int percent = static_cast<int>(std::floor(FilesWalked * 100.0 / TotalFiles));
            SetPercentComplete(percent < 1 ? 1 : percent);
        }
    }
}

// ---------------------------------------------------------------------------

ProjectFileCountActionClass::ProjectFileCountActionClass(int eventId) : ActionClass(eventId) {}

bool ProjectFileCountActionClass::Init(const AppStateClass& state, int maxFiles) {
    MaxFiles = maxFiles;
    return DirectorySearch.Init(state.AllEnabledSources(), DirectorySearchClass::RECURSIVE, false);
}

wxString ProjectFileCountActionClass::GetLabel() const {
    return _("Counting files for indexing");
}

// Called back through DirectorySearch.Walk(*this). Only the number of files matters, so the path
// is ignored and the file is never opened.
bool ProjectFileCountActionClass::Walk(const wxString&) {
    ++FileCount;
    return true;
}

void ProjectFileCountActionClass::BackgroundWork() {
    while (DirectorySearch.More()) {
        if (IsCancelled()) {
            break;
        }
        DirectorySearch.Walk(*this);
        // Stops one file past the cap, so the receiver can tell a full count from a cut one: with
        // a cap of 1000, a count of 1000 is exact and 1001 means there are more.
        if (FileCount > MaxFiles) {
            break;
        }
    }
    // Tested again after the loop because a cancel may arrive during the last Walk; a partial
    // count must not be posted as a result.
    if (IsCancelled()) {
        return;
    }
    ProjectFileCountEventClass event(GetEventId(), MaxFiles, FileCount);
    PostEvent(event);
}

// ---------------------------------------------------------------------------

ProjectTagDirectoryActionClass::ProjectTagDirectoryActionClass(int eventId, IndexListClass* list)
    : ActionClass(eventId), IndexList(list) {}

ProjectTagDirectoryActionClass::~ProjectTagDirectoryActionClass() = default;

void ProjectTagDirectoryActionClass::SetDirToParse(const wxString& dir) {
    // AssignDir takes the whole string as a directory. Assign would read the last part of
    // "/src/lib" as a file name, and GetPath would then return "/src".
    Dir.AssignDir(dir);
}

bool ProjectTagDirectoryActionClass::Init(const std::vector<ProjectClass>& projects) {
    // Done before the comparison with the source roots, so that a relative path or one with ".."
    // is matched by the place it really names.
    NormaliseDir(Dir);
    for (const ProjectClass& project : projects) {
        if (!project.IsEnabled) {
            continue;
        }
        for (const SourceClass& source : project.Sources) {
            if (source.IsInRootDirectory(Dir.GetPathWithSep())) {
                Sources.push_back(source);
            }
        }
    }
    return !Sources.empty();
}

wxString ProjectTagDirectoryActionClass::GetLabel() const {
    return "Tag Cache Directory";
}

void ProjectTagDirectoryActionClass::BackgroundWork() {
    SetStatus(_("Tag Cache Re-tag"));
    if (!Dir.DirExists() || !IndexList) {
        return;
    }
    NormaliseDir(Dir);
    for (const SourceClass& source : Sources) {
        // The root given here decides the source under which the files are stored, so the same
        // directory is walked again for each source that holds it.
        IndexList->BeginSearch(RootOf(source));
        wxDir dir;
        if (dir.Open(Dir.GetPath())) {
            std::vector<wxString> paths;
            RecursiveDirTraverserClass traverser(paths);
            // wxDIR_DIRS makes Traverse descend into subdirectories; without wxDIR_HIDDEN, hidden
            // entries are left out. All paths are gathered before the first is indexed. Files that
            // an index does not want are dropped there, as TokenIndexClass::Walk does by wildcard.
            dir.Traverse(traverser, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
            for (const wxString& path : paths) {
                IndexList->Walk(path);
            }
        }
        // Stands outside the test for an opened directory, so that each BeginSearch gets its
        // EndSearch even when there was nothing to walk.
        IndexList->EndSearch();
    }
}

// ---------------------------------------------------------------------------

ProjectTagSingleFileActionClass::ProjectTagSingleFileActionClass(int eventId, IndexListClass* list)
    : ActionClass(eventId), IndexList(list) {}

ProjectTagSingleFileActionClass::~ProjectTagSingleFileActionClass() = default;

void ProjectTagSingleFileActionClass::SetFileToParse(const wxString& fullPath) {
    FileName.Assign(fullPath);
}

bool ProjectTagSingleFileActionClass::Init(const AppStateClass& state) {
    wxString fullPath = FileName.GetFullPath();
    for (const ProjectClass& project : state.Projects) {
        if (!project.IsEnabled || !project.IsASourceFile(fullPath, state.FileTypes)) {
            continue;
        }
        // IsASourceFile answers for the project as a whole; this loop finds which of its sources
        // have a root that holds the file.
        for (const SourceClass& source : project.Sources) {
            if (source.IsInRootDirectory(fullPath)) {
                Sources.push_back(source);
            }
        }
    }
    return !Sources.empty();
}

wxString ProjectTagSingleFileActionClass::GetLabel() const {
    return "Tag Cache Single File";
}

void ProjectTagSingleFileActionClass::BackgroundWork() {
    SetStatus(_("Tag Cache Re-tag"));
    if (!FileName.FileExists() || !IndexList) {
        return;
    }
    // The mark is made inside the loop because a finished parse sets the row to parsed again: with
    // two sources, the second Walk would otherwise find an unchanged time and skip the file. It
    // must also precede Walk, which decides there whether to queue the file.
    for (const SourceClass& source : Sources) {
        IndexList->BeginSearch(RootOf(source));
        // Asked for on a change: parsed even when the time looks the same.
        FileTagMarkUnparsed(IndexList->Session, FileName.GetFullPath());
        IndexList->Walk(FileName.GetFullPath());
        IndexList->EndSearch();
    }
}

// ---------------------------------------------------------------------------

ProjectTagSingleFileRenameActionClass::ProjectTagSingleFileRenameActionClass(int eventId, IndexListClass* list)
    : ActionClass(eventId), IndexList(list) {}

ProjectTagSingleFileRenameActionClass::~ProjectTagSingleFileRenameActionClass() = default;

void ProjectTagSingleFileRenameActionClass::SetPaths(const wxString& oldPath, const wxString& newPath) {
    OldFile.Assign(oldPath);
    NewFile.Assign(newPath);
}

bool ProjectTagSingleFileRenameActionClass::Init(const std::vector<ProjectClass>& projects) {
    for (const ProjectClass& project : projects) {
        if (!project.IsEnabled) {
            continue;
        }
        for (const SourceClass& source : project.Sources) {
            if (source.IsInRootDirectory(OldFile.GetFullPath())) {
                // The whole project is kept, not just the matching source, because the new path
                // may lie under another of its sources.
                Project = project;
                return true;
            }
        }
    }
    return false;
}

wxString ProjectTagSingleFileRenameActionClass::GetLabel() const {
    return "Project Tag File Rename";
}

void ProjectTagSingleFileRenameActionClass::BackgroundWork() {
    // An old path that still exists means the file was not moved away, so its rows must stay where
    // they are.
    if (OldFile.FileExists() || !IndexList) {
        return;
    }
    FileTagClass tag;
    // Open comes first because the lookup needs the list's session. A row for the old path is a
    // true move and needs no parse. Without one, as when "a.tmp" is renamed to "a.php", the new
    // path is indexed instead.
    if (IndexList->Open() && FileTagByFullPathExact(IndexList->Session, OldFile.GetFullPath(), tag)) {
        IndexList->RenameFile(OldFile, NewFile);
        return;
    }
    wxString newPath = NewFile.GetFullPath();
    for (const SourceClass& source : Project.Sources) {
        // A new path that no source of the project contains is left unindexed.
        if (source.Contains(newPath)) {
            IndexList->BeginSearch(RootOf(source));
            // A save through a temporary file ends here: new text on a path
            // the cache may know with a time of the same second.
            FileTagMarkUnparsed(IndexList->Session, newPath);
            IndexList->Walk(newPath);
            IndexList->EndSearch();
        }
    }
}

// ---------------------------------------------------------------------------

ProjectTagDirectoryRenameActionClass::ProjectTagDirectoryRenameActionClass(int eventId, IndexListClass* list)
    : ActionClass(eventId), IndexList(list) {}

ProjectTagDirectoryRenameActionClass::~ProjectTagDirectoryRenameActionClass() = default;

void ProjectTagDirectoryRenameActionClass::SetPaths(const wxString& oldDir, const wxString& newDir) {
    OldDir.AssignDir(oldDir);
    NewDir.AssignDir(newDir);
}

wxString ProjectTagDirectoryRenameActionClass::GetLabel() const {
    return "Project Tag Directory Rename";
}

// Hands both paths to the list without looking at the disk or at any project, so the task needs
// only SetPaths before it is queued.
void ProjectTagDirectoryRenameActionClass::BackgroundWork() {
    if (IndexList) {
        IndexList->RenameDir(OldDir, NewDir);
    }
}

// ---------------------------------------------------------------------------

ProjectTagFileContentsUpdatedIndexActionClass::ProjectTagFileContentsUpdatedIndexActionClass(int eventId,
                                                                                             IndexListClass* list)
    : ActionClass(eventId), IndexList(list) {}

ProjectTagFileContentsUpdatedIndexActionClass::~ProjectTagFileContentsUpdatedIndexActionClass() = default;

void ProjectTagFileContentsUpdatedIndexActionClass::Init(const std::vector<ProjectClass>& projects,
                                                         const wxFileName& tagDbFile, const wxString& fileName,
                                                         const wxString& fileIdentifier,
                                                         const UnicodeString& contents, bool isNew) {
    // The wxStrings are rebuilt from their raw characters, so that the worker shares no string
    // buffer with the GUI thread.
    TagDbFileName.Assign(tagDbFile.GetFullPath().wc_str());
    FileName = wxString(fileName.wc_str());
    FileIdentifier = wxString(fileIdentifier.wc_str());
    Contents = contents;
    IsNew = isNew;
    // The first matching source wins. When none matches, the directory stays empty, which
    // WriteContents takes as source id 0.
    SourceDir.clear();
    for (const ProjectClass& project : projects) {
        if (!project.IsEnabled) {
            continue;
        }
        for (const SourceClass& source : project.Sources) {
            if (source.IsInRootDirectory(FileName)) {
                SourceDir = RootOf(source);
                return;
            }
        }
    }
}

wxString ProjectTagFileContentsUpdatedIndexActionClass::GetLabel() const {
    return "Project Update Tags";
}

void ProjectTagFileContentsUpdatedIndexActionClass::BackgroundWork() {
    if (!TagDbFileName.FileExists() || !IndexList) {
        return;
    }
    if (IsNew) {
        // Has to happen before the writer starts, since WriteContents looks up and creates the
        // file's row under FileName.
        FileName = FileIdentifier;
    }
    // The text is parsed while the database is opened and the file's rows
    // are read and written: the first index's parse runs on this thread (the
    // task's own, whose memory is warm from earlier tasks), the others' on
    // threads of their own, the database work on one more. The writes left
    // when the first parse ends (its own, at least) and the commit follow
    // here, without waking the writer's thread again.
    IndexList->PrepareFileContents(Contents, true);
    // WriteContents takes the turn, possibly on the writer's thread, but it may only end after the
    // commit made here. The guard therefore releases it when this method leaves, by return or by
    // exception; without a turn taken, the reset does nothing.
    struct TurnEndClass {
        std::unique_ptr<IndexWriterTurnClass>& Turn;
        ~TurnEndClass() { Turn.reset(); }
    } turnEnd{WriterTurn};
    // An exception cannot cross threads by itself, so the writer leaves it here. It is read only
    // after the join, which is why it needs no lock.
    std::exception_ptr failure;
    auto write = [this, &failure] {
        try {
            WriteContents();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    // Declared outside the try so that a failed start leaves it not joinable, which later tells
    // that the write must still run on this thread.
    ThreadBesideClass writer;
    try {
        writer = ThreadBesideClass(write);
    } catch (const std::system_error&) {
        // No thread to be had: one after the other, then.
    }
    try {
        IndexList->RunCallerPreparation();
    } catch (...) {
        // Out of memory, say: the writer still ends before this does.
        if (writer.joinable()) {
            // The writer uses this object and the local failure by reference, so leaving before it
            // ends would pull both from under it.
            writer.join();
        }
        throw;
    }
    if (writer.joinable()) {
        // The join also makes the writer's results, ContentsBegun and the turn among them, visible
        // to this thread.
        writer.join();
    } else {
        write();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Still false when the database did not open, the source or the file's row could not be
    // stored, or BeginFileContents declined; there is nothing to finish then.
    if (ContentsBegun) {
        IndexList->FinishFileContents();
    }
}

void ProjectTagFileContentsUpdatedIndexActionClass::WriteContents() {
    // Cleared first, so that each early return below, and an exception, leaves nothing for
    // BackgroundWork to finish.
    ContentsBegun = false;
    // A walk writing meanwhile is waited for, never a reason to fail; a walk
    // lets this go first until the commit.
    WriterTurn = std::make_unique<IndexWriterTurnClass>();
    if (!IndexList->Open()) {
        return;
    }
    // The file's row is found or made on the list's own connection.
    soci::session& session = IndexList->Session;
    // Set after Open because the timeout belongs to the connection: SQLite then waits for another
    // connection's lock up to this limit before it reports busy.
    SqliteSetBusyTimeout(session, kIndexWriterBusyTimeoutMs);
    // Outside every source the file's rows carry source id 0.
    int sourceId = 0;
    // An empty directory counts as success without touching the sources table. If storing a real
    // source fails, the file's row is still looked up or made, but its contents are not begun.
    bool haveSource = SourceDir.empty() || FileTagPersistSource(session, SourceDir, sourceId);
    FileTagClass tag;
    if (!FileTagByFullPathExact(session, FileName, tag)) {
        tag.FullPath = FileName;
        tag.DateTime = wxDateTime::Now();
        // The row starts as not parsed because its words come from the editor and not from the
        // disk, so a later walk still reads the file itself.
        tag.IsParsed = false;
        tag.IsNew = IsNew;
        if (!FileTagPersist(session, tag, sourceId)) {
            return;
        }
    }
    if (haveSource) {
        ContentsBegun = IndexList->BeginFileContents(sourceId, tag.FileId, Contents);
    }
}

}  // namespace qvn
