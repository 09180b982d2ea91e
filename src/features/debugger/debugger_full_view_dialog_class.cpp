/*
 * Shows one text value in a window built in two steps: the base constructor creates and lays out
 * the controls, then the derived one fills in the value. The controls are children of the dialog,
 * which deletes them with itself, so the member pointers must not be deleted.
 */
#include "features/debugger/debugger_full_view_dialog_class.h"

namespace qvn {

DebuggerFullViewDialogGeneratedClass::DebuggerFullViewDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                           const wxString& title, const wxPoint& pos,
                                                                           const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    TitleLabel = new wxStaticText(this, wxID_ANY, "Variable Contents");
    sizer->Add(TitleLabel, 0, wxALL, 5);
    ValueText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_MULTILINE | wxTE_READONLY);
    // Proportion 1 gives the text field all the extra height when the dialog grows; the label and
    // the button row keep theirs.
    sizer->Add(ValueText, 1, wxALL | wxEXPAND, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    OkButton = new wxButton(this, wxID_OK);
    buttons->AddButton(OkButton);
    // Realize places the added buttons in the platform's order, so it has to follow the last
    // AddButton.
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);
}

DebuggerFullViewDialogClass::DebuggerFullViewDialogClass(wxWindow* parent, const wxString& value)
    : DebuggerFullViewDialogGeneratedClass(parent, wxID_ANY, _("Variable Contents"), wxDefaultPosition,
                                           wxSize(511, 360), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    // ChangeValue, unlike SetValue, sends no text event.
    ValueText->ChangeValue(value);
}

}  // namespace qvn
