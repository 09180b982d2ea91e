// The Tools page "Table Definition": the columns and indices of one table of a
// SQLite connection, each read by its own pragma on the panel's own pool, and
// the table's CREATE statement opened in a new SQL editor on request.
//
// Threads: GUI thread only; the pragmas answer through queued events.
#pragma once

#include <wx/panel.h>

#include "project/tasks/action_class.h"
#include "project_sql/database_tag_class.h"

class wxAuiNotebook;
class wxBitmapButton;
class wxButton;
class wxChoice;
class wxGrid;
class wxStaticText;
class wxTextCtrl;

namespace qvn {

class QueryCompleteEventClass;
class SqlBrowserFeatureClass;
class SqlBrowserViewClass;

extern const char* const TABLE_DEFINITION_PANEL_NAME;

class TableDefinitionPanelGeneratedClass : public wxPanel {
public:
    TableDefinitionPanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);
    ~TableDefinitionPanelGeneratedClass() override;

    wxBitmapButton* RefreshButton;
    wxButton* ShowSqlButton;
    wxStaticText* ConnectionLabel;
    wxChoice* Connection;
    wxStaticText* TableLabel;
    wxTextCtrl* TableName;
    wxAuiNotebook* Notebook;

protected:
    virtual void OnRefreshButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnShowSqlButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnTableNameEnter(wxCommandEvent& event) { event.Skip(); }
};

// One editable grid (edits change only the grid) filling the page.
class DefinitionGridPanelClass : public wxPanel {
public:
    DefinitionGridPanelClass(wxWindow* parent, const wxSize& size);
    wxGrid* Grid;
};

class TableDefinitionPanelClass : public TableDefinitionPanelGeneratedClass {
public:
    TableDefinitionPanelClass(wxWindow* parent, int id, SqlBrowserFeatureClass& feature, SqlBrowserViewClass& view);
    ~TableDefinitionPanelClass() override;

    // The labels of the enabled connections; selects nothing.
    void FillConnectionList();
    // Shows the name, selects the connection and queries its columns and indices.
    void ShowTable(const DatabaseTagClass& connection, const wxString& tableName);

    SqlBrowserFeatureClass& Feature;
    SqlBrowserViewClass& View;
    RunningThreadsClass RunningThreads;
    DefinitionGridPanelClass* IndicesPanel;
    DefinitionGridPanelClass* ColumnsPanel;

protected:
    void OnRefreshButton(wxCommandEvent& event) override;
    void OnShowSqlButton(wxCommandEvent& event) override;
    void OnTableNameEnter(wxCommandEvent& event) override;

private:
    void OnColumnsQueryComplete(QueryCompleteEventClass& event);
    void OnIndicesQueryComplete(QueryCompleteEventClass& event);
    void OnShowSqlQueryComplete(QueryCompleteEventClass& event);
    // A pragma's result in one page's grid (an event without one changes nothing).
    void ShowInGrid(wxGrid* grid, QueryCompleteEventClass& event);
    // Queues the one statement with the event id; nothing for an empty one.
    void Run(const UnicodeString& statement, const DatabaseTagClass& connection, int eventId);
    // The enabled connection chosen; false without a valid choice.
    bool SelectedConnection(DatabaseTagClass& connection) const;
};

}  // namespace qvn
