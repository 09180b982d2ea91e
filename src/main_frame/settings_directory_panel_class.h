// The "Settings Directory" page of the preferences dialog: where the settings
// file, the cache databases and the user's detector scripts live. Three
// choices: ".quorvin" in the user configuration directory, ".quorvin" in the
// executable's directory (portable installations), or any directory.
//
// Threads: GUI thread only. The page belongs to the dialog's book control.
#pragma once

#include <wx/filename.h>
#include <wx/panel.h>

class wxDirPickerCtrl;
class wxRadioButton;
class wxStaticText;

// The page's form: a description, three radio buttons and a directory picker
// in a static box. Its handlers let the events continue.
class SettingsDirectoryGeneratedPanelClass : public wxPanel {
public:
    enum {
        ID_BOX = 1001,
        ID_DESCRIPTION = 1002,
        ID_USER_DATA_DIRECTORY = 1003,
        ID_APPLICATION_DIRECTORY = 1004,
        ID_CUSTOM_DIRECTORY = 1005,
        ID_DIRECTORY = 1006,
    };

    SettingsDirectoryGeneratedPanelClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(500, 300),
                                         long style = wxTAB_TRAVERSAL);

    virtual void OnUserDataDirectory(wxCommandEvent& event) { event.Skip(); }
    virtual void OnApplicationDirectory(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCustomDirectory(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* Description;
    wxRadioButton* UserDataDirectory;
    wxRadioButton* ApplicationDirectory;
    wxRadioButton* CustomDirectory;
    wxDirPickerCtrl* Directory;
};

namespace qvn {

// The file-system checks of the page, replaceable by tests (a root user can
// write everywhere).
class SettingsDirectoryFileSystemClass {
public:
    virtual ~SettingsDirectoryFileSystemClass() = default;
    virtual bool DirExists(const wxString& dir);
    virtual bool IsWritable(const wxString& dir);
    // Creates the directory (permissions 0777 before the umask).
    virtual bool MakeDir(const wxString& dir);
};

// The checks the pages use: the real ones unless a test set others (not
// owned; pass null to return to the real ones).
SettingsDirectoryFileSystemClass& SettingsDirectoryFileSystem();
void SetSettingsDirectoryFileSystem(SettingsDirectoryFileSystemClass* fileSystem);

class SettingsDirectoryPanelClass : public SettingsDirectoryGeneratedPanelClass {
public:
    // The picker's validator is bound to settingsDir (the caller's, which
    // must outlive the page); the radio button of the fixed choice equal to
    // it is selected, else "Custom Directory", whose picker alone is enabled.
    SettingsDirectoryPanelClass(wxWindow* parent, int id, wxFileName& settingsDir);

    // The picker shows the fixed directory and is disabled; a missing
    // directory is created. Failures are shown at once; the choice stays.
    void OnUserDataDirectory(wxCommandEvent& event) override;
    void OnApplicationDirectory(wxCommandEvent& event) override;
    // Empties and enables the picker.
    void OnCustomDirectory(wxCommandEvent& event) override;

    // The picked directory goes into the caller's settings directory; false
    // (after a message) when it does not exist or is not writable.
    bool TransferDataFromWindow() override;

private:
    void ChooseFixedDirectory(const wxFileName& dir);
};

}  // namespace qvn
