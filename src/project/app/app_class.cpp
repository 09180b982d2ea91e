/*
 * Keeps features and views wired to the event sink and to both task pools, and drives the work
 * that spans them: settings, shortcut lookup and the three sequences. The list of registered
 * objects and their handler registration change together through one Register and Unregister pair.
 * Each sequence start takes the same path: refuse while the runner is busy, log missing source
 * roots, let the features add steps, then run. Shutdown must come while the registered objects
 * still exist, because it passes their pointers on.
 */
#include "project/app/app_class.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/timer.h>

#include "project/tasks/action_class.h"
#include "project/state/app_services.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/state/errors.h"
#include "project/app/feature_class.h"
#include "project/view/feature_view_class.h"
#include "project/files/file_modified_check.h"
#include "project/tasks/sequence_class.h"

namespace qvn {

namespace {

// Compares addresses, not contents, so two separate objects in the same state count as different
// items.
template <typename T>
bool Contains(const std::vector<T*>& list, T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// The references are only stored, so the pools must outlive this object: the destructor still
// calls them.
AppClass::AppClass(wxTimer& timer, RunningThreadsClass& runningThreads, RunningThreadsClass& sequenceRunningThreads,
                   SequenceRunnerClass& sequenceRunner, AppStateClass& appState)
    : AppState(appState),
      RunningThreads(runningThreads),
      SequenceRunningThreads(sequenceRunningThreads),
      SequenceRunner(sequenceRunner),
      TagCacheDbFileName(TagCacheAsset()),
      Timer(timer) {}

AppClass::~AppClass() {
    Shutdown();
}

void AppClass::Init() {
    // Must run before sequence tasks are queued, so that the limit of one worker already holds for
    // the first of them.
    SequenceRunningThreads.SetMaxThreads(1);
    Preferences.Init();
}

void AppClass::Register(wxEvtHandler* handler) {
    EventSink.PushHandler(handler);
    RunningThreads.AddEventHandler(handler);
    SequenceRunningThreads.AddEventHandler(handler);
}

void AppClass::Unregister(wxEvtHandler* handler) {
    // Undoes Register with the sink last, so the handler leaves both pools while it is still in
    // the sink.
    RunningThreads.RemoveEventHandler(handler);
    SequenceRunningThreads.RemoveEventHandler(handler);
    EventSink.RemoveHandler(handler);
}

void AppClass::AddFeature(FeatureClass* feature) {
    // Without the duplicate check the same handler would be passed to the sink and both pools a
    // second time.
    if (feature && !Contains(Features, feature)) {
        Features.push_back(feature);
        Register(feature);
    }
}

void AppClass::AddFeatureView(FeatureViewClass* view) {
    if (view && !Contains(FeatureViews, view)) {
        FeatureViews.push_back(view);
        Register(view);
    }
}

void AppClass::RemoveFeatureView(FeatureViewClass* view) {
    auto found = std::find(FeatureViews.begin(), FeatureViews.end(), view);
    // Ends here for a view that was never added, so Unregister sees only handlers that Register
    // has seen.
    if (found == FeatureViews.end()) {
        return;
    }
    Unregister(view);
    FeatureViews.erase(found);
}

void AppClass::Shutdown() {
    RunningThreads.Shutdown();
    SequenceRunningThreads.Shutdown();
    for (FeatureClass* feature : Features) {
        Unregister(feature);
    }
    for (FeatureViewClass* view : FeatureViews) {
        Unregister(view);
    }
    // Empty lists make a repeated call, such as the destructor's after an explicit one, find no
    // handler left to unregister.
    Features.clear();
    FeatureViews.clear();
}

wxFileName AppClass::PreferencesFile() {
    wxFileName file = SettingsDirAsset();
    // Replaces only the name and extension; the directory from SettingsDirAsset stays.
    file.SetFullName("quorvin.ini");
    return file;
}

void AppClass::LoadPreferences() {
    // A false result is logged but does not stop the load: InitConfig has then installed a
    // configuration over the temporary file, and the features read from that one.
    if (!PreferencesClass::InitConfig()) {
        EditorLogError(ERR_SETTINGS_DIRECTORY, SettingsDirAsset().GetPath());
    }
    wxConfigBase* config = wxConfigBase::Get();
    for (FeatureClass* feature : Features) {
        feature->LoadPreferences(config);
    }
    for (FeatureViewClass* view : FeatureViews) {
        // Preferences.Load hands this list to the key profile loader, so the views have to fill it
        // before that call. It is not emptied here; ClearAllShortcuts does that.
        view->AddKeyboardShortcuts(Preferences.DefaultShortcuts);
    }
}

void AppClass::SavePreferences() {
    Preferences.Save();
    wxCommandEvent saved(EVENT_APP_PREFERENCES_SAVED, 0);
    EventSink.Publish(saved);
    // Preferences.Save has already flushed, but the features write their keys during the Publish
    // above, so a second flush is needed to get those to disk.
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Flush();
    }
    // Has to follow the last flush, or the remembered time would be older than the file.
    UpdateConfigModifiedTime();
}

void AppClass::UpdateConfigModifiedTime() {
    wxFileName file = PreferencesFile();
    // When the file is missing, the earlier ConfigModifiedTime stays as it was.
    if (file.FileExists()) {
        ConfigModifiedTime = FileModifiedTime(file);
    }
    int interval = Timer.GetInterval();
    // A timer that has no interval yet gets 1000 ms: 250 stays 250, 0 becomes 1000. Restarting
    // also puts the next tick a full interval away.
    Timer.Start(interval > 0 ? interval : 1000, wxTIMER_CONTINUOUS);
}

void AppClass::AddPreferencesWindows(wxBookCtrlBase* book) {
    for (FeatureViewClass* view : FeatureViews) {
        view->AddPreferenceWindow(book);
    }
}

bool AppClass::IsShortcutDefined(int modifiers, int keyCode, wxString& commandName,
                                 FeatureViewClass* skipView) const {
    // The key goes to text and back so that the profile is searched with the form
    // ShortcutFromString produces. The views below get the raw values.
    KeyBindClass shortcut = ShortcutFromString(ShortcutToString(modifiers, keyCode));
    if (Preferences.KeyProfiles.GetCount() > 0) {
        const KeyProfileClass* profile = Preferences.KeyProfiles.GetSelProfile();
        const KeyCmdClass* cmd =
            profile ? profile->FindCmdBoundTo(shortcut.GetModifiers(), shortcut.GetKeyCode()) : nullptr;
        if (cmd) {
            commandName = cmd->GetName();
            return true;
        }
    }
    for (FeatureViewClass* view : FeatureViews) {
        // The first view that claims the key ends the search, so the order of registration decides
        // whose command name is reported.
        if (view != skipView && view->IsShortcutDefined(modifiers, keyCode, commandName)) {
            return true;
        }
    }
    return false;
}

void AppClass::CheckSourceDirectories() {
    for (const ProjectClass& project : AppState.Projects) {
        if (!project.IsEnabled) {
            continue;
        }
        for (const SourceClass& source : project.Sources) {
            if (!source.RootDirectory.DirExists()) {
                // Without the separator flag the logged path has no trailing separator, as in
                // C:\src. A missing root is only logged; the sequence that asked for the check
                // still goes on.
                EditorLogError(ERR_DIRECTORY_OPEN, source.RootDirectory.GetPath(wxPATH_GET_VOLUME, wxPATH_NATIVE));
            }
        }
    }
}

bool AppClass::StartAppSequence() {
    // Tested before the features are asked, so that no steps are added while the runner is working
    // through earlier ones.
    if (SequenceRunner.IsRunning()) {
        return false;
    }
    CheckSourceDirectories();
    for (FeatureClass* feature : Features) {
        feature->AddAppStartSequenceSteps();
    }
    SequenceRunner.Run();
    return true;
}

bool AppClass::StartProjectsUpdatedSequence(const ProjectChangesClass& changes) {
    // On false, no feature has seen these changes, so the caller still has to deliver them.
    if (SequenceRunner.IsRunning()) {
        return false;
    }
    CheckSourceDirectories();
    for (FeatureClass* feature : Features) {
        feature->AddProjectsUpdatedSequenceSteps(changes);
    }
    SequenceRunner.Run();
    return true;
}

bool AppClass::StartProjectsWipeSequence(const std::vector<ProjectClass>& projects) {
    if (SequenceRunner.IsRunning()) {
        return false;
    }
    CheckSourceDirectories();
    for (FeatureClass* feature : Features) {
        feature->AddProjectsWipeSequenceSteps(projects);
    }
    // Runs only after the last feature has added its steps.
    SequenceRunner.Run();
    return true;
}

void AppClass::CloseTagCacheSession() {
    CloseSession(TagCacheSession);
}

bool AppClass::IsActive() const {
    // A console program (the tests) has an application object that is no wxApp.
    const wxApp* app = dynamic_cast<const wxApp*>(wxAppConsole::GetInstance());
    // The cast gives null both for a missing application object and for one of another type, so
    // one test covers both.
    return app && app->IsActive();
}

}  // namespace qvn
