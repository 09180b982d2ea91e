// The real application object under test: a SingleProjectAppClass started
// with temporary home, working, executable and settings directories, with a
// probe feature that records what the application publishes, and answers for
// the questions the application would ask the user.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/log.h>
#include <wx/string.h>

#include "features/single_project/single_project_view_class.h"
#include "main/single_project_app_class.h"
#include "project/app/feature_class.h"
#include "project/tasks/sequence_class.h"
#include "support/choice_events.h"

namespace qvn {
class CodeControlClass;
}

namespace qvn_test {

// Keeps every log record while it lives.
class LogKeeperClass : public wxLog {
public:
    LogKeeperClass() : Old(wxLog::SetActiveTarget(this)) {}
    ~LogKeeperClass() override { wxLog::SetActiveTarget(Old); }
    std::vector<wxString> Records;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { Records.push_back(text); }

private:
    wxLog* Old;
};

// Records the app-wide events it receives, in order, by name.
class ProbeFeatureClass : public qvn::FeatureClass {
public:
    explicit ProbeFeatureClass(qvn::AppClass& app);
    ~ProbeFeatureClass() override;

    void AddAppStartSequenceSteps() override;
    void AddProjectsUpdatedSequenceSteps(const qvn::ProjectChangesClass& changes) override;
    size_t Count(const wxString& name) const;

    std::vector<wxString> Seen;
    std::vector<wxString> OpenedFiles;
    int AppStartStepsRun = 0;
    int ProjectsUpdatedSequences = 0;
    bool VetoNextExit = false;
};

// The New Project view with the directory chooser answered by the test.
class TestProjectViewClass : public qvn::SingleProjectViewClass {
public:
    using SingleProjectViewClass::SingleProjectViewClass;
    bool ConfirmStopBackgroundTasks() override;
    wxString ChooseProjectDirectory() override;
    void ShowProjectList(const wxString& text) override;
    // Adds the page "Probe Page" to the preferences dialog.
    void AddPreferenceWindow(wxBookCtrlBase* book) override;

    static wxString ChosenDirectory;
    static int Confirmations;
    static bool ConfirmAnswer;
    static wxString ShownList;
};

class TestAppClass : public qvn::SingleProjectAppClass {
public:
    void CreateProjectFeature(std::vector<qvn::FeatureClass*>& features) override;
    void CreateProjectView(qvn::FeatureFactoryClass& factory) override;
    bool AskReloadPreferences() override;

    ProbeFeatureClass* Probe = nullptr;
    int ReloadQuestions = 0;
    bool ReloadAnswer = true;
};

// True when the application started without a configured settings
// directory (the tests named FirstRun, run on their own).
bool IsFirstRun();
// True when the application started for the debugger tests (the tests named
// ApplicationDebugger, run on their own): the command line opened the loop
// script and the listener takes a port the system chose ("Debugger/Port=0").
bool IsDebuggerRun();
wxString DebuggerScript();
// True when the application started for the command-line tests (the tests
// named ApplicationCommandLineClass, run on their own): the command line
// opened CommandLineClassFile, a namespaced class file outside every project.
bool IsCommandLineClassRun();
wxString CommandLineClassFile();

// wx assertions raised so far, and the addresses given to the browser.
extern std::atomic<int> AssertionsFired;
extern std::vector<wxString> BrowserLaunches;

// The running application and the temporary directories.
TestAppClass& RunningApp();
// Root of the temporary directories (with a trailing separator): home/,
// work/, bin/, settings/ (the configured settings directory) and www/.
wxString TempRoot();
// The settings file of the running application.
wxString SettingsFile();

// Runs the event loop until the condition holds or ms pass.
bool RunUntil(const std::function<bool()>& condition, int ms = 10000);
void RunFor(int ms);

// Real key presses into the focused window, each waited for until the
// program has had it (support/key_arrival.h); Type presses the shifted
// characters of a US keyboard with Shift.
void Press(int key, int modifiers = wxMOD_NONE);
void Type(const std::string& text);
// "label|image" of the completion popup's rows of the editor, or "no popup".
std::string PopupRows(qvn::CodeControlClass* control);

// Set when the probe feature is deleted (the application's teardown).
extern std::atomic<bool> ProbeDeleted;

}  // namespace qvn_test
