#include "features/explorer/explorer_forms.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

ExplorerOptionsGeneratedPanelClass::ExplorerOptionsGeneratedPanelClass(wxWindow* parent, wxWindowID id,
                                                                       const wxPoint& pos, const wxSize& size,
                                                                       long style)
    : wxPanel(parent, id, pos, size, style) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* box = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Explorer Executables")), wxVERTICAL);
    Label = new wxStaticText(box->GetStaticBox(), wxID_ANY,
                             _("Quorvin will use these executables when the \"Open in File Manager\" or \"Open in "
                               "Shell\" menus are used."));
    box->Add(Label, 0, wxALL | wxEXPAND, 5);
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    grid->AddGrowableCol(1);
    grid->AddGrowableRow(0);
    grid->AddGrowableRow(1);
    const long pickerStyle = wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL;
    FileManagerLabel = new wxStaticText(box->GetStaticBox(), wxID_ANY, _("File Manager"));
    grid->Add(FileManagerLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    FileManager = new wxFilePickerCtrl(box->GetStaticBox(), wxID_ANY, wxEmptyString, _("Select a file"), wxT("*.*"),
                                       wxDefaultPosition, wxDefaultSize, pickerStyle, wxDefaultValidator,
                                       wxT("File manager"));
    grid->Add(FileManager, 0, wxALL | wxEXPAND, 5);
    ShellLabel = new wxStaticText(box->GetStaticBox(), wxID_ANY, _("Shell"));
    grid->Add(ShellLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    Shell = new wxFilePickerCtrl(box->GetStaticBox(), wxID_ANY, wxEmptyString, _("Select a file"), wxT("*.*"),
                                 wxDefaultPosition, wxDefaultSize, pickerStyle, wxDefaultValidator, wxT("Shell"));
    grid->Add(Shell, 0, wxALL | wxEXPAND, 5);
    box->Add(grid, 1, wxEXPAND, 5);
    top->Add(box, 1, wxALL | wxEXPAND, 5);
    SetSizer(top);
    Layout();
}
