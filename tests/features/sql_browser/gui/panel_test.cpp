// The SQL browser panel on a real frame and pool: the refusals, one statement
// and several, the labels, line numbers, column widths and the refresh.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/generic/gridctrl.h>
#include <wx/stattext.h>

#include "project_sql/multiple_sql_execute_class.h"
#include "sql_browser_gui_fixture.h"

using namespace qvn_test;

namespace {

using SqlBrowserPanelTest = SqlBrowserGuiTest;

// Text of the panel's result label. The tests mostly compare its beginning, because the elapsed
// time that follows differs from run to run.
wxString Label(qvn::SqlBrowserPanelClass* panel) {
    return panel->ResultsLabel->GetLabel();
}

// A statement that runs for seconds unless it is cancelled.
const char* const kLongQuery =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 300000000) SELECT count(*) FROM c;";

// Walks through the reasons for refusing a run: no SQL, no enabled connection, a run already going
// on. Message counts add up through the test, so each step expects one index further.
TEST_F(SqlBrowserPanelTest, RefusalsQueueNothing) {
    qvn::SqlBrowserPanelClass* panel = NewSqlEditor("");
    ASSERT_NE(nullptr, panel);
    RunQueries(panel);
    ASSERT_EQ(1u, Answers.Messages.size());
    EXPECT_EQ("Please enter a query into the code control.", Answers.Messages[0].Message);
    EXPECT_EQ("Error", Answers.Messages[0].Caption);
    EXPECT_FALSE(panel->IsRunning());

    // No enabled connection.
    SqlGlobals.DatabaseTags[0].IsEnabled = false;
    // The panel's choice of connections is filled from the tags on request, so it has to be
    // refilled after a tag is enabled or disabled.
    panel->FillConnectionList();
    Editor->SetText("SELECT 1;");
    RunQueries(panel);
    ASSERT_EQ(2u, Answers.Messages.size());
    EXPECT_EQ("Please create a database connection.", Answers.Messages[1].Message);
    EXPECT_FALSE(panel->IsRunning());

    // A second run while the first goes on, from F9 and from the refresh button.
    SqlGlobals.DatabaseTags[0].IsEnabled = true;
    panel->FillConnectionList();
    Editor->SetText(kLongQuery);
    wxCommandEvent run(wxEVT_MENU, qvn::ID_MENU_RUN_QUERIES);
    // Sends the run command without waiting for its end, because the steps below need the
    // statement to be still running.
    View.ProcessEvent(run);
    ASSERT_TRUE(panel->IsRunning());
    EXPECT_TRUE(StatusBar->HasGauge(qvn::ID_SQL_GAUGE));
    // Kept to show that the refused runs neither replaced the running action nor queued another
    // one.
    int running = panel->RunningActionId;
    View.ProcessEvent(run);
    wxCommandEvent click(wxEVT_BUTTON, panel->RefreshButton->GetId());
    // The event is made by hand, so it needs the button as its source; from the button it travels
    // up to the panel as a real click does.
    click.SetEventObject(panel->RefreshButton);
    panel->RefreshButton->ProcessWindowEvent(click);
    // Two messages from the earlier refusals and one from each of the two attempts here.
    ASSERT_EQ(4u, Answers.Messages.size());
    EXPECT_EQ("Please wait until the current queries completes.", Answers.Messages[2].Message);
    EXPECT_EQ("Please wait until the current queries completes.", Answers.Messages[3].Message);
    EXPECT_EQ(running, panel->RunningActionId);
    EXPECT_FALSE(Pool.HasAction(running + 1));

    // Closing the page cancels the run and removes the gauge.
    int page = Tools->GetPageIndex(panel);
    // Only the closing event is sent. The notebook itself does not go on to delete the page, so
    // the panel can still be read afterwards.
    wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, qvn::ID_TOOLS_NOTEBOOK);
    close.SetSelection(page);
    View.ProcessEvent(close);
    EXPECT_FALSE(panel->IsRunning());
    EXPECT_FALSE(StatusBar->HasGauge(qvn::ID_SQL_GAUGE));
    // The cancelled statement has to leave the pool soon; without the cancel it would go on
    // counting to three hundred million.
    EXPECT_TRUE(PumpUntil([&] { return !Pool.HasAction(running); }, 5000));
}

