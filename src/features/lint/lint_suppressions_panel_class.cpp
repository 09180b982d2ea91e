/*
 * Lists the suppression rules of one file and edits them through a rule dialog. The file is the
 * master copy: Change reads it again before each edit, applies the edit to Suppressions, saves and
 * refills the list. Shown keeps the rules as last listed, so a selected row is first turned into a
 * rule and then looked up by content in the fresh data. The dialog works on its own copy,
 * EditedRule, and hands it over to Rule only when OK passes its checks. Rule types serve directly
 * as indices into the label and choice tables.
 */
#include "features/lint/lint_suppressions_panel_class.h"

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/filepicker.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "features/lint/lint_results_panel_class.h"
#include "widgets/control_utilities.h"
#include "widgets/validators.h"
#include "project/icons/image_assets.h"

namespace qvn {

namespace {

// The list's labels by type; the first keeps its old spelling.
const char* const TYPE_LABELS[] = {
    "Skip Uknown Class",           "Skip Unknown Method",         "Skip Unknown Property",
    "Skip Unknown Function",       "Skip Uninitialized Variable", "Skip Function Argument Count Mismatch",
    "Skip All",
};
// The dialog's choices by type; the fifth keeps its old spelling.
const char* const TYPE_CHOICES[] = {
    "Skip Unknown Class",    "Skip Unknown Method",        "Skip Unknown Property",
    "Skip Unknown Function", "Skip Uninitalized Variable", "Skip Function Argument Count Mismatch",
    "Skip All",
};
// Both tables have seven entries, so the types 0 to 6 are known. A new type needs an entry at the
// same index in each, because the dialog stores the position of the choice as the type.
constexpr int TYPE_COUNT = sizeof(TYPE_LABELS) / sizeof(TYPE_LABELS[0]);

// This is what identifies a rule when it is looked up after a reload: type, target and the
// location's text must all be equal.
bool SameRule(const LintSuppressionRuleClass& a, const LintSuppressionRuleClass& b) {
    return a.Type == b.Type && a.Target == b.Target && a.LocationText() == b.LocationText();
}

wxString LocationLabel(const LintSuppressionRuleClass& rule) {
    // A directory is shown without its closing separator, for example /srv/app/vendor; a file is
    // shown with its full path.
    return rule.IsDirectory() ? rule.Location.GetPath(wxPATH_GET_VOLUME) : rule.Location.GetFullPath();
}

wxBitmapButton* IconButton(wxWindow* parent, wxSizer* sizer, int id) {
    auto* button = new wxBitmapButton(parent, id, wxNullBitmap);
    sizer->Add(button, 0, wxALL, 5);
    return button;
}

}  // namespace

// A type outside the table, such as -1 or 7, gives an empty label and never reads past the array.
wxString LintSuppressionTypeLabel(int type) {
    return type >= 0 && type < TYPE_COUNT ? wxGetTranslation(TYPE_LABELS[type]) : wxString();
}

// Builds the form without icons or columns, which the derived constructor adds. The lambdas call
// virtual handlers, so clicks reach the derived overrides.
LintSuppressionsGeneratedPanelClass::LintSuppressionsGeneratedPanelClass(wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(774, 371), wxTAB_TRAVERSAL) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    HelpButton = IconButton(this, top, wxID_HELP);
    AddButton = IconButton(this, top, wxID_ANY);
    EditButton = IconButton(this, top, wxID_ANY);
    DeleteButton = IconButton(this, top, wxID_ANY);
    DeleteAllButton = IconButton(this, top, wxID_ANY);
    Label = new wxStaticText(this, wxID_ANY, _("PHP Lint Suppressions"));
    top->Add(Label, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    RulesList = new wxDataViewListCtrl(this, ID_RULES_LIST, wxDefaultPosition, wxDefaultSize, wxDV_ROW_LINES);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND, 5);
    sizer->Add(RulesList, 1, wxALL | wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    HelpButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnHelpButton(event); });
    AddButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnAddButton(event); });
    EditButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnEditButton(event); });
    DeleteButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnDeleteButton(event); });
    DeleteAllButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnDeleteAllButton(event); });
    // The data view's keys arrive at its main window on GTK.
    RulesList->GetMainWindow()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { OnListKeyDown(event); });
}

