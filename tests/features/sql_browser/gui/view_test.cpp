// The SQL browser view: its menu and commands, the SQL editors and their
// panels, table pages opened twice with crafted names, and the connection list
// with OK and Cancel.
#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>

#include "features/sql_browser/sql_connection_dialogs.h"
#include "project/keys/shortcut_profiles.h"
#include "support/sqlite_script.h"
#include "sql_browser_gui_fixture.h"

using namespace qvn_test;

namespace {

using SqlBrowserViewTest = SqlBrowserGuiTest;

// Drives the view with command events built on the stack. ProcessEvent runs the handler before
// returning, so pages, titles and the running state can be checked right away, whereas query
// results and discovery need the event loop pumped first. Commands act on the view's current
// editor, so tests that load files themselves move the focus and wait for the view to follow.
// Modal dialogs block inside ProcessEvent, and their answer must therefore be set up before the
// event is sent.
TEST_F(SqlBrowserViewTest, MenuItemsAndShortcutIdentifiers) {
    int menu = MenuBar->FindMenu("SQL");
    ASSERT_NE(wxNOT_FOUND, menu);
    wxMenu* sql = MenuBar->GetMenu(menu);
    ASSERT_EQ(5u, sql->GetMenuItemCount());
    EXPECT_EQ(qvn::ID_MENU_STOP_QUERIES, sql->FindItemByPosition(4)->GetId());
    EXPECT_EQ("Stop Queries", sql->FindItemByPosition(4)->GetItemLabel());
    struct Item {
        int Id;
        const char* Label;
        const char* Help;
        const char* Identifier;
    };
    // The ids are written as numbers, so a changed constant fails here. The order matters too:
    // entry i is compared with menu position i and with shortcut i. Stop Queries, the fifth item,
    // has no shortcut entry.
    const Item items[] = {
        {16199, "SQL Browser\tSHIFT+F9", "Open a window for SQL browsing", "SQL-Browser"},
        {16200, "SQL Connections\tCTRL+F9", "Show & Pick The SQL Connections that this project uses",
         "SQL-Connections"},
        {16201, "Run Queries in SQL Browser\tF9", "Execute the query that is currently in the SQL Browser",
         "SQL-Run Queries"},
        {16202, "Detect SQL Meta Data", "Detect SQL Meta data so that it is made available to code completion",
         "SQL-Detect SQL Meta Data"},
    };
    std::vector<qvn::DynamicCmdClass> shortcuts;
    View.AddKeyboardShortcuts(shortcuts);
    // Guards the indexing of shortcuts in the loop.
    ASSERT_EQ(4u, shortcuts.size());
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(items[i].Identifier);
        wxMenuItem* item = sql->FindItemByPosition(i);
        EXPECT_EQ(items[i].Id, item->GetId());
        EXPECT_EQ(items[i].Label, item->GetItemLabel());
        EXPECT_EQ(items[i].Help, item->GetHelp());
        EXPECT_EQ(items[i].Id, shortcuts[i].GetCommandId());
        EXPECT_EQ(items[i].Identifier, shortcuts[i].GetIdentifier());
    }
}

TEST_F(SqlBrowserViewTest, SqlBrowserCountsTheOpenSqlEditors) {
    SqliteCli(Shop, "SELECT 1");
    wxString a = Dir.Join("a.sql");
    wxString b = Dir.Join("b.sql");
    wxFFile(a, "w").Write(wxString("SELECT 1;"));
    wxFFile(b, "w").Write(wxString("SELECT 2;"));
    // Two SQL files are open before the command runs, so the editor it makes is the third and both
    // its tab and its panel are titled "SQL Browser 3".
    ASSERT_TRUE(Book(1)->LoadPage(a, true));
    ASSERT_TRUE(Book(1)->LoadPage(b, true));
    qvn::SqlBrowserPanelClass* panel = NewSqlEditor("SELECT * FROM users");
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ("SQL Browser 3", View.GetCodeNotebookTabText(Editor));
    EXPECT_EQ("SQL Browser 3", Tools->GetPageText(Tools->GetPageIndex(panel)));
    EXPECT_EQ(Editor, panel->CodeControl);
    // The focus comes with the display server's answer.
    EXPECT_TRUE(PumpUntil([&] { return Editor->HasFocus(); }, 10000));
    // The editor got the SQL completion provider as a new page.
    EXPECT_FALSE(View.CodeCompletionProvider.CompletionWords("SEL").empty());

    // Closing the editor unlinks its panel, which stays.
    qvn::CodeControlEventClass closed(qvn::EVENT_APP_FILE_CLOSED, Editor);
    View.ProcessEvent(closed);
    EXPECT_EQ(nullptr, panel->CodeControl);
    EXPECT_EQ(1u, View.Panels().size());
}

