/*
 * Turns menu commands, editor events and requests to open a table into work for the result pages
 * of the Tools notebook. Handlers that need a panel look it up afresh through Panels() and match
 * it by its linked editor, so a page closed meanwhile is never reached through a stale pointer. F9
 * leads through OnRunQueriesMenu to the panel's Execute, and the stop command, the closing of a
 * page and the app's exit all end a run through CancelRun. The connections dialog changes the tag
 * list shared through the feature, and on OK the panels, the saved preferences and the metadata
 * discovery follow it in that order.
 */
#include "features/sql_browser/sql_browser_view_class.h"

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/config.h>
#include <wx/menu.h>

#include "features/sql_browser/sql_browser_panel_class.h"
#include "features/sql_browser/sql_connection_dialogs.h"
#include "features/sql_browser/table_definition_panel_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/app/app_events.h"
#include "project/app/command_events.h"
#include "project/code_control/editor_events.h"
#include "project/view/pane_ids.h"
#include "project/files/file_types.h"
#include "project/icons/image_assets.h"
#include "project_php/cache_db_version_action_class.h"
#include "project_sql/sql_globals_class.h"
#include "project_sql/sql_meta_data_discover_action_class.h"
#include "project_sql/sql_statements.h"

namespace qvn {

// Drawn once at program start and then fixed, so OnCmdTableDefinitionOpen can find the page it
// opened earlier by this id.
const int ID_TABLE_DEFINITION_PANEL = wxNewId();

// Each Bind here has its twin in the destructor with the same event, method and id; a handler
// added to one must be added to the other. New and opened files share one handler, because both
// kinds of editor need the same language support. The completion provider refers to the feature's
// SqlGlobals, so the feature must outlive the view.
SqlBrowserViewClass::SqlBrowserViewClass(SqlBrowserFeatureClass& feature)
    : Feature(feature), CodeCompletionProvider(feature.SqlGlobals) {
    Bind(wxEVT_MENU, &SqlBrowserViewClass::OnSqlBrowserMenu, this, ID_MENU_SQL_BROWSER);
    Bind(wxEVT_MENU, &SqlBrowserViewClass::OnSqlConnectionsMenu, this, ID_MENU_SQL_CONNECTIONS);
    Bind(wxEVT_MENU, &SqlBrowserViewClass::OnRunQueriesMenu, this, ID_MENU_RUN_QUERIES);
    Bind(wxEVT_MENU, &SqlBrowserViewClass::OnDetectSqlMetaDataMenu, this, ID_MENU_DETECT_SQL_META_DATA);
    Bind(wxEVT_MENU, &SqlBrowserViewClass::OnStopQueriesMenu, this, ID_MENU_STOP_QUERIES);
    Bind(wxEVT_UPDATE_UI, &SqlBrowserViewClass::OnStopQueriesUpdateUi, this, ID_MENU_STOP_QUERIES);
    Bind(EVENT_APP_FILE_FOCUSED, &SqlBrowserViewClass::OnAppFileFocused, this);
    Bind(EVENT_APP_FILE_CLOSED, &SqlBrowserViewClass::OnAppFileClosed, this);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &SqlBrowserViewClass::OnToolsNotebookPageClose, this, ID_TOOLS_NOTEBOOK);
    Bind(EVENT_APP_EXIT, &SqlBrowserViewClass::OnAppExit, this);
    Bind(EVENT_CMD_DB_TABLE_DATA_OPEN, &SqlBrowserViewClass::OnCmdTableDataOpen, this);
    Bind(EVENT_CMD_DB_TABLE_DEFINITION_OPEN, &SqlBrowserViewClass::OnCmdTableDefinitionOpen, this);
    Bind(EVENT_APP_FILE_NEW, &SqlBrowserViewClass::OnAppFileOpened, this);
    Bind(EVENT_APP_FILE_OPENED, &SqlBrowserViewClass::OnAppFileOpened, this);
}

