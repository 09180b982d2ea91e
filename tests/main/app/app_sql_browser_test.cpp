// The SQL browser on the real application with real keys: a SQLite connection
// added through SQL Connections (Ctrl+F9), its names in tags.db, a SQL editor
// from Shift+F9 completing a table name, F9 showing the rows, and the
// connection read back from the settings file as the next start reads it.
#include <cctype>
#include <fstream>
#include <cstring>

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filepicker.h>
#include <wx/grid.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "features/sql_browser/sql_browser_panel_class.h"
#include "features/sql_browser/sql_browser_view_class.h"
#include "features/sql_browser/sql_connection_dialogs.h"
#include "main_frame/main_frame_class.h"
#include "project/app/app_class.h"
#include "project/code_control/auto_completion_suggestion_list_box_class.h"
#include "project/code_control/code_control_class.h"
#include "project/tasks/sequence_class.h"
#include "project_sql/database_tag_settings.h"
#include "support/read_back.h"
#include "support/sqlite_cli.h"

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;
using qvn_test::Press;
using qvn_test::Type;

namespace {

// Picks the first feature view whose dynamic type is the SQL browser view. The result is null when
// the application has none, so both tests assert on it before using it.
qvn::SqlBrowserViewClass* SqlView() {
    for (qvn::FeatureViewClass* view : RunningApp().App.FeatureViews) {
        if (auto* sql = dynamic_cast<qvn::SqlBrowserViewClass*>(view)) {
            return sql;
        }
    }
    return nullptr;
}

// Drives the connection dialogs as a user would fill them: the list's Add
// SQLite, the label and the path typed into the picker's text field, OK.
class ConnectionAnswersClass : public wxModalDialogHook {
public:
    // The hook is registered for exactly the lifetime of the object, so a dialog is answered here
    // when it opens inside the scope that holds the object.
    ConnectionAnswersClass(const wxString& label, const wxString& path) : Label(label), Path(path) { Register(); }
    ~ConnectionAnswersClass() override { Unregister(); }

