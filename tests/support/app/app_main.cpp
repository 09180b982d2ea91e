// Each case needs a process of its own (CTest runs them so): the cases of a
// program share this one application object, whose settings, projects and
// windows they change, and some (first run, debugger) start it another way, chosen by the filter.
// Entry of the application tests: the real application object runs its own
// start-up (OnInit), the tests run inside its event loop, and the run ends
// the way the program does: the main frame closes, the loop ends and the
// application object is destroyed. This main takes the place of the shared
// GUI test main (an object file's main wins over the library's).
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include "app_fixture.h"
#include "features/version_update/version_update_action_class.h"
#include "widgets/web_browser_launch.h"
#include "support/app_dirs.h"
#include "support/event_loop.h"
#include "support/sqlite_cli.h"

namespace qvn_test {

namespace {

// The installed version text, stored as announced so that the change log stays closed.
std::string ReadVersion() {
    std::ifstream in(QVN_SOURCE_DIR "/assets/version.txt");
    std::string version;
    std::getline(in, version);
    return version;
}

TestAppClass* App = nullptr;
std::string Root;
bool FirstRun = false;
// The debugger tests open the loop script and listen on a port the system picks.
bool DebuggerRun = false;
bool MissingSettingsDir = false;
// The command-line tests open a namespaced class file outside every project,
// some with the tag database of an earlier run already in place.
bool CommandLineClassRun = false;
bool KeptTagCacheRun = false;

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
}

void PrepareDirectories() {
    Root = MakeAppDirectories("/tmp/quorvin-app-XXXXXX", {"www/shop", "outside"});
    // The shipped assets beside bin/, as an installed program finds them.
    std::filesystem::create_directory_symlink(QVN_SOURCE_DIR "/assets", Root + "assets");
    // And the ones the build makes (php.db), found beside bin/ as well.
    std::filesystem::create_directory_symlink(
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "generated-assets",
        Root + "generated-assets");
    setenv("HOME", (Root + "home").c_str(), 1);
    if (chdir((Root + "work").c_str()) != 0) {
        perror("chdir");
    }
    if (MissingSettingsDir) {
        WriteText(Root + "home/.quorvin-bootstrap.ini", "SettingsDirectory=" + Root + "gone\n");
    } else if (!FirstRun) {
        WriteSettingsBootstrap(Root);
    }
    WriteText(Root + "settings/quorvin.ini",
              "CheckForUpdates=0\n[Project]\nPhpFileExtensions=*.php;*.inc\n"
              "[keyprof0]\nProfileName=Mine\nProfileDescription=My keys\n"
              "Shortcut-File-New Project=Ctrl+Shift+N|Alt+F9\n"
              "Shortcut-Console-Run-In New Window With Arguments=Alt+F8\n"
              "[KeyboardCommands]\nCmd-2337=Ctrl+Shift+K\n"
              "[Changelog]\nLastVersion=" + ReadVersion() + "\n" +
                  (DebuggerRun ? "[Debugger]\nPort=0\n" : ""));
}

}  // namespace

bool IsFirstRun() {
    return FirstRun;
}

bool IsDebuggerRun() {
    return DebuggerRun;
}

wxString DebuggerScript() {
    return wxString::FromUTF8(Root + "www/shop/loop.php");
}

bool IsCommandLineClassRun() {
    return CommandLineClassRun;
}

wxString CommandLineClassFile() {
    return wxString::FromUTF8(Root + "outside/shop.php");
}

std::atomic<int> AssertionsFired{0};
std::vector<wxString> BrowserLaunches;

TestAppClass& RunningApp() {
    return *App;
}

wxString TempRoot() {
    return wxString::FromUTF8(Root);
}

wxString SettingsFile() {
    return TempRoot() + "settings/quorvin.ini";
}

bool RunUntil(const std::function<bool()>& condition, int ms) {
    return PumpEventsUntil(wxEventLoopBase::GetActive(), condition, ms);
}

