// The SQL browser's windows: the "SQL" menu and its bindable commands, SQL
// editors with the result panels linked to them, the table data and table
// definition pages that Razuv Urudav asks for, the connection list, and the
// SQL completion provider and brace styler that every editor gets.
//
// Threads: GUI thread only. The view keeps no list of its panels: they are
// the Tools pages named SQL_BROWSER_PANEL_NAME, and the one page with the id
// ID_TABLE_DEFINITION_PANEL.
#pragma once

#include <vector>

#include "features/sql_browser/sql_browser_feature_class.h"
#include "features/sql_browser/sql_code_completion_provider_class.h"
#include "project/view/feature_view_class.h"

class wxAuiNotebookEvent;

namespace qvn {

class CodeControlEventClass;
class OpenDbTableCommandEventClass;
class SqlBrowserPanelClass;

enum SqlBrowserMenuIds {
    ID_MENU_SQL_BROWSER = 16199,
    ID_MENU_SQL_CONNECTIONS = 16200,
    ID_MENU_RUN_QUERIES = 16201,
    ID_MENU_DETECT_SQL_META_DATA = 16202,
    ID_MENU_STOP_QUERIES = 16203,
};

// The window id of the one table definition page.
extern const int ID_TABLE_DEFINITION_PANEL;

class SqlBrowserViewClass : public FeatureViewClass {
public:
    explicit SqlBrowserViewClass(SqlBrowserFeatureClass& feature);
    ~SqlBrowserViewClass() override;

    void AddNewMenu(wxMenuBar* menuBar) override;
    // The "Stop Queries" tool.
    void AddToolBarItems(wxAuiToolBar* toolBar) override;
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // A new panel on the Tools notebook, linked to the editor (may be null),
    // with the editor's tab text; null when the notebook refuses it.
    SqlBrowserPanelClass* CreateBrowserPanel(CodeControlClass* codeControl);
    // A new untitled SQL (or text) editor holding the text.
    void NewSqlBuffer(const wxString& text);
    void NewTextBuffer(const wxString& text);
    // Writes the title on the panel's Tools tab.
    void ShowPageTitle(SqlBrowserPanelClass* panel, const wxString& title);
    // The SQL browser pages of the Tools notebook, in page order.
    std::vector<SqlBrowserPanelClass*> Panels() const;
    // Lays the main window's panes out again.
    void UpdateAuiManager();

    void OnSqlBrowserMenu(wxCommandEvent& event);
    void OnSqlConnectionsMenu(wxCommandEvent& event);
    void OnRunQueriesMenu(wxCommandEvent& event);
    void OnDetectSqlMetaDataMenu(wxCommandEvent& event);
    // Interrupts the running statement of the SQL page in front (else of the
    // page of the current editor, else of the first page that runs); the page
    // says "Stopped". Enabled only while a page runs.
    void OnStopQueriesMenu(wxCommandEvent& event);
    void OnStopQueriesUpdateUi(wxUpdateUIEvent& event);
    void OnAppFileFocused(CodeControlEventClass& event);
    void OnAppFileClosed(CodeControlEventClass& event);
    void OnToolsNotebookPageClose(wxAuiNotebookEvent& event);
    void OnAppExit(wxCommandEvent& event);
    void OnCmdTableDataOpen(OpenDbTableCommandEventClass& event);
    void OnCmdTableDefinitionOpen(OpenDbTableCommandEventClass& event);
    void OnAppFileOpened(CodeControlEventClass& event);

    SqlBrowserFeatureClass& Feature;
    SqlCodeCompletionProviderClass CodeCompletionProvider;
    SqlBraceMatchStylerClass BraceStyler;

private:
    void NewBuffer(const wxString& text, int fileType);
    // Cancels the panel's running task and removes its gauge.
    void CancelRun(SqlBrowserPanelClass* panel);
    // The panel OnStopQueriesMenu stops; null when none runs.
    SqlBrowserPanelClass* RunningPanelToStop() const;
};

}  // namespace qvn
