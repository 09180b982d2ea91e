/*
 * Builds three modal dialogs that let the user choose how result rows become text for copying. Two
 * base classes create the controls and bind the buttons to virtual handlers, and the derived
 * classes fill the controls from a private copy of the caller's record. On OK, Apply reads the
 * controls into that copy and then assigns it to the caller's record through a stored pointer, so
 * that record must outlive the dialog. Cancel ends the dialog without touching it.
 */
#include "features/sql_browser/sql_copy_dialogs.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace qvn {

namespace {

// The standard OK and Cancel row; their handlers are bound to the buttons.
wxStdDialogButtonSizer* OkCancel(wxDialog* dialog, wxButton*& ok, wxButton*& cancel) {
    // The dialog owns the buttons as their parent, while the returned sizer belongs to the sizer
    // the caller adds it to. Realize lays out the buttons added before it.
    auto* buttons = new wxStdDialogButtonSizer();
    ok = new wxButton(dialog, wxID_OK);
    // Enter in a one-line field means OK.
    ok->SetDefault();
    cancel = new wxButton(dialog, wxID_CANCEL);
    buttons->AddButton(ok);
    buttons->AddButton(cancel);
    buttons->Realize();
    return buttons;
}

// The flag flips before it is applied. Both row dialogs start it at false, so the first press
// ticks every column and the second clears them all, whatever was ticked by hand in between.
void TickAll(wxCheckListBox* list, bool& state) {
    state = !state;
    for (unsigned int i = 0; i < list->GetCount(); ++i) {
        list->Check(i, state);
    }
}

// Append returns the index of the new item, which is then ticked, so a dialog opens with every
// column included. Items keep the order of columns, and TickedColumns relies on this to use an
// item's index as the column's index.
void FillColumns(wxCheckListBox* list, const std::vector<UnicodeString>& columns) {
    for (const UnicodeString& column : columns) {
        list->Check(list->Append(IcuToWx(column)), true);
    }
}

}  // namespace

