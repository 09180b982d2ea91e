// PHP completion and call tips on the real application, with real key
// presses: New Project indexes a small shop, and typing in its class file
// completes members, PHP's own functions and class constants, and "(" shows
// the call tip.
#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "features/doc_comment/doc_comment_view_class.h"
#include "features/php_auto_completion/php_auto_completion_view_class.h"
#include "features/single_project/single_project_view_class.h"
#include "main_frame/main_frame_class.h"
#include "project/app/app_class.h"
#include "project/code_control/auto_completion_suggestion_list_box_class.h"
#include "project/code_control/code_control_class.h"
#include "project/tasks/sequence_class.h"
#include "project_php/globals_class.h"
#include "project_php/tag_cache_class.h"
#include "support/sqlite_cli.h"

using qvn_test::PopupRows;
using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;
using qvn_test::Type;
using qvn_test::Press;

namespace {

qvn::MainFrameClass* Frame() { return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass); }

qvn::PhpAutoCompletionViewClass* CompletionView() {
    for (qvn::FeatureViewClass* view : RunningApp().App.FeatureViews) {
        if (auto* completion = dynamic_cast<qvn::PhpAutoCompletionViewClass*>(view)) {
            return completion;
        }
    }
    return nullptr;
}

}  // namespace

TEST(ApplicationCompletion, TypingInTheIndexedShopCompletesAndShowsTips) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    const wxString store = qvn_test::TempRoot() + "www/store/";
    wxFileName::Mkdir(store, 0777, wxPATH_MKDIR_FULL);
    std::ofstream(store.ToStdString() + "shop.php") << "<?php\n"
                                                       "class Shop {\n"
                                                       "    const LIMIT = 3;\n"
                                                       "    private $name;\n"
                                                       "    protected function load() {}\n"
                                                       "    public function save($a, $b) {\n"
                                                       "\n"
                                                       "    }\n"
                                                       "}\n";
    std::ofstream(store.ToStdString() + "caller.php") << "<?php\n$shop = new Shop();\n$shop->save(1, 2);\n";

    qvn_test::TestProjectViewClass::ChosenDirectory = qvn_test::TempRoot() + "www/store";
    wxCommandEvent command(wxEVT_MENU, qvn::ID_MENU_NEW_PROJECT);
    Frame()->ProcessWindowEvent(command);
    ASSERT_TRUE(RunUntil([&] { return app.Globals.TagCache.HasFullPath(store + "shop.php"); }, 20000));
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 10000));

    qvn::PhpAutoCompletionViewClass* view = CompletionView();
    ASSERT_NE(nullptr, view);
    qvn::CodeControlClass* shop = nullptr;
    ASSERT_TRUE(view->LoadCodeControl(store + "shop.php", shop));
    ASSERT_NE(nullptr, shop);
    shop->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return app.Globals.TagCache.GetWorking(shop->GetIdString()) != nullptr; }, 10000));
    // The caret on the empty line of save's body.
    shop->GotoLine(6);
    shop->SetFocus();
    RunFor(100);

    Type("$this->");
    EXPECT_EQ("load|5; name|7; save|6", PopupRows(shop));
    Press(WXK_DOWN);
    Press(WXK_DOWN);
    Press(WXK_RETURN);
    int pos = shop->GetCurrentPos();
    EXPECT_EQ("$this->save(", std::string(shop->GetTextRange(pos - 12, pos).utf8_str()));
    EXPECT_TRUE(shop->CallTipActive());

    Type("1, 2); strl");
    EXPECT_NE(std::string::npos, PopupRows(shop).find("strlen|2"))
        << PopupRows(shop) << " [" << shop->GetLine(5).utf8_string() << "] "
        << Frame()->GetStatusBar()->GetStatusText(0).utf8_string();
    Press(WXK_ESCAPE);
    Type("; Shop::");
    EXPECT_EQ("LIMIT|10", PopupRows(shop));
    Press(WXK_ESCAPE);
    Type("LIMIT; strlen(");
    EXPECT_TRUE(shop->CallTipActive());
    const wxString tip = view->PhpCallTipProvider.LastTipText;
    EXPECT_NE(wxNOT_FOUND, tip.Find("strlen(")) << tip;

    // Edit > Show Doc Comment on "save" opens the popup over the editor.
    Press(WXK_ESCAPE);
    const int save = shop->GetText().Find("$this->save(");
    ASSERT_NE(wxNOT_FOUND, save);
    shop->GotoPos(shop->CharacterToBytePosition(save + 9));
    shop->SetFocus();
    RunFor(100);
    wxMenuBar* menuBar = Frame()->GetMenuBar();
    ASSERT_NE(nullptr, menuBar->FindItem(qvn::DocCommentViewClass::ID_SHOW_DOC_COMMENT));
    wxCommandEvent show(wxEVT_MENU, qvn::DocCommentViewClass::ID_SHOW_DOC_COMMENT);
    Frame()->ProcessWindowEvent(show);
    RunFor(100);
    qvn::DocCommentPanelClass* panel = qvn::DocCommentViewClass::FindPanel(shop);
    ASSERT_NE(nullptr, panel);
    EXPECT_NE(wxNOT_FOUND, panel->Text->GetValue().Find("Shop::save"));
}