TEST_F(SqlBrowserPanelTest, OneStatementFillsTheGridAndTheLabel) {
    struct Case {
        const char* Sql;
        const char* Titles;
        int Rows;
        const char* FirstRow;
        const char* LabelStart;
    };
    // A query without rows keeps its column titles but is labelled as rows affected. The UPDATE
    // matches ids 1 and 2, hence two rows. A failure puts the error text in the label.
    const Case cases[] = {
        {"SELECT * FROM users ORDER BY id;", "id|name|email", 3, "1|Ann|ann@example.org", "3 rows returned in "},
        {"SELECT name, email FROM users WHERE id = 2", "name|email", 1, "O'Brien|<NULL>", "1 rows returned in "},
        {"SELECT * FROM users WHERE id > 10;", "id|name|email", 0, "", "0 rows affected in "},
        {"UPDATE users SET name = name WHERE id < 3;", "", 0, "", "2 rows affected in "},
        {"SELECT * FROM nothing_here;", "", 0, "", "no such table: nothing_here"},
    };
    // One panel serves every case, so each run must also clear what the last one showed: the
    // UPDATE follows a result of three columns and has to leave none.
    qvn::SqlBrowserPanelClass* panel = NewSqlEditor("");
    ASSERT_NE(nullptr, panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sql);
        Editor->SetText(c.Sql);
        ASSERT_TRUE(RunQueries(panel));
        // rfind from position 0 can match only at the start, so this asks whether the label begins
        // with "no such".
        bool failed = std::string(c.LabelStart).rfind("no such", 0) == 0;
        // A failed statement fills the grid with a single column and one row for the error, so the
        // empty titles and zero rows of that case are not what is expected here.
        EXPECT_EQ(failed ? "Error Message" : c.Titles, Titles(panel->ResultsGrid));
        EXPECT_EQ(failed ? 1 : c.Rows, panel->ResultsGrid->GetNumberRows());
        // With no rows there is no first row to read, and the index of the last one would be -1.
        if (c.Rows > 0) {
            EXPECT_EQ(c.FirstRow, Row(panel->ResultsGrid, 0));
            EXPECT_EQ("1", panel->ResultsGrid->GetRowLabelValue(0));
            // Row labels count from 1: with three rows, the row at index 2 is labelled "3".
            EXPECT_EQ(wxString::Format("%d", c.Rows), panel->ResultsGrid->GetRowLabelValue(c.Rows - 1));
        }
        EXPECT_TRUE(Label(panel).StartsWith(c.LabelStart)) << Label(panel);
        if (std::string(c.LabelStart).find("affected") != std::string::npos) {
            EXPECT_TRUE(Label(panel).Contains(" sec [")) << Label(panel);
        }
    }
    EXPECT_FALSE(StatusBar->HasGauge(qvn::ID_SQL_GAUGE));
    EXPECT_TRUE(Answers.Messages.empty());
}

TEST_F(SqlBrowserPanelTest, SeveralStatementsGiveSummaryRowsAndAPagePerResultWithRows) {
    // 133 characters long: 12 before the name, 120 in it and the semicolon. That is more than the
    // 100 that the summary shows.
    std::string longStatement = "SELECT 1 AS " + std::string(120, 'a') + ";";
    qvn::SqlBrowserPanelClass* panel =
        NewSqlEditor("UPDATE users SET name = name;\nSELECT id, name FROM users ORDER BY id;\nSELECT * FROM gone;\n" +
                     longStatement);
    ASSERT_NE(nullptr, panel);
    // Taken from the editor's tab before the run, since the result pages are expected to carry
    // this text followed by the connection's label.
    wxString tab = View.GetCodeNotebookTabText(Editor);
    ASSERT_TRUE(RunQueries(panel));
    wxGrid* grid = panel->ResultsGrid;
    EXPECT_EQ("Query Line Number|Query|Result", Titles(grid));
    // A row for each statement, the failed one included: an error does not stop the statements
    // after it.
    ASSERT_EQ(4, grid->GetNumberRows());
    EXPECT_EQ("1", Cell(grid, 0, 0));
    EXPECT_EQ("2", Cell(grid, 1, 0));
    EXPECT_EQ("3", Cell(grid, 2, 0));
    // Each statement stands on a line of its own, so the line numbers run from 1 to 4.
    EXPECT_EQ("4", Cell(grid, 3, 0));
    EXPECT_TRUE(Cell(grid, 0, 2).StartsWith("3 rows affected in ")) << Cell(grid, 0, 2);
    EXPECT_TRUE(Cell(grid, 1, 2).StartsWith("3 rows returned in ")) << Cell(grid, 1, 2);
    EXPECT_EQ("no such table: gone", Cell(grid, 2, 2));
    // The first 100 characters are kept: the 12 before the name and 88 letters of it.
    EXPECT_EQ(100u, Cell(grid, 3, 1).length());
    EXPECT_EQ(wxString::FromUTF8(longStatement.substr(0, 100)), Cell(grid, 3, 1));

    // One page for each of the two results with rows, with the editor's tab
    // text and the connection's label.
    std::vector<qvn::SqlBrowserPanelClass*> panels = View.Panels();
    // The summary panel comes first, followed by a page for the second statement and one for the
    // fourth. The UPDATE and the failed SELECT get none.
    ASSERT_EQ(3u, panels.size());
    qvn::SqlBrowserPanelClass* rows = panels[1];
    EXPECT_EQ(tab + " (shop)", Tools->GetPageText(Tools->GetPageIndex(rows)));
    EXPECT_EQ(Editor, rows->CodeControl);
    EXPECT_EQ("id|name", Titles(rows->ResultsGrid));
    EXPECT_EQ(3, rows->ResultsGrid->GetNumberRows());
    EXPECT_EQ("2|O'Brien", Row(rows->ResultsGrid, 1));
    EXPECT_TRUE(Label(rows).StartsWith("3 rows returned in ")) << Label(rows);
}

