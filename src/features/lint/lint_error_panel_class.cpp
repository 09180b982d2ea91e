/*
 * Shows a saved file's first lint error in a small popup over the code control and turns the
 * user's next key or click into an action. The base class builds the form and routes key and link
 * events to virtual handlers; the derived class fills in the message and overrides those handlers.
 * Each way out passes through CloseLater, which hides the popup at once but destroys it only after
 * the current event, so handlers may go on using the popup after calling it.
 */
#include "features/lint/lint_error_panel_class.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "features/lint/lint_view_class.h"
#include "project/code_control/code_control_class.h"
#include "project/text/string_conversions.h"

namespace qvn {

LintErrorGeneratedPanelClass::LintErrorGeneratedPanelClass(wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(488, 77), wxBORDER_SIMPLE | wxTAB_TRAVERSAL | wxWANTS_CHARS) {
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    Message = new wxStaticText(this, wxID_ANY, wxString());
    sizer->Add(Message, 1, wxALL | wxEXPAND, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    Hint = new wxStaticText(this, wxID_ANY, _("Press <space> to jump to error, ESC to dismiss"));
    row->Add(Hint, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    GoToLink = new wxHyperlinkCtrl(this, wxID_ANY, _("Go to error"), wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxHL_DEFAULT_STYLE);
    row->Add(GoToLink, 0, wxALL, 5);
    DismissLink = new wxHyperlinkCtrl(this, wxID_ANY, _("Dismiss"), wxString(), wxDefaultPosition, wxDefaultSize,
                                      wxHL_DEFAULT_STYLE);
    row->Add(DismissLink, 0, wxALL, 5);
    sizer->Add(row, 0, wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    // Key events go to the window that has the focus and do not travel up to its parent, so the
    // panel and both links each need the bindings. The casts give the list a single element type.
    for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(GoToLink),
                             static_cast<wxWindow*>(DismissLink)}) {
        window->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { OnKeyDown(event); });
        window->Bind(wxEVT_CHAR, [this](wxKeyEvent& event) { OnChar(event); });
    }
    // The derived handlers do not skip the event, which keeps the link control from opening its
    // empty URL in a browser.
    GoToLink->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent& event) { OnGoToError(event); });
    DismissLink->Bind(wxEVT_HYPERLINK, [this](wxHyperlinkEvent& event) { OnDismiss(event); });
}

LintErrorPanelClass::LintErrorPanelClass(CodeControlClass* control, int id,
                                         const std::vector<dabrin::LintResultsClass>& errors)
    : LintErrorGeneratedPanelClass(control, id), CodeControl(control), Errors(errors) {
    if (!Errors.empty()) {
        const dabrin::LintResultsClass& first = Errors.front();
        Message->SetLabel(IcuToWx(first.Error) +
                          wxString::Format(_(" on line %d, offset %d"), first.LineNumber, first.CharacterPosition));
        // The panel is 488 pixels wide and the margins take 5 on each side, leaving 478; wrapping
        // at 470 keeps long messages inside.
        Message->Wrap(470);
    }
}

void LintErrorPanelClass::GoToFirstError() {
    if (!Errors.empty()) {
        CodeControl->MarkLintErrorAndGoto(PlaceLintRecord(CodeControl, Errors.front()));
    }
}

void LintErrorPanelClass::CloseLater() {
    // A second key or click can arrive before the queued Destroy runs; the flag keeps the popup
    // from being destroyed twice.
    if (Closing) {
        return;
    }
    Closing = true;
    Hide();
    CodeControl->SetFocus();
    // Queued on the popup itself: if the control goes first, the popup and
    // its queued call go with it.
    CallAfter([this] { Destroy(); });
}

void LintErrorPanelClass::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if (key == WXK_SPACE) {
        GoToFirstError();
    }
    // Runs for each key. Space and Escape stop here without Skip, so no character event follows
    // and no space is typed into the source.
    CloseLater();
    // A key press the control does not take as a command (a character) comes
    // back here as a character event, which OnChar hands on.
    if (key != WXK_SPACE && key != WXK_ESCAPE && !ForwardToControl(event)) {
        event.Skip();
    }
}

void LintErrorPanelClass::OnChar(wxKeyEvent& event) { ForwardToControl(event); }

bool LintErrorPanelClass::ForwardToControl(const wxKeyEvent& event) {
    // The copy names the control as its source, so that handlers which look at the event's object
    // or id treat it as the control's own. ProcessEvent runs them before it returns.
    wxKeyEvent copy(event);
    copy.SetEventObject(CodeControl);
    copy.SetId(CodeControl->GetId());
    return CodeControl->GetEventHandler()->ProcessEvent(copy);
}

void LintErrorPanelClass::OnGoToError(wxHyperlinkEvent&) {
    GoToFirstError();
    CloseLater();
}

void LintErrorPanelClass::OnDismiss(wxHyperlinkEvent&) { CloseLater(); }

}  // namespace qvn
