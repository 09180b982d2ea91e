// The windows of the version check: the result dialog's form and the
// preferences page's form. Controls are public for the classes built on them
// and for tests.
//
// Threads: GUI thread only.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace qvn {

class VersionUpdateGeneratedDialogClass : public wxDialog {
public:
    VersionUpdateGeneratedDialogClass(wxWindow* parent, wxWindowID id, const wxString& title = _("Version Update Check"),
                                      const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(371, 209),
                                      long style = wxCAPTION | wxCLOSE_BOX);

    wxStaticText* StatusLabel;
    wxStaticText* Status;
    wxGauge* Gauge;
    wxStaticText* CurrentVersionLabel;
    wxStaticText* CurrentVersion;
    wxStaticText* NewVersionLabel;
    wxStaticText* NewVersion;
    wxHyperlinkCtrl* DownloadsLink;
    wxButton* OkButton;

protected:
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
};

class VersionUpdatePreferencesGeneratedPanelClass : public wxPanel {
public:
    VersionUpdatePreferencesGeneratedPanelClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                                const wxPoint& pos = wxDefaultPosition,
                                                const wxSize& size = wxSize(500, 300));

    wxStaticText* HelpText;
    wxCheckBox* CheckForUpdates;
    // Shown under the box when the build names no update server.
    wxStaticText* NoUpdateServerNote;
};

}  // namespace qvn
