// The detector windows in the real application on a copy of the CodeIgniter
// fixture hosted at http://localhost/ci/: after the projects' detection the
// Project Configs menu lists its config.php, View > View URL Detectors shows
// the shipped scripts, a test run of the shipped URL script prints its routes
// in a run console without touching detectors.db, and PHP > "Open a URL in a
// web browser..." starts the configured browser (a shell script recording
// its arguments) on the chosen route.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/treectrl.h>

#include "app_fixture.h"
#include "features/detector/detector_panels.h"
#include "features/detector/detector_view_class.h"
#include "features/run_browser/run_browser_view_class.h"
#include "features/run_console/run_console_panel_class.h"
#include "main_frame/main_frame_class.h"
#include "project/app/app_class.h"
#include "project/app_state.h"
#include "project/sequence_class.h"
#include "project_php/globals_class.h"
#include "support/modal_answers.h"
#include "support/sqlite_cli.h"
#include "widgets/choose_url_dialog_class.h"

using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

qvn::MainFrameClass* Frame() { return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass); }

wxMenu* MenuTitled(const wxString& title) {
    wxMenuBar* bar = Frame()->GetMenuBar();
    const int index = bar->FindMenu(title);
    return index == wxNOT_FOUND ? nullptr : bar->GetMenu(index);
}

wxTreeItemId FindItem(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& text) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie)) {
        if (tree->GetItemText(child) == text) {
            return child;
        }
        const wxTreeItemId below = FindItem(tree, child, text);
        if (below.IsOk()) {
            return below;
        }
    }
    return wxTreeItemId();
}

}  // namespace

