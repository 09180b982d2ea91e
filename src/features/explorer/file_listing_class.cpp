#include "features/explorer/file_listing_class.h"

namespace qvn {

const int ID_EXPLORER_LIST_ACTION = wxNewId();
const int ID_EXPLORER_MODIFY_ACTION = wxNewId();

namespace {

// Create, delete, rename, warning and error; contents and attributes are not watched.
const int WATCH_MASK = wxFSW_EVENT_CREATE | wxFSW_EVENT_DELETE | wxFSW_EVENT_RENAME | wxFSW_EVENT_WARNING |
                       wxFSW_EVENT_ERROR;

// The directory holding the entry an event names, with a trailing separator.
// Directory events carry a trailing separator of their own, which is dropped
// first, so that a sub-directory made or removed counts for its parent.
wxString ParentWithSep(const wxFileName& entry) {
    wxString path = entry.GetFullPath();
    while (path.length() > 1 && wxFileName::IsPathSeparator(path.Last())) {
        path.RemoveLast();
    }
    return wxFileName(path).GetPathWithSep();
}

}  // namespace

FileListingClass::FileListingClass(wxEvtHandler& handler)
    : TotalFiles(0), TotalSubDirs(0), Handler(handler), ListingsWaiting(0), ChangeForwarded(false), ChangeQueued(false), RebuildQueued(false) {
    RunningThreads.SetMaxThreads(1);
    RunningThreads.AddEventHandler(this);
    Bind(EVENT_EXPLORER_LISTING, &FileListingClass::OnExplorerComplete, this, ID_EXPLORER_LIST_ACTION);
    Bind(EVENT_EXPLORER_MODIFY_COMPLETE, &FileListingClass::OnExplorerModifyComplete, this,
         ID_EXPLORER_MODIFY_ACTION);
    Bind(wxEVT_FSWATCHER, &FileListingClass::OnFsWatcher, this);
}

FileListingClass::~FileListingClass() {
    RunningThreads.RemoveEventHandler(this);
    RunningThreads.Shutdown();
    Watcher.reset();
}

void FileListingClass::OpenDir(const wxFileName& dir, const std::vector<wxString>& includeWildcards,
                               bool doHiddenFiles) {
    auto* action = new ExplorerFileSystemActionClass(ID_EXPLORER_LIST_ACTION);
    action->SetDirectory(dir, includeWildcards, doHiddenFiles);
    if (RunningThreads.Queue(action) >= 0) {
        ListingsWaiting++;
    }
}

void FileListingClass::RenameFile(const wxFileName& file, const wxString& newName) {
    auto* action = new ExplorerModifyActionClass(ID_EXPLORER_MODIFY_ACTION, Operations);
    action->SetFileToRename(file, newName);
    RunningThreads.Queue(action);
}

void FileListingClass::DeleteFiles(const std::vector<wxFileName>& dirs, const std::vector<wxFileName>& files) {
    auto* action = new ExplorerModifyActionClass(ID_EXPLORER_MODIFY_ACTION, Operations);
    action->SetFilesToDelete(dirs, files);
    RunningThreads.Queue(action);
}

void FileListingClass::SetFileOperations(std::shared_ptr<ExplorerFileOperationsClass> operations) {
    Operations = std::move(operations);
}

void FileListingClass::WatchWorkingDir() {
    Watcher = std::make_unique<wxFileSystemWatcher>();
    Watcher->SetOwner(this);
    Watcher->Add(WorkingDir, WATCH_MASK);
}

void FileListingClass::StopWatching() {
    Watcher.reset();
    ChangeAgain.reset();
}

void FileListingClass::OnExplorerComplete(ExplorerEventClass& event) {
    if (ListingsWaiting > 0) {
        ListingsWaiting--;
    }
    // The lists move here, and the handler hears of the listing without them:
    // a copy of tens of thousands of names would hold the GUI up.
    Files = std::move(event.Files);
    SubDirs = std::move(event.SubDirs);
    event.Files.clear();
    event.SubDirs.clear();
    TotalFiles = event.TotalFiles;
    TotalSubDirs = event.TotalSubDirs;
    if (Watcher && !event.Dir.SameAs(WorkingDir)) {
        Watcher.reset();
    }
    WorkingDir = event.Dir;
    if (!Watcher) {
        WatchWorkingDir();
    }
    wxPostEvent(&Handler, event);
    if (ListingsWaiting == 0 && ChangeForwarded && !ChangeQueued) {
        ChangeDone();
    }
}

void FileListingClass::ChangeDone() {
    ChangeForwarded = false;
    if (ChangeAgain) {
        std::unique_ptr<wxEvent> again = std::move(ChangeAgain);
        ForwardChange(static_cast<wxFileSystemWatcherEvent&>(*again));
    }
}

void FileListingClass::OnExplorerModifyComplete(ExplorerModifyEventClass& event) { wxPostEvent(&Handler, event); }

void FileListingClass::ForwardChange(const wxFileSystemWatcherEvent& event) {
    if (ChangeForwarded && (ChangeQueued || ListingsWaiting > 0)) {
        ChangeAgain.reset(event.Clone());
        return;
    }
    ChangeForwarded = true;
    ChangeQueued = true;
    // Through this listing's own queue: a destroyed listing drops the change,
    // and once the handler has taken it, the relisting it asked for waits.
    std::shared_ptr<wxEvent> change(event.Clone());
    CallAfter([this, change] {
        ChangeQueued = false;
        Handler.ProcessEvent(*change);
        if (ListingsWaiting == 0) {
            ChangeDone();  // the handler asked for no listing
        }
    });
}

void FileListingClass::OnFsWatcher(wxFileSystemWatcherEvent& event) {
    int type = event.GetChangeType();
    // An overflow or a failure may carry no path: the watcher is rebuilt
    // whatever it names. Not here: the watcher is still handing out the
    // events it read, so it is replaced once control is back in the loop
    // (a destroyed listing drops the queued call).
    if ((type == wxFSW_EVENT_WARNING && event.GetWarningType() == wxFSW_WARNING_OVERFLOW) ||
        type == wxFSW_EVENT_ERROR) {
        if (Watcher && !RebuildQueued) {
            RebuildQueued = true;
            CallAfter([this] {
                RebuildQueued = false;
                if (Watcher) {
                    WatchWorkingDir();
                }
            });
        }
        return;
    }
    if (type != wxFSW_EVENT_CREATE && type != wxFSW_EVENT_DELETE && type != wxFSW_EVENT_RENAME) {
        return;
    }
    if (ParentWithSep(event.GetPath()) == WorkingDir.GetPathWithSep()) {
        ForwardChange(event);
    }
}

}  // namespace qvn
