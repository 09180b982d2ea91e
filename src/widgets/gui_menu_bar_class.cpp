/*
 * Finds the File menu by its translated title at each call instead of caching it, then inserts
 * entries ahead of a closing Exit item. Operations on single items look the id up first and ignore
 * one the bar lacks, because wxMenuBar asserts on unknown ids.
 */
#include "widgets/gui_menu_bar_class.h"

#include <wx/menu.h>

namespace qvn {

GuiMenuBarClass::GuiMenuBarClass(wxMenuBar* menuBar) : MenuBar(menuBar) {}

wxMenu* GuiMenuBarClass::FileMenu() const {
    int index = MenuBar->FindMenu(_("File"));
    return index == wxNOT_FOUND ? nullptr : MenuBar->GetMenu(index);
}

// Needs an existing File menu, so callers test FileMenu first. With Open, Save, separator, Exit
// the count is 4 and the result 2; without the separator, Exit's own index is returned.
size_t GuiMenuBarClass::InsertPosition() const {
    wxMenu* menu = FileMenu();
    size_t count = menu->GetMenuItemCount();
    if (count == 0 || menu->FindItemByPosition(count - 1)->GetId() != wxID_EXIT) {
        return count;
    }
    // Keep "Exit" (and the separator in front of it) at the end.
    return count >= 2 && menu->FindItemByPosition(count - 2)->IsSeparator() ? count - 2 : count - 1;
}

void GuiMenuBarClass::AppendToFileMenu(int menuId, const wxString& label, const wxString& help) {
    if (wxMenu* menu = FileMenu()) {
        menu->Insert(InsertPosition(), menuId, label, help);
    }
}

bool GuiMenuBarClass::IsEnabled(int menuId) {
    return MenuBar->FindItem(menuId) && MenuBar->IsEnabled(menuId);
}

void GuiMenuBarClass::Enable(int menuId, bool enable) {
    if (MenuBar->FindItem(menuId)) {
        MenuBar->Enable(menuId, enable);
    }
}

void GuiMenuBarClass::Check(int menuId, bool check) {
    wxMenuItem* item = MenuBar->FindItem(menuId);
    if (item && item->IsCheckable()) {
        item->Check(check);
    }
}

void GuiMenuBarClass::AppendSubMenuToFileMenu(wxMenu* subMenu, const wxString& label, const wxString& help) {
    if (wxMenu* menu = FileMenu()) {
        menu->Insert(InsertPosition(), wxID_ANY, label, subMenu, help);
    } else {
        delete subMenu;
    }
}

}  // namespace qvn
