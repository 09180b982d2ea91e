// The dialogs that shape a copy of result rows: "Copy Format" (the delimited
// text settings), "Copy As SQL Insert" and "Copy As PHP Array" (the columns to
// include and the form). Each works on a copy of the caller's record and
// writes it back only on OK.
//
// Threads: GUI thread only.
#pragma once

#include <wx/dialog.h>

#include "project_sql/sql_row_copy.h"

class wxButton;
class wxCheckListBox;
class wxRadioBox;
class wxTextCtrl;

namespace qvn {

class SqlCopyDialogGeneratedClass : public wxDialog {
public:
    SqlCopyDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title);
    ~SqlCopyDialogGeneratedClass() override;

    wxTextCtrl* ColumnDelimiter;
    wxTextCtrl* ColumnEnclosure;
    wxTextCtrl* RowDelimiter;
    wxTextCtrl* NullFiller;
    wxButton* OkButton;
    wxButton* CancelButton;

protected:
    virtual void OnCancelButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
};

class SqlCopyDialogClass : public SqlCopyDialogGeneratedClass {
public:
    SqlCopyDialogClass(wxWindow* parent, int id, SqlCopyOptionsClass& options);
    // What OK does before the dialog ends: the four texts into the caller's options.
    bool Apply();

    SqlCopyOptionsClass EditedOptions;
    SqlCopyOptionsClass* Options;

protected:
    void OnCancelButton(wxCommandEvent& event) override;
    void OnOkButton(wxCommandEvent& event) override;
};

// The column list, a Check All button and OK / Cancel, with one or two choices
// (radio boxes) between them.
class SqlCopyRowDialogGeneratedClass : public wxDialog {
public:
    SqlCopyRowDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& size,
                                   bool php);
    ~SqlCopyRowDialogGeneratedClass() override;

    wxCheckListBox* Columns;
    // "Output Format" (INSERT) or "Copy Values" (PHP).
    wxRadioBox* FirstChoice;
    // "Array Syntax" (PHP only; null for the INSERT form).
    wxRadioBox* SecondChoice;
    wxButton* CheckAllButton;
    wxButton* OkButton;
    wxButton* CancelButton;

protected:
    virtual void OnCheckAll(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCancelButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
};

// The ticked columns of the list and their values, in list order.
void TickedColumns(wxCheckListBox* list, const std::vector<UnicodeString>& columns,
                   const std::vector<UnicodeString>& values, const std::vector<unsigned char>& kinds,
                   std::vector<UnicodeString>& includedColumns, std::vector<UnicodeString>& includedValues,
                   std::vector<unsigned char>& includedKinds);

class SqlCopyAsInsertDialogClass : public SqlCopyRowDialogGeneratedClass {
public:
    SqlCopyAsInsertDialogClass(wxWindow* parent, int id, RowToSqlInsertClass& row);
    bool Apply();

    RowToSqlInsertClass EditedRow;
    RowToSqlInsertClass* Row;
    bool CheckAllState;

    void OnCheckAll(wxCommandEvent& event) override;

protected:
    void OnCancelButton(wxCommandEvent& event) override;
    void OnOkButton(wxCommandEvent& event) override;
};

class SqlCopyAsPhpDialogClass : public SqlCopyRowDialogGeneratedClass {
public:
    SqlCopyAsPhpDialogClass(wxWindow* parent, int id, RowToPhpClass& row);
    bool Apply();

    RowToPhpClass EditedRow;
    RowToPhpClass* Row;
    bool CheckAllState;

    void OnCheckAll(wxCommandEvent& event) override;

protected:
    void OnCancelButton(wxCommandEvent& event) override;
    void OnOkButton(wxCommandEvent& event) override;
};

}  // namespace qvn
