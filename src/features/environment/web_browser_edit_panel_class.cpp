/*
 * Edits the ordered browser list on a private copy and hands it to the environment record when the
 * preferences are confirmed. The list control mirrors that copy row by row, and the handlers use a
 * row number as an index into the vector, so each change has to be made to both. Adding and
 * editing go through a modal dialog that works on a separate browser object, checks the name and
 * the file, and ends with wxOK when they are accepted. Leaving either dialog by cancelling
 * discards the pending changes.
 */
#include "features/environment/web_browser_edit_panel_class.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/filepicker.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

namespace qvn {

WebBrowserEditPanelGeneratedClass::WebBrowserEditPanelGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                     const wxPoint& pos, const wxSize& size,
                                                                     long style)
    : wxPanel(parent, id, pos, size, style) {
    Help = new wxStaticText(
        this, ID_HELP,
        _("This is the list of web browsers that Quorvin is aware of. Quorvin will be able to open web pages with any "
          "of these browsers. The name is a human friendly name that will be shown, the browser location is the full "
          "path to the web browser executable. It is possible to add multiple versions of the same browser  (two "
          "version of Firefox for example). You can add a new entry by clicking on the \"Add\" button."));
    Help->Wrap(500);
    // Creation order sets the tab order: the buttons from left to right, then the list.
    MoveDown = new wxButton(this, ID_MOVE_DOWN, _("Move Down"));
    MoveUp = new wxButton(this, ID_MOVE_UP, _("Move Up"));
    RemoveSelected = new wxButton(this, ID_REMOVE_SELECTED, _("Remove Selected"));
    EditSelected = new wxButton(this, ID_EDIT_SELECTED, _("Edit Selected"));
    AddNew = new wxButton(this, ID_ADD_NEW, _("Add New"));
    BrowserList = new wxListCtrl(this, ID_BROWSERS, wxDefaultPosition, wxDefaultSize,
                                 wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_VRULES);
    // A width of -1 leaves the width to the control; just the height gets a lower limit.
    BrowserList->SetMinSize(wxSize(-1, 250));

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (wxButton* button : {MoveDown, MoveUp, RemoveSelected, EditSelected, AddNew}) {
        buttons->Add(button, 0, wxALL, 5);
    }
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(Help, 0, wxALL, 5);
    top->Add(buttons, 0);
    top->Add(BrowserList, 1, wxALL | wxEXPAND, 5);
    SetSizer(top);
    Layout();

    // Virtual dispatch leads these bindings to the overrides in WebBrowserEditPanelClass, so the
    // derived class binds nothing itself.
    Bind(wxEVT_BUTTON, &WebBrowserEditPanelGeneratedClass::OnMoveDown, this, ID_MOVE_DOWN);
    Bind(wxEVT_BUTTON, &WebBrowserEditPanelGeneratedClass::OnMoveUp, this, ID_MOVE_UP);
    Bind(wxEVT_BUTTON, &WebBrowserEditPanelGeneratedClass::OnRemoveSelected, this, ID_REMOVE_SELECTED);
    Bind(wxEVT_BUTTON, &WebBrowserEditPanelGeneratedClass::OnEditSelected, this, ID_EDIT_SELECTED);
    Bind(wxEVT_BUTTON, &WebBrowserEditPanelGeneratedClass::OnAddNew, this, ID_ADD_NEW);
}

// EditedBrowsers is a copy of the record's list, while Environment refers to the record itself and
// is written only in TransferDataFromWindow.
WebBrowserEditPanelClass::WebBrowserEditPanelClass(wxWindow* parent, EnvironmentClass& environment)
    : WebBrowserEditPanelGeneratedClass(parent), EditedBrowsers(environment.WebBrowsers), Environment(environment) {
    BrowserList->ClearAll();
    BrowserList->InsertColumn(0, _("Web Browser Label"), wxLIST_FORMAT_LEFT, 250);
    BrowserList->InsertColumn(1, _("Web Browser Path"), wxLIST_FORMAT_LEFT, 250);
    for (size_t i = 0; i < EditedBrowsers.size(); ++i) {
        BrowserList->InsertItem(static_cast<long>(i), EditedBrowsers[i].Name);
        BrowserList->SetItem(static_cast<long>(i), 1, EditedBrowsers[i].FullPath.GetFullPath());
    }
    // Automatic sizing fits a column to its items; with no rows the initial width of 250 stays,
    // which keeps the headings readable.
    if (!EditedBrowsers.empty()) {
        SizeColumns();
    }
}

