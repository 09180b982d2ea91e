/*
 * Adds the behaviour to the first-run windows: filling the controls from the settings, enabling
 * them as choices change, and checking the input before it is accepted. Each page keeps references
 * to the objects it edits, so these must outlive it. TransferDataToWindow runs at construction
 * once the validators are in place, and TransferDataFromWindow returns false, after a message, to
 * refuse a page. The licence dialog instead reports its outcome through its modal result.
 */
#include "features/new_user/new_user_panels.h"

#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/valgen.h>

#include "features/new_user/new_user_feature_class.h"
#include "features/version_update/version_update_view_class.h"
#include "project/app/preferences_class.h"
#include "project/files/assets.h"
#include "project/files/file_types.h"
#include "project_php/globals_class.h"
#include "widgets/validators.h"

namespace qvn {

namespace {

// Returning false lets a check show its message and refuse the page in one return statement.
bool Refuse(const wxString& message) {
    wxMessageBox(message, _("Error"), wxOK | wxCENTRE, nullptr);
    return false;
}

// The path comes without a trailing separator but with the volume, so on Windows the drive letter
// is kept.
wxString PathOf(const wxFileName& dir) {
    return dir.GetPath(wxPATH_GET_VOLUME);
}

// A fixed choice: made when missing, then it must be writable.
bool AcceptFixedDirectory(const wxFileName& dir, wxFileName& chosen) {
    // Mkdir is tried only when the directory is missing, and wxPATH_MKDIR_FULL creates missing
    // parents too. The caller's directory is assigned last, so a refusal leaves it as it was.
    wxString path = PathOf(dir);
    if (!wxFileName::DirExists(path) && !wxFileName::Mkdir(path, 0777, wxPATH_MKDIR_FULL)) {
        return Refuse(_("Could not create directory: ") + path);
    }
    if (!wxFileName::IsDirWritable(path)) {
        return Refuse(_("Settings directory is not writable: ") + path);
    }
    chosen = dir;
    return true;
}

}  // namespace

NewUserSettingsPanelClass::NewUserSettingsPanelClass(wxWindow* parent, PreferencesClass& preferences,
                                                     wxFileName& settingsDir)
    : NewUserSettingsPanelGeneratedClass(parent, wxWindow::NewControlId()),
      Preferences(preferences),
      SettingsDir(settingsDir) {
    UserDataDirectory->SetLabel(UserDataDirectory->GetLabel() + " (" + PathOf(UserDataSettingsDirectory()) + ")");
    BindUpdateCheckBox(CheckForUpdates, NoUpdateServerNote, Preferences.CheckForUpdates);
    // The panel was given a real id of its own for this: update events travel up from child
    // controls, and binding to GetId() picks out those of the panel.
    Bind(wxEVT_UPDATE_UI, &NewUserSettingsPanelClass::OnUpdateUi, this, GetId());
    TransferDataToWindow();
}

void NewUserSettingsPanelClass::OnUpdateUi(wxUpdateUIEvent& event) {
    // The picker is usable only while the custom choice is ticked; evaluating this on update
    // events spares a handler on every radio button.
    SettingsDirectory->Enable(CustomDirectory->GetValue());
    event.Skip();
}

bool NewUserSettingsPanelClass::TransferDataFromWindow() {
    if (!NewUserSettingsPanelGeneratedClass::TransferDataFromWindow()) {
        return false;
    }
    // A custom directory must already exist, while the two fixed choices below are created on
    // demand.
    if (CustomDirectory->GetValue()) {
        wxFileName dir = wxFileName::DirName(SettingsDirectory->GetPath());
        wxString path = PathOf(dir);
        if (SettingsDirectory->GetPath().empty() || !wxFileName::DirExists(path)) {
            return Refuse(_("Custom settings directory must exist."));
        }
        if (!wxFileName::IsDirWritable(path)) {
            return Refuse(_("Custom settings directory is not writable."));
        }
        SettingsDir = dir;
        return true;
    }
    if (ApplicationDirectory->GetValue()) {
        return AcceptFixedDirectory(ApplicationSettingsDirectory(), SettingsDir);
    }
    // The three buttons form one group, so with the other two ruled out the user data directory is
    // the one chosen.
    return AcceptFixedDirectory(UserDataSettingsDirectory(), SettingsDir);
}

NewUserPhpSettingsPanelClass::NewUserPhpSettingsPanelClass(wxWindow* parent, GlobalsClass& globals)
    : NewUserPhpSettingsPanelGeneratedClass(parent, wxWindow::NewControlId()), Globals(globals) {
    // The validator copies the flag into the box on TransferDataToWindow and back on
    // TransferDataFromWindow.
    Installed->SetValidator(wxGenericValidator(&Globals.Environment.Php.Installed));
    Bind(wxEVT_UPDATE_UI, &NewUserPhpSettingsPanelClass::OnUpdateUi, this, GetId());
    TransferDataToWindow();
    // A PHP on PATH is offered ticked (the user can still change both);
    // nothing is taken before the page is accepted.
    wxString found = OfferedPhpExecutable(Globals.Environment.Php);
    // This has to follow TransferDataToWindow, which would otherwise reset the tick from the
    // stored flag.
    if (!found.empty()) {
        Installed->SetValue(true);
        PhpExecutable->SetPath(found);
    }
}

void NewUserPhpSettingsPanelClass::OnUpdateUi(wxUpdateUIEvent& event) {
    PhpExecutable->Enable(Installed->GetValue());
    event.Skip();
}

bool NewUserPhpSettingsPanelClass::TransferDataFromWindow() {
    if (!NewUserPhpSettingsPanelGeneratedClass::TransferDataFromWindow()) {
        return false;
    }
    PhpEnvironmentClass& php = Globals.Environment.Php;
    wxString path = PhpExecutable->GetPath();
    if (Installed->GetValue()) {
        if (path.empty() || !wxFileName::FileExists(path)) {
            return Refuse(_("PHP Executable must exist."));
        }
    } else {
        switch (Version->GetSelection()) {
            case CHOICE_PHP_53:
                php.IsAuto = false;
                php.Version = dabrin::PHP_53;
                break;
            case CHOICE_PHP_54:
                php.IsAuto = false;
                php.Version = dabrin::PHP_54;
                break;
            // "Auto" takes the version from the executable, so it is refused when PHP is not
            // installed. Having no selection ends here too.
            default:
                return Refuse(_("Since PHP is not available you must provide the PHP version to use during parsing."));
        }
    }
    php.PhpExecutablePath = path;
    return true;
}

NewUserAssociationsPanelClass::NewUserAssociationsPanelClass(wxWindow* parent, FileTypeClass& fileTypes)
    : NewUserAssociationsPanelGeneratedClass(parent, wxWindow::NewControlId(), wxSize(640, 480)),
      FileTypes(fileTypes) {
    // The order must follow NEW_USER_ASSOCIATION_LABELS, because index i joins label, field and
    // list: index 3 is "SQL" and SqlFileExtensions. The array is local, but the pointers handed to
    // the validators lead to the strings in FileTypes.
    wxString* lists[NEW_USER_ASSOCIATION_COUNT] = {
        &FileTypes.PhpFileExtensions,      &FileTypes.JsFileExtensions,   &FileTypes.CssFileExtensions,
        &FileTypes.SqlFileExtensions,      &FileTypes.ConfigFileExtensions, &FileTypes.YamlFileExtensions,
        &FileTypes.XmlFileExtensions,      &FileTypes.MarkdownFileExtensions, &FileTypes.BashFileExtensions,
        &FileTypes.MiscFileExtensions,
    };
    for (int i = 0; i < NEW_USER_ASSOCIATION_COUNT; ++i) {
        Fields[i]->SetValidator(NonEmptyTextValidatorClass(lists[i], Labels[i]));
    }
    TransferDataToWindow();
}

// Joins the lines of each paragraph with spaces so that the text control can wrap them to its own
// width. "a\nb\n\nc" becomes "a b\n\nc": b continues the paragraph, the blank line ends it, and c
// starts a new one. Runs of blank lines count as one, and those at the start or end add nothing.
wxString FlowLicenseParagraphs(const wxString& text) {
    wxString flowed;
    bool inParagraph = false;
    size_t start = 0;
    while (start < text.length()) {
        size_t end = text.find('\n', start);
        if (end == wxString::npos) {
            end = text.length();
        }
        // Trimming also drops the carriage return of a CRLF line.
        wxString line = text.substr(start, end - start);
        // For a last line without a newline, end is the text length, so start moves past it and
        // the loop stops.
        start = end + 1;
        line.Trim(true).Trim(false);
        if (line.empty()) {
            inParagraph = false;
        } else {
            if (!flowed.empty()) {
                flowed += inParagraph ? " " : "\n\n";
            }
            flowed += line;
            inParagraph = true;
        }
    }
    return flowed;
}

NewUserEulaDialogClass::NewUserEulaDialogClass(wxWindow* parent) : NewUserEulaDialogGeneratedClass(parent) {
    wxString text;
    // Silences wxWidgets' own error messages until the constructor returns; a licence file that
    // cannot be read leaves the text box empty.
    wxLogNull quiet;
    wxFFile file(LicenseFileAsset().GetFullPath(), "r");
    if (file.IsOpened() && file.ReadAll(&text, wxConvAuto())) {
        LicenseText->SetValue(FlowLicenseParagraphs(text));
    }
    // The button starts disabled to match the unticked box, and from then on follows it.
    AgreeButton->Enable(false);
    Agree->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        AgreeButton->Enable(event.IsChecked());
        event.Skip();
    });
}

void NewUserEulaDialogClass::OnExitButton(wxCommandEvent&) {
    // This result differs from the wxID_OK of agreement, so the caller can tell the two apart.
    EndModal(wxID_EXIT);
}

void NewUserEulaDialogClass::OnAgreeButton(wxCommandEvent&) {
    // The box is tested again here, so the dialog cannot end with wxID_OK while it is unticked,
    // even if the event arrives some other way.
    if (Agree->GetValue()) {
        EndModal(wxID_OK);
    }
}

}  // namespace qvn