TEST_F(SqlBrowserViewTest, RunQueriesOnlyInSqlEditorsAndMakesAPanelWhenNone) {
    wxString php = Dir.Join("a.php");
    wxFFile(php, "w").Write(wxString("<?php echo 1;"));
    ASSERT_TRUE(Book(1)->LoadPage(php, true));
    Book(1)->GetCurrentCodeControl()->SetFocus();
    // The focus change may take effect later, and Run Queries looks at the view's current editor.
    // Sending the command too early would test the wrong one.
    ASSERT_TRUE(PumpUntil([&] { return View.GetCurrentCodeControl() == Book(1)->GetCurrentCodeControl(); }, 5000));
    wxCommandEvent run(wxEVT_MENU, qvn::ID_MENU_RUN_QUERIES);
    View.ProcessEvent(run);
    // In a PHP editor the command is ignored silently: neither a panel nor a message box.
    EXPECT_EQ(0u, Tools->GetPageCount());
    EXPECT_TRUE(Answers.Messages.empty());

    wxString sql = Dir.Join("q.sql");
    wxFFile(sql, "w").Write(wxString("SELECT name FROM users ORDER BY id;"));
    ASSERT_TRUE(Book(1)->LoadPage(sql, true));
    Book(1)->GetCurrentCodeControl()->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return View.GetCurrentCodeControl() == Book(1)->GetCurrentCodeControl(); }, 5000));
    View.ProcessEvent(run);
    std::vector<qvn::SqlBrowserPanelClass*> panels = View.Panels();
    ASSERT_EQ(1u, panels.size());
    // For an editor loaded from a file the title is the file name and the connection's label, not
    // the counted name.
    EXPECT_EQ("q.sql (shop)", Tools->GetPageText(0));
    ASSERT_TRUE(WaitIdle(panels[0]));
    EXPECT_EQ("Ann", Cell(panels[0]->ResultsGrid, 0, 0));
    // The next F9 runs on the same panel.
    View.ProcessEvent(run);
    ASSERT_TRUE(WaitIdle(panels[0]));
    EXPECT_EQ(1u, View.Panels().size());
}

TEST_F(SqlBrowserViewTest, StopInterruptsTheRunningQueryAndThePageSaysSo) {
    // The recursion has no end condition, so the query cannot finish by itself. That makes the
    // IsRunning check after the start free of a race.
    qvn::SqlBrowserPanelClass* panel =
        NewSqlEditor("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c;");
    ASSERT_NE(nullptr, panel);
    wxCommandEvent stop(wxEVT_MENU, qvn::ID_MENU_STOP_QUERIES);
    // The menu asks for the item's state through this event. A fresh one is used for each
    // question, because the event carries its answer with it.
    wxUpdateUIEvent enabled(qvn::ID_MENU_STOP_QUERIES);
    View.ProcessEvent(enabled);
    EXPECT_FALSE(enabled.GetEnabled());
    wxCommandEvent run(wxEVT_MENU, qvn::ID_MENU_RUN_QUERIES);
    View.ProcessEvent(run);
    ASSERT_TRUE(panel->IsRunning());
    wxUpdateUIEvent running(qvn::ID_MENU_STOP_QUERIES);
    View.ProcessEvent(running);
    EXPECT_TRUE(running.GetEnabled());
    View.ProcessEvent(stop);
    // Stopping takes effect within the command: state and label are read without pumping.
    EXPECT_FALSE(panel->IsRunning());
    EXPECT_EQ("Stopped", panel->ResultsLabel->GetLabel());
    // The endless statement was interrupted: the worker is free for the next run.
    Editor->SetText("SELECT 42;");
    // Runs on the same panel; if the endless query still held it up, the wait would give up after
    // ten seconds and return false.
    ASSERT_TRUE(RunQueries(panel));
    EXPECT_EQ("42", Cell(panel->ResultsGrid, 0, 0));
}

TEST_F(SqlBrowserViewTest, CraftedTableOpenedTwiceGivesTwoPagesAndRunsNothingElse) {
    // In SQL the doubled quote stands for one, so the table is called a";DROP TABLE x;--. Inside
    // double quotes without that doubling, the name would close the identifier after the a and the
    // DROP would become a statement. The value 7 shows that the right table was read.
    Sqlite3(Shop, "CREATE TABLE x(v); CREATE TABLE \"a\"\";DROP TABLE x;--\"(k);\n"
                  "INSERT INTO \"a\"\";DROP TABLE x;--\" VALUES(7);\n");
    const wxString name = "a\";DROP TABLE x;--";
    // Unlike the definition page, a data page is not reused: the same table opened twice gives two
    // panels.
    for (int i = 0; i < 2; ++i) {
        qvn::OpenDbTableCommandEventClass open(qvn::EVENT_CMD_DB_TABLE_DATA_OPEN, name,
                                               qvn::IcuToWx(SqlGlobals.DatabaseTags[0].ConnectionHash()));
        View.ProcessEvent(open);
    }
    std::vector<qvn::SqlBrowserPanelClass*> panels = View.Panels();
    ASSERT_EQ(2u, panels.size());
    for (qvn::SqlBrowserPanelClass* panel : panels) {
        // The title, grid and connection are read only once the panel's query has ended.
        ASSERT_TRUE(WaitIdle(panel));
        EXPECT_EQ(name + " (shop)", Tools->GetPageText(Tools->GetPageIndex(panel)));
        EXPECT_EQ("k", Titles(panel->ResultsGrid));
        EXPECT_EQ("7", Cell(panel->ResultsGrid, 0, 0));
        EXPECT_EQ("shop", panel->Connection->GetStringSelection());
    }
    EXPECT_EQ("x\n", SqliteCli(Shop, "SELECT name FROM sqlite_master WHERE name = 'x'"));
}