// Starting at -1 makes the search include row 0. The check against the vector's size means that a
// returned row can be used as an index into EditedBrowsers without further tests.
int WebBrowserEditPanelClass::SelectedRow() const {
    long row = BrowserList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row >= 0 && row < static_cast<long>(EditedBrowsers.size()) ? static_cast<int>(row) : -1;
}

void WebBrowserEditPanelClass::SetRow(int row, const WebBrowserClass& browser) {
    BrowserList->SetItem(row, 0, browser.Name);
    BrowserList->SetItem(row, 1, browser.FullPath.GetFullPath());
}

void WebBrowserEditPanelClass::SizeColumns() {
    BrowserList->SetColumnWidth(0, wxLIST_AUTOSIZE);
    BrowserList->SetColumnWidth(1, wxLIST_AUTOSIZE);
}

// Both rows must be valid indices. The items of the control stay in place and only their texts are
// rewritten, so the selection has to be moved by hand: moving row 2 up calls Swap(2, 1), which
// leaves row 1 selected, and a repeated click moves the same browser on. The focus returns to the
// list because the click gave it to the button.
void WebBrowserEditPanelClass::Swap(int row, int other) {
    std::swap(EditedBrowsers[row], EditedBrowsers[other]);
    SetRow(row, EditedBrowsers[row]);
    SetRow(other, EditedBrowsers[other]);
    BrowserList->SetItemState(row, 0, wxLIST_STATE_SELECTED);
    BrowserList->SetItemState(other, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    BrowserList->SetFocus();
}

void WebBrowserEditPanelClass::OnMoveUp(wxCommandEvent& event) {
    int row = SelectedRow();
    // This excludes both -1, for no selection, and row 0, which has no row above it to swap with.
    if (row > 0) {
        Swap(row, row - 1);
    } else {
        wxMessageBox(_("No browsers were selected. Please select a web browser to move."), wxMessageBoxCaptionStr,
                     wxOK | wxCENTRE);
    }
    event.Skip();
}

void WebBrowserEditPanelClass::OnMoveDown(wxCommandEvent& event) {
    int row = SelectedRow();
    // The row below must exist: with three browsers row 1 passes, as 2 < 3, and row 2 does not, as
    // 3 < 3 is false. The cast keeps the comparison signed.
    if (row >= 0 && row + 1 < static_cast<int>(EditedBrowsers.size())) {
        Swap(row, row + 1);
    } else {
        wxMessageBox(_("No browsers were selected. Please select a web browser to move."), wxMessageBoxCaptionStr,
                     wxOK | wxCENTRE);
    }
    event.Skip();
}

void WebBrowserEditPanelClass::OnRemoveSelected(wxCommandEvent& event) {
    int row = SelectedRow();
    if (row < 0) {
        wxMessageBox(_("No browsers were selected. Please select a web browser to remove."), wxMessageBoxCaptionStr,
                     wxOK | wxCENTRE);
    } else {
        // Erasing from both sides keeps the numbering aligned: after row 1 of three is removed,
        // the former row 2 is row 1 in the vector and in the control.
        EditedBrowsers.erase(EditedBrowsers.begin() + row);
        BrowserList->DeleteItem(row);
    }
    event.Skip();
}

void WebBrowserEditPanelClass::OnEditSelected(wxCommandEvent& event) {
    int row = SelectedRow();
    if (row < 0) {
        wxMessageBox(_("No browsers were selected. Please select a web browser to edit."), wxMessageBoxCaptionStr,
                     wxOK | wxCENTRE);
    } else {
        // The dialog writes into this copy, so cancelling leaves the list entry untouched. The
        // dialog also gets the whole list, including this entry, to check the name against.
        WebBrowserClass browser(EditedBrowsers[row]);
        WebBrowserCreateDialogClass dialog(this, EditedBrowsers, browser);
        // The dialog ends itself with wxOK, not with the usual wxID_OK, so the comparison must use
        // the same constant.
        if (dialog.ShowModal() == wxOK) {
            SetRow(row, browser);
            EditedBrowsers[row] = browser;
            SizeColumns();
        }
    }
    event.Skip();
}

void WebBrowserEditPanelClass::OnAddNew(wxCommandEvent& event) {
    WebBrowserClass browser;
    WebBrowserCreateDialogClass dialog(this, EditedBrowsers, browser);
    if (dialog.ShowModal() == wxOK) {
        // Inserting at the item count appends the row, which matches the push_back below; another
        // position would break the link between row and index.
        long row = BrowserList->InsertItem(BrowserList->GetItemCount(), browser.Name);
        BrowserList->SetItem(row, 1, browser.FullPath.GetFullPath());
        SizeColumns();
        EditedBrowsers.push_back(browser);
    }
    event.Skip();
}

// The whole list is replaced, so additions, removals and the new order take effect together. There
// is nothing to refuse here, since the browser dialog checks entries as they are added or edited.
bool WebBrowserEditPanelClass::TransferDataFromWindow() {
    Environment.WebBrowsers = EditedBrowsers;
    return true;
}

WebBrowserCreateDialogGeneratedClass::WebBrowserCreateDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                           const wxString& title, const wxPoint& pos,
                                                                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    Name = new wxTextCtrl(this, ID_NAME, wxEmptyString);
    // The text control lets the user type a path as well as pick one, which is why OnOkButton
    // tests the file itself.
    Location = new wxFilePickerCtrl(this, ID_LOCATION, wxEmptyString, _("Select a file"), "*.*", wxDefaultPosition,
                                    wxDefaultSize, wxFLP_USE_TEXTCTRL | wxFLP_OPEN | wxFLP_FILE_MUST_EXIST);
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, ID_NAME_LABEL, _("Name")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Name, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, ID_LOCATION_LABEL, _("Web Browser Location")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Location, 1, wxEXPAND);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxALL | wxEXPAND, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 5);
    SetSizer(top);
    Layout();
    Centre(wxBOTH);

    Bind(wxEVT_FILEPICKER_CHANGED, &WebBrowserCreateDialogGeneratedClass::OnFileChanged, this, ID_LOCATION);
    Bind(wxEVT_BUTTON, &WebBrowserCreateDialogGeneratedClass::OnOkButton, this, wxID_OK);
}

