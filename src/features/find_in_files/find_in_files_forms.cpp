/*
 * Builds the controls of the results panel and of the request dialog, lays them out with nested
 * sizers and routes their events to virtual slots. Each constructor creates and places its
 * controls first and binds the events last. The lambdas call the slots through this, so an event
 * that arrives later runs the override of the derived class, although that class was not yet
 * constructed at the time of binding. Controls belong to their parent window and sizers to the
 * window or sizer that holds them, so nothing is deleted here.
 */
#include "features/find_in_files/find_in_files_forms.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

namespace qvn {

namespace {

// The dialog's texts show a path of this many average characters whole.
const int DIALOG_FIELD_CHARS = 60;

// The dialog's ids of its own buttons.
enum {
    // These numbers repeat the first ids of the results panel. The handlers are bound on the
    // buttons themselves, so a click is not told apart by its id.
    ID_DIALOG_REPLACE_HELP = 1000,
    ID_DIALOG_DIR_CHOOSE = 1001,
    ID_DIALOG_FILE_TYPES = 1002,
};

}  // namespace

FindInFilesResultsPanelGeneratedClass::FindInFilesResultsPanelGeneratedClass(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(810, 255), wxTAB_TRAVERSAL) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    ReplaceButton = AddButton(buttons, ID_FIND_IN_FILES_REPLACE, _("Replace selected hit"));
    ReplaceInFileButton =
        AddButton(buttons, ID_FIND_IN_FILES_REPLACE_IN_FILE, _("Replace all hits in the current opened file"));
    ReplaceAllInAllFilesButton =
        AddButton(buttons, ID_FIND_IN_FILES_REPLACE_ALL, _("Replace all hits found in all files"));
    PreviousHitButton = AddButton(buttons, wxID_ANY, _("Show the previous hit"));
    NextHitButton = AddButton(buttons, wxID_ANY, _("Show the next hit"));
    CopyButton = AddButton(buttons, ID_FIND_IN_FILES_COPY, _("Copy selected hit to the clipboard"));
    CopyAllButton = AddButton(buttons, ID_FIND_IN_FILES_COPY_ALL, _("Copy all hits to the clipboard"));
    StopButton = AddButton(buttons, ID_FIND_IN_FILES_STOP, _("Stops the running search"));
    top->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);

    auto* replace = new wxBoxSizer(wxHORIZONTAL);
    ReplaceLabel = new wxStaticText(this, wxID_ANY, _("Replace With:"));
    replace->Add(ReplaceLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    RegExReplaceHelpButton = new wxButton(this, ID_FIND_IN_FILES_REGEX_REPLACE_HELP, ">", wxDefaultPosition,
                                          wxDefaultSize, wxBU_EXACTFIT);
    RegExReplaceHelpButton->SetToolTip(_("Regular Expression Help"));
    replace->Add(RegExReplaceHelpButton, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    ReplaceWithText = new wxComboBox(this, ID_FIND_IN_FILES_REPLACE_TEXT, wxEmptyString);
    // Proportion 1, here and for the whole group in the top row, gives the spare width to this
    // text; the buttons and the status keep their own width.
    replace->Add(ReplaceWithText, 1, wxALIGN_CENTER_VERTICAL | wxALL, 2);
    top->Add(replace, 1, wxEXPAND);

    auto* status = new wxBoxSizer(wxVERTICAL);
    FindLabel = new wxStaticText(this, wxID_ANY, _("Searched For:"));
    status->Add(FindLabel, 1, wxEXPAND | wxALL, 2);
    ResultText = new wxStaticText(this, wxID_ANY, _("Status: <OK>"), wxDefaultPosition, wxDefaultSize,
                                  wxALIGN_RIGHT);
    status->Add(ResultText, 0, wxEXPAND | wxALL, 2);
    top->Add(status, 0, wxEXPAND | wxLEFT, 8);

    // No columns are appended here, and a row needs them, so they must be added before the first
    // hit is.
    ResultsList = new wxDataViewListCtrl(this, ID_FIND_IN_FILES_RESULTS_LIST, wxDefaultPosition, wxDefaultSize,
                                         wxDV_ROW_LINES | wxDV_SINGLE);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND);
    // Proportion 1 against 0 for the top row sends all extra height to the list.
    column->Add(ResultsList, 1, wxEXPAND | wxALL, 2);
    SetSizer(column);
    Layout();

    ReplaceButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnReplaceButton(e); });
    ReplaceInFileButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnReplaceInFileButton(e); });
    ReplaceAllInAllFilesButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnReplaceAllInAllFilesButton(e); });
    PreviousHitButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnPreviousHitButton(e); });
    NextHitButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnNextHitButton(e); });
    CopyButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnCopyButton(e); });
    CopyAllButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnCopyAllButton(e); });
    StopButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnStopButton(e); });
    RegExReplaceHelpButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnRegExReplaceHelpButton(e); });
    // Focus events do not travel up to the parent window as button clicks do, so this one must be
    // bound on the control itself.
    ReplaceWithText->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { OnReplaceTextKillFocus(e); });
    ResultsList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& e) { OnHitActivated(e); });
}

