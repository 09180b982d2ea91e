// Edit > "Select Tab": a list of every editor tab of the visible code
// notebooks and every page of the Outlines and Tools notebooks; choosing one
// selects that page in its notebook and gives it the focus.
//
// Threads: GUI thread only. The notebooks belong to the main frame.
#pragma once

#include <vector>

#include <wx/dialog.h>

#include "project/view/feature_view_class.h"

class wxAuiManager;
class wxAuiNotebook;
class wxKeyEvent;
class wxListCtrl;
class wxListEvent;

namespace qvn {

// The menu id of "Select Tab".
constexpr int ID_SELECT_TAB = 18699;

// The dialog's answer: the notebook holding the chosen page and the page.
struct NavigationSelectionClass {
    wxAuiNotebook* Notebook = nullptr;
    wxWindow* Window = nullptr;
};

class NavigationViewDialogClass : public wxDialog {
public:
    // Fills the list (sorted by text, the first item selected). With more
    // than one code notebook every editor item names its notebook's pane.
    NavigationViewDialogClass(wxWindow* parent, wxAuiManager& auiManager,
                              const std::vector<wxAuiNotebook*>& codeNotebooks, wxAuiNotebook* outlineNotebook,
                              wxAuiNotebook* toolsNotebook, NavigationSelectionClass& selection);

    // Escape cancels; other keys go on to the list.
    void OnKeyDown(wxKeyEvent& event);
    // Writes the answer and ends the dialog with wxOK.
    void OnItemActivated(wxListEvent& event);

    wxListCtrl* List;

private:
    std::vector<wxAuiNotebook*> CodeNotebooks;
    wxAuiNotebook* OutlineNotebook;
    wxAuiNotebook* ToolsNotebook;
    NavigationSelectionClass& Selection;
};

class NavigationViewClass : public FeatureViewClass {
public:
    NavigationViewClass();

    void AddEditMenuItems(wxMenu* editMenu) override;
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;
    // Runs the dialog and shows the chosen page; nothing when no page is open.
    void OnSelectTab(wxCommandEvent& event);
};

}  // namespace qvn