void WebBrowserCreateDialogGeneratedClass::OnFileChanged(wxFileDirPickerEvent& event) {
    event.Skip();
}

WebBrowserCreateDialogClass::WebBrowserCreateDialogClass(wxWindow* parent,
                                                         std::vector<WebBrowserClass> existingBrowsers,
                                                         WebBrowserClass& browser)
    : WebBrowserCreateDialogGeneratedClass(parent),
      ExistingBrowsers(std::move(existingBrowsers)),
      Browser(browser),
      OldName(browser.Name) {
    // The validator ties the name field to the caller's browser: it fills the field when the
    // dialog opens and writes back on transfer. The caller's object must therefore outlive the
    // dialog.
    Name->SetValidator(wxGenericValidator(&Browser.Name));
    // The location has no validator here, so it is set by hand and read back by hand in
    // OnOkButton.
    Location->SetPath(Browser.FullPath.GetFullPath());
    Name->SetFocus();
}

// The event is not skipped, so the standard OK handling does not run and the dialog stays open
// until a branch below ends it.
void WebBrowserCreateDialogClass::OnOkButton(wxCommandEvent&) {
    if (!Validate()) {
        return;
    }
    wxString name = Name->GetValue();
    // OldName was copied before anything could change the browser. It lets an edit keep its name:
    // the list still holds the entry being edited, so "Firefox" left as "Firefox" would otherwise
    // collide with itself. The comparison is case-sensitive, so "firefox" counts as a different
    // name.
    bool unique = name == OldName || std::none_of(ExistingBrowsers.begin(), ExistingBrowsers.end(),
                                                  [&](const WebBrowserClass& other) { return other.Name == name; });
    if (name.empty()) {
        wxMessageBox(_("Please enter a friendly name for this browser"), wxMessageBoxCaptionStr, wxOK | wxCENTRE);
    } else if (!unique) {
        wxMessageBox(_("Please enter a name that is unique to this browser"), wxMessageBoxCaptionStr, wxOK | wxCENTRE);
    } else if (!wxFileName::FileExists(Location->GetPath())) {
        wxMessageBox(_("Please enter a valid file path for this browser"), wxMessageBoxCaptionStr, wxOK | wxCENTRE);
    } else if (TransferDataFromWindow()) {
        // The transfer has just stored the name; the path follows only after it succeeded, so a
        // refused input changes neither.
        Browser.FullPath = wxFileName(Location->GetPath());
        EndModal(wxOK);
    }
}

}  // namespace qvn
