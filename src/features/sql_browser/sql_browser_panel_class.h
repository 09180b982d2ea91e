// A page of the Tools notebook that runs SQL on one connection in the
// background and shows what came back in a grid: linked to a SQL editor whose
// whole text F9 runs, or unlinked, made to run one fixed query (a table's first
// rows). One statement shows its rows as they arrive; several end in one
// summary row per statement, with a further page for each result with rows.
//
// Threads: GUI thread only. The task reaches the panel through queued events
// with the panel's id; each carries a result the panel then shares.
#pragma once

#include <memory>
#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "project/text/string_conversions.h"
#include "project_sql/database_tag_class.h"
#include "project_sql/sql_query_class.h"
#include "project_sql/sql_row_copy.h"

class wxBitmapButton;
class wxButton;
class wxChoice;
class wxGrid;
class wxGridEvent;
class wxMenu;
class wxStaticText;

namespace qvn {

class ActionEventClass;
class ActionProgressEventClass;
class CodeControlClass;
class QueryCompleteEventClass;
class SqlBrowserFeatureClass;
class SqlBrowserViewClass;
class SqlResultGridTableClass;
class StatusBarWithGaugeClass;

// The status-bar gauge that every panel's run shows.
extern const int ID_SQL_GAUGE;
// The window name by which the view finds its panels among the Tools pages.
extern const char* const SQL_BROWSER_PANEL_NAME;
// The grid menu's commands.
extern const int ID_SQL_COPY_ALL_ROWS;
extern const int ID_SQL_COPY_CELL_DATA;
extern const int ID_SQL_COPY_ROW;
extern const int ID_SQL_COPY_ROW_AS_SQL;
extern const int ID_SQL_COPY_ROW_AS_PHP;
extern const int ID_SQL_OPEN_CELL_IN_NEW_BUFFER;
// Rows "Copy All Rows" copies at most.
constexpr int kMaxCopiedRows = 2000;

class SqlBrowserPanelGeneratedClass : public wxPanel {
public:
    SqlBrowserPanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~SqlBrowserPanelGeneratedClass() override;

    wxBitmapButton* RefreshButton;
    wxBitmapButton* HelpButton;
    wxStaticText* ConnectionLabel;
    wxChoice* Connection;
    wxStaticText* ResultsLabel;
    wxGrid* ResultsGrid;

protected:
    virtual void OnRefreshButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHelpButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnConnectionChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void OnGridRightClick(wxGridEvent& event);
};

// "SQL Browser Help": a text, the manual's link and OK.
class SqlBrowserHelpDialogGeneratedClass : public wxDialog {
public:
    SqlBrowserHelpDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title);
};

class SqlBrowserPanelClass : public SqlBrowserPanelGeneratedClass {
public:
    // Registers with the app's first pool and fills the connection choice.
    SqlBrowserPanelClass(wxWindow* parent, int id, StatusBarWithGaugeClass* gauge, const DatabaseTagClass& query,
                         SqlBrowserFeatureClass& feature, SqlBrowserViewClass& view);
    ~SqlBrowserPanelClass() override;

    // The labels of the enabled connections; the first selected and given to
    // the completion provider.
    void FillConnectionList();
    void LinkToCodeControl(CodeControlClass* codeControl);
    // Takes the editor's text and the chosen connection; false when there is
    // no editor, no text or no valid choice.
    bool Check();
    // Runs the linked editor's text; an empty editor, no connection or a run
    // still going is refused with a message box.
    void Execute();
    // Runs the given text on the connection (one statement that is never split
    // when singleStatement); refused like Execute while a run is going.
    void ExecuteQuery(const wxString& sql, const DatabaseTagClass& connection, bool singleStatement = false);
    // Makes the connection the panel's own: the one its refresh runs on, the
    // one its choice shows (the first of that label) and the one its page's
    // title names.
    void UseConnection(const DatabaseTagClass& connection);
    // Shows the results of the ended run (one, or the summary of several).
    void RenderAllResults();
    // Shows one result with rows in this panel's grid and its label.
    void RenderResult(const std::shared_ptr<SqlResultClass>& result);

