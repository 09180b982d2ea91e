// The table definition page on a fixture database: both pragmas, the reuse of
// the one page, Show SQL against what sqlite3 prints, a missing table, and
// names that would end a statement early.
#include <gtest/gtest.h>

#include "features/sql_browser/table_definition_panel_class.h"
#include "support/sqlite_script.h"
#include "sql_browser_gui_fixture.h"

using namespace qvn_test;

namespace {

// Opens the table definition page through the same command event the application uses and compares
// its two grids with the database. The page exists as soon as the event has been processed, but
// its contents arrive later through the event loop, so each test pumps until the grids reach a
// known state before reading cells. The sqlite3 tool serves as the independent witness for what
// the file really holds.
class TableDefinitionTest : public SqlBrowserGuiTest {
protected:
    // Names the table by the hash of the first connection, the fixture's "shop". ProcessEvent runs
    // the handler before it returns, so the page can be looked up at once; the result is null when
    // no page was made, which callers must check.
    qvn::TableDefinitionPanelClass* Open(const wxString& table) {
        qvn::OpenDbTableCommandEventClass open(qvn::EVENT_CMD_DB_TABLE_DEFINITION_OPEN, table,
                                               qvn::IcuToWx(SqlGlobals.DatabaseTags[0].ConnectionHash()));
        View.ProcessEvent(open);
        return dynamic_cast<qvn::TableDefinitionPanelClass*>(View.FindToolsWindow(qvn::ID_TABLE_DEFINITION_PANEL));
    }
    // Waits until both grids show the columns of a pragma's result.
    bool WaitFilled(qvn::TableDefinitionPanelClass* panel, const char* columnsFirst, const char* indicesFirst) {
        // The column count is tested before the label so that column 0 exists when it is asked
        // for. Only headers are compared, so this also works for results without rows. On a reused
        // page the old headers satisfy it immediately; wait for row contents there instead.
        return PumpUntil([&] {
            return panel->ColumnsPanel->Grid->GetNumberCols() > 0 &&
                   panel->ColumnsPanel->Grid->GetColLabelValue(0) == columnsFirst &&
                   panel->IndicesPanel->Grid->GetNumberCols() > 0 &&
                   panel->IndicesPanel->Grid->GetColLabelValue(0) == indicesFirst;
        }, 10000);
    }
};

TEST_F(TableDefinitionTest, ColumnsAndIndicesOfOneReusedPage) {
    qvn::TableDefinitionPanelClass* panel = Open("orders");
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ("orders", panel->TableName->GetValue());
    EXPECT_EQ(0, panel->Connection->GetSelection());
    EXPECT_EQ("Table Definition", Tools->GetPageText(Tools->GetPageIndex(panel)));
    ASSERT_TRUE(WaitFilled(panel, "cid", "seq"));
    wxGrid* columns = panel->ColumnsPanel->Grid;
    EXPECT_EQ("cid|name|type|notnull|dflt_value|pk", Titles(columns));
    ASSERT_EQ(3, columns->GetNumberRows());
    // SQLite reports notnull 0 for the key too, as the column was not declared NOT NULL; pk is 1.
    // A NULL default is shown as the text <NULL>.
    EXPECT_EQ("0|id|INTEGER|0|<NULL>|1", Row(columns, 0));
    EXPECT_EQ("2|total|REAL|0|<NULL>|0", Row(columns, 2));
    wxGrid* indices = panel->IndicesPanel->Grid;
    // Only the explicit index is listed: an INTEGER PRIMARY KEY is the rowid itself and gets no
    // index of its own.
    ASSERT_EQ(1, indices->GetNumberRows());
    EXPECT_EQ("orders_user", Cell(indices, 0, 1));

    // Edits change the grid only.
    columns->SetCellValue(0, 1, "renamed");
    EXPECT_EQ("renamed", Cell(columns, 0, 1));
    EXPECT_EQ("id\nuser_id\ntotal\n", SqliteCli(Shop, "SELECT name FROM pragma_table_info('orders')"));

    // A second table reuses the page.
    qvn::TableDefinitionPanelClass* again = Open("users");
    EXPECT_EQ(panel, again);
    // Both tables have three columns, so the row count alone would be true for the old contents.
    // The third name tells them apart: "total" for orders, "email" for users.
    ASSERT_TRUE(PumpUntil([&] { return columns->GetNumberRows() == 3 && Cell(columns, 2, 1) == "email"; }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return indices->GetNumberRows() == 0; }, 10000));
    size_t pages = 0;
    for (size_t i = 0; i < Tools->GetPageCount(); ++i) {
        // Adds 1 for each page whose name matches, since the comparison converts to 0 or 1.
        pages += Tools->GetPage(i)->GetName() == qvn::TABLE_DEFINITION_PANEL_NAME;
    }
    EXPECT_EQ(1u, pages);
}

