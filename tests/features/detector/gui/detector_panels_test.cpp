// The detector panels on real widgets: the script trees, Add, Rename and
// Delete on real files, the test runs (the published console command, and one
// real console run of a shipped script), the template-file panel's URL path,
// the help dialogs, the options page and the detector menu's runs on the real
// sequence runner.
#include <sys/stat.h>

#include <fstream>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filesys.h>
#include <wx/hyperlink.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include "detector_gui_fixture.h"
#include "support/cache_db_log_capture.h"
#include "project/state/errors.h"
#include "project_php/call_stack_action_class.h"
#include "support/sqlite_cli.h"
#include "features/detector/choose_url_dialog_class.h"

namespace qvn_test {
namespace {

using qvn::DetectorPanelClass;

// Reads the whole file into a string through stream iterators. A path that cannot be opened gives
// an empty string, not an error.
std::string Read(const wxString& path) {
    std::ifstream in(path.ToStdString());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The parent directories are made first because std::ofstream does not create them. The stream is
// a temporary, so the text is flushed and the file closed before Write returns; an existing file
// is overwritten.
void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Drives the panels through events sent to the widgets and compares what happens with files on
// disk. GlobalDir and LocalDir both end in a slash, so a file name can be appended directly.
class DetectorPanelsTest : public DetectorGuiTest {
protected:
    std::string GlobalDir(const char* kind) { return Root + "assets/php_detectors/" + kind + "/"; }
    std::string LocalDir(const char* kind) { return Root + "settings/" + kind + "/"; }

    // Ends a label edit of the item with the text as the user would.
    bool EndEdit(wxTreeCtrl* tree, const wxTreeItemId& item, const wxString& label) {
        // The event is built by hand and handled synchronously, so no editor opens in the tree.
        // IsAllowed stays true unless a handler vetoes the event, which is how a refused name is
        // seen.
        wxTreeEvent event(wxEVT_TREE_END_LABEL_EDIT, tree, item);
        event.SetLabel(label);
        tree->ProcessWindowEvent(event);
        return event.IsAllowed();
    }
    // Same idea as EndEdit for the start of an edit: the result only says whether the handler let
    // the edit begin, and no editor is left open.
    bool BeginEdit(wxTreeCtrl* tree, const wxTreeItemId& item) {
        wxTreeEvent event(wxEVT_TREE_BEGIN_LABEL_EDIT, tree, item);
        tree->ProcessWindowEvent(event);
        return event.IsAllowed();
    }
    // Sends the command straight to the panel, so no popup menu has to be opened. The command
    // names no item; the callers select the tree item first.
    void Menu(DetectorPanelClass* panel, int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        panel->ProcessWindowEvent(command);
        Pump(10);
    }
};

// Sets up names meant to be confused: a shipped directory called "Local", hidden files on both
// sides and a hidden directory. It then checks the order of the listing, which items can be
// renamed and which can be opened.
TEST_F(DetectorPanelsTest, TreesListShippedThenOwnScriptsDirectoriesFirstAndHiddenLeftOut) {
    // Only the test's own shipped scripts.
    std::filesystem::remove_all(GlobalDir("url_detectors"));
    // The files are written before the panel is first shown, so the first listing already has to
    // contain them.
    Write(GlobalDir("url_detectors") + "z.php", "<?php");
    Write(GlobalDir("url_detectors") + ".hidden.php", "<?php");
    Write(GlobalDir("url_detectors") + "Local/inner.php", "<?php");
    // Everything below a hidden directory has to stay out as well, so neither ".git" nor "config"
    // may show up in the dump.
    Write(GlobalDir("url_detectors") + ".git/config", "x");
    Write(LocalDir("url_detectors") + "mine.php", "<?php");
    Write(LocalDir("url_detectors") + ".secret.php", "<?php");

    DetectorPanelClass* panel = Show(qvn::ID_MENU_VIEW_URL_DETECTORS);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Outlines->GetPageText(Outlines->GetPageIndex(panel)), "URL Detectors");
    // Two spaces stand for one tree level. Under "Global" the directory "Local" comes before
    // "z.php", and the shipped branch comes before the user's branch.
    EXPECT_EQ(Dump(panel->DetectorTree), (std::vector<std::string>{"URL Detectors", "  Global", "    Local",
                                                                    "      inner.php", "    z.php", "  Local",
                                                                    "    mine.php"}));
    // A second command selects the same page.
    EXPECT_EQ(Show(qvn::ID_MENU_VIEW_URL_DETECTORS), panel);
    // The count would be 2 if the second command had opened another page instead of selecting the
    // first.
    EXPECT_EQ(Outlines->GetPageCount(), 1u);

    wxTreeCtrl* tree = panel->DetectorTree;
    // The "Local" directory among the shipped scripts is not the user's.
    EXPECT_FALSE(BeginEdit(tree, At(tree, {"Global", "Local", "inner.php"})));
    // Only a script below the top-level "Local" may be edited. The shipped script, the "Local"
    // node itself and the root are refused.
    EXPECT_FALSE(BeginEdit(tree, At(tree, {"Global", "z.php"})));
    EXPECT_FALSE(BeginEdit(tree, At(tree, {"Local"})));
    EXPECT_FALSE(BeginEdit(tree, tree->GetRootItem()));
    EXPECT_TRUE(BeginEdit(tree, At(tree, {"Local", "mine.php"})));

    // Activation opens shipped and own scripts alike; directories nothing.
    for (const wxTreeItemId& item : {At(tree, {"Global", "z.php"}), At(tree, {"Global", "Local"})}) {
        // Both items go through the same event, so the single entry expected in Opened below shows
        // that the directory added nothing.
        wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, tree, item);
        tree->ProcessWindowEvent(activated);
    }
    EXPECT_EQ(Opened, (std::vector<wxString>{GlobalDir("url_detectors") + "z.php"}));

