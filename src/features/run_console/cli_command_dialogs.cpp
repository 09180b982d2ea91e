/*
 * Builds the two command dialogs in layers: a form class lays out the controls and binds its
 * virtual handlers, and the derived class overrides those that act. Both dialogs work on something
 * the caller can still discard. The edit dialog moves values between its fields and one command
 * through validators, writing only when OK is pressed; the list dialog changes its own copy of the
 * vector and assigns it back on OK. Add and Edit in the list open the edit dialog on a local
 * command, so a cancelled edit never reaches the list. Neither dialog writes to the configuration.
 */
#include "features/run_console/cli_command_dialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include "widgets/validators.h"

namespace qvn {

namespace {

// A standard OK / Cancel / Help row; the buttons it made.
wxStdDialogButtonSizer* StandardButtons(wxWindow* parent, wxButton*& ok, wxButton*& help) {
    auto* buttons = new wxStdDialogButtonSizer();
    ok = new wxButton(parent, wxID_OK);
    // Enter in a one-line field means OK.
    ok->SetDefault();
    // AddButton sorts the buttons by their stock ids, and Realize then lays them out in the
    // platform's usual order, so Realize has to come after the last AddButton.
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(parent, wxID_CANCEL));
    help = new wxButton(parent, wxID_HELP);
    buttons->AddButton(help);
    buttons->Realize();
    return buttons;
}

}  // namespace

