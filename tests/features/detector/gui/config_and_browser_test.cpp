// The "Project Configs" menu over rows written with the sqlite3 program, the
// refresh after a saved configuration file, and the browser start of a chosen
// URL through a shell script standing in for the browser.
#include <sys/stat.h>

#include <fstream>

#include <wx/menu.h>

#include "detector_gui_fixture.h"
#include "features/config_files/config_files_view_class.h"
#include "project_php/cache_db_version_action_class.h"
#include "features/run_browser/run_browser_view_class.h"
#include "support/cache_db_log_capture.h"
#include "project/code_control/code_control_class.h"
#include "support/sqlite_cli.h"
#include "features/detector/choose_url_dialog_class.h"

namespace qvn_test {
namespace {

// The frame's menu-bar interface over a plain menu bar.
class BarClass : public qvn::MenuBarClass {
public:
    explicit BarClass(wxMenuBar& bar) : Bar(bar) {}
    // Ignored, since these tests look only at menus in the wrapped bar.
    void AppendToFileMenu(int, const wxString&, const wxString&) override {}
    bool IsEnabled(int id) override { return Bar.IsEnabled(id); }
    void Enable(int id, bool enable) override { Bar.Enable(id, enable); }
    void Check(int id, bool check) override { Bar.Check(id, check); }
    // The caller hands over ownership of the submenu. As it is attached to nothing here, it has to
    // be deleted or it would leak.
    void AppendSubMenuToFileMenu(wxMenu* subMenu, const wxString&, const wxString&) override { delete subMenu; }
    // Held by reference, so the wrapped bar must outlive this object.
    wxMenuBar& Bar;
};

// Reads a text file into lines without their line ends. A file that cannot be opened gives an
// empty vector, not an error.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Adds the configuration file feature and its view to the detector fixture. The feature is pushed
// onto the hub's event sink so that a published save reaches it, whereas menu commands are given
// to the view directly. `Configs` is declared before `ConfigsView`, which is built on it.
class ConfigFilesTest : public DetectorGuiTest {
protected:
    ConfigFilesTest() : Configs(*Hub, Globals, SqlGlobals), ConfigsView(Configs) {
        ConfigsView.AddNewMenu(&Bar);
        Hub->EventSink.PushHandler(&Configs);
    }
    // The sink holds a plain pointer, so the feature is taken out before the members are
    // destroyed.
    ~ConfigFilesTest() override { Hub->EventSink.RemoveHandler(&Configs); }

    // Writes through a separate program and connection to the same file that
    // `Globals.UrlTagSession` has open, so the code under test meets rows it did not write itself.
    void Sql(const std::string& statements) {
        SqliteCli(Globals.DetectorCacheDbFileName.GetFullPath(), statements);
    }
    // `dir` comes without a trailing slash, which is added here. OR IGNORE allows repeated calls
    // for one directory, and the second statement looks the source id up by directory, so callers
    // need not know it.
    void AddConfig(const std::string& dir, const std::string& label, const std::string& path) {
        Sql("INSERT OR IGNORE INTO sources (directory) VALUES ('" + dir + "/');"
            "INSERT INTO config_tags (label, full_path, source_id) SELECT '" + label + "', '" + path +
            "', source_id FROM sources WHERE directory = '" + dir + "/';");
    }
    // The menu, one line per item: submenus by label, items by id and label;
    // a disabled top-level item is marked.
    std::vector<std::string> Menu() {
        // `GetItemLabel` keeps the mnemonic markup, so an escaped ampersand shows as "&&". A file
        // "db & more" with id 17499 becomes the line "  17499 db && more".
        std::vector<std::string> lines;
        for (wxMenuItem* project : ConfigsView.ProjectConfigsMenu->GetMenuItems()) {
            lines.push_back(project->GetItemLabel().utf8_string() + (project->IsEnabled() ? "" : " [disabled]"));
            if (!project->GetSubMenu()) {
                continue;
            }
            for (wxMenuItem* file : project->GetSubMenu()->GetMenuItems()) {
                lines.push_back("  " + std::to_string(file->GetId()) + " " + file->GetItemLabel().utf8_string());
            }
        }
        return lines;
    }
    // Loads the file into the second notebook and publishes the saved event for its code control;
    // nothing is written to disk. The file must exist, and a failed load ends only this helper,
    // not the calling test.
    void Saved(const wxString& path) {
        ASSERT_TRUE(Book(1)->LoadPage(path));
        qvn::CodeControlEventClass saved(qvn::EVENT_APP_FILE_SAVED, Book(1)->GetCurrentCodeControl());
        Hub->EventSink.Publish(saved);
    }

