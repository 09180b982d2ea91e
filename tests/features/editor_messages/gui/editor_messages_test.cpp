// The "Editor Messages" panel on a real grid: records logged through the
// error-log functions, from the GUI thread and from a worker, reach the grid
// one event-loop turn later; the row limit, Clear, the filtered levels and
// texts, and a closed tab that comes back on the next record.
#include "support/notebook_fixture.h"

#include <thread>

#include <wx/aui/auibook.h>
#include <wx/menu.h>

#include "features/editor_messages/editor_messages_panel_class.h"
#include "features/editor_messages/editor_messages_view_class.h"
#include "project/state/errors.h"
#include "project/events.h"
#include "project/keys/shortcut_profiles.h"

namespace qvn_test {

namespace {

// Joins the feature, the hub and the view so that a logged record travels the real path: it enters
// through the active log target and reaches the view as an event through the hub's sink, and the
// view then adds a row to a page of Tools. Tests that log must pump the loop before they look at
// the grid, while a direct call of ShowMessage takes effect at once. The log target and level
// belong to the whole process, so the fixture saves and restores them.
class EditorMessagesTest : public NotebookTest {
protected:
    EditorMessagesTest() : Feature(*Hub) {
        Tools = new wxAuiNotebook(Frame, wxID_ANY);
        Aui.AddPane(Tools, wxAuiPaneInfo().Bottom().Name("tools").Hide());
        Aui.Update();
        View.InitWindow(StatusBar, Tools, nullptr, &Aui, nullptr, nullptr, nullptr, nullptr);
        Hub->EventSink.PushHandler(&View);
        Previous = wxLog::GetActiveTarget();
        PreviousLevel = wxLog::GetLogLevel();
        // SetActiveTarget does not delete the target it replaces, so Previous stays alive for the
        // destructor to put back.
        wxLog::SetActiveTarget(nullptr);
        wxCommandEvent ready(qvn::EVENT_APP_READY);
        Feature.ProcessEventLocally(ready);
    }
    ~EditorMessagesTest() override {
        // The target that was active during the test is returned here and belongs to nobody else
        // in wxLog, hence the delete.
        delete wxLog::SetActiveTarget(Previous);
        wxLog::SetLogLevel(PreviousLevel);
        // View is a member and dies after this body, so it must leave the sink's handler chain
        // first.
        Hub->EventSink.RemoveHandler(&View);
    }

    // The panel among the Tools pages, or null.
    qvn::EditorMessagesPanelClass* Panel() {
        // The search runs anew on each call because a closed tab destroys its panel; a kept
        // pointer would dangle.
        for (size_t i = 0; i < Tools->GetPageCount(); ++i) {
            if (auto* panel = dynamic_cast<qvn::EditorMessagesPanelClass*>(Tools->GetPage(i))) {
                return panel;
            }
        }
        return nullptr;
    }
    // -1 tells a missing panel from an empty grid, which gives 0. Cell has no such guard, so tests
    // assert Rows() before reading.
    int Rows() { return Panel() ? Panel()->GetGrid()->GetNumberRows() : -1; }
    wxString Cell(int row, int col) { return Panel()->GetGrid()->GetCellValue(row, col); }