SqlBrowserViewClass::~SqlBrowserViewClass() {
    Unbind(wxEVT_MENU, &SqlBrowserViewClass::OnSqlBrowserMenu, this, ID_MENU_SQL_BROWSER);
    Unbind(wxEVT_MENU, &SqlBrowserViewClass::OnSqlConnectionsMenu, this, ID_MENU_SQL_CONNECTIONS);
    Unbind(wxEVT_MENU, &SqlBrowserViewClass::OnRunQueriesMenu, this, ID_MENU_RUN_QUERIES);
    Unbind(wxEVT_MENU, &SqlBrowserViewClass::OnDetectSqlMetaDataMenu, this, ID_MENU_DETECT_SQL_META_DATA);
    Unbind(wxEVT_MENU, &SqlBrowserViewClass::OnStopQueriesMenu, this, ID_MENU_STOP_QUERIES);
    Unbind(wxEVT_UPDATE_UI, &SqlBrowserViewClass::OnStopQueriesUpdateUi, this, ID_MENU_STOP_QUERIES);
    Unbind(EVENT_APP_FILE_FOCUSED, &SqlBrowserViewClass::OnAppFileFocused, this);
    Unbind(EVENT_APP_FILE_CLOSED, &SqlBrowserViewClass::OnAppFileClosed, this);
    Unbind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &SqlBrowserViewClass::OnToolsNotebookPageClose, this, ID_TOOLS_NOTEBOOK);
    Unbind(EVENT_APP_EXIT, &SqlBrowserViewClass::OnAppExit, this);
    Unbind(EVENT_CMD_DB_TABLE_DATA_OPEN, &SqlBrowserViewClass::OnCmdTableDataOpen, this);
    Unbind(EVENT_CMD_DB_TABLE_DEFINITION_OPEN, &SqlBrowserViewClass::OnCmdTableDefinitionOpen, this);
    Unbind(EVENT_APP_FILE_NEW, &SqlBrowserViewClass::OnAppFileOpened, this);
    Unbind(EVENT_APP_FILE_OPENED, &SqlBrowserViewClass::OnAppFileOpened, this);
}

// The text after the tab in a label is the accelerator that wxWidgets installs for the item. The
// menu bar owns the menu once it is appended.
void SqlBrowserViewClass::AddNewMenu(wxMenuBar* menuBar) {
    auto* menu = new wxMenu();
    menu->Append(ID_MENU_SQL_BROWSER, _("SQL Browser\tSHIFT+F9"), _("Open a window for SQL browsing"));
    menu->Append(ID_MENU_SQL_CONNECTIONS, _("SQL Connections\tCTRL+F9"),
                 _("Show & Pick The SQL Connections that this project uses"));
    menu->Append(ID_MENU_RUN_QUERIES, _("Run Queries in SQL Browser\tF9"),
                 _("Execute the query that is currently in the SQL Browser"));
    menu->Append(ID_MENU_DETECT_SQL_META_DATA, _("Detect SQL Meta Data"),
                 _("Detect SQL Meta data so that it is made available to code completion"));
    menu->Append(ID_MENU_STOP_QUERIES, _("Stop Queries"), _("Stop the queries that are running in the SQL Browser"));
    menuBar->Append(menu, _("SQL"));
}

// The tool has the same id as the menu item, so OnStopQueriesMenu and OnStopQueriesUpdateUi serve
// both, and the two are enabled and greyed together.
void SqlBrowserViewClass::AddToolBarItems(wxAuiToolBar* toolBar) {
    toolBar->AddTool(ID_MENU_STOP_QUERIES, _("Stop Queries"), BitmapImageAsset("stop"),
                     _("Stop the queries that are running in the SQL Browser"));
}

// Goes through the pages once. A running page in front wins at once; otherwise the first running
// page is kept until one linked to the current editor replaces it. With A (unlinked) and B (linked
// to the editor) both running and neither in front, A is chosen first and then gives way to B.
SqlBrowserPanelClass* SqlBrowserViewClass::RunningPanelToStop() const {
    std::vector<SqlBrowserPanelClass*> panels = Panels();
    wxAuiNotebook* notebook = GetToolsNotebook();
    // The selection is -1 in a notebook without pages, which must not reach GetPage.
    wxWindow* front = notebook && notebook->GetSelection() >= 0 ? notebook->GetPage(notebook->GetSelection()) : nullptr;
    CodeControlClass* editor = GetCurrentCodeControl();
    SqlBrowserPanelClass* chosen = nullptr;
    for (SqlBrowserPanelClass* panel : panels) {
        if (!panel->IsRunning()) {
            continue;
        }
        if (panel == front) {
            return panel;
        }
        // The last test keeps the first panel of the current editor when several are linked to it.
        // Without an editor the first running panel stays chosen.
        if (!chosen || (editor && panel->CodeControl == editor && chosen->CodeControl != editor)) {
            chosen = panel;
        }
    }
    return chosen;
}

