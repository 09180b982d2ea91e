// The project file watcher: watches every source directory of the enabled
// projects that lies on a local, writable, fixed volume ("FileWatcher/Enabled"
// switches it), collects the toolkit's notifications, and 3 to 4 seconds
// after a burst ends publishes one created, modified, deleted or renamed
// event per change through the app's sink (FileWatchPassClass). Modifications
// and deletions of open files are left to the modification check.
//
// Costs: one inotify watch per directory of the watched sources (the
// toolkit's AddTree walks directories only) and no polling of files; the
// timer tick returns at once when nothing was recorded.
//
// Threads: GUI thread only; the volume list is read on a worker of the first
// pool and arrives as EVENT_VOLUME_LIST_COMPLETE.
#pragma once

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/timer.h>

#include "features/file_watcher/file_watch_pass_class.h"
#include "project/app/feature_class.h"

namespace qvn {

class GlobalsClass;
class VolumeListEventClass;

class FileWatcherFeatureClass : public FeatureClass {
public:
    // A null clock means the system's steady clock.
    FileWatcherFeatureClass(AppClass& app, GlobalsClass& globals, ClockClass* clock = nullptr);
    ~FileWatcherFeatureClass() override;

    // Reads "FileWatcher/Enabled"; a missing key keeps the current value.
    void LoadPreferences(wxConfigBase* config) override;

    void AddOpenedFile(const wxString& fullPath);
    // Removes every entry equal to the path.
    void RemoveOpenedFile(const wxString& fullPath);

    // Watches the qualifying sources; nothing when disabled or before the
    // volume list arrived. A source whose tree cannot be watched (the inotify
    // watch limit) is logged once as a warning; the others are still watched.
    void StartWatch();
    // Deletes the watcher, reports source directories that vanished, and
    // watches again.
    void RecreateWatcher();
    // Directories being watched; 0 without a watcher.
    size_t GetWatchedPathsCount() const;

    // Adds one recursive tree watch; false when the toolkit failed (its own
    // messages are kept out of the log). Tests replace it.
    virtual bool AddTreeWatch(const wxFileName& dir);
    // Tells the user which source directories are gone. Tests replace it.
    virtual void ShowMissingSources(const wxString& message);

    // The timer's work: runs the pass once the burst is over.
    void RunDuePass();
    void OnTimer(wxTimerEvent& event);
    void OnFsWatcher(wxFileSystemWatcherEvent& event);

    GlobalsClass& Globals;
    bool Enabled;
    wxTimer Timer;
    wxFileSystemWatcher* Watcher;
    bool HasVolumeList;

private:
    void OnAppReady(wxCommandEvent& event);
    void OnAppExit(wxCommandEvent& event);
    void OnPreferencesSaved(wxCommandEvent& event);
    void OnVolumeListComplete(VolumeListEventClass& event);
    void DeleteWatcher();
    void MoveWatches(const wxString& oldDir, const wxString& newDir);

    FileSystemProbeClass DiskProbe;
    TagCacheProbeClass CacheProbe;
    ClockClass SystemClock;

public:
    FileWatchPassClass Pass;
};

}  // namespace qvn
