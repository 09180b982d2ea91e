// The "Web Browsers" page of the preferences dialog: the ordered list of
// browsers (add, edit, remove, move), worked on as a copy that replaces the
// record's list when the dialog is confirmed; and the dialog "Add a new Web
// Browser" that enters or edits one browser.
//
// Threads: GUI thread only; the page belongs to the dialog's book control.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "project_php/environment_class.h"

class wxButton;
class wxFileDirPickerEvent;
class wxFilePickerCtrl;
class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

namespace qvn {

// The page's form; its handlers let the events continue.
class WebBrowserEditPanelGeneratedClass : public wxPanel {
public:
    enum {
        ID_HELP = 1000,
        ID_MOVE_DOWN = 1001,
        ID_MOVE_UP = 1002,
        ID_REMOVE_SELECTED = 1003,
        ID_EDIT_SELECTED = 1004,
        ID_ADD_NEW = 1005,
        ID_BROWSERS = 1006,
    };

    WebBrowserEditPanelGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                                      long style = wxTAB_TRAVERSAL);

    virtual void OnMoveDown(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMoveUp(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRemoveSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnEditSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnAddNew(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* Help;
    wxButton* MoveDown;
    wxButton* MoveUp;
    wxButton* RemoveSelected;
    wxButton* EditSelected;
    wxButton* AddNew;
    wxListCtrl* BrowserList;
};

class WebBrowserEditPanelClass : public WebBrowserEditPanelGeneratedClass {
public:
    WebBrowserEditPanelClass(wxWindow* parent, EnvironmentClass& environment);

    void OnMoveDown(wxCommandEvent& event) override;
    void OnMoveUp(wxCommandEvent& event) override;
    void OnRemoveSelected(wxCommandEvent& event) override;
    void OnEditSelected(wxCommandEvent& event) override;
    void OnAddNew(wxCommandEvent& event) override;

    // The record's browsers become the edited list; always true.
    bool TransferDataFromWindow() override;

    std::vector<WebBrowserClass> EditedBrowsers;

private:
    // The first selected row, or -1.
    int SelectedRow() const;
    void SetRow(int row, const WebBrowserClass& browser);
    void Swap(int row, int other);
    void SizeColumns();

    EnvironmentClass& Environment;
};

// The browser dialog's form.
class WebBrowserCreateDialogGeneratedClass : public wxDialog {
public:
    enum {
        ID_DIALOG = 1000,
        ID_NAME_LABEL = 1001,
        ID_NAME = 1002,
        ID_LOCATION_LABEL = 1003,
        ID_LOCATION = 1004,
    };

    WebBrowserCreateDialogGeneratedClass(wxWindow* parent, wxWindowID id = ID_DIALOG,
                                         const wxString& title = _("Add a new Web Browser"),
                                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(458, 168),
                                         long style = wxDEFAULT_DIALOG_STYLE);

    virtual void OnFileChanged(wxFileDirPickerEvent& event);
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }

    wxTextCtrl* Name;
    wxFilePickerCtrl* Location;
};

class WebBrowserCreateDialogClass : public WebBrowserCreateDialogGeneratedClass {
public:
    // The caller reads browser after ShowModal returned wxOK.
    WebBrowserCreateDialogClass(wxWindow* parent, std::vector<WebBrowserClass> existingBrowsers,
                                WebBrowserClass& browser);

    // A name that is not empty and unique (or unchanged), and an existing
    // file: the browser takes them and the dialog ends with wxOK.
    void OnOkButton(wxCommandEvent& event) override;

private:
    std::vector<WebBrowserClass> ExistingBrowsers;
    WebBrowserClass& Browser;
    wxString OldName;
};

}  // namespace qvn