    // Every kind has its panel, tab text and label.
    const std::vector<std::pair<int, std::string>> kinds = {
        {qvn::ID_MENU_VIEW_TEMPLATE_FILE_DETECTORS, "Template Files Detectors"},
        {qvn::ID_MENU_VIEW_TAG_DETECTORS, "Tag Detectors"},
        {qvn::ID_MENU_VIEW_DATABASE_DETECTORS, "Database Detectors"},
        {qvn::ID_MENU_VIEW_CONFIG_DETECTORS, "Config Detectors"}};
    // These kinds still have the shipped scripts, since only the url_detectors directory was
    // emptied above.
    for (const auto& kind : kinds) {
        DetectorPanelClass* other = Show(kind.first);
        ASSERT_NE(other, nullptr) << kind.second;
        EXPECT_EQ(Outlines->GetPageText(Outlines->GetPageIndex(other)), kind.second);
        EXPECT_EQ(other->TitleLabel->GetLabel(), kind.second);
        // Entry 0 is the root's label, so "Global" is expected at index 1.
        EXPECT_EQ(Dump(other->DetectorTree)[1], "  Global");
        // The root, "Global" and "Local" alone make three lines, so a fourth means that at least
        // one script or directory was listed.
        EXPECT_GT(Dump(other->DetectorTree).size(), 3u) << kind.second;  // the shipped scripts
    }
}

// Each click on Add opens a text entry dialog, which the lambda fills from typed. Accepted names
// are followed to the file, the tree and the opened editor; refused ones to exactly one message.
TEST_F(DetectorPanelsTest, AddCreatesAScriptFromTheSkeletonAndRefusesBadNames) {
    DetectorPanelClass* panel = Show(qvn::ID_MENU_VIEW_URL_DETECTORS);
    ASSERT_NE(panel, nullptr);
    ModalAnswersClass answers;
    wxString typed;
    // The lambda captures typed by reference, so every later click answers with the value typed
    // holds at that moment.
    answers.OnDialog = [&](wxDialog* dialog) -> int {
        auto* entry = dynamic_cast<wxTextEntryDialog*>(dialog);
        EXPECT_NE(entry, nullptr);
        // ASSERT_NE cannot be used here because it returns void from a lambda that returns int.
        // The explicit check avoids using a null pointer and cancels the dialog instead.
        if (!entry) {
            return wxID_CANCEL;
        }
        EXPECT_EQ(entry->GetTitle(), "Create a URL Detector");
        entry->SetValue(typed);
        return wxID_OK;
    };
    // The name has no extension, and the file expected below is "routes.php": Add appends ".php",
    // which a rename does not.
    typed = "routes";
    Click(panel->AddButton);
    const std::string created = LocalDir("url_detectors") + "routes.php";
    // The new script has to equal the skeleton exactly, with nothing filled in.
    EXPECT_EQ(Read(created), Read(Root + "assets/skeletons/UrlDetector.skeleton.php"));
    EXPECT_TRUE(answers.Messages.empty());
    EXPECT_EQ(Opened, (std::vector<wxString>{created}));
    EXPECT_TRUE(At(panel->DetectorTree, {"Local", "routes.php"}).IsOk());

    // The same name with or without its extension; then bad names. Paths
    // outside the user's directory and hidden names are refused too.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"routes.php", "File name already exists. Please enter another name."},
        {"routes", "File name already exists. Please enter another name."},
        {"a*b", "Please enter valid a file name"},
        {"../x", "Please enter valid a file name"},
        {"a/b", "Please enter valid a file name"},
        {".x", "Please enter valid a file name"},
        {"..", "Please enter valid a file name"},
        {"", "Please enter a file name"},
    };
    // The messages are cleared in each round, so the size check means one message for this name
    // alone, and it keeps the index below within range.
    for (const auto& name : refused) {
        answers.Messages.clear();
        typed = wxString::FromUTF8(name.first);
        Click(panel->AddButton);
        ASSERT_EQ(answers.Messages.size(), 1u) << name.first;
        EXPECT_EQ(answers.Messages[0].Message, name.second) << name.first;
    }
    // Seen from settings/url_detectors/, the refused "../x" would have become settings/x.php, one
    // level above the user's directory.
    EXPECT_FALSE(std::filesystem::exists(Root + "settings/x.php"));
    EXPECT_FALSE(std::filesystem::exists(LocalDir("url_detectors") + ".x.php"));
    // Still only "routes.php" from the first click: a refused name opens nothing.
    EXPECT_EQ(Opened.size(), 1u);

