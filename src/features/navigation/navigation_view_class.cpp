/*
 * Offers a list of open pages and brings the chosen one to the front. The menu command collects
 * the visible code notebooks and runs a modal dialog over them and the two side notebooks, handing
 * it a selection object that lives on the command's stack. The dialog keeps each page's window
 * pointer in its list row; on activation it reads the pointer back, finds the notebook that holds
 * it and writes both into the selection. The command selects the page and moves the focus after
 * the dialog has ended.
 */
#include "features/navigation/navigation_view_class.h"

#include <algorithm>

#include <wx/aui/aui.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include "project/code_control/code_control_class.h"
#include "project/files/file_types.h"
#include "project/icons/file_type_icons.h"
#include "project/notebook/notebook_class.h"
#include "project/keys/shortcut_profiles.h"

namespace qvn {

namespace {

// A null notebook holds nothing, so callers can ask about the outline or tools notebook without
// testing it first.
bool HasPage(wxAuiNotebook* notebook, wxWindow* window) {
    return notebook && notebook->GetPageIndex(window) != wxNOT_FOUND;
}

bool HasPages(wxAuiNotebook* notebook) {
    return notebook && notebook->GetPageCount() > 0;
}

}  // namespace

NavigationViewDialogClass::NavigationViewDialogClass(wxWindow* parent, wxAuiManager& auiManager,
                                                     const std::vector<wxAuiNotebook*>& codeNotebooks,
                                                     wxAuiNotebook* outlineNotebook, wxAuiNotebook* toolsNotebook,
                                                     NavigationSelectionClass& selection)
    : wxDialog(parent, wxID_ANY, _("Navigate To Pane"), wxDefaultPosition, wxSize(500, 350),
               wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER),
      CodeNotebooks(codeNotebooks),
      OutlineNotebook(outlineNotebook),
      ToolsNotebook(toolsNotebook),
      Selection(selection) {
    List = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxLC_SORT_ASCENDING);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(List, 1, wxALL | wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    Centre();

    wxImageList* images = new wxImageList(16, 16, true);
    FillWithFileTypeIcons(*images);
    List->AssignImageList(images, wxIMAGE_LIST_SMALL);
    List->AppendColumn(_("Name"));

    struct Entry {
        wxString Text;
        int Image;
        wxWindow* Window;
    };
    std::vector<Entry> entries;
    auto append = [&entries](const wxString& text, int image, wxWindow* window) {
        entries.push_back({text, image, window});
    };
    // These notebooks are dereferenced without a test, so the caller must pass no null entry in
    // the vector.
    for (wxAuiNotebook* notebook : CodeNotebooks) {
        wxString paneName = auiManager.GetPane(notebook).name;
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
            wxString text = notebook->GetPageText(i);
            CodeControlClass* codeControl = dynamic_cast<CodeControlClass*>(notebook->GetPage(i));
            // An image index of -1 means no icon; pages that are not code controls keep it.
            int image = -1;
            if (codeControl) {
                // With two code notebooks, a tab titled a.php whose file name is /w/a.php in a
                // pane named left reads "a.php - /w/a.php (left)". A new editor has no file part,
                // and with a single code notebook the pane part is left out.
                if (!codeControl->IsNew()) {
                    text += " - " + codeControl->GetFileName();
                }
                image = FileTypeImageId(static_cast<FileTypeClass::FileType>(codeControl->GetFileType()));
            }
            if (CodeNotebooks.size() > 1) {
                text += " (" + paneName + ")";
            }
            append(text, image, notebook->GetPage(i));
        }
    }
    // Either of these may be null; the loop condition tests that before it asks for the page
    // count.
    for (wxAuiNotebook* notebook : {OutlineNotebook, ToolsNotebook}) {
        for (size_t i = 0; notebook && i < notebook->GetPageCount(); ++i) {
            append(notebook->GetPageText(i), -1, notebook->GetPage(i));
        }
    }
    // The list keeps its items in text order (the GTK list does not sort by itself).
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Case is ignored first and only breaks ties, so "b", "B", "a" come out as "a", "B", "b".
        // Entries with equal texts keep the order in which they were collected.
        int order = a.Text.CmpNoCase(b.Text);
        return order != 0 ? order < 0 : a.Text.Cmp(b.Text) < 0;
    });
    for (const Entry& entry : entries) {
        // InsertItem returns the row the item really got, which a self-sorting list may choose
        // differently from the one asked for. The pointer must go to that row, or a name would
        // lead to another page.
        long row = List->InsertItem(List->GetItemCount(), entry.Text, entry.Image);
        List->SetItemPtrData(row, reinterpret_cast<wxUIntPtr>(entry.Window));
    }
    if (List->GetItemCount() > 0) {
        // With a row selected and the list focused, the arrow keys and Enter work at once.
        List->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        List->SetFocus();
    }
    // Autosizing measures the items present, so it has to follow the filling.
    List->SetColumnWidth(0, wxLIST_AUTOSIZE);
    List->Bind(wxEVT_KEY_DOWN, &NavigationViewDialogClass::OnKeyDown, this);
    List->Bind(wxEVT_LIST_ITEM_ACTIVATED, &NavigationViewDialogClass::OnItemActivated, this);
}

