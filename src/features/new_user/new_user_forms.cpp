/*
 * Builds the controls and layout of the first-run pages and the licence dialog, and leaves nearly
 * all behaviour to the classes derived from them. Each constructor creates its controls as
 * children of the window, which then owns and deletes them, and places them in nested sizers. The
 * derived classes rely on the controls existing once the base constructor has returned, because
 * they attach validators and handlers to them straight away. Only the link and the two licence
 * buttons are wired up here.
 */
#include "features/new_user/new_user_forms.h"

#include <wx/sizer.h>

#include "widgets/web_browser_launch.h"

namespace qvn {

// The position in this array is the link between a label and its list: the associations page
// attaches its file-type lists by the same index, so a reordering must be made in both places. The
// strings are stored untranslated and looked up when the page is built, because static data is
// initialised before a locale can be set.
const char* const NEW_USER_ASSOCIATION_LABELS[NEW_USER_ASSOCIATION_COUNT] = {
    "PHP / HTML", "JavaScript", "CSS", "SQL", "Config Files", "YAML", "XML", "Markdown", "Bash Files", "Misc.",
};

namespace {

wxStaticText* WrappedText(wxWindow* parent, const wxString& text) {
    wxStaticText* control = new wxStaticText(parent, wxID_ANY, text);
    // Wrap breaks the label's present text into lines of at most 500 pixels, so the text has to be
    // set before it. A label changed later would need wrapping again.
    control->Wrap(500);
    return control;
}

}  // namespace

NewUserSettingsPanelGeneratedClass::NewUserSettingsPanelGeneratedClass(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    WelcomeText = WrappedText(this, _("Thanks for downloading Quorvin! Take a few seconds to configure Quorvin to "
                                      "your liking. \n\nNote: All of these settings (and many more) can be changed "
                                      "at any time via the Edit ... Preferences menu."));
    UpdatesText = WrappedText(this, _("Quorvin can check for new versions of the editor.  Version checking requires "
                                      "an active internet connection. If enabled, version update checks will be "
                                      "done once a week."));
    CheckForUpdates = new wxCheckBox(this, wxID_ANY, _("Check for new versions automatically "));
    CheckForUpdates->SetValue(true);
    NoUpdateServerNote = new wxStaticText(this, wxID_ANY, wxString());
    // A sizer gives no room to a hidden window, so the note leaves no gap until it is shown.
    NoUpdateServerNote->Hide();
    DirectoryText = WrappedText(this, _("This is the directory where Quorvin will store its settings (projects "
                                        "list, tag cache, and preferences)."));
    // wxRB_GROUP starts a new group and the radio buttons created after it join it, up to the next
    // one with that flag. The three must therefore be created in a row with the flag on the first
    // alone; then ticking one clears the others.
    UserDataDirectory = new wxRadioButton(this, wxID_ANY, _("User Data Directory"), wxDefaultPosition,
                                          wxDefaultSize, wxRB_GROUP);
    UserDataDirectory->SetValue(true);
    ApplicationDirectory = new wxRadioButton(this, wxID_ANY, _("Application Directory (Good for Portable installations)"));
    CustomDirectory = new wxRadioButton(this, wxID_ANY, _("Custom Directory"));
    // The text control lets the user type a path as well as browse for one, so the derived page
    // checks the directory again when the page is accepted.
    SettingsDirectory = new wxDirPickerCtrl(this, wxID_ANY, wxEmptyString, _("Select a folder"), wxDefaultPosition,
                                            wxDefaultSize, wxDIRP_USE_TEXTCTRL | wxDIRP_DIR_MUST_EXIST);
    top->Add(WelcomeText, 0, wxALL, 5);
    top->Add(UpdatesText, 0, wxALL, 5);
    top->Add(CheckForUpdates, 0, wxALL, 10);
    top->Add(NoUpdateServerNote, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(DirectoryText, 0, wxALL, 5);
    wxBoxSizer* group = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* control : std::initializer_list<wxWindow*>{UserDataDirectory, ApplicationDirectory,
                                                              CustomDirectory}) {
        group->Add(control, 0, wxALL, 5);
    }
    group->Add(SettingsDirectory, 0, wxALL | wxEXPAND, 5);
    top->Add(group, 1, wxEXPAND, 5);
    SetSizer(top);
    Layout();
}

NewUserPhpSettingsPanelGeneratedClass::NewUserPhpSettingsPanelGeneratedClass(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    HelpText = WrappedText(
        this, _("The PHP executable is used by Quorvin when running scripts. It is also used when running framework "
                "detection scripts. \n\nChoose the location of the PHP binary.  If you are running on a Windows PC, "
                "choose php-win.exe.\n\nThe version dropdown will determine which version of PHP Quorvin will use "
                "for source code parsing. Choose \"Auto\" to have Quorvin use the same version as the PHP "
                "executable; or one of the other versions to use have Quorvin use a different version."));
    DetectionLink = new wxHyperlinkCtrl(this, wxID_ANY, _("More about framework detection in Quorvin"),
                                        FRAMEWORK_DETECTION_URL);
    DetectionLink->SetToolTip(FRAMEWORK_DETECTION_TIP_URL);
    // Handling the event without Skip keeps the control from also opening the address itself,
    // which it does for a click that nobody handles.
    DetectionLink->Bind(wxEVT_HYPERLINK, [](wxHyperlinkEvent& event) { LaunchWebBrowser(event.GetURL()); });
    Installed = new wxCheckBox(this, wxID_ANY, _("PHP is installed"));
    PhpExecutable = new wxFilePickerCtrl(this, wxID_ANY, wxEmptyString, _("Select the PHP executable"), "*.*",
                                         wxDefaultPosition, wxDefaultSize,
                                         wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL);
    VersionLabel = new wxStaticText(this, wxID_ANY, _("PHP Version"));
    // The order must match the CHOICE_ values, as the derived page compares the selected index
    // with them: "PHP 5.3" is at 1 and "PHP 5.4" at 2. A further version needs a new enum value
    // and a higher count in the wxChoice call.
    wxString versions[] = {_("Auto"), _("PHP 5.3"), _("PHP 5.4")};
    Version = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, versions);
    Version->SetSelection(CHOICE_PHP_54);
    top->Add(HelpText, 0, wxALL, 5);
    top->Add(DetectionLink, 0, wxALL, 5);
    top->Add(Installed, 0, wxALL, 5);
    top->Add(PhpExecutable, 0, wxALL | wxEXPAND, 5);
    // The label and the dropdown share a row of their own, so the vertical sizer treats them as
    // one item.
    wxBoxSizer* versionRow = new wxBoxSizer(wxHORIZONTAL);
    versionRow->Add(VersionLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    versionRow->Add(Version, 0, wxALL, 5);
    top->Add(versionRow, 0, wxEXPAND, 5);
    SetSizer(top);
    Layout();
}

NewUserAssociationsPanelGeneratedClass::NewUserAssociationsPanelGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                               const wxSize& size)
    : wxPanel(parent, id, wxDefaultPosition, size) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    HelpText = WrappedText(
        this,
        _("Quorvin uses file extensions to determine how to display the source code contained within them. Quorvin's "
          "syntax highlighting and source code parsing features use these settings to determine which files contain "
          "PHP, SQL, and CSS source code. You can change the file extensions if desired.\n\nEach input can contain 1 "
          "or more wilcard strings. \nThe allowed wildcard characters are:\n\n* : Will match on zero or more "
          "characters\n? : Will match on zero or one character\n; : Separator among multiple wildcards\n\nFor "
          "example, the value \"*.php;*.phtml\" will match files with the extension .php or the extension "
          ".phtml\n"));
    top->Add(HelpText, 0, wxALL, 5);
    // Zero rows lets the sizer work out how many it needs. Four columns hold two label and field
    // pairs side by side, so the ten pairs fill five rows, with pairs 0 and 1 in the first.
    wxFlexGridSizer* grid = new wxFlexGridSizer(0, 4, 0, 0);
    // Columns 1 and 3 hold the text fields; they take up extra width while the label columns keep
    // their size.
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);
    for (int i = 0; i < NEW_USER_ASSOCIATION_COUNT; ++i) {
        Labels[i] = new wxStaticText(this, wxID_ANY, wxGetTranslation(NEW_USER_ASSOCIATION_LABELS[i]));
        // The fields start empty; the derived page fills them through validators.
        Fields[i] = new wxTextCtrl(this, wxID_ANY);
        grid->Add(Labels[i], 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        grid->Add(Fields[i], 1, wxALL | wxEXPAND, 5);
    }
    top->Add(grid, 1, wxEXPAND, 5);
    SetSizer(top);
    Layout();
}

