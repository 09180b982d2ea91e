// The main frame's File menu for the views (MenuBarClass over the frame's
// wxMenuBar). Items go before the frame's own closing "Exit" item and its
// separator when those are already in place.
//
// Threads: GUI thread only. The menu bar belongs to the frame.
#pragma once

#include "project/view/feature_view_class.h"

namespace qvn {

class GuiMenuBarClass : public MenuBarClass {
public:
    explicit GuiMenuBarClass(wxMenuBar* menuBar);

    // Nothing when the bar has no "File" menu.
    void AppendToFileMenu(int menuId, const wxString& label, const wxString& help) override;
    bool IsEnabled(int menuId) override;
    void Enable(int menuId, bool enable) override;
    void Check(int menuId, bool check) override;
    // The File menu owns the submenu; without one the submenu is deleted.
    void AppendSubMenuToFileMenu(wxMenu* subMenu, const wxString& label, const wxString& help) override;

private:
    wxMenu* FileMenu() const;
    size_t InsertPosition() const;

    wxMenuBar* MenuBar;
};

}  // namespace qvn