LintSuppressionsHelpGeneratedDialogClass::LintSuppressionsHelpGeneratedDialogClass(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("PHP Lint Suppressions Help")) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(
        this, wxID_ANY,
        _("Suppressions tell the lint check what to leave alone: library code that you never change (for "
          "example the vendor directory), classes and functions of PHP extensions that the PHP manual does not "
          "document, and classes that are created at run time, for example by a mocking mechanism."));
    text->Wrap(400);
    sizer->Add(text, 1, wxALL | wxEXPAND, 5);
    sizer->Add(LintManualLink(this, _("More about lint suppressions in Quorvin"), "lint-suppressions/"), 0, wxALL, 5);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(sizer);
    Centre();
}

LintSuppressionsPanelClass::LintSuppressionsPanelClass(wxWindow* parent, int id, const wxFileName& suppressionFile,
                                                       wxWindow* mainWindow)
    : LintSuppressionsGeneratedPanelClass(parent, id), SuppressionFile(suppressionFile), MainWindow(mainWindow) {
    // The icons and columns have to be in place before Reload at the end, because FillList appends
    // cells and sets the width of column 0.
    SetHelpButtonIcon(HelpButton);
    AddButton->SetBitmap(BitmapImageButtonPrepAsset("filter-add"));
    EditButton->SetBitmap(BitmapImageButtonPrepAsset("filter-edit"));
    DeleteButton->SetBitmap(BitmapImageButtonPrepAsset("filter-delete"));
    DeleteAllButton->SetBitmap(BitmapImageButtonPrepAsset("stop"));
    // AppendRuleRow pushes its cells in this same order: type, target, location.
    for (const wxString& title : {_("Rule Type"), _("Rule Target"), _("Location")}) {
        RulesList->AppendTextColumn(title, wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_AUTOSIZE, wxALIGN_LEFT,
                                    wxDATAVIEW_COL_RESIZABLE);
    }
    RulesList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &LintSuppressionsPanelClass::OnItemActivated, this);
    Reload();
}

// Replaces Suppressions and LoadErrors with what the file holds now. A missing file counts as
// success with no rules, so the first rule can be added and saved; an unreadable one shows a
// message and gives false.
bool LintSuppressionsPanelClass::LoadSuppressions() {
    // Starting from a fresh object keeps rules of an earlier load from remaining when the file has
    // gone.
    Suppressions = LintSuppressionClass();
    LoadErrors.clear();
    if (!SuppressionFile.FileExists()) {
        return true;
    }
    Suppressions.Load(SuppressionFile, LoadErrors);
    // Only a file that cannot be read is an error; one without rules is not.
    if (Suppressions.LoadState == LintSuppressionClass::LOAD_UNREADABLE) {
        wxMessageBox(_("Could not load suppressions file at ") + SuppressionFile.GetFullPath(), _("File Error"),
                     wxOK | wxCENTRE, MainWindow);
        return false;
    }
    return true;
}

void LintSuppressionsPanelClass::SaveSuppressions() {
    if (!Suppressions.Save(SuppressionFile)) {
        wxMessageBox(_("Could not saved suppressions file at ") + SuppressionFile.GetFullPath(), _("File Error"),
                     wxOK | wxCENTRE, MainWindow);
    }
}

// The result of the load is not needed here: nothing is saved, and the list shows whatever
// Suppressions holds.
void LintSuppressionsPanelClass::Reload() {
    LoadSuppressions();
    FillList();
}

void LintSuppressionsPanelClass::AppendRuleRow(const LintSuppressionRuleClass& rule) {
    wxVector<wxVariant> row;
    row.push_back(wxVariant(LintSuppressionTypeLabel(rule.Type)));
    row.push_back(wxVariant(IcuToWx(rule.Target)));
    row.push_back(wxVariant(LocationLabel(rule)));
    RulesList->AppendItem(row);
}

