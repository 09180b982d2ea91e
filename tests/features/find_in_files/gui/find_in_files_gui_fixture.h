// Find in files on real windows: a frame with the code notebooks, a Tools
// notebook, the status bar with gauges and a Search menu, a real hub and
// task pool, the feature and its view registered with the sink, and message
// boxes answered through a modal dialog hook.
#pragma once

#include <filesystem>
#include <functional>

#include <wx/aui/auibook.h>
#include <wx/menu.h>

#include "features/find_in_files/find_in_files_feature_class.h"
#include "features/find_in_files/find_in_files_results_panel_class.h"
#include "features/find_in_files/find_in_files_view_class.h"
#include "support/notebook_fixture.h"
#include "project/code_control/code_control_class.h"
#include "project/events.h"
#include "support/modal_answers.h"

namespace qvn_test {

class FindInFilesGuiTest : public NotebookTest {
protected:
    FindInFilesGuiTest() : Feature(*Hub), View(Feature) {
        // The shipped icons beside the test's program directories.
        std::error_code ignored;
        std::filesystem::create_directory_symlink(QVN_SOURCE_DIR "/assets", Root + "assets", ignored);
        Tools = new wxAuiNotebook(Frame, qvn::ID_TOOLS_NOTEBOOK);
        Aui.AddPane(Tools, wxAuiPaneInfo().Bottom().Name("tools").Hide());
        Aui.Update();
        MenuBar = new wxMenuBar();
        SearchMenu = new wxMenu();
        MenuBar->Append(SearchMenu, "&Search");
        Frame->SetMenuBar(MenuBar);
        View.InitWindow(StatusBar, Tools, nullptr, &Aui, MenuBar, nullptr, nullptr, nullptr);
        View.AddSearchMenuItems(SearchMenu);
        Hub->EventSink.PushHandler(&View);
        Pool.AddEventHandler(&View);
    }
    ~FindInFilesGuiTest() override {
        Pool.RemoveEventHandler(&View);
        Hub->EventSink.RemoveHandler(&View);
        while (Tools->GetPageCount() > 0) {
            Tools->DeletePage(0);
        }
        Pool.StopAll();
        Pump(20);
    }

    // Opens the file in the first notebook and gives its editor the focus.
    qvn::CodeControlClass* Open(const wxString& path) {
        EXPECT_TRUE(Book(1)->LoadPage(path, true)) << path;
        qvn::CodeControlClass* control = Book(1)->GetCurrentCodeControl();
        Focus(control);
        return control;
    }
    void Focus(qvn::CodeControlClass* control) {
        control->SetFocus();
        PumpUntil([&] { return wxWindow::FindFocus() == control; }, 5000);
    }

    // A new results page as the view makes one, without the dialog.
    qvn::FindInFilesResultsPanelClass* NewPanel() {
        auto* panel = new qvn::FindInFilesResultsPanelClass(Tools, &View, StatusBar, Pool);
        EXPECT_TRUE(View.AddToolsWindow(panel, "Find In Files Results"));
        return panel;
    }
    // A request over the directory with the filter.
    static qvn::FindInFilesClass Request(const wxString& expression, const wxString& directory,
                                         const wxString& filter = "*", int mode = qvn::FinderClass::EXACT) {
        qvn::FindInFilesClass request(qvn::WxToIcu(expression), mode);
        request.Source.RootDirectory = wxFileName::DirName(directory);
        request.Source.SetIncludeWildcards(filter);
        return request;
    }
    // Searches and waits for the end of the search.
    qvn::FindInFilesResultsPanelClass* Search(const qvn::FindInFilesClass& request) {
        qvn::FindInFilesResultsPanelClass* panel = NewPanel();
        panel->Find(request, false);
        EXPECT_TRUE(WaitIdle(panel));
        return panel;
    }
    // The search's hits and its end are posted before its completion, which
    // ends the run: all handled once the panel stops running.
    bool WaitIdle(qvn::FindInFilesResultsPanelClass* panel) {
        return PumpUntil([&] { return !panel->IsRunning(); }, 10000);
    }
    static wxString Cell(qvn::FindInFilesResultsPanelClass* panel, int row, int column) {
        wxVariant value;
        panel->ResultsList->GetValue(value, row, column);
        return value.GetString();
    }
    // The selection of the editor, as UTF-16 offsets.
    static std::pair<int, int> Selection(qvn::CodeControlClass* control) {
        int start = -1;
        int end = -1;
        control->GetSelectionByCharacterPosition(start, end);
        return {start, end};
    }

    qvn::FindInFilesFeatureClass Feature;
    qvn::FindInFilesViewClass View;
    wxAuiNotebook* Tools;
    wxMenuBar* MenuBar;
    wxMenu* SearchMenu;
    ModalAnswersClass Answers;
};

}  // namespace qvn_test
