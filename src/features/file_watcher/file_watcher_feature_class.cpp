/*
 * Keeps a toolkit watcher on the enabled source directories and passes its notifications to the
 * bookkeeping object. When the application is ready the timer starts and the list of volumes is
 * requested; its arrival lets StartWatch add one tree for each source on a local volume. From then
 * on notifications are only recorded, and a timer tick runs the pass once the burst is over, then
 * moves or re-creates watches as the result asks. The watcher pointer is null before the first
 * start and after DeleteWatcher.
 */
#include "features/file_watcher/file_watcher_feature_class.h"

#include <algorithm>

#include <wx/config.h>
#include <wx/fswatcher.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/state/errors.h"
#include "project/app/app_events.h"
#include "project/files/file_events.h"
#include "project/files/volume_list_action_class.h"
#include "project_php/globals_class.h"

namespace qvn {

namespace {

const char* const ENABLED_KEY = "FileWatcher/Enabled";
const int ID_FILE_WATCHER_TIMER = wxNewId();
// create, delete, rename, modify, warning, error
const int WATCH_EVENTS = 207;

// Counts the warnings and errors that the toolkit logs meanwhile.
class CountingLogClass : public wxLog {
public:
    int Problems = 0;

protected:
    void DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&) override {
        // Lower levels are more severe, so this counts warnings and errors and leaves out plain
        // messages. Nothing is forwarded, so what is logged meanwhile is not shown.
        if (level <= wxLOG_Warning) {
            ++Problems;
        }
    }
};

}  // namespace

// The pass keeps references to the probes and the clock and reads the clock while it is
// constructed, so those members must be declared before it. A given clock replaces the system one
// and is not owned.
FileWatcherFeatureClass::FileWatcherFeatureClass(AppClass& app, GlobalsClass& globals, ClockClass* clock)
    : FeatureClass(app),
      Globals(globals),
      Enabled(true),
      Timer(this, ID_FILE_WATCHER_TIMER),
      Watcher(nullptr),
      HasVolumeList(false),
      CacheProbe(&globals.TagCache),
      Pass(DiskProbe, CacheProbe, clock ? *clock : SystemClock) {
    Bind(EVENT_APP_READY, &FileWatcherFeatureClass::OnAppReady, this);
    Bind(EVENT_APP_EXIT, &FileWatcherFeatureClass::OnAppExit, this);
    Bind(wxEVT_TIMER, &FileWatcherFeatureClass::OnTimer, this, ID_FILE_WATCHER_TIMER);
    Bind(wxEVT_FSWATCHER, &FileWatcherFeatureClass::OnFsWatcher, this);
    Bind(EVENT_APP_PREFERENCES_SAVED, &FileWatcherFeatureClass::OnPreferencesSaved, this);
    Bind(EVENT_VOLUME_LIST_COMPLETE, &FileWatcherFeatureClass::OnVolumeListComplete, this);
}

// The timer and the watcher go first, so neither can send an event to a half-dismantled object.
// After OnAppExit both steps are repeated without effect.
FileWatcherFeatureClass::~FileWatcherFeatureClass() {
    Timer.Stop();
    DeleteWatcher();
    Unbind(EVENT_APP_READY, &FileWatcherFeatureClass::OnAppReady, this);
    Unbind(EVENT_APP_EXIT, &FileWatcherFeatureClass::OnAppExit, this);
    Unbind(wxEVT_TIMER, &FileWatcherFeatureClass::OnTimer, this, ID_FILE_WATCHER_TIMER);
    Unbind(wxEVT_FSWATCHER, &FileWatcherFeatureClass::OnFsWatcher, this);
    Unbind(EVENT_APP_PREFERENCES_SAVED, &FileWatcherFeatureClass::OnPreferencesSaved, this);
    Unbind(EVENT_VOLUME_LIST_COMPLETE, &FileWatcherFeatureClass::OnVolumeListComplete, this);
}

void FileWatcherFeatureClass::LoadPreferences(wxConfigBase* config) {
    if (config) {
        // The current value is the default, so a missing key changes nothing.
        config->Read(ENABLED_KEY, &Enabled, Enabled);
    }
}

void FileWatcherFeatureClass::AddOpenedFile(const wxString& fullPath) {
    Pass.OpenedFiles.push_back(fullPath);
}

void FileWatcherFeatureClass::RemoveOpenedFile(const wxString& fullPath) {
    auto& opened = Pass.OpenedFiles;
    opened.erase(std::remove(opened.begin(), opened.end(), fullPath), opened.end());
}

void FileWatcherFeatureClass::OnAppReady(wxCommandEvent& event) {
    event.Skip();
    App.RunningThreads.Queue(new VolumeListActionClass(-1));
    // The timer need not wait for the volume list, since a tick returns at once while nothing is
    // recorded. This short interval lasts until the first pass.
    Timer.Start(250);
}

void FileWatcherFeatureClass::OnVolumeListComplete(VolumeListEventClass& event) {
    App.AppState.LocalVolumes = event.Volumes;
    App.AppState.OtherVolumes = event.OtherVolumes;
    HasVolumeList = true;
    StartWatch();
}

// Trouble with single directories of a tree may be logged without making AddTree fail, so success
// also requires that nothing was logged. The previous log target must be back before the counter
// goes out of scope, or the log would keep a dangling pointer.
bool FileWatcherFeatureClass::AddTreeWatch(const wxFileName& dir) {
    CountingLogClass counter;
    wxLog* previous = wxLog::SetActiveTarget(&counter);
    const bool added = Watcher->AddTree(dir, WATCH_EVENTS, wxString());
    wxLog::SetActiveTarget(previous);
    return added && counter.Problems == 0;
}