    // A name already among the shipped scripts is the user's own, sorted in.
    answers.Messages.clear();
    // Created after "routes.php" but expected before it, so the new item is placed by name and not
    // just appended.
    typed = "a_first";
    Click(panel->AddButton);
    // The dump starts at the given item, so "Local" is at the left edge here and its scripts are
    // indented by one level.
    EXPECT_EQ(Dump(panel->DetectorTree, At(panel->DetectorTree, {"Local"})),
              (std::vector<std::string>{"Local", "  a_first.php", "  routes.php"}));

    // A missing skeleton is logged with its path and creates nothing.
    std::filesystem::remove(Root + "assets/skeletons/UrlDetector.skeleton.php");
    // The capture starts only now, so the count of one below covers just the click that follows.
    qvn::CacheDbLogCaptureClass log;
    typed = "later";
    Click(panel->AddButton);
    // wxWidgets log targets may hold messages back until they are flushed, so this has to come
    // before the records are read.
    wxLog::FlushActive();
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_TRUE(log.Records[0].Text.Contains("Could not load file: ")) << log.Records[0].Text;
    EXPECT_TRUE(log.Records[0].Text.Contains("UrlDetector.skeleton.php")) << log.Records[0].Text;
    // The name itself was valid; the failed copy must not leave an empty "later.php" behind.
    EXPECT_FALSE(std::filesystem::exists(LocalDir("url_detectors") + "later.php"));
}

