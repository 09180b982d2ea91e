// The explorer's form classes: controls built in the constructor, one virtual
// handler per control event whose base only lets the event continue.
#pragma once

#include <wx/filepicker.h>
#include <wx/panel.h>
#include <wx/stattext.h>

// The "Explorer" preferences page.
class ExplorerOptionsGeneratedPanelClass : public wxPanel {
public:
    ExplorerOptionsGeneratedPanelClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(500, 300),
                                       long style = wxTAB_TRAVERSAL);

    wxStaticText* Label;
    wxStaticText* FileManagerLabel;
    wxFilePickerCtrl* FileManager;
    wxStaticText* ShellLabel;
    wxFilePickerCtrl* Shell;
};
