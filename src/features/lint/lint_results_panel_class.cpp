/*
 * Shows lint errors in a list and turns clicks, menu commands and calls from outside into actions
 * on the selected error. AddErrors, ClearResults and RemoveErrorsForFile change the list control
 * and Feature.LintErrors together, because the other methods use a row number directly as an index
 * into that vector. The counts are plain fields that have to be set before ShowSummary turns them
 * into the label. Opening files, starting a check and showing the suppressions go through View; a
 * new suppression is written to the rules file first and View is told afterwards.
 */
#include "features/lint/lint_results_panel_class.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "features/lint/lint_suppressions_panel_class.h"
#include "features/lint/lint_view_class.h"
#include "project/app/app_class.h"
#include "project/icons/image_assets.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/code_control/code_control_class.h"
#include "project/state/errors.h"
#include "project_php/lint_suppression_class.h"
#include "widgets/control_utilities.h"
#include "widgets/web_browser_launch.h"

namespace qvn {

// These ids get their values at run time, so they cannot be case labels; OnMenu compares them one
// by one.
const int LintResultsPanelClass::ID_COPY_FILE = wxNewId();
const int LintResultsPanelClass::ID_COPY_ERROR = wxNewId();
const int LintResultsPanelClass::ID_ADD_SUPPRESSION = wxNewId();

wxString LintHelpUrl(const wxString& page) { return wxString(ONLINE_MANUAL_URL) + page; }

wxWindow* LintManualLink(wxWindow* parent, const wxString& label, const wxString& page) {
    auto* link = new wxHyperlinkCtrl(parent, wxID_ANY, label, LintHelpUrl(page));
    // The handler does not skip the event, which keeps wxHyperlinkCtrl from also opening the
    // address in the default browser.
    link->Bind(wxEVT_HYPERLINK, [](wxHyperlinkEvent& event) { LaunchWebBrowser(event.GetURL()); });
    return link;
}

// Builds the form with empty bitmaps; the derived constructor sets the icons and adds the columns.
// The lambdas call virtual handlers, so a click reaches the derived override although the binding
// is made while only the base part exists.
LintResultsGeneratedPanelClass::LintResultsGeneratedPanelClass(wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(774, 371), wxTAB_TRAVERSAL) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    RunButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    RunButton->SetToolTip(_("Run Lint Check Against Projects"));
    HelpButton = new wxBitmapButton(this, wxID_HELP, wxNullBitmap);
    SuppressionsButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    SuppressionsButton->SetToolTip(_("Show Lint Suppressions"));
    Label = new wxStaticText(this, wxID_ANY, _("PHP Lint Results"));
    top->Add(RunButton, 0, wxALL, 5);
    top->Add(HelpButton, 0, wxALL, 5);
    top->Add(SuppressionsButton, 0, wxALL, 5);
    top->Add(Label, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    ErrorsList = new wxDataViewListCtrl(this, ID_ERRORS_LIST, wxDefaultPosition, wxDefaultSize, wxDV_ROW_LINES);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND, 5);
    sizer->Add(ErrorsList, 1, wxALL | wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    RunButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnRunButton(event); });
    HelpButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnHelpButton(event); });
    SuppressionsButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnSuppressionsButton(event); });
}

LintHelpDialogGeneratedDialogClass::LintHelpDialogGeneratedDialogClass(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("PHP Lint Check Help")) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY,
                                  _("The Lint feature of Quorvin detects PHP syntax errors, uninitialized "
                                    "variables, and unknown identifers. "));
    // Wrapping has to come before SetSizerAndFit, otherwise the dialog would be fitted to the text
    // as one long line.
    text->Wrap(400);
    sizer->Add(text, 0, wxALL, 5);
    sizer->Add(LintManualLink(this, _("More about lint checks in Quorvin"), "lint/"), 0, wxALL, 5);
    sizer->Add(CreateStdDialogButtonSizer(wxOK), 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(sizer);
    Centre();
}

LintResultsPanelClass::LintResultsPanelClass(wxWindow* parent, int id, LintFeatureClass& feature,
                                             LintViewClass& view, wxWindow* mainWindow)
    : LintResultsGeneratedPanelClass(parent, id), Feature(feature), View(view), MainWindow(mainWindow) {
    RunButton->SetBitmap(BitmapImageButtonPrepAsset("lint-check"));
    SuppressionsButton->SetBitmap(BitmapImageButtonPrepAsset("lint-check-suppression"));
    SetHelpButtonIcon(HelpButton);
    // The order of the columns must match the order in which AddErrors pushes the cells of a row.
    for (const wxString& title : {_("File"), _("Line  Number"), _("Error")}) {
        ErrorsList->AppendTextColumn(title, wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_AUTOSIZE, wxALIGN_LEFT,
                                     wxDATAVIEW_COL_RESIZABLE);
    }
    ErrorsList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &LintResultsPanelClass::OnItemActivated, this);
    ErrorsList->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &LintResultsPanelClass::OnContextMenu, this);
    // PopupMenu is called on this panel, so the commands of the list's menu arrive here and not at
    // ErrorsList.
    Bind(wxEVT_MENU, &LintResultsPanelClass::OnMenu, this);
}