// Works through one item: refused names first, then a real rename, then deletion by the new name.
// The second file, c.php, serves as the name collision and later as the deletion that fails.
TEST_F(DetectorPanelsTest, RenameAndDeleteActOnTheUsersFilesOnly) {
    // The two files have different contents, so the text read back after the rename tells which
    // one was moved.
    Write(LocalDir("tag_detectors") + "a.php", "a");
    Write(LocalDir("tag_detectors") + "c.php", "c");
    DetectorPanelClass* panel = Show(qvn::ID_MENU_VIEW_TAG_DETECTORS);
    ASSERT_NE(panel, nullptr);
    wxTreeCtrl* tree = panel->DetectorTree;
    ModalAnswersClass answers;

    const wxTreeItemId a = At(tree, {"Local", "a.php"});
    ASSERT_TRUE(a.IsOk());
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"x?y", "Filename contains invalid characters."},
        {"../up", "Filename contains invalid characters."},
        {".hidden", "Filename contains invalid characters."},
        {"", "Filename cannot be empty."},
        {"c.php", "File name already exists. Please choose a different name."},
    };
    // A refused edit has to do both: veto the event and show one message. The last name is refused
    // because c.php was written at the start.
    for (const auto& name : refused) {
        answers.Messages.clear();
        EXPECT_FALSE(EndEdit(tree, a, wxString::FromUTF8(name.first))) << name.first;
        ASSERT_EQ(answers.Messages.size(), 1u) << name.first;
        EXPECT_EQ(answers.Messages[0].Message, name.second);
    }
    answers.Messages.clear();
    // Accepting the old name matters: a.php exists on disk, so a plain existence check would
    // report the item as colliding with itself.
    EXPECT_TRUE(EndEdit(tree, a, "a.php"));  // unchanged
    EXPECT_TRUE(EndEdit(tree, a, "b"));      // no extension added
    EXPECT_TRUE(answers.Messages.empty());
    // Together with the read below this shows a move: the old name is gone and the new file has
    // the old content.
    EXPECT_FALSE(std::filesystem::exists(LocalDir("tag_detectors") + "a.php"));
    EXPECT_EQ(Read(LocalDir("tag_detectors") + "b"), "a");
    // The item carries the full path of its file, which must follow the rename. The deletion
    // prompt further down is expected to name this new path.
    EXPECT_EQ(static_cast<qvn::TreeItemDataStringClass*>(tree->GetItemData(a))->Str,
              LocalDir("tag_detectors") + "b");
    // A shipped script is never renamed.
    EXPECT_FALSE(EndEdit(tree, Find(tree, At(tree, {"Global"}), "CodeIgniterTagDetector.php"), "x.php"));

    // Delete asks; No keeps the file, Yes removes it and its item.
    tree->SelectItem(a);
    // The answers set here are what the next message box returns, so no window waits for a user.
    answers.Answers = {wxID_NO};
    Menu(panel, qvn::ID_DETECTOR_TREE_DELETE);
    // The messages were last cleared before the accepted renames, so a count of one also shows
    // that the refused rename of the shipped script was silent.
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Caption, "Delete URL detector");
    EXPECT_EQ(answers.Messages[0].Message,
              "Delete this detector? The operation cannot be undone.\n" + LocalDir("tag_detectors") + "b");
    EXPECT_TRUE(std::filesystem::exists(LocalDir("tag_detectors") + "b"));
    answers.Answers = {wxID_YES};
    // The item is still selected after the first answer, so the same command can be sent again
    // without a new selection.
    Menu(panel, qvn::ID_DETECTOR_TREE_DELETE);
    EXPECT_FALSE(std::filesystem::exists(LocalDir("tag_detectors") + "b"));
    // At gives an invalid id when no item has that path, so this checks that the tree lost the
    // item along with the file.
    EXPECT_FALSE(At(tree, {"Local", "b"}).IsOk());

    // A removal that fails keeps the item and says so.
    const wxTreeItemId c = At(tree, {"Local", "c.php"});
    // The file is removed behind the tree's back, so the panel still has an item whose deletion on
    // disk must fail.
    std::filesystem::remove(LocalDir("tag_detectors") + "c.php");
    tree->SelectItem(c);
    answers.Messages.clear();
    answers.Answers = {wxID_YES};
    Menu(panel, qvn::ID_DETECTOR_TREE_DELETE);
    // Message 0 is the question, message 1 the report of the failure.
    ASSERT_EQ(answers.Messages.size(), 2u);
    EXPECT_TRUE(answers.Messages[1].Message.StartsWith("File could not be deleted:"));
    EXPECT_TRUE(At(tree, {"Local", "c.php"}).IsOk());

    // Clearing the tree or closing the page removes no file.
    Write(LocalDir("tag_detectors") + "kept.php", "k");
    // Removing items makes the tree control send item-deleted events. Files may be removed only by
    // the Delete command, not as a result of those events.
    tree->DeleteAllItems();
    // Deleting the page destroys the panel and its tree, so neither pointer may be used after this
    // line.
    Outlines->DeletePage(Outlines->GetPageIndex(panel));
    Pump(20);
    EXPECT_TRUE(std::filesystem::exists(LocalDir("tag_detectors") + "kept.php"));
    EXPECT_FALSE(std::filesystem::is_empty(GlobalDir("tag_detectors")));
}

