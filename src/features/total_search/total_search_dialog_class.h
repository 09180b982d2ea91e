// The Razuv Urudav dialog: a search box whose text is searched while the
// user types (a task on the dialog's own one-thread pool, at most one at a
// time, started by a 300 ms timer), the hits in a check list, the cache
// status, and the choice of one hit (Enter, double click) or of the checked
// ones (OK). ShowModal returns wxOK (4) when the user chose.
//
// Threads: GUI thread; the searches run on the dialog's pool and report to
// the dialog alone.
#pragma once

#include "features/total_search/total_tag_search_action_class.h"
#include "project/tasks/action_class.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <vector>

namespace qvn {

class TotalSearchFeatureClass;

extern const int ID_TOTAL_SEARCH_TIMER;
extern const int ID_TOTAL_SEARCH_ACTION;

class TotalSearchDialogGeneratedClass : public wxDialog {
public:
    TotalSearchDialogGeneratedClass(wxWindow* parent, int id, const wxString& title, const wxPoint& pos,
                                    const wxSize& size, long style);
    ~TotalSearchDialogGeneratedClass() override;

    wxStaticText* SearchLabel;
    wxTextCtrl* SearchText;
    wxStaticText* MatchesLabel;
    wxStaticText* CacheStatusLabel;
    wxCheckListBox* MatchesList;
    wxStdDialogButtonSizer* ButtonSizer;
    wxButton* OkButton;
    wxButton* CancelButton;
    wxButton* HelpButton;

protected:
    virtual void OnSearchKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void OnSearchEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMatchesListDoubleClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMatchesListKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCancelButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHelpButton(wxCommandEvent& event) { event.Skip(); }
};

class TotalSearchHelpDialogGeneratedClass : public wxDialog {
public:
    TotalSearchHelpDialogGeneratedClass(wxWindow* parent, int id, const wxString& title,
                                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                                        long style = wxDEFAULT_DIALOG_STYLE);

    wxStaticText* HelpText;
};

// The help text of the help dialog.
wxString TotalSearchHelpText();

class TotalSearchDialogClass : public TotalSearchDialogGeneratedClass {
public:
    TotalSearchDialogClass(wxWindow* parent, TotalSearchFeatureClass& feature,
                           std::vector<TotalTagResultClass>* chosenResults, int* lineNumber);
    ~TotalSearchDialogClass() override;

    // The status label: indexing while the sequence runner runs, empty when
    // the tag cache holds no file, OK again after indexing.
    void UpdateCacheStatus();
    // The list label of a hit.
    wxString ResultLabel(const TotalTagResultClass& result) const;
    // Appends the hit of the row to the chosen ones and ends with wxOK;
    // nothing for a row outside the list.
    void Choose(unsigned int index);

    void OnTimer(wxTimerEvent& event);
    void OnSearchComplete(TotalTagSearchCompleteEventClass& event);
    // A search task ended (also one that threw): the timer runs again.
    void OnActionComplete(ActionEventClass& event);

    TotalSearchFeatureClass& Feature;
    wxString LastSearch;
    wxTimer Timer;
    RunningThreadsClass RunningThreads;
    std::vector<TotalTagResultClass> Results;
    std::vector<TotalTagResultClass>* ChosenResults;
    int* LineNumber;
    bool IsCacheIndexing;
    bool IsCacheEmpty;

protected:
    // The task that searches the text; tests replace it.
    virtual ActionClass* NewSearchAction(const wxString& text);

    void OnSearchKeyDown(wxKeyEvent& event) override;
    void OnSearchEnter(wxCommandEvent& event) override;
    void OnMatchesListDoubleClick(wxCommandEvent& event) override;
    void OnMatchesListKeyDown(wxKeyEvent& event) override;
    void OnOkButton(wxCommandEvent& event) override;
    void OnCancelButton(wxCommandEvent& event) override;
    void OnHelpButton(wxCommandEvent& event) override;

private:
    void SetStatusLabel(const wxString& text);
    // Shuts the pool down and ends the dialog with the code.
    void Finish(int code);
};

}  // namespace qvn
