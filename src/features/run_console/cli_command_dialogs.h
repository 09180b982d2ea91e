// The two dialogs over the stored commands: "Add/Edit Commands" edits one
// command, "Console Commands" reorders, adds, deletes and edits the list.
// Each is a hand-written class over its form class; the form's handlers let
// the event continue and the derived class overrides them.
//
// Threads: GUI thread only.
#pragma once

#include <vector>

#include <wx/dialog.h>
#include <wx/filepicker.h>

#include "features/run_console/cli_command_class.h"

class wxButton;
class wxCheckBox;
class wxListBox;
class wxTextCtrl;

namespace qvn {

class CliCommandEditDialogGeneratedClass : public wxDialog {
public:
    CliCommandEditDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style);

    wxTextCtrl* Executable;
    wxFilePickerCtrl* ExecutablePicker;
    wxDirPickerCtrl* WorkingDirectory;
    wxTextCtrl* Arguments;
    wxTextCtrl* Description;
    wxCheckBox* WaitForArguments;
    wxCheckBox* ShowInToolbar;
    wxButton* OkButton;
    wxButton* HelpButton;

protected:
    virtual void OnExecutableFileChanged(wxFileDirPickerEvent& event) { event.Skip(); }
    virtual void OnDescriptionText(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHelpButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
};

class CliCommandEditDialogClass : public CliCommandEditDialogGeneratedClass {
public:
    // command (not owned) receives the edited values on OK only.
    CliCommandEditDialogClass(wxWindow* parent, int id, CliCommandClass& command);

protected:
    // The picked path replaces the executable's text.
    void OnExecutableFileChanged(wxFileDirPickerEvent& event) override;
    void OnHelpButton(wxCommandEvent& event) override;
    // Transfers into the command (no field is required) and ends with wxID_OK.
    void OnOkButton(wxCommandEvent& event) override;

private:
    CliCommandClass& Command;
};

class CliCommandListDialogGeneratedClass : public wxDialog {
public:
    CliCommandListDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style);

    wxListBox* List;
    wxButton* UpButton;
    wxButton* DownButton;
    wxButton* AddButton;
    wxButton* DeleteButton;
    wxButton* EditButton;
    wxButton* OkButton;
    wxButton* HelpButton;

protected:
    virtual void OnListDoubleClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUpButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDownButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnAddButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDeleteButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnEditButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHelpButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
};

class CliCommandListDialogClass : public CliCommandListDialogGeneratedClass {
public:
    // commands (not owned) is replaced by the edited list on OK only.
    CliCommandListDialogClass(wxWindow* parent, int id, std::vector<CliCommandClass>& commands);

    const std::vector<CliCommandClass>& GetEditedCommands() const { return EditedCommands; }

protected:
    void OnListDoubleClick(wxCommandEvent& event) override;
    void OnUpButton(wxCommandEvent& event) override;
    void OnDownButton(wxCommandEvent& event) override;
    void OnAddButton(wxCommandEvent& event) override;
    void OnDeleteButton(wxCommandEvent& event) override;
    void OnEditButton(wxCommandEvent& event) override;
    void OnHelpButton(wxCommandEvent& event) override;
    void OnOkButton(wxCommandEvent& event) override;

private:
    // Opens the edit dialog on a copy of the command at the index and keeps it on OK.
    void EditAt(int index);
    void Swap(int from, int to);

    std::vector<CliCommandClass>& Commands;
    std::vector<CliCommandClass> EditedCommands;
};

}  // namespace qvn
