// Helpers of the lint view tests on the real application: the view and its
// pages, menu commands, projects made by New Project, files written and
// opened, a hold on the first task pool and reading the editors' lint marks.
#pragma once

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/filename.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "features/lint/lint_error_panel_class.h"
#include "features/lint/lint_preferences_panel_class.h"
#include "features/lint/lint_results_event_class.h"
#include "features/lint/lint_results_panel_class.h"
#include "features/lint/lint_suppressions_panel_class.h"
#include "features/lint/lint_view_class.h"
#include "features/single_project/single_project_view_class.h"
#include "main_frame/main_frame_class.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/files/assets.h"
#include "project/code_control/code_control_class.h"
#include "support/test_actions.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace lint_test {

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;

inline qvn::MainFrameClass* Frame() { return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass); }

inline qvn::LintViewClass* View() {
    for (qvn::FeatureViewClass* view : RunningApp().App.FeatureViews) {
        if (auto* lint = dynamic_cast<qvn::LintViewClass*>(view)) return lint;
    }
    return nullptr;
}

inline qvn::LintResultsPanelClass* Results() { return View()->GetResultsPanel(); }
inline qvn::StatusBarWithGaugeClass* StatusBar() { return View()->GetStatusBarWithGauge(); }

inline void Menu(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(Frame());
    Frame()->GetEventHandler()->ProcessEvent(command);
    RunFor(50);
}

inline void WaitIdle() {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 20000));
}

// The project directories live below www/.
inline wxString Www(const wxString& relative) { return qvn_test::TempRoot() + "www/" + relative; }

inline wxString WriteFile(const wxString& path, const std::string& text) {
    wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::ofstream(path.utf8_string(), std::ios::binary) << text;
    return path;
}

inline std::string ReadFile(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// File > New Project on the directory, then the sequences it starts.
inline void NewProject(const wxString& directory) {
    qvn_test::TestProjectViewClass::ChosenDirectory = directory;
    Menu(qvn::ID_MENU_NEW_PROJECT);
    WaitIdle();
}

inline qvn::CodeControlClass* Open(const wxString& path) {
    qvn::CodeControlClass* control = nullptr;
    EXPECT_TRUE(View()->LoadCodeControl(path, control)) << path;
    if (control) {
        control->SetFocus();
        RunUntil([&] { return wxWindow::FindFocus() == control; }, 5000);
    }
    return control;
}

// Changes the text a little and saves it with File > Save.
inline void TouchAndSave(qvn::CodeControlClass* control) {
    control->SetFocus();
    RunUntil([&] { return wxWindow::FindFocus() == control; }, 5000);
    control->AppendText(" ");
    Menu(wxID_SAVE);
}

inline bool HasLintMarker(qvn::CodeControlClass* control, int line) {
    return (control->MarkerGet(line - 1) & (1 << qvn::CODE_CONTROL_LINT_RESULT_MARKER)) != 0;
}

inline int LintMarkerCount(qvn::CodeControlClass* control) {
    int count = 0;
    for (int line = 0; line < control->GetLineCount(); ++line) {
        if (control->MarkerGet(line) & (1 << qvn::CODE_CONTROL_LINT_RESULT_MARKER)) ++count;
    }
    return count;
}

inline wxWindow* Popup(qvn::CodeControlClass* control) {
    return wxWindow::FindWindowById(qvn::ID_LINT_ERROR_POPUP, control);
}

// Occupies every worker of the first task pool until released, so that a
// task queued meanwhile waits its turn.
class PoolHoldClass {
public:
    PoolHoldClass() {
        qvn::RunningThreadsClass& pool = RunningApp().App.RunningThreads;
        // The first task starts the workers, so that their count is known.
        Queue(pool);
        for (size_t i = 1; i < pool.WorkerCount(); ++i) Queue(pool);
        EXPECT_TRUE(RunUntil([&] { return State->Started == static_cast<int>(pool.WorkerCount()); }, 10000));
    }
    ~PoolHoldClass() { Release(); }
    void Release() { State->Released = true; }

private:
    // Shared with the workers, which may look at it after the hold is gone.
    struct StateClass {
        std::atomic<bool> Released{false};
        std::atomic<int> Started{0};
    };
    void Queue(qvn::RunningThreadsClass& pool) {
        std::shared_ptr<StateClass> state = State;
        pool.Queue(new qvn_test::LambdaActionClass(wxNewId(), [state](qvn::ActionClass& action) {
            ++state->Started;
            while (!state->Released && !action.IsCancelled()) wxMilliSleep(5);
        }));
    }
    std::shared_ptr<StateClass> State = std::make_shared<StateClass>();
};

// Closes a page of the Tools notebook as its tab's close button does.
inline void CloseToolsPage(wxWindow* page) {
    wxAuiNotebook* notebook = Frame()->GetToolsNotebook();
    const int index = notebook->GetPageIndex(page);
    ASSERT_NE(wxNOT_FOUND, index);
    wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, notebook->GetId());
    close.SetSelection(index);
    close.SetEventObject(notebook);
    notebook->GetEventHandler()->ProcessEvent(close);
    if (close.IsAllowed()) notebook->DeletePage(index);
    RunFor(50);
}

inline void WaitForCheck() {
    ASSERT_TRUE(RunUntil([] { return !View()->IsProjectLintRunning; }, 30000));
    RunFor(100);
}

// The screen as a PNG, when QVN_SCREENSHOTS names a directory (taken by
// the X tools, since the toolkit's screen copy may show stale pixels).
inline void Screenshot(const wxString& name) {
    wxString dir;
    if (!wxGetEnv("QVN_SCREENSHOTS", &dir)) return;
    RunFor(200);
    const wxString command = "import -window root '" + dir + "/" + name + ".png'";
    if (std::system(command.utf8_str()) != 0) ADD_FAILURE() << "no screenshot: " << command;
}

inline wxString Cell(wxDataViewListCtrl* list, int row, int column) {
    return list->GetTextValue(static_cast<unsigned>(row), static_cast<unsigned>(column));
}

}  // namespace lint_test
