/*
 * Connects the find in files menu commands to the dialog and to the results pages in the Tools
 * notebook. A confirmed dialog leaves its request in the feature, and a new panel is built, added
 * to the notebook and told to search with that request. ResultsPanels keeps plain pointers to
 * those panels, so the close handler has to drop a pointer before the notebook destroys its page.
 * The next and previous commands act on the selected page alone and do nothing when it is not one
 * of these panels.
 */
#include "features/find_in_files/find_in_files_view_class.h"

#include <algorithm>

#include <wx/aui/auibook.h>
#include <wx/menu.h>

#include "features/find_in_files/find_in_files_dialog_class.h"
#include "features/find_in_files/find_in_files_results_panel_class.h"
#include "project/app/app_class.h"
#include "project/view/pane_ids.h"
#include "project/icons/image_assets.h"
#include "project/text/string_conversions.h"

namespace qvn {

FindInFilesViewClass::FindInFilesViewClass(FindInFilesFeatureClass& feature) : Feature(feature) {
    Bind(wxEVT_MENU, &FindInFilesViewClass::OnFindInFiles, this, ID_MENU_FIND_IN_FILES);
    Bind(wxEVT_MENU, &FindInFilesViewClass::OnNextMatch, this, ID_MENU_FIND_IN_FILES_NEXT_MATCH);
    Bind(wxEVT_MENU, &FindInFilesViewClass::OnPreviousMatch, this, ID_MENU_FIND_IN_FILES_PREVIOUS_MATCH);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &FindInFilesViewClass::OnToolsNotebookPageClose, this, ID_TOOLS_NOTEBOOK);
}

// Each Unbind repeats the event, method, object and id of its Bind in the constructor, since
// wxWidgets matches on all of them. A handler added there needs its counterpart here.
FindInFilesViewClass::~FindInFilesViewClass() {
    Unbind(wxEVT_MENU, &FindInFilesViewClass::OnFindInFiles, this, ID_MENU_FIND_IN_FILES);
    Unbind(wxEVT_MENU, &FindInFilesViewClass::OnNextMatch, this, ID_MENU_FIND_IN_FILES_NEXT_MATCH);
    Unbind(wxEVT_MENU, &FindInFilesViewClass::OnPreviousMatch, this, ID_MENU_FIND_IN_FILES_PREVIOUS_MATCH);
    Unbind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &FindInFilesViewClass::OnToolsNotebookPageClose, this, ID_TOOLS_NOTEBOOK);
}

void FindInFilesViewClass::AddSearchMenuItems(wxMenu* searchMenu) {
    // wxWidgets reads the text behind the tab as the accelerator, so a translation has to keep
    // that part intact.
    searchMenu->Append(ID_MENU_FIND_IN_FILES, _("Find In Files\tCTRL+SHIFT+F"),
                       _("Find an expression by searching entire directory contents"));
    searchMenu->Append(ID_MENU_FIND_IN_FILES_NEXT_MATCH, _("Next Find In Files Match\tALT+F3"),
                       _("Move the cursor to the next Find In Files Match"));
    searchMenu->Append(ID_MENU_FIND_IN_FILES_PREVIOUS_MATCH, _("Previous Find In Files Match\tALT+SHIFT+F3"),
                       _("Move the cursor to the previous Find In Files Match"));
}

void FindInFilesViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    AddDynamicCmd({{ID_MENU_FIND_IN_FILES, "Find-Find In Files"},
                   {ID_MENU_FIND_IN_FILES_NEXT_MATCH, "Find-Find In Files Next Match"},
                   {ID_MENU_FIND_IN_FILES_PREVIOUS_MATCH, "Find-Find In Files Previous Match"}},
                  shortcuts);
}

void FindInFilesViewClass::OnFindInFiles(wxCommandEvent&) {
    const wxString selected = GetSelectedText();
    // With nothing selected the expression of the previous request stays and the dialog opens with
    // the feature as it was left. A selection overwrites it even when the dialog is then
    // cancelled.
    if (!selected.empty()) {
        Feature.FindInFiles.Expression = WxToIcu(selected);
    }
    FindInFilesDialogClass dialog(GetMainWindow(), Feature);
    if (dialog.ShowModal() != wxID_OK || !GetToolsNotebook()) {
        return;
    }
    auto* panel = new FindInFilesResultsPanelClass(GetToolsNotebook(), this, GetStatusBarWithGauge(),
                                                   Feature.App.RunningThreads);
    const wxBitmap icon =
        BitmapImageAsset(Feature.FindInFiles.ReplaceExpression.isEmpty() ? "find-in-files" : "replace-in-files");
    // The panel is created as a child of the notebook before it becomes a page. If adding fails,
    // no page refers to it, so it is destroyed here and neither searches nor enters ResultsPanels.
    if (!AddToolsWindow(panel, _("Find In Files Results"), wxString(), icon)) {
        panel->Destroy();
        return;
    }
    panel->Find(Feature.FindInFiles, Feature.DoHiddenFiles);
    ResultsPanels.push_back(panel);
}

FindInFilesResultsPanelClass* FindInFilesViewClass::SelectedPanel() const {
    wxAuiNotebook* notebook = GetToolsNotebook();
    const int selection = notebook ? notebook->GetSelection() : wxNOT_FOUND;
    if (selection == wxNOT_FOUND) {
        return nullptr;
    }
    wxWindow* page = notebook->GetPage(selection);
    // Compares addresses only, so a page that belongs to another feature yields null without being
    // cast to a panel.
    auto found = std::find(ResultsPanels.begin(), ResultsPanels.end(), page);
    return found == ResultsPanels.end() ? nullptr : *found;
}

void FindInFilesViewClass::OnNextMatch(wxCommandEvent&) {
    if (FindInFilesResultsPanelClass* panel = SelectedPanel()) {
        panel->ShowNextHit();
    }
}

void FindInFilesViewClass::OnPreviousMatch(wxCommandEvent&) {
    if (FindInFilesResultsPanelClass* panel = SelectedPanel()) {
        panel->ShowPreviousHit();
    }
}

void FindInFilesViewClass::OnToolsNotebookPageClose(wxAuiNotebookEvent& event) {
    wxAuiNotebook* notebook = GetToolsNotebook();
    const int index = event.GetSelection();
    if (notebook && index >= 0 && index < static_cast<int>(notebook->GetPageCount())) {
        wxWindow* page = notebook->GetPage(index);
        // The page still exists while this event runs, so its search can be stopped first. Erasing
        // returns the next iterator, which is why the loop advances only in the other branch.
        for (auto it = ResultsPanels.begin(); it != ResultsPanels.end();) {
            if (*it == page) {
                (*it)->StopSearch();
                it = ResultsPanels.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Lets other handlers of the notebook see the event too, whether or not the page was a results
    // panel.
    event.Skip();
}

}  // namespace qvn
