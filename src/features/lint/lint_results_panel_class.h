// The "Lint Check" page of the Tools notebook: the errors of the last project
// check and of saved files, one row per error (row i shows LintErrors[i] of
// the feature), the summary of the counts, and the commands that go to an
// error, copy it or propose a suppression rule for it. Also the help dialog
// of the lint check.
//
// Threads: GUI thread only. The page owns no error: the feature keeps them,
// so that they outlive the page.
#pragma once

#include <vector>

#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/panel.h>

#include <dabrin/lint_results_class.h>

class wxBitmapButton;
class wxStaticText;

namespace qvn {

class LintFeatureClass;
class LintViewClass;

// The address of a page of the manual about lint ("lint/", "lint-suppressions/").
wxString LintHelpUrl(const wxString& page);
// A link to that page, opened through the program's browser launcher.
wxWindow* LintManualLink(wxWindow* parent, const wxString& label, const wxString& page);

// The form of the results page, written by hand.
class LintResultsGeneratedPanelClass : public wxPanel {
public:
    enum { ID_ERRORS_LIST = 1000 };

    LintResultsGeneratedPanelClass(wxWindow* parent, int id);

    wxBitmapButton* RunButton;
    wxBitmapButton* HelpButton;
    wxBitmapButton* SuppressionsButton;
    wxStaticText* Label;
    wxDataViewListCtrl* ErrorsList;

protected:
    virtual void OnRunButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHelpButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSuppressionsButton(wxCommandEvent& event) { event.Skip(); }
};

// "PHP Lint Check Help": what the check finds and a link to the manual.
class LintHelpDialogGeneratedDialogClass : public wxDialog {
public:
    explicit LintHelpDialogGeneratedDialogClass(wxWindow* parent);
};

class LintResultsPanelClass : public LintResultsGeneratedPanelClass {
public:
    LintResultsPanelClass(wxWindow* parent, int id, LintFeatureClass& feature, LintViewClass& view,
                          wxWindow* mainWindow);
    ~LintResultsPanelClass() override;

    // Disabling also shows "Lint check in progress".
    void EnableRunButton(bool enable);
    // Appends each record to LintErrors and a row for it.
    void AddErrors(const std::vector<dabrin::LintResultsClass>& errors);
    // Deletes every row and empties LintErrors.
    void ClearResults();
    // Removes the file's records (exact path) and their rows; when any went,
    // ErrorFiles drops by 1 (not below 0) and the summary is shown again.
    // True when any went.
    bool RemoveErrorsForFile(const wxString& fullPath);
    // The label from the counts; the columns fit their contents.
    void ShowSummary();
    // Opens the record's file (or brings it forward) and marks and shows the error.
    void GoToError(int row);
    // Select the next (previous) row, wrapping, and go to its error.
    void SelectNextError();
    void SelectPreviousError();
    // Marks the record in the current editor when that holds its file.
    void MarkErrorIfCurrentFile(int index);

    // The selected row, -1 when none.
    int GetSelectedRow() const;
    void SelectRow(int row);

    // The commands of the list's menu, on the selected row.
    void CopySelectedFile();
    void CopySelectedError();
    void AddSuppressionForSelected();

    LintFeatureClass& Feature;
    LintViewClass& View;
    wxWindow* MainWindow;
    int TotalFiles = 0;
    int ErrorFiles = 0;
    int SkippedFiles = 0;

    // Ids of the list menu's items, allocated at start-up.
    static const int ID_COPY_FILE;
    static const int ID_COPY_ERROR;
    static const int ID_ADD_SUPPRESSION;

protected:
    void OnRunButton(wxCommandEvent& event) override;
    void OnHelpButton(wxCommandEvent& event) override;
    void OnSuppressionsButton(wxCommandEvent& event) override;

private:
    void OnItemActivated(wxDataViewEvent& event);
    void OnContextMenu(wxDataViewEvent& event);
    void OnMenu(wxCommandEvent& event);
    // The selected row's record, or null.
    const dabrin::LintResultsClass* SelectedRecord() const;
    void CopyToClipboard(const wxString& text);
};

}  // namespace qvn
