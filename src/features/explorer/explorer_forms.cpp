/*
 * Builds the explorer's preferences page, main panel and dialogs, and implements the list control
 * that shows the entries. The constructors create the controls and bind their events to virtual
 * handlers, so a derived class reacts by overriding a handler, without binding anything itself.
 * The list control owns its rows and answers the toolkit's requests for text and image from them,
 * so each change to the rows has to be followed by telling the control. The destructors of the
 * panel and the new-file dialog undo the bindings made on their child controls.
 */
#include "features/explorer/explorer_forms.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

ExplorerOptionsGeneratedPanelClass::ExplorerOptionsGeneratedPanelClass(wxWindow* parent, wxWindowID id,
                                                                       const wxPoint& pos, const wxSize& size,
                                                                       long style)
    : wxPanel(parent, id, pos, size, style) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Everything inside the frame takes the static box as its parent, not the panel, as wxWidgets
    // advises for controls in a static box sizer.
    auto* box = new wxStaticBoxSizer(new wxStaticBox(this, wxID_ANY, _("Explorer Executables")), wxVERTICAL);
    Label = new wxStaticText(box->GetStaticBox(), wxID_ANY,
                             _("Quorvin will use these executables when the \"Open in File Manager\" or \"Open in "
                               "Shell\" menus are used."));
    box->Add(Label, 0, wxALL | wxEXPAND, 5);
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    // Only the picker column widens with the page; the label column keeps its natural width.
    grid->AddGrowableCol(1);
    grid->AddGrowableRow(0);
    grid->AddGrowableRow(1);
    // wxFLP_USE_TEXTCTRL adds a text field beside the browse button, so a path can also be typed.
    const long pickerStyle = wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL;
    FileManagerLabel = new wxStaticText(box->GetStaticBox(), wxID_ANY, _("File Manager"));
    grid->Add(FileManagerLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    FileManager = new wxFilePickerCtrl(box->GetStaticBox(), wxID_ANY, wxEmptyString, _("Select a file"), wxT("*.*"),
                                       wxDefaultPosition, wxDefaultSize, pickerStyle, wxDefaultValidator,
                                       wxT("File manager"));
    grid->Add(FileManager, 0, wxALL | wxEXPAND, 5);
    ShellLabel = new wxStaticText(box->GetStaticBox(), wxID_ANY, _("Shell"));
    grid->Add(ShellLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    Shell = new wxFilePickerCtrl(box->GetStaticBox(), wxID_ANY, wxEmptyString, _("Select a file"), wxT("*.*"),
                                 wxDefaultPosition, wxDefaultSize, pickerStyle, wxDefaultValidator, wxT("Shell"));
    grid->Add(Shell, 0, wxALL | wxEXPAND, 5);
    box->Add(grid, 1, wxEXPAND, 5);
    top->Add(box, 1, wxALL | wxEXPAND, 5);
    SetSizer(top);
    Layout();
}

#include <wx/hyperlink.h>

// wxLC_VIRTUAL works only together with wxLC_REPORT. It makes the control fetch each visible row
// through OnGetItemText and OnGetItemImage, so a label edited in place lasts only if it is stored
// with SetRowText.
ExplorerListCtrlClass::ExplorerListCtrlClass(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_NO_HEADER | wxLC_EDIT_LABELS | wxLC_VIRTUAL) {}

void ExplorerListCtrlClass::SetRows(std::vector<Row> rows) {
    // Clearing first drops the old selection, which would otherwise stay on the same row numbers
    // and point at unrelated new rows.
    DeleteAllItems();
    Rows = std::move(rows);
    SetItemCount(static_cast<long>(Rows.size()));
    // The new rows may have the same count as the old ones, so a repaint is asked for explicitly.
    Refresh();
}

// The new row goes last and starts with data 0, the same value RowData returns for a row that does
// not exist.
void ExplorerListCtrlClass::AppendRow(const wxString& label, int image) {
    Rows.push_back(Row{label, image, 0});
    SetItemCount(static_cast<long>(Rows.size()));
    Refresh();
}

// The row leaves the vector before the control is told. With three rows and row 1 removed, the
// control still counts three until DeleteItem runs, and a request for row 2 in between gets an
// empty label through the IsRow check. A row out of range is ignored.
void ExplorerListCtrlClass::RemoveRow(long row) {
    if (IsRow(row)) {
        Rows.erase(Rows.begin() + row);
        DeleteItem(row);  // moves the selection of the rows below up
    }
}

void ExplorerListCtrlClass::SetRowText(long row, const wxString& label) {
    if (IsRow(row)) {
        Rows[row].Label = label;
        RefreshItem(row);
    }
}

// The data is not drawn, so no repaint is needed.
void ExplorerListCtrlClass::SetRowData(long row, wxUIntPtr data) {
    if (IsRow(row)) {
        Rows[row].Data = data;
    }
}

// A result of 0 can mean a row out of range or a row whose data was never set.
wxUIntPtr ExplorerListCtrlClass::RowData(long row) const { return IsRow(row) ? Rows[row].Data : 0; }

// A negative start searches from the top, and a start past the end finds nothing. To reach the
// next row with the same label, pass the last result plus one.
long ExplorerListCtrlClass::FindRow(const wxString& label, long start) const {
    for (long row = std::max(start, 0L); row < static_cast<long>(Rows.size()); ++row) {
        if (Rows[row].Label == label) {
            return row;
        }
    }
    return -1;
}

namespace {

// The toolkit's margins of an autosized report column: after the image, and
// around the widest item.
constexpr int FIT_IMAGE_MARGIN = 5;
constexpr int FIT_COLUMN_MARGIN = 10;

}  // namespace

// Picks the rows with the longest labels, measures those in the list's font and adds the margins.
// With 16-pixel images and a widest label of 80 pixels, the row takes 16 + 5 + 80 = 101 and the
// column becomes 111. An empty list gives 10 + 10 = 20.
int ExplorerListCtrlClass::FittedColumnWidth() const {
    std::vector<size_t> longest(Rows.size());
    for (size_t i = 0; i < longest.size(); ++i) {
        longest[i] = i;
    }
    // Moves the 200 longest labels to the front in no particular order, which takes linear time on
    // average where a full sort would take longer. Length is counted in characters and only
    // approximates pixel width, so the maximum is taken over all 200 measured widths and not from
    // the single longest label.
    if (longest.size() > FIT_MEASURED) {
        std::nth_element(longest.begin(), longest.begin() + FIT_MEASURED, longest.end(), [this](size_t a, size_t b) {
            return Rows[a].Label.length() > Rows[b].Label.length();
        });
        longest.resize(FIT_MEASURED);
    }
    int imageWidth = 0, imageHeight = 0;
    wxImageList* images = GetImageList(wxIMAGE_LIST_SMALL);
    if (images) {
        // All images in a wxImageList share one size, so the first one speaks for every row.
        images->GetSize(0, imageWidth, imageHeight);
    }
    // wxClientDC wants a non-const window; the context is used here only to measure text.
    wxClientDC dc(const_cast<ExplorerListCtrlClass*>(this));
    // Without the list's own font the extents would be those of the context's default font.
    dc.SetFont(GetFont());
    int widest = FIT_COLUMN_MARGIN;
    for (size_t i : longest) {
        int width = 0;
        if (Rows[i].Image != -1 && images) {
            width += imageWidth + FIT_IMAGE_MARGIN;
        }
        if (!Rows[i].Label.empty()) {
            width += dc.GetTextExtent(Rows[i].Label).GetWidth();
        }
        widest = std::max(widest, width);
    }
    return widest + FIT_COLUMN_MARGIN;
}

// Column 0 must exist by now; ExplorerGeneratedPanelClass inserts it in its constructor.
void ExplorerListCtrlClass::FitColumnToRows() { SetColumnWidth(0, FittedColumnWidth()); }

// The column is ignored because there is only one. The range check covers moments when the
// control's count and the rows differ.
wxString ExplorerListCtrlClass::OnGetItemText(long item, long) const {
    return IsRow(item) ? Rows[item].Label : wxString();
}

// An image of -1 means the row is drawn without one.
int ExplorerListCtrlClass::OnGetItemImage(long item) const { return IsRow(item) ? Rows[item].Image : -1; }

// Lays out one of two forms. The narrow one stacks buttons, directory box, list and counts line in
// four rows. The full one puts the directory box in the button row and a splitter below it, with
// the sources on the left and the files on the right. The splitter and source pointers start as
// null and stay so in the narrow form, so code that uses them has to check first.
ExplorerGeneratedPanelClass::ExplorerGeneratedPanelClass(wxWindow* parent, wxWindowID id, const wxSize& size,
                                                         bool narrow)
    : wxPanel(parent, id, wxDefaultPosition, size, wxTAB_TRAVERSAL), Splitter(nullptr), SourcesList(nullptr),
      SourcesLabel(nullptr) {
    auto* grid = new wxFlexGridSizer(narrow ? 4 : 2, 1, 0, 0);
    grid->AddGrowableCol(0);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The buttons are created without pictures, and this constructor sets none.
    FilterButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    ParentButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    ParentButton->SetToolTip(_("Parent directory"));
    RefreshButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    HelpButton = new wxBitmapButton(this, wxID_HELP, wxNullBitmap);
    // The casts give the braced list a single element type; the buttons' own pointer types differ
    // from wxWindow*.
    for (wxWindow* button : {static_cast<wxWindow*>(FilterButton), static_cast<wxWindow*>(ParentButton),
                             static_cast<wxWindow*>(RefreshButton), static_cast<wxWindow*>(HelpButton)}) {
        buttons->Add(button, 0, wxALL, 2);
    }
    // wxTE_PROCESS_ENTER is required for the box to send the wxEVT_TEXT_ENTER event bound below.
    Directory = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxTE_PROCESS_ENTER);
    if (narrow) {
        grid->Add(buttons, 0, wxEXPAND, 0);
        grid->Add(Directory, 0, wxALL | wxEXPAND, 2);
        List = new ExplorerListCtrlClass(this);
        grid->Add(List, 1, wxALL | wxEXPAND, 2);
        // Rows count from zero, so row 2 is the list, and it takes all spare height.
        grid->AddGrowableRow(2);
        ListLabel = new wxStaticText(this, wxID_ANY, wxEmptyString);
        grid->Add(ListLabel, 0, wxALL | wxEXPAND, 2);
    } else {
        buttons->Add(Directory, 1, wxALL | wxEXPAND, 2);
        grid->Add(buttons, 0, wxEXPAND, 0);
        Splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D, wxT("splitter"));
        // A splitter manages exactly two windows, so each side is a panel that holds a list above
        // its label.
        auto* left = new wxPanel(Splitter);
        auto* leftSizer = new wxBoxSizer(wxVERTICAL);
        SourcesList = new wxListCtrl(left, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_SMALL_ICON | wxLC_SINGLE_SEL);
        SourcesLabel = new wxStaticText(left, wxID_ANY, wxEmptyString);
        leftSizer->Add(SourcesList, 1, wxEXPAND, 0);
        leftSizer->Add(SourcesLabel, 0, wxALL | wxEXPAND, 2);
        left->SetSizer(leftSizer);
        auto* right = new wxPanel(Splitter);
        auto* rightSizer = new wxBoxSizer(wxVERTICAL);
        // A virtual one-column report list: list mode lays every row out
        // again on each change, a filled report list makes an item per row.
        List = new ExplorerListCtrlClass(right);
        ListLabel = new wxStaticText(right, wxID_ANY, wxEmptyString);
        rightSizer->Add(List, 1, wxEXPAND, 0);
        rightSizer->Add(ListLabel, 0, wxALL | wxEXPAND, 2);
        right->SetSizer(rightSizer);
        Splitter->SplitVertically(left, right, 164);
        grid->Add(Splitter, 1, wxEXPAND, 0);
        grid->AddGrowableRow(1);
        // Bound in the full form only, because OnFirstIdle uses the splitter without checking it.
        Bind(wxEVT_IDLE, &ExplorerGeneratedPanelClass::OnFirstIdle, this);
        SourcesList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &ExplorerGeneratedPanelClass::OnSourceActivated, this);
    }
    // A report list shows nothing until it has a column. This must also come before any call to
    // FitColumnToRows.
    List->InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE);
    SetSizer(grid);
    Layout();
    // The filter button reacts to the mouse press itself, while the other buttons wait for a
    // completed click. The handlers are virtual, so the pointers bound here reach the overrides of
    // a derived class.
    FilterButton->Bind(wxEVT_LEFT_DOWN, &ExplorerGeneratedPanelClass::OnFilterButtonLeftDown, this);
    ParentButton->Bind(wxEVT_BUTTON, &ExplorerGeneratedPanelClass::OnParentButton, this);
    RefreshButton->Bind(wxEVT_BUTTON, &ExplorerGeneratedPanelClass::OnRefreshButton, this);
    HelpButton->Bind(wxEVT_BUTTON, &ExplorerGeneratedPanelClass::OnHelpButton, this);
    Directory->Bind(wxEVT_COMBOBOX, &ExplorerGeneratedPanelClass::OnDirectorySelected, this);
    Directory->Bind(wxEVT_TEXT_ENTER, &ExplorerGeneratedPanelClass::OnDirectoryEnter, this);
    List->Bind(wxEVT_LIST_KEY_DOWN, &ExplorerGeneratedPanelClass::OnListKeyDown, this);
    List->Bind(wxEVT_LIST_ITEM_ACTIVATED, &ExplorerGeneratedPanelClass::OnListItemActivated, this);
}