    qvn::EditorMessagesFeatureClass Feature;
    qvn::EditorMessagesViewClass View;
    wxAuiNotebook* Tools;
    wxLog* Previous;
    wxLogLevel PreviousLevel;
};

TEST_F(EditorMessagesTest, RecordsBecomeRowsWithMessageFixSeverityAndTime) {
    qvn::EditorLogWarningFix("a", "b");
    EXPECT_EQ(nullptr, Panel()) << "the record arrives on a later turn";
    Pump(50);
    ASSERT_EQ(1, Rows());
    EXPECT_EQ("a", Cell(0, 0));
    EXPECT_EQ("b", Cell(0, 1));
    EXPECT_EQ("Warning", Cell(0, 2));
    // The clock time varies, so only its shape is checked: eight characters with a colon at index
    // 2, as in 09:41:07.
    EXPECT_EQ(8u, Cell(0, 3).length());
    EXPECT_EQ(':', Cell(0, 3)[2]);
    EXPECT_TRUE(Aui.GetPane(Tools).IsShown());
    EXPECT_EQ("Message", Panel()->GetGrid()->GetColLabelValue(0));
    EXPECT_EQ(4, Panel()->GetGrid()->GetNumberCols());

    std::thread worker([] { wxLogWarning("%s", "from a worker"); });
    // After the join the record has surely been logged, so the pump only has to bring it to the
    // grid.
    worker.join();
    Pump(100);
    ASSERT_EQ(2, Rows());
    EXPECT_EQ("from a worker", Cell(1, 0));
    EXPECT_EQ("", Cell(1, 1));
    EXPECT_EQ("Warning", Cell(1, 2));

    wxLogError("%s", "plain error");
    Pump(50);
    ASSERT_EQ(3, Rows());
    EXPECT_EQ("Error", Cell(2, 2));
}

TEST_F(EditorMessagesTest, FilteredLevelsAndTextsNeverArrive) {
    wxLogInfo("%s", "info");
    wxLogDebug("%s", "debug");
    wxLogStatus("%s", "status");
    // An error passes the level filter, as "plain error" does in the test above, so it is the text
    // that drops this one.
    wxLogError("%s", "x window.cpp(643): 'SetFocus' failed with error 0x00000057 (the parameter is incorrect.). y");
    Pump(50);
    EXPECT_EQ(nullptr, Panel());
    EXPECT_EQ(0, Tools->GetPageCount());
}

TEST_F(EditorMessagesTest, OldestRowDropsBeyondTheLimitAndClearEmpties) {
    // m0 to m1001 are 1002 messages for 1001 rows: m0 drops out, m1 becomes row 0 and m1001 row
    // 1000.
    for (int i = 0; i < 1002; ++i) {
        View.ShowMessage(wxLOG_Warning, wxString::Format("m%d", i), -1);
    }
    ASSERT_EQ(1001, Rows());
    EXPECT_EQ("m1", Cell(0, 0));
    EXPECT_EQ("m1001", Cell(1000, 0));
    EXPECT_EQ("", Cell(1000, 3));
    // A longer message on a full grid widens its column to fit it.
    wxGrid* grid = Panel()->GetGrid();
    const wxString wide(wxString('w', 120));
    // The grid is full, so this row pushes out m1 and m2 moves to the top.
    View.ShowMessage(wxLOG_Warning, wide, -1);
    ASSERT_EQ("m2", Cell(0, 0));
    EXPECT_GT(grid->GetColSize(0), grid->GetTextExtent(wide).GetWidth());

    wxCommandEvent click(wxEVT_BUTTON);
    qvn::EditorMessagesPanelClass* panel = Panel();
    panel->OnClearButton(click);
    EXPECT_EQ(0, Rows());
    // The second press meets a grid without rows, where there is nothing to delete.
    panel->OnClearButton(click);
    EXPECT_EQ(0, Rows());
    View.ShowMessage(wxLOG_Error, "again", -1);
    ASSERT_EQ(1, Rows());
    EXPECT_EQ("again", Cell(0, 0));
}

TEST_F(EditorMessagesTest, ClosedTabReopensOnTheNextRecordAndTheMenuShowsIt) {
    wxCommandEvent menu(wxEVT_MENU, qvn::ID_EDITOR_MESSAGES_MENU);
    View.ProcessEventLocally(menu);
    ASSERT_NE(nullptr, Panel());
    EXPECT_EQ(0, Rows());
    EXPECT_EQ("Editor Messages", Tools->GetPageText(0));
    Tools->AddPage(new wxPanel(Tools), "other", true);
    // "other" was selected when it was added; the message brings the panel's tab back to the
    // front.
    View.ShowMessage(wxLOG_Error, "one", -1);
    EXPECT_EQ(0, Tools->GetSelection());

    // Deleting the page destroys the grid with its row "one", so the reopened panel starts with
    // "two" alone.
    Tools->DeletePage(0);
    ASSERT_EQ(nullptr, Panel());
    wxLogError("%s", "two");
    Pump(50);
    ASSERT_EQ(1, Rows());
    EXPECT_EQ("two", Cell(0, 0));
    EXPECT_EQ(Panel(), Tools->GetPage(Tools->GetSelection()));
}

TEST(EditorMessagesMenuTest, ItemAndCommandName) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "menu");
    wxMenuBar* bar = new wxMenuBar();
    wxMenu* view = new wxMenu();
    bar->Append(view, "&View");
    frame->SetMenuBar(bar);
    qvn::EditorMessagesViewClass messages;
    messages.InitWindow(nullptr, nullptr, nullptr, nullptr, bar, nullptr, nullptr, nullptr);
    messages.AddViewMenuItems(view);
    // The id is written as a number, so renumbering the menu command makes this lookup fail.
    wxMenuItem* item = bar->FindItem(16899);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ("Editor Messages", item->GetItemLabelText());
    std::vector<qvn::DynamicCmdClass> shortcuts;
    messages.AddKeyboardShortcuts(shortcuts);
    ASSERT_EQ(1u, shortcuts.size());
    EXPECT_EQ("Editor-Messages", shortcuts[0].GetIdentifier());
    frame->Destroy();
}

}  // namespace

}  // namespace qvn_test
