// "Variable Contents": the whole value of one variable, read-only, in a
// resizable modal dialog that OK, the close box and Escape close.
//
// Threads: GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace qvn {

class DebuggerFullViewDialogGeneratedClass : public wxDialog {
public:
    DebuggerFullViewDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                         const wxSize& size, long style);

    wxStaticText* TitleLabel;
    wxTextCtrl* ValueText;
    wxButton* OkButton;
};

class DebuggerFullViewDialogClass : public DebuggerFullViewDialogGeneratedClass {
public:
    DebuggerFullViewDialogClass(wxWindow* parent, const wxString& value);
};

}  // namespace qvn
