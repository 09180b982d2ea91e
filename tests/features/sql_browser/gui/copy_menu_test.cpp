// The result grid's copy menu and the copy dialogs on a panel holding real
// results: which commands are enabled for what is shown, the texts that reach
// the clipboard (read back in-process), the row limit, the dialogs' settings
// per panel, and the cell opened in a new page.
#include <gtest/gtest.h>

#include <memory>

#include <wx/checklst.h>
#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include "support/sqlite_script.h"
#include "features/sql_browser/sql_copy_dialogs.h"
#include "support/read_back.h"
#include "sql_browser_gui_fixture.h"

using namespace qvn_test;

namespace {

// Each test runs SQL in a panel, sends a copy command to a chosen cell and reads the clipboard.
// The copy dialogs open inside that command and are answered by a handler set beforehand with
// AnswerOk or directly in Answers.OnDialog.
class CopyMenuTest : public SqlBrowserGuiTest {
protected:
    // Starts from a known text, so whatever an earlier test left on the clipboard cannot pass for
    // a fresh copy.
    CopyMenuTest() { PutOnClipboard("before"); }

    static void PutOnClipboard(const wxString& text) { qvn::SqlBrowserPanelClass::PutOnClipboard(text); }
    // Opens an editor with the SQL and runs it. A failure is recorded but does not stop the test,
    // and the result may be null, so callers check it before use.
    qvn::SqlBrowserPanelClass* Ran(const std::string& sql) {
        qvn::SqlBrowserPanelClass* panel = NewSqlEditor(sql);
        EXPECT_TRUE(panel && RunQueries(panel));
        return panel;
    }
    // Runs the command on the cell as the menu does after a right click there.
    static void Command(qvn::SqlBrowserPanelClass* panel, int id, int row, int column) {
        // The commands take their cell from these two members and not from the event, so they have
        // to be set before it is sent.
        panel->SelectedRow = row;
        panel->SelectedCol = column;
        wxCommandEvent command(wxEVT_MENU, id);
        // The event is handled before this returns, including the answered dialog, so the
        // clipboard can be read on the next line.
        panel->ProcessWindowEvent(command);
    }
    // Lists the menu's items in order, with "(off)" after a disabled one, such as "Copy Row,Copy
    // Row As SQL(off)".
    static std::string Enabled(qvn::SqlBrowserPanelClass* panel) {
        // The menu is built but never shown, so the caller owns it and has to free it.
        std::unique_ptr<wxMenu> menu(panel->BuildGridMenu());
        std::string out;
        for (wxMenuItem* item : menu->GetMenuItems()) {
            out += (out.empty() ? "" : ",") + std::string(item->GetItemLabelText().utf8_str()) +
                   (item->IsEnabled() ? "" : "(off)");
        }
        return out;
    }
    // Answers the copy dialogs with OK after `edit` changed their controls.
    template <typename Dialog>
    void AnswerOk(std::function<void(Dialog*)> edit = nullptr) {
        // The edit function is copied into the handler, because it is called later, when the
        // dialog opens. With no argument it is empty, and the dialog is accepted as it stands.
        Answers.OnDialog = [edit](wxDialog* shown) {
            auto* dialog = dynamic_cast<Dialog*>(shown);
            EXPECT_NE(nullptr, dialog) << shown->GetTitle();
            // A dialog of an unexpected type has already been reported; it is cancelled here so
            // that the null pointer is not used.
            if (!dialog) {
                return static_cast<int>(wxID_CANCEL);
            }
            if (edit) {
                edit(dialog);
            }
            // The controls are applied to the panel's settings first, and a refusal by Apply turns
            // the answer into Cancel.
            return dialog->Apply() ? static_cast<int>(wxOK) : static_cast<int>(wxID_CANCEL);
        };
    }
};

const char* const kAll = "Copy All Rows,Copy Cell Data,Copy Row,Copy Row As SQL,Copy Row As PHP,Open Cell in New Buffer";

TEST_F(CopyMenuTest, TheCommandsFollowTheShownResult) {
    struct Case {
        const char* Sql;
        const char* Enabled;
    };
    // An alias on a column of one table keeps Copy Row As SQL enabled. A join and an aggregate
    // turn it off, while a failed statement and a summary of several turn off the PHP copy as
    // well.
    const Case cases[] = {
        {"SELECT id, name AS email FROM users", kAll},
        {"SELECT u.name, o.total FROM users u JOIN orders o ON o.user_id = u.id",
         "Copy All Rows,Copy Cell Data,Copy Row,Copy Row As SQL(off),Copy Row As PHP,Open Cell in New Buffer"},
        {"SELECT count(*) FROM users",
         "Copy All Rows,Copy Cell Data,Copy Row,Copy Row As SQL(off),Copy Row As PHP,Open Cell in New Buffer"},
        {"SELECT * FROM gone",
         "Copy All Rows,Copy Cell Data,Copy Row,Copy Row As SQL(off),Copy Row As PHP(off),Open Cell in New Buffer"},
        {"SELECT * FROM users; SELECT 1;",
         "Copy All Rows,Copy Cell Data,Copy Row,Copy Row As SQL(off),Copy Row As PHP(off),Open Cell in New Buffer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sql);
        qvn::SqlBrowserPanelClass* panel = Ran(c.Sql);
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(c.Enabled, Enabled(panel));
    }
    // The help texts of the items.
    qvn::SqlBrowserPanelClass* panel = View.Panels().front();
    std::unique_ptr<wxMenu> menu(panel->BuildGridMenu());
    EXPECT_EQ("Copies the entire row As a PHP Array to the clipboard",
              menu->FindItem(qvn::ID_SQL_COPY_ROW_AS_PHP)->GetHelp());
}

TEST_F(CopyMenuTest, RowsCellsAndTheirSettingsPerPanel) {
    qvn::SqlBrowserPanelClass* panel = Ran("SELECT id, name, email FROM users WHERE id <= 2 ORDER BY id");
    // A second panel with its own settings: a delimiter changed in the first must not show up
    // here.
    qvn::SqlBrowserPanelClass* other = Ran("SELECT id, name FROM users WHERE id = 1");
    ASSERT_NE(nullptr, panel);
    AnswerOk<qvn::SqlCopyDialogClass>();
    Command(panel, qvn::ID_SQL_COPY_ALL_ROWS, 0, 0);
    // Every value is quoted, a NULL becomes an empty pair of quotes, and each row ends with the
    // row delimiter. The copy of a single row below has no delimiter at its end.
    EXPECT_EQ("\"1\",\"Ann\",\"ann@example.org\"\n\"2\",\"O'Brien\",\"\"\n", qvn_test::ClipboardText());
    Command(panel, qvn::ID_SQL_COPY_ROW, 1, 2);
    EXPECT_EQ("\"2\",\"O'Brien\",\"\"", qvn_test::ClipboardText());

    // A tab delimiter for this panel only.
    AnswerOk<qvn::SqlCopyDialogClass>([](qvn::SqlCopyDialogClass* dialog) {
        // The dialog shows and takes delimiters in escaped form: the field holds a backslash and
        // an n, and the typed backslash and t become a real tab in the copied text.
        EXPECT_EQ("\\n", dialog->RowDelimiter->GetValue());
        dialog->ColumnDelimiter->SetValue("\\t");
    });
    Command(panel, qvn::ID_SQL_COPY_ROW, 0, 0);
    EXPECT_EQ("\"1\"\t\"Ann\"\t\"ann@example.org\"", qvn_test::ClipboardText());
    AnswerOk<qvn::SqlCopyDialogClass>();
    // The dialog is accepted unchanged, so the tab can come only from what the panel remembered.
    Command(panel, qvn::ID_SQL_COPY_ROW, 1, 0);
    EXPECT_EQ("\"2\"\t\"O'Brien\"\t\"\"", qvn_test::ClipboardText());
    Command(other, qvn::ID_SQL_COPY_ROW, 0, 0);
    EXPECT_EQ("\"1\",\"Ann\"", qvn_test::ClipboardText());

    // A cancelled dialog copies nothing and keeps the settings.
    Answers.OnDialog = [](wxDialog* shown) {
        dynamic_cast<qvn::SqlCopyDialogClass*>(shown)->ColumnDelimiter->SetValue(";");
        return static_cast<int>(wxID_CANCEL);
    };
    // Marks the clipboard, so that a cancelled copy can be told from one that wrote something.
    PutOnClipboard("kept");
    Command(panel, qvn::ID_SQL_COPY_ROW, 0, 0);
    EXPECT_EQ("kept", qvn_test::ClipboardText());
    EXPECT_EQ("\\t", panel->CopyOptions.ColumnDelimiter);

    // Cells: a NULL copies its shown text, an empty cell nothing.
    Command(panel, qvn::ID_SQL_COPY_CELL_DATA, 1, 2);
    EXPECT_EQ("<NULL>", qvn_test::ClipboardText());
    qvn::SqlBrowserPanelClass* empty = Ran("SELECT '' AS e, 'line\none' AS t");
    PutOnClipboard("kept");
    Command(empty, qvn::ID_SQL_COPY_CELL_DATA, 0, 0);
    EXPECT_EQ("kept", qvn_test::ClipboardText());
    // Counted first, since an empty cell must open no page and the cell with text exactly one.
    size_t pages = View.AllCodeControls().size();
    Command(empty, qvn::ID_SQL_OPEN_CELL_IN_NEW_BUFFER, 0, 0);
    EXPECT_EQ(pages, View.AllCodeControls().size());
    Command(empty, qvn::ID_SQL_OPEN_CELL_IN_NEW_BUFFER, 0, 1);
    // The new page may appear only after further events, so the test pumps until the count rises
    // from pages to pages + 1.
    ASSERT_TRUE(PumpUntil([&] { return View.AllCodeControls().size() == pages + 1; }, 5000));
    qvn::CodeControlClass* opened = View.GetCurrentCodeControl();
    EXPECT_TRUE(opened->IsNew());
    EXPECT_EQ(qvn::FileTypeClass::FILE_TYPE_TEXT, opened->GetFileType());
    EXPECT_EQ("line\none", opened->GetText());
}

TEST_F(CopyMenuTest, AllRowsStopAtTwoThousand) {
    // Fills the table with the numbers 1 to 2001, one row more than may be copied, so both sides
    // of the limit can be tested on it.
    Sqlite3(Shop, "CREATE TABLE n(v INTEGER);\n"
                  "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2001) "
                  "INSERT INTO n SELECT x FROM c;\n");
    qvn::SqlBrowserPanelClass* panel = Ran("SELECT v FROM n WHERE v <= 2000 ORDER BY v");
    ASSERT_NE(nullptr, panel);
    AnswerOk<qvn::SqlCopyDialogClass>();
    Command(panel, qvn::ID_SQL_COPY_ALL_ROWS, 0, 0);
    wxString all = qvn_test::ClipboardText();
    // Each row ends with a newline, so 2000 newlines mean 2000 rows; the last row is compared
    // separately.
    EXPECT_EQ(2000u, static_cast<size_t>(all.Freq('\n')));
    EXPECT_TRUE(all.EndsWith("\"2000\"\n"));
    EXPECT_EQ(1, Answers.Dialogs);

    qvn::SqlBrowserPanelClass* more = Ran("SELECT v FROM n");
    PutOnClipboard("kept");
    Command(more, qvn::ID_SQL_COPY_ALL_ROWS, 0, 0);
    ASSERT_EQ(1u, Answers.Messages.size());
    EXPECT_EQ("There are too many rows to copy to the clipboard", Answers.Messages[0].Message);
    EXPECT_EQ("Copy All Rows", Answers.Messages[0].Caption);
    // Still one dialog, from the first copy: too many rows are refused before the user is asked
    // for delimiters.
    EXPECT_EQ(1, Answers.Dialogs);
    EXPECT_EQ("kept", qvn_test::ClipboardText());
}

TEST_F(CopyMenuTest, RowAsSqlUsesTheTablesColumnNamesAndRunsBack) {
    // The aliases are swapped on purpose: the column titled email holds the name. An INSERT built
    // from the titles would put the values into the wrong columns.
    qvn::SqlBrowserPanelClass* panel = Ran("SELECT name AS email, email AS name, id FROM users WHERE id = 2");
    ASSERT_NE(nullptr, panel);
    AnswerOk<qvn::SqlCopyAsInsertDialogClass>([](qvn::SqlCopyAsInsertDialogClass* dialog) {
        EXPECT_EQ("Copy As SQL Insert", dialog->GetTitle());
        // ASSERT returns from the function around it without a value. Here that is the lambda,
        // which returns nothing, so a failure leaves the lambda and not the test.
        ASSERT_EQ(3u, dialog->Columns->GetCount());
        EXPECT_EQ("name", dialog->Columns->GetString(0));
        EXPECT_EQ(1, dialog->FirstChoice->GetSelection());
        dialog->FirstChoice->SetSelection(0);
    });
    Command(panel, qvn::ID_SQL_COPY_ROW_AS_SQL, 0, 0);
    wxString insert = qvn_test::ClipboardText();
    // The quote inside the name is doubled, NULL stays bare, and the number is written as quoted
    // text.
    EXPECT_EQ("INSERT INTO \"users\" (\"name\",\"email\",\"id\" ) VALUES ('O''Brien', NULL, '2');", insert);
    wxString copy = Dir.Join("copy.db");
    // Runs the copied statement on a fresh table of the same shape. The INTEGER PRIMARY KEY column
    // turns the text '2' back into a number.
    Sqlite3(copy, "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT, email TEXT);\n" +
                      std::string(insert.utf8_str()) + "\n");
    // quote() shows a NULL as NULL and an empty text as '', so the two cannot be confused in the
    // output.
    EXPECT_EQ("2|'O''Brien'|NULL\n", Sqlite3(copy, "SELECT id, quote(name), quote(email) FROM users;\n"));

    // All columns unticked: nothing copied, the single-line form kept; Check All.
    AnswerOk<qvn::SqlCopyAsInsertDialogClass>([](qvn::SqlCopyAsInsertDialogClass* dialog) {
        EXPECT_EQ(0, dialog->FirstChoice->GetSelection());
        wxCommandEvent click;
        // The handler toggles: the first click ticks the columns and the second unticks them,
        // which leaves no column to copy when the dialog is accepted.
        dialog->OnCheckAll(click);
        EXPECT_TRUE(dialog->Columns->IsChecked(0) && dialog->Columns->IsChecked(2));
        dialog->OnCheckAll(click);
        EXPECT_FALSE(dialog->Columns->IsChecked(0) || dialog->Columns->IsChecked(1) || dialog->Columns->IsChecked(2));
    });
    PutOnClipboard("kept");
    Command(panel, qvn::ID_SQL_COPY_ROW_AS_SQL, 0, 0);
    EXPECT_EQ("kept", qvn_test::ClipboardText());
    EXPECT_EQ(0, panel->SqlInsertCopy.LineMode);
}

TEST_F(CopyMenuTest, RowAsPhpEvaluatesBackToTheRow) {
    qvn::SqlBrowserPanelClass* panel = Ran("SELECT id, name, email FROM users WHERE id = 2");
    ASSERT_NE(nullptr, panel);
    AnswerOk<qvn::SqlCopyAsPhpDialogClass>([](qvn::SqlCopyAsPhpDialogClass* dialog) {
        EXPECT_EQ("Copy As PHP Array", dialog->GetTitle());
        EXPECT_EQ(0, dialog->SecondChoice->GetSelection());
        // The second choice selects the array syntax; index 1 gives the bracket form expected
        // below.
        dialog->SecondChoice->SetSelection(1);
    });
    // The selected column is 1, yet the whole row is copied; the row commands use just the row.
    Command(panel, qvn::ID_SQL_COPY_ROW_AS_PHP, 0, 1);
    wxString php = qvn_test::ClipboardText();
    // The quote in the name is escaped with a backslash, the id is written as a string, and NULL
    // stays a bare word.
    EXPECT_EQ("[\n  'id' => '2',\n  'name' => 'O\\'Brien',\n  'email' => NULL\n]\n\n", php);
    EXPECT_EQ(1, panel->PhpCopy.ArraySyntax);
    // "No" values: every value empty.
    AnswerOk<qvn::SqlCopyAsPhpDialogClass>([](qvn::SqlCopyAsPhpDialogClass* dialog) {
        EXPECT_EQ(1, dialog->SecondChoice->GetSelection());
        dialog->FirstChoice->SetSelection(1);
    });
    Command(panel, qvn::ID_SQL_COPY_ROW_AS_PHP, 0, 1);
    // The keys stay while each value becomes an empty string, even the one that was NULL.
    EXPECT_EQ("[\n  'id' => '',\n  'name' => '',\n  'email' => ''\n]\n\n", qvn_test::ClipboardText());
}

}  // namespace
