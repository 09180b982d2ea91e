/*
 * Turns a burst of file notifications into a small number of application events. Record files each
 * path under its kind of change and restarts the quiet period; once IsDue says the burst is over,
 * RunPass sorts the raw paths into files and directories, drops what repeats or contradicts, and
 * hands the remainder to the caller's publish function. The disk is asked first what a path is,
 * and the tag cache answers for paths that have vanished. Raw sets are emptied before publishing
 * and classified sets after it, so a pass starts with empty classified sets.
 */
#include "features/file_watcher/file_watch_pass_class.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "project/app/file_change_events.h"
#include "project_php/tag_cache_class.h"

namespace qvn {

namespace {

// The quiet period, in whole seconds that must have passed.
const int64_t QUIET_SECONDS = 2;

// The parent directory of a path without a trailing separator; empty at the root.
wxString ParentOf(const wxString& path) {
    // "/a/b" gives "/a" and "/a" gives "/"; the root itself and a name without a separator give an
    // empty string, which ends the walk in HasAncestorIn.
    const size_t slash = path.rfind('/');
    if (slash == wxString::npos || slash == 0) {
        return slash == 0 && path.length() > 1 ? wxString("/") : wxString();
    }
    return path.substr(0, slash);
}

// The walk starts at the path itself, so a path that is in the set counts as its own ancestor.
bool HasAncestorIn(const std::set<wxString>& dirs, const wxString& path) {
    if (dirs.empty()) {
        return false;
    }
    for (wxString dir = path; !dir.empty(); dir = ParentOf(dir)) {
        if (dirs.count(dir)) {
            return true;
        }
    }
    return false;
}

// Some path of the set lies strictly below the directory: one range lookup.
bool HasPathBelow(const std::set<wxString>& paths, const wxString& dir) {
    // The added separator keeps siblings out: "/a/b/" matches "/a/b/c" but not "/a/bc". Paths with
    // one prefix stand together in the sorted set, so looking at the first entry not below the
    // prefix is enough.
    const wxString prefix = dir + "/";
    auto it = paths.lower_bound(prefix);
    return it != paths.end() && it->StartsWith(prefix);
}

void EraseBelow(std::set<wxString>& paths, const wxString& dir, bool includingDir) {
    if (includingDir) {
        paths.erase(dir);
    }
    const wxString prefix = dir + "/";
    auto it = paths.lower_bound(prefix);
    // The sorted order lets the loop stop at the first path without the prefix; erase returns the
    // next valid iterator.
    while (it != paths.end() && it->StartsWith(prefix)) {
        it = paths.erase(it);
    }
}

void PublishPath(const std::function<void(wxEvent&)>& publish, wxEventType type, const wxString& path) {
    wxCommandEvent event(type);
    event.SetString(path);
    publish(event);
}

}  // namespace

wxString StripTrailingSeparator(const wxString& path) {
    wxString stripped = path;
    while (stripped.length() > 1 && stripped.Last() == '/') {
        stripped.RemoveLast();
    }
    return stripped;
}

bool IsAtOrBelow(const wxString& path, const wxString& dir) {
    return path == dir || path.StartsWith(dir + "/");
}

PathKindType FileSystemProbeClass::Kind(const wxString& fullPath) {
    struct stat info;
    // Any failure of stat counts as missing, including a denied parent directory. Links are
    // followed, so a link to a directory is a PATH_DIR.
    if (stat(fullPath.utf8_str(), &info) != 0) {
        return PATH_MISSING;
    }
    return S_ISDIR(info.st_mode) ? PATH_DIR : PATH_FILE;
}

bool TagCacheProbeClass::HasDir(const wxString& dir) {
    return TagCache && TagCache->HasDir(dir);
}

bool TagCacheProbeClass::HasFullPath(const wxString& fullPath) {
    return TagCache && TagCache->HasFullPath(fullPath);
}

int64_t ClockClass::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The probes and the clock are kept by reference and must outlive the pass. The clock is already
// read here, so it must be fully constructed.
FileWatchPassClass::FileWatchPassClass(FileSystemProbeClass& fileSystem, TagCacheProbeClass& tagCache,
                                       ClockClass& clock)
    : LastWatcherEventTime(clock.NowMs()),
      IsWatchError(false),
      IsOverflow(false),
      FileSystem(fileSystem),
      TagCache(tagCache),
      Clock(clock) {}

void FileWatchPassClass::Record(int changeType, const wxString& path, const wxString& newPath, bool isOverflow) {
    // Even a notification that is filed nowhere restarts the quiet period.
    LastWatcherEventTime = Clock.NowMs();
    const wxString fullPath = StripTrailingSeparator(path);
    switch (changeType) {
        case FILE_WATCH_CREATE:
            RawCreated.insert(fullPath);
            break;
        case FILE_WATCH_DELETE:
            RawDeleted.insert(fullPath);
            break;
        case FILE_WATCH_MODIFY:
            RawModified.insert(fullPath);
            break;
        case FILE_WATCH_RENAME:
            // A second rename of the same old path replaces the earlier target; a chain from a to
            // b to c stays as two entries.
            RawRenamed[fullPath] = StripTrailingSeparator(newPath);
            break;
        case FILE_WATCH_ERROR:
            IsWatchError = true;
            break;
        case FILE_WATCH_WARNING:
            // Lost notifications: what changed meanwhile is unknown.
            if (isOverflow) {
                // The first flag makes a pass due even when no path was recorded; the second makes
                // that pass ask for a new watcher.
                IsOverflow = true;
                IsWatchError = true;
            }
            break;
        default:
            break;
    }
}

bool FileWatchPassClass::IsDue() {
    if (RawCreated.empty() && RawModified.empty() && RawDeleted.empty() && RawRenamed.empty() && !IsOverflow) {
        return false;
    }
    // The division drops the fraction: 2999 ms gives 2 and is not yet due, 3000 ms gives 3 and is.
    return (Clock.NowMs() - LastWatcherEventTime) / 1000 > QUIET_SECONDS;
}

void FileWatchPassClass::ClassifyPaths(std::set<wxString>& dirsOut, std::set<wxString>& filesOut,
                                       const std::set<wxString>& raw) {
    // Ascending order puts a directory before the paths inside it.
    for (const wxString& path : raw) {
        if (HasAncestorIn(dirsOut, path)) {
            continue;
        }
        const PathKindType kind = FileSystem.Kind(path);
        // The cache is asked for a directory first, then for a file. A temporary file that came
        // and went before the cache saw it fits neither and is dropped.
        if (kind == PATH_DIR || (kind == PATH_MISSING && TagCache.HasDir(path))) {
            dirsOut.insert(path);
        } else if (kind == PATH_FILE || (kind == PATH_MISSING && TagCache.HasFullPath(path))) {
            filesOut.insert(path);
        }
    }
}

bool FileWatchPassClass::IsOpen(const wxString& path) const {
    return std::find(OpenedFiles.begin(), OpenedFiles.end(), path) != OpenedFiles.end();
}

// The time of the last notification, the open files, the watched roots and the classified sets
// stay as they are.
void FileWatchPassClass::Clear() {
    RawCreated.clear();
    RawModified.clear();
    RawDeleted.clear();
    RawRenamed.clear();
    IsWatchError = false;
    IsOverflow = false;
}

FileWatchPassResultClass FileWatchPassClass::RunPass(const std::function<void(wxEvent&)>& publish) {
    FileWatchPassResultClass result;
    // Changes recorded under a rename's old or new path (the toolkit keeps
    // the old path for changes inside a moved directory) are told by one
    // created event for the new directory after the rename.
    std::set<wxString> touchedRenames;
    // This has to read the raw sets before Clear empties them. With "/s/a" renamed to "/s/b" and a
    // change reported for "/s/a/x.php", the rename of "/s/a" is marked.
    for (const auto& rename : RawRenamed) {
        for (const wxString& dir : {rename.first, rename.second}) {
            if (HasPathBelow(RawCreated, dir) || HasPathBelow(RawModified, dir) || HasPathBelow(RawDeleted, dir)) {
                touchedRenames.insert(rename.first);
            }
        }
    }
    // Each raw set is classified on its own, so a file created and then written in one burst can
    // be in both the created and the modified files.
    ClassifyPaths(CreatedDirectories, CreatedFiles, RawCreated);
    ClassifyPaths(ModifiedDirectories, ModifiedFiles, RawModified);
    ClassifyPaths(DeletedDirectories, DeletedFiles, RawDeleted);
    // Renames and the overflow flag are copied because Clear follows. Clearing this early means
    // that whatever is recorded while the events are published belongs to the next pass.
    const std::map<wxString, wxString> renames = RawRenamed;
    const bool overflow = IsOverflow;
    result.RecreateWatcher = IsWatchError;
    Clear();

    // Deleted and written again within the burst (a save through a temporary file).
    for (auto it = DeletedFiles.begin(); it != DeletedFiles.end();) {
        it = FileSystem.Kind(*it) == PATH_FILE ? DeletedFiles.erase(it) : std::next(it);
    }
    std::vector<std::pair<wxString, wxString>> kept;
    for (const auto& rename : renames) {
        if (FileSystem.Kind(rename.first) == PATH_FILE) {
            continue;  // the old name still names a file (a case-only rename)
        }
        // The rename event stands for both names, so neither gets a modified event of its own.
        ModifiedFiles.erase(rename.first);
        ModifiedFiles.erase(rename.second);
        // The path goes into the raw set that was just cleared, so it survives this pass. The time
        // of the last notification is unchanged, so the wait does not start anew.
        if (rename.first == rename.second) {
            RawModified.insert(rename.first);  // published by the next tick's pass
            continue;
        }
        kept.push_back(rename);
    }
    // Files below a created directory are re-tagged by its walk.
    for (const wxString& dir : CreatedDirectories) {
        EraseBelow(ModifiedFiles, dir, false);
    }
    for (const auto& rename : kept) {
        // The old name and everything below it did not vanish but moved, so its deletions are
        // dropped.
        for (auto* set : {&DeletedFiles, &DeletedDirectories}) {
            EraseBelow(*set, rename.first, true);
        }
        // Changes below either name are dropped here; the marks in touchedRenames bring them back
        // as one created event for the new directory.
        for (auto* set : {&CreatedFiles, &ModifiedFiles, &CreatedDirectories}) {
            EraseBelow(*set, rename.first, false);
            EraseBelow(*set, rename.second, false);
        }
        CreatedDirectories.erase(rename.second);
    }

    // ModifiedDirectories gets no event.
    for (const wxString& path : ModifiedFiles) {
        if (!IsOpen(path)) {
            PublishPath(publish, EVENT_FILE_EXTERNALLY_MODIFIED, path);
        }
    }
    for (const wxString& path : CreatedFiles) {
        PublishPath(publish, EVENT_FILE_EXTERNALLY_CREATED, path);
    }
    for (const wxString& path : DeletedFiles) {
        if (!IsOpen(path)) {
            PublishPath(publish, EVENT_FILE_EXTERNALLY_DELETED, path);
        }
    }
    for (const wxString& path : CreatedDirectories) {
        PublishPath(publish, EVENT_DIR_EXTERNALLY_CREATED, path);
    }
    for (const wxString& path : DeletedDirectories) {
        PublishPath(publish, EVENT_DIR_EXTERNALLY_DELETED, path);
    }
    for (const auto& rename : kept) {
        // The new name is probed now, and one that has vanished again is published as a file
        // rename.
        if (FileSystem.Kind(rename.second) == PATH_DIR) {
            RenameEventClass event(EVENT_DIR_RENAMED, rename.first, rename.second);
            publish(event);
            result.RenamedDirectories.push_back(rename);
            if (touchedRenames.count(rename.first)) {
                PublishPath(publish, EVENT_DIR_EXTERNALLY_CREATED, rename.second);
            }
        } else {
            RenameEventClass event(EVENT_FILE_RENAMED, rename.first, rename.second);
            publish(event);
        }
    }
    if (overflow) {
        for (const wxString& root : WatchedRoots) {
            PublishPath(publish, EVENT_DIR_EXTERNALLY_CREATED, StripTrailingSeparator(root));
        }
    }
    // A directory left over here would make the next ClassifyPaths skip the paths below it as
    // already taken.
    CreatedFiles.clear();
    ModifiedFiles.clear();
    DeletedFiles.clear();
    CreatedDirectories.clear();
    ModifiedDirectories.clear();
    DeletedDirectories.clear();
    return result;
}

}  // namespace qvn
