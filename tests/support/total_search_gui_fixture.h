// The frame with the five code notebooks and a Tools notebook on a real hub,
// the globals over the Razuv Urudav project's tags.db, the file cabinet and
// Razuv Urudav features and views wired as the application wires them, and a
// recorder of the commands the sink carries.
#pragma once

#include <wx/aui/auibook.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "features/file_cabinet/file_cabinet_view_class.h"
#include "features/total_search/total_search_view_class.h"
#include "support/notebook_fixture.h"
#include "project_php/globals_class.h"
#include "project_sql/sql_globals_class.h"
#include "support/event_loop.h"
#include "support/modal_answers.h"
#include "support/total_search_fixture.h"

namespace qvn_test {

class TotalSearchGuiTest : public NotebookTest {
protected:
    TotalSearchGuiTest()
        : Globals(AppState, Project.DbFile, Project.Session), SqlGlobals(AppState), CabinetFeature(*Hub, Globals),
          CabinetView(CabinetFeature), SearchFeature(*Hub, Globals, SqlGlobals), SearchView(SearchFeature) {
        // The real icons, so that the lists hold real images.
        std::error_code ignored;
        std::filesystem::create_directory_symlink(std::filesystem::path(QVN_SOURCE_DIR) / "assets",
                                                  std::filesystem::path(Root) / "assets", ignored);
        qvn::ProjectClass project;
        project.Label = "site";
        project.AddSource(Project.Root);
        AppState.Projects.push_back(project);
        Globals.TagCache.RegisterDefault(Globals);
        Tools = new wxAuiNotebook(Frame, wxID_ANY);
        Aui.AddPane(Tools, wxAuiPaneInfo().Bottom().Name("tools").Hide());
        Aui.Update();
        for (qvn::FeatureViewClass* view : {static_cast<qvn::FeatureViewClass*>(&CabinetView),
                                            static_cast<qvn::FeatureViewClass*>(&SearchView)}) {
            view->InitWindow(StatusBar, Tools, nullptr, &Aui, nullptr, nullptr, nullptr, nullptr);
            Hub->EventSink.PushHandler(view);
        }
        Commands.Listen(qvn::EVENT_CMD_FILE_OPEN);
        Commands.Listen(qvn::EVENT_CMD_DIRECTORY_OPEN);
        Commands.Listen(qvn::EVENT_CMD_DB_TABLE_DATA_OPEN);
        Commands.Listen(qvn::EVENT_CMD_DB_TABLE_DEFINITION_OPEN);
        Hub->EventSink.PushHandler(&Commands);
    }
    ~TotalSearchGuiTest() override {
        Hub->EventSink.RemoveHandler(&Commands);
        Hub->EventSink.RemoveHandler(&SearchView);
        Hub->EventSink.RemoveHandler(&CabinetView);
        // The pages hold statements on the project's session: they go first.
        Aui.DetachPane(Tools);
        delete Tools;
        Globals.TagCache.Clear();
    }

    // Shows the dialog modally and runs the script inside its loop; a dialog
    // still open after the script is cancelled. The code ShowModal returned.
    int RunModal(wxDialog& dialog, wxWindow* focus, const std::function<void()>& script) {
        wxTheApp->CallAfter([&] {
            Pump(100);
            if (focus) {
                focus->SetFocus();
            }
            Pump(50);
            script();
            if (dialog.IsModal()) {
                dialog.EndModal(wxID_CANCEL);
            }
        });
        return dialog.ShowModal();
    }
    void Type(const std::string& text) {
        wxUIActionSimulator simulator;
        simulator.Text(text.c_str());
        Pump(60);
    }
    void Key(int key) {
        wxUIActionSimulator simulator;
        simulator.Char(key);
        Pump(100);
    }

    TotalSearchProjectClass Project;
    qvn::GlobalsClass Globals;
    qvn::SqlGlobalsClass SqlGlobals;
    qvn::FileCabinetFeatureClass CabinetFeature;
    qvn::FileCabinetViewClass CabinetView;
    qvn::TotalSearchFeatureClass SearchFeature;
    qvn::TotalSearchViewClass SearchView;
    wxAuiNotebook* Tools = nullptr;
    EventRecorderClass Commands;
};

}  // namespace qvn_test
