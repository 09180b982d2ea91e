// The framework detectors end to end in the real application, as a user
// goes: with php-cli, a manual virtual host for a copy of the CodeIgniter
// fixture at http://localhost/ci/ and a browser (a shell script recording its
// arguments) in the settings, "Enable PHP Detectors" is ticked in Edit >
// Preferences and File > New Project opens the copy, whose sequence indexes
// it and runs the detectors. Then Project Configs lists its config.php,
// View > View URL Detectors shows the shipped scripts (and a test run of one
// prints the routes in a run console without touching detectors.db), PHP >
// "Open a URL in a web browser..." starts the browser on the chosen route,
// View > PHP Template Files shows the action's view and variable, and
// Edit > Complete Symbol after "$this->" in the controller offers the member
// the detectors found.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/filepicker.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "features/detector/detector_panels.h"
#include "features/environment/apache_environment_panel_class.h"
#include "features/run_console/run_console_panel_class.h"
#include "features/template_files/template_files_panel_class.h"
#include "features/template_files/template_files_view_class.h"
#include "main_frame/main_frame_class.h"
#include "main_frame/preferences_dialog_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/notebook/notebook_class.h"
#include "project/events.h"
#include "project/tasks/sequence_class.h"
#include "project_php/globals_class.h"
#include "support/modal_answers.h"
#include "support/sqlite_cli.h"
#include "features/detector/choose_url_dialog_class.h"

using qvn_test::Choose;
using qvn_test::PopupRows;
using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

qvn::MainFrameClass* Frame() { return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass); }

wxMenu* MenuTitled(const wxString& title) {
    wxMenuBar* bar = Frame()->GetMenuBar();
    const int index = bar->FindMenu(title);
    return index == wxNOT_FOUND ? nullptr : bar->GetMenu(index);
}

// The enabled item of the menu bar's menu with that label, or null.
wxMenuItem* MenuItem(const wxString& title, const wxString& label) {
    wxMenu* menu = MenuTitled(title);
    if (!menu) {
        return nullptr;
    }
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->GetItemLabelText() == label && item->IsEnabled()) {
            return item;
        }
    }
    return nullptr;
}

// Chooses the item as a click does: the menu sends the command for its id.
void ChooseMenu(const wxString& title, const wxString& label) {
    wxMenuItem* item = MenuItem(title, label);
    ASSERT_NE(item, nullptr) << title << " > " << label;
    item->GetMenu()->SendEvent(item->GetId());
}

void Click(wxWindow* button) {
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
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

// The item's children's texts, sorted (the trees list files in directory order).
std::vector<std::string> Children(wxTreeCtrl* tree, const wxTreeItemId& parent) {
    std::vector<std::string> texts;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie)) {
        texts.push_back(tree->GetItemText(child).utf8_string());
    }
    std::sort(texts.begin(), texts.end());
    return texts;
}

// A real click in the middle of the window's left edge (a check box's box).
void ClickAt(wxWindow* window) {
    const wxRect rect = window->GetScreenRect();
    wxUIActionSimulator simulator;
    simulator.MouseMove(rect.GetLeft() + 8, rect.GetTop() + rect.GetHeight() / 2);
    RunFor(100);
    simulator.MouseClick();
    RunFor(100);
}

// The settings a user made before: PHP, the virtual host and the browser.
void WriteEnvironment(const wxString& root, const wxString& browser) {
    wxConfigBase* config = wxConfigBase::Get();
    config->Write("Environment/PhpInstalled", true);
    config->Write("Environment/PhpVersionIsAuto", false);
    config->Write("Environment/PhpExecutablePath", "/usr/bin/php");
    config->Write("Environment/ManualConfiguration", true);
    config->Write("Environment/VirtualHost_0/RootDirectory", root);
    config->Write("Environment/VirtualHost_0/HostName", "http://localhost/ci/");
    config->Write("Environment/WebBrowser_0/Name", "fake");
    config->Write("Environment/WebBrowser_0/Path", browser);
    config->Flush();
    RunningApp().Globals.Environment.LoadFromConfig(config);
}

}  // namespace

