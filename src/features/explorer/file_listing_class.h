// The model of the directory an explorer panel shows: its background work on
// a one-thread pool of its own (listings, renames and deletions run one after
// another, in the order asked), the last listing's result, and a watcher of
// the listed directory. Results and the watcher's relevant events are passed
// on, as queued copies, to the owning panel; a listing's event goes on with
// its directory, error and counts, its lists are in the fields here.
//
// GUI thread only. The fields are read directly by the panel and its list.
#pragma once

#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>

#include "features/explorer/explorer_file_system_action_class.h"
#include "features/explorer/explorer_modify_action_class.h"
#include "project/tasks/action_class.h"

namespace qvn {

// The event ids of the listing's tasks: every listing, every rename or delete.
extern const int ID_EXPLORER_LIST_ACTION;
extern const int ID_EXPLORER_MODIFY_ACTION;

class FileListingClass : public wxEvtHandler {
public:
    // handler receives the forwarded events; not owned, outlives the listing.
    explicit FileListingClass(wxEvtHandler& handler);
    // Unregisters from the pool before shutting it down, so no result reaches
    // a destroyed listing.
    ~FileListingClass() override;

    // Queue a listing of dir (a directory name); the fields change when the
    // result arrives. A queued or running listing is not cancelled.
    void OpenDir(const wxFileName& dir, const std::vector<wxString>& includeWildcards, bool doHiddenFiles);
    // Queue a rename of file (a directory too, held as a file name) to the
    // bare name newName.
    void RenameFile(const wxFileName& file, const wxString& newName);
    // Queue the removal of dirs (each with everything below it), then files.
    void DeleteFiles(const std::vector<wxFileName>& dirs, const std::vector<wxFileName>& files);

    // Drops the watcher and a change held back; until the next listing the
    // directory's changes are not forwarded.
    void StopWatching();

    // The file-system calls of later renames and deletions (tests make
    // entries impossible to remove with it); null restores the default.
    void SetFileOperations(std::shared_ptr<ExplorerFileOperationsClass> operations);

    wxFileName WorkingDir;             // the last listed directory; empty before the first
    std::vector<wxFileName> Files;     // its files, in the listing's order
    std::vector<wxFileName> SubDirs;   // its sub-directories, in the listing's order
    int TotalFiles;
    int TotalSubDirs;
    RunningThreadsClass RunningThreads;

private:
    void OnExplorerComplete(ExplorerEventClass& event);
    void OnExplorerModifyComplete(ExplorerModifyEventClass& event);
    void OnFsWatcher(wxFileSystemWatcherEvent& event);
    void WatchWorkingDir();
    // Forwards a change of the shown directory: at most one change or the
    // relisting it asked for waits at a time; changes meanwhile ask for one more.
    void ForwardChange(const wxFileSystemWatcherEvent& event);
    // The forwarded change's relisting has ended: a change seen meanwhile goes on.
    void ChangeDone();

    wxEvtHandler& Handler;
    std::unique_ptr<wxFileSystemWatcher> Watcher;
    std::shared_ptr<ExplorerFileOperationsClass> Operations;
    int ListingsWaiting;                   // queued and not yet reported
    bool ChangeForwarded;                  // a change went out and its relisting has not ended
    bool ChangeQueued;                     // that change waits in the queue for the handler
    bool RebuildQueued;                    // an overflow or failure asked for a new watcher
    std::unique_ptr<wxEvent> ChangeAgain;  // a change seen meanwhile, forwarded after it
};

}  // namespace qvn