// The style has no close box, so the dialog is meant to be left through one of its two buttons.
NewUserEulaDialogGeneratedClass::NewUserEulaDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                 const wxString& title)
    : wxDialog(parent, id, title, wxDefaultPosition, wxSize(506, 394),
               wxCAPTION | wxSTAY_ON_TOP | wxRESIZE_BORDER) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    // Read-only stops the user's typing but not SetValue, which the derived dialog uses to fill in
    // the text.
    LicenseText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY);
    Agree = new wxCheckBox(this, wxID_ANY, _("I agree to terms of the End User License Agreement"));
    // Both buttons have automatic ids rather than wxID_OK or wxID_CANCEL, so wxDialog does not end
    // the dialog for them by itself; a handler has to do it.
    ExitButton = new wxButton(this, wxID_ANY, _("Exit"));
    AgreeButton = new wxButton(this, wxID_ANY, _("I Agree"));
    top->Add(LicenseText, 1, wxALL | wxEXPAND, 5);
    top->Add(Agree, 0, wxALL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(ExitButton, 0, wxALL, 5);
    buttons->Add(AgreeButton, 0, wxALL, 5);
    top->Add(buttons, 0, wxALIGN_RIGHT, 5);
    SetSizer(top);
    Layout();
    Centre(wxBOTH);
    // The handlers are virtual, so binding the base class's member pointers still reaches the
    // overrides in a derived dialog. The versions here only skip the event.
    ExitButton->Bind(wxEVT_BUTTON, &NewUserEulaDialogGeneratedClass::OnExitButton, this);
    AgreeButton->Bind(wxEVT_BUTTON, &NewUserEulaDialogGeneratedClass::OnAgreeButton, this);
}

}  // namespace qvn
