// The real application on a CodeIgniter project: indexing and the detectors
// find its routes, View > PHP Template Files shows the Templates page, and
// choosing an action lists the views it renders and their variables.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/choice.h>

#include "support/app/app_fixture.h"
#include "features/template_files/template_files_panel_class.h"
#include "features/template_files/template_files_view_class.h"
#include "main_frame/main_frame_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/tasks/sequence_class.h"
#include "project_php/globals_class.h"
#include "support/sqlite_cli.h"

using qvn_test::RunningApp;
using qvn_test::Choose;
using qvn_test::RunUntil;

namespace {

// The test walks one path from files to panel: a fixture project is copied into the temporary
// directory, added to the application state and indexed with detectors switched on, and only then
// is the panel opened, because its choices come from what detection stored. The detectors database
// is queried in between, which separates a failed detection from a failed panel. Settings changed
// on the way are put back at the end.
qvn::MainFrameClass* Frame() { return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass); }

}  // namespace

TEST(ApplicationTemplateFiles, AnActionsViewsAndVariablesAfterDetection) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    const std::string root = (qvn_test::TempRoot() + "www/ci").ToStdString();
    std::filesystem::create_directories(root);
    // Overwriting lets the copy succeed over files that are already there, where the call would
    // otherwise throw.
    std::filesystem::copy(QVN_TEST_DATA_DIR "/detectors/codeigniter3", root,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    qvn::ProjectClass project;
    project.Label = "ci";
    project.AddSource(root + "/");
    app.AppState.Projects.push_back(project);
    qvn::GlobalsClass& globals = app.Globals;
    // Kept so that the last lines can restore the values.
    const bool enabled = globals.EnableDetectors;
    const qvn::PhpEnvironmentClass php = globals.Environment.Php;
    globals.EnableDetectors = true;
    // Set before the sequence starts, so that detection has a PHP executable to run.
    globals.Environment.Php.PhpExecutablePath = "/usr/bin/php";
    globals.Environment.Php.Installed = true;
    globals.Environment.Apache.SetVirtualHostMapping(root, "localhost/ci");

    ASSERT_TRUE(app.App.StartProjectsWipeSequence(app.AppState.AllEnabledProjects()));
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 60000));
    const wxString detectors = globals.DetectorCacheDbFileName.GetFullPath();
    EXPECT_EQ(qvn_test::SqliteCli(detectors, "SELECT class_name FROM url_tags WHERE method_name = 'index'"),
              "Welcome\n");

    wxCommandEvent menu(wxEVT_MENU, qvn::ID_TEMPLATE_FILES_MENU);
    Frame()->ProcessWindowEvent(menu);
    auto* panel = dynamic_cast<qvn::TemplateFilesPanelClass*>(wxWindow::FindWindowById(qvn::ID_TEMPLATE_FILES_PANEL));
    ASSERT_NE(nullptr, panel);
    // The controller comes first, since the actions on offer belong to it.
    Choose(panel->ControllerChoice, "Welcome");
    Choose(panel->ActionChoice, "index");
    // Waits for the prefix only: a wrong number of files then fails in the exact comparison below,
    // which prints the label, instead of running into the timeout.
    ASSERT_TRUE(RunUntil([&] { return panel->StatusLabel->GetLabel().StartsWith("Found"); }, 30000));
    EXPECT_EQ(panel->StatusLabel->GetLabel(), "Found 1 view files");
    EXPECT_EQ(panel->TemplateVariablesLabel->GetLabel(), "Found 1 template variables");
    wxTreeCtrl* tree = panel->TemplateVariablesTree;
    wxTreeItemIdValue cookie;
    // The tree has views under the root and variables under each view. Only first children are
    // read, so the one cookie can be reused.
    const wxTreeItemId view = tree->GetFirstChild(tree->GetRootItem(), cookie);
    ASSERT_TRUE(view.IsOk());
    EXPECT_EQ(tree->GetItemText(view), "application/views/welcome_message.php");
    EXPECT_EQ(tree->GetItemText(tree->GetFirstChild(view, cookie)), "title");

    // Removes the project added above, which relies on it still being the last in the list.
    app.AppState.Projects.pop_back();
    globals.EnableDetectors = enabled;
    globals.Environment.Php = php;
}