void LintSuppressionsPanelClass::FillList() {
    RulesList->DeleteAllItems();
    // Copied so that row i stays Shown[i] even after LoadSuppressions has replaced Suppressions
    // with different contents.
    Shown = Suppressions.Rules;
    for (const LintSuppressionRuleClass& rule : Shown) {
        AppendRuleRow(rule);
    }
    if (!Shown.empty()) {
        // Selecting the first row gives the edit and delete commands a rule to work on; it also
        // means that each refill moves the selection back to the top.
        RulesList->SelectRow(0);
    }
    AutoSizeDataViewColumns(RulesList);
    // Set after the automatic sizing, which would otherwise override the fixed width of the type
    // column.
    RulesList->GetColumn(0)->SetWidth(200);
}

// Gives the index of the first equal rule, or -1. With duplicates only the first is found, so an
// edit or a deletion changes one of them.
int LintSuppressionsPanelClass::FindRule(const LintSuppressionRuleClass& rule) const {
    for (size_t i = 0; i < Suppressions.Rules.size(); ++i) {
        if (SameRule(Suppressions.Rules[i], rule)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Copies the rule out of Shown, so the caller's rule survives the refill of the list. Without a
// selection it returns false and leaves the argument alone.
bool LintSuppressionsPanelClass::SelectedRule(LintSuppressionRuleClass& rule) const {
    const int row = RulesList->GetSelectedRow();
    if (row < 0 || row >= static_cast<int>(Shown.size())) {
        return false;
    }
    rule = Shown[row];
    return true;
}

// The one path by which this panel alters the file: load, change, save, refill. If the file cannot
// be read, the change is not run and nothing is saved, so an unreadable file is not overwritten
// with an empty set. The callback must look up its rule itself, since indices from before the load
// may no longer fit.
void LintSuppressionsPanelClass::Change(const std::function<void()>& change) {
    if (LoadSuppressions()) {
        change();
        SaveSuppressions();
    }
    FillList();
}

void LintSuppressionsPanelClass::AddRule() {
    LintSuppressionRuleClass rule;
    LintSuppressionRuleDialogClass dialog(MainWindow, wxID_ANY, rule);
    if (dialog.ShowModal() == wxID_OK) {
        // Capturing by reference works because Change runs the function before it returns.
        Change([&] { Suppressions.Add(rule); });
    }
}

void LintSuppressionsPanelClass::EditSelectedRule() {
    LintSuppressionRuleClass original;
    if (!SelectedRule(original)) {
        return;
    }
    // The unedited copy is kept, since only it can match the rule as it stands in the file. The
    // dialog runs before Change, so the file is not read until the user has finished.
    LintSuppressionRuleClass edited = original;
    LintSuppressionRuleDialogClass dialog(MainWindow, wxID_ANY, edited);
    if (dialog.ShowModal() != wxID_OK) {
        return;
    }
    Change([&] {
        // A rule removed meanwhile comes back as edited rather than being lost.
        const int index = FindRule(original);
        if (index < 0) {
            Suppressions.Add(edited);
        } else {
            Suppressions.Rules[index] = edited;
        }
    });
}

// Deletes without asking. Suppose A, B and C are listed, C is selected in row 2, and A has
// meanwhile gone from the file: FindRule gives 1 after the reload, so C is erased and B stays. A
// rule that is no longer there needs no erasing.
void LintSuppressionsPanelClass::DeleteSelectedRule() {
    LintSuppressionRuleClass rule;
    if (!SelectedRule(rule)) {
        return;
    }
    Change([&] {
        const int index = FindRule(rule);
        if (index >= 0) {
            Suppressions.Rules.erase(Suppressions.Rules.begin() + index);
        }
    });
}

// The rules are cleared after a reload, so those added to the file since the list was filled go as
// well.
void LintSuppressionsPanelClass::DeleteAllRules() {
    if (wxMessageBox(_("Are you sure you want to delete all suppressions?"), _("Lint Suppressions"),
                     wxYES_NO | wxCENTRE, MainWindow) != wxYES) {
        return;
    }
    // The comments stay; only the rules go.
    Change([&] { Suppressions.Rules.clear(); });
}

void LintSuppressionsPanelClass::OnHelpButton(wxCommandEvent&) {
    LintSuppressionsHelpGeneratedDialogClass dialog(MainWindow);
    dialog.ShowModal();
}

void LintSuppressionsPanelClass::OnAddButton(wxCommandEvent&) { AddRule(); }
void LintSuppressionsPanelClass::OnEditButton(wxCommandEvent&) { EditSelectedRule(); }
void LintSuppressionsPanelClass::OnDeleteButton(wxCommandEvent&) { DeleteSelectedRule(); }
void LintSuppressionsPanelClass::OnDeleteAllButton(wxCommandEvent&) { DeleteAllRules(); }
void LintSuppressionsPanelClass::OnItemActivated(wxDataViewEvent&) { EditSelectedRule(); }

void LintSuppressionsPanelClass::OnListKeyDown(wxKeyEvent& event) {
    // Only Delete without modifiers is consumed. Combinations such as Shift+Delete, and all other
    // keys, are skipped so that the list keeps its own keyboard handling.
    if (event.GetKeyCode() == WXK_DELETE && event.GetModifiers() == wxMOD_NONE) {
        DeleteSelectedRule();
        return;
    }
    event.Skip();
}

LintSuppressionRuleGeneratedDialogClass::LintSuppressionRuleGeneratedDialogClass(wxWindow* parent, int id)
    : wxDialog(parent, id, _("Lint Suppression Rule")) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(
        this, wxID_ANY,
        _("Suppression rules make the lint check ignore some of the code: for example the code of the vendor "
          "directory, functions of PHP extensions that the PHP manual does not document, or classes that are "
          "created at run time through a mocking mechanism."));
    text->Wrap(400);
    sizer->Add(text, 0, wxALL, 5);
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    wxArrayString choices;
    // Filled in table order without sorting, because the selected position is used as the rule
    // type.
    for (const char* choice : TYPE_CHOICES) {
        choices.Add(wxGetTranslation(choice));
    }
    RuleType = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, choices);
    Target = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "Suppressed Item");
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP starts a group that the next radio button joins, so choosing one clears the
    // other.
    DirectoryRadio = new wxRadioButton(this, wxID_ANY, _("Directory"), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    FileRadio = new wxRadioButton(this, wxID_ANY, _("Single File"));
    radios->Add(DirectoryRadio, 0, wxRIGHT, 5);
    radios->Add(FileRadio, 0, 0, 5);
    Directory = new wxDirPickerCtrl(this, wxID_ANY, wxString(), _("Select a folder"), wxDefaultPosition,
                                    wxDefaultSize, wxDIRP_USE_TEXTCTRL | wxDIRP_DIR_MUST_EXIST);
    File = new wxFilePickerCtrl(this, wxID_ANY, wxString(), _("Select a file"), "*.*", wxDefaultPosition,
                                wxDefaultSize, wxFLP_USE_TEXTCTRL | wxFLP_OPEN | wxFLP_FILE_MUST_EXIST);
    // The null entry marks the row of the two radio buttons, which sit in a sizer and not in a
    // window of their own. Each pair fills one line of the two-column grid, label first.
    const std::pair<wxString, wxWindow*> rows[] = {
        {_("Rule Type"), RuleType}, {_("Suppressed Item"), Target}, {_("Location Type"), nullptr},
        {_("Directory"), Directory}, {_("File"), File}};
    for (const auto& row : rows) {
        grid->Add(new wxStaticText(this, wxID_ANY, row.first), 0, wxALIGN_CENTER_VERTICAL, 5);
        if (row.second) {
            grid->Add(row.second, 1, wxEXPAND, 5);
        } else {
            grid->Add(radios, 1, wxEXPAND, 5);
        }
    }
    sizer->Add(grid, 1, wxALL | wxEXPAND, 5);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(sizer);
    Centre();
    RuleType->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { OnRuleTypeChoice(event); });
    DirectoryRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) { OnDirectoryRadio(event); });
    FileRadio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) { OnFileRadio(event); });
    // Bound handlers run before the dialog's own event table, and this one does not skip the
    // event. The standard OK handling therefore does not close the dialog, and OnOkButton can keep
    // it open when an entry is missing.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnOkButton(event); }, wxID_OK);
}

