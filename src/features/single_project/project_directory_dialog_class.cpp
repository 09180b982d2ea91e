/*
 * Lets the user type or browse for a directory and closes with OK only when that directory exists.
 * The text field holds the only state: TypedDirectory parses it anew for both the check and the
 * result, so the path that was tested is the path returned. Each text change updates the OK
 * button, and the browse button writes its choice into the field, so it passes through the same
 * check.
 */
#include "features/single_project/project_directory_dialog_class.h"

#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace qvn {

namespace {

// The field shows a path of this many average characters without scrolling.
const int PATH_FIELD_CHARS = 60;

// The field's text as a directory name: "~" expanded, made absolute.
wxFileName TypedDirectory(const wxString& text) {
    wxString path = text;
    path.Trim(true).Trim(false);
    // Blank text yields an invalid name, which IsOk reports, instead of being normalized into a
    // real directory that the user never typed.
    if (path.empty()) {
        return wxFileName();
    }
    // DirName takes the last part as a directory too; otherwise "src" would be read as a file
    // name.
    wxFileName name = wxFileName::DirName(path);
    // Environment variables are expanded as well, and "/srv/app/../web" becomes "/srv/web". A
    // relative path is resolved against the current working directory.
    name.Normalize(wxPATH_NORM_TILDE | wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name;
}

}  // namespace

ProjectDirectoryDialogClass::ProjectDirectoryDialogClass(wxWindow* parent, const wxString& path)
    : wxDialog(parent, wxID_ANY, _("Choose Project Root Directory"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(this, wxID_ANY, _("Project root directory:")), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // Without wxTE_PROCESS_ENTER the field sends no wxEVT_TEXT_ENTER, and OnPathEnter would not
    // run.
    PathText = new wxTextCtrl(this, wxID_ANY, path, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    PathText->SetMinSize(wxSize(PathText->GetTextExtent(wxString('x', PATH_FIELD_CHARS)).x, -1));
    PathText->AutoCompleteDirectories();
    row->Add(PathText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    BrowseButton = new wxButton(this, wxID_ANY, _("Browse..."));
    row->Add(BrowseButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);
    Centre(wxBOTH);
    // The standard button sizer creates the OK button itself, so it can be looked up by id only
    // after that call.
    OkButton = wxDynamicCast(FindWindow(wxID_OK), wxButton);
    PathText->SetFocus();

    BrowseButton->Bind(wxEVT_BUTTON, &ProjectDirectoryDialogClass::OnBrowse, this);
    PathText->Bind(wxEVT_TEXT_ENTER, &ProjectDirectoryDialogClass::OnPathEnter, this);
    Bind(wxEVT_BUTTON, &ProjectDirectoryDialogClass::OnOk, this, wxID_OK);
    PathText->Bind(wxEVT_TEXT, &ProjectDirectoryDialogClass::OnPathChanged, this);
    // The text handler has not run for the initial path, so the button's first state is set here.
    OkButton->Enable(IsPathChoosable());
}

// Returns the normalized path, not the typed text, and an empty string for a blank field. It does
// not check that the directory exists.
wxString ProjectDirectoryDialogClass::GetPath() const {
    const wxFileName name = TypedDirectory(PathText->GetValue());
    return name.IsOk() ? name.GetPath(wxPATH_GET_VOLUME) + (name.GetDirCount() == 0 ? "/" : "") : wxString();
}

bool ProjectDirectoryDialogClass::IsPathChoosable() const {
    const wxFileName name = TypedDirectory(PathText->GetValue());
    return name.IsOk() && name.DirExists();
}

void ProjectDirectoryDialogClass::OnBrowse(wxCommandEvent&) {
    // The chooser opens at the typed directory only if that exists; otherwise it gets no starting
    // path.
    wxDirDialog chooser(this, _("Choose Project Root Directory"), IsPathChoosable() ? GetPath() : wxString(),
                        wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (chooser.ShowModal() == wxID_OK) {
        // SetValue sends a text event, so OnPathChanged updates the OK button for the chosen path.
        PathText->SetValue(chooser.GetPath());
        PathText->SetInsertionPointEnd();
    }
}

void ProjectDirectoryDialogClass::OnPathEnter(wxCommandEvent& event) { OnOk(event); }

void ProjectDirectoryDialogClass::OnOk(wxCommandEvent&) {
    // Checked again because Enter in the field arrives here even while the button is disabled, and
    // the directory may have vanished since the last change. On failure the dialog just stays
    // open.
    if (IsPathChoosable()) {
        EndModal(wxID_OK);
    }
}

void ProjectDirectoryDialogClass::OnPathChanged(wxCommandEvent& event) {
    OkButton->Enable(IsPathChoosable());
    event.Skip();
}

}  // namespace qvn
