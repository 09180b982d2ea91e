// A frame on the (virtual) display with a real AUI manager and the five code
// notebooks docked as the main window docks them, on a real hub; the file
// dialogs answered by the test, message boxes answered through a modal
// dialog hook, and a recorder of what the sink publishes.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "support/code_control_fixture.h"
#include "project/tasks/action_class.h"
#include "support/cache_db_log_capture.h"
#include "project/code_control/code_control_save_system_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/notebook/notebook_class.h"
#include "project/tasks/sequence_class.h"
#include "support/app_dirs.h"
#include "support/temp_dir.h"

namespace qvn_test {

// Answers the notebooks' dialogs from queues; an empty queue cancels.
class TestDialogsClass : public qvn::NotebookDialogsClass {
public:
    bool ChooseFilesToOpen(wxWindow*, const wxString&, wxArrayString& paths) override {
        ++OpenCalls;
        if (OpenAnswers.empty()) {
            return false;
        }
        paths = OpenAnswers.front();
        OpenAnswers.pop_front();
        return true;
    }
    bool ChooseFileToSave(wxWindow*, const wxString& title, const wxString&, int filterIndex,
                          wxString& path) override {
        SaveTitles.push_back(title);
        SaveFilters.push_back(filterIndex);
        if (SaveAnswers.empty()) {
            return false;
        }
        path = SaveAnswers.front();
        SaveAnswers.pop_front();
        return !path.empty();
    }
    bool ChooseFilesToSave(wxWindow*, const wxArrayString& names, wxArrayInt& chosen) override {
        ListedNames.push_back(names);
        if (!TickAnswer) {
            return false;
        }
        chosen = Ticked;
        return true;
    }

    std::deque<wxArrayString> OpenAnswers;
    std::deque<wxString> SaveAnswers;
    std::vector<wxString> SaveTitles;
    std::vector<int> SaveFilters;
    std::vector<wxArrayString> ListedNames;
    bool TickAnswer = true;
    wxArrayInt Ticked;
    int OpenCalls = 0;
};

// Answers every modal dialog (wxMessageBox on GTK included) with the next
// queued code, wxID_OK when none is queued, and keeps the messages.
class AnswerHookClass : public wxModalDialogHook {
public:
    AnswerHookClass() { Register(); }
    ~AnswerHookClass() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        Messages.push_back(message ? message->GetMessage() : dialog->GetTitle());
        if (Answers.empty()) {
            return wxID_OK;
        }
        int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void Exit(wxDialog*) override {}

    std::deque<int> Answers;
    std::vector<wxString> Messages;
};

// The writability seam: every file counts as not writable.
class ReadOnlySaveSystemClass : public qvn::CodeControlSaveSystemClass {
public:
    bool IsWritable(const wxString&) override { return false; }
};

class NotebookTest : public ::testing::Test {
protected:
    NotebookTest() {
        Root = MakeAppDirectories("/tmp/quorvin-notebook-XXXXXX");
        Hub = std::make_unique<qvn::AppClass>(Timer, Pool, SequencePool, Runner, AppState);
        Frame = new wxFrame(nullptr, wxID_ANY, "notebooks", wxDefaultPosition, wxSize(1000, 700));
        StatusBar = new qvn::StatusBarWithGaugeClass(Frame);
        Frame->SetStatusBar(StatusBar);
        Aui.SetManagedWindow(Frame);
        for (int number = 1; number <= 5; ++number) {
            auto* notebook = new qvn::NotebookClass(Frame);
            notebook->InitApp(&Hub->Preferences.CodeControlOptions, &Hub->Preferences.ApplicationFont, &AppState.FileTypes,
                              &Hub->EventSink, &Aui);
            qvn::AuiAddCodeNotebook(Aui, notebook, number);
            Notebooks.push_back(notebook);
        }
        Aui.Update();
        Hub->EventSink.PushHandler(&Recorder);
        Frame->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSED, [this](wxAuiNotebookEvent& event) {
            Recorder.Records.push_back({event.GetEventType(), event.GetSelection(), event.GetEventObject()});
            event.Skip();
        });
        qvn::SetNotebookDialogs(&Dialogs);
        Frame->Show();
        Pump(100);
    }
    ~NotebookTest() override {
        qvn::SetNotebookDialogs(nullptr);
        Hub->EventSink.RemoveHandler(&Recorder);
        Aui.UnInit();
        Frame->Destroy();
        Pump(20);
        Hub.reset();
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }

    qvn::NotebookClass* Book(int number) { return Notebooks[number - 1]; }
    wxAuiPaneInfo& Pane(int number) { return Aui.GetPane(Book(number)); }

    // Types into the control through the display, each key waited for until it arrived.
    void TypeInto(qvn::CodeControlClass* control, const std::string& text) {
        control->SetFocus();
        PumpUntil([&] { return wxWindow::FindFocus() == control; }, 5000);
        for (char c : text) {
            CharAndWait(PumpGuiUntil, static_cast<unsigned char>(c));
        }
    }

    // Edits the text as a user would, with the save-point notifications.
    void Modify(qvn::CodeControlClass* control, const char* text = "x") {
        control->InsertText(0, text);
        Pump(10);
    }

    std::string Root;
    TempDirClass Dir{"notebook"};
    wxTimer Timer;
    qvn::RunningThreadsClass Pool;
    qvn::RunningThreadsClass SequencePool;
    qvn::SequenceRunnerClass Runner{SequencePool};
    qvn::AppStateClass AppState;
    std::unique_ptr<qvn::AppClass> Hub;
    wxFrame* Frame;
    qvn::StatusBarWithGaugeClass* StatusBar;
    wxAuiManager Aui;
    std::vector<qvn::NotebookClass*> Notebooks;
    PublishedRecorderClass Recorder;
    TestDialogsClass Dialogs;
};

}  // namespace qvn_test