SqlCopyDialogGeneratedClass::SqlCopyDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title)
    : wxDialog(parent, id, title) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(4, 2, 0, 0);
    grid->AddGrowableCol(1);
    // The loop stores each new control in a member through its address, so fields and labels must
    // stay in the same order.
    wxTextCtrl** fields[] = {&ColumnDelimiter, &ColumnEnclosure, &RowDelimiter, &NullFiller};
    const wxString labels[] = {_("Column Delimiter"), _("Column Enclosure"), _("Row Delimiter"), _("NULL Filler")};
    for (int i = 0; i < 4; ++i) {
        grid->Add(new wxStaticText(this, wxID_ANY, labels[i]), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        *fields[i] = new wxTextCtrl(this, wxID_ANY);
        grid->Add(*fields[i], 1, wxALL | wxEXPAND, 5);
    }
    sizer->Add(grid, 1, wxEXPAND, 5);
    sizer->Add(OkCancel(this, OkButton, CancelButton), 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(sizer);
    Centre();
    OkButton->Bind(wxEVT_BUTTON, &SqlCopyDialogGeneratedClass::OnOkButton, this);
    CancelButton->Bind(wxEVT_BUTTON, &SqlCopyDialogGeneratedClass::OnCancelButton, this);
}

SqlCopyDialogGeneratedClass::~SqlCopyDialogGeneratedClass() {
    OkButton->Unbind(wxEVT_BUTTON, &SqlCopyDialogGeneratedClass::OnOkButton, this);
    CancelButton->Unbind(wxEVT_BUTTON, &SqlCopyDialogGeneratedClass::OnCancelButton, this);
}

SqlCopyDialogClass::SqlCopyDialogClass(wxWindow* parent, int id, SqlCopyOptionsClass& options)
    : SqlCopyDialogGeneratedClass(parent, id, _("Copy Format")), EditedOptions(options), Options(&options) {
    // Each validator points to a string in EditedOptions, so reading the controls can't alter the
    // caller's options. wxFILTER_NONE accepts any text, an empty one included.
    ColumnDelimiter->SetValidator(wxTextValidator(wxFILTER_NONE, &EditedOptions.ColumnDelimiter));
    ColumnEnclosure->SetValidator(wxTextValidator(wxFILTER_NONE, &EditedOptions.ColumnEnclosure));
    RowDelimiter->SetValidator(wxTextValidator(wxFILTER_NONE, &EditedOptions.RowDelimiter));
    NullFiller->SetValidator(wxTextValidator(wxFILTER_NONE, &EditedOptions.NullFiller));
    TransferDataToWindow();
}

bool SqlCopyDialogClass::Apply() {
    if (!TransferDataFromWindow()) {
        return false;
    }
    *Options = EditedOptions;
    return true;
}

void SqlCopyDialogClass::OnOkButton(wxCommandEvent&) {
    if (Apply()) {
        // The modal result is wxOK, not wxID_OK, so code that tests the result of ShowModal has to
        // compare with wxOK. The event isn't skipped, which keeps the default OK handling of
        // wxDialog from running as well.
        EndModal(wxOK);
    }
}

void SqlCopyDialogClass::OnCancelButton(wxCommandEvent&) {
    EndModal(wxCANCEL);
}

SqlCopyRowDialogGeneratedClass::SqlCopyRowDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title,
                                                               const wxSize& size, bool php)
    : wxDialog(parent, id, title, wxDefaultPosition, size), SecondChoice(nullptr) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("Select Columns To Include")), 0, wxALL, 5);
    Columns = new wxCheckListBox(this, wxID_ANY);
    sizer->Add(Columns, 1, wxALL | wxEXPAND, 5);
    if (php) {
        const wxString values[] = {_("Yes"), _("No")};
        FirstChoice = new wxRadioBox(this, wxID_ANY, _("Copy Values"), wxDefaultPosition, wxDefaultSize, 2, values, 1,
                                     wxRA_SPECIFY_ROWS);
        const wxString syntax[] = {_("PHP 5.3"), _("PHP 5.4")};
        SecondChoice = new wxRadioBox(this, wxID_ANY, _("Array Syntax"), wxDefaultPosition, wxDefaultSize, 2, syntax,
                                      1, wxRA_SPECIFY_ROWS);
        SecondChoice->SetSelection(1);
    } else {
        const wxString lines[] = {_("Single Line"), _("Multiple Lines")};
        FirstChoice = new wxRadioBox(this, wxID_ANY, _("Output Format"), wxDefaultPosition, wxDefaultSize, 2, lines,
                                     1, wxRA_SPECIFY_ROWS);
    }
    FirstChoice->SetSelection(0);
    sizer->Add(FirstChoice, 0, wxALL | wxEXPAND, 5);
    if (SecondChoice) {
        sizer->Add(SecondChoice, 0, wxALL | wxEXPAND, 5);
    }
    CheckAllButton = new wxButton(this, wxID_ANY, _("Check All"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    sizer->Add(CheckAllButton, 0, wxALL, 5);
    sizer->Add(OkCancel(this, OkButton, CancelButton), 0, wxALL | wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    Centre();
    CheckAllButton->Bind(wxEVT_BUTTON, &SqlCopyRowDialogGeneratedClass::OnCheckAll, this);
    OkButton->Bind(wxEVT_BUTTON, &SqlCopyRowDialogGeneratedClass::OnOkButton, this);
    CancelButton->Bind(wxEVT_BUTTON, &SqlCopyRowDialogGeneratedClass::OnCancelButton, this);
}

SqlCopyRowDialogGeneratedClass::~SqlCopyRowDialogGeneratedClass() {
    CheckAllButton->Unbind(wxEVT_BUTTON, &SqlCopyRowDialogGeneratedClass::OnCheckAll, this);
    OkButton->Unbind(wxEVT_BUTTON, &SqlCopyRowDialogGeneratedClass::OnOkButton, this);
    CancelButton->Unbind(wxEVT_BUTTON, &SqlCopyRowDialogGeneratedClass::OnCancelButton, this);
}

// The output lists are cleared before the inputs are read, so they must not be the same vectors.
// With columns a, b, c, values 1, 2, one kind 5 and everything ticked, the result is columns a, b,
// c, values 1, 2 and kinds 5, 0.
void TickedColumns(wxCheckListBox* list, const std::vector<UnicodeString>& columns,
                   const std::vector<UnicodeString>& values, const std::vector<unsigned char>& kinds,
                   std::vector<UnicodeString>& includedColumns, std::vector<UnicodeString>& includedValues,
                   std::vector<unsigned char>& includedKinds) {
    includedColumns.clear();
    includedValues.clear();
    includedKinds.clear();
    for (unsigned int i = 0; i < list->GetCount() && i < columns.size(); ++i) {
        if (!list->IsChecked(i)) {
            continue;
        }
        includedColumns.push_back(columns[i]);
        // A ticked column past the end of values is still listed, but without a value or kind.
        // Such columns come last, so value n still belongs to included column n, and the value and
        // kind lists stay equally long.
        if (i < values.size()) {
            includedValues.push_back(values[i]);
            includedKinds.push_back(i < kinds.size() ? kinds[i] : 0);
        }
    }
}

SqlCopyAsInsertDialogClass::SqlCopyAsInsertDialogClass(wxWindow* parent, int id, RowToSqlInsertClass& row)
    : SqlCopyRowDialogGeneratedClass(parent, id, _("Copy As SQL Insert"), wxSize(421, 478), false), EditedRow(row),
      Row(&row), CheckAllState(false) {
    FillColumns(Columns, EditedRow.Columns);
    // Any nonzero LineMode shows as "Multiple Lines", and Apply stores it back as exactly 1.
    FirstChoice->SetSelection(EditedRow.LineMode != 0 ? 1 : 0);
}

void SqlCopyAsInsertDialogClass::OnCheckAll(wxCommandEvent&) {
    TickAll(Columns, CheckAllState);
}

// Ticks aren't checked: with none set, the three included lists come back empty and the dialog
// still ends with wxOK.
bool SqlCopyAsInsertDialogClass::Apply() {
    TransferDataFromWindow();
    TickedColumns(Columns, EditedRow.Columns, EditedRow.Values, EditedRow.ValueKinds, EditedRow.IncludedColumns,
                  EditedRow.IncludedValues, EditedRow.IncludedKinds);
    EditedRow.LineMode = FirstChoice->GetSelection() == 1 ? 1 : 0;
    *Row = EditedRow;
    return true;
}

void SqlCopyAsInsertDialogClass::OnOkButton(wxCommandEvent&) {
    Apply();
    EndModal(wxOK);
}

void SqlCopyAsInsertDialogClass::OnCancelButton(wxCommandEvent&) {
    EndModal(wxCANCEL);
}

SqlCopyAsPhpDialogClass::SqlCopyAsPhpDialogClass(wxWindow* parent, int id, RowToPhpClass& row)
    : SqlCopyRowDialogGeneratedClass(parent, id, _("Copy As PHP Array"), wxSize(421, 510), true), EditedRow(row),
      Row(&row), CheckAllState(false) {
    // Both fields hold a radio box index, not a yes/no flag: CopyValues 0 is "Yes" and 1 is "No",
    // and ArraySyntax 0 is PHP 5.3 and 1 is PHP 5.4. Apply stores the indexes unchanged.
    SecondChoice->SetSelection(EditedRow.ArraySyntax != 0 ? 1 : 0);
    FirstChoice->SetSelection(EditedRow.CopyValues != 0 ? 1 : 0);
    FillColumns(Columns, EditedRow.Columns);
}

void SqlCopyAsPhpDialogClass::OnCheckAll(wxCommandEvent&) {
    TickAll(Columns, CheckAllState);
}

bool SqlCopyAsPhpDialogClass::Apply() {
    EditedRow.ArraySyntax = SecondChoice->GetSelection();
    EditedRow.CopyValues = FirstChoice->GetSelection();
    TickedColumns(Columns, EditedRow.Columns, EditedRow.Values, EditedRow.ValueKinds, EditedRow.IncludedColumns,
                  EditedRow.IncludedValues, EditedRow.IncludedKinds);
    *Row = EditedRow;
    return true;
}

void SqlCopyAsPhpDialogClass::OnOkButton(wxCommandEvent&) {
    Apply();
    EndModal(wxOK);
}

void SqlCopyAsPhpDialogClass::OnCancelButton(wxCommandEvent&) {
    EndModal(wxCANCEL);
}

}  // namespace qvn