// Lays out labels in column 0 and fields in column 1. The handlers are bound as members of this
// class but are virtual, so a click reaches the derived class's override.
CliCommandEditDialogGeneratedClass::CliCommandEditDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                       const wxString& title, const wxPoint& pos,
                                                                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    // Row 2 holds the multi-line arguments, so that field takes the extra height when the dialog
    // is enlarged, while column 1 takes the extra width.
    grid->AddGrowableRow(2);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Executable")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    auto* executableRow = new wxBoxSizer(wxHORIZONTAL);
    Executable = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                "Executable");
    executableRow->Add(Executable, 1, wxALIGN_CENTER_VERTICAL);
    // Made without a text field of its own: the text control beside it holds the value, so a
    // program name that is not an existing file can still be typed.
    ExecutablePicker = new wxFilePickerCtrl(this, wxID_ANY, wxEmptyString, _("Select an executable"), "*.*",
                                            wxDefaultPosition, wxDefaultSize, wxFLP_OPEN | wxFLP_FILE_MUST_EXIST);
    executableRow->Add(ExecutablePicker, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(executableRow, 1, wxEXPAND | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Working Directory")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    WorkingDirectory =
        new wxDirPickerCtrl(this, wxID_ANY, wxEmptyString, _("Select a working directory"), wxDefaultPosition,
                            wxDefaultSize, wxDIRP_USE_TEXTCTRL | wxDIRP_DIR_MUST_EXIST, wxDefaultValidator,
                            "Working Directory");
    grid->Add(WorkingDirectory, 1, wxEXPAND | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Arguments")), 0, wxALL, 5);
    Arguments = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 60), wxTE_MULTILINE);
    grid->Add(Arguments, 1, wxEXPAND | wxALL, 5);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Description")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    Description = new wxTextCtrl(this, wxID_ANY);
    grid->Add(Description, 1, wxEXPAND | wxALL, 5);
    // Fills the label cell, so that the check box lands in the field column.
    grid->AddSpacer(0);
    WaitForArguments = new wxCheckBox(this, wxID_ANY, _("Wait For Arguments"));
    grid->Add(WaitForArguments, 0, wxALL, 5);
    grid->AddSpacer(0);
    ShowInToolbar = new wxCheckBox(this, wxID_ANY, _("Show In Toolbar"));
    grid->Add(ShowInToolbar, 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND);
    sizer->Add(StandardButtons(this, OkButton, HelpButton), 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    Layout();
    Fit();
    // Fit has computed the height the controls need; only the width is then fixed.
    SetSize(wxSize(422, GetSize().GetHeight()));
    Centre(wxBOTH);
    ExecutablePicker->Bind(wxEVT_FILEPICKER_CHANGED, &CliCommandEditDialogGeneratedClass::OnExecutableFileChanged,
                           this);
    Description->Bind(wxEVT_TEXT, &CliCommandEditDialogGeneratedClass::OnDescriptionText, this);
    HelpButton->Bind(wxEVT_BUTTON, &CliCommandEditDialogGeneratedClass::OnHelpButton, this);
    OkButton->Bind(wxEVT_BUTTON, &CliCommandEditDialogGeneratedClass::OnOkButton, this);
}

// The validators keep pointers to the fields of Command, so the command must outlive the dialog.
CliCommandEditDialogClass::CliCommandEditDialogClass(wxWindow* parent, int id, CliCommandClass& command)
    : CliCommandEditDialogGeneratedClass(parent, id, _("Add/Edit Commands"), wxDefaultPosition, wxSize(422, -1),
                                         wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      Command(command) {
    Executable->SetValidator(wxGenericValidator(&Command.Executable));
    WorkingDirectory->SetValidator(DirPickerValidatorClass(&Command.WorkingDirectory));
    Arguments->SetValidator(wxGenericValidator(&Command.Arguments));
    Description->SetValidator(wxGenericValidator(&Command.Description));
    WaitForArguments->SetValidator(wxGenericValidator(&Command.WaitForArguments));
    ShowInToolbar->SetValidator(wxGenericValidator(&Command.ShowInToolbar));
    // The picker gets a starting path only when the executable names an existing file; a bare
    // program name stays in the text field alone.
    if (!Command.Executable.empty() && wxFileName::FileExists(Command.Executable)) {
        ExecutablePicker->SetPath(Command.Executable);
    }
    // Runs after all validators are set, since they are what copies the command's values into the
    // controls.
    TransferDataToWindow();
    Executable->SetFocus();
}

// Changes the control only; the validator carries the text into the command when OK is pressed.
void CliCommandEditDialogClass::OnExecutableFileChanged(wxFileDirPickerEvent& event) {
    Executable->SetValue(event.GetPath());
}

void CliCommandEditDialogClass::OnHelpButton(wxCommandEvent&) {
    wxMessageBox(_("Store a command for future use.\nThe executable is the program that will be run.\nThe arguments "
                   "are the entire string of arguments that will be given to the executable.\nThe description is a "
                   "bit of text that will be displayed in the \ntoolbars for this command. \nIf 'Wait For "
                   "Arguments' is checked, then when this command is \nrun a new console will be opened but the "
                   "command will not be \nautomatically run, you can then enter in run time arguments in the "
                   "command. If 'Show In Toolbar' is checked, then this saved command will appear in the\nbottom "
                   "toolbar, enabling you to run it with one mouse click."),
                 _("CLI Command Help"), wxOK, this);
}

// Does not skip the event, so wxDialog's own OK handling does not run a second transfer. When a
// validator fails, the dialog stays open.
void CliCommandEditDialogClass::OnOkButton(wxCommandEvent&) {
    // Only transfers: an empty executable or directory is accepted.
    if (TransferDataFromWindow()) {
        EndModal(wxID_OK);
    }
}

// Places the list beside a column of buttons, above the standard row. As in the edit form, the
// bound handlers are virtual and resolve to the derived class.
CliCommandListDialogGeneratedClass::CliCommandListDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                       const wxString& title, const wxPoint& pos,
                                                                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("Saved Console Commands")), 0, wxALL, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    List = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    row->Add(List, 1, wxEXPAND | wxALL, 5);
    auto* column = new wxBoxSizer(wxVERTICAL);
    UpButton = new wxButton(this, wxID_ANY, _("Up"));
    DownButton = new wxButton(this, wxID_ANY, _("Down"));
    AddButton = new wxButton(this, wxID_ANY, _("Add"));
    DeleteButton = new wxButton(this, wxID_ANY, _("Delete"));
    EditButton = new wxButton(this, wxID_ANY, _("Edit"));
    // The order of this list is the order of the buttons from top to bottom.
    for (wxButton* button : {UpButton, DownButton, AddButton, DeleteButton, EditButton}) {
        column->Add(button, 0, wxALL | wxEXPAND, 5);
    }
    row->Add(column, 0, wxEXPAND);
    sizer->Add(row, 1, wxEXPAND);
    sizer->Add(StandardButtons(this, OkButton, HelpButton), 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);
    List->Bind(wxEVT_LISTBOX_DCLICK, &CliCommandListDialogGeneratedClass::OnListDoubleClick, this);
    UpButton->Bind(wxEVT_BUTTON, &CliCommandListDialogGeneratedClass::OnUpButton, this);
    DownButton->Bind(wxEVT_BUTTON, &CliCommandListDialogGeneratedClass::OnDownButton, this);
    AddButton->Bind(wxEVT_BUTTON, &CliCommandListDialogGeneratedClass::OnAddButton, this);
    DeleteButton->Bind(wxEVT_BUTTON, &CliCommandListDialogGeneratedClass::OnDeleteButton, this);
    EditButton->Bind(wxEVT_BUTTON, &CliCommandListDialogGeneratedClass::OnEditButton, this);
    HelpButton->Bind(wxEVT_BUTTON, &CliCommandListDialogGeneratedClass::OnHelpButton, this);
    OkButton->Bind(wxEVT_BUTTON, &CliCommandListDialogGeneratedClass::OnOkButton, this);
}

