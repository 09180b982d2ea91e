// The Templates page on real widgets in a frame with the code notebooks and an
// Outlines notebook: the menu command, the choices, the trees and their
// activation, and a detection through the real sequence runner, call-stack
// task and template-file scripts on php-cli.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <soci/soci.h>
#include <wx/aui/auibook.h>

#include "features/detector/detector_actions.h"
#include "features/template_files/template_files_panel_class.h"
#include "features/template_files/template_files_view_class.h"
#include "support/notebook_fixture.h"
#include "support/choice_events.h"
#include "project/tasks/action_class.h"
#include "support/cache_db_log_capture.h"
#include "project/events.h"
#include "project/tasks/sequence_class.h"
#include "project/db/sqlite.h"
#include "project_php/call_stack_action_class.h"
#include "project_php/globals_class.h"
#include "support/modal_answers.h"

namespace qvn_test {
namespace {

using qvn::TemplateFilesPanelClass;

// A step that ends only when told to, so that the runner stays busy.
class HeldStepClass : public qvn::SequenceStepClass {
public:
    using SequenceStepClass::SequenceStepClass;
    void Execute() override {}
};

class TemplateFilesPanelTest : public NotebookTest {
protected:
    // Globals takes a reference to Session before the session is open. The body opens it and loads
    // the schema before any test uses it.
    TemplateFilesPanelTest()
        : DbFile(Dir.Join("tags.db")), Globals(AppState, DbFile, Session), Feature(*Hub, Globals), View(Feature) {
        std::error_code ignored;
        // Makes the source tree's assets reachable below Root. The overload with an error code is
        // used so that a failure to create the link does not throw.
        std::filesystem::create_directory_symlink(std::filesystem::path(QVN_SOURCE_DIR) / "assets",
                                                  std::filesystem::path(Root) / "assets", ignored);
        wxString error;
        EXPECT_TRUE(qvn::SqliteOpen(Session, DbFile.GetFullPath(), error)) << error;
        EXPECT_TRUE(qvn::SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql"), Session, error))
            << error;
        // One resource is enough for the project to count as indexed. The last part of the
        // detection test deletes it and gets the warning to index first.
        Session << "INSERT INTO resources (key, identifier, type) VALUES ('Some', 'Some', 0)";
        // The routes and the detected templates live in this second database, apart from the
        // resources in tags.db.
        Globals.DetectorCacheDbFileName = wxFileName(Dir.Join("detectors.db"));
        EXPECT_TRUE(qvn::SqliteOpen(Globals.UrlTagSession, Globals.DetectorCacheDbFileName.GetFullPath()));
        EXPECT_TRUE(qvn::SqliteSqlScript(qvn::DetectorSqlSchemaAsset(), Globals.UrlTagSession, error)) << error;
        Globals.Environment.Php.PhpExecutablePath = "/usr/bin/php";
        Globals.Environment.Php.Installed = true;

        Outlines = new wxAuiNotebook(Frame, wxID_ANY);
        Aui.AddPane(Outlines, wxAuiPaneInfo().Right().Name("outlines").Hide());
        Aui.Update();
        // The view gets its notebook before it is pushed as a handler, so no event reaches it
        // while it has nowhere to put the page.
        View.InitWindow(StatusBar, nullptr, Outlines, &Aui, nullptr, nullptr, nullptr, nullptr);
        Hub->EventSink.PushHandler(&View);
        Hub->EventSink.PushHandler(&Opened);
        Pool.AddEventHandler(&View);
        SequencePool.AddEventHandler(&View);
        // Records each path and then skips the event, so that the other handlers still see the
        // command.
        Opened.Bind(qvn::EVENT_CMD_FILE_OPEN, [this](qvn::OpenFileCommandEventClass& event) {
            OpenedPaths.push_back(event.FullPath);
            event.Skip();
        });
    }
    // The pools stop first, so no task posts to the view any more. Then the handlers are taken
    // out, because View and Opened are members and are destroyed right after this body. The
    // databases are closed last.
    ~TemplateFilesPanelTest() override {
        SequencePool.Shutdown();
        Pool.Shutdown();
        SequencePool.RemoveEventHandler(&View);
        Pool.RemoveEventHandler(&View);
        Hub->EventSink.RemoveHandler(&Opened);
        Hub->EventSink.RemoveHandler(&View);
        Globals.Close();
    }

    void AddProject(const wxString& root) {
        qvn::ProjectClass project;
        project.AddSource(root);
        AppState.Projects.push_back(project);
    }

    // Stores a route below the source directory root. Several routes may share a root: the ignored
    // insert keeps one row in sources, and the SELECT looks up its source_id. If the directory did
    // not match a row exactly, the SELECT would yield nothing and no route would be stored,
    // without an error.
    void AddRoute(const wxString& root, const std::string& url, const wxString& file, const std::string& className,
                  const std::string& methodName) {
        // The directory is brought to the form with a trailing separator. The same string serves
        // the insert and the lookup, so the two cannot differ.
        const std::string dir = wxFileName::DirName(root).GetPathWithSep().ToStdString();
        Globals.UrlTagSession << "INSERT OR IGNORE INTO sources (directory) VALUES (?)", soci::use(dir);
        // The bound values are named variables because soci::use refers to them until the
        // statement has run.
        const std::string path = file.ToStdString();
        Globals.UrlTagSession << "INSERT INTO url_tags (url, full_path, class_name, method_name, source_id) "
                                 "SELECT ?, ?, ?, ?, source_id FROM sources WHERE directory = ?",
            soci::use(url), soci::use(path), soci::use(className), soci::use(methodName), soci::use(dir);
    }

    // Sends the command straight to the view, without a real menu, and then lets the event loop
    // run briefly so that the page is laid out.
    void Menu() {
        wxCommandEvent command(wxEVT_MENU, qvn::ID_TEMPLATE_FILES_MENU);
        View.ProcessEvent(command);
        Pump(20);
    }
    // Looked up anew at each call. It is null until a menu command with routes, or the end of a
    // detection, has created the page.
    TemplateFilesPanelClass* Panel() { return View.FindPanel(); }

    static std::vector<std::string> Items(wxChoice* choice) {
        std::vector<std::string> items;
        for (unsigned i = 0; i < choice->GetCount(); ++i) {
            items.push_back(choice->GetString(i).utf8_string());
        }
        return items;
    }
    // The tree, one line per item, indented by depth.
    static std::vector<std::string> Dump(wxTreeCtrl* tree, const wxTreeItemId& item, int depth = 0) {
        // The item comes before its children, and each level adds two spaces: the root has none, a
        // file two and a variable four.
        std::vector<std::string> lines{std::string(depth * 2, ' ') + tree->GetItemText(item).utf8_string()};
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
             child = tree->GetNextChild(item, cookie)) {
            for (const std::string& line : Dump(tree, child, depth + 1)) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // A tree without a root gives an empty list, while a tree with just a root gives one line.
    // Tests use this to tell a cleared tree from one without files.
    static std::vector<std::string> Dump(wxTreeCtrl* tree) {
        return tree->GetRootItem().IsOk() ? Dump(tree, tree->GetRootItem()) : std::vector<std::string>{};
    }
    // Builds the event that a double click or Enter would cause, so the test depends on neither
    // the focus nor the mouse.
    void Activate(const wxTreeItemId& item) {
        wxTreeEvent event(wxEVT_TREE_ITEM_ACTIVATED, Panel()->TemplateFilesTree, item);
        Panel()->TemplateFilesTree->ProcessWindowEvent(event);
    }
    // Plays the end of a detection without running PHP. The view then shows whatever rows the test
    // has put into template_file_tags.
    void DetectionEnded() {
        qvn::ActionEventClass end(qvn::ID_EVENT_ACTION_TEMPLATE_FILE_DETECTOR, qvn::EVENT_ACTION_COMPLETE, "");
        View.ProcessEvent(end);
    }
    // Waits until the status line leaves "Detecting".
    bool WaitForResults() {
        // The text of an earlier run cannot satisfy this: choosing a controller clears the label,
        // and choosing an action sets it to "Detecting". The check for a panel covers a page that
        // does not exist yet.
        return PumpUntil([&] { return Panel() && Panel()->StatusLabel->GetLabel().StartsWith("Found"); }, 30000);
    }

    // The order of these members matters. Globals is built from DbFile and Session, Feature from
    // Globals and View from Feature; destruction runs the other way round.
    wxFileName DbFile;
    soci::session Session;
    qvn::GlobalsClass Globals;
    qvn::TemplateFilesFeatureClass Feature;
    qvn::TemplateFilesViewClass View;
    wxAuiNotebook* Outlines;
    wxEvtHandler Opened;
    std::vector<wxString> OpenedPaths;
};

TEST_F(TemplateFilesPanelTest, WithoutRoutesTheMenuWarnsAndShowsNothing) {
    qvn::CacheDbLogCaptureClass log;
    // There is no project and no route yet, so the command must end in a single warning and must
    // not create the page.
    Menu();
    EXPECT_EQ(Panel(), nullptr);
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_EQ(log.Records[0].Level, wxLOG_Warning);
    EXPECT_TRUE(log.Records[0].Text.StartsWith("Template Feature")) << log.Records[0].Text;
    EXPECT_TRUE(log.Records[0].Text.Contains("no URLs were detected.")) << log.Records[0].Text;
}

TEST_F(TemplateFilesPanelTest, ChoicesListControllersSortedAndActionsInTheirOrder) {
    const wxString root = Dir.MakeDir("site");
    AddProject(root);
    // Zoo is added before App and beta before alpha, so a list in the order of insertion would
    // differ from a sorted one.
    AddRoute(root, "http://s/zoo/b", root + "/Zoo.php", "Zoo", "beta");
    AddRoute(root, "http://s/zoo/a", root + "/Zoo.php", "Zoo", "alpha");
    AddRoute(root, "http://s/app/i", root + "/App.php", "App", "index");
    Menu();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Outlines->GetPageText(Outlines->GetPageIndex(Panel())), "Templates");
    // Opening the page starts no detection, so there is no status to show yet.
    EXPECT_TRUE(Panel()->StatusLabel->GetLabel().empty());
    EXPECT_EQ(Items(Panel()->ControllerChoice), (std::vector<std::string>{"App", "Zoo"}));
    // A second command brings the same page forward.
    Menu();
    EXPECT_EQ(Outlines->GetPageCount(), 1u);

    // Fills both trees first. Otherwise the empty file tree further down would prove nothing,
    // since it would have been empty from the start.
    Globals.UrlTagSession << "INSERT INTO template_file_tags (full_path, variables, source_id) VALUES ('x', '', 1)";
    DetectionEnded();
    ASSERT_FALSE(Dump(Panel()->TemplateFilesTree).empty());
    // Choosing a controller fills the actions and clears the status and the file tree, as those
    // belonged to the previous choice.
    Choose(Panel()->ControllerChoice, "Zoo");
    // The finder's order, not sorted again.
    std::vector<std::string> finderOrder;
    for (const wxString& name : Globals.UrlTagFinder.AllMethodNames("Zoo", AppState.AllEnabledSourceDirectories())) {
        finderOrder.push_back(name.utf8_string());
    }
    EXPECT_EQ(finderOrder.size(), 2u);
    // The expected order is taken from the finder itself, so this fails if the page rearranges the
    // names.
    EXPECT_EQ(Items(Panel()->ActionChoice), finderOrder);
    EXPECT_TRUE(Panel()->StatusLabel->GetLabel().empty());
    EXPECT_TRUE(Dump(Panel()->TemplateFilesTree).empty());
    // The variables keep what they showed.
    EXPECT_FALSE(Dump(Panel()->TemplateVariablesTree).empty());
}

TEST_F(TemplateFilesPanelTest, TreesCountFilesAndVariablesAndOnlyExistingFilesOpen) {
    const wxString root = Dir.MakeDir("site");
    AddProject(root);
    std::vector<std::string> expected{"Templates"};
    for (int i = 0; i < 10; ++i) {
        const std::string name = "views/v" + std::to_string(i) + ".php";
        // Files v0 to v8 are written to disk. The path of v9 is stored in the database without a
        // file, which is what earns it the [X].
        const std::string path = (i == 9 ? (root + "/" + name).ToStdString() : Dir.Write("site/" + name).ToStdString());
        // Each row has the three variables a, b and c in one comma-separated field, so ten rows
        // make the 30 variables checked below.
        Globals.UrlTagSession << "INSERT INTO template_file_tags (full_path, variables, source_id) "
                                 "VALUES (?, 'a,b,c', 1)",
            soci::use(path);
        expected.push_back(std::string("  ") + (i == 9 ? "[X] " : "") + name);
    }
    // The detection's end creates the page when it is missing.
    DetectionEnded();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->StatusLabel->GetLabel(), "Found 10 view files");
    EXPECT_EQ(Panel()->TemplateVariablesLabel->GetLabel(), "Found 30 template variables");
    EXPECT_EQ(Dump(Panel()->TemplateFilesTree), expected);
    const std::vector<std::string> variables = Dump(Panel()->TemplateVariablesTree);
    // One line for the root, then four for each of the ten files: its name and its three
    // variables, 41 in all.
    ASSERT_EQ(variables.size(), 1u + 10 * 4);
    EXPECT_EQ(variables[0], "Template Variables");
    // File i stands at index 1 + 4 * i, so v9 is at 37. Its name has no [X] here, unlike in the
    // tree of files.
    EXPECT_EQ(variables[37], "  views/v9.php");
    EXPECT_EQ(std::vector<std::string>(variables.begin() + 1, variables.begin() + 5),
              (std::vector<std::string>{"  views/v0.php", "    a", "    b", "    c"}));