LintResultsPanelClass::~LintResultsPanelClass() {
    Unbind(wxEVT_MENU, &LintResultsPanelClass::OnMenu, this);
}

// Enabling leaves the label alone; the progress text stays until ShowSummary replaces it with the
// counts.
void LintResultsPanelClass::EnableRunButton(bool enable) {
    RunButton->Enable(enable);
    if (!enable) {
        Label->SetLabel(_("Lint check in progress"));
    }
}

// Adds to what is already listed and leaves the counts, the label and the column widths as they
// are, so ShowSummary is a separate call. The argument must not be Feature.LintErrors itself,
// since push_back can move the elements being iterated.
void LintResultsPanelClass::AddErrors(const std::vector<dabrin::LintResultsClass>& errors) {
    for (const dabrin::LintResultsClass& error : errors) {
        Feature.LintErrors.push_back(error);
        wxVector<wxVariant> row;
        row.push_back(wxVariant(IcuToWx(error.UnicodeFileName)));
        // The columns are text columns, so the number goes in as a string.
        row.push_back(wxVariant(wxString::Format("%d", error.LineNumber)));
        row.push_back(wxVariant(IcuToWx(error.Error)));
        ErrorsList->AppendItem(row);
    }
}

// Leaves the three counts and the label untouched.
void LintResultsPanelClass::ClearResults() {
    ErrorsList->DeleteAllItems();
    Feature.LintErrors.clear();
}

// A file may have several records but counts once in ErrorFiles. With records for a.php, b.php,
// a.php and ErrorFiles 2, removing a.php erases index 2, then index 0; b.php ends up in row 0 of
// both lists and ErrorFiles becomes 1.
bool LintResultsPanelClass::RemoveErrorsForFile(const wxString& fullPath) {
    bool removed = false;
    // From the end, so that the indices still to visit stay where they are.
    for (size_t i = Feature.LintErrors.size(); i-- > 0;) {
        if (IcuToWx(Feature.LintErrors[i].UnicodeFileName) == fullPath) {
            Feature.LintErrors.erase(Feature.LintErrors.begin() + i);
            // The same index is deleted from the control in the same step, which keeps row i and
            // LintErrors[i] paired.
            ErrorsList->DeleteItem(static_cast<unsigned>(i));
            removed = true;
        }
    }
    if (removed) {
        ErrorFiles = ErrorFiles > 0 ? ErrorFiles - 1 : 0;
        ShowSummary();
    }
    return removed;
}

void LintResultsPanelClass::ShowSummary() {
    Label->SetLabel(LintSummaryText(TotalFiles, ErrorFiles, SkippedFiles));
    AutoSizeDataViewColumns(ErrorsList);
    // The new label text can have another width, so the sizers run again.
    Layout();
}

void LintResultsPanelClass::GoToError(int row) {
    // GetSelectedRow gives -1 when nothing is selected, and a row can be out of date once records
    // were removed; both end here without effect.
    if (row < 0 || row >= static_cast<int>(Feature.LintErrors.size())) {
        return;
    }
    // A copy: loading the file may save or reload, which can change the list.
    const dabrin::LintResultsClass record = Feature.LintErrors[row];
    CodeControlClass* control = nullptr;
    if (View.LoadCodeControl(IcuToWx(record.UnicodeFileName), control) && control) {
        control->MarkLintErrorAndGoto(PlaceLintRecord(control, record));
    }
}

void LintResultsPanelClass::SelectNextError() {
    // A negative result means there is no row to go to, and the selection stays as it is.
    const int row = LintNextRow(GetSelectedRow(), ErrorsList->GetItemCount(), true);
    if (row >= 0) {
        // The row is selected before GoToError, because loading the file can change the list and
        // the number might then stand for another error.
        SelectRow(row);
        GoToError(row);
    }
}

void LintResultsPanelClass::SelectPreviousError() {
    const int row = LintNextRow(GetSelectedRow(), ErrorsList->GetItemCount(), false);
    if (row >= 0) {
        SelectRow(row);
        GoToError(row);
    }
}

