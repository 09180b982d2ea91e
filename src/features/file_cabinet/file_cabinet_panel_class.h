// The "File Cabinet" page of the Tools notebook: the bookmarked files and
// directories as an icon list, two buttons that add a file or a directory,
// and the help dialog. A double click or "Open" shows a file in the editor
// and a directory in the explorer; "Remove" and the Delete key remove the
// selected entry. The list shows every entry (no row limit).
//
// Threads: GUI thread only; every statement runs on the tag-cache session.
#pragma once

#include "project/db/file_cabinet_item_class.h"

#include <wx/bmpbuttn.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace qvn {

class FileCabinetFeatureClass;

// The panel's window id and the ids of its context menu; drawn once.
extern const int ID_FILE_CABINET_PANEL;
extern const int ID_FILE_CABINET_OPEN;
extern const int ID_FILE_CABINET_REMOVE;

class FileCabinetPanelGeneratedClass : public wxPanel {
public:
    FileCabinetPanelGeneratedClass(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style);
    ~FileCabinetPanelGeneratedClass() override;

    wxBitmapButton* AddFileButton;
    wxBitmapButton* AddDirectoryButton;
    wxBitmapButton* HelpButton;
    wxListCtrl* List;

protected:
    virtual void OnAddFileButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnAddDirectoryButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHelpButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnListItemActivated(wxListEvent& event) { event.Skip(); }
    virtual void OnListItemRightClick(wxListEvent& event) { event.Skip(); }
};

class FileCabinetFeatureHelpDialogGeneratedClass : public wxDialog {
public:
    FileCabinetFeatureHelpDialogGeneratedClass(wxWindow* parent, int id, const wxString& title,
                                               const wxPoint& pos = wxDefaultPosition,
                                               const wxSize& size = wxDefaultSize,
                                               long style = wxDEFAULT_DIALOG_STYLE);

    wxStaticText* HelpText;
    wxHyperlinkCtrl* HelpLink;
    wxStdDialogButtonSizer* ButtonsSizer;
    wxButton* OkButton;
};

class FileCabinetPanelClass : public FileCabinetPanelGeneratedClass {
public:
    FileCabinetPanelClass(wxWindow* parent, int id, FileCabinetFeatureClass& feature, wxWindow* topWindow);

    // Reloads every entry from the table, in row-id order.
    void FillList();
    // Appends one entry: a directory as its last component with the folder
    // icon, a file as its full name with its file-type icon.
    void AddItemToList(const FileCabinetItemClass& item);
    // Opens the entry of the list row (nothing for a row id below 1); one
    // that no longer exists is offered for removal.
    void OpenItem(long index);
    // Removes the entry of the row (nothing for a row id below 1) and refills.
    void RemoveItem(long index);

    FileCabinetFeatureClass& Feature;
    wxWindow* TopWindow;

protected:
    // The file and directory pickers; false when the user cancelled.
    virtual bool ChooseFile(wxString& path);
    virtual bool ChooseDirectory(wxString& path);

    void OnAddFileButton(wxCommandEvent& event) override;
    void OnAddDirectoryButton(wxCommandEvent& event) override;
    void OnHelpButton(wxCommandEvent& event) override;
    void OnListItemActivated(wxListEvent& event) override;
    void OnListItemRightClick(wxListEvent& event) override;
    void OnOpenMenu(wxCommandEvent& event);
    void OnRemoveMenu(wxCommandEvent& event);

private:
    AllFileCabinetResultClass Result;
    wxImageList* ImageList;
};

}  // namespace qvn
