// The first-run wizard's pages and licence dialog. The pages write straight
// into the live preference records (application preferences, the PHP part of
// the environment, the file-type table); leaving a page runs its checks,
// which show an "Error" message and keep the page when they fail.
//
// Threads: GUI thread only.
#pragma once

#include <wx/filename.h>

#include "features/new_user/new_user_forms.h"

namespace qvn {

class FileTypeClass;
class GlobalsClass;
class PreferencesClass;

// Version checks and the settings directory: "User Data Directory" and
// "Application Directory" are the ".quorvin" directories of the user
// configuration and of the executable's directory (made when missing);
// "Custom Directory" is the picked directory itself, which must exist.
class NewUserSettingsPanelClass : public NewUserSettingsPanelGeneratedClass {
public:
    // settingsDir receives the chosen directory when the page is left.
    NewUserSettingsPanelClass(wxWindow* parent, PreferencesClass& preferences, wxFileName& settingsDir);

    bool TransferDataFromWindow() override;
    void OnUpdateUi(wxUpdateUIEvent& event);

private:
    PreferencesClass& Preferences;
    wxFileName& SettingsDir;
};

// The PHP executable (must exist when "PHP is installed" is ticked) or, without
// one, the PHP version to parse with ("Auto" is refused then).
class NewUserPhpSettingsPanelClass : public NewUserPhpSettingsPanelGeneratedClass {
public:
    NewUserPhpSettingsPanelClass(wxWindow* parent, GlobalsClass& globals);

    bool TransferDataFromWindow() override;
    void OnUpdateUi(wxUpdateUIEvent& event);

private:
    GlobalsClass& Globals;
};

// The ten wildcard lists, none of which may be blank.
class NewUserAssociationsPanelClass : public NewUserAssociationsPanelGeneratedClass {
public:
    NewUserAssociationsPanelClass(wxWindow* parent, FileTypeClass& fileTypes);

private:
    FileTypeClass& FileTypes;
};

// The licence text; ends the modal loop with wxID_OK on "I Agree" while the
// box is ticked, with wxID_EXIT on "Exit".
// The licence text as the dialog shows it: the lines of each paragraph joined
// by one blank so that the text control wraps them to its width; paragraphs
// (separated by blank lines) stay apart, one empty line between them.
wxString FlowLicenseParagraphs(const wxString& text);

class NewUserEulaDialogClass : public NewUserEulaDialogGeneratedClass {
public:
    explicit NewUserEulaDialogClass(wxWindow* parent);

protected:
    void OnExitButton(wxCommandEvent& event) override;
    void OnAgreeButton(wxCommandEvent& event) override;
};

}  // namespace qvn
