// The connection list and SQLite connection dialogs driven through their
// handlers on real controls; the test query on a real pool against real files.
#include <gtest/gtest.h>

#include <wx/listbox.h>

#include <wx/checklst.h>
#include <wx/ffile.h>
#include <wx/filepicker.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "features/sql_browser/sql_connection_dialogs.h"
#include "sql_browser_gui_fixture.h"

using namespace qvn_test;

namespace {

// Runs the dialogs against three connections kept in Tags. The tests call the handlers directly
// and read the list as one line of text, while nested dialogs and message boxes are answered or
// recorded by the fixture's Answers.
class ConnectionDialogsTest : public SqlBrowserGuiTest {
protected:
    ConnectionDialogsTest() {
        qvn::DatabaseTagClass detected = Connection("found", Dir.Join("found.db"));
        detected.IsDetected = true;
        // The positions matter, since the tests select by index: 0 is an ordinary connection to
        // the existing shop database, 1 is the detected one, and 2 names a file that is never
        // created.
        Tags = {Connection("one", Shop), detected, Connection("two", Dir.Join("two.db"))};
    }

    // The dialog is handed the fixture's own Tags, so a test can see when ApplyEdits writes to
    // them.
    std::unique_ptr<qvn::SqlConnectionListDialogClass> NewDialog() {
        return std::make_unique<qvn::SqlConnectionListDialogClass>(Frame, Tags, Pool);
    }
    // Writes the list as comma-separated labels with their tick state, such as "one[x],two[ ]", so
    // that one comparison covers order, text and ticks.
    static std::string Lines(qvn::SqlConnectionListDialogClass& dialog) {
        std::string out;
        for (unsigned int i = 0; i < dialog.List->GetCount(); ++i) {
            out += (i ? "," : "") + std::string(dialog.List->GetString(i).utf8_str()) +
                   (dialog.List->IsChecked(i) ? "[x]" : "[ ]");
        }
        return out;
    }
    static void Select(qvn::SqlConnectionListDialogClass& dialog, std::initializer_list<int> items) {
        // SetSelection adds to the selection in a list that allows several items, so what was
        // selected before has to be cleared first.
        dialog.List->DeselectAll();
        for (int item : items) {
            dialog.List->SetSelection(item);
        }
    }
    // Builds the double click that the list would send; the int of the event carries the index of
    // the clicked line.
    static wxCommandEvent Item(int item) {
        wxCommandEvent event(wxEVT_LISTBOX_DCLICK);
        event.SetInt(item);
        return event;
    }
    // Answers the next SQLite dialog as OK would: with the label and path typed in.
    void AnswerSqliteDialog(const wxString& label, const wxString& path) {
        // Captured by value, because the answer runs later, when the dialog is shown, and the
        // arguments may be temporaries that are gone by then.
        Answers.OnDialog = [=](wxDialog* shown) {
            auto* dialog = dynamic_cast<qvn::SqliteConnectionDialogClass*>(shown);
            // A dialog of another type is cancelled, so the test fails on its result and does not
            // wait for input.
            if (!dialog) {
                return static_cast<int>(wxID_CANCEL);
            }
            dialog->Label->SetValue(label);
            dialog->File->SetPath(path);
            // Validation comes first and the transfer runs only if it passes. An empty label or
            // path makes this answer Cancel, and the list then gains no line.
            return dialog->Validate() && dialog->TransferDataFromWindow() ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
        };
    }
    // Starts a connection test on one item and returns the text of the message it ends with. On
    // the way it checks that OK and Test are disabled while the test runs and enabled again
    // afterwards.
    wxString TestMessage(qvn::SqlConnectionListDialogClass& dialog, int item) {
        Select(dialog, {item});
        wxCommandEvent click;
        // Counted before the click, so a message left by an earlier test in the same dialog cannot
        // end the wait below.
        size_t before = Answers.Messages.size();
        dialog.OnTestButton(click);
        // Checked before any event is pumped: the result arrives through the event queue, so the
        // buttons must still be disabled here.
        EXPECT_FALSE(dialog.OkButton->IsEnabled());
        EXPECT_FALSE(dialog.TestButton->IsEnabled());
        EXPECT_TRUE(PumpUntil([&] { return Answers.Messages.size() > before; }, 10000));
        EXPECT_TRUE(dialog.OkButton->IsEnabled());
        EXPECT_TRUE(dialog.TestButton->IsEnabled());
        // A failed EXPECT does not leave the function. After a timeout the list may be empty, and
        // calling back() on it would be undefined.
        return Answers.Messages.empty() ? wxString() : Answers.Messages.back().Message;
    }

