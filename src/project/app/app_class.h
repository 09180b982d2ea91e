// The hub that every feature and view holds: the app state, both task pools,
// the event sink through which features talk, the sequence runner, the
// preferences and the lists of registered features and views.
//
// Invariant: a feature or view is registered at most once, and every
// registered one is a handler of the event sink and of both pools.
//
// Threads: GUI thread only. Ownership: the application object owns the hub
// and everything it points at; the hub owns the event sink, the preferences
// and the tag-cache session; features and views belong to the factory.
#pragma once

#include <vector>

#include <soci/soci.h>
#include <wx/datetime.h>
#include <wx/filename.h>

#include "project/app/preferences_class.h"
#include "project/events.h"
#include "project/index/index_class.h"

class wxBookCtrlBase;
class wxTimer;

namespace qvn {

class AppStateClass;
class FeatureClass;
class FeatureViewClass;
class ProjectChangesClass;
class ProjectClass;
class RunningThreadsClass;
class SequenceRunnerClass;

class AppClass {
public:
    AppClass(wxTimer& timer, RunningThreadsClass& runningThreads, RunningThreadsClass& sequenceRunningThreads,
             SequenceRunnerClass& sequenceRunner, AppStateClass& appState);
    // Shutdown, then the members go (the session closes when still open).
    ~AppClass();

    AppClass(const AppClass&) = delete;
    AppClass& operator=(const AppClass&) = delete;

    // One worker for the sequence pool, then the preference defaults. Once,
    // first thing at start-up.
    void Init();

    // Registers the feature with the sink and both pools; a second call
    // with the same feature does nothing.
    void AddFeature(FeatureClass* feature);
    // The same for a view.
    void AddFeatureView(FeatureViewClass* view);
    // Unregisters the view from both pools, the sink and the list; the view
    // is not deleted. Unknown views are ignored.
    void RemoveFeatureView(FeatureViewClass* view);

    // Creates the global configuration object (the caller deleted the old
    // one), logs ERR_SETTINGS_DIRECTORY when the settings directory is
    // missing, lets every feature read its settings and every view register
    // its bindable commands.
    void LoadPreferences();
    // Writes the preferences, publishes EVENT_APP_PREFERENCES_SAVED (every
    // feature writes its keys), flushes and remembers the file's new time.
    void SavePreferences();
    // Remembers the settings file's modification time (when it exists) and
    // restarts the timer with its previous interval. Whoever writes the
    // settings file calls it, so that the write is not taken for an outside change.
    void UpdateConfigModifiedTime();
    // Every view adds its preference pages to the book.
    void AddPreferencesWindows(wxBookCtrlBase* book);

    // Whether the key is taken: by the selected profile (that command's
    // name is stored), else by a view other than skipView (that view fills
    // the name).
    bool IsShortcutDefined(int modifiers, int keyCode, wxString& commandName, FeatureViewClass* skipView) const;

    // Logs ERR_DIRECTORY_OPEN for each missing root of the enabled projects.
    void CheckSourceDirectories();
    // False, doing nothing, while a sequence runs; else the features add
    // their steps and the sequence runs.
    bool StartAppSequence();
    bool StartProjectsUpdatedSequence(const ProjectChangesClass& changes);
    bool StartProjectsWipeSequence(const std::vector<ProjectClass>& projects);

    void CloseTagCacheSession();
    // Whether the running application object is active; false without one.
    bool IsActive() const;

    // Shuts both pools down (no task can be queued afterwards) and removes
    // every feature and view from the pools and the sink. Safe to call more
    // than once; the application calls it before deleting the features so
    // that no late task event reaches a deleted handler.
    void Shutdown();

    // The settings file: "quorvin.ini" in the settings directory in use.
    static wxFileName PreferencesFile();

    AppStateClass& AppState;
    RunningThreadsClass& RunningThreads;
    RunningThreadsClass& SequenceRunningThreads;
    EventSinkClass EventSink;
    SequenceRunnerClass& SequenceRunner;
    PreferencesClass Preferences;
    wxDateTime ConfigModifiedTime;
    wxFileName TagCacheDbFileName;
    soci::session TagCacheSession;
    // The index factories the features register at application ready; every
    // index list of an indexing task is made from them.
    IndexFactoryListClass IndexFactories;
    wxTimer& Timer;
    std::vector<FeatureClass*> Features;
    std::vector<FeatureViewClass*> FeatureViews;

private:
    void Register(wxEvtHandler* handler);
    void Unregister(wxEvtHandler* handler);
};

}  // namespace qvn
