// "Search For PHP Tags": the candidates of a jump, a search box that searches
// the tag cache again in the background while the user types (polled every
// 150 ms, one search at a time on the dialog's own pool), a project choice
// and the cache status. The tags the user chooses land in the caller's vector;
// the caller opens them.
//
// Threads: GUI thread; only the search task runs on the dialog's pool.
#pragma once

#include <vector>

#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "project/tasks/action_class.h"
#include "project_php/php_tag_class.h"

namespace qvn {
class GlobalsClass;
class ProjectClass;
class TagCacheSearchCompleteEventClass;
}  // namespace qvn

// The dialog's controls; the handlers let the events pass on.
class PhpTagSearchDialogGeneratedClass : public wxDialog {
public:
    PhpTagSearchDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                     const wxSize& size, long style);
    ~PhpTagSearchDialogGeneratedClass() override;

    wxStaticText* SearchLabel;
    wxTextCtrl* SearchText;
    wxStaticText* ProjectLabel;
    wxChoice* ProjectChoice;
    wxStaticText* MatchesLabel;
    wxStaticText* CacheStatusLabel;
    wxCheckListBox* MatchesList;

protected:
    virtual void OnSearchKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void OnSearchText(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSearchEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void OnProjectChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMatchesListDoubleClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMatchesListKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void OnCancelButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHelpButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
};

namespace qvn {

class PhpTagSearchDialogClass : public PhpTagSearchDialogGeneratedClass {
public:
    PhpTagSearchDialogClass(wxWindow* parent, GlobalsClass& globals, const wxString& cacheStatus,
                            const wxString& searchText, std::vector<PhpTagClass>& chosenTags);
    ~PhpTagSearchDialogClass() override;

    // Lists the tags and puts the text into the search box.
    void Prepopulate(const wxString& searchText, const std::vector<PhpTagClass>& tags);

    // The rows of the list, index for index.
    std::vector<PhpTagClass> Tags;
    wxString LastSearch;

protected:
    void OnSearchKeyDown(wxKeyEvent& event) override;
    void OnSearchText(wxCommandEvent& event) override;
    void OnSearchEnter(wxCommandEvent& event) override;
    void OnProjectChoice(wxCommandEvent& event) override;
    void OnMatchesListDoubleClick(wxCommandEvent& event) override;
    void OnMatchesListKeyDown(wxKeyEvent& event) override;
    void OnCancelButton(wxCommandEvent& event) override;
    void OnHelpButton(wxCommandEvent& event) override;
    void OnOkButton(wxCommandEvent& event) override;

private:
    void OnTimer(wxTimerEvent& event);
    void OnSearchComplete(TagCacheSearchCompleteEventClass& event);
    void ShowTags(const wxString& searchText, const std::vector<PhpTagClass>& tags);
    std::vector<ProjectClass*> ChosenProjects(int selection);
    void StartSearch(const wxString& text, const std::vector<ProjectClass*>& projects);
    // Stops the timer and the searches, then ends the modal loop.
    void End(int code);

    RunningThreadsClass RunningThreads;
    GlobalsClass& Globals;
    std::vector<PhpTagClass>& ChosenTags;
    wxTimer Timer;
};

// The row text of a tag: "Class::member - relative/path.php  (label)".
wxString PhpTagSearchRowText(const PhpTagClass& tag, const wxString& relativePath, const wxString& projectLabel);

}  // namespace qvn