// Unlike GoToError this opens no file: it acts only if the current editor already holds the
// record's file, compared by exact path. Since nothing is loaded in between, a reference to the
// record is enough here.
void LintResultsPanelClass::MarkErrorIfCurrentFile(int index) {
    if (index < 0 || index >= static_cast<int>(Feature.LintErrors.size())) {
        return;
    }
    CodeControlClass* control = View.GetCurrentCodeControl();
    const dabrin::LintResultsClass& record = Feature.LintErrors[index];
    if (control && IcuToWx(record.UnicodeFileName) == control->GetFileName()) {
        control->MarkLintError(PlaceLintRecord(control, record));
    }
}

int LintResultsPanelClass::GetSelectedRow() const { return ErrorsList->GetSelectedRow(); }

void LintResultsPanelClass::SelectRow(int row) {
    // The cast needs a row of 0 or more, so callers check for -1 first.
    ErrorsList->SelectRow(static_cast<unsigned>(row));
    ErrorsList->EnsureVisible(ErrorsList->RowToItem(row));
}

// The pointer leads into Feature.LintErrors and is valid only until that vector changes, so
// callers use it at once and do not keep it.
const dabrin::LintResultsClass* LintResultsPanelClass::SelectedRecord() const {
    const int row = GetSelectedRow();
    if (row < 0 || row >= static_cast<int>(Feature.LintErrors.size())) {
        return nullptr;
    }
    return &Feature.LintErrors[row];
}

void LintResultsPanelClass::CopyToClipboard(const wxString& text) {
    if (wxTheClipboard->Open()) {
        // The clipboard takes ownership of the data object, so it must not be deleted here. If the
        // clipboard cannot be opened, the text is simply not copied.
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

void LintResultsPanelClass::CopySelectedFile() {
    if (const dabrin::LintResultsClass* record = SelectedRecord()) {
        CopyToClipboard(IcuToWx(record->UnicodeFileName));
    }
}

void LintResultsPanelClass::CopySelectedError() {
    if (const dabrin::LintResultsClass* record = SelectedRecord()) {
        CopyToClipboard(IcuToWx(record->Error));
    }
}

// Proposes a rule from the selected record, lets the user edit it in the dialog and appends it to
// the rules file. The record is not used after the dialog opens, because events handled while it
// is shown can change LintErrors.
void LintResultsPanelClass::AddSuppressionForSelected() {
    const dabrin::LintResultsClass* record = SelectedRecord();
    LintSuppressionRuleClass rule;
    // The test for null comes first, since the next operand dereferences the record.
    if (!record || !ProposeLintSuppression(*record, Feature.App.AppState.Projects, rule)) {
        return;
    }
    LintSuppressionRuleDialogClass dialog(MainWindow, wxID_ANY, rule);
    if (dialog.ShowModal() != wxID_OK) {
        return;
    }
    const wxFileName file = LintSuppressionsFileAsset();
    LintSuppressionClass rules;
    std::vector<UnicodeString> ignored;
    // The file is read only after the dialog has closed, so the new rule joins the rules the file
    // holds at that moment.
    rules.Load(file, ignored);
    rules.Add(rule);
    if (!rules.Save(file)) {
        EditorLogWarning(ERR_FILE_LOAD, file.GetFullPath());
        return;
    }
    // Reached only after a successful save, so the refresh finds the new rule in the file.
    View.RefreshSuppressions();
}

void LintResultsPanelClass::OnRunButton(wxCommandEvent&) { View.StartProjectLint(); }

void LintResultsPanelClass::OnHelpButton(wxCommandEvent&) {
    LintHelpDialogGeneratedDialogClass dialog(MainWindow);
    dialog.ShowModal();
}

void LintResultsPanelClass::OnSuppressionsButton(wxCommandEvent&) { View.ShowSuppressions(); }

// Goes by the list's selection and not by the item in the event, like the menu commands.
void LintResultsPanelClass::OnItemActivated(wxDataViewEvent&) { GoToError(GetSelectedRow()); }

void LintResultsPanelClass::OnContextMenu(wxDataViewEvent&) {
    wxMenu menu;
    menu.Append(ID_COPY_FILE, _("Copy File"));
    menu.Append(ID_COPY_ERROR, _("Copy Error"));
    menu.Append(ID_ADD_SUPPRESSION, _("Add Suppression"));
    // PopupMenu returns only when the menu is closed, so a menu on the stack lives long enough.
    PopupMenu(&menu);
}

void LintResultsPanelClass::OnMenu(wxCommandEvent& event) {
    if (event.GetId() == ID_COPY_FILE) {
        CopySelectedFile();
    } else if (event.GetId() == ID_COPY_ERROR) {
        CopySelectedError();
    } else if (event.GetId() == ID_ADD_SUPPRESSION) {
        AddSuppressionForSelected();
    } else {
        // Other menu events can pass through this panel on their way up; skipping lets the
        // handlers further out see them.
        event.Skip();
    }
}

}  // namespace qvn