    wxMenuBar Bar;
    qvn::ConfigFilesFeatureClass Configs;
    qvn::ConfigFilesViewClass ConfigsView;
};

TEST_F(ConfigFilesTest, MenuListsEachEnabledProjectsFilesAndOpensThem) {
    ASSERT_EQ(Bar.GetMenuCount(), 1u);
    EXPECT_EQ(Bar.GetMenuLabelText(0), "Project Configs");
    // Nothing detected yet: one disabled item says so, before and after a rebuild.
    const std::vector<std::string> nothing{"(no configuration files detected) [disabled]"};
    EXPECT_EQ(Menu(), nothing);
    ConfigsView.RebuildMenu();
    EXPECT_EQ(Menu(), nothing);

    const std::string shared = Dir.MakeDir("shared").ToStdString();
    const std::string off = Dir.MakeDir("off").ToStdString();
    const std::string many = Dir.MakeDir("many").ToStdString();
    // Two projects share one source directory, so its single configuration row must be listed
    // under both. The ampersand has to be doubled in the menu, where a single one would mark a
    // mnemonic.
    AddProject(shared, wxString(), "Mine & Yours");
    AddProject(shared, wxString(), "second");
    AddProject(off, wxString(), "disabled");
    // Its row is in the database too, but neither the project nor the file may appear in the menu.
    AppState.Projects.back().IsEnabled = false;
    AddProject(many, wxString(), "many");
    AddConfig(shared, "db & more", shared + "/config.php");
    AddConfig(off, "off", off + "/config.php");
    std::string rows;
    // One file more than the 100 entries the menu holds, and two entries are already taken by the
    // shared directory.
    for (int i = 0; i < 101; ++i) {
        AddConfig(many, "c" + std::to_string(i), many + "/c" + std::to_string(i) + ".php");
    }
    // The end of the database initialisation rebuilds the menu.
    qvn::ActionEventClass opened(qvn::ID_EVENT_DETECTOR_DB_INIT, qvn::EVENT_ACTION_COMPLETE, "");
    ConfigsView.ProcessEvent(opened);
    const std::vector<std::string> menu = Menu();
    // Two shared projects give a label and a file each, then comes the label "many" with 98 files.
    // That makes 100 file entries in all, with the ids 17499 to 17598.
    ASSERT_EQ(menu.size(), 2u + 2u + 1u + 98u);
    EXPECT_EQ(menu[0], "Mine && Yours");
    EXPECT_EQ(menu[1], "  17499 db && more");
    EXPECT_EQ(menu[2], "second");
    EXPECT_EQ(menu[3], "  17500 db && more");
    EXPECT_EQ(menu[4], "many");
    EXPECT_EQ(menu.back(), "  17598 c97");
    // The cap applies to the menu only: all 2 + 101 tags are kept, so files without a menu entry
    // are still recognised when saved.
    EXPECT_EQ(Configs.ConfigTags.size(), 103u);

    // Id 17500 is 17499 + 1 and so means the entry at index 1, the shared file listed under the
    // second project.
    wxCommandEvent open(wxEVT_MENU, 17500);
    ConfigsView.ProcessEvent(open);
    // Index 100 exists among the 103 tags, but the menu entries end at 99. Neither this call nor
    // the negative one may add to `Opened`.
    Configs.OpenConfigFile(100);  // beyond the menu
    Configs.OpenConfigFile(-1);
    EXPECT_EQ(Opened, (std::vector<wxString>{wxString(shared + "/config.php")}));

    // A configuration file's save re-runs database detection and the SQL
    // metadata steps; the 101st counts too; other files do nothing.
    Globals.EnableDetectors = true;
    Dir.Write("many/c100.php", "<?php");
    Dir.Write("shared/other.php", "<?php");
    // Being in a project's source directory is not enough: this file has no configuration row, so
    // the runner must stay idle.
    Saved(Dir.Join("shared/other.php"));
    EXPECT_FALSE(Runner.IsRunning());
    Saved(Dir.Join("many/c100.php"));
    EXPECT_TRUE(Runner.IsRunning());
    ASSERT_TRUE(RunUntil([&] { return !Runner.IsRunning(); }, 30000));
    // The ids are recorded as the steps complete, so this checks their order as well. With
    // detectors disabled, only 26009 drops out.
    EXPECT_EQ(EndIds, (std::vector<int>{26009, 26002, 26003}));
    // Detectors disabled: the SQL metadata only; a busy runner: nothing.
    Globals.EnableDetectors = false;
    // `EndIds` accumulates over the whole test, so the first run has to be cleared away before the
    // second is compared.
    EndIds.clear();
    EXPECT_TRUE(Configs.RefreshDatabaseInfo());
    ASSERT_TRUE(RunUntil([&] { return !Runner.IsRunning(); }, 30000));
    EXPECT_EQ(EndIds, (std::vector<int>{26002, 26003}));
    // The held step never reports an end, so the runner stays busy and the next refresh has to be
    // refused. The fixture's destructor stops it.
    ASSERT_TRUE(Runner.Build({new HeldStepClass(SequencePool, 1)}));
    EXPECT_FALSE(Configs.RefreshDatabaseInfo());
}

TEST_F(ConfigFilesTest, ADetectorDatabaseThatIsTextLeavesTheMenuEmpty) {
    const std::string site = Dir.MakeDir("site").ToStdString();
    AddProject(site);
    // The session is closed before its file is overwritten, then opened again on the new content.
    // Opening still succeeds because sqlite examines the file's content only when a statement
    // needs it, so the error first appears while the menu is rebuilt.
    Globals.Close();
    Dir.Write("detectors.db", "this is not a database\n");
    ASSERT_TRUE(qvn::SqliteOpen(Globals.UrlTagSession, Globals.DetectorCacheDbFileName.GetFullPath()));
    qvn::CacheDbLogCaptureClass log;
    ConfigsView.RebuildMenu();
    // Delivers log messages that are still pending, so that the count below is complete.
    wxLog::FlushActive();
    EXPECT_EQ(Menu(), std::vector<std::string>{"(no configuration files detected) [disabled]"});
    EXPECT_EQ(log.Records.size(), 1u);
}

// Runs the browser feature against a shell script that records its arguments. The view listens to
// both the hub, for saved files, and the sequence pool, for the end of detection; both
// registrations are undone in the destructor while the view still exists. `Bar` owns `PhpMenu`
// once it is appended, so the menu is not deleted here.
class RunBrowserTest : public DetectorGuiTest {
protected:
    RunBrowserTest() : Browser(*Hub, Globals), BrowserView(Browser), Bars(Bar) {
        Bar.Append(PhpMenu, "PHP");
        BrowserView.InitWindow(StatusBar, nullptr, Outlines, &Aui, &Bar, &Bars, nullptr, nullptr);
        Hub->EventSink.PushHandler(&BrowserView);
        SequencePool.AddEventHandler(&BrowserView);
        ArgvFile = Dir.Join("argv.txt").ToStdString();
        // The script prints each argument on its own line into a .part file and then renames it.
        // `ArgvFile` therefore appears only when complete, and a test polling for it cannot read
        // half of the output.
        FakeBrowser = Dir.Write("browser.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + ArgvFile + ".part'\nmv '" +
                                                  ArgvFile + ".part' '" + ArgvFile + "'\n");
        // The file must be executable, since it is started as a program.
        chmod(FakeBrowser.fn_str(), 0755);
    }
    ~RunBrowserTest() override {
        SequencePool.RemoveEventHandler(&BrowserView);
        Hub->EventSink.RemoveHandler(&BrowserView);
    }
    // Replaces the configured browsers with `count` entries named B0, B1 and so on, all pointing
    // to the same script. The name is therefore the only thing that tells them apart.
    void Browsers(int count) {
        Globals.Environment.WebBrowsers.clear();
        for (int i = 0; i < count; ++i) {
            Globals.Environment.WebBrowsers.emplace_back("B" + std::to_string(i), wxFileName(FakeBrowser));
        }
    }
    // Waits up to 10 seconds for the script's output and returns one element per argument. The
    // file is removed afterwards, so the next call reports a new start and not the old one. If no
    // browser starts, the result is empty.
    std::vector<std::string> StartedWith() {
        RunUntil([&] { return std::filesystem::exists(ArgvFile); }, 10000);
        std::vector<std::string> argv = Lines(ArgvFile);
        std::filesystem::remove(ArgvFile);
        return argv;
    }