// A file outside every project opened with an unfinished statement at its
// end: the page still gets a working cache, and Ctrl+Space after "$g->" at
// file level and after a bare "Gree" completes from the rows an earlier text
// of the file left in tags.db.
TEST(ApplicationCompletion, FileOutsideProjectsOpenedWithUnfinishedStatementCompletes) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    const wxString dir = qvn_test::TempRoot() + "outside/";
    wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
    const wxString file = dir + "a.php";
    const std::string greeter = "<?php\nclass Greeter { public function hello() {} public $name; }\n"
                                "function GreetAll() {}\n$g = new Greeter();\n";
    ASSERT_FALSE(app.App.AppState.IsAPhpSourceFile(file));

    // An earlier session of the file stored its tags.
    std::ofstream(file.ToStdString()) << greeter;
    qvn::PhpAutoCompletionViewClass* view = CompletionView();
    ASSERT_NE(nullptr, view);
    qvn::CodeControlClass* page = nullptr;
    ASSERT_TRUE(view->LoadCodeControl(file, page));
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(RunUntil(
        [&] {
            std::unique_ptr<qvn::TagResultClass> found(
                app.Globals.TagCache.ExactTags(UNICODE_STRING_SIMPLE("Greeter"), {}));
            return !found->Matches().empty();
        },
        10000));
    view->CloseCodeControl(page);
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 10000));

    std::ofstream(file.ToStdString()) << greeter << "$g->";
    page = nullptr;
    ASSERT_TRUE(view->LoadCodeControl(file, page));
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(RunUntil([&] { return app.Globals.TagCache.GetWorking(page->GetIdString()) != nullptr; }, 10000));
    page->SetFocus();
    page->GotoPos(page->GetLength());
    RunFor(100);
    wxUIActionSimulator simulator;
    simulator.Char(WXK_SPACE, wxMOD_CONTROL);
    RunFor(300);
    EXPECT_EQ("hello|6; name|9", PopupRows(page)) << Frame()->GetStatusBar()->GetStatusText(0).utf8_string();
    Press(WXK_ESCAPE);
    Press(WXK_BACK);
    Press(WXK_BACK);
    Press(WXK_BACK);
    Press(WXK_BACK);
    Type("Gree");
    simulator.Char(WXK_SPACE, wxMOD_CONTROL);
    RunFor(300);
    EXPECT_EQ("GreetAll|2; Greeter|3", PopupRows(page)) << Frame()->GetStatusBar()->GetStatusText(0).utf8_string();
    Press(WXK_ESCAPE);
}

namespace {

// The command line opened a namespaced class file outside every project
// before the tag cache was set up: without any edit its classes reach
// tags.db and the page gets a working cache, so "$cart->" lists Cart's
// members and Ctrl+Space after "Car" offers the class.
void ExpectCommandLineClassCompletes() {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    const wxString file = qvn_test::CommandLineClassFile();
    ASSERT_FALSE(app.App.AppState.IsASourceFile(file));
    qvn::CodeControlClass* page = Frame()->GetCodeNotebook()->GetCodeControl(0);
    ASSERT_NE(nullptr, page);
    ASSERT_EQ(file, page->GetFileName());

    const std::string classes = "SELECT r.identifier FROM resources r JOIN file_tags f ON f.file_tag_id = "
                                "r.file_tag_id WHERE r.type = 0 AND r.key = 'Cart' AND f.full_path = '" +
                                file.ToStdString() + "'";
    const wxString tags = qvn_test::TempRoot() + "settings/tags.db";
    EXPECT_TRUE(RunUntil([&] { return qvn_test::SqliteCli(tags, classes) == "Cart\n"; }, 10000))
        << qvn_test::SqliteCli(tags, "SELECT file_tag_id, full_path, is_parsed FROM file_tags");
    ASSERT_TRUE(RunUntil([&] { return app.Globals.TagCache.GetWorking(page->GetIdString()) != nullptr; }, 10000));

    page->SetFocus();
    page->GotoPos(page->GetLength());
    RunFor(100);
    Type("$cart->");
    EXPECT_EQ("add|6; items|9; total|6", PopupRows(page)) << Frame()->GetStatusBar()->GetStatusText(0).utf8_string();
    Press(WXK_ESCAPE);
    for (int i = 0; i < 7; ++i) {
        Press(WXK_BACK);
    }
    Type("Car");
    wxUIActionSimulator simulator;
    simulator.Char(WXK_SPACE, wxMOD_CONTROL);
    RunFor(300);
    EXPECT_NE(std::string::npos, PopupRows(page).find("Cart|3"))
        << PopupRows(page) << " " << Frame()->GetStatusBar()->GetStatusText(0).utf8_string();
    Press(WXK_ESCAPE);
}

}  // namespace

// The first start after the settings were chosen: tags.db is made by the
// app-start sequence, after the page opened.
TEST(ApplicationCommandLineClass, FileOpenedAtFirstStartCompletesWithoutAnEdit) {
    if (!qvn_test::IsCommandLineClassRun()) {
        GTEST_SKIP() << "needs the command-line class start-up (run the ApplicationCommandLineClass tests on their own)";
    }
    ExpectCommandLineClassCompletes();
}

// A later start: tags.db is there when the page opens, and the page's first
// working cache is built before the app-start sequence sets the cache up.
TEST(ApplicationCommandLineClass, FileOpenedWithAKeptTagCacheCompletesWithoutAnEdit) {
    if (!qvn_test::IsCommandLineClassRun()) {
        GTEST_SKIP() << "needs the command-line class start-up (run the ApplicationCommandLineClass tests on their own)";
    }
    ExpectCommandLineClassCompletes();
}
