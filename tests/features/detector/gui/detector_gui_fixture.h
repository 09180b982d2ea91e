// A frame with the code notebooks and an Outlines notebook, the detector
// feature and view on the application hub, a temporary asset directory whose
// shipped detector scripts and skeletons are copies (so tests may change
// them), a detector database, and a probe of the published commands.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <soci/soci.h>
#include <wx/aui/auibook.h>
#include <wx/treectrl.h>

#include "features/detector/detector_actions.h"
#include "features/detector/detector_feature_class.h"
#include "features/detector/detector_panels.h"
#include "features/detector/detector_view_class.h"
#include "support/notebook_fixture.h"
#include "project/tasks/action_class.h"
#include "project/files/assets.h"
#include "project/events.h"
#include "project/tasks/sequence_class.h"
#include "project/db/sqlite.h"
#include "project_php/globals_class.h"
#include "project_sql/sql_globals_class.h"
#include "support/app_dirs.h"
#include "support/modal_answers.h"

namespace qvn_test {

// A step that ends only when told to, so that the runner stays busy.
class HeldStepClass : public qvn::SequenceStepClass {
public:
    using SequenceStepClass::SequenceStepClass;
    // Returns without reporting completion, which is what keeps the step, and with it the runner,
    // unfinished.
    void Execute() override {}
};

// Base for the detector window tests. The constructor prepares the assets and both databases
// before it connects the view and the recording handlers. Tests then act through menu commands,
// clicks or published events and read `Opened`, `Commands` and `EndIds`. Background steps report
// through the event loop, so a test has to pump it, usually with `RunUntil` or `WaitForEnd`,
// before it checks results.
class DetectorGuiTest : public NotebookTest {
protected:
    DetectorGuiTest()
        : DbFile(Dir.Join("tags.db")), Globals(AppState, DbFile, Session), SqlGlobals(AppState),
          Feature(*Hub, Globals, SqlGlobals), View(Feature) {
        namespace fs = std::filesystem;
        WriteSettingsBootstrap(Root);
        const fs::path source = fs::path(QVN_SOURCE_DIR) / "assets";
        const fs::path assets = fs::path(Root) / "assets";
        fs::create_directories(assets);
        for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
            const fs::path name = entry.path().filename();
            // These two directories may be changed by tests and so must be real copies. Everything
            // else is only linked, which is quicker, but a write through a link would change the
            // source tree.
            if (name == "php_detectors" || name == "skeletons") {
                fs::copy(entry.path(), assets / name, fs::copy_options::recursive);
            } else {
                fs::create_directory_symlink(entry.path(), assets / name);
            }
        }
        wxString error;
        EXPECT_TRUE(qvn::SqliteOpen(Session, DbFile.GetFullPath(), error)) << error;
        EXPECT_TRUE(qvn::SqliteSqlScript(qvn::ResourceSqlSchemaAsset(), Session, error)) << error;
        // The call-stack builder needs an indexed tag cache.
        Session << "INSERT INTO resources (key, identifier, type) VALUES ('Some', 'Some', 0)";
        // The name is kept in `Globals` as well as used for opening, because tests reach the same
        // file through it, for instance to reopen it or to add rows from outside.
        Globals.DetectorCacheDbFileName = wxFileName(Dir.Join("detectors.db"));
        EXPECT_TRUE(qvn::SqliteOpen(Globals.UrlTagSession, Globals.DetectorCacheDbFileName.GetFullPath()));
        EXPECT_TRUE(qvn::SqliteSqlScript(qvn::DetectorSqlSchemaAsset(), Globals.UrlTagSession, error)) << error;
        Globals.Environment.Php.PhpExecutablePath = "/usr/bin/php";
        Globals.Environment.Php.Installed = true;

        Outlines = new wxAuiNotebook(Frame, wxID_ANY);
        Aui.AddPane(Outlines, wxAuiPaneInfo().Right().Name("outlines").Hide());
        Aui.Update();
        // The null arguments stand for parts of the frame that these tests do without.
        View.InitWindow(StatusBar, nullptr, Outlines, &Aui, nullptr, nullptr, nullptr, nullptr);
        Hub->EventSink.PushHandler(&Probe);
        Pool.AddEventHandler(&Ends);
        // `Ends` listens to both pools, so `EndIds` holds completions from either one in the order
        // they arrive.
        SequencePool.AddEventHandler(&Ends);
        SequencePool.AddEventHandler(&Feature);
        // `Skip` lets the event travel on after it is recorded, so the probe does not take
        // commands away from the handlers behind it.
        Probe.Bind(qvn::EVENT_CMD_FILE_OPEN, [this](qvn::OpenFileCommandEventClass& event) {
            Opened.push_back(event.FullPath);
            event.Skip();
        });
        Probe.Bind(qvn::EVENT_CMD_RUN_COMMAND, [this](wxCommandEvent& event) {
            Commands.push_back(event.GetString());
            event.Skip();
        });
        Ends.Bind(qvn::EVENT_ACTION_COMPLETE, [this](qvn::ActionEventClass& event) {
            EndIds.push_back(event.GetId());
            event.Skip();
        });
    }
    // The order matters. The runner is stopped and both pools are shut down first, so no
    // background step is left that could report to a handler or use a database. Only then are the
    // handlers removed, and the databases are closed last.
    ~DetectorGuiTest() override {
        if (Runner.IsRunning()) {
            Runner.Stop();
        }
        SequencePool.Shutdown();
        Pool.Shutdown();
        SequencePool.RemoveEventHandler(&Feature);
        SequencePool.RemoveEventHandler(&Ends);
        Pool.RemoveEventHandler(&Ends);
        Hub->EventSink.RemoveHandler(&Probe);
        Globals.Close();
    }

