/*
 * Builds the find and replace panel and the help dialog for the find modes out of wxWidgets
 * controls and sizers. The panel creates its controls first, lays them out, and only then connects
 * their events; its destructor disconnects them again through the same method. The controls are
 * children of their window, which deletes them, so the pointers kept here are not freed by hand.
 * The dialog needs no connections of its own, as its links and its OK button work by wxWidgets'
 * default handling.
 */
#include "features/finder/finder_forms.h"

#include "widgets/web_browser_launch.h"

#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace qvn {

namespace {

wxAuiToolBar* MakeToolBar(wxWindow* parent) {
    return new wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_HORZ_LAYOUT);
}

}  // namespace

ReplacePanelGeneratedClass::ReplacePanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                       const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    // The grid fills row by row, so the order of the Add calls decides the cell: tool bar, menu
    // button and text box for find, then the same three for replace. Column numbers start at 0, so
    // the growable column 2 is the one with the text boxes, which take up extra width.
    auto* grid = new wxFlexGridSizer(2, 3, 0, 0);
    grid->AddGrowableCol(2);
    grid->SetFlexibleDirection(wxBOTH);
    FindToolBar = MakeToolBar(this);
    grid->Add(FindToolBar, 0, wxALL, 5);
    FindRegExMenuButton = new wxButton(this, wxID_ANY, ">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    grid->Add(FindRegExMenuButton, 0, wxALL, 5);
    // Without wxTE_PROCESS_ENTER the box would send no wxEVT_TEXT_ENTER, and OnFindEnter would not
    // run. wxTE_PROCESS_TAB hands the Tab key to the box, where the key handler can see it,
    // instead of moving the focus.
    FindText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB);
    grid->Add(FindText, 0, wxALL | wxEXPAND, 5);
    ReplaceToolBar = MakeToolBar(this);
    grid->Add(ReplaceToolBar, 0, wxALL, 5);
    ReplaceRegExMenuButton = new wxButton(this, wxID_ANY, ">", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    grid->Add(ReplaceRegExMenuButton, 0, wxALL, 5);
    ReplaceText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB);
    grid->Add(ReplaceText, 0, wxALL | wxEXPAND, 5);
    SetSizer(grid);
    Layout();
    // Comes last because Connect uses the button and text box pointers set above.
    Connect(true);
}

ReplacePanelGeneratedClass::~ReplacePanelGeneratedClass() {
    // The child controls still exist at this point, since the wxWindow base class destroys them
    // later. Disconnecting now keeps events sent during that teardown from reaching a panel that
    // is already half destroyed.
    Connect(false);
}

void ReplacePanelGeneratedClass::Connect(bool connect) {
    using Self = ReplacePanelGeneratedClass;
    if (connect) {
        FindRegExMenuButton->Bind(wxEVT_BUTTON, &Self::OnFindRegExMenuButton, this);
        FindText->Bind(wxEVT_KEY_DOWN, &Self::OnFindKeyDown, this);
        FindText->Bind(wxEVT_KILL_FOCUS, &Self::OnFindKillFocus, this);
        FindText->Bind(wxEVT_TEXT, &Self::OnFindTextChanged, this);
        FindText->Bind(wxEVT_TEXT_ENTER, &Self::OnFindEnter, this);
        ReplaceRegExMenuButton->Bind(wxEVT_BUTTON, &Self::OnReplaceRegExMenuButton, this);
        ReplaceText->Bind(wxEVT_KEY_DOWN, &Self::OnReplaceKeyDown, this);
        ReplaceText->Bind(wxEVT_KILL_FOCUS, &Self::OnReplaceKillFocus, this);
        ReplaceText->Bind(wxEVT_TEXT_ENTER, &Self::OnReplaceEnter, this);
        return;
    }
    // Mirrors the list above entry by entry; Unbind finds a handler only by the same event, method
    // and object. A binding added to one list belongs in the other too.
    FindRegExMenuButton->Unbind(wxEVT_BUTTON, &Self::OnFindRegExMenuButton, this);
    FindText->Unbind(wxEVT_KEY_DOWN, &Self::OnFindKeyDown, this);
    FindText->Unbind(wxEVT_KILL_FOCUS, &Self::OnFindKillFocus, this);
    FindText->Unbind(wxEVT_TEXT, &Self::OnFindTextChanged, this);
    FindText->Unbind(wxEVT_TEXT_ENTER, &Self::OnFindEnter, this);
    ReplaceRegExMenuButton->Unbind(wxEVT_BUTTON, &Self::OnReplaceRegExMenuButton, this);
    ReplaceText->Unbind(wxEVT_KEY_DOWN, &Self::OnReplaceKeyDown, this);
    ReplaceText->Unbind(wxEVT_KILL_FOCUS, &Self::OnReplaceKillFocus, this);
    ReplaceText->Unbind(wxEVT_TEXT_ENTER, &Self::OnReplaceEnter, this);
}

FindHelpDialogGeneratedClass::FindHelpDialogGeneratedClass(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Help On Find")) {
    auto* grid = new wxFlexGridSizer(0, 1, 0, 0);
    grid->AddGrowableCol(0);
    auto* text = new wxStaticText(
        this, wxID_ANY,
        _("Find modes:\nExact:\nSearching will be done using exact, case sensitive matching\n\nCase Insensitive:\n"
          "Searching will be done using exact, case insensitive matching\n\nRegular Expression:\nSearching will be "
          "done using the entered regular expression. You can use the button on the right to see all regular "
          "expression symbols.\n\nThe full regular expression syntax is described below:"));
    // Wrapped to 400 pixels before SetSizerAndFit measures the dialog, which would otherwise
    // become as wide as the longest line.
    text->Wrap(400);
    grid->Add(text, 0, wxALL, 5);
    const wxString uts18 = "https://www.unicode.org/reports/tr18/";
    grid->Add(new wxHyperlinkCtrl(this, wxID_ANY, uts18, uts18), 0, wxALL, 5);
    grid->Add(new wxHyperlinkCtrl(this, wxID_ANY, _("More about Find in Quorvin"),
                                  wxString(ONLINE_MANUAL_URL) + "find"),
              0, wxALL, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK));
    // wxStdDialogButtonSizer places its buttons in the platform's order only when Realize is
    // called, after the last AddButton.
    buttons->Realize();
    grid->Add(buttons, 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(grid);
    // Centred after fitting, because the position depends on the final size.
    Centre();
}

}  // namespace qvn
