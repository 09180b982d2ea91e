// The doc-comment panel's form: the manual and "Close" links above a
// read-only rich text, in the system's tooltip colours; one virtual handler
// per control event whose base only lets the event continue.
#pragma once

#include <wx/hyperlink.h>
#include <wx/panel.h>
#include <wx/richtext/richtextctrl.h>

class DocCommentPanelGeneratedClass : public wxPanel {
public:
    enum { ID_MANUAL_LINK = 1000, ID_CLOSE_LINK = 1001 };

    DocCommentPanelGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(500, 252),
                                  long style = wxTAB_TRAVERSAL | wxBORDER_NONE);
    ~DocCommentPanelGeneratedClass() override;

    wxHyperlinkCtrl* ManualLink;
    wxHyperlinkCtrl* CloseLink;
    wxRichTextCtrl* Text;

protected:
    virtual void OnPanelKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void OnManualLink(wxHyperlinkEvent& event) { event.Skip(); }
    virtual void OnCloseLink(wxHyperlinkEvent& event) { event.Skip(); }
};