// Clears the obstacles one at a time, and each click shows the next message: no project, no source
// directory, no script, no root URL. Only then is a command published.
TEST_F(DetectorPanelsTest, TestChecksThenPublishesTheKindsCommandLine) {
    DetectorPanelClass* panel = Show(qvn::ID_MENU_VIEW_URL_DETECTORS);
    ASSERT_NE(panel, nullptr);
    wxTreeCtrl* tree = panel->DetectorTree;
    ModalAnswersClass answers;
    // No enabled project.
    Click(panel->TestButton);
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Message, "Please choose a project to test the detector on.");

    const wxString site = Dir.MakeDir("site");
    // A project without a source directory; it comes first in the list, so it is the one selected
    // after the refill.
    AddProject(wxString(), wxString(), "empty");
    AddProject(site, wxString(), "site");
    // The projects were added after the panel was shown, so the choice is refilled by hand. A
    // preferences save does the same further down.
    panel->Handler->FillProjects();
    EXPECT_EQ(panel->ProjectChoice->GetCount(), 2u);
    EXPECT_EQ(panel->ProjectChoice->GetSelection(), 0);
    Click(panel->TestButton);
    EXPECT_EQ(answers.Messages.back().Message,
              "Selected project does not have any source directories. Please choose another project");
    panel->ProjectChoice->SetSelection(1);
    // "Global" is a directory node, so something is selected but it is no script.
    tree->SelectItem(At(tree, {"Global"}));
    Click(panel->TestButton);
    EXPECT_EQ(answers.Messages.back().Message, "Please choose a detector to test.");

    // The URL kind needs a virtual host: only its own message.
    const wxTreeItemId script = Find(tree, At(tree, {"Global"}), "CodeIgniterUrlDetector.php");
    ASSERT_TRUE(script.IsOk());
    tree->SelectItem(script);
    answers.Messages.clear();
    Click(panel->TestButton);
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_TRUE(answers.Messages[0].Message.StartsWith("Cannot determine the root URL")) << answers.Messages[0].Message;
    // None of the refused clicks so far may have published a command.
    EXPECT_TRUE(Commands.empty());

    // With the source directory mapped to a URL the root URL can be determined, and the same click
    // now succeeds.
    Globals.Environment.Apache.SetVirtualHostMapping(site, "http://localhost/site/");
    answers.Messages.clear();
    Click(panel->TestButton);
    EXPECT_TRUE(answers.Messages.empty());
    ASSERT_EQ(Commands.size(), 1u);
    // The path is taken from the item's data, so the command is compared with the file the tree
    // really points at.
    const wxString scriptPath = static_cast<qvn::TreeItemDataStringClass*>(tree->GetItemData(script))->Str;
    EXPECT_TRUE(Commands[0].StartsWith("\"/usr/bin/php\"")) << Commands[0];
    EXPECT_TRUE(Commands[0].Contains("\"" + scriptPath + "\"")) << Commands[0];
    EXPECT_TRUE(Commands[0].Contains("--sourceDir=\"" + site + "\"")) << Commands[0];
    // The output database is the last argument, and it is passed as an empty quoted string.
    EXPECT_TRUE(Commands[0].EndsWith("--outputDbFileName=\"\"")) << Commands[0];

    // A preferences save refills the choice.
    AppState.Projects[1].IsEnabled = false;
    wxCommandEvent saved(qvn::EVENT_APP_PREFERENCES_SAVED);
    View.ProcessEvent(saved);
    // Only "empty" is left: the project just disabled is dropped from the choice.
    EXPECT_EQ(panel->ProjectChoice->GetCount(), 1u);

    // Without PHP nothing runs and the error is logged.
    Globals.Environment.Php.Installed = false;
    qvn::CacheDbLogCaptureClass log;
    Click(panel->TestButton);
    wxLog::FlushActive();
    ASSERT_EQ(log.Records.size(), 1u);
    // The one command is the earlier successful click; this click added none.
    EXPECT_EQ(Commands.size(), 1u);
}

