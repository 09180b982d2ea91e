/*
 * Lets the user pick one of two fixed directories or a custom one, and checks the pick through a
 * replaceable file-system object. The generated base class builds the controls and binds the radio
 * events; the derived class overrides the handlers and ties the picker to the caller's wxFileName.
 * Choosing a radio button changes only the picker and perhaps the disk; the caller's value is
 * written later, in TransferDataFromWindow.
 */
#include "main_frame/settings_directory_panel_class.h"

#include <wx/filepicker.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "project/files/assets.h"
#include "widgets/validators.h"

SettingsDirectoryGeneratedPanelClass::SettingsDirectoryGeneratedPanelClass(wxWindow* parent, wxWindowID id,
                                                                           const wxPoint& pos, const wxSize& size,
                                                                           long style)
    : wxPanel(parent, id, pos, size, style) {
    wxStaticBoxSizer* box = new wxStaticBoxSizer(new wxStaticBox(this, ID_BOX, _("Settings Directory")), wxVERTICAL);
    Description = new wxStaticText(this, ID_DESCRIPTION,
                                   _("This is the directory where Quorvin will store its settings (projects list, "
                                     "tag cache, and preferences)."));
    Description->Wrap(450);
    // wxRB_GROUP opens the group, and the two radio buttons created after it join it, so selecting
    // one clears the others. Their creation order matters for this.
    UserDataDirectory = new wxRadioButton(this, ID_USER_DATA_DIRECTORY, _("User Data Directory"), wxDefaultPosition,
                                          wxDefaultSize, wxRB_GROUP);
    ApplicationDirectory = new wxRadioButton(this, ID_APPLICATION_DIRECTORY,
                                             _("Application Directory (Good for portable installations)"));
    CustomDirectory = new wxRadioButton(this, ID_CUSTOM_DIRECTORY, _("Custom Directory"));
    Directory = new wxDirPickerCtrl(this, ID_DIRECTORY, wxEmptyString, _("Select a folder"), wxDefaultPosition,
                                    wxDefaultSize, wxDIRP_USE_TEXTCTRL | wxDIRP_DIR_MUST_EXIST, wxDefaultValidator,
                                    "Settings directory");
    for (wxWindow* control : std::initializer_list<wxWindow*>{Description, UserDataDirectory, ApplicationDirectory,
                                                              CustomDirectory}) {
        box->Add(control, 0, wxALL, 5);
    }
    // Unlike the controls above, the picker expands to the width of the box, leaving room for long
    // paths.
    box->Add(Directory, 0, wxALL | wxEXPAND, 5);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(box, 1, wxEXPAND);
    SetSizer(top);
    Layout();

    // The handlers are virtual, so binding the base class members here still reaches the overrides
    // of the derived page.
    Bind(wxEVT_RADIOBUTTON, &SettingsDirectoryGeneratedPanelClass::OnUserDataDirectory, this, ID_USER_DATA_DIRECTORY);
    Bind(wxEVT_RADIOBUTTON, &SettingsDirectoryGeneratedPanelClass::OnApplicationDirectory, this,
         ID_APPLICATION_DIRECTORY);
    Bind(wxEVT_RADIOBUTTON, &SettingsDirectoryGeneratedPanelClass::OnCustomDirectory, this, ID_CUSTOM_DIRECTORY);
}