TEST_F(SqlBrowserPanelTest, LongValuesFixTheirColumnAndShortOnesAreSized) {
    // Two values on either side of the limit: 50 characters are still measured and give a wide
    // column, while 51 give a fixed width of 50 pixels.
    const std::string fifty(50, 'w');
    qvn::SqlBrowserPanelClass* panel =
        NewSqlEditor("SELECT '" + fifty + "' AS fifty, '" + fifty + "x' AS fiftyone, 'a' AS a;");
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(RunQueries(panel));
    wxGrid* grid = panel->ResultsGrid;
    ASSERT_EQ(3, grid->GetNumberCols());
    EXPECT_GT(grid->GetColSize(0), 200);
    EXPECT_EQ(50, grid->GetColSize(1));
    // The short column must be wider than its bare title, so that the text has some room, yet not
    // as wide as a default for long values.
    int titleWidth = grid->GetTextExtent("a").GetWidth();
    EXPECT_GT(grid->GetColSize(2), titleWidth);
    EXPECT_LT(grid->GetColSize(2), 100);
}

// The result grid's own renderer draws each kind of cell, selected or not,
// whole or clipped, as the stock string renderer does, to the pixel.
TEST_F(SqlBrowserPanelTest, CellsLookAsTheStockRendererDrawsThem) {
    // One column for each kind of content: plain text, non-ASCII UTF-8, an empty text, a NULL, a
    // line break and a tab in a longer value.
    qvn::SqlBrowserPanelClass* panel =
        NewSqlEditor("SELECT 'plain' AS a, 'caf\xc3\xa9 \xf0\x9f\x98\x80 \xd7\xa9\xd7\x9c' AS b, '' AS c, NULL AS d, "
                     "'two' || char(10) || 'lines' AS e, 'a' || char(9) || 'tab of a long value, cut' AS f;");
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(RunQueries(panel));
    wxGrid* grid = panel->ResultsGrid;
    ASSERT_EQ(6, grid->GetNumberCols());
    // Draws one cell into a bitmap of its own and returns the raw pixels, so that two renderers
    // can be compared without the screen.
    auto draw = [&](wxGridCellRenderer& renderer, int col, int width, bool selected) {
        // Three pixels of margin on every side. The background is red, so anything drawn outside
        // the cell's rectangle changes the margin and shows up in the comparison.
        wxBitmap bitmap(width + 6, grid->GetRowSize(0) + 6);
        {
            // The device context lives in its own block because the bitmap has to be released from
            // it before it is converted to an image.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxRED_BRUSH);
            dc.Clear();
            wxGridCellAttrPtr attr = grid->GetOrCreateCellAttrPtr(0, col);
            renderer.Draw(*grid, *attr, dc, wxRect(3, 3, width, grid->GetRowSize(0)), 0, col, selected);
        }
        wxImage image = bitmap.ConvertToImage();
        // Three bytes per pixel. The length is given explicitly, since pixel data contains zero
        // bytes that would end a plain C string.
        return std::string(reinterpret_cast<const char*>(image.GetData()),
                           static_cast<size_t>(image.GetWidth()) * image.GetHeight() * 3);
    };
    wxGridCellStringRenderer stock;
    for (int col = 0; col < grid->GetNumberCols(); ++col) {
        // GetCellRenderer returns a counted reference, which the smart pointer gives back at the
        // end of the loop body.
        wxGridCellRendererPtr own(grid->GetCellRenderer(0, col));
        // Makes sure that the grid really uses its own renderer; otherwise the stock one would be
        // compared with itself and would pass.
        ASSERT_NE(nullptr, dynamic_cast<qvn::SqlResultCellRendererClass*>(own.get()));
        // The column's own width shows the cell whole; 20 pixels force the text to be clipped.
        for (int width : {grid->GetColSize(col), 20}) {
            for (bool selected : {false, true}) {
                SCOPED_TRACE(testing::Message() << "column " << col << " width " << width << " selected " << selected);
                std::string mine = draw(*own, col, width, selected);
                // Compared as a plain condition, so a failure does not print thousands of raw
                // bytes.
                EXPECT_TRUE(mine == draw(stock, col, width, selected));
                // Guards against a drawing that is the same for every cell, such as a blank one.
                // The neighbour wraps around: after column 5 comes (5 + 1) % 6 = 0.
                EXPECT_FALSE(mine == draw(stock, (col + 1) % 6, width, selected)) << "the cells must differ";
            }
        }
    }
}

