// The outline on the real application: Ctrl+Shift+O outlines the current
// file, the outline follows clicks into the editors, a method typed into a
// file shows once it is re-tagged, a double click selects a declaration, Add
// outlines a class chosen in the file search dialog, a saved method shows when
// the save's re-tag ends, and a closed file's item goes.
#include <fstream>

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "features/outline/outline_view_class.h"
#include "features/outline/outline_view_panel_class.h"
#include "features/single_project/single_project_view_class.h"
#include "main_frame/main_frame_class.h"
#include "project/code_control/code_control_class.h"
#include "support/sqlite_cli.h"

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

qvn::OutlineViewClass* OutlineView() {
    for (qvn::FeatureViewClass* view : RunningApp().App.FeatureViews) {
        if (auto* outline = dynamic_cast<qvn::OutlineViewClass*>(view)) {
            return outline;
        }
    }
    return nullptr;
}

// The texts of the top-level items, top first.
std::vector<std::string> TopLevel(qvn::OutlineViewPanelClass* panel) {
    std::vector<std::string> texts;
    wxTreeCtrl* tree = panel->Tree;
    if (!tree->GetRootItem().IsOk()) {
        return texts;
    }
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(tree->GetRootItem(), cookie); child.IsOk();
         child = tree->GetNextChild(tree->GetRootItem(), cookie)) {
        texts.push_back(tree->GetItemText(child).utf8_string());
    }
    return texts;
}

// The item with that text below the item, at any depth.
wxTreeItemId FindText(wxTreeCtrl* tree, const wxTreeItemId& item, const wxString& text) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk(); child = tree->GetNextChild(item, cookie)) {
        if (tree->GetItemText(child) == text) {
            return child;
        }
        wxTreeItemId found = FindText(tree, child, text);
        if (found.IsOk()) {
            return found;
        }
    }
    return wxTreeItemId();
}

void ClickInto(wxWindow* window) {
    wxUIActionSimulator simulator;
    simulator.MouseMove(window->GetScreenPosition() + wxPoint(60, 40));
    RunFor(50);
    simulator.MouseClick();
    RunFor(200);
}

}  // namespace

