/*
 * Builds the popup's window: a row of links on top and the text below it, which takes the space
 * that is left. The constructor ties key and link events to virtual handlers, so a derived panel
 * changes the behaviour by overriding them and needs no Bind of its own. The destructor undoes the
 * same bindings.
 */
#include "features/doc_comment/doc_comment_forms.h"

#include <wx/settings.h>
#include <wx/sizer.h>

DocCommentPanelGeneratedClass::DocCommentPanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                             const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 1, 0, 0);
    grid->AddGrowableCol(0);
    // Rows count from 0, so this is the text; the link row keeps its height when the panel is
    // resized.
    grid->AddGrowableRow(1);
    grid->SetFlexibleDirection(wxBOTH);
    auto* links = new wxBoxSizer(wxHORIZONTAL);
    ManualLink = new wxHyperlinkCtrl(this, ID_MANUAL_LINK, _("php.net docs"), wxEmptyString);
    // Stays hidden until it is given an address; whoever shows it has to call Layout again.
    ManualLink->Hide();
    links->Add(ManualLink, 0, wxALL, 5);
    CloseLink = new wxHyperlinkCtrl(this, ID_CLOSE_LINK, _("Close"), wxEmptyString);
    links->Add(CloseLink, 0, wxALL, 5);
    grid->Add(links, 1, wxALIGN_RIGHT, 5);
    Text = new wxRichTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_READONLY | wxVSCROLL | wxHSCROLL | wxWANTS_CHARS);
    Text->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    Text->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    grid->Add(Text, 1, wxALL | wxEXPAND, 5);
    mainSizer->Add(grid, 1, wxEXPAND, 5);
    SetSizer(mainSizer);
    Layout();

    // Key events do not travel from a child up to its parent, so the panel and each control bind
    // the same handler; otherwise a key pressed in the text would not reach it.
    Bind(wxEVT_KEY_DOWN, &DocCommentPanelGeneratedClass::OnPanelKeyDown, this);
    ManualLink->Bind(wxEVT_HYPERLINK, &DocCommentPanelGeneratedClass::OnManualLink, this);
    ManualLink->Bind(wxEVT_KEY_DOWN, &DocCommentPanelGeneratedClass::OnPanelKeyDown, this);
    CloseLink->Bind(wxEVT_HYPERLINK, &DocCommentPanelGeneratedClass::OnCloseLink, this);
    CloseLink->Bind(wxEVT_KEY_DOWN, &DocCommentPanelGeneratedClass::OnPanelKeyDown, this);
    Text->Bind(wxEVT_KEY_DOWN, &DocCommentPanelGeneratedClass::OnPanelKeyDown, this);
}

DocCommentPanelGeneratedClass::~DocCommentPanelGeneratedClass() {
    // The child controls still exist here, because wxWindow destroys them in its own destructor,
    // which runs later.
    Unbind(wxEVT_KEY_DOWN, &DocCommentPanelGeneratedClass::OnPanelKeyDown, this);
    ManualLink->Unbind(wxEVT_HYPERLINK, &DocCommentPanelGeneratedClass::OnManualLink, this);
    ManualLink->Unbind(wxEVT_KEY_DOWN, &DocCommentPanelGeneratedClass::OnPanelKeyDown, this);
    CloseLink->Unbind(wxEVT_HYPERLINK, &DocCommentPanelGeneratedClass::OnCloseLink, this);
    CloseLink->Unbind(wxEVT_KEY_DOWN, &DocCommentPanelGeneratedClass::OnPanelKeyDown, this);
    Text->Unbind(wxEVT_KEY_DOWN, &DocCommentPanelGeneratedClass::OnPanelKeyDown, this);
}