// Runs when the derived part is already gone but the child controls still exist, since the
// wxWindow base destroys them later. Unbinding keeps a late event from a child from calling into
// the half-destroyed panel. Each Unbind must repeat the arguments of its Bind, or it finds nothing
// to remove.
ExplorerGeneratedPanelClass::~ExplorerGeneratedPanelClass() {
    FilterButton->Unbind(wxEVT_LEFT_DOWN, &ExplorerGeneratedPanelClass::OnFilterButtonLeftDown, this);
    ParentButton->Unbind(wxEVT_BUTTON, &ExplorerGeneratedPanelClass::OnParentButton, this);
    RefreshButton->Unbind(wxEVT_BUTTON, &ExplorerGeneratedPanelClass::OnRefreshButton, this);
    HelpButton->Unbind(wxEVT_BUTTON, &ExplorerGeneratedPanelClass::OnHelpButton, this);
    Directory->Unbind(wxEVT_COMBOBOX, &ExplorerGeneratedPanelClass::OnDirectorySelected, this);
    Directory->Unbind(wxEVT_TEXT_ENTER, &ExplorerGeneratedPanelClass::OnDirectoryEnter, this);
    List->Unbind(wxEVT_LIST_KEY_DOWN, &ExplorerGeneratedPanelClass::OnListKeyDown, this);
    List->Unbind(wxEVT_LIST_ITEM_ACTIVATED, &ExplorerGeneratedPanelClass::OnListItemActivated, this);
    if (SourcesList) {
        SourcesList->Unbind(wxEVT_LIST_ITEM_ACTIVATED, &ExplorerGeneratedPanelClass::OnSourceActivated, this);
    }
}

