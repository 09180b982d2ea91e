/*
 * Builds a panel that asks a database for the columns, indices and CREATE statement of one table
 * and shows the answers. A button press or Enter leads through SelectedConnection to Run, which
 * queues a statement on the panel's own pool under an event id. The answer comes back later as an
 * event with that id, which picks the handler: columns and indices fill their grids through
 * ShowInGrid, while the CREATE text opens in a new SQL editor. The row number in the connection
 * list is what links a choice to an enabled connection.
 */
#include "features/sql_browser/table_definition_panel_class.h"

#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "features/sql_browser/sql_browser_feature_class.h"
#include "features/sql_browser/sql_browser_view_class.h"
#include "features/sql_browser/sql_result_grid_class.h"
#include "project_sql/sql_events.h"
#include "project/icons/image_assets.h"
#include "project_sql/multiple_sql_execute_class.h"
#include "project_sql/sql_globals_class.h"
#include "project_sql/sql_statements.h"

namespace qvn {

const char* const TABLE_DEFINITION_PANEL_NAME = "qvn::TableDefinitionPanelClass";

namespace {
// The ids are the only thing that tells the answers apart, since all three queries report with
// EVENT_QUERY_COMPLETE. Each must be the same in Run and in the Bind and Unbind calls.
const int ID_COLUMNS_QUERY = wxNewId();
const int ID_INDICES_QUERY = wxNewId();
const int ID_SHOW_SQL_QUERY = wxNewId();
}  // namespace

TableDefinitionPanelGeneratedClass::TableDefinitionPanelGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                       const wxPoint& pos, const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL) {
    auto* sizer = new wxFlexGridSizer(2, 1, 0, 0);
    sizer->AddGrowableCol(0);
    // Rows count from 0, so row 1, the notebook, takes the spare height and the row of buttons
    // keeps its own.
    sizer->AddGrowableRow(1);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    RefreshButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    top->Add(RefreshButton, 0, wxALL, 5);
    ShowSqlButton = new wxButton(this, wxID_ANY, _("Show SQL"));
    top->Add(ShowSqlButton, 0, wxALL, 5);
    ConnectionLabel = new wxStaticText(this, wxID_ANY, _("Connection"));
    top->Add(ConnectionLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    Connection = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(200, -1));
    top->Add(Connection, 0, wxALL, 5);
    TableLabel = new wxStaticText(this, wxID_ANY, _("Table"));
    top->Add(TableLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    TableName = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(300, -1), wxTE_PROCESS_ENTER);
    top->Add(TableName, 0, wxALL, 5);
    sizer->Add(top, 1, wxEXPAND, 5);
    Notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_BOTTOM);
    sizer->Add(Notebook, 1, wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    // The handlers are virtual, so binding the base class methods still reaches the overrides of
    // TableDefinitionPanelClass.
    RefreshButton->Bind(wxEVT_BUTTON, &TableDefinitionPanelGeneratedClass::OnRefreshButton, this);
    ShowSqlButton->Bind(wxEVT_BUTTON, &TableDefinitionPanelGeneratedClass::OnShowSqlButton, this);
    TableName->Bind(wxEVT_TEXT_ENTER, &TableDefinitionPanelGeneratedClass::OnTableNameEnter, this);
}

// Unbind finds a handler only by the same event, method and object as in Bind. The buttons still
// exist here, because wxWindow destroys its children in its own destructor, which runs after this
// one.
TableDefinitionPanelGeneratedClass::~TableDefinitionPanelGeneratedClass() {
    RefreshButton->Unbind(wxEVT_BUTTON, &TableDefinitionPanelGeneratedClass::OnRefreshButton, this);
    ShowSqlButton->Unbind(wxEVT_BUTTON, &TableDefinitionPanelGeneratedClass::OnShowSqlButton, this);
    TableName->Unbind(wxEVT_TEXT_ENTER, &TableDefinitionPanelGeneratedClass::OnTableNameEnter, this);
}

