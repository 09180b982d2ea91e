/*
 * Divides the code area by re-docking existing notebook panes. A layout command resets the panes,
 * measures the area, docks the extra notebooks at an equal share and lets the AUI manager lay them
 * out; only then are the open files redistributed, because that step asks the manager which
 * notebooks are shown. The reset command takes the same path without measuring and docking, while
 * the split commands leave the work to the current notebook.
 */
#include "features/notebook_layout/notebook_layout_view_class.h"

#include <algorithm>

#include <wx/aui/aui.h>
#include <wx/menu.h>

#include "project/code_control/code_control_class.h"
#include "project/files/file_types.h"
#include "project/icons/image_assets.h"
#include "project/notebook/notebook_class.h"

namespace qvn {

namespace {

bool HoldsPage(NotebookClass* notebook, wxWindow* page) {
    return notebook->GetPageIndex(page) != wxNOT_FOUND;
}

}  // namespace

// Works in three steps: empty the hidden notebooks, pair files with shown notebooks when the
// counts match, fill what is still empty. Call it after panes were shown or hidden, since the list
// of shown notebooks is taken on entry.
void RedistributeCodeControls(std::vector<CodeControlClass*> codeControls, wxAuiManager& auiManager) {
    std::vector<NotebookClass*> shown = AuiVisibleCodeNotebooks(auiManager);
    std::vector<NotebookClass*> all = AuiAllCodeNotebooks(auiManager);
    if (shown.empty()) {
        return;
    }
    for (NotebookClass* notebook : all) {
        if (std::find(shown.begin(), shown.end(), notebook) != shown.end()) {
            continue;
        }
        // Relies on AdoptPage taking the page out of its old notebook: page 0 is then the next
        // one, until the count reaches 0.
        while (notebook->GetPageCount() > 0) {
            shown.front()->AdoptPage(notebook->GetCodeControl(0), notebook);
        }
    }
    // Only equal counts start the pairing. With 3 open files and 2 shown notebooks the files stay
    // where the loop above left them.
    if (!codeControls.empty() && codeControls.size() == shown.size()) {
        for (size_t j = 0; j < codeControls.size(); ++j) {
            for (NotebookClass* notebook : all) {
                if (notebook == shown[j]) {
                    break;
                }
                if (HoldsPage(notebook, codeControls[j])) {
                    shown[j]->AdoptPage(codeControls[j], notebook);
                    break;
                }
            }
        }
    }
    // Comes last because the moves above can empty a notebook.
    for (NotebookClass* notebook : shown) {
        if (notebook->GetPageCount() == 0) {
            notebook->AddNewPage(FileTypeClass::FILE_TYPE_PHP);
        }
    }
}

NotebookLayoutViewClass::NotebookLayoutViewClass(NotebookLayoutFeatureClass& feature) : Feature(feature) {
    // These Bind calls cover inclusive id ranges, so the two ids of a pair must stay adjacent in
    // the enum. The tool bar needs no bindings of its own: its clicks arrive as wxEVT_MENU too.
    Bind(wxEVT_MENU, &NotebookLayoutViewClass::OnSplitNotebook, this, ID_LAYOUT_SPLIT_HORIZONTALLY, ID_LAYOUT_SPLIT_VERTICALLY);
    Bind(wxEVT_MENU, &NotebookLayoutViewClass::OnRowLayout, this, ID_LAYOUT_2_ROWS, ID_LAYOUT_3_ROWS);
    Bind(wxEVT_MENU, &NotebookLayoutViewClass::OnColumnLayout, this, ID_LAYOUT_2_COLUMNS, ID_LAYOUT_3_COLUMNS);
    Bind(wxEVT_MENU, &NotebookLayoutViewClass::OnResetLayout, this, ID_LAYOUT_RESET);
}

void NotebookLayoutViewClass::AddViewMenuItems(wxMenu* viewMenu) {
    wxMenu* layoutMenu = new wxMenu();
    layoutMenu->Append(ID_LAYOUT_2_ROWS, _("2 rows, 1 Column"), _("Create 2 Notebooks, One on top of the other"));
    layoutMenu->Append(ID_LAYOUT_3_ROWS, _("3 rows, 1 Column"), _("Create 3 Notebooks, Each on top of the next"));
    layoutMenu->Append(ID_LAYOUT_2_COLUMNS, _("1 row, 2 Columns"),
                       _("Create 2 Notebooks, One to the right of the other"));
    layoutMenu->Append(ID_LAYOUT_3_COLUMNS, _("1 row, 3 Columns"),
                       _("Create 3 Notebooks, Each to the right of the other"));
    layoutMenu->Append(ID_LAYOUT_RESET, _("Reset"), _("Removes all extra notebooks"));
    layoutMenu->Append(ID_LAYOUT_SPLIT_HORIZONTALLY, _("Split Horizontally"), _("Create a new code notebook"));
    layoutMenu->Append(ID_LAYOUT_SPLIT_VERTICALLY, _("Split Vertically"), _("Create a new code notebook"));
    viewMenu->AppendSubMenu(layoutMenu, _("Notebook Layout"), _("Create Multiple Code Notebooks"));
}

void NotebookLayoutViewClass::AddToolBarItems(wxAuiToolBar* toolBar) {
    toolBar->AddSeparator();
    toolBar->AddTool(ID_LAYOUT_RESET, _("Reset"), BitmapImageAsset("layout"),
                     _("Reset view to contain only 1 Notebook"), wxITEM_NORMAL);
    toolBar->AddTool(ID_LAYOUT_2_COLUMNS, _("1 row, 2 Columns"), BitmapImageAsset("layout-2-equal-vertical"),
                     _("Create 2 Notebooks, One to the right of the other"), wxITEM_NORMAL);
    toolBar->AddTool(ID_LAYOUT_2_ROWS, _("2 Rows, 1 Column"), BitmapImageAsset("layout-2-equal-horizontal"),
                     _("Create 2 Notebooks, One on top of the other"), wxITEM_NORMAL);
}

void NotebookLayoutViewClass::OnSplitNotebook(wxCommandEvent& event) {
    CodeControlClass* codeControl;
    NotebookClass* notebook;
    // The two pointers may be read only after a true result; otherwise the command does nothing.
    if (!GetCurrentCodeControlWithNotebook(codeControl, notebook)) {
        return;
    }
    if (event.GetId() == ID_LAYOUT_SPLIT_HORIZONTALLY) {
        notebook->SplitHorizontally();
    } else {
        notebook->SplitVertically();
    }
}

void NotebookLayoutViewClass::OnRowLayout(wxCommandEvent& event) {
    ApplyLayout(event.GetId() == ID_LAYOUT_2_ROWS ? 2 : event.GetId() == ID_LAYOUT_3_ROWS ? 3 : 1, false);
}

void NotebookLayoutViewClass::OnColumnLayout(wxCommandEvent& event) {
    ApplyLayout(event.GetId() == ID_LAYOUT_2_COLUMNS ? 2 : event.GetId() == ID_LAYOUT_3_COLUMNS ? 3 : 1, true);
}

void NotebookLayoutViewClass::ApplyLayout(int count, bool columns) {
    if (!AuiManager) {
        return;
    }
    wxWindow* mainWindow = GetMainWindow();
    if (mainWindow) {
        // Holds back repainting while the panes change; a return added between here and Thaw would
        // leave the window frozen.
        mainWindow->Freeze();
    }
    AuiResetCodeNotebooks(*AuiManager);
    std::vector<NotebookClass*> all = AuiAllCodeNotebooks(*AuiManager);
    NotebookClass* first = all.empty() ? nullptr : all.front();

    // total is the length to divide, across the extent the layout leaves alone. With just a centre
    // pane of 1200 by 800, 2 columns give total 1200, across 800, part 600 and a target of 600 by
    // 800; 2 rows give a target of 1200 by 400.
    int total = 0;
    int across = 0;
    for (NotebookClass* notebook : AuiVisibleCodeNotebooks(*AuiManager)) {
        int direction = AuiManager->GetPane(notebook).dock_direction;
        wxSize size = notebook->GetSize();
        if (direction == wxAUI_DOCK_CENTER) {
            across = columns ? size.GetHeight() : size.GetWidth();
        }
        if (direction == wxAUI_DOCK_CENTER || direction == (columns ? wxAUI_DOCK_RIGHT : wxAUI_DOCK_BOTTOM)) {
            total += columns ? size.GetWidth() : size.GetHeight();
        }
    }
    float share = 1.0f / static_cast<float>(count);
    int part = static_cast<int>(share * static_cast<float>(total));
    wxSize target = columns ? wxSize(part, across) : wxSize(across, part);

    CodeControlClass* codeControl;
    NotebookClass* current;
    if (GetCurrentCodeControlWithNotebook(codeControl, current)) {
        current->SetSize(target);
    }
    // Starts at 1 because the first notebook keeps its dock; the second bound gives fewer parts
    // when fewer notebooks exist than asked for.
    for (int j = 1; j < count && j < static_cast<int>(all.size()); ++j) {
        all[j]->SetSize(target);
        wxAuiPaneInfo& pane = AuiManager->GetPane(all[j]);
        if (columns) {
            // Panes in different rows get separate docks, one behind the other, instead of sharing
            // one. For j = 1 and 2 these are rows 0 and 1 here, 3 and 4 at the bottom.
            pane.Right().Layer(0).Row(j - 1).Position(0);
        } else {
            pane.Bottom().Row(j + 2).Position(0);
        }
        pane.Gripper(false)
            .Floatable(false)
            .Resizable(true)
            .PaneBorder(false)
            .CaptionVisible(false)
            .CloseButton(false)
            .Show()
            .MinSize(target);
        if (count == 3) {
            pane.CaptionVisible(true).CloseButton(false);
        }
    }
    if (count == 3 && first) {
        AuiManager->GetPane(first).CaptionVisible(true).CloseButton(false);
    }
    if (mainWindow) {
        mainWindow->Thaw();
    }
    AuiManager->Update();
    // The minimum sizes were there for the Update above; -1 lifts them again so that the user can
    // drag the notebooks smaller than their share.
    for (int j = 0; j < count && j < static_cast<int>(all.size()); ++j) {
        AuiManager->GetPane(all[j]).MinSize(-1, -1).Resizable(true);
    }
    RedistributeCodeControls(AllCodeControls(), *AuiManager);
}

void NotebookLayoutViewClass::OnResetLayout(wxCommandEvent&) {
    if (!AuiManager) {
        return;
    }
    AuiResetCodeNotebooks(*AuiManager);
    AuiManager->Update();
    // Needs the Update before it, and collects the pages of the notebooks that the reset has
    // hidden.
    RedistributeCodeControls(AllCodeControls(), *AuiManager);
}

}  // namespace qvn
