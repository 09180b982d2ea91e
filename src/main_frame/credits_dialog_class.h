// Help > Credits: the open-source projects the program is built with, each
// with a link to its site, and an OK button.
//
// Threads: GUI thread only.
#pragma once

#include <wx/aboutdlg.h>
#include <wx/dialog.h>

namespace qvn {

struct CreditClass {
    const char* Description;
    const char* Url;
};

// The credited projects, in the order shown.
extern const CreditClass CREDITS[];
extern const size_t CREDIT_COUNT;

class CreditsDialogClass : public wxDialog {
public:
    CreditsDialogClass(wxWindow* parent, wxWindowID id = 1000, const wxString& title = _("Credits"),
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxDEFAULT_DIALOG_STYLE);
};

// The about box's contents: the application title as name, the description,
// the copyright and the version file's whole text, exactly as stored (empty
// when it cannot be read).
wxAboutDialogInfo AboutBoxInfo(const wxString& appTitle);

}  // namespace qvn