TEST_F(SqlBrowserPanelTest, ManyRowsArriveWhileTheStatementRuns) {
    SqliteCli(Shop, "CREATE TABLE big(n INTEGER, t TEXT);"
                    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000) "
                    "INSERT INTO big SELECT x, 'row ' || x FROM c;");
    qvn::SqlBrowserPanelClass* panel = NewSqlEditor("SELECT * FROM big ORDER BY n");
    ASSERT_NE(nullptr, panel);
    // The rows shown when the statement's end arrives came in batches before
    // it, however fast they were read (bound later, this runs before the panel's handler).
    int seenWhileRunning = 0;
    panel->Bind(qvn::EVENT_QUERY_COMPLETE, [&](qvn::QueryCompleteEventClass& event) {
        seenWhileRunning = panel->ResultsGrid->GetNumberRows();
        // Lets the panel's own handler see the event as well; without it the panel would never
        // finish its run.
        event.Skip();
    });
    wxCommandEvent run(wxEVT_MENU, qvn::ID_MENU_RUN_QUERIES);
    View.ProcessEvent(run);
    PumpUntil([&] { return !panel->IsRunning(); }, 20000);
    // The result of the wait above is not used; this check stops the test if twenty seconds were
    // not enough.
    ASSERT_FALSE(panel->IsRunning());
    // Zero here would mean that no row reached the grid until the statement had ended.
    EXPECT_GT(seenWhileRunning, 0);
    EXPECT_EQ(20000, panel->ResultsGrid->GetNumberRows());
    // The last row has index 19999 and is labelled 20000. Its content shows that the batches
    // arrived in order.
    EXPECT_EQ("20000|row 20000", Row(panel->ResultsGrid, 19999));
    EXPECT_EQ("20000", panel->ResultsGrid->GetRowLabelValue(19999));
    EXPECT_TRUE(Label(panel).StartsWith("20000 rows returned in ")) << Label(panel);
}

TEST_F(SqlBrowserPanelTest, RefreshRerunsTheTableQueryOfAnUnlinkedPanel) {
    // Opens a table by its name and by the hash of its connection, as a command from elsewhere in
    // the program would.
    qvn::OpenDbTableCommandEventClass open(qvn::EVENT_CMD_DB_TABLE_DATA_OPEN, "users",
                                           qvn::IcuToWx(SqlGlobals.DatabaseTags[0].ConnectionHash()));
    View.ProcessEvent(open);
    std::vector<qvn::SqlBrowserPanelClass*> panels = View.Panels();
    ASSERT_EQ(1u, panels.size());
    qvn::SqlBrowserPanelClass* panel = panels[0];
    // No editor belongs to this page, so a refresh has no text to read and must repeat the query
    // that opened the table.
    EXPECT_EQ(nullptr, panel->CodeControl);
    ASSERT_TRUE(WaitIdle(panel));
    EXPECT_EQ(3, panel->ResultsGrid->GetNumberRows());
    // Changes the database behind the panel's back; a fourth row in the grid then proves that the
    // query was really run again.
    SqliteCli(Shop, "INSERT INTO users VALUES(4, 'Di', NULL);");
    wxCommandEvent click(wxEVT_BUTTON, panel->RefreshButton->GetId());
    click.SetEventObject(panel->RefreshButton);
    panel->RefreshButton->ProcessWindowEvent(click);
    // The run must have started at the click. Otherwise the wait below could return at once and
    // the old rows would be examined.
    ASSERT_TRUE(panel->IsRunning());
    ASSERT_TRUE(WaitIdle(panel));
    EXPECT_EQ(4, panel->ResultsGrid->GetNumberRows());
    EXPECT_EQ("4|Di|<NULL>", Row(panel->ResultsGrid, 3));
}

