// "Choose URL To Open": picks one of the URL routes the framework detectors
// found for the enabled projects, narrowed by a filter text and a project,
// and extends it with extra path or query text. The choice goes into the
// caller's URL-tag record; ShowModal answers wxOK (4) when a URL was chosen
// and wxID_CANCEL otherwise (also when OK is pressed with no URL selected).
//
// Threads: GUI thread only.
#pragma once

#include <vector>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "project/files/projects.h"
#include "project_php/url_tag_finder_class.h"

namespace qvn {

class ChooseUrlDialogGeneratedClass : public wxDialog {
public:
    ChooseUrlDialogGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                  const wxString& title = _("Choose URL To Open"),
                                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(638, 503),
                                  long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    wxTextCtrl* Filter;
    wxChoice* ProjectChoice;
    wxListBox* UrlList;
    wxTextCtrl* Extra;
    wxStaticText* FinalUrl;
    wxButton* OkButton;
    wxButton* CancelButton;

protected:
    virtual void OnFilterKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void OnFilterText(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFilterTextEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void OnProjectChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUrlSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnUrlActivated(wxCommandEvent& event) { event.Skip(); }
    virtual void OnExtraChar(wxKeyEvent& event) { event.Skip(); }
    virtual void OnExtraText(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
};

class ChooseUrlDialogClass : public ChooseUrlDialogGeneratedClass {
public:
    // finder and chosenUrl must outlive the dialog; the enabled projects are
    // copied, in order.
    ChooseUrlDialogClass(wxWindow* parent, UrlTagFinderClass& finder, const std::vector<ProjectClass>& projects,
                         const wxString& phpFileExtensions, UrlTagClass& chosenUrl);

    // The source roots of the chosen project, or of every enabled project.
    std::vector<wxFileName> SelectedSourceDirs() const;
    std::vector<UrlTagClass> SelectedProjectsUrls(const wxString& filter);
    // The project's URLs whose controller file is one of its PHP sources.
    std::vector<UrlTagClass> ProjectUrls(const wxString& filter, const ProjectClass& project);
    void FillUrlList(const std::vector<UrlTagClass>& urls);
    void UpdateFinalUrl(wxEvent& event);

    UrlTagFinderClass& UrlTagFinder;
    UrlTagClass& ChosenUrl;
    std::vector<ProjectClass> EnabledProjects;
    wxString PhpFileExtensions;

protected:
    void OnFilterKeyDown(wxKeyEvent& event) override;
    void OnFilterText(wxCommandEvent& event) override;
    void OnFilterTextEnter(wxCommandEvent& event) override;
    void OnProjectChoice(wxCommandEvent& event) override;
    void OnUrlSelected(wxCommandEvent& event) override;
    void OnUrlActivated(wxCommandEvent& event) override;
    void OnExtraChar(wxKeyEvent& event) override;
    void OnExtraText(wxCommandEvent& event) override;
    void OnOkButton(wxCommandEvent& event) override;

private:
    // The URLs for the filter and the project of the choice item.
    std::vector<UrlTagClass> UrlsFor(const wxString& filter, int selection);
};

}  // namespace qvn
