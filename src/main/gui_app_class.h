// The application object: everything that lives for the whole run is one of
// its members, constructed in this order and destroyed in reverse: the
// timer, the features' task pool, the sequence pool, the sequence runner, the
// app state, the SQL globals, the JavaScript tag cache, the hub, the
// tag-cache globals and the feature factory.
//
// Start-up (OnInit): hub defaults, features (then the project feature through
// the hook), their registration, SQLite, the command line, the main frame and
// its views, the preferences, the command-line files queued as open-file
// commands, and the application timer (1000 ms). The first tick publishes
// EVENT_APP_READY and starts the app-start sequence when a settings directory
// is configured; later ticks check the settings file for outside changes.
//
// Threads: GUI thread only.
#pragma once

#include <vector>

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/timer.h>

#include "main/feature_factory_class.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_services.h"
#include "project_sql/sql_globals_class.h"
#include "project_php/globals_class.h"
#include "project/state/app_state.h"
#include "project/tasks/sequence_class.h"

namespace qvn {

class FilesModifiedEventClass;
class GuiAppClass;
class MainFrameClass;

// The window id of the settings-file check (and the timer's id).
extern const int ID_PREFERENCES_FILE_CHECK;
// Menu ids the application object answers while no main frame may exist.
enum { ID_APP_NEW_FILE = 6000, ID_APP_OPEN_FILE = 6001 };

// The application timer: the first tick makes the application ready, later
// ticks queue a check of the settings file on the features' pool.
class AppTimerClass : public wxTimer {
public:
    explicit AppTimerClass(GuiAppClass& app);
    ~AppTimerClass() override;

    void Notify() override;
    // The check's result: asks once per outside change whether to reload.
    void OnPreferencesFileChecked(FilesModifiedEventClass& event);
    void OnCheckComplete(ActionEventClass& event);

private:
    void QueuePreferencesCheck();

    GuiAppClass& App;
    // One check at a time: set while a queued check has not reported.
    bool CheckPending;
    wxDateTime CheckQueuedAt;
    bool Prompting;
};

class GuiAppClass : public wxApp {
public:
    GuiAppClass();
    // Stops the timer, shuts the pools down, deletes the features, closes the
    // sessions, cleans up ICU and SQLite; then the members go in reverse.
    ~GuiAppClass() override;

    // When the help text was asked for, start-up ends after printing it and
    // OnRun ends the program with exit code 0.
    bool OnInit() override;
    int OnRun() override;
    // The files to open from the command line; false when the help text or
    // the version was asked for (start-up ends). A malformed line is reported and gives no files.
    bool ParseCommandLine(std::vector<wxString>& files);
    MainFrameClass* CreateMainFrame();
    void CreateFrameViews(MainFrameClass* frame);
    // The hub's settings, then the application preferences; the selected
    // shortcut profile is attached to the window when it is a frame.
    void LoadPreferences(wxWindow* window);

    // Asks whether to reload the settings file changed outside (Yes/No box).
    virtual bool AskReloadPreferences();

    void OnActivateApp(wxActivateEvent& event);
    void OnNewFileCommand(wxCommandEvent& event);
    void OnOpenFileCommand(wxCommandEvent& event);

    // Create the project feature and append it; create its view and append it.
    virtual void CreateProjectFeature(std::vector<FeatureClass*>& features) = 0;
    virtual void CreateProjectView(FeatureFactoryClass& factory) = 0;
    virtual wxString GetAppTitle() = 0;

    AppTimerClass Timer;
    RunningThreadsClass RunningThreads;
    RunningThreadsClass SequenceRunningThreads;
    SequenceRunnerClass SequenceRunner;
    AppStateClass AppState;
    SqlGlobalsClass SqlGlobals;
    JsTagCacheClass JsTagCache;
    AppClass App;
    GlobalsClass Globals;
    FeatureFactoryClass FeatureFactory;
    bool IsAppReady;
    bool HelpShown;  // the command line asked for the usage text
};

// What ParseCommandLineArgs returns besides 0 and an error count.
constexpr int COMMAND_LINE_HELP = -1;
constexpr int COMMAND_LINE_VERSION = -2;
// The exit code of a malformed command line.
constexpr int COMMAND_LINE_ERROR_EXIT = 2;

// Parses the program's arguments (argv[0] is the program): the option
// "f"/"file" names a file to open, "p"/"project" is accepted and unused,
// "h"/"help" shows the usage, "version" prints "Quorvin " and the version.
// Returns COMMAND_LINE_HELP or COMMAND_LINE_VERSION after printing, 0 when
// parsed (files holds the "file" value when given), else the parser's error
// count (no files). The usage asked for and the version go to stdout; errors
// and the usage after them go to stderr.
int ParseCommandLineArgs(const std::vector<wxString>& args, std::vector<wxString>& files);

// The command line read before the toolkit starts, so that the usage and the
// version need no display: 0 after the usage or the version was printed,
// COMMAND_LINE_ERROR_EXIT after a malformed line or a file name that is not
// valid UTF-8 (told on stderr, escaped), -1 when the program goes on.
// The toolkit's own options (such as "--display") are let through.
int CommandLineExitCode(int argc, char** argv);

}  // namespace qvn