TEST(ApplicationOutline, FollowsTheEditorsAndJumps) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    const wxString settings = qvn_test::TempRoot() + "settings/";
    const wxString site = qvn_test::TempRoot() + "www/outline/";
    wxFileName::Mkdir(site, 0777, wxPATH_MKDIR_FULL);
    std::ofstream(site.ToStdString() + "first.php") << "<?php\nclass First {\n  function one() {}\n\n}\n";
    std::ofstream(site.ToStdString() + "second.php") << "<?php\nfunction helper() {}\nclass Second extends First {}\n";
    qvn_test::TestProjectViewClass::ChosenDirectory = qvn_test::TempRoot() + "www/outline";
    wxCommandEvent project(wxEVT_MENU, qvn::ID_MENU_NEW_PROJECT);
    RunningApp().GetTopWindow()->ProcessWindowEvent(project);
    const std::string classes = "SELECT DISTINCT identifier FROM resources WHERE type = 0 AND identifier IN "
                                "('First', 'Second') ORDER BY 1";
    ASSERT_TRUE(RunUntil([&] { return qvn_test::SqliteCli(settings + "tags.db", classes) == "First\nSecond\n"; },
                         20000));
    ASSERT_TRUE(RunUntil([&] { return !app.App.SequenceRunner.IsRunning(); }, 10000));

    qvn::OutlineViewClass* view = OutlineView();
    ASSERT_NE(view, nullptr);
    qvn::CodeControlClass* first = nullptr;
    qvn::CodeControlClass* second = nullptr;
    ASSERT_TRUE(view->LoadCodeControl(site + "first.php", first));
    ASSERT_TRUE(view->LoadCodeControl(site + "second.php", second));
    ClickInto(second);
    ASSERT_EQ(view->GetCurrentCodeControl(), second);

    // Ctrl+Shift+O: the current file's items.
    wxUIActionSimulator simulator;
    simulator.Char('O', wxMOD_CONTROL | wxMOD_SHIFT);
    ASSERT_TRUE(RunUntil([&] { return view->FindPanel() && !TopLevel(view->FindPanel()).empty(); }, 10000));
    qvn::OutlineViewPanelClass* panel = view->FindPanel();
    EXPECT_EQ(TopLevel(panel), (std::vector<std::string>{"second.php"}));
    EXPECT_TRUE(FindText(panel->Tree, panel->Tree->GetRootItem(), "helper()").IsOk());

    // A click into the other file's editor brings its items to the top.
    view->LoadCodeControl(site + "first.php", first);
    ClickInto(first);
    ASSERT_TRUE(RunUntil([&] { return TopLevel(panel).size() == 2 && TopLevel(panel)[0] == "first.php"; }, 10000));

    // A method typed into the first file shows after its re-tagging and a click back into it.
    first->GotoPos(first->PositionFromLine(3));
    first->SetFocus();
    RunFor(100);
    for (const char* piece : {"function fresh() {}"}) {
        simulator.Text(piece);
    }
    RunFor(300);
    const std::string fresh = "SELECT COUNT(*) FROM resources WHERE identifier = 'fresh'";
    ASSERT_TRUE(RunUntil([&] { return qvn_test::SqliteCli(settings + "tags.db", fresh) != "0\n"; }, 20000));
    view->LoadCodeControl(site + "second.php", second);
    ClickInto(second);
    view->LoadCodeControl(site + "first.php", first);
    ClickInto(first);
    ASSERT_TRUE(RunUntil([&] { return FindText(panel->Tree, panel->Tree->GetRootItem(), "fresh()").IsOk(); }, 10000));

    // A double click on it selects its declaration.
    wxTreeItemId item = FindText(panel->Tree, panel->Tree->GetRootItem(), "fresh()");
    wxRect rect;
    ASSERT_TRUE(panel->Tree->GetBoundingRect(item, rect, true));
    simulator.MouseMove(panel->Tree->ClientToScreen(rect.GetPosition() + wxPoint(5, rect.height / 2)));
    RunFor(50);
    simulator.MouseDblClick();
    ASSERT_TRUE(RunUntil([&] {
        int start = 0, end = 0;
        return first->GetSelectionByCharacterPosition(start, end) &&
               first->GetText().Mid(start, end - start) == "fresh";
    }, 5000));

    // Add, a class name, Enter: the class is outlined. The keys go in once
    // the dialog's own loop runs.
    bool typed = false;
    auto typeIntoDialog = [&](wxCommandEvent& event) {
        wxTheApp->CallAfter([&] {
            RunFor(300);
            simulator.Text("Second");
            RunFor(300);
            simulator.Char(WXK_RETURN);
            typed = true;
        });
        event.Skip();
    };
    panel->AddButton->Bind(wxEVT_BUTTON, typeIntoDialog);
    wxRect button = panel->AddButton->GetScreenRect();
    simulator.MouseMove(button.GetPosition() + wxPoint(button.width / 2, button.height / 2));
    RunFor(50);
    simulator.MouseClick();
    RunFor(200);
    EXPECT_TRUE(typed);
    panel->AddButton->Unbind(wxEVT_BUTTON, typeIntoDialog);
    ASSERT_TRUE(RunUntil([&] { return panel->FindTopLevelItem("Second").IsOk(); }, 10000));
    EXPECT_EQ(TopLevel(panel)[0], "Second");

    // A method typed and saved shows when the save's re-tag ends, without a click.
    view->LoadCodeControl(site + "first.php", first);
    first->GotoPos(first->PositionFromLine(3));
    first->SetFocus();
    RunFor(100);
    simulator.Text("function later() {}");
    RunFor(300);
    simulator.Char('S', wxMOD_CONTROL);
    ASSERT_TRUE(RunUntil([&] { return !first->IsModified(); }, 5000));
    ASSERT_TRUE(RunUntil([&] { return FindText(panel->Tree, panel->Tree->GetRootItem(), "later()").IsOk(); }, 20000));

    // Closing a file removes its item.
    view->CloseCodeControl(second);
    RunFor(200);
    EXPECT_FALSE(panel->FindTopLevelItem(site + "second.php").IsOk());
    EXPECT_TRUE(panel->FindTopLevelItem(site + "first.php").IsOk());
    // The typed text is not kept: no save question at exit.
    first->SetSavePoint();
}
