// The framework detectors on the real application: with
// "DetectorFeature/EnableDetectors" set, php-cli installed and the tree under a
// virtual host in the settings, New Project on a CodeIgniter tree (a copy of the fixture in
// tests/data/detectors) fills detectors.db, and "$this->" typed in one of its
// controllers completes the members the detectors found.
#include <cctype>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "features/detector/detector_feature_class.h"
#include "features/php_auto_completion/php_auto_completion_view_class.h"
#include "features/single_project/single_project_view_class.h"
#include "main_frame/main_frame_class.h"
#include "project/app/app_class.h"
#include "project/code_control/auto_completion_suggestion_list_box_class.h"
#include "project/code_control/code_control_class.h"
#include "project/tasks/sequence_class.h"
#include "support/sqlite_cli.h"

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

// Drives one running application through a sequence of waits: each step starts work, then RunUntil
// polls until its result shows or a timeout in milliseconds passes. The settings must be written
// and loaded before the New Project command, because the detection it starts depends on them. The
// results are then read from the database file through SqliteCli, and last from the popup of a
// real editor control. The two helpers serve that path: one picks a feature or view out of the
// application's lists by its runtime type, the other turns the popup into a string that can be
// polled and searched.
template <class T, class List>
T* Find(const List& list) {
    for (auto* item : list) {
        if (auto* found = dynamic_cast<T*>(item)) {
            return found;
        }
    }
    return nullptr;
}

// The labels of the completion popup's rows, or "no popup".
std::string PopupLabels(qvn::CodeControlClass* control) {
    // A missing popup and a hidden one give the same text, so a caller can poll for anything else.
    // A shown popup without rows gives an empty string, which also differs from "no popup".
    qvn::AutoCompletionSuggestionListBoxClass* popup = control->GetAutoCompletion().GetPopup();
    if (!popup || !popup->IsShown()) {
        return "no popup";
    }
    std::string rows;
    for (const qvn::AutoCompletionSuggestionClass& s : popup->GetSuggestions()) {
        rows += (rows.empty() ? "" : " ") + std::string(s.Label.utf8_str());
    }
    return rows;
}

}  // namespace

