// The "PHP Executable" page of the preferences dialog: whether PHP is
// installed, where its executable is and which PHP version parsing uses. It
// writes into the environment record when the dialog is confirmed.
//
// Threads: GUI thread only; the page belongs to the dialog's book control.
#pragma once

#include <wx/panel.h>

class wxCheckBox;
class wxComboBox;
class wxFileDirPickerEvent;
class wxFilePickerCtrl;
class wxStaticText;
class wxTextCtrl;

namespace qvn {

class EnvironmentClass;

// The page's form; its handlers let the events continue.
class PhpEnvironmentPanelGeneratedClass : public wxPanel {
public:
    enum {
        ID_HELP = 1000,
        ID_INSTALLED = 1001,
        ID_PHP_PATH = 1002,
        ID_PHP_FILE = 1003,
        ID_VERSION_LABEL = 1004,
        ID_VERSION = 1005,
    };

    PhpEnvironmentPanelGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(535, 344),
                                      long style = wxTAB_TRAVERSAL);

    virtual void OnInstalledCheck(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPhpFileChanged(wxFileDirPickerEvent& event);

    wxStaticText* Help;
    wxCheckBox* Installed;
    wxTextCtrl* PhpPath;
    wxFilePickerCtrl* PhpFile;
    wxComboBox* Version;
};

class PhpEnvironmentPanelClass : public PhpEnvironmentPanelGeneratedClass {
public:
    // Version choices of the combo box, in item order.
    enum { CHOICE_AUTO = 0, CHOICE_PHP_53 = 1, CHOICE_PHP_54 = 2 };

    PhpEnvironmentPanelClass(wxWindow* parent, EnvironmentClass& environment);

    // Enables the path field and the picker following the check box.
    void OnInstalledCheck(wxCommandEvent& event) override;
    // The picked file replaces the path field's text.
    void OnPhpFileChanged(wxFileDirPickerEvent& event) override;

    // With "PHP is installed" the path must name a file, or be a bare name
    // found on PATH; without it a version other than "Auto" must be chosen.
    // Each refusal shows its message and keeps the dialog open.
    bool TransferDataFromWindow() override;

private:
    void EnablePath(bool enable);

    EnvironmentClass& Environment;
};

}  // namespace qvn
