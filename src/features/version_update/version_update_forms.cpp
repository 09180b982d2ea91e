/*
 * Builds the controls and layout of two windows, the version check's result dialog and the
 * preferences page, and leaves nearly all behaviour to the classes derived from them. Each
 * constructor creates its controls, puts them in sizers and lays them out, so a derived
 * constructor can fill in labels and bind values straight away. The dialog itself handles just the
 * downloads link and passes the OK button to a virtual method.
 */
#include "features/version_update/version_update_forms.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

#include "widgets/web_browser_launch.h"

namespace qvn {

VersionUpdateGeneratedDialogClass::VersionUpdateGeneratedDialogClass(wxWindow* parent, wxWindowID id,
                                                                     const wxString& title, const wxPoint& pos,
                                                                     const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* statusRow = new wxBoxSizer(wxHORIZONTAL);
    StatusLabel = new wxStaticText(this, wxID_ANY, _("Status:"));
    Status = new wxStaticText(this, wxID_ANY, _("Checking for updates"));
    statusRow->Add(StatusLabel, 0, wxALL, 5);
    statusRow->Add(Status, 1, wxALL, 5);
    top->Add(statusRow, 0, wxEXPAND, 5);
    Gauge = new wxGauge(this, wxID_ANY, 1, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    // A range of 1 with the value 1 draws a full bar until the first Pulse switches the gauge to
    // its moving form.
    Gauge->SetValue(1);
    top->Add(Gauge, 0, wxALL | wxEXPAND, 5);
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 2, 0, 0);
    CurrentVersionLabel = new wxStaticText(this, wxID_ANY, _("Current Version"));
    CurrentVersion = new wxStaticText(this, wxID_ANY, wxString());
    NewVersionLabel = new wxStaticText(this, wxID_ANY, _("New Version"));
    NewVersion = new wxStaticText(this, wxID_ANY, wxString());
    // The grid fills row by row, so this order puts each label left of its value: the current
    // version in the first row, the new version in the second.
    for (wxStaticText* text : {CurrentVersionLabel, CurrentVersion, NewVersionLabel, NewVersion}) {
        grid->Add(text, 0, wxALL, 5);
    }
    top->Add(grid, 0, wxEXPAND, 5);
    // The handler below does not skip the event, which keeps the control from also opening the
    // browser by itself.
    DownloadsLink = new wxHyperlinkCtrl(this, wxID_ANY, _("View Downloads"), DOWNLOADS_URL);
    // Every browser launch goes through the program's one launcher.
    DownloadsLink->Bind(wxEVT_HYPERLINK, [](wxHyperlinkEvent& event) { LaunchWebBrowser(event.GetURL()); });
    top->Add(DownloadsLink, 0, wxALL, 5);
    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer();
    OkButton = new wxButton(this, wxID_OK);
    buttons->AddButton(OkButton);
    // Realize arranges the buttons in the platform's order, so it must come after AddButton.
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    Layout();
    Centre(wxBOTH);
    // OnOkButton is virtual, so a click reaches a derived class's override through this binding.
    OkButton->Bind(wxEVT_BUTTON, &VersionUpdateGeneratedDialogClass::OnOkButton, this);
}

VersionUpdatePreferencesGeneratedPanelClass::VersionUpdatePreferencesGeneratedPanelClass(wxWindow* parent,
                                                                                         wxWindowID id,
                                                                                         const wxPoint& pos,
                                                                                         const wxSize& size)
    : wxPanel(parent, id, pos, size) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Version Updates"));
    HelpText = new wxStaticText(
        box->GetStaticBox(), wxID_ANY,
        _("Quorvin can check for new versions of the itself.  Version checking requires an active internet "
          "connection. If enabled, version update checks will be done once a week.\n\nNote that this is only a "
          "version check, you will have to download the new version and install it manually."));
    HelpText->Wrap(550);
    box->Add(HelpText, 0, wxALL, 5);
    CheckForUpdates = new wxCheckBox(box->GetStaticBox(), wxID_ANY, _("Check for new versions automatically "));
    box->Add(CheckForUpdates, 0, wxALL, 10);
    NoUpdateServerNote = new wxStaticText(box->GetStaticBox(), wxID_ANY, wxString());
    // A hidden window takes no room in the sizer, so the empty note leaves no gap unless
    // BindUpdateCheckBox fills and shows it.
    NoUpdateServerNote->Hide();
    box->Add(NoUpdateServerNote, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(box, 0, wxEXPAND | wxALL, 5);
    SetSizer(top);
    Layout();
}

}  // namespace qvn