// Fills the controls from a copy of the rule, so Cancel leaves Rule as it was. SetSelection and
// SetValue send no events, which is why the enabled states are set here by hand as well as in the
// handlers.
LintSuppressionRuleDialogClass::LintSuppressionRuleDialogClass(wxWindow* parent, int id,
                                                               LintSuppressionRuleClass& rule)
    : LintSuppressionRuleGeneratedDialogClass(parent, id), Rule(rule), EditedRule(rule) {
    // The validator keeps a pointer to EditedRule.Target, so it has to point at the dialog's
    // member and not at a local rule.
    Target->SetValidator(UnicodeStringValidatorClass(&EditedRule.Target, true));
    const bool known = EditedRule.Type >= 0 && EditedRule.Type < TYPE_COUNT;
    // A type outside the table, for example 9, is shown as skip all.
    RuleType->SetSelection(known ? EditedRule.Type : LintSuppressionRuleClass::SKIP_ALL);
    Target->Enable(RuleType->GetSelection() != LintSuppressionRuleClass::SKIP_ALL);
    // A location with neither name nor extension is a directory. An empty location has neither
    // too, so the dialog then starts with the directory picker enabled.
    const bool isFile = EditedRule.Location.HasName() || EditedRule.Location.HasExt();
    Directory->Enable(!isFile);
    File->Enable(isFile);
    if (isFile) {
        FileRadio->SetValue(true);
        File->SetPath(EditedRule.Location.GetFullPath());
    } else {
        DirectoryRadio->SetValue(true);
        Directory->SetPath(EditedRule.Location.GetPath(wxPATH_GET_VOLUME));
    }
    // Puts the target text into its field through the validator; the other controls were set
    // directly above.
    TransferDataToWindow();
}