// This panel tests a route and not a whole project, so a call stack has to be built before the
// script can run. Commands are counted after each step to show when a test was published.
TEST_F(DetectorPanelsTest, TemplatePanelTestsAChosenRouteAfterItsCallStack) {
    const wxString ci = wxString::FromUTF8(QVN_TEST_DATA_DIR "/detectors/codeigniter3");
    AddProject(ci, wxString(), "ci");
    auto* panel =
        dynamic_cast<qvn::TemplateFileTagsDetectorPanelClass*>(Show(qvn::ID_MENU_VIEW_TEMPLATE_FILE_DETECTORS));
    ASSERT_NE(panel, nullptr);
    wxTreeCtrl* tree = panel->DetectorTree;
    const wxTreeItemId script = Find(tree, At(tree, {"Global"}), "CodeIgniterTemplateFilesDetector.php");
    ASSERT_TRUE(script.IsOk());
    tree->SelectItem(script);
    ModalAnswersClass answers;
    // No URL chosen yet: nothing at all.
    Click(panel->TestButton);
    // Gives work that might have been started in the background time to show itself before the
    // checks that nothing happened.
    Pump(100);
    EXPECT_TRUE(answers.Messages.empty());
    EXPECT_TRUE(Commands.empty());

    // The chooser answers with a route; its call stack is built (26005), then
    // the test is published.
    answers.OnDialog = [&](wxDialog* dialog) -> int {
        auto* chooser = dynamic_cast<qvn::ChooseUrlDialogClass*>(dialog);
        EXPECT_NE(chooser, nullptr);
        if (!chooser) {
            return wxID_CANCEL;
        }
        // The answer is written straight into ChosenUrl, as the dialog would leave it; its
        // controls are not used.
        chooser->ChosenUrl.Url.Create("http://localhost/ci/welcome/index");
        chooser->ChosenUrl.FileName.Assign(ci + "/application/controllers/Welcome.php");
        chooser->ChosenUrl.ClassName = "Welcome";
        chooser->ChosenUrl.MethodName = "index";
        // This dialog is answered with wxOK, not with the wxID_OK used for the text entry dialog.
        // The two constants have different values.
        return static_cast<int>(wxOK);
    };
    Click(panel->ChooseUrlButton);
    // The call stack is built in the background, so its end must be awaited. The pump after it
    // leaves time for the test to be published.
    ASSERT_TRUE(WaitForEnd(qvn::ID_EVENT_ACTION_CALL_STACK));
    Pump(50);
    EXPECT_EQ(panel->UrlToTest->GetValue(), "http://localhost/ci/welcome/index");
    // Choosing the URL was enough to publish a test; the Test button has not been clicked since.
    ASSERT_EQ(Commands.size(), 1u);
    // The script gets the path of the detector database, where the call stack rows were just
    // written.
    EXPECT_TRUE(Commands[0].Contains("--detectorDbFileName=\"" + Globals.DetectorCacheDbFileName.GetFullPath() + "\""))
        << Commands[0];
    EXPECT_NE(SqliteCli(Globals.DetectorCacheDbFileName.GetFullPath(), "SELECT COUNT(*) FROM call_stacks"), "0\n");

    // Test builds it again and runs the test once more.
    Click(panel->TestButton);
    // The 2 asks for the second end with this id, as the build started by the chooser has already
    // been recorded.
    ASSERT_TRUE(WaitForEnd(qvn::ID_EVENT_ACTION_CALL_STACK, 2));
    Pump(50);
    EXPECT_EQ(Commands.size(), 2u);

    // A cancelled chooser empties the route; with no script selected the
    // build's end runs nothing.
    answers.OnDialog = [](wxDialog*) { return static_cast<int>(wxCANCEL); };
    Click(panel->ChooseUrlButton);
    // The earlier route must not survive a cancel, or the next click would test it again.
    EXPECT_TRUE(panel->TestUrl.ClassName.empty());
    Click(panel->TestButton);
    Pump(100);
    EXPECT_EQ(Commands.size(), 2u);
}

