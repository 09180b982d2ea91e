// The root directory of a new project: a path field (typed, with completion
// of directory names) beside a button that opens the system's folder chooser.
// OK, and Enter in the field, accept only a path that names an existing
// directory, so that a typed path is as good as a chosen one.
//
// Threads: GUI thread only.
#pragma once

#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

namespace qvn {

class ProjectDirectoryDialogClass : public wxDialog {
public:
    // The field starts with the given path (may be empty).
    ProjectDirectoryDialogClass(wxWindow* parent, const wxString& path);

    // The accepted directory, without a trailing separator unless it is the root.
    wxString GetPath() const;
    // Whether the field names an existing directory (after "~" expansion).
    bool IsPathChoosable() const;

    wxTextCtrl* PathText;
    wxButton* BrowseButton;
    wxButton* OkButton;

private:
    void OnBrowse(wxCommandEvent& event);
    void OnPathEnter(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnPathChanged(wxCommandEvent& event);
};

}  // namespace qvn
