// The windows of the first-run wizard: its three pages (settings directory
// and version checks, PHP, file associations) and the licence dialog.
// Controls are public for the classes built on them and for tests.
//
// Threads: GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/filepicker.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace qvn {

class NewUserSettingsPanelGeneratedClass : public wxPanel {
public:
    NewUserSettingsPanelGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY);

    wxStaticText* WelcomeText;
    wxStaticText* UpdatesText;
    wxCheckBox* CheckForUpdates;
    // Shown under the box when the build names no update server.
    wxStaticText* NoUpdateServerNote;
    wxStaticText* DirectoryText;
    wxRadioButton* UserDataDirectory;
    wxRadioButton* ApplicationDirectory;
    wxRadioButton* CustomDirectory;
    wxDirPickerCtrl* SettingsDirectory;
};

class NewUserPhpSettingsPanelGeneratedClass : public wxPanel {
public:
    enum { CHOICE_AUTO = 0, CHOICE_PHP_53 = 1, CHOICE_PHP_54 = 2 };

    NewUserPhpSettingsPanelGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY);

    wxStaticText* HelpText;
    wxHyperlinkCtrl* DetectionLink;
    wxCheckBox* Installed;
    wxFilePickerCtrl* PhpExecutable;
    wxStaticText* VersionLabel;
    wxChoice* Version;
};

// The ten file-type lists the page edits, in the order shown.
enum { NEW_USER_ASSOCIATION_COUNT = 10 };
extern const char* const NEW_USER_ASSOCIATION_LABELS[NEW_USER_ASSOCIATION_COUNT];

class NewUserAssociationsPanelGeneratedClass : public wxPanel {
public:
    NewUserAssociationsPanelGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                           const wxSize& size = wxSize(640, 480));

    wxStaticText* HelpText;
    wxStaticText* Labels[NEW_USER_ASSOCIATION_COUNT];
    wxTextCtrl* Fields[NEW_USER_ASSOCIATION_COUNT];
};

class NewUserEulaDialogGeneratedClass : public wxDialog {
public:
    NewUserEulaDialogGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                    const wxString& title = _("End User License Agreement"));

    wxTextCtrl* LicenseText;
    wxCheckBox* Agree;
    wxButton* ExitButton;
    wxButton* AgreeButton;

protected:
    virtual void OnExitButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnAgreeButton(wxCommandEvent& event) { event.Skip(); }
};

}  // namespace qvn