FindInFilesResultsPanelGeneratedClass::~FindInFilesResultsPanelGeneratedClass() = default;

// Makes a 28 by 28 button with an empty bitmap; until a picture is set, only the tip tells its
// purpose. The panel is its parent and owner, while the sizer only places it, so buttons appear in
// the order of the calls.
wxBitmapButton* FindInFilesResultsPanelGeneratedClass::AddButton(wxSizer* sizer, int id, const wxString& tip) {
    auto* button = new wxBitmapButton(this, id, wxNullBitmap, wxDefaultPosition, wxSize(28, 28));
    button->SetToolTip(tip);
    sizer->Add(button, 0, wxALL, 1);
    return button;
}

FindInFilesDialogGeneratedClass::FindInFilesDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                 const wxString& title)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    SetMinSize(wxSize(500, -1));
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 0, 4);
    grid->AddGrowableCol(1);
    // Adds one line of the grid: the label and the small button share the left cell and the text
    // fills the right one. Both controls are made before the call, button first, which also gives
    // the Tab order. The captures are references to locals, so the lambda may be used only inside
    // this constructor.
    auto row = [&](const wxString& label, wxButton* button, wxTextCtrl* text) {
        auto* left = new wxBoxSizer(wxHORIZONTAL);
        left->Add(new wxStaticText(this, wxID_ANY, label), 1, wxALIGN_CENTER_VERTICAL);
        left->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        grid->Add(left, 0, wxEXPAND | wxALL, 2);
        // Measured with the control's own font, so the width follows the font size; -1 leaves the
        // height to the control. Being a minimum size, it is counted when SetSizerAndFit works out
        // the size of the dialog.
        text->SetMinSize(wxSize(text->GetTextExtent(wxString('x', DIALOG_FIELD_CHARS)).x, -1));
        grid->Add(text, 1, wxEXPAND | wxALL, 2);
    };
    const long exact = wxBU_EXACTFIT;
    RegExFindHelpButton = new wxButton(this, wxID_ANY, ">", wxDefaultPosition, wxDefaultSize, exact);
    // Without wxTE_PROCESS_ENTER the text would send no wxEVT_TEXT_ENTER, and the binding of Enter
    // to OnOkButton at the end would not fire.
    FindText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    row(_("Text To Find:"), RegExFindHelpButton, FindText);
    RegExReplaceHelpButton = new wxButton(this, ID_DIALOG_REPLACE_HELP, ">", wxDefaultPosition, wxDefaultSize, exact);
    ReplaceWithText =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    row(_("Replace With:"), RegExReplaceHelpButton, ReplaceWithText);
    DirChooseButton = new wxButton(this, ID_DIALOG_DIR_CHOOSE, "...", wxDefaultPosition, wxDefaultSize, exact);
    Directory = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    row(_("Directory to Search:"), DirChooseButton, Directory);
    FileExtensionsButton = new wxButton(this, ID_DIALOG_FILE_TYPES, "...", wxDefaultPosition, wxDefaultSize, exact);
    FilesFilter =
        new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    row(_("File Extension to Search:"), FileExtensionsButton, FilesFilter);
    column->Add(grid, 0, wxEXPAND | wxALL, 4);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    const wxString modes[] = {_("Exact"), _("Case Insensitive"), _("Regular Expression")};
    // The position of an entry is stored as the request's Mode, so the entries must stay in the
    // order of FinderClass's values. Three rows for three entries give a single column.
    FinderMode = new wxRadioBox(this, wxID_ANY, _("Find Mode"), wxDefaultPosition, wxDefaultSize, 3, modes, 3,
                                wxRA_SPECIFY_ROWS);
    FinderMode->SetSelection(0);
    options->Add(FinderMode, 1, wxEXPAND | wxALL, 4);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Options"));
    DoHiddenFiles = new wxCheckBox(box->GetStaticBox(), wxID_ANY, _("Search Hidden Files"));
    box->Add(DoHiddenFiles, 0, wxALL, 4);
    options->Add(box, 1, wxEXPAND | wxALL, 4);
    column->Add(options, 0, wxEXPAND);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 4);
    SetSizerAndFit(column);
    Centre(wxBOTH);

    RegExFindHelpButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnRegExFindHelpButton(e); });
    FindText->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { OnFindKillFocus(e); });
    RegExReplaceHelpButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnRegExReplaceHelpButton(e); });
    ReplaceWithText->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { OnReplaceKillFocus(e); });
    DirChooseButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnDirChooseButton(e); });
    FileExtensionsButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnFileExtensionsButton(e); });
    for (wxTextCtrl* text : {FindText, ReplaceWithText, Directory, FilesFilter}) {
        text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& e) { OnOkButton(e); });
    }
    // These bindings run before wxDialog's own handling of OK and Cancel. An override that does
    // not call Skip thus decides alone whether the dialog closes, while the default slot passes
    // the event on to wxDialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnOkButton(e); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnCancelButton(e); }, wxID_CANCEL);
}

FindInFilesDialogGeneratedClass::~FindInFilesDialogGeneratedClass() = default;

}  // namespace qvn