DefinitionGridPanelClass::DefinitionGridPanelClass(wxWindow* parent, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    Grid = new wxGrid(this, wxID_ANY);
    Grid->CreateGrid(5, 5);
    Grid->EnableEditing(true);
    Grid->EnableGridLines(true);
    Grid->EnableDragGridSize(false);
    Grid->EnableDragColMove(false);
    Grid->EnableDragColSize(true);
    Grid->EnableDragRowSize(true);
    Grid->SetColLabelSize(30);
    Grid->SetRowLabelSize(80);
    Grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    Grid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    sizer->Add(Grid, 1, wxALL | wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    // Called for its effect, not its return value: it replaces the 5 by 5 string table of
    // CreateGrid with a result table that the grid owns. Edits therefore land in the shown result
    // text and never in the database.
    SqlResultTable(Grid);
}

TableDefinitionPanelClass::TableDefinitionPanelClass(wxWindow* parent, int id, SqlBrowserFeatureClass& feature,
                                                     SqlBrowserViewClass& view)
    : TableDefinitionPanelGeneratedClass(parent, id, wxDefaultPosition, wxSize(719, 415)), Feature(feature),
      View(view) {
    RunningThreads.SetMaxThreads(4);
    FillConnectionList();
    Bind(EVENT_QUERY_COMPLETE, &TableDefinitionPanelClass::OnColumnsQueryComplete, this, ID_COLUMNS_QUERY);
    Bind(EVENT_QUERY_COMPLETE, &TableDefinitionPanelClass::OnIndicesQueryComplete, this, ID_INDICES_QUERY);
    Bind(EVENT_QUERY_COMPLETE, &TableDefinitionPanelClass::OnShowSqlQueryComplete, this, ID_SHOW_SQL_QUERY);
    // The queries post to this panel, so the three handlers above are bound before it is
    // registered with the pool.
    RunningThreads.AddEventHandler(this);
    RefreshButton->SetBitmap(BitmapImageButtonPrepAsset("outline-refresh"), wxLEFT);
    ColumnsPanel = new DefinitionGridPanelClass(Notebook, wxSize(690, 299));
    IndicesPanel = new DefinitionGridPanelClass(Notebook, wxSize(666, 260));
    // The style holds no close flag, so the user cannot close a page and ColumnsPanel and
    // IndicesPanel stay valid as long as the notebook does. The notebook is their parent and
    // destroys them.
    Notebook->SetWindowStyle(wxAUI_NB_BOTTOM);
    Notebook->AddPage(ColumnsPanel, _("Columns"));
    Notebook->AddPage(IndicesPanel, _("Indices"));
    Layout();
}

// The panel leaves the pool's handlers before the pool shuts down, and both happen while its
// members still exist. The handlers are unbound last, with the same ids as in the constructor.
TableDefinitionPanelClass::~TableDefinitionPanelClass() {
    RunningThreads.RemoveEventHandler(this);
    RunningThreads.Shutdown();
    Unbind(EVENT_QUERY_COMPLETE, &TableDefinitionPanelClass::OnColumnsQueryComplete, this, ID_COLUMNS_QUERY);
    Unbind(EVENT_QUERY_COMPLETE, &TableDefinitionPanelClass::OnIndicesQueryComplete, this, ID_INDICES_QUERY);
    Unbind(EVENT_QUERY_COMPLETE, &TableDefinitionPanelClass::OnShowSqlQueryComplete, this, ID_SHOW_SQL_QUERY);
}

// Appends in the order of EnabledDatabaseTags and stores nothing else with an entry.
// SelectedConnection reads that list anew and indexes it by row, so this must run again whenever
// the enabled connections change.
void TableDefinitionPanelClass::FillConnectionList() {
    Connection->Clear();
    for (const DatabaseTagClass& tag : Feature.SqlGlobals.EnabledDatabaseTags()) {
        Connection->Append(IcuToWx(tag.Label));
    }
}

bool TableDefinitionPanelClass::SelectedConnection(DatabaseTagClass& connection) const {
    std::vector<DatabaseTagClass> enabled = Feature.SqlGlobals.EnabledDatabaseTags();
    int selection = Connection->GetSelection();
    // GetSelection gives wxNOT_FOUND, which is -1, without a choice. The upper bound covers a list
    // that has become shorter: row 2 of a list now holding two connections is refused.
    if (selection < 0 || selection >= static_cast<int>(enabled.size())) {
        return false;
    }
    connection.Copy(enabled[selection]);
    return true;
}

// Creates one task per statement. A task that Init refuses is deleted here and no event follows,
// so the grids keep what they show; a queued task is left to the pool and not touched again.
void TableDefinitionPanelClass::Run(const UnicodeString& statement, const DatabaseTagClass& connection,
                                    int eventId) {
    auto* task = new MultipleSqlExecuteClass(eventId);
    // The name is inside a literal: the statement is never split.
    if (!task->Init(statement, connection, true)) {
        delete task;
        return;
    }
    RunningThreads.Queue(task);
}

// Both queries use the connection passed in, not the one selected. If no enabled connection has
// the same hash, the selection stays as it was and the queries still run. The two answers may
// arrive in either order, as each fills its own grid.
void TableDefinitionPanelClass::ShowTable(const DatabaseTagClass& connection, const wxString& tableName) {
    TableName->ChangeValue(tableName);
    std::vector<DatabaseTagClass> enabled = Feature.SqlGlobals.EnabledDatabaseTags();
    for (size_t i = 0; i < enabled.size(); ++i) {
        if (enabled[i].ConnectionHash() == connection.ConnectionHash()) {
            Connection->SetSelection(static_cast<int>(i));
            break;
        }
    }
    UnicodeString name = WxToIcu(tableName);
    Run(SqlTableColumnsStatement(connection, name), connection, ID_COLUMNS_QUERY);
    Run(SqlTableIndicesStatement(connection, name), connection, ID_INDICES_QUERY);
}

void TableDefinitionPanelClass::OnRefreshButton(wxCommandEvent&) {
    DatabaseTagClass connection;
    if (SelectedConnection(connection)) {
        ShowTable(connection, TableName->GetValue());
    }
}

void TableDefinitionPanelClass::OnTableNameEnter(wxCommandEvent& event) {
    OnRefreshButton(event);
}

void TableDefinitionPanelClass::OnShowSqlButton(wxCommandEvent&) {
    DatabaseTagClass connection;
    if (SelectedConnection(connection)) {
        Run(SqlTableCreateStatement(connection, WxToIcu(TableName->GetValue())), connection, ID_SHOW_SQL_QUERY);
    }
}

void TableDefinitionPanelClass::ShowInGrid(wxGrid* grid, QueryCompleteEventClass& event) {
    if (!event.Result) {
        return;
    }
    // Freeze and Thaw must stay paired, which is why the return for a missing result comes before
    // them.
    Freeze();
    FillGridWithSqlResult(grid, event.Result);
    Layout();
    Thaw();
}

void TableDefinitionPanelClass::OnColumnsQueryComplete(QueryCompleteEventClass& event) {
    ShowInGrid(ColumnsPanel->Grid, event);
}

void TableDefinitionPanelClass::OnIndicesQueryComplete(QueryCompleteEventClass& event) {
    ShowInGrid(IndicesPanel->Grid, event);
}

void TableDefinitionPanelClass::OnShowSqlQueryComplete(QueryCompleteEventClass& event) {
    if (!event.Result) {
        return;
    }
    const SqlResultClass& result = *event.Result;
    // An error replaces the contents of the Columns grid. Otherwise only a result one column wide
    // with a plain value in its first cell opens an editor; Empty is tested first because cell (0,
    // 0) needs a row. A table that is not found, giving no rows, changes nothing.
    if (!result.Error.isEmpty()) {
        FillGridWithSqlResult(ColumnsPanel->Grid, event.Result);
    } else if (!result.Empty() && result.Width() == 1 && result.CellKind(0, 0) == SqlResultClass::CELL_VALUE) {
        View.NewSqlBuffer(IcuToWx(result.CellText(0, 0)));
    }
}

}  // namespace qvn