namespace qvn {

namespace {

// Null selects the real file system. The object is not owned, so it must stay alive while it is
// set here.
SettingsDirectoryFileSystemClass* InjectedFileSystem = nullptr;

}  // namespace

bool SettingsDirectoryFileSystemClass::DirExists(const wxString& dir) {
    return wxFileName::DirExists(dir);
}

bool SettingsDirectoryFileSystemClass::IsWritable(const wxString& dir) {
    return wxFileName::IsDirWritable(dir);
}

bool SettingsDirectoryFileSystemClass::MakeDir(const wxString& dir) {
    // wxPATH_MKDIR_FULL also creates missing parent directories.
    return wxFileName::Mkdir(dir, 0777, wxPATH_MKDIR_FULL);
}

SettingsDirectoryFileSystemClass& SettingsDirectoryFileSystem() {
    static SettingsDirectoryFileSystemClass real;
    // The choice is made on each call, so a replacement takes effect at the next check, even for a
    // page that already exists.
    return InjectedFileSystem ? *InjectedFileSystem : real;
}

void SetSettingsDirectoryFileSystem(SettingsDirectoryFileSystemClass* fileSystem) {
    InjectedFileSystem = fileSystem;
}

SettingsDirectoryPanelClass::SettingsDirectoryPanelClass(wxWindow* parent, int id, wxFileName& settingsDir)
    : SettingsDirectoryGeneratedPanelClass(parent, id) {
    // SetValidator keeps a clone, so a temporary is enough. The picker's text is not set here; it
    // is loaded when the dialog is prepared.
    Directory->SetValidator(DirPickerValidatorClass(&settingsDir));
    Directory->SetName("Settings directory");
    bool chosen = settingsDir.IsOk();
    bool application = chosen && settingsDir.SameAs(ApplicationSettingsDirectory());
    // The application directory is tested first and wins if both fixed directories are the same,
    // so at most one of the two flags is true. A directory that is not set matches neither and
    // selects the custom choice.
    bool userData = chosen && !application && settingsDir.SameAs(UserDataSettingsDirectory());
    ApplicationDirectory->SetValue(application);
    UserDataDirectory->SetValue(userData);
    CustomDirectory->SetValue(!application && !userData);
    // SetValue sends no radio event, so the handlers do not run and the picker's state has to be
    // matched to the selected button here.
    Directory->Enable(!application && !userData);
}

void SettingsDirectoryPanelClass::ChooseFixedDirectory(const wxFileName& dir) {
    wxString path = dir.GetPath(wxPATH_GET_VOLUME);
    Directory->SetPath(path);
    Directory->Enable(false);
    SettingsDirectoryFileSystemClass& fileSystem = SettingsDirectoryFileSystem();
    // A directory created here gets no writability check at this point; that check is for one that
    // already existed. TransferDataFromWindow tests both conditions again, so a failure here needs
    // only a message.
    if (!fileSystem.DirExists(path)) {
        if (!fileSystem.MakeDir(path)) {
            wxMessageBox(_("Could not create directory: ") + path, _("Error"), wxOK, nullptr);
        }
    } else if (!fileSystem.IsWritable(path)) {
        wxMessageBox(_("Directory is not writable: ") + path, _("Error"), wxOK, nullptr);
    }
}

void SettingsDirectoryPanelClass::OnUserDataDirectory(wxCommandEvent&) {
    ChooseFixedDirectory(UserDataSettingsDirectory());
}

void SettingsDirectoryPanelClass::OnApplicationDirectory(wxCommandEvent&) {
    ChooseFixedDirectory(ApplicationSettingsDirectory());
}

void SettingsDirectoryPanelClass::OnCustomDirectory(wxCommandEvent&) {
    Directory->SetPath(wxEmptyString);
    Directory->Enable(true);
}

bool SettingsDirectoryPanelClass::TransferDataFromWindow() {
    // Runs the picker's validator, which stores the path in the caller's wxFileName. The disk
    // checks follow, so that value may already be set when they return false and keep the dialog
    // open.
    if (!wxPanel::TransferDataFromWindow()) {
        return false;
    }
    SettingsDirectoryFileSystemClass& fileSystem = SettingsDirectoryFileSystem();
    wxString path = Directory->GetPath();
    if (!fileSystem.DirExists(path)) {
        wxMessageBox(_("Settings directory does not exist."), _("Settings Directory"), wxOK, nullptr);
        return false;
    }
    if (!fileSystem.IsWritable(path)) {
        wxMessageBox(_("Settings directory is not writable."), _("Settings Directory"), wxOK, nullptr);
        return false;
    }
    return true;
}

}  // namespace qvn
