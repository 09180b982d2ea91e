// The find panel's and the find help dialog's window layouts, written by
// hand; the classes that give them behaviour derive from these.
#pragma once

#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

namespace qvn {

// ReplacePanelClass adds the tools and validators in its own constructor, so the tool bars, boxes
// and buttons must exist once this base constructor returns.
class ReplacePanelGeneratedClass : public wxPanel {
public:
    ReplacePanelGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                               const wxSize& size = wxSize(608, 86), long style = wxTAB_TRAVERSAL);
    ~ReplacePanelGeneratedClass() override;

    wxAuiToolBar* FindToolBar;
    wxButton* FindRegExMenuButton;
    wxTextCtrl* FindText;
    wxAuiToolBar* ReplaceToolBar;
    wxButton* ReplaceRegExMenuButton;
    wxTextCtrl* ReplaceText;

protected:
    // Each default handler only skips the event, so that a handler not overridden leaves
    // wxWidgets' normal processing in place.
    virtual void OnFindRegExMenuButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFindKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void OnFindKillFocus(wxFocusEvent& event) { event.Skip(); }
    virtual void OnFindTextChanged(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFindEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void OnReplaceRegExMenuButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnReplaceKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void OnReplaceKillFocus(wxFocusEvent& event) { event.Skip(); }
    virtual void OnReplaceEnter(wxCommandEvent& event) { event.Skip(); }

private:
    // Hides the wxEvtHandler::Connect overloads by name, here and in derived classes; a call to
    // those needs the wxEvtHandler:: qualifier.
    void Connect(bool connect);
};

// OnHelpTool makes it on the stack and shows it modally, so it lives for that one call.
class FindHelpDialogGeneratedClass : public wxDialog {
public:
    explicit FindHelpDialogGeneratedClass(wxWindow* parent);
};

}  // namespace qvn