// Sets the sash again once the window has reached its first idle moment, after the initial layout.
// It unbinds itself first so that it runs once; otherwise each idle event would pull the sash back
// from wherever the user had dragged it.
void ExplorerGeneratedPanelClass::OnFirstIdle(wxIdleEvent& event) {
    Unbind(wxEVT_IDLE, &ExplorerGeneratedPanelClass::OnFirstIdle, this);
    Splitter->SetSashPosition(164);
    event.Skip();
}

ExplorerHelpGeneratedDialogClass::ExplorerHelpGeneratedDialogClass(wxWindow* parent, wxWindowID id,
                                                                   const wxString& title,
                                                                   const wxString& documentationUrl)
    : wxDialog(parent, id, title) {
    auto* grid = new wxFlexGridSizer(3, 1, 0, 0);
    grid->Add(new wxStaticText(this, wxID_ANY,
                               _("The explorer panel can be used to browse any directory in your file system.")),
              0, wxALL, 5);
    grid->Add(new wxHyperlinkCtrl(this, wxID_ANY, _("More about the explorer panel in Quorvin"), documentationUrl),
              0, wxALL, 5);
    grid->Add(CreateStdDialogButtonSizer(wxOK), 0, wxALL | wxEXPAND, 5);
    // Fitting sets the final size, so it has to come before centring.
    SetSizerAndFit(grid);
    Centre();
}

