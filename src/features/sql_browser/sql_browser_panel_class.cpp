/*
 * Runs SQL on a chosen connection and shows the outcome in a grid, with one background task at a
 * time per panel. Execute and ExecuteQuery fill LastQuery and Query, and Start queues a task that
 * carries the panel's id. The task's events then come back to the panel: row batches go straight
 * to the grid, finished statements gather in Results, and the end of the action renders them as
 * one result or as a summary with extra pages. The copy commands work on the cell last
 * right-clicked and on the result the grid shows at that moment.
 */
#include "features/sql_browser/sql_browser_panel_class.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/datetime.h>
#include <wx/grid.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/sstream.h>
#include <wx/txtstrm.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "features/sql_browser/sql_browser_feature_class.h"
#include "features/sql_browser/sql_copy_dialogs.h"
#include "features/sql_browser/sql_browser_view_class.h"
#include "features/sql_browser/sql_result_grid_class.h"
#include "project/icons/image_assets.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/tasks/task_events.h"
#include "project_sql/sql_events.h"
#include "project_sql/multiple_sql_execute_class.h"
#include "project_sql/sql_globals_class.h"
#include "project_sql/sql_statements.h"
#include "widgets/control_utilities.h"
#include "widgets/status_bar_with_gauge_class.h"
#include "widgets/web_browser_launch.h"