void RunFor(int ms) {
    RunUntil([] { return false; }, ms);
}

}  // namespace qvn_test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    // A first run (no settings directory chosen yet) is its own start-up:
    // only when the first-run tests are asked for alone.
    qvn_test::FirstRun = ::testing::GTEST_FLAG(filter).find("FirstRun") != std::string::npos;
    qvn_test::DebuggerRun = ::testing::GTEST_FLAG(filter).find("ApplicationDebugger") != std::string::npos;
    qvn_test::MissingSettingsDir = ::testing::GTEST_FLAG(filter).find("MissingSettingsDir") != std::string::npos;
    qvn_test::CommandLineClassRun =
        ::testing::GTEST_FLAG(filter).find("ApplicationCommandLineClass") != std::string::npos;
    qvn_test::KeptTagCacheRun = ::testing::GTEST_FLAG(filter).find("KeptTagCache") != std::string::npos;
    // Nothing leaves the machine: the update server is a closed loopback
    // port unless a test starts one (or none at all, as in a build that names
    // none, for the tests named NoUpdateServer), and no browser starts.
    qvn::VersionExchangeSettingsClass updates;
    if (::testing::GTEST_FLAG(filter).find("NoUpdateServer") == std::string::npos) {
        updates.Url = "http://127.0.0.1:9/updates.php";
    }
    qvn::SetVersionExchangeSettings(updates);
    qvn::SetWebBrowserLauncher([](const wxString& url) {
        qvn_test::BrowserLaunches.push_back(url);
        return true;
    });
    qvn_test::PrepareDirectories();
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
        ++qvn_test::AssertionsFired;
        fprintf(stderr, "wx assertion %s:%d %s: %s %s\n", (const char*)file.utf8_str(), line,
                (const char*)func.utf8_str(), (const char*)cond.utf8_str(), (const char*)msg.utf8_str());
    });
    // The program's own arguments: a file to open and a project, which is ignored.
    // A Latin-1 file: the editor must write it back in Latin-1.
    std::string file = qvn_test::Root + "www/shop/index.php";
    qvn_test::WriteText(file, "<?php echo 'caf\xE9 cr\xE8me';\n");
    if (qvn_test::DebuggerRun) {
        file = qvn_test::Root + "www/shop/loop.php";
        std::filesystem::copy_file(QVN_SOURCE_DIR "/tests/data/debugger/loop.php", file);
    } else if (qvn_test::CommandLineClassRun) {
        file = qvn_test::CommandLineClassFile().utf8_string();
        qvn_test::WriteText(file, "<?php\nnamespace Shop;\n\nclass Cart {\n    public $items = array();\n"
                                  "    public function add($item) {}\n    public function total() {}\n}\n\n"
                                  "$cart = new Cart();\n");
        if (qvn_test::KeptTagCacheRun) {
            qvn_test::SqliteCli(wxString::FromUTF8(qvn_test::Root + "settings/tags.db"),
                                ".read " QVN_SOURCE_DIR "/assets/sql/resources.sql");
        }
    }
    std::vector<char*> args = {argv[0], const_cast<char*>("-f"), file.data(), const_cast<char*>("-p"),
                               const_cast<char*>("ignored")};
    int appArgc = static_cast<int>(args.size());
    args.push_back(nullptr);

    qvn_test::App = new qvn_test::TestAppClass();
    wxApp::SetInstance(qvn_test::App);
    if (!wxEntryStart(appArgc, args.data())) {
        fprintf(stderr, "no display: the application tests need one (run under xvfb-run -a)\n");
        return 2;
    }
    if (!qvn_test::App->CallOnInit()) {
        fprintf(stderr, "the application did not start\n");
        wxEntryCleanup();
        return 3;
    }
    int result = 1;
    qvn_test::App->CallAfter([&result]() {
        result = RUN_ALL_TESTS();
        // End as a user would: close the main window; the loop ends with it.
        wxWindow* top = qvn_test::App->GetTopWindow();
        if (top && !top->IsBeingDeleted()) {
            top->Close(true);
        }
    });
    qvn_test::App->OnRun();
    qvn_test::App->OnExit();
    wxEntryCleanup();
    if (!qvn_test::ProbeDeleted) {
        fprintf(stderr, "the application's teardown did not delete the features\n");
        result = 4;
    }
    std::error_code ignored;
    std::filesystem::remove_all(qvn_test::Root, ignored);
    return result;
}
