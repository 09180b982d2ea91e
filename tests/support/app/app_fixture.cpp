/*
 * Puts a recording feature and a view with ready answers into the real application, and drives its
 * editor by key presses. The application calls the overridden creation methods at start: the probe
 * joins the features, and the test view takes the place of the one that would ask the user. From
 * then on the probe logs events into Seen in order of arrival, and tests read that list or the
 * counters. Answers and results of the view are static, so a test can set them without holding the
 * view.
 */
#include "app_fixture.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/choice.h>
#include <wx/config.h>
#include <wx/panel.h>

#include <cctype>
#include <cstring>

#include <wx/uiaction.h>

#include "features/single_project/single_project_view_class.h"
#include "main/feature_factory_class.h"
#include "project/app/app_class.h"
#include "project/code_control/auto_completion_suggestion_list_box_class.h"
#include "project/code_control/code_control_class.h"
#include "project/events.h"
#include "support/key_arrival.h"

namespace qvn_test {

std::atomic<bool> ProbeDeleted{false};

wxString TestProjectViewClass::ChosenDirectory;
int TestProjectViewClass::Confirmations = 0;
bool TestProjectViewClass::ConfirmAnswer = false;
wxString TestProjectViewClass::ShownList;

namespace {

// Runs on the GUI thread as part of the app-start sequence.
class ProbeStepClass : public qvn::BlockingSequenceStepClass {
public:
    // The step keeps a reference to the probe, so the probe must outlive the start sequence.
    ProbeStepClass(qvn::RunningThreadsClass& pool, ProbeFeatureClass& probe)
        : BlockingSequenceStepClass(pool, wxNewId()), Probe(probe) {}

protected:
    void DoExecute() override { ++Probe.AppStartStepsRun; }

private:
    ProbeFeatureClass& Probe;
};

}  // namespace

ProbeFeatureClass::ProbeFeatureClass(qvn::AppClass& app) : FeatureClass(app) {
    // Builds one handler per event name. The handler keeps the bare pointer, which is fine for
    // string literals as they last for the whole run. Skip lets the event go on to further
    // handlers.
    auto record = [this](const char* name) {
        return [this, name](wxEvent& event) {
            Seen.push_back(name);
            event.Skip();
        };
    };
    Bind(qvn::EVENT_APP_READY, record("ready"));
    Bind(qvn::EVENT_APP_EXIT, record("exit"));
    Bind(qvn::EVENT_APP_PREFERENCES_SAVED, record("preferences saved"));
    Bind(qvn::EVENT_APP_PROJECTS_CREATED, [this](qvn::ProjectEventClass& event) {
        Seen.push_back("projects created");
        // The project list may be null; then just the general entry is logged. With one project
        // labelled "demo", Seen gains "projects created" and "created demo".
        if (event.Projects) {
            for (const qvn::ProjectClass& project : *event.Projects) {
                Seen.push_back("created " + project.Label);
            }
        }
        event.Skip();
    });
    Bind(qvn::EVENT_APP_EXIT_REQUEST, [this](wxNotifyEvent& event) {
        Seen.push_back("exit request");
        // The flag is cleared before the veto, so it refuses one exit request and the next goes
        // through.
        if (VetoNextExit) {
            VetoNextExit = false;
            event.Veto();
        }
    });
    // There is no Skip here, so the event counts as handled once it is recorded.
    Bind(qvn::EVENT_CMD_FILE_OPEN, [this](qvn::OpenFileCommandEventClass& event) {
        OpenedFiles.push_back(event.FullPath);
        Seen.push_back("open file");
    });
}

ProbeFeatureClass::~ProbeFeatureClass() {
    ProbeDeleted = true;
}

void ProbeFeatureClass::AddAppStartSequenceSteps() {
    App.SequenceRunner.AddStep(new ProbeStepClass(App.SequenceRunningThreads, *this));
}

void ProbeFeatureClass::AddProjectsUpdatedSequenceSteps(const qvn::ProjectChangesClass&) {
    ++ProjectsUpdatedSequences;
}

// Counts entries equal to the whole name; "created" does not match "created demo".
size_t ProbeFeatureClass::Count(const wxString& name) const {
    return std::count(Seen.begin(), Seen.end(), name);
}

bool TestProjectViewClass::ConfirmStopBackgroundTasks() {
    ++Confirmations;
    return ConfirmAnswer;
}

wxString TestProjectViewClass::ChooseProjectDirectory() {
    return ChosenDirectory;
}

void TestProjectViewClass::AddPreferenceWindow(wxBookCtrlBase* book) {
    book->AddPage(new wxPanel(book), "Probe Page");
}

void TestProjectViewClass::ShowProjectList(const wxString& text) {
    ShownList = text;
}

void TestAppClass::CreateProjectFeature(std::vector<qvn::FeatureClass*>& features) {
    // The base call comes first, so the real features are in place and the probe follows them.
    SingleProjectAppClass::CreateProjectFeature(features);
    Probe = new ProbeFeatureClass(App);
    features.push_back(Probe);
}

void TestAppClass::CreateProjectView(qvn::FeatureFactoryClass& factory) {
    // The base method is not called, as it would bring in the view that asks the user.
    // SingleProjectFeature must be set by now because it is dereferenced.
    factory.FeatureViews.push_back(new TestProjectViewClass(*SingleProjectFeature));
}

bool TestAppClass::AskReloadPreferences() {
    ++ReloadQuestions;
    return ReloadAnswer;
}

void Press(int key, int modifiers) {
    CharAndWait(RunUntil, key, modifiers);
}

void Type(const std::string& text) {
    for (char c : text) {
        // Capitals and the shifted signs of a US keyboard need Shift held. For "a_B" the presses
        // are a plain, then _ and B with Shift.
        const bool shifted = isupper(static_cast<unsigned char>(c)) || strchr("~!@#$%^&*()_+{}|:\"<>?", c);
        Press(static_cast<unsigned char>(c), shifted ? wxMOD_SHIFT : wxMOD_NONE);
    }
}

std::string PopupRows(qvn::CodeControlClass* control) {
    qvn::AutoCompletionSuggestionListBoxClass* popup = control->GetAutoCompletion().GetPopup();
    // A hidden popup counts as none. A shown popup without rows gives an empty string instead, so
    // the two cases stay apart.
    if (!popup || !popup->IsShown()) {
        return "no popup";
    }
    std::string rows;
    for (const qvn::AutoCompletionSuggestionClass& s : popup->GetSuggestions()) {
        rows += (rows.empty() ? "" : "; ") + std::string(s.Label.utf8_str()) + "|" + std::to_string(s.ImageIndex);
    }
    return rows;
}

}  // namespace qvn_test