    wxTreeCtrl* tree = Panel()->TemplateFilesTree;
    // Activating the root, which stands for no file, must open nothing.
    Activate(tree->GetRootItem());
    wxTreeItemIdValue cookie;
    wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
    // The last child is v9, the entry without a file on disk.
    wxTreeItemId missing = tree->GetLastChild(tree->GetRootItem());
    Activate(missing);
    EXPECT_TRUE(OpenedPaths.empty());
    // Comes after the two activations that must do nothing, so the list below holds exactly one
    // path. It is the full path, although the tree shows a relative one.
    Activate(first);
    EXPECT_EQ(OpenedPaths, (std::vector<wxString>{root + "/views/v0.php"}));
}

// The current file's controller once and selected, its actions sorted.
TEST_F(TemplateFilesPanelTest, CurrentListsTheActionsOfTheEditorsFile) {
    const wxString root = Dir.MakeDir("site");
    const wxString shop = Dir.Write("site/Shop.php", "<?php class Shop {}\n");
    AddProject(root);
    AddRoute(root, "http://s/app/i", root + "/App.php", "App", "index");
    // Two URLs lead to Shop::sell, and sell is added before buy. The actions must still come out
    // as buy and sell, each once.
    AddRoute(root, "http://s/shop/sell", shop, "Shop", "sell");
    AddRoute(root, "http://s/sell", shop, "Shop", "sell");
    AddRoute(root, "http://s/shop/buy", shop, "Shop", "buy");
    // The Current button works on the file in the editor, so the page has to be loaded and the
    // event loop run before CurrentFileName can be relied on.
    ASSERT_TRUE(Book(1)->LoadPage(shop));
    Pump(50);
    EXPECT_EQ(View.CurrentFileName(), shop);
    Menu();
    ASSERT_NE(Panel(), nullptr);
    wxCommandEvent click(wxEVT_BUTTON, TemplateFilesPanelClass::ID_CURRENT_BUTTON);
    // The click goes to the button itself and travels up to the panel as a real one would.
    Panel()->CurrentButton->ProcessWindowEvent(click);
    EXPECT_EQ(Items(Panel()->ControllerChoice), (std::vector<std::string>{"App", "Shop"}));
    EXPECT_EQ(Panel()->ControllerChoice->GetStringSelection(), "Shop");
    EXPECT_EQ(Items(Panel()->ActionChoice), (std::vector<std::string>{"buy", "sell"}));
    // The controller is selected but no action is, so the choice of what to detect stays with the
    // user.
    EXPECT_EQ(Panel()->ActionChoice->GetSelection(), wxNOT_FOUND);
}

TEST_F(TemplateFilesPanelTest, HelpAndARefusedStartLeaveNoStaleStatus) {
    const wxString root = Dir.MakeDir("site");
    AddProject(root);
    AddRoute(root, "http://s/app/i", root + "/App.php", "App", "index");
    Menu();
    ASSERT_NE(Panel(), nullptr);
    // From here on message boxes are answered and recorded instead of shown, as a real one would
    // block the test.
    ModalAnswersClass answers;
    wxCommandEvent help(wxEVT_BUTTON, TemplateFilesPanelClass::ID_HELP_BUTTON);
    Panel()->HelpButton->ProcessWindowEvent(help);
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Caption, "View Files Help");
    EXPECT_TRUE(answers.Messages[0].Message.Contains("uses.  If a template file has an [X]"));