TEST_F(SqlBrowserViewTest, ConnectionListOkRefillsSavesAndDiscoversCancelDoesNothing) {
    wxString settings = Dir.Join("settings.ini");
    auto* config = new wxFileConfig(wxEmptyString, wxEmptyString, settings, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    // Set returns the configuration that was active, kept here to be put back at the end. Until
    // then settings go to a file in the test's own directory.
    wxConfigBase* old = wxConfigBase::Set(config);
    wxString tags = wxString::FromUTF8(Root) + "tags.db";
    // Creates the empty resource tables that discovery fills and the queries below read.
    SqliteCli(tags, ".read '" QVN_SOURCE_DIR "/assets/sql/resources.sql'");
    SqlGlobals.ResourceDbFileName.Assign(tags);
    // The panel must exist before the dialogs open, as its connection list is what OK has to
    // refill.
    qvn::SqlBrowserPanelClass* panel = NewSqlEditor("SELECT 1");
    ASSERT_NE(nullptr, panel);
    ASSERT_EQ(1u, panel->Connection->GetCount());

    // Cancel: the tick change stays in the dialog.
    Answers.OnDialog = [](wxDialog* shown) {
        auto* list = dynamic_cast<qvn::SqlConnectionListDialogClass*>(shown);
        EXPECT_NE(nullptr, list);
        // Check() from code sends no event in wxWidgets, so the handler is called by hand with the
        // row a user would have clicked.
        list->List->Check(0, false);
        wxCommandEvent toggled(wxEVT_CHECKLISTBOX);
        toggled.SetInt(0);
        list->OnCheckToggled(toggled);
        return static_cast<int>(wxID_CANCEL);
    };
    wxCommandEvent connections(wxEVT_MENU, qvn::ID_MENU_SQL_CONNECTIONS);
    // Reserving an id uses it up, so two calls with nothing between them differ by 1. If this
    // returns 5, the check below must get 6; a discovery started in between would have taken 6 and
    // left 7.
    const int before = Pool.ReserveActionId();
    View.ProcessEvent(connections);
    EXPECT_TRUE(SqlGlobals.DatabaseTags[0].IsEnabled);
    // Cancel must not write settings either, so not even the first connection has a group.
    EXPECT_FALSE(config->HasGroup("DatabaseInfo_0"));
    // No discovery was queued (it would have taken the next action id).
    EXPECT_EQ(before + 1, Pool.ReserveActionId());
    EXPECT_EQ("", SqliteCli(tags, "SELECT table_name FROM db_tables"));

    // OK: a second connection, the panels refilled, the settings written, a discovery.
    Answers.OnDialog = [&](wxDialog* shown) {
        auto* list = dynamic_cast<qvn::SqlConnectionListDialogClass*>(shown);
        list->AppendConnection(Connection("copy", Shop));
        // If the dialog refuses the edits it is answered with Cancel, and the checks for a second
        // connection then fail instead of the test hanging.
        return list->ApplyEdits() ? static_cast<int>(wxOK) : static_cast<int>(wxID_CANCEL);
    };
    View.ProcessEvent(connections);
    EXPECT_EQ(2u, panel->Connection->GetCount());
    EXPECT_EQ("copy", panel->Connection->GetString(1));
    // Groups are numbered by position in the list, so the appended connection is number 1.
    EXPECT_EQ(Shop, config->Read("/DatabaseInfo_1/FileName"));
    // Discovery works in the background, so the tables are polled. Both connections point to the
    // same file, and DISTINCT folds a name that is recorded more than once.
    EXPECT_TRUE(PumpUntil([&] {
        return SqliteCli(tags, "SELECT DISTINCT table_name FROM db_tables ORDER BY 1") == "orders\nusers\n";
    }, 10000)) << SqliteCli(tags, "SELECT * FROM db_tables");
    // The old configuration goes back first, so the global pointer never refers to the deleted
    // object.
    wxConfigBase::Set(old);
    delete config;
    SqlGlobals.Close();
}

}  // namespace