    // A project with one source; hosted under url when that is not empty.
    void AddProject(const wxString& root, const wxString& url = wxString(), const wxString& label = "project") {
        qvn::ProjectClass project;
        if (!root.empty()) {
            project.AddSource(root);
        }
        project.Label = label;
        AppState.Projects.push_back(project);
        if (!url.empty()) {
            Globals.Environment.Apache.SetVirtualHostMapping(root, url);
        }
    }

    // Opens the kind's panel through its View command.
    qvn::DetectorPanelClass* Show(int menuId) {
        wxCommandEvent command(wxEVT_MENU, menuId);
        View.ProcessEvent(command);
        Pump(20);
        return View.FindPanel(menuId - qvn::ID_MENU_VIEW_URL_DETECTORS);
    }

    // The tree, one line per item, indented by depth.
    static std::vector<std::string> Dump(wxTreeCtrl* tree, const wxTreeItemId& item, int depth = 0) {
        std::vector<std::string> lines{std::string(depth * 2, ' ') + tree->GetItemText(item).utf8_string()};
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
             child = tree->GetNextChild(item, cookie)) {
            for (const std::string& line : Dump(tree, child, depth + 1)) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // Includes the root item, which is therefore the first line of the result.
    static std::vector<std::string> Dump(wxTreeCtrl* tree) { return Dump(tree, tree->GetRootItem()); }

    // The first item below parent (depth first) with the text.
    static wxTreeItemId Find(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& text) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
             child = tree->GetNextChild(parent, cookie)) {
            if (tree->GetItemText(child) == text) {
                return child;
            }
            const wxTreeItemId below = Find(tree, child, text);
            if (below.IsOk()) {
                return below;
            }
        }
        return wxTreeItemId();
    }
    // The item at the path of texts below the root ("Local", "a.php").
    static wxTreeItemId At(wxTreeCtrl* tree, std::initializer_list<const char*> path) {
        wxTreeItemId item = tree->GetRootItem();
        for (const char* text : path) {
            wxTreeItemIdValue cookie;
            wxTreeItemId found;
            for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
                 child = tree->GetNextChild(item, cookie)) {
                if (tree->GetItemText(child) == text) {
                    found = child;
                }
            }
            item = found;
            if (!item.IsOk()) {
                break;
            }
        }
        return item;
    }

    // The handler runs inside `ProcessWindowEvent`; the pump afterwards delivers whatever the
    // handler has queued.
    void Click(wxButton* button) {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        Pump(10);
    }

    // Runs the loop until the completion with the id came (at most 30 s).
    bool WaitForEnd(int id, size_t count = 1) {
        return RunUntil([&] { return std::count(EndIds.begin(), EndIds.end(), id) >= static_cast<long>(count); },
                        30000);
    }
    // Pumps the loop in steps of 20 ms until `done` holds or the time is up. The condition is
    // evaluated once more at the end, so a change made by the last pump still counts. A timeout
    // gives false and no failure of its own, so callers have to check the result.
    template <class Predicate>
    bool RunUntil(Predicate done, int ms) {
        wxStopWatch watch;
        while (!done() && watch.Time() < ms) {
            Pump(20);
        }
        return done();
    }

    wxFileName DbFile;
    // Declared before `Globals`, which is constructed with it, and therefore destroyed after it.
    // The same holds down the list: `Feature` needs both globals, and `View` needs `Feature`.
    soci::session Session;
    qvn::GlobalsClass Globals;
    qvn::SqlGlobalsClass SqlGlobals;
    qvn::DetectorFeatureClass Feature;
    qvn::DetectorViewClass View;
    wxAuiNotebook* Outlines = nullptr;
    // Sits on the hub's event sink and sees published commands, while `Ends` is attached to the
    // pools and sees completions.
    wxEvtHandler Probe;
    wxEvtHandler Ends;
    std::vector<wxString> Opened;
    std::vector<wxString> Commands;
    std::vector<int> EndIds;
};

}  // namespace qvn_test