    qvn::RunBrowserFeatureClass Browser;
    qvn::RunBrowserViewClass BrowserView;
    wxMenuBar Bar;
    wxMenu* PhpMenu = new wxMenu();
    BarClass Bars;
    std::string ArgvFile;
    wxString FakeBrowser;
};

TEST_F(RunBrowserTest, MenuOffersTheFirstElevenBrowsersAndChecksTheChosenOne) {
    Browsers(12);
    BrowserView.AddPhpMenuItems(PhpMenu);
    // Eleven browsers and the item that opens a URL. Browser i has the id 17099 + i, so B10 gets
    // 17109; a twelfth would need 17110, which belongs to the URL item.
    EXPECT_EQ(PhpMenu->GetMenuItemCount(), 12u);
    EXPECT_EQ(Bar.FindItem(17110)->GetItemLabelText(), "Open a URL in a web browser...");
    EXPECT_EQ(Bar.FindItem(17109)->GetItemLabelText(), "Open In B10");
    // Nothing had been chosen before, so filling the menu picks the first browser.
    EXPECT_EQ(Globals.ChosenBrowser, "B0");
    EXPECT_TRUE(Bar.IsChecked(17099));
    wxCommandEvent choose(wxEVT_MENU, 17101);
    BrowserView.ProcessEvent(choose);
    EXPECT_EQ(Globals.ChosenBrowser, "B2");
    EXPECT_FALSE(Bar.IsChecked(17099));
    EXPECT_TRUE(Bar.IsChecked(17101));
    wxCommandEvent saved(qvn::EVENT_APP_PREFERENCES_SAVED);
    BrowserView.ProcessEvent(saved);
    // Saving the preferences resets the choice to the first browser, even though B2 is still
    // configured.
    EXPECT_EQ(Globals.ChosenBrowser, "B0");
}

TEST_F(RunBrowserTest, TheChosenUrlReachesTheBrowserAsOneArgument) {
    Browsers(1);
    Globals.ChosenBrowser = "B0";
    // Spaces, quotes and an ampersand would be split or interpreted if the command passed through
    // a shell unquoted. The script would then record something other than the one expected line.
    const wxURI url("http://localhost/ci/a%20b?q=\"x y\"&r='z'");
    EXPECT_TRUE(Browser.ExternalBrowser("B0", url));
    EXPECT_EQ(StartedWith(), (std::vector<std::string>{url.BuildURI().utf8_string()}));

    // Not http(s), an option-like text, an unknown browser, a path that is
    // no file: nothing starts, and each is logged with its text.
    Globals.Environment.WebBrowsers.emplace_back("gone", wxFileName(Dir.Join("nothing-here")));
    qvn::CacheDbLogCaptureClass log;
    EXPECT_FALSE(Browser.ExternalBrowser("B0", wxURI("file:///etc/passwd")));
    EXPECT_FALSE(Browser.ExternalBrowser("B0", wxURI("--remote-debugging-port=1")));
    EXPECT_FALSE(Browser.ExternalBrowser("nobody", url));
    EXPECT_FALSE(Browser.ExternalBrowser("gone", url));
    wxLog::FlushActive();
    // One record for each refusal, in the order of the calls, which is why records 0 and 3 can be
    // matched to their texts below.
    ASSERT_EQ(log.Records.size(), 4u);
    for (const auto& record : log.Records) {
        EXPECT_TRUE(record.Text.Contains("Could not run web browser: ")) << record.Text;
    }
    EXPECT_TRUE(log.Records[0].Text.Contains("/etc/passwd")) << log.Records[0].Text;
    EXPECT_TRUE(log.Records[3].Text.Contains(Dir.Join("nothing-here")));
    // Gives a browser started by mistake time to write its file before its absence is checked.
    Pump(200);
    EXPECT_FALSE(std::filesystem::exists(ArgvFile));
}

TEST_F(RunBrowserTest, OpenUrlShowsTheChooserAndDetectsAgainAfterAPhpSave) {
    Browsers(1);
    BrowserView.AddPhpMenuItems(PhpMenu);
    const wxString ci = Dir.Join("ci");
    // Works on a copy, so the test data stays unchanged while the project is opened and detected.
    std::filesystem::copy(QVN_TEST_DATA_DIR "/detectors/codeigniter3", ci.ToStdString(),
                          std::filesystem::copy_options::recursive);
    AddProject(ci, "http://localhost/ci/", "ci");
    ModalAnswersClass answers;
    std::vector<wxString> offered;
    // Answers the chooser without running it and cancels any other dialog. The routes it would
    // offer are collected first, using an empty filter.
    answers.OnDialog = [&](wxDialog* dialog) -> int {
        auto* chooser = dynamic_cast<qvn::ChooseUrlDialogClass*>(dialog);
        if (!chooser) {
            return wxID_CANCEL;
        }
        for (const qvn::UrlTagClass& url : chooser->SelectedProjectsUrls(wxString())) {
            offered.push_back(url.Url.BuildURI());
        }
        // The chooser's own OK handling does not run here, so the result is written into the
        // caller's record directly. `wxOK` is the value the real dialog returns when confirmed.
        chooser->ChosenUrl.Url.Create("http://localhost/ci/welcome/index");
        return static_cast<int>(wxOK);
    };
    // No routes yet: the warning, no chooser.
    qvn::CacheDbLogCaptureClass log;
    wxCommandEvent open(wxEVT_MENU, 17110);
    BrowserView.ProcessEvent(open);
    wxLog::FlushActive();
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_TRUE(log.Records[0].Text.StartsWith("Could not determine URL routes.")) << log.Records[0].Text;
    EXPECT_EQ(answers.Dialogs, 0);

    // A saved PHP file of the project: the next use detects first, then
    // shows the routes and starts the browser on the chosen one.
    ASSERT_TRUE(Book(1)->LoadPage(ci + "/application/controllers/Welcome.php"));
    qvn::CodeControlEventClass saved(qvn::EVENT_APP_FILE_SAVED, Book(1)->GetCurrentCodeControl());
    Hub->EventSink.Publish(saved);
    EXPECT_TRUE(BrowserView.NeedsUrlDetection);
    // The same command now only starts detection, which runs in the background. That is why the
    // gauge exists right after the call, while the chooser comes after the end event.
    BrowserView.ProcessEvent(open);
    EXPECT_NE(BrowserView.UrlDetectionGauge, nullptr);
    ASSERT_TRUE(WaitForEnd(26004));
    // The end event goes to several handlers; this lets the view finish its part, closing the
    // gauge and showing the chooser.
    Pump(50);
    EXPECT_EQ(BrowserView.UrlDetectionGauge, nullptr);
    EXPECT_FALSE(BrowserView.NeedsUrlDetection);
    EXPECT_EQ(answers.Dialogs, 1);
    EXPECT_EQ(offered.size(), 3u);
    EXPECT_EQ(StartedWith(), (std::vector<std::string>{"http://localhost/ci/welcome/index"}));
    // Without a further save the chooser opens at once.
    BrowserView.ProcessEvent(open);
    EXPECT_EQ(answers.Dialogs, 2);
    // The earlier output file was removed when it was read, so this one proves a second start.
    EXPECT_EQ(StartedWith().size(), 1u);
}

}  // namespace
}  // namespace qvn_test