// Existing watches are not removed here; RecreateWatcher and OnPreferencesSaved do that before
// they call. Without the volume list it returns early, because no source could be told to be
// local.
void FileWatcherFeatureClass::StartWatch() {
    Pass.IsWatchError = false;
    if (!Enabled || !HasVolumeList) {
        return;
    }
    if (!Watcher) {
        Watcher = new wxFileSystemWatcher();
        Watcher->SetOwner(this);
    }
    Pass.WatchedRoots.clear();
    wxString failed;
    for (const SourceClass& source : App.AppState.AllEnabledPhpSources()) {
        wxFileName dir = source.RootDirectory;
        // A source on another volume or without a directory is passed over silently and does not
        // count as failed.
        if (!App.AppState.IsOnLocalVolume(dir) || !dir.DirExists()) {
            continue;
        }
        // This changes the local copy, not the source's own file name; a link is then watched
        // itself instead of its target.
        dir.DontFollowLink();
        if (AddTreeWatch(dir)) {
            Pass.WatchedRoots.push_back(dir.GetPath());
        } else {
            failed += (failed.empty() ? "" : ", ") + dir.GetPath();
        }
    }
    // The failures are gathered so that one warning names all the directories.
    if (!failed.empty()) {
        EditorLogWarningFix(_("Could not watch these source directories for outside changes: ") + failed,
                            _("The system's limit of watched directories may be reached; raise "
                              "\"fs.inotify.max_user_watches\" (sysctl) and restart Quorvin."));
    }
}

size_t FileWatcherFeatureClass::GetWatchedPathsCount() const {
    return Watcher ? static_cast<size_t>(Watcher->GetWatchedPathsCount()) : 0;
}

void FileWatcherFeatureClass::OnFsWatcher(wxFileSystemWatcherEvent& event) {
    const int type = event.GetChangeType();
    const bool overflow = type == wxFSW_EVENT_WARNING && event.GetWarningType() == wxFSW_WARNING_OVERFLOW;
    // Only a rename has a second path to file; the other types pass an empty one.
    const wxString newPath = type == wxFSW_EVENT_RENAME ? event.GetNewPath().GetFullPath() : wxString();
    Pass.Record(type, event.GetPath().GetFullPath(), newPath, overflow);
}

void FileWatcherFeatureClass::OnTimer(wxTimerEvent&) {
    RunDuePass();
}

void FileWatcherFeatureClass::RunDuePass() {
    if (!Pass.IsDue()) {
        return;
    }
    // Message boxes run their own event loop, and a tick in there could start a second pass inside
    // this one. The timer therefore rests until the watches are settled.
    Timer.Stop();
    const FileWatchPassResultClass result = Pass.RunPass([this](wxEvent& e) { App.EventSink.Publish(e); });
    if (Watcher) {
        for (const auto& rename : result.RenamedDirectories) {
            MoveWatches(rename.first, rename.second);
        }
    }
    if (result.RecreateWatcher) {
        RecreateWatcher();
    }
    // With one tick a second, a pass runs roughly 3 to 4 seconds after the last notification.
    Timer.Start(1000);
}

void FileWatcherFeatureClass::MoveWatches(const wxString& oldDir, const wxString& newDir) {
    // The toolkit's RemoveTree walks the old path, which is gone: remove the
    // watches one by one.
    wxArrayString paths;
    // The paths are copied into a local array, so removing watches does not disturb the loop.
    Watcher->GetWatchedPaths(&paths);
    bool watched = false;
    for (const wxString& path : paths) {
        if (IsAtOrBelow(StripTrailingSeparator(path), oldDir)) {
            Watcher->Remove(wxFileName::DirName(path));
            watched = true;
        }
    }
    // A directory that had no watch under its old name gets none under the new one. Otherwise the
    // tree is added afresh, so later notifications carry the new path.
    if (watched) {
        wxFileName dir = wxFileName::DirName(newDir);
        dir.DontFollowLink();
        AddTreeWatch(dir);
    }
}

void FileWatcherFeatureClass::DeleteWatcher() {
    if (Watcher) {
        Watcher->RemoveAll();
        // The owner is detached before the deletion, and the null pointer turns a second call into
        // a no-op.
        Watcher->SetOwner(nullptr);
        delete Watcher;
        Watcher = nullptr;
    }
}

void FileWatcherFeatureClass::RecreateWatcher() {
    // The old watcher goes before the message box opens, so it records nothing while the user
    // reads. StartWatch looks at the directories again afterwards and skips those still missing.
    DeleteWatcher();
    wxString missing;
    for (const SourceClass& source : App.AppState.AllEnabledPhpSources()) {
        if (!source.RootDirectory.DirExists()) {
            missing += source.RootDirectory.GetPath() + "\n";
        }
    }
    if (!missing.empty()) {
        ShowMissingSources(_("The following source directories have been detected as deleted from your system. If "
                             "you intend to delete those permanently, you should go to File ... Projects and remove "
                             "the source directories.\n") +
                           missing);
    }
    StartWatch();
}

void FileWatcherFeatureClass::ShowMissingSources(const wxString& message) {
    wxMessageBox(message, _("Warning"), wxOK | wxICON_WARNING, nullptr);
}

void FileWatcherFeatureClass::OnPreferencesSaved(wxCommandEvent& event) {
    event.Skip();
    // With false no configuration object is created on demand; when there is none, the setting is
    // not stored.
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Write(ENABLED_KEY, Enabled);
    }
    if (Watcher) {
        // The watcher object is kept but emptied. If watching was switched off, StartWatch returns
        // early and it stays empty; otherwise the roots are added to it again.
        Watcher->RemoveAll();
    }
    StartWatch();
}

void FileWatcherFeatureClass::OnAppExit(wxCommandEvent& event) {
    event.Skip();
    Timer.Stop();
    DeleteWatcher();
}

}  // namespace qvn