// The panel is looked up again here, since the run may have ended after the command was last
// enabled; then nothing happens.
void SqlBrowserViewClass::OnStopQueriesMenu(wxCommandEvent&) {
    if (SqlBrowserPanelClass* panel = RunningPanelToStop()) {
        CancelRun(panel);
        panel->ShowStopped();
    }
}

void SqlBrowserViewClass::OnStopQueriesUpdateUi(wxUpdateUIEvent& event) {
    event.Enable(RunningPanelToStop() != nullptr);
}

void SqlBrowserViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    AddDynamicCmd({{ID_MENU_SQL_BROWSER, wxT("SQL-Browser")},
                   {ID_MENU_SQL_CONNECTIONS, wxT("SQL-Connections")},
                   {ID_MENU_RUN_QUERIES, wxT("SQL-Run Queries")},
                   {ID_MENU_DETECT_SQL_META_DATA, wxT("SQL-Detect SQL Meta Data")}},
                  shortcuts);
}

// The name alone decides the cast, so no window of another class may be added to the Tools
// notebook under SQL_BROWSER_PANEL_NAME.
std::vector<SqlBrowserPanelClass*> SqlBrowserViewClass::Panels() const {
    std::vector<SqlBrowserPanelClass*> panels;
    wxAuiNotebook* notebook = GetToolsNotebook();
    if (!notebook) {
        return panels;
    }
    for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
        wxWindow* page = notebook->GetPage(i);
        if (page->GetName() == SQL_BROWSER_PANEL_NAME) {
            panels.push_back(static_cast<SqlBrowserPanelClass*>(page));
        }
    }
    return panels;
}

// Does nothing for a panel that is not a page of the notebook, as while it is being built and not
// yet added. An unchanged title is not written again.
void SqlBrowserViewClass::ShowPageTitle(SqlBrowserPanelClass* panel, const wxString& title) {
    wxAuiNotebook* notebook = GetToolsNotebook();
    const int index = notebook ? notebook->GetPageIndex(panel) : wxNOT_FOUND;
    if (index != wxNOT_FOUND && notebook->GetPageText(index) != title) {
        notebook->SetPageText(index, title);
    }
}

void SqlBrowserViewClass::UpdateAuiManager() {
    if (AuiManager) {
        AuiManager->Update();
    }
}

// The title is set before the page is added because the tab takes its first text from it. A panel
// the notebook refuses is destroyed here, as its parent would otherwise keep it as a stray child.
// The caller must expect null.
SqlBrowserPanelClass* SqlBrowserViewClass::CreateBrowserPanel(CodeControlClass* codeControl) {
    wxAuiNotebook* notebook = GetToolsNotebook();
    if (!notebook) {
        return nullptr;
    }
    auto* panel = new SqlBrowserPanelClass(notebook, wxNewId(), GetStatusBarWithGauge(), DatabaseTagClass(), Feature,
                                           *this);
    panel->PageTitle = codeControl ? GetCodeNotebookTabText(codeControl) : wxString();
    if (!AddToolsWindow(panel, panel->PageTitle, SQL_BROWSER_PANEL_NAME, BitmapImageAsset("table"))) {
        panel->Destroy();
        return nullptr;
    }
    panel->LinkToCodeControl(codeControl);
    return panel;
}

void SqlBrowserViewClass::NewBuffer(const wxString& text, int fileType) {
    if (CodeControlClass* control = CreateCodeControl(wxString(), fileType)) {
        control->SetText(text);
    }
}

void SqlBrowserViewClass::NewSqlBuffer(const wxString& text) {
    NewBuffer(text, FileTypeClass::FILE_TYPE_SQL);
}

