// The "PHP Lint Check" page of the preferences dialog: five check boxes over
// the feature's lint switches, moved by the dialog's validators; and its help
// dialog.
//
// Threads: GUI thread only; the page lives as long as the dialog.
#pragma once

#include <wx/dialog.h>
#include <wx/panel.h>

class wxBitmapButton;
class wxCheckBox;

namespace qvn {

class LintFeatureClass;

// The page's form, written by hand.
class LintPreferencesGeneratedPanelClass : public wxPanel {
public:
    explicit LintPreferencesGeneratedPanelClass(wxWindow* parent);

    wxBitmapButton* HelpButton;
    wxCheckBox* CheckOnSave;
    wxCheckBox* CheckUninitializedVariables;
    wxCheckBox* CheckGlobalScopeVariables;
    wxCheckBox* CheckUnknownIdentifiers;
    wxCheckBox* CheckFunctionArgumentCount;

protected:
    virtual void OnHelpButton(wxCommandEvent& event) { event.Skip(); }
};

// "Lint Preferences Help": what each check box does.
class LintOptionsHelpGeneratedDialogClass : public wxDialog {
public:
    explicit LintOptionsHelpGeneratedDialogClass(wxWindow* parent);
};

class LintPreferencesPanelClass : public LintPreferencesGeneratedPanelClass {
public:
    LintPreferencesPanelClass(wxWindow* parent, LintFeatureClass& feature);

    LintFeatureClass& Feature;

protected:
    void OnHelpButton(wxCommandEvent& event) override;
};

}  // namespace qvn
