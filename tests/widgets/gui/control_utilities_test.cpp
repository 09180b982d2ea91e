/*
 * Tests the menu bar adapter and the helpers for two-column lists on real wx controls, including
 * the calls that must leave everything as it was.
 */
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "support/code_control_fixture.h"
#include "widgets/control_utilities.h"
#include "widgets/gui_menu_bar_class.h"

namespace qvn_test {
namespace {

TEST(GuiMenuBar, FileItemsGoBeforeTheClosingItemAndNowhereWithoutAFileMenu) {
    wxMenuBar bar;
    wxMenu* edit = new wxMenu();
    bar.Append(edit, "&Edit");
    qvn::GuiMenuBarClass adapter(&bar);
    // The bar has only an Edit menu so far, so neither call may add anything to it.
    adapter.AppendToFileMenu(16010, "Lost", "");
    adapter.AppendSubMenuToFileMenu(new wxMenu(), "Lost too", "");
    EXPECT_EQ(nullptr, bar.FindItem(16010));
    EXPECT_EQ(0u, edit->GetMenuItemCount());

    wxMenu* file = new wxMenu();
    file->Append(16011, "First");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "Exit");
    bar.Insert(0, file, "&File");
    adapter.AppendToFileMenu(16012, "Second", "");
    // The new item goes before the separator as well: First, Second, separator, Exit.
    ASSERT_EQ(4u, file->GetMenuItemCount());
    EXPECT_EQ(16012, file->FindItemByPosition(1)->GetId());
    EXPECT_EQ(wxID_EXIT, file->FindItemByPosition(3)->GetId());
    adapter.Enable(16012, false);
    EXPECT_FALSE(adapter.IsEnabled(16012));
    // No menu has this id, which reads as disabled.
    EXPECT_FALSE(adapter.IsEnabled(16099));
}

TEST(ListRows, RowsReadBackAndBadIndexesLeaveTheStrings) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "lists");
    wxListCtrl* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    list->AppendColumn("a");
    list->AppendColumn("b");
    EXPECT_EQ(-1, qvn::GetSelectedListRow(list));
    for (int i = 0; i < 6; ++i) {
        qvn::AppendTwoColumnRow(list, wxString::Format("k%d", i), wxString::Format("v%d", i));
    }
    qvn::SetTwoColumnRow(list, "key", "value", 3);
    wxString key = "unchanged", value = "unchanged";
    qvn::GetTwoColumnRow(list, key, value, 3);
    EXPECT_EQ("key", key);
    EXPECT_EQ("value", value);
    // Six rows end at index 5, so 6 is the first bad one and the strings keep the values read
    // before.
    qvn::GetTwoColumnRow(list, key, value, 6);
    EXPECT_EQ("key", key);
    EXPECT_EQ("value", value);
    // Row 5 is selected first, yet 2 is returned: the lowest index counts.
    list->SetItemState(5, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    EXPECT_EQ(2, qvn::GetSelectedListRow(list));
    frame->Destroy();
    // Destroy() only schedules the deletion of a frame; pumping events carries it out.
    Pump(10);
}

}  // namespace
}  // namespace qvn_test