void SqlBrowserViewClass::NewTextBuffer(const wxString& text) {
    NewBuffer(text, FileTypeClass::FILE_TYPE_TEXT);
}

// The number is one more than the SQL editors now open: with two open, the new one is called "SQL
// Browser 3". Closing an editor lowers the count, so a number can come up again.
void SqlBrowserViewClass::OnSqlBrowserMenu(wxCommandEvent&) {
    int count = 1;
    for (CodeControlClass* control : AllCodeControls()) {
        if (control->GetFileType() == FileTypeClass::FILE_TYPE_SQL) {
            ++count;
        }
    }
    CodeControlClass* control =
        CreateCodeControl(wxString::Format(_("SQL Browser %d"), count), FileTypeClass::FILE_TYPE_SQL);
    if (control) {
        CreateBrowserPanel(control);
        // Adding the page may move the focus, so it is given to the editor last and the user can
        // type at once.
        control->SetFocus();
    }
}

// Runs only when the current editor holds SQL. The first panel linked to it is used again, so
// repeated runs do not pile up pages; a new one is made only when none is linked.
void SqlBrowserViewClass::OnRunQueriesMenu(wxCommandEvent&) {
    CodeControlClass* control = GetCurrentCodeControl();
    if (!control || control->GetFileType() != FileTypeClass::FILE_TYPE_SQL) {
        return;
    }
    for (SqlBrowserPanelClass* panel : Panels()) {
        if (panel->CodeControl == control) {
            panel->Execute();
            return;
        }
    }
    if (SqlBrowserPanelClass* panel = CreateBrowserPanel(control)) {
        panel->Execute();
    }
}

// The dialog works on its own copy and writes DatabaseTags only on OK, so leaving here after a
// cancel needs no undoing.
void SqlBrowserViewClass::OnSqlConnectionsMenu(wxCommandEvent&) {
    SqlConnectionListDialogClass dialog(GetMainWindow(), Feature.SqlGlobals.DatabaseTags, Feature.App.RunningThreads);
    if (wxConfigBase* config = wxConfigBase::Get()) {
        dialog.ShowOtherKinds(DatabaseTagsOfOtherKinds(*config));
    }
    // The dialog ends itself with wxOK, not with the usual wxID_OK; both sides must keep to the
    // same value.
    if (dialog.ShowModal() != wxOK) {
        return;
    }
    // The panels' choices still show the old labels, so they are refilled before anything else
    // uses the new list.
    for (SqlBrowserPanelClass* panel : Panels()) {
        panel->FillConnectionList();
    }
    Feature.SavePreferences();
    auto* discover = new SqlMetaDataDiscoverActionClass(ID_EVENT_SQL_META_DATA);
    // A queued task is left to the pool. One whose Init returns false was never queued and is
    // deleted here.
    if (discover->Init(Feature.SqlGlobals)) {
        Feature.App.RunningThreads.Queue(discover);
    } else {
        delete discover;
    }
}

void SqlBrowserViewClass::OnDetectSqlMetaDataMenu(wxCommandEvent&) {
    Feature.DetectMetaData();
}

// Brings the page linked to the focused editor to the front and links it anew. Unlinked pages have
// a null CodeControl and cannot match, since a null editor has already been turned away.
void SqlBrowserViewClass::OnAppFileFocused(CodeControlEventClass& event) {
    event.Skip();
    CodeControlClass* control = event.GetCodeControl();
    if (!control) {
        return;
    }
    for (SqlBrowserPanelClass* panel : Panels()) {
        if (panel->CodeControl == control) {
            SetFocusToToolsWindow(panel);
            panel->LinkToCodeControl(control);
            return;
        }
    }
}

// Clears the pointer in each panel linked to the closing editor, so the loop does not stop at the
// first. The page stays open with its results but no longer has a text to run.
void SqlBrowserViewClass::OnAppFileClosed(CodeControlEventClass& event) {
    event.Skip();
    for (SqlBrowserPanelClass* panel : Panels()) {
        if (panel->CodeControl == event.GetCodeControl()) {
            panel->CodeControl = nullptr;
        }
    }
}