    bool IsRunning() const { return RunningActionId >= 0; }
    // Forgets the run (the view cancels its task): gauge removed, idle.
    void StopRunning();
    // The results label says "Stopped" (the user stopped the run).
    void ShowStopped();
    // The table behind the grid.
    SqlResultGridTableClass* GridTable() const;

    int SelectedCol;
    int SelectedRow;
    DatabaseTagClass Query;
    // The page's title without the connection (the editor's tab text, or the
    // table's name); the tab shows it with the label of Query.
    wxString PageTitle;
    UnicodeString LastQuery;
    // The pool's id of the running task; -1 when idle (the pool's ids start at 0).
    int RunningActionId;
    std::vector<std::shared_ptr<SqlResultClass>> Results;
    CodeControlClass* CodeControl;
    StatusBarWithGaugeClass* Gauge;
    SqlBrowserFeatureClass& Feature;
    SqlBrowserViewClass& View;
    int Id;
    SqlCopyOptionsClass CopyOptions;
    RowToSqlInsertClass SqlInsertCopy;
    RowToPhpClass PhpCopy;

    // ---- the grid's copy menu -------------------------------------------------
    // The six commands for the shown result: "Copy Row As SQL" only when every
    // column comes from the one table, "Copy Row As PHP" only for a result's
    // rows (not a summary, not an error). The caller owns the menu.
    wxMenu* BuildGridMenu();
    // The shown result's columns for the two row forms (origin names for the
    // INSERT, the one table or none); both left empty for a summary or an error.
    void PrepareRowCopies();
    void OnCopyAllRows(wxCommandEvent& event);
    void OnCopyCellData(wxCommandEvent& event);
    void OnCopyRow(wxCommandEvent& event);
    void OnCopyRowAsSql(wxCommandEvent& event);
    void OnCopyRowAsPhp(wxCommandEvent& event);
    void OnOpenCellInNewBuffer(wxCommandEvent& event);
    // Replaces the clipboard's text; false when the clipboard cannot be opened.
    static bool PutOnClipboard(const wxString& text);

protected:
    void OnGridRightClick(wxGridEvent& event) override;
    void OnRefreshButton(wxCommandEvent& event) override;
    void OnHelpButton(wxCommandEvent& event) override;
    void OnConnectionChoice(wxCommandEvent& event) override;

private:
    void OnQueryRows(QueryCompleteEventClass& event);
    void OnQueryComplete(QueryCompleteEventClass& event);
    void OnActionProgress(ActionProgressEventClass& event);
    void OnActionComplete(ActionEventClass& event);
    // Creates, initialises and queues the task; false when it had nothing to run.
    bool Start(bool singleStatement);
    void ShowRefusal();
    void SetResultsLabel(const wxString& text);
    // The tab shows PageTitle with the label of Query.
    void ShowPageTitle();
    void RenderSummary();
    // Gives the completion provider the enabled connection at that choice index.
    void UseConnectionAt(int index);
    // The cells of a grid row and their kinds, from the shown result.
    void RowCells(int row, std::vector<wxString>& cells, std::vector<unsigned char>& kinds);
    wxString CsvOfRows(int first, int last, bool rowDelimiters);
    // Fills Values of a row record from SelectedRow.
    bool SelectedValues(std::vector<UnicodeString>& values, std::vector<unsigned char>& kinds);


    // The last run's text was one program-built statement.
    bool LastQuerySingle;
    // The running task streams its one statement's rows into the grid.
    bool Streaming;
    // The grid shows the streamed rows of the running statement.
    bool StreamShown;
    // The grid shows a summary of several statements.
    bool SummaryShown;
};

// The tab text of a result page: its title and the label of the connection
// it runs on, "title (label)"; either alone when the other is empty.
wxString SqlResultPageTitle(const wxString& title, const wxString& connectionLabel);

}  // namespace qvn