// Two real databases: each page is titled with the connection it ran on,
// whatever another page or its own choice shows later, and so are the pages
// of its results and a table opened from the search.
TEST_F(SqlBrowserPanelTest, EveryResultPageNamesItsOwnConnection) {
    const wxString depot = Dir.Join("depot.db");
    SqliteCli(depot, "CREATE TABLE items(id INTEGER PRIMARY KEY, label TEXT); INSERT INTO items VALUES(1, 'bolt');");
    // Added before the first editor is opened, so its panel offers the new connection at index 1,
    // after shop.
    SqlGlobals.DatabaseTags.push_back(Connection("depot", depot));
    auto pageText = [&](qvn::SqlBrowserPanelClass* panel) { return Tools->GetPageText(Tools->GetPageIndex(panel)); };

    // Two statements that each return rows, so the run opens two result pages besides the panel's
    // own.
    qvn::SqlBrowserPanelClass* first = NewSqlEditor("SELECT label FROM items;\nSELECT COUNT(*) FROM items;");
    ASSERT_NE(nullptr, first);
    const wxString firstTab = View.GetCodeNotebookTabText(Editor);
    EXPECT_EQ(firstTab, pageText(first));  // nothing run yet
    // The items table exists only in the depot database, so the results also prove that the chosen
    // connection was used.
    first->Connection->SetSelection(1);
    ASSERT_TRUE(RunQueries(first));
    EXPECT_EQ(firstTab + " (depot)", pageText(first));
    std::vector<qvn::SqlBrowserPanelClass*> panels = View.Panels();
    ASSERT_EQ(3u, panels.size());
    for (qvn::SqlBrowserPanelClass* rows : {panels[1], panels[2]}) {
        EXPECT_EQ(firstTab + " (depot)", pageText(rows));
        EXPECT_EQ("depot", rows->Connection->GetStringSelection());
    }
    EXPECT_EQ("bolt", Cell(panels[1]->ResultsGrid, 0, 0));

    qvn::SqlBrowserPanelClass* second = NewSqlEditor("SELECT name FROM users ORDER BY id;");
    ASSERT_NE(nullptr, second);
    const wxString secondTab = View.GetCodeNotebookTabText(Editor);
    // Run on the connection this panel starts with. The check after it shows that the first page
    // keeps its own title.
    ASSERT_TRUE(RunQueries(second));
    EXPECT_EQ(secondTab + " (shop)", pageText(second));
    EXPECT_EQ(firstTab + " (depot)", pageText(first));

    // A choice changed after the run names the next run's connection, not
    // this one's; the refresh runs on the page's own.
    first->Connection->SetSelection(0);
    wxCommandEvent click(wxEVT_BUTTON, first->RefreshButton->GetId());
    click.SetEventObject(first->RefreshButton);
    first->RefreshButton->ProcessWindowEvent(click);
    ASSERT_TRUE(WaitIdle(first));
    EXPECT_EQ(firstTab + " (depot)", pageText(first));
    EXPECT_EQ("depot", first->Connection->GetStringSelection());

    qvn::OpenDbTableCommandEventClass open(qvn::EVENT_CMD_DB_TABLE_DATA_OPEN, "items",
                                           qvn::IcuToWx(SqlGlobals.DatabaseTags[1].ConnectionHash()));
    View.ProcessEvent(open);
    // The newly opened page is the last in the list.
    qvn::SqlBrowserPanelClass* table = View.Panels().back();
    ASSERT_TRUE(WaitIdle(table));
    // Without an editor, the table's name takes the place of the tab text in the title.
    EXPECT_EQ("items (depot)", pageText(table));
    EXPECT_EQ("1|bolt", Row(table->ResultsGrid, 0));
}

// Both panels exist, but only the second runs a query. If the first took results that are not its
// own, its grid would gain the column "two".
TEST_F(SqlBrowserPanelTest, EventsOfOtherTasksAreIgnored) {
    qvn::SqlBrowserPanelClass* first = NewSqlEditor("SELECT 1 AS one;");
    qvn::SqlBrowserPanelClass* second = NewSqlEditor("SELECT 2 AS two;");
    ASSERT_NE(first, second);
    ASSERT_TRUE(RunQueries(second));
    EXPECT_EQ("two", Titles(second->ResultsGrid));
    EXPECT_EQ(0, first->ResultsGrid->GetNumberCols());
}

}  // namespace
