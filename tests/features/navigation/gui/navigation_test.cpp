/*
 * Opens the "Select Tab" navigator on a real main frame and checks its rows and what choosing one
 * does. SelectTab sends the menu command; while the dialog opens, the modal hook copies its rows
 * and queues an answer, which the dialog's own loop then delivers. A test therefore sets Choose
 * before SelectTab and reads Shown, Items and FirstSelected afterwards. Choose and Shown carry
 * over from one call to the next within a test.
 */
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "features/navigation/navigation_view_class.h"
#include "support/main_frame_fixture.h"
#include "project/code_control/code_control_class.h"

namespace qvn_test {
namespace {

// Reads the navigator's list when it opens and answers it: activates the
// item with that text, or presses Escape.
class NavigatorHookClass : public wxModalDialogHook {
public:
    NavigatorHookClass() { Register(); }
    ~NavigatorHookClass() override { Unregister(); }
    // Any other dialog is counted in Shown too, but is answered with cancel without being
    // displayed. wxID_NONE lets the navigator open as usual.
    int Enter(wxDialog* dialog) override {
        ++Shown;
        auto* navigator = dynamic_cast<qvn::NavigationViewDialogClass*>(dialog);
        if (!navigator) {
            return wxID_CANCEL;
        }
        wxListCtrl* list = navigator->List;
        Items.clear();
        for (long i = 0; i < list->GetItemCount(); ++i) {
            Items.push_back(list->GetItemText(i));
        }
        FirstSelected = list->GetItemCount() > 0 && list->GetItemState(0, wxLIST_STATE_SELECTED);
        // A text that matches no row also gives -1, so a wrong name in Choose ends in Escape
        // instead of a hang.
        long chosen = Choose.empty() ? -1 : list->FindItem(-1, Choose);
        // Answered from inside the dialog's own modal loop.
        navigator->CallAfter([navigator, list, chosen] {
            if (chosen < 0) {
                wxKeyEvent escape(wxEVT_KEY_DOWN);
                escape.m_keyCode = WXK_ESCAPE;
                escape.SetEventObject(list);
                list->GetEventHandler()->ProcessEvent(escape);
                return;
            }
            wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
            activated.m_itemIndex = chosen;
            activated.SetEventObject(list);
            list->GetEventHandler()->ProcessEvent(activated);
        });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}

    int Shown = 0;
    std::vector<wxString> Items;
    bool FirstSelected = false;
    wxString Choose;
};

class NavigationTest : public MainFrameTest {
protected:
    // The view is registered with the factory, the hub and the frame before the frame is shown.
    NavigationTest() {
        View = new qvn::NavigationViewClass();
        Factory->FeatureViews.push_back(View);
        Hub->AddFeatureView(View);
        Frame->AttachView(View);
        Show();
    }
    void SelectTab() {
        wxCommandEvent click(wxEVT_MENU, qvn::ID_SELECT_TAB);
        Frame->GetEventHandler()->ProcessEvent(click);
        Pump(50);
    }

    qvn::NavigationViewClass* View;
    NavigatorHookClass Hook;
    TempDirClass Dir{"navigate"};
};

TEST_F(NavigationTest, NothingOpenShowsNoDialog) {
    SelectTab();
    EXPECT_EQ(0, Hook.Shown);
    EXPECT_EQ("Select Tab", Frame->GetMenuBar()->FindItem(qvn::ID_SELECT_TAB)->GetItemLabelText());
}

TEST_F(NavigationTest, ListsSortedTabsWithTheirNotebookOnlyWhenTwoAreShown) {
    wxString path = Dir.Write("zeta.php", "<?php\n");
    ASSERT_TRUE(Frame->GetCodeNotebook()->LoadPage(path));
    Frame->AddUntitledPhpPage();
    Pump(50);
    wxString untitled = Frame->GetCodeNotebook()->GetPageText(1);
    SelectTab();
    ASSERT_EQ(1, Hook.Shown);
    // The untitled page was opened second but is listed first, so the rows are sorted. It has no
    // path to show, and with one notebook no row names its notebook.
    EXPECT_EQ((std::vector<wxString>{untitled, "zeta.php - " + path}), Hook.Items);
    EXPECT_TRUE(Hook.FirstSelected);

    // Escape selects nothing.
    Frame->GetCodeNotebook()->SetSelection(1);
    Hook.Choose = "";
    SelectTab();
    // The second tab was selected before the dialog opened and still is.
    EXPECT_EQ(1, Frame->GetCodeNotebook()->GetSelection());

    Frame->GetCodeNotebook()->SetSelection(0);
    Frame->GetCodeNotebook()->GetCodeControl(0)->SetFocus();
    Pump(50);
    Frame->GetCodeNotebook()->SplitVertically();
    Pump(100);
    // The notebook suffix depends on two visible notebooks, so the split is confirmed first.
    ASSERT_EQ(2u, qvn::AuiVisibleCodeNotebooks(Frame->GetAuiManager()).size());
    SelectTab();
    ASSERT_EQ(2u, Hook.Items.size());
    for (const wxString& item : Hook.Items) {
        EXPECT_TRUE(item.EndsWith(" (Notebook 1)") || item.EndsWith(" (Notebook 2)")) << item;
    }
    EXPECT_FALSE(Hook.Items[0].Contains(" - ")) << Hook.Items[0];
}

TEST_F(NavigationTest, ChoosingAToolsPageSelectsAndFocusesIt) {
    wxAuiNotebook* tools = Frame->GetToolsNotebook();
    auto* first = new wxTextCtrl(tools, wxID_ANY, "one");
    auto* second = new wxTextCtrl(tools, wxID_ANY, "two");
    ASSERT_TRUE(View->AddToolsWindow(first, "Alpha"));
    ASSERT_TRUE(View->AddToolsWindow(second, "Beta"));
    // Starts from the second page, so that ending on the first proves the dialog switched it.
    tools->SetSelection(1);
    Pump(50);
    Hook.Choose = "Alpha";
    SelectTab();
    EXPECT_EQ(0, tools->GetSelection());
    EXPECT_EQ(first, wxWindow::FindFocus());
}

}  // namespace
}  // namespace qvn_test