    // Occupies the runner with a step that does not finish, so the detection chosen below has to
    // be refused.
    ASSERT_TRUE(Runner.Build({new HeldStepClass(SequencePool, 1)}));
    ASSERT_TRUE(Runner.IsRunning());
    Choose(Panel()->ControllerChoice, "App");
    Choose(Panel()->ActionChoice, "index");
    // The first message was the help text, so the refusal is the second.
    ASSERT_EQ(answers.Messages.size(), 2u);
    EXPECT_EQ(answers.Messages[1].Message, "Please wait for the current background task to finish");
    // A refused start must not leave "Detecting" on the label, because no end event would ever
    // replace it.
    EXPECT_TRUE(Panel()->StatusLabel->GetLabel().empty());
    // The held step does not end by itself, so the runner is stopped before the fixture is torn
    // down.
    Runner.Stop();
}

// A chosen action runs the call stack (26005), then the template scripts
// (26006), through the application's runner; the page fills on the end.
TEST_F(TemplateFilesPanelTest, ChoosingAnActionDetectsItsViews) {
    const wxString ci = wxString::FromUTF8(QVN_TEST_DATA_DIR "/detectors/codeigniter3");
    const wxString other = Dir.MakeDir("other");
    // The missing expression stands on the third line of the file, which is the line the warning
    // has to name.
    const wxString broken = Dir.Write("other/application/controllers/Broken.php",
                                      "<?php\nclass Broken {\n  function index() { $x = ; }\n}\n");
    Dir.MakeDir("other/system");
    AddProject(ci);
    AddProject(other);
    AddRoute(ci, "http://ci/welcome/index", ci + "/application/controllers/Welcome.php", "Welcome", "index");
    // This route names a file that is expected to be unreadable. It stays in the choices because
    // they come from the routes, not from the disk.
    AddRoute(ci, "http://ci/gone/index", ci + "/application/controllers/Gone.php", "Gone", "index");
    AddRoute(other, "http://o/broken/index", broken, "Broken", "index");
    std::vector<int> ends;
    wxEvtHandler order;
    // Notes the order in which the tasks end and skips each event, so that the handlers that drive
    // the sequence and the page still get it.
    order.Bind(qvn::EVENT_ACTION_COMPLETE, [&](qvn::ActionEventClass& event) {
        ends.push_back(event.GetId());
        event.Skip();
    });
    SequencePool.AddEventHandler(&order);
    Menu();
    ASSERT_NE(Panel(), nullptr);
    qvn::CacheDbLogCaptureClass log;
    Choose(Panel()->ControllerChoice, "Welcome");
    Choose(Panel()->ActionChoice, "index");
    // Checked before the event loop runs again, so the text must be set as part of the choice
    // itself.
    EXPECT_EQ(Panel()->StatusLabel->GetLabel(), "Detecting");
    ASSERT_TRUE(WaitForResults());
    // The template scripts work from the result of the call stack, so the call stack has to end
    // first.
    EXPECT_EQ(ends, (std::vector<int>{qvn::ID_EVENT_ACTION_CALL_STACK, qvn::ID_EVENT_ACTION_TEMPLATE_FILE_DETECTOR}));
    EXPECT_EQ(Globals.CurrentUrl.ClassName, "Welcome");
    EXPECT_EQ(Panel()->StatusLabel->GetLabel(), "Found 1 view files");
    EXPECT_EQ(Dump(Panel()->TemplateFilesTree),
              (std::vector<std::string>{"Templates", "  application/views/welcome_message.php"}));
    EXPECT_EQ(Dump(Panel()->TemplateVariablesTree),
              (std::vector<std::string>{"Template Variables", "  application/views/welcome_message.php", "    title"}));
    // wxLog keeps messages from other threads until the main thread flushes them. Without this, a
    // warning from a task could be missed here and turn up in a later check.
    wxLog::FlushActive();
    EXPECT_TRUE(log.Records.empty()) << log.Records[0].Text;

    // Bad input: no rows, one warning each, and no stale templates.
    struct Case {
        const char* Controller;
        const char* Reason;
    } cases[] = {{"Broken", "syntax error at line 3"}, {"Gone", "cannot be read"}};
    // The successful run before left one template. If a failed run did not remove it, the label
    // would say 1 instead of 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Controller);
        // Cleared in each round, so that the count of one applies to this case alone.
        log.Records.clear();
        Choose(Panel()->ControllerChoice, c.Controller);
        Choose(Panel()->ActionChoice, "index");
        ASSERT_TRUE(WaitForResults());
        EXPECT_EQ(Panel()->StatusLabel->GetLabel(), "Found 0 view files");
        wxLog::FlushActive();
        ASSERT_EQ(log.Records.size(), 1u);
        EXPECT_TRUE(log.Records[0].Text.Contains(c.Reason)) << log.Records[0].Text;
    }
    log.Records.clear();
    // Welcome worked before, so the empty result and the warning now can be due to nothing but the
    // missing resources.
    Session << "DELETE FROM resources";
    Choose(Panel()->ControllerChoice, "Welcome");
    Choose(Panel()->ActionChoice, "index");
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(Panel()->StatusLabel->GetLabel(), "Found 0 view files");
    wxLog::FlushActive();
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_TRUE(log.Records[0].Text.Contains("index the project first")) << log.Records[0].Text;
    // The handler is a local variable and must leave the pool before it goes out of scope.
    SequencePool.RemoveEventHandler(&order);
}

}  // namespace
}  // namespace qvn_test