TEST(ApplicationDetectors, NewProjectOnCodeIgniterFillsTheDetectorDbAndCompletesDetectedMembers) {
    qvn_test::TestAppClass& app = RunningApp();
    // Waits out the startup sequence too, so that a later idle runner means New Project's work has
    // ended.
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    const std::string ci = (qvn_test::TempRoot() + "www/ci").utf8_string();
    // The recursive copy creates only the last directory of its target, so the parents must exist
    // first. Without an overwrite option it throws if a file is already there.
    std::filesystem::create_directories(ci);
    std::filesystem::copy(QVN_SOURCE_DIR "/tests/data/detectors/codeigniter3", ci,
                          std::filesystem::copy_options::recursive);

    wxConfigBase* config = wxConfigBase::Get();
    config->Write("DetectorFeature/EnableDetectors", true);
    config->Write("Environment/PhpInstalled", true);
    config->Write("Environment/PhpExecutablePath", "/usr/bin/php");
    config->Write("Environment/ManualConfiguration", true);
    config->Write("Environment/VirtualHost_0/RootDirectory", wxString::FromUTF8(ci));
    config->Write("Environment/VirtualHost_0/HostName", "http://localhost/ci/");
    // Writing the config does not change the settings in memory; this call and LoadPreferences
    // below bring them in.
    app.Globals.Environment.LoadFromConfig(config);
    auto* detectors = Find<qvn::DetectorFeatureClass>(app.App.Features);
    ASSERT_NE(nullptr, detectors);
    detectors->LoadPreferences(config);
    ASSERT_TRUE(app.Globals.EnableDetectors);

    qvn_test::TestProjectViewClass::ChosenDirectory = wxString::FromUTF8(ci);
    wxCommandEvent command(wxEVT_MENU, qvn::ID_MENU_NEW_PROJECT);
    auto* frame = wxDynamicCast(app.GetTopWindow(), qvn::MainFrameClass);
    ASSERT_NE(nullptr, frame);
    frame->ProcessWindowEvent(command);
    const wxString db = app.Globals.DetectorCacheDbFileName.GetFullPath();
    // Rows in url order, columns split by "|". Users|login is expected twice, under its controller
    // path and under the short "login" URL.
    const std::string urls = "http://localhost/ci/index.php/admin/users/login|Users|login\n"
                             "http://localhost/ci/index.php/login|Users|login\n"
                             "http://localhost/ci/index.php/welcome/index|Welcome|index\n";
    auto rows = [&](const char* query) { return qvn_test::SqliteCli(db, query); };
    // Compares the whole output, so a partly filled table or an extra row keeps the wait going.
    EXPECT_TRUE(RunUntil([&] { return rows("SELECT url, class_name, method_name FROM url_tags ORDER BY url") == urls; },
                         30000))
        << rows("SELECT url, class_name, method_name FROM url_tags ORDER BY url");
    // The URL rows can arrive while the sequence still runs, so the other tables are read only
    // once it is idle.
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 30000));
    // Sorting by key gives db, load, user_model, which fixes the order of the types expected here.
    EXPECT_EQ("CI_DB_query_builder\nCI_Loader\nUser_model\n",
              rows("SELECT return_type FROM detected_tags WHERE key IN ('CI_Controller::db', "
                   "'CI_Controller::load', 'CI_Controller::user_model') ORDER BY key"));
    EXPECT_EQ("default|ci_app|MYSQL\nlocal|" + ci + "/application/data/app.sqlite|SQLITE\n",
              rows("SELECT label, schema, driver FROM database_tags ORDER BY label"));
    EXPECT_EQ("config.php\ndatabase.php\nroutes.php\n", rows("SELECT label FROM config_tags ORDER BY label"));

    // "$this->" in the Users controller lists the detected members.
    auto* completion = Find<qvn::PhpAutoCompletionViewClass>(app.App.FeatureViews);
    ASSERT_NE(nullptr, completion);
    const wxString users = wxString::FromUTF8(ci) + "/application/controllers/admin/Users.php";
    ASSERT_TRUE(RunUntil([&] { return app.Globals.TagCache.HasFullPath(users); }, 20000));
    qvn::CodeControlClass* control = nullptr;
    ASSERT_TRUE(completion->LoadCodeControl(users, control));
    ASSERT_NE(nullptr, control);
    control->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return app.Globals.TagCache.GetWorking(control->GetIdString()) != nullptr; }, 10000));
    const int body = control->GetText().Find("{ $this->user_model");
    ASSERT_NE(wxNOT_FOUND, body);
    // Skips the brace and the space, leaving the caret just before the existing
    // "$this->user_model". Find counts characters but GotoPos takes bytes, hence the conversion.
    control->GotoPos(control->CharacterToBytePosition(body + 2));
    control->SetFocus();
    RunFor(100);
    wxUIActionSimulator simulator;
    for (char c : std::string("$this->")) {
        // "$" and ">" need Shift on a US keyboard layout, while "-" and the letters do not.
        simulator.Char(static_cast<unsigned char>(c), strchr("$>", c) ? wxMOD_SHIFT : wxMOD_NONE);
        RunFor(40);
    }
    ASSERT_TRUE(RunUntil([&] { return PopupLabels(control) != "no popup"; }, 5000));
    // The padding lets " db " match only a whole label, even in the first or last row.
    const std::string labels = " " + PopupLabels(control) + " ";
    for (const char* member : {" db ", " load ", " user_model ", " login "}) {
        EXPECT_NE(std::string::npos, labels.find(member)) << member << " in" << labels;
    }
    simulator.Char(WXK_ESCAPE);
    RunFor(100);
}
