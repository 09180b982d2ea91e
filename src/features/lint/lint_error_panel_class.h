// The popup that announces a saved file's first error when it lies outside
// the visible lines: a small panel over the code control, above its caret.
// Space jumps to the error, Escape or "Dismiss" closes it, "Go to error"
// jumps and closes. Any other key closes it and goes on to the editor, so
// that typing on after a save loses nothing. It closes after the event that
// ends it.
//
// Threads: GUI thread only. A child of the code control, destroyed with it.
#pragma once

#include <vector>

#include <wx/hyperlink.h>
#include <wx/panel.h>

#include <dabrin/lint_results_class.h>

class wxStaticText;

namespace qvn {

class CodeControlClass;

// The popup's form, written by hand.
class LintErrorGeneratedPanelClass : public wxPanel {
public:
    LintErrorGeneratedPanelClass(wxWindow* parent, int id);

    wxStaticText* Message;
    wxStaticText* Hint;
    wxHyperlinkCtrl* GoToLink;
    wxHyperlinkCtrl* DismissLink;

protected:
    virtual void OnKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void OnChar(wxKeyEvent& event) { event.Skip(); }
    virtual void OnGoToError(wxHyperlinkEvent& event) { event.Skip(); }
    virtual void OnDismiss(wxHyperlinkEvent& event) { event.Skip(); }
};

class LintErrorPanelClass : public LintErrorGeneratedPanelClass {
public:
    // The message is the first error's text with " on line %d, offset %d".
    LintErrorPanelClass(CodeControlClass* control, int id, const std::vector<dabrin::LintResultsClass>& errors);

    // Marks the first error in the control and moves the caret there.
    void GoToFirstError();
    // Destroys the popup once the current event has been handled.
    void CloseLater();

    CodeControlClass* CodeControl;
    std::vector<dabrin::LintResultsClass> Errors;

protected:
    void OnKeyDown(wxKeyEvent& event) override;
    void OnChar(wxKeyEvent& event) override;
    void OnGoToError(wxHyperlinkEvent& event) override;
    void OnDismiss(wxHyperlinkEvent& event) override;

private:
    // Hands a key event to the code control as if it had been pressed there;
    // false when the control left it unhandled.
    bool ForwardToControl(const wxKeyEvent& event);

    bool Closing = false;
};

}  // namespace qvn
