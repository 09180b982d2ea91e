/*
 * Shows the PHP part of the environment record and writes it back when the dialog is confirmed.
 * The base class builds the controls and binds the events, and the derived class fills the
 * controls and reacts. Two routes carry data: a validator moves the installed flag, while the path
 * and the version are copied by hand. TransferDataFromWindow makes its own checks before it lets
 * the validator write, so a refusal there leaves the record as it was.
 */
#include "features/environment/php_environment_panel_class.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include "project/tasks/process_with_heartbeat_class.h"
#include "project_php/environment_class.h"

namespace qvn {

PhpEnvironmentPanelGeneratedClass::PhpEnvironmentPanelGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                     const wxPoint& pos, const wxSize& size,
                                                                     long style)
    : wxPanel(parent, id, pos, size, style) {
    Help = new wxStaticText(
        this, ID_HELP,
        _("This dialog shows the PHP configuration that is currently being used by Quorvin.  This page lists the "
          "executable that  Quorvin will use when running scripts or detecting the PHP framework that a project is "
          "using.\n\nChoose the location of the PHP binary.  If you are running on a Windows PC, choose "
          "php-win.exe.\n\nThe version dropdown will determine which version of PHP Quorvin will use for source code "
          "parsing. Choose \"Auto\" to have Quorvin use the same version as the PHP executable; or one of the other "
          "versions to use have Quorvin use a different version."));
    Help->Wrap(450);
    Installed = new wxCheckBox(this, ID_INSTALLED, _("PHP is installed"));
    PhpPath = new wxTextCtrl(this, ID_PHP_PATH, wxEmptyString);
    PhpFile = new wxFilePickerCtrl(this, ID_PHP_FILE, wxEmptyString, _("Location of PHP Executable"), "*",
                                   wxDefaultPosition, wxDefaultSize, wxFLP_OPEN | wxFLP_FILE_MUST_EXIST);
    // The order must match CHOICE_AUTO, CHOICE_PHP_53 and CHOICE_PHP_54, because the derived class
    // works with item positions and not with the texts. A new version needs an entry here, an enum
    // value and a higher count in the next call.
    wxString choices[] = {_("Auto"), _("PHP 5.3"), _("PHP 5.4")};
    Version = new wxComboBox(this, ID_VERSION, _("Auto"), wxDefaultPosition, wxDefaultSize, 3, choices,
                             wxCB_DROPDOWN | wxCB_READONLY);

    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, _("PHP Executable:")), 0, wxALIGN_CENTER_VERTICAL);
    wxBoxSizer* pathRow = new wxBoxSizer(wxHORIZONTAL);
    pathRow->Add(PhpPath, 1, wxEXPAND | wxRIGHT, 5);
    pathRow->Add(PhpFile, 0);
    grid->Add(pathRow, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, ID_VERSION_LABEL, _("Version:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Version, 0);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(Help, 0, wxALL, 5);
    top->Add(Installed, 0, wxALL, 5);
    top->Add(grid, 0, wxALL | wxEXPAND, 5);
    SetSizer(top);
    Layout();

    // The handlers are virtual, so these bindings reach the overrides of the derived class
    // although they name the base class; binding them again there would run them twice.
    Bind(wxEVT_CHECKBOX, &PhpEnvironmentPanelGeneratedClass::OnInstalledCheck, this, ID_INSTALLED);
    Bind(wxEVT_FILEPICKER_CHANGED, &PhpEnvironmentPanelGeneratedClass::OnPhpFileChanged, this, ID_PHP_FILE);
}

void PhpEnvironmentPanelGeneratedClass::OnPhpFileChanged(wxFileDirPickerEvent& event) {
    event.Skip();
}

PhpEnvironmentPanelClass::PhpEnvironmentPanelClass(wxWindow* parent, EnvironmentClass& environment)
    : PhpEnvironmentPanelGeneratedClass(parent), Environment(environment) {
    PhpPath->SetValue(Environment.Php.PhpExecutablePath);
    // The validator keeps a pointer into the record, which must therefore outlive the page. It
    // sets the check box only when the dialog transfers data to its windows, so the code below
    // asks the record, not the check box, for the initial state.
    Installed->SetValidator(wxGenericValidator(&Environment.Php.Installed));
    if (Environment.Php.IsAuto) {
        Version->SetSelection(CHOICE_AUTO);
    } else {
        // A fixed version other than PHP_54 is shown as PHP 5.3.
        Version->SetSelection(Environment.Php.Version == dabrin::PHP_54 ? CHOICE_PHP_54 : CHOICE_PHP_53);
    }
    EnablePath(Environment.Php.Installed);
}

void PhpEnvironmentPanelClass::EnablePath(bool enable) {
    PhpPath->Enable(enable);
    PhpFile->Enable(enable);
}

void PhpEnvironmentPanelClass::OnInstalledCheck(wxCommandEvent& event) {
    // The check box is read here because the record's flag does not change until the dialog is
    // confirmed.
    EnablePath(Installed->GetValue());
    event.Skip();
}

void PhpEnvironmentPanelClass::OnPhpFileChanged(wxFileDirPickerEvent& event) {
    PhpPath->SetValue(event.GetPath());
    event.Skip();
}

bool PhpEnvironmentPanelClass::TransferDataFromWindow() {
    wxString path = PhpPath->GetValue();
    bool installed = Installed->GetValue();
    // The Linux default "php" is no file: a bare name that the program search
    // finds is accepted too.
    bool found = wxFileName::FileExists(path) || (!path.empty() && !path.Contains(wxFILE_SEP_PATH) &&
                                                  !FindExecutable(path, wxEmptyString).empty());
    // Without PHP the path does not matter, so whatever text is left in the disabled field cannot
    // block the dialog.
    bool pathOk = !installed || found;
    if (!pathOk) {
        wxMessageBox(_("PHP executable cannot be empty."), _("Error: PHP Executable"), wxOK | wxCENTRE);
    }
    // Automatic detection needs an executable: OnPreferencesSaved in the feature runs it only when
    // PHP is installed, so "Auto" would leave nothing to determine the version.
    if (!installed && Version->GetSelection() == CHOICE_AUTO) {
        wxMessageBox(_("If PHP executable is not installed you need to choose a PHP version."),
                     _("Error: PHP Executable"), wxOK | wxCENTRE);
        return false;
    }
    // The base call runs the validator, which stores the installed flag. A bad path short-circuits
    // it, so nothing is written in that case.
    if (!pathOk || !wxPanel::TransferDataFromWindow()) {
        return false;
    }
    switch (Version->GetSelection()) {
        case CHOICE_PHP_54:
            Environment.Php.IsAuto = false;
            Environment.Php.Version = dabrin::PHP_54;
            break;
        case CHOICE_PHP_53:
            Environment.Php.IsAuto = false;
            Environment.Php.Version = dabrin::PHP_53;
            break;
        // "Auto" leaves Version at its previous value; the detection runs later, when the
        // preferences are saved.
        default:
            Environment.Php.IsAuto = true;
            break;
    }
    // Clearing the check box keeps the stored path, so it is there again when PHP is switched back
    // on.
    if (installed) {
        Environment.Php.PhpExecutablePath = path;
    }
    return true;
}

}  // namespace qvn