// Row i of the list box always shows the description of EditedCommands[i]. Every handler below
// changes both together, because a row number is used directly as an index into the vector.
CliCommandListDialogClass::CliCommandListDialogClass(wxWindow* parent, int id,
                                                     std::vector<CliCommandClass>& commands)
    : CliCommandListDialogGeneratedClass(parent, id, _("Console Commands"), wxDefaultPosition, wxSize(511, 484),
                                         wxDEFAULT_DIALOG_STYLE),
      Commands(commands),
      EditedCommands(commands) {
    for (const CliCommandClass& command : EditedCommands) {
        List->Append(command.Description);
    }
    // An empty list has no row 0 to select.
    if (!EditedCommands.empty()) {
        List->SetSelection(0);
    }
}

// Both indexes must be valid; the two callers check them. The selection follows the moved command,
// so repeated clicks carry it further: with A, B, C and B selected, Up calls Swap(1, 0), giving B,
// A, C with row 0 selected.
void CliCommandListDialogClass::Swap(int from, int to) {
    std::swap(EditedCommands[from], EditedCommands[to]);
    List->SetString(from, EditedCommands[from].Description);
    List->SetString(to, EditedCommands[to].Description);
    List->SetSelection(to);
}

void CliCommandListDialogClass::OnUpButton(wxCommandEvent&) {
    int s = List->GetSelection();
    // Excludes the first row, which has nothing above it, and wxNOT_FOUND (-1) when no row is
    // selected.
    if (s > 0 && s < static_cast<int>(EditedCommands.size())) {
        Swap(s, s - 1);
    }
}

void CliCommandListDialogClass::OnDownButton(wxCommandEvent&) {
    int s = List->GetSelection();
    // The last row has no successor: with three commands, s = 2 gives 3 < 3 and nothing moves.
    if (s >= 0 && s + 1 < static_cast<int>(EditedCommands.size())) {
        Swap(s, s + 1);
    }
}

// The dialog fills a local command, so Cancel leaves no half-made entry. A new command goes to the
// end and is selected.
void CliCommandListDialogClass::OnAddButton(wxCommandEvent&) {
    CliCommandClass command;
    CliCommandEditDialogClass dialog(this, wxID_ANY, command);
    if (dialog.ShowModal() == wxID_OK) {
        EditedCommands.push_back(command);
        List->Append(command.Description);
        List->SetSelection(static_cast<int>(EditedCommands.size()) - 1);
    }
}

void CliCommandListDialogClass::OnDeleteButton(wxCommandEvent&) {
    int s = List->GetSelection();
    int count = static_cast<int>(EditedCommands.size());
    // Nothing is selected, or the row has no command behind it.
    if (s < 0 || s >= count) return;
    List->Delete(s);
    EditedCommands.erase(EditedCommands.begin() + s);
    if (EditedCommands.empty()) return;
    // The count is the one from before the deletion. Of three rows, deleting row 1 selects the row
    // that moved up into 1, and deleting row 2 selects 3 - 2 = 1, the new last row.
    List->SetSelection(s < count - 1 ? s : count - 2);
}

// Accepts an index straight from the list box, including wxNOT_FOUND. The edit dialog writes into
// a copy, so that a transfer that fails part way and is then cancelled leaves the stored command
// whole.
void CliCommandListDialogClass::EditAt(int index) {
    if (index < 0 || index >= static_cast<int>(EditedCommands.size())) return;
    CliCommandClass copy = EditedCommands[index];
    CliCommandEditDialogClass dialog(this, wxID_ANY, copy);
    if (dialog.ShowModal() == wxID_OK) {
        EditedCommands[index] = copy;
        List->SetString(index, copy.Description);
    }
}

void CliCommandListDialogClass::OnEditButton(wxCommandEvent&) { EditAt(List->GetSelection()); }

// Takes the row from the event, so it is the double-clicked one that is edited.
void CliCommandListDialogClass::OnListDoubleClick(wxCommandEvent& event) { EditAt(event.GetSelection()); }

void CliCommandListDialogClass::OnHelpButton(wxCommandEvent&) {
    wxMessageBox(_("This dialog shows the list of all saved commands.\nYou can edit a command by double-cliking on it "
                   "or by clicking the \nEdit button. Note that the commands appear in the toolbar in the order "
                   "\nshown. Re-ordering the commands by clicking the 'up' or 'down' buttons \nwill affect the order "
                   "of the command buttons in the toolbar."),
                 _("CLI Command Help"), wxOK, this);
}

// The only place where the caller's vector changes; the whole list replaces it, with its order,
// additions and deletions.
void CliCommandListDialogClass::OnOkButton(wxCommandEvent&) {
    Commands = EditedCommands;
    EndModal(wxID_OK);
}

}  // namespace qvn
