// Razuv Urudav and the file cabinet on the real application: Ctrl+R and a
// class name typed letter by letter open its declaration, "user.php:12"
// opens the file at that line, and a file added from the Edit menu opens
// again from a double click on its entry in the "File Cabinet" page.
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "features/file_cabinet/file_cabinet_panel_class.h"
#include "features/file_cabinet/file_cabinet_view_class.h"
#include "features/single_project/single_project_view_class.h"
#include "features/total_search/total_search_dialog_class.h"
#include "features/total_search/total_search_view_class.h"
#include "project/code_control/code_control_class.h"
#include "support/sqlite_cli.h"

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

// The dynamic_cast picks the first registered view whose class is View or derives from it, and a
// null result means that none is registered. The pointer is borrowed: closing the frame empties
// FeatureViews, so don't keep it past that.
template <class View>
View* FindView() {
    for (qvn::FeatureViewClass* view : RunningApp().App.FeatureViews) {
        if (auto* found = dynamic_cast<View*>(view)) {
            return found;
        }
    }
    return nullptr;
}

// Passes over a search dialog that exists but has not entered its modal loop, because the callers
// end it with EndModal, which is valid only for a modal dialog.
qvn::TotalSearchDialogClass* OpenDialog() {
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<qvn::TotalSearchDialogClass*>(window);
        if (dialog && dialog->IsModal()) {
            return dialog;
        }
    }
    return nullptr;
}

// Presses Ctrl+R and runs the script inside the dialog's modal loop once it shows.
void WithSearchDialog(const std::function<void(qvn::TotalSearchDialogClass*)>& script) {
    wxWindow* frame = RunningApp().GetTopWindow();
    bool ran = false;
    // The dialog's modal loop blocks the menu handler that opens it, so the script is queued with
    // CallAfter first and that loop then runs it. Skip passes the event on to the program's own
    // handler; without it no dialog would open.
    auto inDialog = [&](wxCommandEvent& event) {
        wxTheApp->CallAfter([&] {
            qvn::TotalSearchDialogClass* dialog = nullptr;
            RunUntil([&] { return (dialog = OpenDialog()) != nullptr && dialog->IsShownOnScreen(); }, 5000);
            RunFor(300);
            // With no dialog after five seconds the script is not run and ran stays false, which
            // the check at the end reports.
            if (dialog) {
                script(dialog);
                ran = true;
                // Enter in the script may have ended the dialog already. If a failed ASSERT
                // returned from the script early, the dialog is still modal and has to be
                // cancelled here, or its loop would go on.
                if (dialog->IsModal()) {
                    dialog->EndModal(wxID_CANCEL);
                }
            }
        });
        event.Skip();
    };
    frame->Bind(wxEVT_MENU, inDialog, qvn::ID_TOTAL_SEARCH_MENU);
    wxUIActionSimulator simulator;
    simulator.Char('R', wxMOD_CONTROL);
    RunUntil([&] { return ran; }, 20000);
    // Unbind finds the handler by the functor object itself, hence the named lambda. Left bound,
    // it would run again at the next Ctrl+R with references to locals that are gone.
    frame->Unbind(wxEVT_MENU, inDialog, qvn::ID_TOTAL_SEARCH_MENU);
    EXPECT_TRUE(ran);
    RunFor(200);
}

}  // namespace