TEST_F(TableDefinitionTest, ShowSqlOpensTheCreateStatementAsSqlitePrintsIt) {
    qvn::TableDefinitionPanelClass* panel = Open("users");
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(WaitFilled(panel, "cid", "seq"));
    wxCommandEvent click(wxEVT_BUTTON, panel->ShowSqlButton->GetId());
    click.SetEventObject(panel->ShowSqlButton);
    panel->ShowSqlButton->ProcessWindowEvent(click);
    // The editor may appear before its text does, so the wait also demands that the text is not
    // empty.
    ASSERT_TRUE(PumpUntil([&] {
        qvn::CodeControlClass* control = View.GetCurrentCodeControl();
        return control && control->GetFileType() == qvn::FileTypeClass::FILE_TYPE_SQL && !control->GetText().empty();
    }, 10000));
    qvn::CodeControlClass* control = View.GetCurrentCodeControl();
    EXPECT_TRUE(control->IsNew());
    std::string expected = SqliteCli(Shop, "SELECT sql FROM sqlite_master WHERE name='users'");
    // The tool ends its output with a line break that the editor's text lacks, so one is added
    // before comparing.
    EXPECT_EQ(expected, std::string(control->GetText().utf8_str()) + "\n");
}

TEST_F(TableDefinitionTest, MissingTableShowsThePragmasTitles) {
    qvn::TableDefinitionPanelClass* panel = Open("no_such_table");
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(WaitFilled(panel, "cid", "seq"));
    EXPECT_EQ("cid|name|type|notnull|dflt_value|pk", Titles(panel->ColumnsPanel->Grid));
    EXPECT_EQ(0, panel->ColumnsPanel->Grid->GetNumberRows());
    EXPECT_EQ("seq|name|unique|origin|partial", Titles(panel->IndicesPanel->Grid));
    EXPECT_EQ(0, panel->IndicesPanel->Grid->GetNumberRows());
}

TEST_F(TableDefinitionTest, CraftedNameIsOneLiteral) {
    // The table's name is b';DROP TABLE x;-- in full. Put unescaped between single quotes, its
    // quote would end the literal, the DROP would run and the dashes would hide the rest. Table x
    // exists only to show whether that happened.
    Sqlite3(Shop, "CREATE TABLE x(v); CREATE TABLE \"b';DROP TABLE x;--\"(k INTEGER, w TEXT);\n"
                  "CREATE INDEX crafted_k ON \"b';DROP TABLE x;--\"(k);\n");
    qvn::TableDefinitionPanelClass* panel = Open("b';DROP TABLE x;--");
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(PumpUntil([&] {
        return panel->ColumnsPanel->Grid->GetNumberRows() == 2 && panel->IndicesPanel->Grid->GetNumberRows() == 1;
    }, 10000));
    EXPECT_EQ("w", Cell(panel->ColumnsPanel->Grid, 1, 1));
    EXPECT_EQ("crafted_k", Cell(panel->IndicesPanel->Grid, 0, 1));
    wxCommandEvent click(wxEVT_BUTTON, panel->ShowSqlButton->GetId());
    panel->ShowSqlButton->ProcessWindowEvent(click);
    ASSERT_TRUE(PumpUntil([&] {
        qvn::CodeControlClass* control = View.GetCurrentCodeControl();
        return control && control->GetText().Contains("CREATE TABLE");
    }, 10000));
    EXPECT_EQ("x\n", SqliteCli(Shop, "SELECT name FROM sqlite_master WHERE name = 'x'"));
}

TEST_F(TableDefinitionTest, UnknownConnectionOpensNothing) {
    // This hash belongs to no entry in DatabaseTags, so neither the definition nor the data
    // command has a connection to work on.
    qvn::OpenDbTableCommandEventClass open(qvn::EVENT_CMD_DB_TABLE_DEFINITION_OPEN, "users", "--elsewhere---");
    View.ProcessEvent(open);
    qvn::OpenDbTableCommandEventClass data(qvn::EVENT_CMD_DB_TABLE_DATA_OPEN, "users", "--elsewhere---");
    View.ProcessEvent(data);
    // No pumping is needed, since pages are added while the event is being processed.
    EXPECT_EQ(0u, Tools->GetPageCount());
}

}  // namespace