// Enter in the name field and the OK button both lead to OnOkButton. An override that does not
// skip the OK event keeps the dialog open, because wxDialog's own handling, which closes it, is
// then not reached.
ExplorerNewFileGeneratedDialogClass::ExplorerNewFileGeneratedDialogClass(wxWindow* parent, wxWindowID id,
                                                                         const wxString& title)
    : wxDialog(parent, id, title, wxDefaultPosition, wxSize(450, 142)) {
    auto* grid = new wxFlexGridSizer(3, 1, 0, 0);
    grid->AddGrowableCol(0);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Please enter a file name")), 0, wxALL, 5);
    FileNameText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxTE_PROCESS_ENTER);
    grid->Add(FileNameText, 0, wxALL | wxEXPAND, 5);
    grid->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 5);
    SetSizer(grid);
    Layout();
    FileNameText->Bind(wxEVT_TEXT_ENTER, &ExplorerNewFileGeneratedDialogClass::OnOkButton, this);
    // The OK button is made by the button sizer and no pointer to it is kept, so the event is
    // caught at the dialog, where it arrives by propagation, and is filtered by its id.
    Bind(wxEVT_BUTTON, &ExplorerNewFileGeneratedDialogClass::OnOkButton, this, wxID_OK);
}

ExplorerNewFileGeneratedDialogClass::~ExplorerNewFileGeneratedDialogClass() {
    // The text field outlives this destructor body, so its binding is removed here.
    FileNameText->Unbind(wxEVT_TEXT_ENTER, &ExplorerNewFileGeneratedDialogClass::OnOkButton, this);
    Unbind(wxEVT_BUTTON, &ExplorerNewFileGeneratedDialogClass::OnOkButton, this, wxID_OK);
}