// The steps build on each other: the editor opened by the first search is the one whose caret the
// second moves, and the one then added to the cabinet, closed and opened again.
TEST(ApplicationTotalSearch, FindsOpensAndBookmarks) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    const wxString settings = qvn_test::TempRoot() + "settings/";
    const wxString site = qvn_test::TempRoot() + "www/razuv/";
    wxFileName::Mkdir(site, 0777, wxPATH_MKDIR_FULL);
    std::string user = "<?php\n// caf\xc3\xa9\nclass Customer {\n  function login() {}\n}\n";
    for (int i = 0; i < 30; ++i) {
        user += "// line\n";
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the project is indexed.
    std::ofstream(site.ToStdString() + "user.php") << user;
    qvn_test::TestProjectViewClass::ChosenDirectory = qvn_test::TempRoot() + "www/razuv";
    wxCommandEvent project(wxEVT_MENU, qvn::ID_MENU_NEW_PROJECT);
    app.GetTopWindow()->ProcessWindowEvent(project);
    ASSERT_TRUE(RunUntil([&] {
        return qvn_test::SqliteCli(settings + "tags.db",
                                   "SELECT COUNT(*) FROM resources WHERE identifier = 'Customer'") != "0\n";
    }, 20000));
    // The class row can appear while indexing is still going on, so the rest of the sequence is
    // awaited too.
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 10000));
    qvn::TotalSearchViewClass* view = FindView<qvn::TotalSearchViewClass>();
    ASSERT_NE(view, nullptr);

    // Ctrl+R, the class name letter by letter, Down, Enter: the declaration is selected.
    WithSearchDialog([&](qvn::TotalSearchDialogClass* dialog) {
        wxUIActionSimulator simulator;
        for (char c : std::string("Customer")) {
            // The simulator presses keys, not characters: 'C' needs Shift, the other seven letters
            // no modifier.
            simulator.Char(c, c >= 'A' && c <= 'Z' ? wxMOD_SHIFT : wxMOD_NONE);
            RunFor(120);
        }
        EXPECT_EQ(dialog->SearchText->GetValue(), "Customer");
        // Comparing LastSearch with the whole word keeps results for a prefix such as "Custome"
        // from being accepted. A failed ASSERT leaves only this lambda, not the test.
        ASSERT_TRUE(RunUntil([&] { return dialog->LastSearch == "Customer" && !dialog->Results.empty() &&
                                          dialog->Timer.IsRunning(); }, 10000));
        simulator.Char(WXK_DOWN);
        RunFor(100);
        simulator.Char(WXK_RETURN);
        RunFor(100);
    });
    ASSERT_TRUE(RunUntil([&] {
        qvn::CodeControlClass* current = view->GetCurrentCodeControl();
        return current && current->GetFileName() == site + "user.php" &&
               current->GetSelectedText() == "Customer";
    }, 10000));

    // "user.php:12", Enter: the caret on line 12.
    WithSearchDialog([&](qvn::TotalSearchDialogClass* dialog) {
        wxUIActionSimulator simulator;
        simulator.Text("user.php:12");
        ASSERT_TRUE(RunUntil([&] { return dialog->LastSearch == "user.php:12" && !dialog->Results.empty() &&
                                          dialog->Timer.IsRunning(); }, 10000));
        simulator.Char(WXK_RETURN);
        RunFor(100);
    });
    ASSERT_TRUE(RunUntil([&] {
        qvn::CodeControlClass* current = view->GetCurrentCodeControl();
        return current && current->GetCurrentLine() == 11;
    }, 10000));

    // Edit > "Add Current File to Cabinet"; closed, the file opens again from a double click.
    wxCommandEvent add(wxEVT_MENU, qvn::ID_FILE_CABINET_MENU_ADD_CURRENT);
    app.GetTopWindow()->ProcessWindowEvent(add);
    qvn::FileCabinetViewClass* cabinet = FindView<qvn::FileCabinetViewClass>();
    ASSERT_NE(cabinet, nullptr);
    qvn::FileCabinetPanelClass* panel = cabinet->FindPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->List->GetItemCount(), 1);
    EXPECT_EQ(panel->List->GetItemText(0), "user.php");
    // The list shows the bare file name while the table keeps the full path; the command line tool
    // ends its row with a newline.
    EXPECT_EQ(qvn_test::SqliteCli(settings + "tags.db", "SELECT full_path FROM file_cabinet_items"),
              (site + "user.php\n").ToStdString());
    view->CloseCodeControl(view->GetCurrentCodeControl());
    RunFor(200);
    // The file must be seen closed first, or finding it at the end would not prove that the double
    // click opened it.
    ASSERT_EQ(view->FindCodeControl(site + "user.php"), nullptr);
    RunFor(300);
    wxRect rect;
    ASSERT_TRUE(panel->List->GetItemRect(0, rect));
    wxUIActionSimulator simulator;
    // The item's rectangle is relative to the list and the simulator wants screen coordinates. An
    // entry of 200 by 20 at (0, 0) is hit at (100, 10) before the conversion.
    simulator.MouseMove(panel->List->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    RunFor(100);
    simulator.MouseDblClick();
    ASSERT_TRUE(RunUntil([&] { return view->FindCodeControl(site + "user.php") != nullptr; }, 10000));
}