TEST(DetectorEndToEnd, ConfigsScriptsTestRunAndBrowserOnACodeIgniterProject) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    const std::string root = (qvn_test::TempRoot() + "www/detect-ci").ToStdString();
    std::filesystem::create_directories(root);
    std::filesystem::copy(QVN_TEST_DATA_DIR "/detectors/codeigniter3", root,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::string argvFile = (qvn_test::TempRoot() + "browser-argv.txt").ToStdString();
    const std::string browser = (qvn_test::TempRoot() + "browser.sh").ToStdString();
    std::ofstream(browser) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << argvFile << ".part'\nmv '" << argvFile
                           << ".part' '" << argvFile << "'\n";
    chmod(browser.c_str(), 0755);

    qvn::GlobalsClass& globals = app.Globals;
    const bool enabled = globals.EnableDetectors;
    const qvn::EnvironmentClass environment = globals.Environment;
    globals.EnableDetectors = true;
    globals.Environment.Php.PhpExecutablePath = "/usr/bin/php";
    globals.Environment.Php.Installed = true;
    globals.Environment.Apache.SetVirtualHostMapping(root, "http://localhost/ci/");
    globals.Environment.WebBrowsers = {qvn::WebBrowserClass("fake", wxFileName(browser))};
    globals.ChosenBrowser = "fake";
    qvn::ProjectClass project;
    project.AddSource(root + "/");
    project.Label = "ci";
    app.AppState.Projects.push_back(project);

    ASSERT_TRUE(app.App.StartProjectsWipeSequence(app.AppState.AllEnabledProjects()));
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 60000));
    wxYield();

    // Project Configs: the project's submenu with its config.php.
    wxMenu* configs = MenuTitled("Project Configs");
    ASSERT_NE(configs, nullptr);
    ASSERT_EQ(configs->GetMenuItemCount(), 1u);
    wxMenuItem* ci = configs->FindItemByPosition(0);
    EXPECT_EQ(ci->GetItemLabelText(), "ci");
    bool listed = false;
    for (wxMenuItem* file : ci->GetSubMenu()->GetMenuItems()) {
        listed = listed || file->GetHelp().EndsWith("config.php");
    }
    EXPECT_TRUE(listed);
    EXPECT_NE(MenuTitled("Detectors"), nullptr);

    // View > View URL Detectors lists the shipped scripts.
    wxCommandEvent view(wxEVT_MENU, qvn::ID_MENU_VIEW_URL_DETECTORS);
    Frame()->ProcessWindowEvent(view);
    auto* panel = dynamic_cast<qvn::DetectorPanelClass*>(wxWindow::FindWindowById(qvn::ID_URL_DETECTOR_PANEL));
    ASSERT_NE(panel, nullptr);
    const wxTreeItemId script =
        FindItem(panel->DetectorTree, panel->DetectorTree->GetRootItem(), "CodeIgniterUrlDetector.php");
    ASSERT_TRUE(script.IsOk());

    // Test on the project: the routes show in a console, detectors.db keeps its rows.
    const wxString detectors = globals.DetectorCacheDbFileName.GetFullPath();
    const std::string before = qvn_test::SqliteCli(detectors, "SELECT url FROM url_tags ORDER BY url");
    EXPECT_NE(before.find("welcome/index"), std::string::npos) << before;
    panel->Handler->FillProjects();
    panel->ProjectChoice->SetSelection(panel->ProjectChoice->FindString("ci"));
    panel->DetectorTree->SelectItem(script);
    wxCommandEvent test(wxEVT_BUTTON, panel->TestButton->GetId());
    test.SetEventObject(panel->TestButton);
    panel->TestButton->ProcessWindowEvent(test);
    qvn::RunConsolePanelClass* console = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            wxAuiNotebook* tools = Frame()->GetToolsNotebook();
            for (size_t i = 0; i < tools->GetPageCount(); ++i) {
                if (auto* page = dynamic_cast<qvn::RunConsolePanelClass*>(tools->GetPage(i))) {
                    console = page;
                }
            }
            return console && console->Output->GetText().Contains("welcome/index");
        },
        30000));
    EXPECT_EQ(qvn_test::SqliteCli(detectors, "SELECT url FROM url_tags ORDER BY url"), before);

    // PHP > "Open a URL in a web browser...": the chooser lists the routes,
    // and the chosen one reaches the browser.
    qvn_test::ModalAnswersClass answers;
    std::vector<wxString> offered;
    answers.OnDialog = [&](wxDialog* dialog) -> int {
        auto* chooser = dynamic_cast<qvn::ChooseUrlDialogClass*>(dialog);
        if (!chooser) {
            return wxID_CANCEL;
        }
        for (const qvn::UrlTagClass& url : chooser->SelectedProjectsUrls(wxString())) {
            offered.push_back(url.Url.BuildURI());
            if (url.Url.BuildURI().EndsWith("welcome/index")) {
                chooser->ChosenUrl = url;
            }
        }
        return static_cast<int>(wxOK);
    };
    wxCommandEvent open(wxEVT_MENU, qvn::ID_MENU_OPEN_URL);
    Frame()->ProcessWindowEvent(open);
    EXPECT_EQ(answers.Dialogs, 1);
    EXPECT_FALSE(offered.empty());
    ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(argvFile); }, 10000));
    std::ifstream argv(argvFile);
    std::string line;
    std::getline(argv, line);
    EXPECT_EQ(line, "http://localhost/ci/index.php/welcome/index");
    EXPECT_EQ(globals.CurrentUrl.ClassName, "Welcome");

    Frame()->GetOutlineNotebook()->DeletePage(Frame()->GetOutlineNotebook()->GetPageIndex(panel));
    app.AppState.Projects.pop_back();
    // The rows of this project go, so that later tests of the same run see
    // only their own.
    for (const char* table : {"url_tags", "config_tags", "database_tags", "detected_tags", "template_file_tags"}) {
        qvn_test::SqliteCli(detectors, std::string("DELETE FROM ") + table +
                                           " WHERE source_id IN (SELECT source_id FROM sources WHERE directory LIKE "
                                           "'%detect-ci%')");
    }
    globals.EnableDetectors = enabled;
    globals.Environment = environment;
}