    // Any result other than wxID_NONE makes ShowModal return it at once, without showing the
    // dialog. The call nests: the list branch below presses Add, which opens the SQLite dialog,
    // and that dialog enters here again while the outer call is still on the stack.
    int Enter(wxDialog* dialog) override {
        if (auto* sqlite = dynamic_cast<qvn::SqliteConnectionDialogClass*>(dialog)) {
            sqlite->Label->SetValue(Label);
            sqlite->File->GetTextCtrl()->SetValue(Path);
            // The dialog is never shown, so its own OK handling does not run. Validation and the
            // transfer from the controls to the data are therefore done by hand, and a failure in
            // either one cancels the dialog.
            return sqlite->Validate() && sqlite->TransferDataFromWindow() ? wxID_OK : wxID_CANCEL;
        }
        auto* list = dynamic_cast<qvn::SqlConnectionListDialogClass*>(dialog);
        if (!list) {
            // An unexpected dialog is counted and cancelled, so it cannot block the test waiting
            // for a user. The test checks that this count stays 0.
            ++Others;
            return wxID_CANCEL;
        }
        ++Lists;
        wxCommandEvent click;
        // Connections left in the list are removed before the new one is added, which is why the
        // test can expect it under index 0 and no group for index 1.
        list->OnRemoveAllButton(click);
        list->OnAddButton(click);
        return list->ApplyEdits() ? wxOK : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

    wxString Label;
    wxString Path;
    int Lists = 0;
    int Others = 0;
};

}  // namespace

// The steps depend on each other in this order: the saved connection fills tags.db, the names
// there feed the completion, the completed text is the statement that F9 runs, and the settings
// file is read back at the end.
TEST(ApplicationSqlBrowser, AddConnectionCompleteAndRunWithRealKeys) {
    qvn_test::TestAppClass& app = RunningApp();
    // Keys are sent once the application is ready and its sequence runner is idle, so startup work
    // cannot overlap with the steps below.
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    qvn::SqlBrowserViewClass* view = SqlView();
    ASSERT_NE(nullptr, view);
    wxFrame* frame = wxDynamicCast(app.GetTopWindow(), wxFrame);
    ASSERT_NE(nullptr, frame);
    const wxString shop = qvn_test::TempRoot() + "www/browser-shop.db";
    wxFileName::Mkdir(qvn_test::TempRoot() + "www", 0777, wxPATH_MKDIR_FULL);
    // The tables must exist before the connection is added, because their names are expected in
    // tags.db soon afterwards.
    qvn_test::SqliteCli(shop, "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);"
                              "INSERT INTO users VALUES(1, 'Ann'); INSERT INTO users VALUES(2, 'Bob');"
                              "CREATE TABLE orders(id INTEGER PRIMARY KEY, user_id INTEGER);");

    // Ctrl+F9: SQL Connections.
    frame->Raise();
    // Simulated keys go to whatever window has the focus, so the frame gets it first and the event
    // loop is given time to carry that out.
    frame->SetFocus();
    RunFor(200);
    {
        // The block keeps the hook registered until the key press has been handled, and removes it
        // before the later steps.
        ConnectionAnswersClass answers("browser shop", shop);
        Press(WXK_F9, wxMOD_CONTROL);
        ASSERT_TRUE(RunUntil([&] { return answers.Lists == 1; }, 5000));
        EXPECT_EQ(0, answers.Others);
    }
    wxConfigBase* config = wxConfigBase::Get();
    EXPECT_EQ(shop, config->Read("/DatabaseInfo_0/FileName"));
    EXPECT_EQ("browser shop", config->Read("/DatabaseInfo_0/Label"));
    EXPECT_FALSE(config->HasEntry("/DatabaseInfo_0/Password"));
    EXPECT_FALSE(config->HasGroup("DatabaseInfo_1"));
    const wxString tags = qvn_test::TempRoot() + "settings/tags.db";
    // The names arrive some time after the dialog closes, so the database is polled. ORDER BY 1
    // fixes the order, giving "orders" before "users" although users was created first.
    EXPECT_TRUE(RunUntil([&] {
        return qvn_test::SqliteCli(tags, "SELECT table_name FROM db_tables ORDER BY 1") == "orders\nusers\n";
    })) << qvn_test::SqliteCli(tags, "SELECT * FROM db_tables");

    // Shift+F9: a SQL editor with its panel.
    Press(WXK_F9, wxMOD_SHIFT);
    ASSERT_TRUE(RunUntil([&] { return !view->Panels().empty(); }, 5000));
    qvn::SqlBrowserPanelClass* panel = view->Panels().back();
    qvn::CodeControlClass* editor = panel->CodeControl;
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(view->GetCodeNotebookTabText(editor).StartsWith("SQL Browser "));
    EXPECT_EQ("browser shop", panel->Connection->GetStringSelection());
    editor->SetFocus();
    RunFor(100);

    // Two letters are fewer than typing opens the popup for: Complete Symbol.
    Type("SELECT * FROM us");
    Press(WXK_SPACE, wxMOD_CONTROL);
    qvn::AutoCompletionSuggestionListBoxClass* popup = editor->GetAutoCompletion().GetPopup();
    ASSERT_TRUE(popup && popup->IsShown());
    bool offered = false;
    for (const qvn::AutoCompletionSuggestionClass& s : popup->GetSuggestions()) {
        offered = offered || s.Label == "users";
    }
    EXPECT_TRUE(offered);
    // The list is sorted without regard to case: the table among the keywords.
    for (size_t i = 0; i < popup->GetSuggestions().size() && popup->GetSelectedSuggestion().Label != "users"; ++i) {
        Press(WXK_DOWN);
    }
    ASSERT_EQ("users", popup->GetSelectedSuggestion().Label);
    // Accepting the suggestion replaces the typed prefix and does not append to it: "us" becomes
    // "users", not "ususers".
    Press(WXK_RETURN);
    EXPECT_EQ("SELECT * FROM users", editor->GetText());

    Press(WXK_F9);
    // Both conditions are needed: the rows can be in the grid while the run is still being
    // finished. Cell (1, 1) below is zero-based, so it is the name in the second row.
    ASSERT_TRUE(RunUntil([&] { return panel->ResultsGrid->GetNumberRows() == 2 && !panel->IsRunning(); }, 10000));
    EXPECT_EQ("Bob", panel->ResultsGrid->GetCellValue(1, 1));
    // The elapsed time differs from run to run, so the check stops at the fixed start of the text.
    EXPECT_TRUE(panel->ResultsLabel->GetLabel().StartsWith("2 rows returned in ")) << panel->ResultsLabel->GetLabel();

    // What the next start reads from the settings file.
    wxFileConfig saved(wxEmptyString, wxEmptyString, qvn_test::SettingsFile(), wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    qvn::SecretStoreClass store;
    std::vector<qvn::DatabaseTagClass> loaded = qvn::DatabaseTagsLoad(saved, store);
    ASSERT_EQ(1u, loaded.size());
    EXPECT_EQ("browser shop", qvn::IcuToWx(loaded[0].Label));
    EXPECT_EQ(shop, loaded[0].FileName.GetFullPath());

    // The untitled editor goes without a save question; its panel stays, unlinked.
    editor->SetSavePoint();
    view->CloseCodeControl(editor);
    RunFor(100);
    EXPECT_EQ(nullptr, panel->CodeControl);
}

namespace {

// Sends the keys one by one a moment after it is started: it runs inside the
// loop of a popup menu that the next click opens.
class DelayedKeysClass : public wxTimer {
public:
    explicit DelayedKeysClass(std::vector<int> keys) : Keys(std::move(keys)) {}
    // Sends the whole key sequence in one timer call, sleeping 60 ms after each key. Sent is set
    // after the last one, which lets the waiting code tell that the sequence is complete.
    void Notify() override {
        wxUIActionSimulator simulator;
        for (int key : Keys) {
            simulator.Char(key);
            wxMilliSleep(60);
        }
        Sent = true;
    }
    std::vector<int> Keys;
    bool Sent = false;
};

// Lets the copy dialogs show and clicks their OK button with the mouse.
class ClickOkClass : public wxModalDialogHook {
public:
    ClickOkClass() { Register(); }
    ~ClickOkClass() override { Unregister(); }
    // Returning wxID_NONE lets the dialog open normally. The click is queued with CallAfter
    // beforehand, so it runs in the dialog's modal loop, when the button has a place on the
    // screen.
    int Enter(wxDialog* dialog) override {
        Titles.push_back(dialog->GetTitle());
        dialog->CallAfter([dialog]() {
            wxWindow* ok = dialog->FindWindow(wxID_OK);
            if (!ok) {
                return;
            }
            wxUIActionSimulator simulator;
            // The simulator takes screen coordinates; 8 pixels right and down from the corner puts
            // the pointer inside the button.
            simulator.MouseMove(ok->GetScreenRect().GetPosition() + wxPoint(8, 8));
            wxMilliSleep(50);
            simulator.MouseClick();
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
    std::vector<wxString> Titles;
};



// Right-clicks the grid cell and picks the menu's item (1-based) with the keys.
wxString CopyThroughTheMenu(qvn::SqlBrowserPanelClass* panel, int row, int column, int item) {
    // A known text is put on the clipboard first, so that a finished copy shows as a change. If
    // nothing is copied in time, the function returns "before" and the caller's comparison fails.
    qvn::SqlBrowserPanelClass::PutOnClipboard("before");
    wxGrid* grid = panel->ResultsGrid;
    grid->MakeCellVisible(row, column);
    RunFor(100);
    wxRect cell = grid->CellToRect(row, column);
    // CellToRect gives positions in the whole grid, and CalcScrolledPosition turns them into
    // positions in the visible window. Without this the click would miss the cell after scrolling.
    wxPoint inside = grid->CalcScrolledPosition(cell.GetPosition()) + wxPoint(10, cell.GetHeight() / 2);
    // The menu opens with no item highlighted, so the first Down reaches item 1. For item 4 the
    // keys are four Downs and then Return.
    std::vector<int> keys(static_cast<size_t>(item), WXK_DOWN);
    keys.push_back(WXK_RETURN);
    DelayedKeysClass picker(keys);
    ClickOkClass okClicker;
    wxUIActionSimulator simulator;
    simulator.MouseMove(grid->GetGridWindow()->ClientToScreen(inside));
    RunFor(100);
    // The timer has to be started before the right click, because the open menu holds up the code
    // that follows. The 400 ms leave the menu time to appear.
    picker.StartOnce(400);
    simulator.MouseClick(wxMOUSE_BTN_RIGHT);
    RunUntil([&] { return picker.Sent && qvn_test::ClipboardText() != "before"; }, 5000);
    RunFor(200);
    return qvn_test::ClipboardText();
}

}  // namespace

// Copies rows in three formats and gives each result to a program that reads that format, so the
// quoting is judged by sqlite3 and php and not by a fixed text.
TEST(ApplicationSqlBrowser, RowsCopiedThroughTheGridMenuReadBack) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    qvn::SqlBrowserViewClass* view = SqlView();
    ASSERT_NE(nullptr, view);
    const wxString db = qvn_test::TempRoot() + "www/copy-shop.db";
    wxFileName::Mkdir(qvn_test::TempRoot() + "www", 0777, wxPATH_MKDIR_FULL);
    const std::string schema = "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT, email TEXT, note TEXT);";
    {
        // The script goes through a file, which spares the statements a round of shell quoting.
        // Row 2 holds the difficult values: a single quote, a NULL, double quotes and a backslash
        // at the end.
        std::ofstream script((db + ".sql").ToStdString());
        script << schema << "INSERT INTO users VALUES(1, 'Ann', 'ann@example.org', 'plain');\n"
               << "INSERT INTO users VALUES(2, 'O''Brien', NULL, 'say \"hi\" \\');\n";
    }
    qvn_test::ShellOutput("sqlite3 '" + db.ToStdString() + "' < '" + db.ToStdString() + ".sql'");
    qvn::DatabaseTagClass connection;
    connection.Label = "copy shop";
    connection.FileName.Assign(db);
    qvn::OpenDbTableCommandEventClass open(qvn::EVENT_CMD_DB_TABLE_DATA_OPEN, "users",
                                           qvn::IcuToWx(connection.ConnectionHash()));
    // The event names its connection by hash, so the tag is put in the list before the event is
    // processed, and it stays there until the rows have loaded.
    view->Feature.SqlGlobals.DatabaseTags.push_back(connection);
    view->ProcessEvent(open);
    ASSERT_FALSE(view->Panels().empty());
    qvn::SqlBrowserPanelClass* panel = view->Panels().back();
    ASSERT_TRUE(RunUntil([&] { return !panel->IsRunning() && panel->ResultsGrid->GetNumberRows() == 2; }, 10000));
    view->Feature.SqlGlobals.DatabaseTags.pop_back();
    ASSERT_EQ("O'Brien", panel->ResultsGrid->GetCellValue(1, 1));

    // Copy Row As SQL (the fourth item), run by sqlite3 into an empty copy of users.
    wxString insert = CopyThroughTheMenu(panel, 1, 1, 4);
    ASSERT_TRUE(insert.StartsWith("INSERT INTO \"users\"")) << insert;
    const std::string copy = (qvn_test::TempRoot() + "www/copy-back.db").ToStdString();
    {
        std::ofstream script(copy + ".sql");
        script << schema << "\n" << insert.utf8_string() << "\n";
    }
    qvn_test::ShellOutput("sqlite3 '" + copy + "' < '" + copy + ".sql'");
    // quote() keeps NULL apart from an empty string: it gives NULL for the first and '' for the
    // second, which a plain SELECT would print alike.
    const std::string row = "SELECT quote(id), quote(name), quote(email), quote(note) FROM users WHERE id = 2";
    EXPECT_EQ(qvn_test::ShellOutput("sqlite3 '" + db.ToStdString() + "' \"" + row + "\""), qvn_test::ShellOutput("sqlite3 '" + copy + "' \"" + row + "\""));

    // Copy All Rows (the first item) through .import --csv.
    wxString csv = CopyThroughTheMenu(panel, 1, 1, 1);
    const std::string csvFile = (qvn_test::TempRoot() + "www/rows.csv").ToStdString();
    std::ofstream(csvFile, std::ios::binary) << csv.utf8_string();
    const std::string imported = (qvn_test::TempRoot() + "www/imported.db").ToStdString();
    qvn_test::ShellOutput("sqlite3 '" + imported + "' 'CREATE TABLE t(id TEXT, name TEXT, email TEXT, note TEXT)'");
    qvn_test::ShellOutput("sqlite3 '" + imported + "' '.import --csv " + csvFile + " t'");
    // The table already exists, so .import takes the first CSV line as data; the expected text
    // therefore also shows that no header line was copied. The NULL email comes back as empty
    // text, between the two bars.
    EXPECT_EQ("1|Ann|ann@example.org|plain\n2|O'Brien||say \"hi\" \\\n",
              qvn_test::ShellOutput("sqlite3 '" + imported + "' 'SELECT * FROM t ORDER BY id'"));

    // Copy Row As PHP (the fifth item), evaluated by php.
    wxString php = CopyThroughTheMenu(panel, 1, 1, 5);
    const std::string phpFile = (qvn_test::TempRoot() + "www/row.txt").ToStdString();
    std::ofstream(phpFile, std::ios::binary) << php.utf8_string();
    // var_export prints the evaluated array in one fixed layout, whatever the layout of the copied
    // text. The id is expected as the string '2', while the email stays a real NULL.
    EXPECT_EQ("array (\n  'id' => '2',\n  'name' => 'O\\'Brien',\n  'email' => NULL,\n  'note' => 'say \"hi\" \\\\',\n)",
              qvn_test::ShellOutput("php -n -r 'var_export(eval(\"return \" . file_get_contents($argv[1]) . \";\"));' '" + phpFile +
                    "'"))
        << php;
}