TEST(DetectorEndToEnd, EnabledInPreferencesThenNewProjectDetectsConfigsRoutesTemplatesAndMembers) {
    qvn_test::TestAppClass& app = RunningApp();
    qvn::GlobalsClass& globals = app.Globals;
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    const std::string root = (qvn_test::TempRoot() + "www/ci").ToStdString();
    std::filesystem::create_directories(root);
    std::filesystem::copy(QVN_TEST_DATA_DIR "/detectors/codeigniter3", root,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::string argvFile = (qvn_test::TempRoot() + "browser-argv.txt").ToStdString();
    const std::string browser = (qvn_test::TempRoot() + "browser.sh").ToStdString();
    std::ofstream(browser) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << argvFile << ".part'\nmv '" << argvFile
                           << ".part' '" << argvFile << "'\n";
    chmod(browser.c_str(), 0755);
    // Nothing on the way may log an error or raise a wx assertion.
    qvn_test::LogKeeperClass log;
    const int assertions = qvn_test::AssertionsFired;
    const qvn::EnvironmentClass environment = globals.Environment;
    WriteEnvironment(wxString::FromUTF8(root), wxString::FromUTF8(browser));
    ASSERT_FALSE(globals.EnableDetectors);

    // Edit > Preferences: tick "Enable PHP Detectors" on its page, then OK.
    {
        qvn_test::ModalAnswersClass answers;
        bool ticked = false;
        answers.OnDialog = [&](wxDialog* dialog) {
            auto* preferences = dynamic_cast<qvn::PreferencesDialogClass*>(dialog);
            if (!preferences) {
                return static_cast<int>(wxID_CANCEL);
            }
            wxTheApp->CallAfter([&, preferences] {
                wxBookCtrlBase* book = preferences->GetBookCtrl();
                for (size_t i = 0; i < book->GetPageCount(); ++i) {
                    if (book->GetPageText(i) == "PHP Detectors") {
                        book->SetSelection(i);
                    }
                }
                auto* page = dynamic_cast<qvn::DetectorFeatureOptionsPanelClass*>(book->GetCurrentPage());
                if (page) {
                    RunUntil([&] { return page->EnabledCheck->IsShownOnScreen(); }, 3000);
                    ClickAt(page->EnabledCheck);
                    ticked = RunUntil([&] { return page->EnabledCheck->IsChecked(); }, 3000);
                }
                Click(preferences->FindWindow(wxID_OK));
                if (preferences->IsModal()) {
                    preferences->EndModal(wxID_CANCEL);
                }
            });
            return static_cast<int>(wxID_NONE);
        };
        ChooseMenu("Edit", "Preferences");
        EXPECT_EQ(answers.Dialogs, 1);
        EXPECT_TRUE(ticked);
        EXPECT_TRUE(answers.Messages.empty()) << answers.Messages.front().Message;
    }
    ASSERT_TRUE(globals.EnableDetectors);
    bool saved = false;
    EXPECT_TRUE(wxConfigBase::Get()->Read("DetectorFeature/EnableDetectors", &saved) && saved);
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 30000));

    // File > New Project on the copy: its sequence indexes and detects.
    qvn_test::TestProjectViewClass::ChosenDirectory = wxString::FromUTF8(root);
    ChooseMenu("File", "New Project");
    const wxString detectors = globals.DetectorCacheDbFileName.GetFullPath();
    auto rows = [&](const char* query) { return qvn_test::SqliteCli(detectors, query); };
    EXPECT_TRUE(RunUntil([&] { return !rows("SELECT url FROM url_tags").empty(); }, 60000));
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 60000));
    RunFor(200);

    // Project Configs: the project's submenu lists its config.php, which opens.
    wxMenu* configs = MenuTitled("Project Configs");
    ASSERT_NE(configs, nullptr);
    ASSERT_EQ(configs->GetMenuItemCount(), 1u);
    wxMenuItem* project = configs->FindItemByPosition(0);
    EXPECT_EQ(project->GetItemLabelText(), "ci");
    ASSERT_NE(project->GetSubMenu(), nullptr);
    wxMenuItem* config = nullptr;
    for (wxMenuItem* file : project->GetSubMenu()->GetMenuItems()) {
        if (file->GetHelp() == wxString::FromUTF8(root) + "/application/config/config.php") {
            config = file;
        }
    }
    ASSERT_NE(config, nullptr);
    config->GetMenu()->SendEvent(config->GetId());
    ASSERT_FALSE(app.Probe->OpenedFiles.empty());
    EXPECT_EQ(app.Probe->OpenedFiles.back(), config->GetHelp());

    // View > View URL Detectors: the shipped scripts under "Global".
    ChooseMenu("View", "View URL Detectors");
    auto* panel = dynamic_cast<qvn::DetectorPanelClass*>(wxWindow::FindWindowById(qvn::ID_URL_DETECTOR_PANEL));
    ASSERT_NE(panel, nullptr);
    wxTreeCtrl* tree = panel->DetectorTree;
    const wxTreeItemId shipped = FindItem(tree, tree->GetRootItem(), "Global");
    ASSERT_TRUE(shipped.IsOk());
    EXPECT_EQ(Children(tree, shipped),
              (std::vector<std::string>{"CodeIgniterUrlDetector.php", "LaravelUrlDetector.php"}));

    // Test on the project: the routes show in a console, detectors.db keeps its rows.
    const std::string before = rows("SELECT url FROM url_tags ORDER BY url");
    EXPECT_NE(before.find("welcome/index"), std::string::npos) << before;
    Choose(panel->ProjectChoice, "ci");
    tree->SelectItem(FindItem(tree, shipped, "CodeIgniterUrlDetector.php"));
    Click(panel->TestButton);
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
    EXPECT_EQ(rows("SELECT url FROM url_tags ORDER BY url"), before);

    // PHP > "Open a URL in a web browser...": the chooser lists the routes,
    // and welcome/index chosen in its list reaches the browser.
    {
        qvn_test::ModalAnswersClass answers;
        std::vector<std::string> offered;
        answers.OnDialog = [&](wxDialog* dialog) {
            auto* chooser = dynamic_cast<qvn::ChooseUrlDialogClass*>(dialog);
            if (!chooser) {
                return static_cast<int>(wxID_CANCEL);
            }
            wxTheApp->CallAfter([&, chooser] {
                for (unsigned i = 0; i < chooser->UrlList->GetCount(); ++i) {
                    offered.push_back(chooser->UrlList->GetString(i).utf8_string());
                }
                const int welcome = chooser->UrlList->FindString("http://localhost/ci/index.php/welcome/index");
                if (welcome != wxNOT_FOUND) {
                    chooser->UrlList->SetSelection(welcome);
                    wxCommandEvent selected(wxEVT_LISTBOX, chooser->UrlList->GetId());
                    selected.SetEventObject(chooser->UrlList);
                    selected.SetInt(welcome);
                    chooser->UrlList->ProcessWindowEvent(selected);
                }
                Click(chooser->OkButton);
                if (chooser->IsModal()) {
                    chooser->EndModal(wxID_CANCEL);
                }
            });
            return static_cast<int>(wxID_NONE);
        };
        ChooseMenu("PHP", "Open a URL in a web browser...");
        EXPECT_EQ(answers.Dialogs, 1);
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, (std::vector<std::string>{"http://localhost/ci/index.php/admin/users/login",
                                                  "http://localhost/ci/index.php/login",
                                                  "http://localhost/ci/index.php/welcome/index"}));
    }
    ASSERT_TRUE(RunUntil([&] { return std::filesystem::exists(argvFile); }, 10000));
    std::ifstream argv(argvFile);
    std::string line;
    std::getline(argv, line);
    EXPECT_EQ(line, "http://localhost/ci/index.php/welcome/index");
    EXPECT_EQ(globals.CurrentUrl.ClassName, "Welcome");

    // View > PHP Template Files, Welcome / index: its view and variable.
    ChooseMenu("View", "PHP Template Files");
    auto* templates =
        dynamic_cast<qvn::TemplateFilesPanelClass*>(wxWindow::FindWindowById(qvn::ID_TEMPLATE_FILES_PANEL));
    ASSERT_NE(templates, nullptr);
    Choose(templates->ControllerChoice, "Welcome");
    Choose(templates->ActionChoice, "index");
    ASSERT_TRUE(RunUntil([&] { return templates->StatusLabel->GetLabel().StartsWith("Found"); }, 30000));
    wxTreeCtrl* variables = templates->TemplateVariablesTree;
    wxTreeItemIdValue cookie;
    const wxTreeItemId view = variables->GetFirstChild(variables->GetRootItem(), cookie);
    ASSERT_TRUE(view.IsOk());
    EXPECT_EQ(variables->GetItemText(view), "application/views/welcome_message.php");
    EXPECT_EQ(Children(variables, view), std::vector<std::string>{"title"});

    // The controller in an editor, the caret after "$this->", Ctrl+Space.
    const wxString welcome = wxString::FromUTF8(root) + "/application/controllers/Welcome.php";
    qvn::OpenFileCommandEventClass open(welcome, -1, -1, -1);
    app.App.EventSink.Publish(open);
    qvn::CodeControlClass* control = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            control = Frame()->GetCodeNotebook()->GetCurrentCodeControl();
            return control && control->GetFileName() == welcome;
        },
        5000));
    ASSERT_TRUE(RunUntil([&] { return globals.TagCache.GetWorking(control->GetIdString()) != nullptr; }, 10000));
    const int member = control->GetText().Find("$this->load");
    ASSERT_NE(member, wxNOT_FOUND);
    control->GotoPos(control->CharacterToBytePosition(member + 7));
    control->SetFocus();
    RunFor(100);
    wxUIActionSimulator simulator;
    simulator.Char(WXK_SPACE, wxMOD_CONTROL);
    ASSERT_TRUE(RunUntil([&] { return PopupRows(control) != "no popup"; }, 5000));
    const std::string shown = "; " + PopupRows(control);
    EXPECT_NE(shown.find("; user_model|"), std::string::npos) << shown;
    simulator.Char(WXK_ESCAPE);
    RunFor(100);
    wxLog::FlushActive();
    std::string logged;
    for (const wxString& record : log.Records) {
        logged += record.utf8_string() + "\n";
    }
    EXPECT_EQ(logged, "");
    EXPECT_EQ(qvn_test::AssertionsFired, assertions);

    // Later tests of the same run (when one program runs them all) start
    // without the detectors and this environment.
    globals.EnableDetectors = false;
    globals.Environment = environment;
}

