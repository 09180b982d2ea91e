// The explorer's form classes: controls built in the constructor, one virtual
// handler per control event whose base only lets the event continue.
#pragma once

#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/stattext.h>

// The "Explorer" preferences page.
class ExplorerOptionsGeneratedPanelClass : public wxPanel {
public:
    ExplorerOptionsGeneratedPanelClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(500, 300),
                                       long style = wxTAB_TRAVERSAL);

    wxStaticText* Label;
    wxStaticText* FileManagerLabel;
    wxFilePickerCtrl* FileManager;
    wxStaticText* ShellLabel;
    wxFilePickerCtrl* Shell;
};

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>

#include <vector>

// The explorer's file list: a virtual one-column report list whose rows
// (label, image, item data) are held here, so that a directory of tens of
// thousands of entries is shown without a list item for each and a change
// repaints only the visible rows. Labels compare exactly (case counts).
class ExplorerListCtrlClass : public wxListCtrl {
public:
    struct Row {
        wxString Label;
        int Image;
        wxUIntPtr Data;
    };

    ExplorerListCtrlClass(wxWindow* parent);

    // Replaces all rows; the selection is cleared.
    void SetRows(std::vector<Row> rows);
    void AppendRow(const wxString& label, int image);
    void RemoveRow(long row);
    void SetRowText(long row, const wxString& label);
    void SetRowData(long row, wxUIntPtr data);
    wxUIntPtr RowData(long row) const;
    // The first row from start on whose label is exactly label, or -1.
    long FindRow(const wxString& label, long start = 0) const;
    // Sets the column to the width the toolkit's autosize gives for the
    // widest labels: the measuring costs a device context per row there, so
    // only the FIT_MEASURED rows with the longest labels are measured here.
    void FitColumnToRows();
    // The width FitColumnToRows sets.
    int FittedColumnWidth() const;

    static constexpr size_t FIT_MEASURED = 200;

protected:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;

private:
    bool IsRow(long row) const { return row >= 0 && row < static_cast<long>(Rows.size()); }

    std::vector<Row> Rows;
};

// The explorer panel's form: the button row, the directory box, the file list
// and its counts line; the full form also has the source list beside the file
// list in a splitter, the narrow one a single-column file list.
class ExplorerGeneratedPanelClass : public wxPanel {
public:
    ExplorerGeneratedPanelClass(wxWindow* parent, wxWindowID id, const wxSize& size, bool narrow);
    ~ExplorerGeneratedPanelClass() override;

    wxBitmapButton* FilterButton;
    wxBitmapButton* ParentButton;
    wxBitmapButton* RefreshButton;
    wxBitmapButton* HelpButton;
    wxComboBox* Directory;
    wxSplitterWindow* Splitter;  // null in the narrow form
    wxListCtrl* SourcesList;     // null in the narrow form
    wxStaticText* SourcesLabel;  // null in the narrow form
    ExplorerListCtrlClass* List;
    wxStaticText* ListLabel;

protected:
    virtual void OnFilterButtonLeftDown(wxMouseEvent& event) { event.Skip(); }
    virtual void OnParentButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRefreshButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHelpButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDirectorySelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDirectoryEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSourceActivated(wxListEvent& event) { event.Skip(); }
    virtual void OnListKeyDown(wxListEvent& event) { event.Skip(); }
    virtual void OnListItemActivated(wxListEvent& event) { event.Skip(); }

private:
    void OnFirstIdle(wxIdleEvent& event);
};

// The explorer's help dialog.
class ExplorerHelpGeneratedDialogClass : public wxDialog {
public:
    ExplorerHelpGeneratedDialogClass(wxWindow* parent, wxWindowID id, const wxString& title,
                                     const wxString& documentationUrl);
};

// The new-file dialog: a prompt, a name field that sends Enter, OK and Cancel.
class ExplorerNewFileGeneratedDialogClass : public wxDialog {
public:
    ExplorerNewFileGeneratedDialogClass(wxWindow* parent, wxWindowID id, const wxString& title);
    ~ExplorerNewFileGeneratedDialogClass() override;

    wxTextCtrl* FileNameText;

protected:
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
};
