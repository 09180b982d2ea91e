/*
 * Builds the preferences page for the lint switches and its help dialog. The base class lays out
 * the check boxes, and the derived class ties each one to a field of the feature's options through
 * a validator. Data then moves only when the window transfers it: from the options to the boxes
 * when the page is filled, and back when it is accepted. LintFeatureClass::OnPreferencesSaved
 * writes the same fields to the configuration, so the transfer back has to come before that event.
 */
#include "features/lint/lint_preferences_panel_class.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

#include "features/lint/lint_feature_class.h"
#include "widgets/control_utilities.h"

namespace qvn {

LintPreferencesGeneratedPanelClass::LintPreferencesGeneratedPanelClass(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(560, 560), wxTAB_TRAVERSAL) {
    // The check boxes sit in the static box: the transfers must reach them.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Lint Preferences"));
    // Controls inside the box are created as children of the static box itself, not of the panel.
    wxWindow* inside = box->GetStaticBox();
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(inside, wxID_ANY, _("These options control how the Quorvin linter works.")), 1,
             wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Created without a picture; the derived constructor supplies it through SetHelpButtonIcon.
    HelpButton = new wxBitmapButton(inside, wxID_HELP, wxNullBitmap);
    top->Add(HelpButton, 0, wxALL, 5);
    box->Add(top, 0, wxEXPAND, 5);
    // Adds each box to the sizer as it is created, so the order of the calls below is the order on
    // screen. It need not match the order of the settings keys.
    auto add = [&](const wxString& label) {
        auto* check = new wxCheckBox(inside, wxID_ANY, label);
        box->Add(check, 0, wxALL, 5);
        return check;
    };
    CheckOnSave = add(_("Perform lint check on file save"));
    CheckUninitializedVariables = add(_("Check uninitialized variables"));
    CheckGlobalScopeVariables = add(_("Check Uninitialized global variables"));
    CheckUnknownIdentifiers = add(_("Check unknown classes, methods, and functions"));
    CheckFunctionArgumentCount = add(_("Check function argument count mismatch"));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(box, 1, wxALL | wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    HelpButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnHelpButton(event); });
}

LintOptionsHelpGeneratedDialogClass::LintOptionsHelpGeneratedDialogClass(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Lint Preferences Help")) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The adjacent literals join into one string, which is also the key for its translation:
    // changing any word means that existing translations no longer match.
    auto* text = new wxStaticText(
        this, wxID_ANY,
        _("Perform lint check on file save: every PHP file is checked when it is saved, and its first error is "
          "marked in the editor.\n\n"
          "Check uninitialized variables: reports variables that are read before they are assigned. Only the "
          "code inside functions and methods is looked at.\n\n"
          "Check Uninitialized global variables: also looks at the code outside functions. It is off by default, "
          "since global variables are often assigned in other, included files.\n\n"
          "Check unknown classes, methods, and functions: reports names that are neither defined in a project nor "
          "built into PHP.\n\n"
          "Check function argument count mismatch: reports calls with fewer or more arguments than the function "
          "takes.\n\n"
          "The last two checks need at least one defined and indexed project."));
    // Wrapped before SetSizerAndFit, so that the dialog's height is worked out from the wrapped
    // lines and not from very long ones.
    text->Wrap(400);
    sizer->Add(text, 1, wxALL | wxEXPAND, 5);
    sizer->Add(CreateStdDialogButtonSizer(wxCANCEL), 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(sizer);
    Centre();
}

LintPreferencesPanelClass::LintPreferencesPanelClass(wxWindow* parent, LintFeatureClass& feature)
    : LintPreferencesGeneratedPanelClass(parent), Feature(feature) {
    SetHelpButtonIcon(HelpButton);
    LintOptionsClass& options = Feature.Options;
    // SetValidator keeps a clone, so a temporary will do, but the clone still points at the
    // feature's field. The feature must therefore outlive this panel. Ticking a box changes
    // nothing in the options until the transfer, so leaving the page without one keeps the old
    // values.
    CheckOnSave->SetValidator(wxGenericValidator(&options.CheckOnSave));
    CheckUninitializedVariables->SetValidator(wxGenericValidator(&options.CheckUninitializedVariables));
    CheckGlobalScopeVariables->SetValidator(wxGenericValidator(&options.CheckGlobalScopeVariables));
    CheckUnknownIdentifiers->SetValidator(wxGenericValidator(&options.CheckUnknownIdentifiers));
    CheckFunctionArgumentCount->SetValidator(wxGenericValidator(&options.CheckFunctionArgumentCount));
}

void LintPreferencesPanelClass::OnHelpButton(wxCommandEvent&) {
    LintOptionsHelpGeneratedDialogClass dialog(this);
    // Returns only when the dialog has been closed, which is why it can live on the stack.
    dialog.ShowModal();
}

}  // namespace qvn
