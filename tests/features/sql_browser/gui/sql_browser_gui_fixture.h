// The SQL browser on real windows: a frame with the code notebooks, a Tools
// notebook, the status bar with gauges and a menu bar, a real hub and task
// pool, the feature and its view registered with the sink, a fixture SQLite
// database behind one enabled connection, and message boxes answered through
// a modal dialog hook.
#pragma once

#include <filesystem>
#include <string>

#include <wx/aui/auibook.h>
#include <wx/grid.h>
#include <wx/menu.h>

#include "features/sql_browser/sql_browser_feature_class.h"
#include "features/sql_browser/sql_browser_panel_class.h"
#include "features/sql_browser/sql_browser_view_class.h"
#include "features/sql_browser/sql_result_grid_class.h"
#include "support/notebook_fixture.h"
#include "project/code_control/code_control_class.h"
#include "project/events.h"
#include "project_php/globals_class.h"
#include "project_sql/sql_globals_class.h"
#include "support/modal_answers.h"
#include "support/sqlite_cli.h"

namespace qvn_test {

class SqlBrowserGuiTest : public NotebookTest {
protected:
    SqlBrowserGuiTest()
        : Globals(AppState, TagCacheFile, TagCacheSession), SqlGlobals(AppState),
          Feature(*Hub, Globals, SqlGlobals), View(Feature) {
        std::error_code ignored;
        std::filesystem::create_directory_symlink(QVN_SOURCE_DIR "/assets", Root + "assets", ignored);
        Shop = Dir.Join("shop.db");
        SqliteCli(Shop,
                  "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT, email TEXT);"
                  "INSERT INTO users VALUES(1, 'Ann', 'ann@example.org');"
                  "INSERT INTO users VALUES(2, 'O''Brien', NULL);"
                  "INSERT INTO users VALUES(3, 'Cy', 'cy@example.org');"
                  "CREATE TABLE orders(id INTEGER PRIMARY KEY, user_id INTEGER, total REAL);"
                  "CREATE INDEX orders_user ON orders(user_id);"
                  "INSERT INTO orders VALUES(1, 1, 9.5);");
        SqlGlobals.DatabaseTags.push_back(Connection("shop", Shop));
        Tools = new wxAuiNotebook(Frame, qvn::ID_TOOLS_NOTEBOOK);
        Aui.AddPane(Tools, wxAuiPaneInfo().Bottom().Name("tools").Hide());
        Aui.Update();
        MenuBar = new wxMenuBar();
        Frame->SetMenuBar(MenuBar);
        View.InitWindow(StatusBar, Tools, nullptr, &Aui, MenuBar, nullptr, nullptr, nullptr);
        View.AddNewMenu(MenuBar);
        Hub->EventSink.PushHandler(&View);
        Pool.AddEventHandler(&View);
    }
    ~SqlBrowserGuiTest() override {
        Pool.RemoveEventHandler(&View);
        Hub->EventSink.RemoveHandler(&View);
        while (Tools->GetPageCount() > 0) {
            Tools->DeletePage(0);
        }
        Pool.StopAll();
        HandleQueuedGuiEvents();
    }

    static qvn::DatabaseTagClass Connection(const char* label, const wxString& file) {
        qvn::DatabaseTagClass tag;
        tag.Label = qvn::WxToIcu(label);
        tag.FileName.Assign(file);
        return tag;
    }

    // A SQL editor with its panel, as the SQL Browser command makes them.
    qvn::SqlBrowserPanelClass* NewSqlEditor(const std::string& text) {
        wxCommandEvent command(wxEVT_MENU, qvn::ID_MENU_SQL_BROWSER);
        View.ProcessEvent(command);
        Editor = View.GetCurrentCodeControl();
        EXPECT_NE(nullptr, Editor);
        if (Editor) {
            Editor->SetText(wxString::FromUTF8(text));
        }
        std::vector<qvn::SqlBrowserPanelClass*> panels = View.Panels();
        return panels.empty() ? nullptr : panels.back();
    }
    // F9 as the menu sends it; waits for the run's end.
    bool RunQueries(qvn::SqlBrowserPanelClass* panel) {
        wxCommandEvent command(wxEVT_MENU, qvn::ID_MENU_RUN_QUERIES);
        View.ProcessEvent(command);
        return WaitIdle(panel);
    }
    // The run's end renders its results before the panel stops running.
    bool WaitIdle(qvn::SqlBrowserPanelClass* panel, int ms = 10000) {
        return PumpUntil([&] { return !panel->IsRunning(); }, ms);
    }

    static wxString Cell(wxGrid* grid, int row, int column) { return grid->GetCellValue(row, column); }
    static std::string Titles(wxGrid* grid) {
        std::string out;
        for (int column = 0; column < grid->GetNumberCols(); ++column) {
            out += (column ? "|" : "") + std::string(grid->GetColLabelValue(column).utf8_str());
        }
        return out;
    }
    static std::string Row(wxGrid* grid, int row) {
        std::string out;
        for (int column = 0; column < grid->GetNumberCols(); ++column) {
            out += (column ? "|" : "") + std::string(grid->GetCellValue(row, column).utf8_str());
        }
        return out;
    }

    wxFileName TagCacheFile;
    soci::session TagCacheSession;
    qvn::GlobalsClass Globals;
    qvn::SqlGlobalsClass SqlGlobals;
    qvn::SqlBrowserFeatureClass Feature;
    qvn::SqlBrowserViewClass View;
    wxAuiNotebook* Tools;
    wxMenuBar* MenuBar;
    wxString Shop;
    qvn::CodeControlClass* Editor = nullptr;
    ModalAnswersClass Answers;
};

}  // namespace qvn_test