void LintSuppressionRuleDialogClass::OnRuleTypeChoice(wxCommandEvent&) {
    // Skip all needs no target, so the field is disabled but keeps its text in case another type
    // is chosen again.
    Target->Enable(RuleType->GetSelection() != LintSuppressionRuleClass::SKIP_ALL);
}

void LintSuppressionRuleDialogClass::OnDirectoryRadio(wxCommandEvent&) {
    Directory->Enable(true);
    File->Enable(false);
}

void LintSuppressionRuleDialogClass::OnFileRadio(wxCommandEvent&) {
    Directory->Enable(false);
    File->Enable(true);
}

// Checks the entries, then builds the rule in EditedRule and hands it over. Only the picker of the
// chosen location type must be filled, and the target only if the type is not skip all. The first
// failed check decides the message, and the dialog stays open with nothing changed in either rule.
void LintSuppressionRuleDialogClass::OnOkButton(wxCommandEvent&) {
    const bool skipAll = RuleType->GetSelection() == LintSuppressionRuleClass::SKIP_ALL;
    wxString message;
    if (DirectoryRadio->GetValue() && Directory->GetPath().empty()) {
        message = _("Please enter a directory");
    } else if (FileRadio->GetValue() && File->GetPath().empty()) {
        message = _("Please enter a file");
    } else if (!skipAll && Target->GetValue().empty()) {
        message = _("Please enter a target");
    }
    if (!message.empty()) {
        wxMessageBox(message, _("Error"), wxOK | wxCENTRE, this);
        return;
    }
    EditedRule.Type = RuleType->GetSelection();
    // Copies the target field into EditedRule.Target through the validator, so it must run before
    // EditedRule is assigned to Rule.
    TransferDataFromWindow();
    if (DirectoryRadio->GetValue()) {
        // AssignDir treats the whole path as a directory. Assign would take the last part of
        // /srv/app/vendor as a file name, and the rule would open as a single file next time.
        EditedRule.Location.AssignDir(Directory->GetPath());
    } else {
        EditedRule.Location.Assign(File->GetPath());
    }
    // The caller reads the rule after ShowModal returns wxID_OK, so it is written before EndModal.
    Rule = EditedRule;
    EndModal(wxID_OK);
}

}  // namespace qvn