    std::vector<qvn::DatabaseTagClass> Tags;
};

TEST_F(ConnectionDialogsTest, ListEditsReachTheCallerOnlyThroughOk) {
    auto dialog = NewDialog();
    EXPECT_EQ("SQL Connections", dialog->GetTitle());
    // Looking the buttons up by id ties the members to the ids of the controls in the window:
    // wxID_OK and 1000.
    EXPECT_EQ(dialog->OkButton, dialog->FindWindow(wxID_OK));
    EXPECT_EQ(dialog->TestButton, dialog->FindWindow(1000));
    EXPECT_EQ("one[x],found <Detected>[x],two[x]", Lines(*dialog));
    wxCommandEvent event;

    // Removing keeps the detected connection.
    Select(*dialog, {1, 2});
    dialog->OnRemoveSelectedButton(event);
    EXPECT_EQ("one[x],found <Detected>[x]", Lines(*dialog));
    dialog->OnRemoveAllButton(event);
    EXPECT_EQ("found <Detected>[x]", Lines(*dialog));
    // The working copy shrinks together with the visible list; the two are matched by index, so
    // they must stay the same length.
    EXPECT_EQ(1u, dialog->EditedDatabaseTags.size());

    // A clone of a detected connection is the user's, ticked as its source.
    dialog->List->Check(0, false);
    wxCommandEvent toggled(wxEVT_CHECKLISTBOX);
    toggled.SetInt(0);
    dialog->OnCheckToggled(toggled);
    Select(*dialog, {0});
    dialog->OnCloneButton(event);
    EXPECT_EQ("found <Detected>[ ],found clone[ ]", Lines(*dialog));
    EXPECT_FALSE(dialog->EditedDatabaseTags[1].IsDetected);
    // The clone can be removed although its source cannot, because it is not marked as detected.
    Select(*dialog, {1});
    dialog->OnRemoveSelectedButton(event);
    EXPECT_EQ("found <Detected>[ ]", Lines(*dialog));

    // Nothing reached the caller yet; OK writes the working copy.
    EXPECT_EQ(3u, Tags.size());
    EXPECT_TRUE(dialog->ApplyEdits());
    ASSERT_EQ(1u, Tags.size());
    EXPECT_FALSE(Tags[0].IsEnabled);
    EXPECT_TRUE(Tags[0].IsDetected);
}

TEST_F(ConnectionDialogsTest, ConnectionsOfOtherKindsAreListedGreyedAndTakeNoPart) {
    auto plain = NewDialog();
    EXPECT_EQ(nullptr, plain->OtherKindsList);
    // An empty list of other kinds creates no control, so the pointer stays null and the dialog
    // looks as it does without the call.
    plain->ShowOtherKinds({});
    EXPECT_EQ(nullptr, plain->OtherKindsList);

    auto dialog = NewDialog();
    dialog->ShowOtherKinds({{"live shop", "MYSQL"}, {"reports", "POSTGRES"}});
    ASSERT_NE(nullptr, dialog->OtherKindsList);
    EXPECT_FALSE(dialog->OtherKindsList->IsEnabled());
    EXPECT_EQ(2u, dialog->OtherKindsList->GetCount());
    EXPECT_EQ("live shop (MYSQL)", dialog->OtherKindsList->GetString(0));
    EXPECT_EQ("reports (POSTGRES)", dialog->OtherKindsList->GetString(1));
    // The connection list and what OK writes hold the SQLite connections only.
    EXPECT_EQ("one[x],found <Detected>[x],two[x]", Lines(*dialog));
    wxCommandEvent event;
    // Remove All works on the connection list alone: the detected connection remains there, and
    // both greyed lines stay.
    dialog->OnRemoveAllButton(event);
    EXPECT_TRUE(dialog->ApplyEdits());
    ASSERT_EQ(1u, Tags.size());
    EXPECT_EQ(2u, dialog->OtherKindsList->GetCount());
}

TEST_F(ConnectionDialogsTest, CloningThreeKeepsTheirOrderAndCancelChangesNothing) {
    {
        auto dialog = NewDialog();
        wxCommandEvent event;
        // Selected out of order on purpose. The clones still follow the order of the list, not
        // that of the selection, and they are appended after the three originals; the detected
        // mark is left out of the clone's label.
        Select(*dialog, {2, 0, 1});
        dialog->OnCloneButton(event);
        EXPECT_EQ("one[x],found <Detected>[x],two[x],one clone[x],found clone[x],two clone[x]", Lines(*dialog));
        // Unticks the first connection in the working copy only. The block then destroys the
        // dialog without ApplyEdits, so Tags[0] must still be enabled.
        dialog->List->Check(0, false);
        wxCommandEvent toggled(wxEVT_CHECKLISTBOX);
        toggled.SetInt(0);
        dialog->OnCheckToggled(toggled);
    }
    // Closed without OK.
    ASSERT_EQ(3u, Tags.size());
    EXPECT_TRUE(Tags[0].IsEnabled);
}

TEST_F(ConnectionDialogsTest, AddAndEditGoThroughTheSqliteDialog) {
    auto dialog = NewDialog();
    wxCommandEvent event;
    // An empty label is refused with the field's name.
    AnswerSqliteDialog("", Shop);
    // The handler opens the SQLite dialog, which the prepared answer fills in and closes before
    // this call returns.
    dialog->OnAddButton(event);
    ASSERT_EQ(1u, Answers.Messages.size());
    EXPECT_EQ("label cannot be empty", Answers.Messages[0].Message);
    EXPECT_EQ(3u, dialog->List->GetCount());
    // An empty path too.
    AnswerSqliteDialog("new", "");
    dialog->OnAddButton(event);
    ASSERT_EQ(2u, Answers.Messages.size());
    EXPECT_EQ("file must have a value", Answers.Messages[1].Message);

    AnswerSqliteDialog("new", Shop);
    dialog->OnAddButton(event);
    EXPECT_EQ("one[x],found <Detected>[x],two[x],new[x]", Lines(*dialog));
    // The new connection is the fourth, so its index is 3 both in the list and in the working
    // copy.
    EXPECT_EQ(Shop, dialog->EditedDatabaseTags[3].FileName.GetFullPath());
    EXPECT_EQ(qvn::DatabaseTagClass::SQLITE, dialog->EditedDatabaseTags[3].Driver);

    // A double click edits; the line shows the new label.
    AnswerSqliteDialog("renamed", Shop);
    wxCommandEvent twice = Item(2);
    dialog->OnListDoubleClick(twice);
    EXPECT_EQ("renamed", dialog->List->GetString(2));
    EXPECT_EQ("renamed", qvn::IcuToWx(dialog->EditedDatabaseTags[2].Label));

    // A detected connection opens read-only.
    Answers.OnDialog = [](wxDialog* shown) {
        // Replaces the earlier answer, so this dialog is inspected and cancelled without any
        // typing.
        auto* sqlite = dynamic_cast<qvn::SqliteConnectionDialogClass*>(shown);
        EXPECT_FALSE(sqlite->Label->IsEnabled());
        EXPECT_FALSE(sqlite->File->IsEnabled());
        EXPECT_FALSE(sqlite->OkButton->IsEnabled());
        EXPECT_EQ("found", sqlite->Label->GetValue());
        return static_cast<int>(wxID_CANCEL);
    };
    wxCommandEvent detected = Item(1);
    dialog->OnListDoubleClick(detected);
    // Three adds, two of them refused, and two double clicks: each opened one dialog.
    EXPECT_EQ(5, Answers.Dialogs);
}

TEST_F(ConnectionDialogsTest, EnterInTheFileFieldIsOk) {
    qvn::DatabaseTagClass tag;
    qvn::SqliteConnectionDialogClass dialog(Frame, tag);
    // Shown without its own modal loop, so the test keeps control and can pump events until the
    // dialog hides itself.
    dialog.Show();
    dialog.Label->SetValue("typed");
    wxTextCtrl* text = dialog.File->GetTextCtrl();
    ASSERT_NE(nullptr, text);
    text->SetFocus();
    // Simulated keys go to the window that has the focus, so Enter may be sent only after the
    // focus has arrived.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == text; }, 5000));
    text->SetValue(Shop);
    wxUIActionSimulator().Char(WXK_RETURN);
    // OK (not Cancel) closed it: the typed values reached the connection.
    ASSERT_TRUE(PumpUntil([&] { return !dialog.IsShown(); }, 5000));
    EXPECT_EQ("typed", qvn::IcuToWx(tag.Label));
    EXPECT_EQ(Shop, tag.FileName.GetFullPath());
}

TEST_F(ConnectionDialogsTest, TestSaysWhetherTheConnectionOpens) {
    // The temporary file object is destroyed at the end of the statement, which closes the file
    // and puts the text on disk before SQLite reads it.
    wxFFile(Dir.Join("notes.txt"), "w").Write(wxString("just some text, long enough to be no header at all\n"));
    // Added before the dialog is made, so it is listed as item 3.
    Tags.push_back(Connection("text", Dir.Join("notes.txt")));
    auto dialog = NewDialog();
    wxCommandEvent event;
    // No selection does nothing, two are refused.
    dialog->List->DeselectAll();
    dialog->OnTestButton(event);
    EXPECT_TRUE(Answers.Messages.empty());
    EXPECT_TRUE(dialog->OkButton->IsEnabled());
    Select(*dialog, {0, 2});
    dialog->OnTestButton(event);
    ASSERT_EQ(1u, Answers.Messages.size());
    EXPECT_EQ("Select a single connection to test", Answers.Messages[0].Message);
    EXPECT_EQ("Error", Answers.Messages[0].Caption);

    EXPECT_EQ("Connection to " + Shop + " was successful", TestMessage(*dialog, 0));
    EXPECT_EQ("Test", Answers.Messages.back().Caption);
    wxString missing = TestMessage(*dialog, 2);
    EXPECT_TRUE(missing.StartsWith("Connection to " + Dir.Join("two.db") + " failed: ")) << missing;
    // SQLite can create a missing file when it opens it; testing a connection must not leave an
    // empty database behind.
    EXPECT_FALSE(wxFileName::FileExists(Dir.Join("two.db")));
    // SQLite notices a wrong file format only when it first reads the file, so this message needs
    // a query and not just an open.
    wxString text = TestMessage(*dialog, 3);
    EXPECT_TRUE(text.Contains("file is not a database")) << text;

    // A connection without a file is named by its user and host.
    qvn::DatabaseTagClass remote;
    remote.Label = "remote";
    remote.User = "ann";
    remote.Host = "db.example.org";
    // Goes straight into the dialog and becomes item 4, after the four connections it was made
    // with.
    dialog->AppendConnection(remote);
    wxString named = TestMessage(*dialog, 4);
    EXPECT_TRUE(named.StartsWith("Connection to ann@db.example.org failed: ")) << named;
}

TEST_F(ConnectionDialogsTest, ResultAfterTheDialogClosedIsDropped) {
    auto dialog = NewDialog();
    Select(*dialog, {0});
    wxCommandEvent event;
    dialog->OnTestButton(event);
    // Destroys the dialog while its test may still be running in the pool; the result then has no
    // window to report to.
    dialog.reset();
    // The task posts its result before it leaves the pool: handled here.
    ASSERT_TRUE(PumpUntil([&] { return Pool.WorkerCount() > 0 && !Pool.HasAction(0); }, 10000));
    // The posted result may still be waiting in the queue. Without handling it here, the check for
    // no message could pass before the result had a chance to show one.
    HandleQueuedGuiEvents();
    EXPECT_TRUE(Answers.Messages.empty());
}

}  // namespace
