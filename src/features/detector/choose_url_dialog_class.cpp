/*
 * Builds a modal dialog in two layers: the base class creates and lays out the controls and binds
 * their events to virtual handlers, and the derived class overrides those handlers with the
 * behaviour. A change of filter text or project asks the URL finder for matching routes, refills
 * the list and recomputes the final URL preview. Enter in the filter, a double click in the list
 * and the OK button share one handler, which writes the chosen route plus the extra text through a
 * reference to the caller's record.
 */
#include "features/detector/choose_url_dialog_class.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

namespace qvn {

ChooseUrlDialogGeneratedClass::ChooseUrlDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title,
                                                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    wxStaticBoxSizer* filterBox = new wxStaticBoxSizer(wxVERTICAL, this, _("Filter URLs"));
    wxFlexGridSizer* filterGrid = new wxFlexGridSizer(2, 2, 0, 0);
    filterGrid->AddGrowableCol(1);
    wxWindow* box = filterBox->GetStaticBox();
    // Without wxTE_PROCESS_ENTER the control would not send wxEVT_TEXT_ENTER, and Enter would
    // never reach OnFilterTextEnter.
    Filter = new wxTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    ProjectChoice = new wxChoice(box, wxID_ANY);
    filterGrid->Add(new wxStaticText(box, wxID_ANY, _("Filter")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    filterGrid->Add(Filter, 1, wxALL | wxEXPAND, 5);
    filterGrid->Add(new wxStaticText(box, wxID_ANY, _("Project")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    filterGrid->Add(ProjectChoice, 1, wxALL | wxEXPAND, 5);
    filterBox->Add(filterGrid, 1, wxEXPAND, 5);
    top->Add(filterBox, 0, wxALL | wxEXPAND, 5);
    top->Add(new wxStaticText(this, wxID_ANY, _("Choose URL to open in the browser")), 0, wxALL, 5);
    UrlList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 175), 0, nullptr, wxLB_SINGLE);
    top->Add(UrlList, 1, wxALL | wxEXPAND, 5);
    wxFlexGridSizer* extraGrid = new wxFlexGridSizer(2, 2, 0, 0);
    extraGrid->AddGrowableCol(1);
    Extra = new wxTextCtrl(this, wxID_ANY);
    FinalUrl = new wxStaticText(this, wxID_ANY, wxEmptyString);
    extraGrid->Add(new wxStaticText(this, wxID_ANY, _("Extra")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    extraGrid->Add(Extra, 1, wxALL | wxEXPAND, 5);
    extraGrid->Add(new wxStaticText(this, wxID_ANY, _("Final URL")), 0, wxALL, 5);
    extraGrid->Add(FinalUrl, 1, wxALL | wxEXPAND, 5);
    top->Add(extraGrid, 0, wxEXPAND, 5);
    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer();
    OkButton = new wxButton(this, wxID_OK);
    CancelButton = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(OkButton);
    buttons->AddButton(CancelButton);
    buttons->Realize();
    top->Add(buttons, 0, wxALL | wxEXPAND, 5);
    SetSizer(top);
    Layout();
    Centre(wxBOTH);

    // The member pointers name virtual methods, so a derived class's overrides run even though the
    // binding happens in the base constructor.
    Filter->Bind(wxEVT_KEY_DOWN, &ChooseUrlDialogGeneratedClass::OnFilterKeyDown, this);
    Filter->Bind(wxEVT_TEXT, &ChooseUrlDialogGeneratedClass::OnFilterText, this);
    Filter->Bind(wxEVT_TEXT_ENTER, &ChooseUrlDialogGeneratedClass::OnFilterTextEnter, this);
    ProjectChoice->Bind(wxEVT_CHOICE, &ChooseUrlDialogGeneratedClass::OnProjectChoice, this);
    UrlList->Bind(wxEVT_LISTBOX, &ChooseUrlDialogGeneratedClass::OnUrlSelected, this);
    UrlList->Bind(wxEVT_LISTBOX_DCLICK, &ChooseUrlDialogGeneratedClass::OnUrlActivated, this);
    Extra->Bind(wxEVT_CHAR, &ChooseUrlDialogGeneratedClass::OnExtraChar, this);
    Extra->Bind(wxEVT_TEXT, &ChooseUrlDialogGeneratedClass::OnExtraText, this);
    OkButton->Bind(wxEVT_BUTTON, &ChooseUrlDialogGeneratedClass::OnOkButton, this);
}

ChooseUrlDialogClass::ChooseUrlDialogClass(wxWindow* parent, UrlTagFinderClass& finder,
                                           const std::vector<ProjectClass>& projects,
                                           const wxString& phpFileExtensions, UrlTagClass& chosenUrl)
    : ChooseUrlDialogGeneratedClass(parent),
      UrlTagFinder(finder),
      ChosenUrl(chosenUrl),
      PhpFileExtensions(phpFileExtensions) {
    for (const ProjectClass& project : projects) {
        if (project.IsEnabled) {
            EnabledProjects.push_back(project);
        }
    }
    // The choice is still empty here, so its selection is wxNOT_FOUND and SelectedSourceDirs
    // returns the roots of every enabled project.
    FillUrlList(SelectedProjectsUrls("http://"));
    // Item 0 means all projects, so item n means EnabledProjects[n - 1]. SelectedSourceDirs and
    // UrlsFor rely on this offset, so the items must be appended in this order.
    ProjectChoice->Append(_("All Enabled Projects"));
    for (const ProjectClass& project : EnabledProjects) {
        ProjectChoice->Append(project.Label);
    }
    ProjectChoice->SetSelection(0);
    TransferDataToWindow();
    Filter->SetFocus();
}

std::vector<wxFileName> ChooseUrlDialogClass::SelectedSourceDirs() const {
    std::vector<wxFileName> dirs;
    int selection = ProjectChoice->GetSelection();
    // With three enabled projects the choice has four items: selection 2 lets only i == 1 through,
    // while 0 or wxNOT_FOUND lets every index through.
    bool one = selection > 0 && selection < static_cast<int>(ProjectChoice->GetCount());
    for (size_t i = 0; i < EnabledProjects.size(); ++i) {
        if (one && static_cast<int>(i) != selection - 1) {
            continue;
        }
        for (const SourceClass& source : EnabledProjects[i].Sources) {
            dirs.push_back(source.RootDirectory);
        }
    }
    return dirs;
}

std::vector<UrlTagClass> ChooseUrlDialogClass::SelectedProjectsUrls(const wxString& filter) {
    std::vector<UrlTagClass> urls;
    UrlTagFinder.FilterUrls(filter, SelectedSourceDirs(), urls);
    return urls;
}

// Works in two passes: the finder narrows by filter and source root, then the project's own PHP
// source check drops URLs whose file does not qualify. SelectedProjectsUrls does only the first
// pass.
std::vector<UrlTagClass> ChooseUrlDialogClass::ProjectUrls(const wxString& filter, const ProjectClass& project) {
    std::vector<wxFileName> dirs;
    for (const SourceClass& source : project.Sources) {
        dirs.push_back(source.RootDirectory);
    }
    std::vector<UrlTagClass> all;
    UrlTagFinder.FilterUrls(filter, dirs, all);
    std::vector<UrlTagClass> urls;
    for (const UrlTagClass& url : all) {
        if (project.IsAPhpSourceFile(url.FileName.GetFullPath(), PhpFileExtensions)) {
            urls.push_back(url);
        }
    }
    return urls;
}

void ChooseUrlDialogClass::FillUrlList(const std::vector<UrlTagClass>& urls) {
    UrlList->Freeze();
    UrlList->Clear();
    for (const UrlTagClass& url : urls) {
        UrlList->Append(url.Url.BuildURI());
    }
    // SetSelection sends no wxEVT_LISTBOX, so the handlers that refill the list call
    // UpdateFinalUrl themselves afterwards. An empty list has no item 0 to select.
    if (!urls.empty()) {
        UrlList->SetSelection(0);
    }
    UrlList->Thaw();
}

void ChooseUrlDialogClass::UpdateFinalUrl(wxEvent& event) {
    // SetLabelText shows an ampersand literally; SetLabel would take the "&" of a query string as
    // a mnemonic marker.
    FinalUrl->SetLabelText(UrlList->GetStringSelection() + Extra->GetValue());
    // Skipping matters most for wxEVT_CHAR: without it the typed character would not reach the
    // Extra control.
    event.Skip();
}

std::vector<UrlTagClass> ChooseUrlDialogClass::UrlsFor(const wxString& filter, int selection) {
    // Item 0, wxNOT_FOUND and an index past the end all fall back to every enabled project, which
    // also keeps selection - 1 below within EnabledProjects.
    if (selection < 1 || selection >= static_cast<int>(ProjectChoice->GetCount())) {
        return SelectedProjectsUrls(filter);
    }
    return ProjectUrls(filter, EnabledProjects[selection - 1]);
}

void ChooseUrlDialogClass::OnFilterText(wxCommandEvent& event) {
    wxString filter = Filter->GetValue();
    // An empty filter is replaced by the same text the constructor uses, so clearing the field
    // asks for the initial list again.
    if (filter.empty()) {
        filter = "http://";
    }
    FillUrlList(UrlsFor(filter, ProjectChoice->GetSelection()));
    UpdateFinalUrl(event);
}

void ChooseUrlDialogClass::OnProjectChoice(wxCommandEvent& event) {
    FillUrlList(UrlsFor(Filter->GetValue(), event.GetSelection()));
    UpdateFinalUrl(event);
}

void ChooseUrlDialogClass::OnFilterKeyDown(wxKeyEvent& event) {
    int selected = UrlList->GetSelection();
    int count = static_cast<int>(UrlList->GetCount());
    // Plain arrow keys move the list selection while the focus stays in the filter, and are not
    // skipped, so the text control never handles them. The selection stops at the ends: with 3
    // items and item 2 selected, 2 + 1 < 3 fails and nothing moves.
    if (event.GetModifiers() == wxMOD_NONE && event.GetKeyCode() == WXK_DOWN) {
        if (selected != wxNOT_FOUND && selected + 1 < count) {
            UrlList->SetSelection(selected + 1);
        }
        Filter->SetFocus();
        return;
    }
    if (event.GetModifiers() == wxMOD_NONE && event.GetKeyCode() == WXK_UP) {
        if (selected > 0) {
            UrlList->SetSelection(selected - 1);
        }
        Filter->SetFocus();
        return;
    }
    event.Skip();
}

void ChooseUrlDialogClass::OnFilterTextEnter(wxCommandEvent& event) {
    OnOkButton(event);
}

void ChooseUrlDialogClass::OnUrlActivated(wxCommandEvent& event) {
    OnOkButton(event);
}

void ChooseUrlDialogClass::OnUrlSelected(wxCommandEvent& event) {
    UpdateFinalUrl(event);
}

void ChooseUrlDialogClass::OnExtraChar(wxKeyEvent& event) {
    UpdateFinalUrl(event);
}

void ChooseUrlDialogClass::OnExtraText(wxCommandEvent& event) {
    UpdateFinalUrl(event);
}

// The event is not skipped, so wxDialog's own handling of wxID_OK does not run and the result is
// the one passed to EndModal here. Failed validation leaves the dialog open.
void ChooseUrlDialogClass::OnOkButton(wxCommandEvent&) {
    if (!Validate() || !TransferDataFromWindow()) {
        return;
    }
    wxString selected = UrlList->GetStringSelection();
    if (selected.empty()) {
        // Nothing was chosen: the caller must not open the old URL.
        EndModal(wxID_CANCEL);
        return;
    }
    UrlTagClass found;
    // The lookup uses the listed URL without the extra text, since only that form came from the
    // finder.
    if (UrlTagFinder.FindByUrl(wxURI(selected), SelectedSourceDirs(), found)) {
        ChosenUrl = found;
    }
    // This must follow the copy of the found record, which would otherwise overwrite the extended
    // URL.
    ChosenUrl.Url.Create(selected + Extra->GetValue());
    EndModal(wxOK);
}

}  // namespace qvn
