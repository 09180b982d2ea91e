// The "Lint Suppressions" page of the Tools notebook, which lists the rules of
// "lint_suppressions.csv" and adds, edits and deletes them; the dialog that
// edits one rule; and the page's help dialog.
//
// Every change reloads the file, applies itself to what the file holds now
// (an edit or a delete finds its rule by type, target and location), saves
// it and refills the list, so that a rule written meanwhile by another part
// of the program ("Add Suppression", the automatic "vendor" rules) is kept.
//
// Threads: GUI thread only.
#pragma once

#include <functional>
#include <vector>

#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/panel.h>

#include "project_php/lint_suppression_class.h"

class wxBitmapButton;
class wxChoice;
class wxDirPickerCtrl;
class wxFilePickerCtrl;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace qvn {

// The label of a rule type in the list ("Skip Uknown Class" as it has
// always read); empty for a number that is no type.
wxString LintSuppressionTypeLabel(int type);

// The page's form, written by hand.
class LintSuppressionsGeneratedPanelClass : public wxPanel {
public:
    enum { ID_RULES_LIST = 1000 };

    LintSuppressionsGeneratedPanelClass(wxWindow* parent, int id);

    wxBitmapButton* HelpButton;
    wxBitmapButton* AddButton;
    wxBitmapButton* EditButton;
    wxBitmapButton* DeleteButton;
    wxBitmapButton* DeleteAllButton;
    wxStaticText* Label;
    wxDataViewListCtrl* RulesList;

protected:
    virtual void OnHelpButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnAddButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnEditButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDeleteButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDeleteAllButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnListKeyDown(wxKeyEvent& event) { event.Skip(); }
};

// "PHP Lint Suppressions Help".
class LintSuppressionsHelpGeneratedDialogClass : public wxDialog {
public:
    explicit LintSuppressionsHelpGeneratedDialogClass(wxWindow* parent);
};

class LintSuppressionsPanelClass : public LintSuppressionsGeneratedPanelClass {
public:
    LintSuppressionsPanelClass(wxWindow* parent, int id, const wxFileName& suppressionFile, wxWindow* mainWindow);

    // Reads the file again and refills the list ("File Error" when it exists
    // but cannot be read).
    void Reload();
    // One row per rule; the first selected; the columns fit.
    void FillList();

    // The commands, on the selected row where they need one.
    void AddRule();
    void EditSelectedRule();
    void DeleteSelectedRule();
    void DeleteAllRules();

    wxFileName SuppressionFile;
    LintSuppressionClass Suppressions;
    std::vector<UnicodeString> LoadErrors;
    wxWindow* MainWindow;

protected:
    void OnHelpButton(wxCommandEvent& event) override;
    void OnAddButton(wxCommandEvent& event) override;
    void OnEditButton(wxCommandEvent& event) override;
    void OnDeleteButton(wxCommandEvent& event) override;
    void OnDeleteAllButton(wxCommandEvent& event) override;
    void OnListKeyDown(wxKeyEvent& event) override;

private:
    void OnItemActivated(wxDataViewEvent& event);
    void AppendRuleRow(const LintSuppressionRuleClass& rule);
    // Loads the file into Suppressions; false (said in a "File Error" box)
    // when it exists but cannot be read.
    bool LoadSuppressions();
    void SaveSuppressions();
    // The index of the rule equal to the given one in Suppressions, or -1.
    int FindRule(const LintSuppressionRuleClass& rule) const;
    // The rule the selected row shows, false without one.
    bool SelectedRule(LintSuppressionRuleClass& rule) const;
    // Reloads, lets the change work on the rules, saves and refills.
    void Change(const std::function<void()>& change);
    std::vector<LintSuppressionRuleClass> Shown;
};

// The form of the rule dialog, written by hand.
class LintSuppressionRuleGeneratedDialogClass : public wxDialog {
public:
    explicit LintSuppressionRuleGeneratedDialogClass(wxWindow* parent, int id);

    wxChoice* RuleType;
    wxTextCtrl* Target;
    wxRadioButton* DirectoryRadio;
    wxRadioButton* FileRadio;
    wxDirPickerCtrl* Directory;
    wxFilePickerCtrl* File;

protected:
    virtual void OnRuleTypeChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDirectoryRadio(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFileRadio(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
};

// "Lint Suppression Rule": edits a copy of the caller's rule and writes it
// back only when confirmed (the result is then wxID_OK).
class LintSuppressionRuleDialogClass : public LintSuppressionRuleGeneratedDialogClass {
public:
    LintSuppressionRuleDialogClass(wxWindow* parent, int id, LintSuppressionRuleClass& rule);

    LintSuppressionRuleClass& Rule;
    LintSuppressionRuleClass EditedRule;

    void OnOkButton(wxCommandEvent& event) override;

protected:
    void OnRuleTypeChoice(wxCommandEvent& event) override;
    void OnDirectoryRadio(wxCommandEvent& event) override;
    void OnFileRadio(wxCommandEvent& event) override;
};

}  // namespace qvn
