// The bookkeeping of the project file watcher, apart from the watcher object:
// filing each notification, and the pass that boils a finished burst down to
// a few created, modified, deleted and renamed events.
//
// Costs, by design: filing is one set or map insert per notification; the
// timer tick returns at once while nothing was recorded; a pass probes each
// recorded path once (one stat; for a vanished path at most two indexed
// queries on the tag cache) and skips, before probing, the paths below a
// directory that the same classification already took.
//
// On Linux the toolkit reports created and deleted directories with a
// trailing separator and renames without it, reports a renamed directory as
// deleted too, and keeps reporting the old path for changes inside a renamed
// directory; filing strips the separator and the pass drops what the rename
// already says (see RunPass).
//
// Threads: GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

namespace qvn {

class TagCacheClass;

// What a path is on disk.
enum PathKindType { PATH_MISSING = 0, PATH_FILE = 1, PATH_DIR = 2 };

// Answers what a path is now; the real one makes one stat per call.
class FileSystemProbeClass {
public:
    virtual ~FileSystemProbeClass() = default;
    virtual PathKindType Kind(const wxString& fullPath);
};

// Answers whether the tag cache knew a vanished path.
class TagCacheProbeClass {
public:
    explicit TagCacheProbeClass(TagCacheClass* tagCache = nullptr) : TagCache(tagCache) {}
    virtual ~TagCacheProbeClass() = default;
    // Some file of the cache lies below the directory.
    virtual bool HasDir(const wxString& dir);
    virtual bool HasFullPath(const wxString& fullPath);

    TagCacheClass* TagCache;  // not owned; null answers false
};

// Milliseconds of a monotonic clock.
class ClockClass {
public:
    virtual ~ClockClass() = default;
    virtual int64_t NowMs();
};

// The notification types the pass files (the toolkit's wxFSW_EVENT_* values).
enum FileWatchChangeType {
    FILE_WATCH_CREATE = 1,
    FILE_WATCH_DELETE = 2,
    FILE_WATCH_RENAME = 4,
    FILE_WATCH_MODIFY = 8,
    FILE_WATCH_WARNING = 64,
    FILE_WATCH_ERROR = 128,
};

// What the watcher object must do after a pass.
struct FileWatchPassResultClass {
    // The watcher reported an error or lost notifications: re-create it.
    bool RecreateWatcher = false;
    // Kept directory renames (old, new): move their watches.
    std::vector<std::pair<wxString, wxString>> RenamedDirectories;
};

class FileWatchPassClass {
public:
    FileWatchPassClass(FileSystemProbeClass& fileSystem, TagCacheProbeClass& tagCache, ClockClass& clock);

    // Files one notification; the paths lose a trailing separator. An
    // overflow warning (lost notifications) counts as a change and an error.
    void Record(int changeType, const wxString& path, const wxString& newPath = wxString(), bool isOverflow = false);

    // Something was recorded and 3 whole seconds passed since the last
    // notification.
    bool IsDue();

    // The pass: classification, the burst rules, then one published event per
    // change in this order: modified files not open, created files, deleted
    // files not open, created directories, deleted directories, renames (a
    // directory rename followed by a created event for the new directory
    // when changes below it were recorded), and after an overflow a created
    // event for each of WatchedRoots.
    FileWatchPassResultClass RunPass(const std::function<void(wxEvent&)>& publish);

    // Puts the raw paths that lie in a directory into the directories out,
    // the others into the files out; vanished paths the cache never knew are
    // dropped, and paths below a directory taken here are not added.
    void ClassifyPaths(std::set<wxString>& dirsOut, std::set<wxString>& filesOut, const std::set<wxString>& raw);

    // Forgets everything recorded (the watcher stopped).
    void Clear();

    std::set<wxString> RawCreated;
    std::set<wxString> RawModified;
    std::set<wxString> RawDeleted;
    std::map<wxString, wxString> RawRenamed;
    int64_t LastWatcherEventTime;
    bool IsWatchError;
    bool IsOverflow;
    // Full paths of the open files; a path open twice is listed twice.
    std::vector<wxString> OpenedFiles;
    // The source roots being watched, re-announced after an overflow.
    std::vector<wxString> WatchedRoots;

    std::set<wxString> CreatedFiles, ModifiedFiles, DeletedFiles;
    std::set<wxString> CreatedDirectories, ModifiedDirectories, DeletedDirectories;

private:
    bool IsOpen(const wxString& path) const;

    FileSystemProbeClass& FileSystem;
    TagCacheProbeClass& TagCache;
    ClockClass& Clock;
};

// The path without a trailing separator (the root stays "/").
wxString StripTrailingSeparator(const wxString& path);

// The path is the directory itself or lies below it.
bool IsAtOrBelow(const wxString& path, const wxString& dir);

}  // namespace qvn
