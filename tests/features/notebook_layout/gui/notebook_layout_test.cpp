/*
 * Drives the layout commands through a real main frame and compares the files that each shown
 * notebook then holds. The constructor registers the view with the factory, the hub and the frame
 * before the frame is shown. Tests open files in the centre notebook, send menu ids straight to
 * the frame's event handler, and read the result back from the AUI manager. Each command starts
 * from the layout the previous one left, so their order matters.
 */
#include "features/notebook_layout/notebook_layout_view_class.h"
#include "support/main_frame_fixture.h"
#include "project/code_control/code_control_class.h"

namespace qvn_test {
namespace {

class LayoutTest : public MainFrameTest {
protected:
    LayoutTest() : Feature(*Hub) {
        View = new qvn::NotebookLayoutViewClass(Feature);
        Factory->FeatureViews.push_back(View);
        Hub->AddFeatureView(View);
        Frame->AttachView(View);
        Show();
    }

    // Opens the files in the centre notebook.
    void Open(std::initializer_list<const char*> names) {
        // A failed ASSERT leaves only this function, so the calling test goes on with fewer files
        // open.
        for (const char* name : names) {
            ASSERT_TRUE(Frame->GetCodeNotebook()->LoadPage(Dir.Write(name, "<?php\n")));
        }
        Pump(50);
    }

    void Command(int id) {
        wxCommandEvent click(wxEVT_MENU, id);
        Frame->GetEventHandler()->ProcessEvent(click);
        Pump(100);
    }

    // The file names per shown notebook ("" for an untitled page).
    std::vector<std::vector<wxString>> Shown() {
        std::vector<std::vector<wxString>> shown;
        for (qvn::NotebookClass* notebook : qvn::AuiVisibleCodeNotebooks(Frame->GetAuiManager())) {
            std::vector<wxString> names;
            for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
                names.push_back(wxFileName(notebook->GetCodeControl(i)->GetFileName()).GetFullName());
            }
            shown.push_back(names);
        }
        return shown;
    }

    using Layout = std::vector<std::vector<wxString>>;

    qvn::NotebookLayoutFeatureClass Feature;
    qvn::NotebookLayoutViewClass* View;
    TempDirClass Dir{"layout"};
};

TEST_F(LayoutTest, MenuAndToolsOfferTheLayouts) {
    wxMenu* view = Menu("&View");
    // The submenu is expected to be the last item of the View menu.
    wxMenuItem* sub = view->FindItemByPosition(view->GetMenuItemCount() - 1);
    ASSERT_NE(nullptr, sub->GetSubMenu());
    EXPECT_EQ("Notebook Layout", sub->GetItemLabelText());
    std::vector<int> ids;
    for (size_t i = 0; i < sub->GetSubMenu()->GetMenuItemCount(); ++i) {
        ids.push_back(sub->GetSubMenu()->FindItemByPosition(i)->GetId());
    }
    EXPECT_EQ((std::vector<int>{18501, 18502, 18503, 18504, 18505, 18499, 18500}), ids);
    wxAuiToolBar* bar = Frame->GetAuiToolBar();
    ASSERT_EQ(4, bar->GetToolCount());
    EXPECT_EQ(18505, bar->FindToolByIndex(1)->GetId());
    EXPECT_EQ(18503, bar->FindToolByIndex(2)->GetId());
    EXPECT_EQ("2 Rows, 1 Column", bar->FindToolByIndex(3)->GetLabel());
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(bar->FindToolByIndex(i)->GetBitmapBundle().IsOk()) << i;
    }
}

TEST_F(LayoutTest, LayoutsSpreadTheOpenFiles) {
    struct Case {
        std::initializer_list<const char*> Files;
        std::vector<int> Commands;
        Layout Expected;
    };
    // Two files under 18503 get a notebook each, but three stay together and the second notebook
    // gets an untitled page. Coming from 18504, the same 18503 ends differently: c.php joins a.php
    // and b.php keeps its own notebook.
    const Case cases[] = {
        {{"a.php", "b.php"}, {18503}, {{"a.php"}, {"b.php"}}},
        {{"a.php", "b.php", "c.php"}, {18503}, {{"a.php", "b.php", "c.php"}, {""}}},
        {{"a.php"}, {18504}, {{"a.php"}, {""}, {""}}},
        {{"a.php", "b.php"}, {18501}, {{"a.php"}, {"b.php"}}},
        {{"a.php", "b.php", "c.php"}, {18504, 18503}, {{"a.php", "c.php"}, {"b.php"}}},
        {{"a.php", "b.php", "c.php"}, {18502, 18505}, {{"a.php", "b.php", "c.php"}}},
    };
    for (const Case& c : cases) {
        Open(c.Files);
        for (int id : c.Commands) {
            Command(id);
        }
        EXPECT_EQ(c.Expected, Shown()) << *c.Files.begin() << " files " << c.Files.size();
        // Back to one notebook with nothing open.
        Command(18505);
        // Hidden notebooks are emptied too, so that no page reaches the next case. Page 0 is
        // deleted repeatedly because the remaining pages move down.
        for (qvn::NotebookClass* notebook : qvn::AuiAllCodeNotebooks(Frame->GetAuiManager())) {
            while (notebook->GetPageCount() > 0) {
                notebook->DeletePage(0);
            }
        }
    }
    // A reset with nothing open gives the centre notebook an untitled page.
    Command(18505);
    EXPECT_EQ((Layout{{""}}), Shown());
}

TEST_F(LayoutTest, ASplitWithoutACurrentEditorDoesNothing) {
    // No file is open here, so both commands must leave the single notebook as it is.
    Command(18499);
    Command(18500);
    EXPECT_EQ(1u, qvn::AuiVisibleCodeNotebooks(Frame->GetAuiManager()).size());
}

}  // namespace
}  // namespace qvn_test
