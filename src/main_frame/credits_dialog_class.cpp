/*
 * Builds the credits dialog and the data for the about box. The dialog's constructor walks a fixed
 * table and gives each entry a grid row, description on the left and link on the right.
 * AboutBoxInfo is independent of it: it fills in and returns a value and shows nothing itself.
 */
#include "main_frame/credits_dialog_class.h"

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "features/version_update/version_update_feature_class.h"

namespace qvn {

const CreditClass CREDITS[] = {
    {"wxWidgets: A cross-platform GUI framework.\nwxWidgets License", "https://www.wxwidgets.org"},
    {"ICU: A library that provides unicode support.\nICU License", "https://icu.unicode.org"},
    {"SQLite: A library that implements a self-contained SQL database engine.", "https://www.sqlite.org"},
    {"SOCI: A database access library for C++.", "https://soci.sourceforge.net"},
    {"re2c: A tool for writing very fast and very flexible scanners.\t", "https://re2c.org"},
    {"bison: A general-purpose parser generator.", "https://www.gnu.org/software/bison/"},
    {"libcurl: A client-side URL transfer library.", "https://curl.se/libcurl/"},
    {"Boost.Asio: A library for network and low-level I/O programming.", "https://www.boost.org"},
    {"libsecret: A library for storing and retrieving passwords.", "https://gitlab.gnome.org/GNOME/libsecret"},
};
// Derived from the table, so a new entry needs no other change: nine entries make a grid of 9 rows
// by 2 columns.
const size_t CREDIT_COUNT = sizeof(CREDITS) / sizeof(CREDITS[0]);

CreditsDialogClass::CreditsDialogClass(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxFlexGridSizer* outer = new wxFlexGridSizer(2, 1, 0, 0);
    outer->AddGrowableCol(0);
    // Row 1, the credits grid, takes the spare height; the introduction in row 0 keeps its own.
    outer->AddGrowableRow(1);
    outer->Add(new wxStaticText(this, wxID_ANY,
                                _("Quorvin makes uses of the following open source projects. None of these projects "
                                  "are affiliated with Quorvin in any way.")),
               0, wxALL, 10);
    wxFlexGridSizer* grid = new wxFlexGridSizer(static_cast<int>(CREDIT_COUNT), 2, 0, 0);
    for (const CreditClass& credit : CREDITS) {
        // The table holds plain literals, so translation is looked up here at run time; text
        // without a translation is shown as it is.
        grid->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation(wxString::FromUTF8(credit.Description))), 0,
                  wxALL, 5);
        grid->Add(new wxHyperlinkCtrl(this, wxID_ANY, credit.Url, credit.Url), 0, wxALL, 5);
    }
    outer->Add(grid, 1, wxEXPAND | wxALL, 5);
    top->Add(outer, 1, wxEXPAND, 5);
    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK));
    // Needed after the last AddButton, as it arranges the buttons in platform order.
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    Layout();
    // Fit replaces the size passed in with the one the contents need, so centring has to follow
    // it.
    top->Fit(this);
    Centre(wxBOTH);
}

wxAboutDialogInfo AboutBoxInfo(const wxString& appTitle) {
    wxAboutDialogInfo info;
    info.SetCopyright(_("Copyright (C) The Quorvin developers"));
    info.SetDescription(_("Quorvin is an Integrated Development Environment for PHP Web Applications"));
    info.SetName(appTitle);
    info.SetVersion(ReadVersionFileText(), wxString());
    return info;
}

}  // namespace qvn