TEST_F(DetectorPanelsTest, HelpDialogsOptionsPageAndTagHelp) {
    ModalAnswersClass answers;
    // Filled in the order the dialogs open, so it can be compared as a whole with the expected
    // titles and links.
    std::vector<std::pair<wxString, wxString>> shown;
    wxString link;
    answers.OnDialog = [&](wxDialog* dialog) -> int {
        auto* help = dynamic_cast<qvn::DetectorHelpDialogClass*>(dialog);
        EXPECT_NE(help, nullptr);
        if (help) {
            shown.push_back({help->GetTitle(), help->HelpLink->GetLabel()});
            // Overwritten by each dialog, so after the loop it holds the link of the config help,
            // the last kind that opens a dialog.
            link = help->HelpLink->GetURL();
        }
        return wxID_OK;
    };
    for (int id : {qvn::ID_MENU_VIEW_URL_DETECTORS, qvn::ID_MENU_VIEW_TEMPLATE_FILE_DETECTORS,
                   qvn::ID_MENU_VIEW_DATABASE_DETECTORS, qvn::ID_MENU_VIEW_CONFIG_DETECTORS,
                   qvn::ID_MENU_VIEW_TAG_DETECTORS}) {
        DetectorPanelClass* panel = Show(id);
        ASSERT_NE(panel, nullptr);
        Click(panel->HelpButton);
    }
    EXPECT_EQ(shown, (std::vector<std::pair<wxString, wxString>>{
                         {"URL Detectors Help", "More about URL Detection in Quorvin"},
                         {"Template File Detectors Help", "More about Template File Detection in Quorvin"},
                         {"Database Detectors Help", "More about Database Detection in Quorvin"},
                         {"Config Detectors Help", "More about Config Detection in Quorvin"}}));
    // Our own page among the assets, as a file URL.
    EXPECT_TRUE(link.StartsWith("file://")) << link;
    // Turning the URL back into a file name shows that the link leads to a page that exists on
    // disk.
    EXPECT_TRUE(wxFileSystem::URLToFileName(link).FileExists()) << link;
    EXPECT_TRUE(Read(wxFileSystem::URLToFileName(link).GetFullPath()).find("call_stacks") != std::string::npos);
    // The tag kind's help is a message box.
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Caption, "Help");
    EXPECT_TRUE(answers.Messages[0].Message.StartsWith("Tag Detectors are PHP scripts"));

    // The options page shows the switch and writes it back on confirmation.
    wxNotebook book(Frame, wxID_ANY);
    // The feature adds its own page to the notebook it is given, as it would in a preferences
    // window.
    View.AddPreferenceWindow(&book);
    ASSERT_EQ(book.GetPageCount(), 1u);
    EXPECT_EQ(book.GetPageText(0), "PHP Detectors");
    auto* page = dynamic_cast<qvn::DetectorFeatureOptionsPanelClass*>(book.GetPage(0));
    ASSERT_NE(page, nullptr);
    // The switch is set in the globals first and then transferred, so the unchecked box comes from
    // the stored value.
    Globals.EnableDetectors = false;
    page->TransferDataToWindow();
    EXPECT_FALSE(page->EnabledCheck->GetValue());
    page->EnabledCheck->SetValue(true);
    // Ticking the box changes only the control; the value reaches the globals with this transfer.
    page->TransferDataFromWindow();
    EXPECT_TRUE(Globals.EnableDetectors);
}