namespace qvn {

// One id for all panels, which is how Start finds out that a gauge is already there.
const int ID_SQL_GAUGE = wxNewId();
const char* const SQL_BROWSER_PANEL_NAME = "qvn::SqlBrowserPanelClass";
const int ID_SQL_COPY_ALL_ROWS = wxNewId();
const int ID_SQL_COPY_CELL_DATA = wxNewId();
const int ID_SQL_COPY_ROW = wxNewId();
const int ID_SQL_COPY_ROW_AS_SQL = wxNewId();
const int ID_SQL_COPY_ROW_AS_PHP = wxNewId();
const int ID_SQL_OPEN_CELL_IN_NEW_BUFFER = wxNewId();

namespace {

// Characters of a statement shown in the summary's "Query" column.
constexpr int32_t kSummaryQueryLength = 100;

// QueryTime counts milliseconds: 1500 gives 1.5, which the labels print as "1.500 sec".
double Seconds(const SqlResultClass& result) {
    return result.QueryTime.ToDouble() / 1000.0;
}

// The cast makes the count fit the %d of the label formats.
int RowCount(const SqlResultClass& result) {
    return static_cast<int>(result.RowCount());
}

// What a result without rows says: its changes, or its error.
wxString AffectedText(const SqlResultClass& result) {
    return wxString::Format(_("%d rows affected in %.3f sec"), result.AffectedRows, Seconds(result));
}

wxString ReturnedText(const SqlResultClass& result) {
    return wxString::Format(_("%d rows returned in %.3f sec"), RowCount(result), Seconds(result));
}

}  // namespace

// Builds the controls and connects them to the handlers. SqlBrowserPanelClass has handlers of the
// same names and binds none of them itself, so it depends on the bindings made here.
SqlBrowserPanelGeneratedClass::SqlBrowserPanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                             const wxSize& size)
    : wxPanel(parent, id, pos, size, wxTAB_TRAVERSAL) {
    // With this style Validate and TransferDataFromWindow, which Check calls, also go through
    // nested child windows.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    auto* sizer = new wxFlexGridSizer(2, 1, 0, 0);
    sizer->AddGrowableCol(0);
    // Row 1 holds the results grid, so extra height goes to the grid and the row of buttons keeps
    // its own.
    sizer->AddGrowableRow(1);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    RefreshButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    top->Add(RefreshButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    HelpButton = new wxBitmapButton(this, wxID_HELP, wxNullBitmap);
    top->Add(HelpButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    ConnectionLabel = new wxStaticText(this, wxID_ANY, _("Connection"));
    top->Add(ConnectionLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    Connection = new wxChoice(this, wxID_ANY);
    top->Add(Connection, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->AddStretchSpacer();
    // The text is a placeholder; SqlBrowserPanelClass empties it in its constructor.
    ResultsLabel = new wxStaticText(this, wxID_ANY, _("20 rows returned"), wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_RIGHT);
    top->Add(ResultsLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(top, 1, wxEXPAND, 5);
    ResultsGrid = new wxGrid(this, wxID_ANY);
    ResultsGrid->CreateGrid(5, 5);
    ResultsGrid->EnableEditing(false);
    ResultsGrid->EnableGridLines(true);
    ResultsGrid->EnableDragColSize(true);
    ResultsGrid->EnableDragRowSize(true);
    ResultsGrid->EnableDragColMove(false);
    ResultsGrid->SetColLabelSize(30);
    ResultsGrid->SetRowLabelSize(80);
    ResultsGrid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    ResultsGrid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    ResultsGrid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    sizer->Add(ResultsGrid, 1, wxALL | wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    RefreshButton->Bind(wxEVT_BUTTON, &SqlBrowserPanelGeneratedClass::OnRefreshButton, this);
    HelpButton->Bind(wxEVT_BUTTON, &SqlBrowserPanelGeneratedClass::OnHelpButton, this);
    Connection->Bind(wxEVT_CHOICE, &SqlBrowserPanelGeneratedClass::OnConnectionChoice, this);
    ResultsGrid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &SqlBrowserPanelGeneratedClass::OnGridRightClick, this);
}

// The child controls still exist here, because the wxWindow base deletes them after this body has
// run. Each Unbind repeats the arguments of its Bind, since that is how wxWidgets finds the entry.
SqlBrowserPanelGeneratedClass::~SqlBrowserPanelGeneratedClass() {
    RefreshButton->Unbind(wxEVT_BUTTON, &SqlBrowserPanelGeneratedClass::OnRefreshButton, this);
    HelpButton->Unbind(wxEVT_BUTTON, &SqlBrowserPanelGeneratedClass::OnHelpButton, this);
    Connection->Unbind(wxEVT_CHOICE, &SqlBrowserPanelGeneratedClass::OnConnectionChoice, this);
    ResultsGrid->Unbind(wxEVT_GRID_CELL_RIGHT_CLICK, &SqlBrowserPanelGeneratedClass::OnGridRightClick, this);
}

void SqlBrowserPanelGeneratedClass::OnGridRightClick(wxGridEvent& event) {
    event.Skip();
}

SqlBrowserHelpDialogGeneratedClass::SqlBrowserHelpDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                       const wxString& title)
    : wxDialog(parent, id, title) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                _("The SQL results panel shows you the results of one or more queries you executed.")),
               0, wxALL, 5);
    auto* link = new wxHyperlinkCtrl(this, wxID_ANY, _("More about the SQL Browser in Quorvin"),
                                     wxString(ONLINE_MANUAL_URL) + "sql-browser");
    // The handler does not skip the event, so the control counts it as handled and does not open
    // the address a second time by itself.
    link->Bind(wxEVT_HYPERLINK, [](wxHyperlinkEvent& event) { LaunchWebBrowser(event.GetURL()); });
    sizer->Add(link, 0, wxALL, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->Realize();
    sizer->Add(buttons, 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(sizer);
    Centre();
}

// A value of -1 stands for "no cell clicked yet" in the selection and for "no action" in
// RunningActionId. The panel registers with RunningThreads after its handlers are bound, and the
// connection list is filled last because that already reaches into View.
SqlBrowserPanelClass::SqlBrowserPanelClass(wxWindow* parent, int id, StatusBarWithGaugeClass* gauge,
                                           const DatabaseTagClass& query, SqlBrowserFeatureClass& feature,
                                           SqlBrowserViewClass& view)
    : SqlBrowserPanelGeneratedClass(parent, id, wxDefaultPosition, wxSize(830, 490)), SelectedCol(-1),
      SelectedRow(-1), RunningActionId(-1), CodeControl(nullptr), Gauge(gauge), Feature(feature), View(view),
      Id(id), LastQuerySingle(false), Streaming(false), StreamShown(false), SummaryShown(false) {
    Query.Copy(query);
    SqlResultTable(ResultsGrid);
    ResultsGrid->ClearGrid();
    SetResultsLabel(wxString());
    RefreshButton->SetBitmap(BitmapImageButtonPrepAsset("outline-refresh"), wxLEFT);
    SetHelpButtonIcon(HelpButton);
    Bind(EVENT_QUERY_ROWS, &SqlBrowserPanelClass::OnQueryRows, this);
    Bind(EVENT_QUERY_COMPLETE, &SqlBrowserPanelClass::OnQueryComplete, this);
    Bind(EVENT_ACTION_PROGRESS, &SqlBrowserPanelClass::OnActionProgress, this);
    Bind(EVENT_ACTION_COMPLETE, &SqlBrowserPanelClass::OnActionComplete, this);
    Bind(wxEVT_MENU, &SqlBrowserPanelClass::OnCopyAllRows, this, ID_SQL_COPY_ALL_ROWS);
    Bind(wxEVT_MENU, &SqlBrowserPanelClass::OnCopyCellData, this, ID_SQL_COPY_CELL_DATA);
    Bind(wxEVT_MENU, &SqlBrowserPanelClass::OnCopyRow, this, ID_SQL_COPY_ROW);
    Bind(wxEVT_MENU, &SqlBrowserPanelClass::OnCopyRowAsSql, this, ID_SQL_COPY_ROW_AS_SQL);
    Bind(wxEVT_MENU, &SqlBrowserPanelClass::OnCopyRowAsPhp, this, ID_SQL_COPY_ROW_AS_PHP);
    Bind(wxEVT_MENU, &SqlBrowserPanelClass::OnOpenCellInNewBuffer, this, ID_SQL_OPEN_CELL_IN_NEW_BUFFER);
    Feature.App.RunningThreads.AddEventHandler(this);
    FillConnectionList();
}

SqlBrowserPanelClass::~SqlBrowserPanelClass() {
    // Leaving the list of event handlers comes first, so that no thread event is sent to a panel
    // that is being taken apart.
    Feature.App.RunningThreads.RemoveEventHandler(this);
    Unbind(EVENT_QUERY_ROWS, &SqlBrowserPanelClass::OnQueryRows, this);
    Unbind(EVENT_QUERY_COMPLETE, &SqlBrowserPanelClass::OnQueryComplete, this);
    Unbind(EVENT_ACTION_PROGRESS, &SqlBrowserPanelClass::OnActionProgress, this);
    Unbind(EVENT_ACTION_COMPLETE, &SqlBrowserPanelClass::OnActionComplete, this);
    Unbind(wxEVT_MENU, &SqlBrowserPanelClass::OnCopyAllRows, this, ID_SQL_COPY_ALL_ROWS);
    Unbind(wxEVT_MENU, &SqlBrowserPanelClass::OnCopyCellData, this, ID_SQL_COPY_CELL_DATA);
    Unbind(wxEVT_MENU, &SqlBrowserPanelClass::OnCopyRow, this, ID_SQL_COPY_ROW);
    Unbind(wxEVT_MENU, &SqlBrowserPanelClass::OnCopyRowAsSql, this, ID_SQL_COPY_ROW_AS_SQL);
    Unbind(wxEVT_MENU, &SqlBrowserPanelClass::OnCopyRowAsPhp, this, ID_SQL_COPY_ROW_AS_PHP);
    Unbind(wxEVT_MENU, &SqlBrowserPanelClass::OnOpenCellInNewBuffer, this, ID_SQL_OPEN_CELL_IN_NEW_BUFFER);
}

SqlResultGridTableClass* SqlBrowserPanelClass::GridTable() const {
    return SqlResultTable(ResultsGrid);
}

// The index counts enabled connections in the order in which FillConnectionList added them. The
// list is fetched anew on each call and may have become shorter, hence the range test; an index of
// -1, which an empty choice gives, changes nothing.
void SqlBrowserPanelClass::UseConnectionAt(int index) {
    std::vector<DatabaseTagClass> enabled = Feature.SqlGlobals.EnabledDatabaseTags();
    if (index >= 0 && index < static_cast<int>(enabled.size())) {
        View.CodeCompletionProvider.SetDbTag(enabled[index]);
    }
}

// Refilling drops the earlier selection and goes back to the first connection, for the choice as
// well as for code completion. Without enabled connections, code completion keeps the tag it had.
void SqlBrowserPanelClass::FillConnectionList() {
    Connection->Clear();
    for (const DatabaseTagClass& tag : Feature.SqlGlobals.EnabledDatabaseTags()) {
        Connection->Append(IcuToWx(tag.Label));
    }
    Layout();
    if (!Connection->IsEmpty()) {
        Connection->SetSelection(0);
        UseConnectionAt(0);
    }
}

// Sets the editor whose text Execute runs and which gets the focus back after a run. The panel
// does not own it and never deletes it; with null, Check refuses to run.
void SqlBrowserPanelClass::LinkToCodeControl(CodeControlClass* codeControl) {
    CodeControl = codeControl;
    UseConnectionAt(Connection->GetSelection());
}

// Gathers the input of a run: the text goes to LastQuery and the selected connection to Query.
// False means that Execute must not start.
bool SqlBrowserPanelClass::Check() {
    if (!CodeControl || !Validate() || !TransferDataFromWindow()) {
        return false;
    }
    // The text is stored before the connection is looked at, because ShowRefusal reads LastQuery
    // to tell a missing query from a missing connection.
    LastQuery = CodeControl->GetSafeText();
    if (LastQuery.isEmpty()) {
        return false;
    }
    std::vector<DatabaseTagClass> enabled = Feature.SqlGlobals.EnabledDatabaseTags();
    int selection = Connection->GetSelection();
    if (selection < 0 || selection >= static_cast<int>(enabled.size())) {
        return false;
    }
    Query.Copy(enabled[selection]);
    ShowPageTitle();
    return true;
}

// Finds the reason by elimination: no text, then no connection, and otherwise a run still going
// on. The order matters, since with both text and connection missing the user is asked for the
// text first.
void SqlBrowserPanelClass::ShowRefusal() {
    wxString message;
    if (LastQuery.isEmpty()) {
        message = _("Please enter a query into the code control.");
    } else if (Connection->IsEmpty()) {
        message = _("Please create a database connection.");
    } else {
        message = _("Please wait until the current queries completes.");
    }
    wxMessageBox(message, _("Error"), wxOK | wxCENTRE, this);
}

void SqlBrowserPanelClass::Execute() {
    // The running test comes first, so that Check does not overwrite LastQuery and Query while a
    // task started from them is at work.
    if (IsRunning() || !Check()) {
        ShowRefusal();
        return;
    }
    // Kept for the refresh button, which repeats the run in the same mode.
    LastQuerySingle = false;
    Start(false);
}

// Runs a given text on a given connection, without needing a linked editor. The text, mode and
// connection are all stored before Start, which reads LastQuery and Query, and they remain for a
// later refresh.
void SqlBrowserPanelClass::ExecuteQuery(const wxString& sql, const DatabaseTagClass& connection,
                                        bool singleStatement) {
    // A second task with the panel's id would mix its results into this run.
    if (IsRunning()) {
        wxMessageBox(_("Please wait until the current queries completes."), _("Error"), wxOK | wxCENTRE, this);
        return;
    }
    LastQuery = WxToIcu(sql);
    LastQuerySingle = singleStatement;
    UseConnection(connection);
    Start(singleStatement);
}

// The connection is used even when its label is not in the choice, which then keeps its old
// selection. The label must match in case too. SetSelection sends no choice event, so the tag of
// code completion does not change here.
void SqlBrowserPanelClass::UseConnection(const DatabaseTagClass& connection) {
    Query.Copy(connection);
    int found = Connection->FindString(IcuToWx(connection.Label), true);
    if (found != wxNOT_FOUND) {
        Connection->SetSelection(found);
    }
    ShowPageTitle();
}

// Joins the two parts only when both are there: "Users" and "dev" give "Users (dev)", while "dev"
// alone stays "dev". Two empty parts give an empty title.
wxString SqlResultPageTitle(const wxString& title, const wxString& connectionLabel) {
    if (connectionLabel.empty() || title.empty()) {
        return title.empty() ? connectionLabel : title;
    }
    return wxString::Format(_("%s (%s)"), title, connectionLabel);
}

void SqlBrowserPanelClass::ShowPageTitle() {
    View.ShowPageTitle(this, SqlResultPageTitle(PageTitle, IcuToWx(Query.Label)));
}

// Queues LastQuery on Query and returns true once the task is accepted. The state of the previous
// run is reset here, but the grid keeps its old content until new results arrive.
bool SqlBrowserPanelClass::Start(bool singleStatement) {
    RunningActionId = -1;
    auto* task = new MultipleSqlExecuteClass(Id);
    // Until it is queued the task belongs to this method, so a failed Init has to delete it here.
    if (!task->Init(LastQuery, Query, singleStatement)) {
        delete task;
        return false;
    }
    // One statement shows its rows while they are read; several are summed up
    // when all have run.
    Streaming = singleStatement || SqlStatementCount(LastQuery, 2) == 1;
    StreamShown = false;
    SummaryShown = false;
    // Set before Queue, because the task may start on another thread as soon as it is queued.
    task->SetRowBatches(Streaming);
    Results.clear();
    int actionId = Feature.App.RunningThreads.Queue(task);
    // A negative id means that the task was not accepted. RunningActionId then stays -1 and no
    // gauge is added.
    if (actionId < 0) {
        return false;
    }
    RunningActionId = actionId;
    // Panels running at once share the one gauge.
    if (Gauge && !Gauge->HasGauge(ID_SQL_GAUGE)) {
        Gauge->AddGauge(_("Running SQL queries"), ID_SQL_GAUGE, -1, wxGA_HORIZONTAL);
    }
    return true;
}

void SqlBrowserPanelClass::StopRunning() {
    // Accepted actions have ids of zero or more, so after this OnActionComplete matches none of
    // them.
    RunningActionId = -1;
    if (Gauge) {
        Gauge->RemoveGauge(ID_SQL_GAUGE);
    }
}

void SqlBrowserPanelClass::ShowStopped() {
    SetResultsLabel(_("Stopped"));
}

// Receives a part of a statement's rows while the rest is still being read. Of three batches, the
// first replaces what the grid shows and the next two are appended to it. The id test drops the
// events of other tasks, and Skip lets further handlers see the event.
void SqlBrowserPanelClass::OnQueryRows(QueryCompleteEventClass& event) {
    event.Skip();
    if (event.GetId() != Id || !IsRunning() || !Streaming || !event.Result) {
        return;
    }
    if (!StreamShown) {
        StreamShown = true;
        FillGridWithSqlResult(ResultsGrid, event.Result);
        // The grid may still be scrolled to where the previous result was left, so it goes back to
        // the first cell.
        ResultsGrid->MakeCellVisible(0, 0);
    } else {
        GridTable()->AppendRows(*event.Result);
        // The GUI waits for the next rows: the end's sizing is measured now.
        SampleSqlResultColumns(ResultsGrid, true);
    }
}

// Collects one finished statement. Nothing is drawn for a statement that was not streamed, because
// only the end of the action tells whether one result or a summary is due.
void SqlBrowserPanelClass::OnQueryComplete(QueryCompleteEventClass& event) {
    event.Skip();
    if (event.GetId() != Id || !IsRunning() || !event.Result) {
        return;
    }
    std::shared_ptr<SqlResultClass> result = event.Result;
    if (StreamShown) {
        // The streamed rows are in the grid's result: the statement's last
        // rows and its outcome join them there.
        std::shared_ptr<SqlResultClass> shown = GridTable()->ShownResult();
        GridTable()->AppendRows(*result);
        shown->Error = result->Error;
        shown->Success = result->Success;
        shown->AffectedRows = result->AffectedRows;
        shown->QueryTime = result->QueryTime;
        shown->LineNumber = result->LineNumber;
        shown->Query = result->Query;
        // From here on the collected result is the very object the grid shows. RenderAllResults
        // compares the pointers and so avoids filling the grid again.
        result = shown;
    }
    Results.push_back(result);
}

void SqlBrowserPanelClass::OnActionProgress(ActionProgressEventClass& event) {
    event.Skip();
    if (event.GetId() == Id && IsRunning() && Gauge) {
        Gauge->AdvanceGauge(ID_SQL_GAUGE, -1);
    }
}

void SqlBrowserPanelClass::OnActionComplete(ActionEventClass& event) {
    event.Skip();
    // The panel's id is the same for all its runs, so the action id is needed as well: it keeps a
    // late event of an earlier run from ending the current one.
    if (event.GetId() != Id || !IsRunning() || event.ActionId != RunningActionId) {
        return;
    }
    // Rendering needs Results, so the list is emptied only afterwards. A result on display lives
    // on through the shared pointer that the grid's table holds.
    RenderAllResults();
    Results.clear();
    StopRunning();
    // Only a summary adds pages to lay out; after a single result no pane
    // changed, and the layout pass would cost as much as reading the rows.
    if (SummaryShown) {
        View.UpdateAuiManager();
    }
    if (CodeControl) {
        // The focus is set last, because pages created for a summary could otherwise take it from
        // the editor.
        CodeControl->SetFocus();
    }
}

void SqlBrowserPanelClass::SetResultsLabel(const wxString& text) {
    ResultsLabel->SetLabel(text);
    // The label's width changes with its text, so its row has to be laid out again to keep it at
    // the right edge.
    ResultsLabel->GetContainingSizer()->Layout();
}

void SqlBrowserPanelClass::RenderAllResults() {
    if (Results.size() >= 2) {
        RenderSummary();
        return;
    }
    if (Results.empty()) {
        return;
    }
    const std::shared_ptr<SqlResultClass>& result = Results.front();
    bool withRows = result->Success && !result->Empty();
    if (GridTable()->ShownResult() != result) {
        FillGridWithSqlResult(ResultsGrid, result);
    } else {
        // Streamed rows: the widths now know every row's length.
        ResultsGrid->BeginBatch();
        SizeSqlResultColumns(ResultsGrid, true);
        ResultsGrid->EndBatch();
    }
    // An error comes before any row count, so a statement that failed after some rows were
    // streamed shows its error in the label. A successful query without rows takes the last branch
    // and is reported as affected rows.
    if (!result->Error.isEmpty()) {
        SetResultsLabel(IcuToWx(result->Error));
    } else if (withRows) {
        SetResultsLabel(ReturnedText(*result));
    } else {
        SetResultsLabel(AffectedText(*result) + " [" + wxDateTime::Now().FormatTime() + "]");
    }
}

// Builds a result of its own with one line per statement, and opens a further panel for each
// statement that returned rows. A SELECT with 5 rows, an UPDATE and a failing statement thus give
// three lines here and one new panel.
void SqlBrowserPanelClass::RenderSummary() {
    auto summary = std::make_shared<SqlResultClass>();
    summary->Success = true;
    summary->HasRows = true;
    summary->ColumnNames = {WxToIcu(_("Query Line Number")), WxToIcu(_("Query")), WxToIcu(_("Result"))};
    // The width has to be known before rows are added, and each AddRow below passes exactly as
    // many cells as there are column names.
    summary->SetWidth(summary->ColumnNames.size());
    for (const std::shared_ptr<SqlResultClass>& result : Results) {
        bool withRows = result->Success && !result->Empty();
        if (withRows) {
            // When no panel can be created, the statement still gets its line in the summary and
            // only its rows are not shown.
            if (SqlBrowserPanelClass* panel = View.CreateBrowserPanel(CodeControl)) {
                panel->UseConnection(Query);
                panel->RenderResult(result);
            }
        }
        wxString outcome;
        if (!result->Success) {
            outcome = IcuToWx(result->Error);
        } else {
            outcome = withRows ? ReturnedText(*result) : AffectedText(*result);
        }
        summary->AddRow({WxToIcu(wxString::Format("%d", result->LineNumber)),
                         UnicodeString(result->Query, 0, kSummaryQueryLength), WxToIcu(outcome)});
    }
    // Besides asking OnActionComplete for a layout pass, this flag turns off copying as SQL or
    // PHP, as the summary's rows come from no table.
    SummaryShown = true;
    ResultsGrid->BeginBatch();
    // Without overflow a long statement is cut at its cell's border and does not run into an empty
    // neighbour.
    ResultsGrid->SetDefaultCellOverflow(false);
    GridTable()->Show(summary);
    SizeSqlResultColumns(ResultsGrid, false);
    ResultsGrid->EndBatch();
}

// Shows a finished result that another panel's summary hands over. It starts no task and leaves
// Results and LastQuery alone.
void SqlBrowserPanelClass::RenderResult(const std::shared_ptr<SqlResultClass>& result) {
    FillGridWithSqlResult(ResultsGrid, result);
    SetResultsLabel(result->Success ? ReturnedText(*result) : IcuToWx(result->Error));
}

void SqlBrowserPanelClass::OnRefreshButton(wxCommandEvent&) {
    // Repeats the last run and not the editor's present text. The connection is also that of the
    // last run: a different choice made since then is set back by UseConnection.
    ExecuteQuery(IcuToWx(LastQuery), Query, LastQuerySingle);
}

void SqlBrowserPanelClass::OnHelpButton(wxCommandEvent&) {
    SqlBrowserHelpDialogGeneratedClass dialog(this, wxID_ANY, _("SQL Browser Help"));
    dialog.ShowModal();
}

void SqlBrowserPanelClass::OnConnectionChoice(wxCommandEvent& event) {
    // Only code completion follows the choice at once. Query keeps the connection of the shown
    // results until Check reads the selection for the next run.
    UseConnectionAt(event.GetSelection());
}

// Rebuilds both copy forms from the result on display. New objects replace the old ones, so
// columns and values of an earlier result cannot remain; after the early return both are empty,
// which disables their menu items.
void SqlBrowserPanelClass::PrepareRowCopies() {
    const std::shared_ptr<SqlResultClass>& shown = GridTable()->ShownResult();
    // The chosen forms (lines, values, syntax) stay for the panel's life.
    RowToSqlInsertClass insert;
    insert.LineMode = SqlInsertCopy.LineMode;
    SqlInsertCopy = insert;
    RowToPhpClass php;
    php.CopyValues = PhpCopy.CopyValues;
    php.ArraySyntax = PhpCopy.ArraySyntax;
    PhpCopy = php;
    if (!shown || SummaryShown || GridTable()->ShowsError()) {
        return;
    }
    PhpCopy.Columns = shown->ColumnNames;
    PhpCopy.IncludedColumns = PhpCopy.Columns;
    // The INSERT names the columns of the table itself, and only when every
    // column comes from that one table (no join, no expression).
    UnicodeString table;
    bool oneTable = !shown->ColumnOrigins.empty();
    for (const SqlColumnOriginClass& origin : shown->ColumnOrigins) {
        // Once false, oneTable stays false, so comparing with the previous column's table is
        // enough. The columns users.id and users.name give the table users; users.id with
        // orders.total, or a computed column without a table, gives none.
        oneTable = oneTable && !origin.Table.isEmpty() && !origin.Column.isEmpty() &&
                   (table.isEmpty() || table == origin.Table);
        table = origin.Table;
        SqlInsertCopy.Columns.push_back(origin.Column);
    }
    if (oneTable) {
        SqlInsertCopy.TableName = table;
        SqlInsertCopy.IncludedColumns = SqlInsertCopy.Columns;
    } else {
        // The loop has collected columns even when it failed, so they are removed again and no
        // INSERT is offered.
        SqlInsertCopy.Columns.clear();
    }
}

// Returns a menu that the caller owns. PrepareRowCopies has to run first, because the last two
// Enable calls read what it found.
wxMenu* SqlBrowserPanelClass::BuildGridMenu() {
    PrepareRowCopies();
    auto* menu = new wxMenu();
    menu->Append(ID_SQL_COPY_ALL_ROWS, _("Copy All Rows"), _("Copies all rows to the clipboard"));
    menu->Append(ID_SQL_COPY_CELL_DATA, _("Copy Cell Data"), _("Copies cell data to the clipboard"));
    menu->Append(ID_SQL_COPY_ROW, _("Copy Row"), _("Copies the entire row to the clipboard"));
    menu->Append(ID_SQL_COPY_ROW_AS_SQL, _("Copy Row As SQL"), _("Copies the entire row As SQL to the clipboard"));
    menu->Append(ID_SQL_COPY_ROW_AS_PHP, _("Copy Row As PHP"),
                 _("Copies the entire row As a PHP Array to the clipboard"));
    menu->Append(ID_SQL_OPEN_CELL_IN_NEW_BUFFER, _("Open Cell in New Buffer"),
                 _("Opens the cell data into an untitled doc"));
    menu->Enable(ID_SQL_COPY_ROW_AS_SQL, !SqlInsertCopy.TableName.isEmpty());
    menu->Enable(ID_SQL_COPY_ROW_AS_PHP, !PhpCopy.Columns.empty());
    return menu;
}

void SqlBrowserPanelClass::OnGridRightClick(wxGridEvent& event) {
    // The menu commands carry no cell, so the clicked one is stored before the menu opens.
    SelectedCol = event.GetCol();
    SelectedRow = event.GetRow();
    std::unique_ptr<wxMenu> menu(BuildGridMenu());
    // PopupMenu expects coordinates of the panel, so the position goes from the grid to the screen
    // and from there to the panel. The call returns once the menu is closed, and the menu is freed
    // after that.
    PopupMenu(menu.get(), ScreenToClient(ResultsGrid->ClientToScreen(event.GetPosition())));
}

// Returns false when the clipboard cannot be opened, for instance while another program holds it.
// The clipboard takes ownership of the data object, and each successful Open needs its Close.
bool SqlBrowserPanelClass::PutOnClipboard(const wxString& text) {
    if (!wxTheClipboard->Open()) {
        return false;
    }
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    return true;
}

// Fills two lists of equal length, one text and one kind for each column. While the grid shows an
// error or has no result, the kinds are 0, since there is no result cell to ask. The row must
// exist; the callers see to that.
void SqlBrowserPanelClass::RowCells(int row, std::vector<wxString>& cells, std::vector<unsigned char>& kinds) {
    cells.clear();
    kinds.clear();
    SqlResultGridTableClass* table = GridTable();
    const std::shared_ptr<SqlResultClass>& shown = table->ShownResult();
    for (int column = 0; column < table->GetNumberCols(); ++column) {
        cells.push_back(table->GetValue(row, column));
        bool fromResult = shown && !table->ShowsError();
        kinds.push_back(fromResult ? static_cast<unsigned char>(shown->CellKind(row, column)) : 0);
    }
}

// Writes the rows from first to last, both included. For an empty grid OnCopyAllRows passes 0 and
// -1, the loop does not run and the text is empty.
wxString SqlBrowserPanelClass::CsvOfRows(int first, int last, bool rowDelimiters) {
    wxStringOutputStream string;
    wxTextOutputStream out(string, wxEOL_UNIX);
    std::vector<wxString> cells;
    std::vector<unsigned char> kinds;
    for (int row = first; row <= last; ++row) {
        RowCells(row, cells, kinds);
        CopyOptions.WriteRow(cells, kinds, out);
        if (rowDelimiters) {
            CopyOptions.WriteRowDelimiter(out);
        }
    }
    // The text stream is flushed before the string is read, so that nothing written is left behind
    // in it.
    out.Flush();
    return string.GetString();
}

void SqlBrowserPanelClass::OnCopyAllRows(wxCommandEvent&) {
    if (SelectedCol < 0 || SelectedRow < 0) {
        return;
    }
    // Tested before the dialog opens, so nobody chooses options for a copy that is then refused. A
    // grid with exactly kMaxCopiedRows rows still passes.
    if (ResultsGrid->GetNumberRows() > kMaxCopiedRows) {
        wxMessageBox(_("There are too many rows to copy to the clipboard"), _("Copy All Rows"), wxOK | wxCENTRE);
        return;
    }
    SqlCopyDialogClass dialog(this, wxID_ANY, CopyOptions);
    if (dialog.ShowModal() != wxOK) {
        return;
    }
    wxString text = CsvOfRows(0, ResultsGrid->GetNumberRows() - 1, true);
    if (!text.empty()) {
        PutOnClipboard(text);
    }
}

void SqlBrowserPanelClass::OnCopyRow(wxCommandEvent&) {
    // The selection may date from an earlier, longer result, so the row is checked against the
    // grid as it is now.
    if (SelectedCol < 0 || SelectedRow < 0 || SelectedRow >= ResultsGrid->GetNumberRows()) {
        return;
    }
    SqlCopyDialogClass dialog(this, wxID_ANY, CopyOptions);
    if (dialog.ShowModal() != wxOK) {
        return;
    }
    // A single row is written without the row delimiter that OnCopyAllRows puts after each row.
    wxString text = CsvOfRows(SelectedRow, SelectedRow, false);
    if (!text.empty()) {
        PutOnClipboard(text);
    }
}

void SqlBrowserPanelClass::OnCopyCellData(wxCommandEvent&) {
    if (SelectedCol < 0 || SelectedRow < 0) {
        return;
    }
    wxString text = GridTable()->GetValue(SelectedRow, SelectedCol);
    // An empty cell leaves the clipboard as it was.
    if (!text.empty()) {
        PutOnClipboard(text);
    }
}

// Fetches the values of the clicked row from the result itself and not from the grid's cell texts.
// On false both lists are empty; that happens without a selection, for a summary or an error, and
// for a row beyond the end of the result.
bool SqlBrowserPanelClass::SelectedValues(std::vector<UnicodeString>& values, std::vector<unsigned char>& kinds) {
    values.clear();
    kinds.clear();
    const std::shared_ptr<SqlResultClass>& shown = GridTable()->ShownResult();
    if (SelectedCol < 0 || SelectedRow < 0 || !shown || SummaryShown || GridTable()->ShowsError() ||
        SelectedRow >= static_cast<int>(shown->RowCount())) {
        return false;
    }
    values = shown->RowTexts(static_cast<size_t>(SelectedRow));
    kinds = shown->RowKinds(static_cast<size_t>(SelectedRow));
    return true;
}

void SqlBrowserPanelClass::OnCopyRowAsSql(wxCommandEvent&) {
    // Runs again although the menu already did it, so that the command uses the result shown now.
    // It must come before SelectedValues, because it replaces SqlInsertCopy and would discard
    // values stored earlier.
    PrepareRowCopies();
    if (SqlInsertCopy.TableName.isEmpty() || !SelectedValues(SqlInsertCopy.Values, SqlInsertCopy.ValueKinds)) {
        return;
    }
    // The whole row is the starting set for the dialog. If no column or no value is included
    // afterwards, no statement is made.
    SqlInsertCopy.IncludedValues = SqlInsertCopy.Values;
    SqlInsertCopy.IncludedKinds = SqlInsertCopy.ValueKinds;
    SqlCopyAsInsertDialogClass dialog(this, wxID_ANY, SqlInsertCopy);
    if (dialog.ShowModal() == wxOK && !SqlInsertCopy.IncludedColumns.empty() &&
        !SqlInsertCopy.IncludedValues.empty()) {
        PutOnClipboard(IcuToWx(SqlInsertCopy.CreateStatement(Query.Driver)));
    }
}

void SqlBrowserPanelClass::OnCopyRowAsPhp(wxCommandEvent&) {
    PrepareRowCopies();
    if (PhpCopy.Columns.empty() || !SelectedValues(PhpCopy.Values, PhpCopy.ValueKinds)) {
        return;
    }
    // Unlike in OnCopyRowAsSql, the included values start empty here, so nothing is copied unless
    // the dialog has filled them.
    PhpCopy.IncludedValues.clear();
    SqlCopyAsPhpDialogClass dialog(this, wxID_ANY, PhpCopy);
    if (dialog.ShowModal() == wxOK && !PhpCopy.IncludedColumns.empty() && !PhpCopy.IncludedValues.empty()) {
        PutOnClipboard(IcuToWx(PhpCopy.CreatePhpArray()));
    }
}

void SqlBrowserPanelClass::OnOpenCellInNewBuffer(wxCommandEvent&) {
    if (SelectedCol < 0 || SelectedRow < 0) {
        return;
    }
    wxString text = GridTable()->GetValue(SelectedRow, SelectedCol);
    // An empty cell opens no buffer.
    if (!text.empty()) {
        View.NewTextBuffer(text);
    }
}

}  // namespace qvn