void NavigationViewDialogClass::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        EndModal(wxID_CANCEL);
        return;
    }
    // Without Skip the list would never see the arrow keys or Enter.
    event.Skip();
}

void NavigationViewDialogClass::OnItemActivated(wxListEvent& event) {
    wxWindow* window = reinterpret_cast<wxWindow*>(List->GetItemData(event.GetIndex()));
    wxAuiNotebook* found = nullptr;
    // The row holds only the page, so its notebook is looked up again here; if none holds it, the
    // answer's notebook stays null and the command does nothing.
    for (wxAuiNotebook* notebook : CodeNotebooks) {
        if (HasPage(notebook, window)) {
            found = notebook;
            break;
        }
    }
    if (!found && HasPage(OutlineNotebook, window)) {
        found = OutlineNotebook;
    }
    if (!found && HasPage(ToolsNotebook, window)) {
        found = ToolsNotebook;
    }
    Selection.Notebook = found;
    Selection.Window = window;
    // The command compares the result of ShowModal with this same wxOK, so the two must change
    // together.
    EndModal(wxOK);
}

NavigationViewClass::NavigationViewClass() {
    Bind(wxEVT_MENU, &NavigationViewClass::OnSelectTab, this, ID_SELECT_TAB);
}

void NavigationViewClass::AddEditMenuItems(wxMenu* editMenu) {
    editMenu->Append(ID_SELECT_TAB, _("Select Tab\tCTRL+E"), _("Select Tab"));
}

void NavigationViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    AddDynamicCmd({{ID_SELECT_TAB, "Edit-Select Tab"}}, shortcuts);
}

void NavigationViewClass::OnSelectTab(wxCommandEvent&) {
    if (!AuiManager) {
        return;
    }
    if (AllCodeControls().empty() && !HasPages(ToolsNotebook) && !HasPages(OutlineNotebook)) {
        return;
    }
    std::vector<wxAuiNotebook*> codeNotebooks;
    for (NotebookClass* notebook : AuiVisibleCodeNotebooks(*AuiManager)) {
        codeNotebooks.push_back(notebook);
    }
    // The dialog holds a reference to this object, so it is declared first and outlives the
    // dialog.
    NavigationSelectionClass selection;
    NavigationViewDialogClass dialog(GetMainWindow(), *AuiManager, codeNotebooks, OutlineNotebook, ToolsNotebook,
                                     selection);
    if (dialog.ShowModal() == wxOK && selection.Notebook) {
        int index = selection.Notebook->GetPageIndex(selection.Window);
        if (index != wxNOT_FOUND) {
            selection.Notebook->SetSelection(index);
        }
        if (selection.Window) {
            selection.Window->SetFocus();
        }
    }
}

}  // namespace qvn