// First the menu layout, then the refusal while the runner is busy, then the real runs one after
// another. Template detection comes last, because it alone needs a current URL.
TEST_F(DetectorPanelsTest, MenuRunsOnTheRealRunnerAndWaitWhileASequenceRuns) {
    // The menu items, in order, under their titles.
    wxMenuBar bar;
    // The menu is allocated on the heap because the menu bar takes ownership of appended menus and
    // deletes them itself.
    auto* viewMenu = new wxMenu();
    bar.Append(viewMenu, "View");
    View.AddViewMenuItems(viewMenu);
    View.AddNewMenu(&bar);
    ASSERT_EQ(bar.GetMenuCount(), 2u);
    EXPECT_EQ(bar.GetMenuLabelText(1), "Detectors");
    // FindItem searches every menu of the bar, so the ids may be spread over View and Detectors.
    for (int id = 17399; id <= 17408; ++id) {
        EXPECT_NE(bar.FindItem(id), nullptr) << id;
    }
    EXPECT_EQ(bar.GetMenu(1)->FindItemByPosition(0)->GetItemLabelText(), "Run URL Detection");

    const wxString ci = Dir.Join("ci");
    std::filesystem::copy(QVN_TEST_DATA_DIR "/detectors/codeigniter3", ci.ToStdString(),
                          std::filesystem::copy_options::recursive);
    AddProject(ci, "http://localhost/ci/", "ci");

    // While a sequence runs, every run says so and runs nothing.
    ModalAnswersClass answers;
    // The held step keeps the sequence unfinished, so the runner is still busy when the five
    // commands arrive.
    ASSERT_TRUE(Runner.Build({new HeldStepClass(SequencePool, 1)}));
    for (int id = 17404; id <= 17408; ++id) {
        wxCommandEvent run(wxEVT_MENU, id);
        View.ProcessEvent(run);
    }
    // One message for each id from 17404 to 17408.
    ASSERT_EQ(answers.Messages.size(), 5u);
    for (const ShownMessageClass& message : answers.Messages) {
        EXPECT_EQ(message.Message, "Please wait for the current background task to finish");
    }
    // Without this stop the runs below would be refused with the same message.
    Runner.Stop();
    Pump(20);

    // Each run ends with its own id; the URL run fills url_tags.
    const std::vector<std::pair<int, int>> runs = {{17404, 26004}, {17406, 26008}, {17407, 26009}, {17408, 26010}};
    // Each pair holds a menu id and the id its run ends with. 17405, the template run, is left out
    // and handled separately below.
    for (const auto& run : runs) {
        wxCommandEvent command(wxEVT_MENU, run.first);
        View.ProcessEvent(command);
        ASSERT_TRUE(WaitForEnd(run.second)) << run.first;
        // The end event can arrive before the runner is idle. Starting the next run too early
        // would only bring up the wait message.
        ASSERT_TRUE(RunUntil([&] { return !Runner.IsRunning(); }, 10000));
    }
    EXPECT_EQ(SqliteCli(Globals.DetectorCacheDbFileName.GetFullPath(), "SELECT COUNT(*) FROM url_tags"), "3\n");

    // Template detection needs a usable URL.
    qvn::CacheDbLogCaptureClass log;
    // No current URL is set yet, so this run has to stop with a logged error before any sequence
    // starts.
    wxCommandEvent templates(wxEVT_MENU, 17405);
    View.ProcessEvent(templates);
    wxLog::FlushActive();
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_TRUE(log.Records[0].Text.StartsWith("Template Error")) << log.Records[0].Text;
    EXPECT_FALSE(Runner.IsRunning());
    // The URL, its controller file, the class and the method are all set, and the same command is
    // then sent again.
    Globals.CurrentUrl.Url.Create("http://localhost/ci/welcome/index");
    Globals.CurrentUrl.FileName.Assign(ci + "/application/controllers/Welcome.php");
    Globals.CurrentUrl.ClassName = "Welcome";
    Globals.CurrentUrl.MethodName = "index";
    View.ProcessEvent(templates);
    ASSERT_TRUE(WaitForEnd(26006));
    // The template run builds the call stack first. A count of one shows that it did so once and
    // that the other runs did not build one.
    EXPECT_EQ(std::count(EndIds.begin(), EndIds.end(), 26005), 1);
    EXPECT_NE(SqliteCli(Globals.DetectorCacheDbFileName.GetFullPath(),
                        "SELECT COUNT(*) FROM template_file_tags WHERE full_path LIKE '%welcome_message.php'"),
              "0\n");
}

}  // namespace
}  // namespace qvn_test