// The order matters: StopRunning forgets RunningActionId, which CancelAction needs. An idle panel
// is left alone, so callers need not ask first.
void SqlBrowserViewClass::CancelRun(SqlBrowserPanelClass* panel) {
    if (panel->IsRunning()) {
        Feature.App.RunningThreads.CancelAction(panel->RunningActionId);
        panel->StopRunning();
    }
}

// This event comes before the page is removed, so the selection still leads to the live panel.
// Skipping it lets the notebook go on and close the page.
void SqlBrowserViewClass::OnToolsNotebookPageClose(wxAuiNotebookEvent& event) {
    event.Skip();
    wxAuiNotebook* notebook = GetToolsNotebook();
    int selection = event.GetSelection();
    if (!notebook || selection < 0 || selection >= static_cast<int>(notebook->GetPageCount())) {
        return;
    }
    wxWindow* page = notebook->GetPage(selection);
    if (page->GetName() == SQL_BROWSER_PANEL_NAME) {
        CancelRun(static_cast<SqlBrowserPanelClass*>(page));
    }
}

// Each panel is taken off the pool's event handlers before its run is cancelled, so that the
// ending task has no panel to report to while the windows go down.
void SqlBrowserViewClass::OnAppExit(wxCommandEvent& event) {
    event.Skip();
    for (SqlBrowserPanelClass* panel : Panels()) {
        Feature.App.RunningThreads.RemoveEventHandler(panel);
        CancelRun(panel);
    }
}

// Opens a new page for each request, without a linked editor, so a later focus change of an editor
// does not touch it. A hash that matches no connection opens nothing.
void SqlBrowserViewClass::OnCmdTableDataOpen(OpenDbTableCommandEventClass& event) {
    DatabaseTagClass connection;
    wxAuiNotebook* notebook = GetToolsNotebook();
    if (!notebook || !Feature.SqlGlobals.FindDatabaseTagByHash(event.ConnectionHash, connection)) {
        return;
    }
    auto* panel = new SqlBrowserPanelClass(notebook, wxNewId(), GetStatusBarWithGauge(), DatabaseTagClass(), Feature,
                                           *this);
    panel->PageTitle = event.DbTableName;
    if (!AddToolsWindow(panel, panel->PageTitle, SQL_BROWSER_PANEL_NAME, BitmapImageAsset("table"))) {
        panel->Destroy();
        return;
    }
    // Passing true keeps the text from being split into statements, so a table name that contains
    // a semicolon still gives one query.
    panel->ExecuteQuery(IcuToWx(SqlTableDataStatement(WxToIcu(event.DbTableName))), connection, true);
}

// One definition page serves all requests: it is brought to the front when present and made
// otherwise. Either way ShowTable then replaces what it shows, so the connection must have been
// found before.
void SqlBrowserViewClass::OnCmdTableDefinitionOpen(OpenDbTableCommandEventClass& event) {
    DatabaseTagClass connection;
    wxAuiNotebook* notebook = GetToolsNotebook();
    if (!notebook || !Feature.SqlGlobals.FindDatabaseTagByHash(event.ConnectionHash, connection)) {
        return;
    }
    auto* panel = dynamic_cast<TableDefinitionPanelClass*>(FindToolsWindow(ID_TABLE_DEFINITION_PANEL));
    if (panel) {
        SetFocusToToolsWindow(panel);
    } else {
        panel = new TableDefinitionPanelClass(notebook, ID_TABLE_DEFINITION_PANEL, Feature, *this);
        if (!AddToolsWindow(panel, _("Table Definition"), TABLE_DEFINITION_PANEL_NAME,
                            BitmapImageAsset("database-medium"))) {
            panel->Destroy();
            return;
        }
    }
    panel->ShowTable(connection, event.DbTableName);
}

// Editors receive the addresses of the view's own provider and styler, so both are shared by all
// of them and must live as long as they are in use.
void SqlBrowserViewClass::OnAppFileOpened(CodeControlEventClass& event) {
    event.Skip();
    if (CodeControlClass* control = event.GetCodeControl()) {
        control->AddCodeCompletionProvider(&CodeCompletionProvider);
        control->AddBraceMatchStyler(&BraceStyler);
    }
}

}  // namespace qvn