namespace {

// Counts the events of one type that reach the application's features.
class EventCounterClass : public wxEvtHandler {
public:
    template <typename Event>
    explicit EventCounterClass(const wxEventTypeTag<Event>& type) {
        Bind(type, [this](Event& event) {
            ++Count;
            event.Skip();
        });
    }
    int Count = 0;
};

}  // namespace

// A project whose directory no virtual host serves: New Project detects no
// URL for it (and says nothing of virtual hosts changing); a virtual host
// for it added on the Apache page of Edit > Preferences and saved with OK
// runs URL detection again, and its routes arrive.
TEST(DetectorEndToEnd, AVirtualHostSavedInPreferencesRunsUrlDetectionAgain) {
    qvn_test::TestAppClass& app = RunningApp();
    qvn::GlobalsClass& globals = app.Globals;
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    const std::string root = (qvn_test::TempRoot() + "www/hosted").ToStdString();
    std::filesystem::create_directories(root);
    std::filesystem::copy(QVN_TEST_DATA_DIR "/detectors/codeigniter3", root,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const qvn::EnvironmentClass environment = globals.Environment;
    wxConfigBase* config = wxConfigBase::Get();
    config->Write("Environment/PhpInstalled", true);
    config->Write("Environment/PhpVersionIsAuto", false);
    config->Write("Environment/PhpExecutablePath", "/usr/bin/php");
    config->Write("Environment/ManualConfiguration", true);
    globals.Environment.LoadFromConfig(config);
    globals.Environment.Apache.ClearMappings();
    globals.EnableDetectors = true;
    EventCounterClass changes(qvn::EVENT_APP_VIRTUAL_HOSTS_CHANGED);
    app.App.EventSink.PushHandler(&changes);
    const wxString detectors = globals.DetectorCacheDbFileName.GetFullPath();
    auto urls = [&] {
        return qvn_test::SqliteCli(detectors, "SELECT url FROM url_tags WHERE url LIKE 'http://localhost/hosted/%' "
                                              "ORDER BY url");
    };

    EventCounterClass sequences(qvn::EVENT_SEQUENCE_COMPLETE);
    app.App.SequenceRunningThreads.AddEventHandler(&sequences);
    qvn_test::TestProjectViewClass::ChosenDirectory = wxString::FromUTF8(root);
    ChooseMenu("File", "New Project");
    ASSERT_TRUE(RunUntil([&] { return sequences.Count > 0 && !app.App.SequenceRunner.IsRunning(); }, 60000));
    EXPECT_EQ(urls(), "");
    EXPECT_EQ(changes.Count, 0);

    // Edit > Preferences, Apache: Add Virtual Host for the project, then OK.
    {
        qvn_test::ModalAnswersClass answers;
        bool added = false;
        answers.OnDialog = [&](wxDialog* dialog) {
            if (auto* host = dynamic_cast<qvn::VirtualHostCreateDialogClass*>(dialog)) {
                wxTheApp->CallAfter([&, host] {
                    host->RootDirectory->SetPath(wxString::FromUTF8(root));
                    host->HostName->SetValue("localhost/hosted");
                    Click(host->FindWindow(wxID_OK));
                    if (host->IsModal()) {
                        host->EndModal(wxID_CANCEL);
                    }
                });
                return static_cast<int>(wxID_NONE);
            }
            auto* preferences = dynamic_cast<qvn::PreferencesDialogClass*>(dialog);
            if (!preferences) {
                return static_cast<int>(wxID_CANCEL);
            }
            wxTheApp->CallAfter([&, preferences] {
                wxBookCtrlBase* book = preferences->GetBookCtrl();
                qvn::ApacheEnvironmentPanelClass* page = nullptr;
                for (size_t i = 0; i < book->GetPageCount() && !page; ++i) {
                    page = dynamic_cast<qvn::ApacheEnvironmentPanelClass*>(book->GetPage(i));
                    if (page) {
                        book->SetSelection(i);
                    }
                }
                if (page) {
                    Click(page->AddVirtualHost);
                    added = page->VirtualHostList->GetItemCount() == 1;
                }
                Click(preferences->FindWindow(wxID_OK));
                if (preferences->IsModal()) {
                    preferences->EndModal(wxID_CANCEL);
                }
            });
            return static_cast<int>(wxID_NONE);
        };
        ChooseMenu("Edit", "Preferences");
        EXPECT_EQ(answers.Dialogs, 2);
        EXPECT_TRUE(added);
    }
    EXPECT_EQ(globals.Environment.Apache.GetUrl(wxString::FromUTF8(root)), "http://localhost/hosted/");
    EXPECT_EQ(changes.Count, 1);
    EXPECT_TRUE(RunUntil([&] { return !urls().empty(); }, 60000));
    EXPECT_EQ(urls(), "http://localhost/hosted/index.php/admin/users/login\n"
                      "http://localhost/hosted/index.php/login\n"
                      "http://localhost/hosted/index.php/welcome/index\n");
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 60000));

    app.App.SequenceRunningThreads.RemoveEventHandler(&sequences);
    app.App.EventSink.RemoveHandler(&changes);
    globals.EnableDetectors = false;
    globals.Environment = environment;
}
