/*
 * Lets the user edit the list of SQL connections, and the label and file of one SQLite connection
 * in a second dialog. Changes go into EditedDatabaseTags, a working copy in which index i belongs
 * to row i of the check list; only OK copies it over the caller's vector. A test queues a small
 * query on the thread pool, and its answer returns as an event that frees the OK and Test buttons
 * again. The SQLite dialog writes straight into the tag it is given, so the list hands it a copy
 * or a new tag and keeps that only on OK.
 */
#include "features/sql_browser/sql_connection_dialogs.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/filepicker.h>
#include <wx/hyperlink.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "project_sql/sql_events.h"
#include "project_sql/multiple_sql_execute_class.h"
#include "widgets/validators.h"
#include "widgets/web_browser_launch.h"

namespace qvn {

// The test task carries this id and the dialog binds its handler to it, so the results of SQL
// pages, which carry their panels' ids, do not end up here.
const int ID_SQL_CONNECTION_TEST = wxNewId();

SqlConnectionListDialogGeneratedClass::SqlConnectionListDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                             const wxString& title, long style)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, style) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(this, wxID_ANY,
                                  _("This is the list of connections that are available to Quorvin. You can add a new "
                                    "connection, and the table names and column names of each enabled connection will "
                                    "be available for code completion."));
    // Wrapped before the sizer measures it; otherwise the fit below would make the dialog as wide
    // as the whole text on one line.
    text->Wrap(500);
    sizer->Add(text, 0, wxALL, 15);
    auto* link = new wxHyperlinkCtrl(this, wxID_ANY, _("More about SQL Connections in Quorvin"),
                                     wxString(ONLINE_MANUAL_URL) + "sql-connections");
    // The event is not skipped, so the control does not open the address a second time by itself.
    link->Bind(wxEVT_HYPERLINK, [](wxHyperlinkEvent& event) { LaunchWebBrowser(event.GetURL()); });
    sizer->Add(link, 0, wxALL, 5);
    // Extended selection lets Clone and Remove work on several rows; the tick of a row is separate
    // from its selection.
    List = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 250), 0, nullptr, wxLB_EXTENDED);
    List->SetMinSize(wxSize(-1, 250));
    sizer->Add(List, 1, wxALL | wxEXPAND, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddButton = new wxButton(this, wxID_ANY, _("Add SQLite"));
    CloneButton = new wxButton(this, wxID_ANY, _("Clone Selected"));
    TestButton = new wxButton(this, ID_SQL_CONNECTION_TEST_BUTTON, _("Test Selected"));
    RemoveSelectedButton = new wxButton(this, wxID_ANY, _("Remove Selected"));
    RemoveAllButton = new wxButton(this, wxID_ANY, _("Remove All"));
    for (wxButton* button : {AddButton, CloneButton, TestButton, RemoveSelectedButton, RemoveAllButton}) {
        row->Add(button, 0, wxALL, 5);
    }
    sizer->Add(row, 0, wxALIGN_RIGHT, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    OkButton = new wxButton(this, wxID_OK);
    buttons->AddButton(OkButton);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    // Puts the buttons in the platform's usual order, so it must come after the last AddButton.
    buttons->Realize();
    sizer->Add(buttons, 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(sizer);
    Centre();
    List->Bind(wxEVT_LISTBOX_DCLICK, &SqlConnectionListDialogGeneratedClass::OnListDoubleClick, this);
    List->Bind(wxEVT_CHECKLISTBOX, &SqlConnectionListDialogGeneratedClass::OnCheckToggled, this);
    AddButton->Bind(wxEVT_BUTTON, &SqlConnectionListDialogGeneratedClass::OnAddButton, this);
    CloneButton->Bind(wxEVT_BUTTON, &SqlConnectionListDialogGeneratedClass::OnCloneButton, this);
    TestButton->Bind(wxEVT_BUTTON, &SqlConnectionListDialogGeneratedClass::OnTestButton, this);
    RemoveSelectedButton->Bind(wxEVT_BUTTON, &SqlConnectionListDialogGeneratedClass::OnRemoveSelectedButton, this);
    RemoveAllButton->Bind(wxEVT_BUTTON, &SqlConnectionListDialogGeneratedClass::OnRemoveAllButton, this);
    OkButton->Bind(wxEVT_BUTTON, &SqlConnectionListDialogGeneratedClass::OnOkButton, this);
}

// Takes back the eight binds of the constructor. The controls still exist at this point, because
// wxWindow destroys its children only later.
SqlConnectionListDialogGeneratedClass::~SqlConnectionListDialogGeneratedClass() {
    List->Unbind(wxEVT_LISTBOX_DCLICK, &SqlConnectionListDialogGeneratedClass::OnListDoubleClick, this);
    List->Unbind(wxEVT_CHECKLISTBOX, &SqlConnectionListDialogGeneratedClass::OnCheckToggled, this);
    AddButton->Unbind(wxEVT_BUTTON, &SqlConnectionListDialogGeneratedClass::OnAddButton, this);
    CloneButton->Unbind(wxEVT_BUTTON, &SqlConnectionListDialogGeneratedClass::OnCloneButton, this);
    TestButton->Unbind(wxEVT_BUTTON, &SqlConnectionListDialogGeneratedClass::OnTestButton, this);
    RemoveSelectedButton->Unbind(wxEVT_BUTTON, &SqlConnectionListDialogGeneratedClass::OnRemoveSelectedButton, this);
    RemoveAllButton->Unbind(wxEVT_BUTTON, &SqlConnectionListDialogGeneratedClass::OnRemoveAllButton, this);
    OkButton->Unbind(wxEVT_BUTTON, &SqlConnectionListDialogGeneratedClass::OnOkButton, this);
}

// Keeps a pointer to the caller's vector, which must outlive the dialog. Registering with the pool
// lets the test's result reach this window.
SqlConnectionListDialogClass::SqlConnectionListDialogClass(wxWindow* parent, std::vector<DatabaseTagClass>& databaseTags,
                                                           RunningThreadsClass& runningThreads)
    : SqlConnectionListDialogGeneratedClass(parent, wxID_ANY, _("SQL Connections"),
                                            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX),
      DatabaseTags(&databaseTags), RunningThreads(runningThreads) {
    Bind(EVENT_QUERY_COMPLETE, &SqlConnectionListDialogClass::OnTestQueryComplete, this, ID_SQL_CONNECTION_TEST);
    RunningThreads.AddEventHandler(this);
    for (const DatabaseTagClass& tag : databaseTags) {
        AppendConnection(tag);
    }
    TransferDataToWindow();
}

// Cancel stays enabled during a test, so the dialog can go while the task still runs; it must
// therefore leave the pool's handlers here.
SqlConnectionListDialogClass::~SqlConnectionListDialogClass() {
    RunningThreads.RemoveEventHandler(this);
    Unbind(EVENT_QUERY_COMPLETE, &SqlConnectionListDialogClass::OnTestQueryComplete, this, ID_SQL_CONNECTION_TEST);
}

// Adds the tag and its row together, which keeps their indexes equal. The "<Detected>" mark
// belongs to the row's text only and never enters the label.
void SqlConnectionListDialogClass::AppendConnection(const DatabaseTagClass& tag) {
    wxString line = IcuToWx(tag.Label);
    if (tag.IsDetected) {
        line += _(" <Detected>");
    }
    EditedDatabaseTags.push_back(tag);
    unsigned int item = List->Append(line);
    List->Check(item, tag.IsEnabled);
}

// Shows the labels for information only, in a disabled list without ticks. An empty vector adds
// nothing, and a second call is ignored because the list already exists.
void SqlConnectionListDialogClass::ShowOtherKinds(const std::vector<OtherKindConnectionClass>& others) {
    if (others.empty() || OtherKindsList) {
        return;
    }
    wxSizer* sizer = GetSizer();
    auto* title = new wxStaticText(this, wxID_ANY, _("Kept in the settings, but not opened by this build:"));
    OtherKindsList = new wxListBox(this, wxID_ANY);
    for (const OtherKindConnectionClass& other : others) {
        OtherKindsList->Append(wxString::Format(_("%s (%s)"), other.Label, other.Driver));
    }
    OtherKindsList->Disable();
    // Below the connection list, above its buttons.
    size_t at = 0;
    // In the sizer built above, the check list is item 2 after the text and the link, so the title
    // goes in at 3 and the new list at 4, and the button row moves from 3 to 5.
    while (at < sizer->GetItemCount() && sizer->GetItem(at)->GetWindow() != List) {
        ++at;
    }
    sizer->Insert(at + 1, title, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    sizer->Insert(at + 2, OtherKindsList, 0, wxALL | wxEXPAND, 5);
    // The dialog was sized before these two were added, so it has to grow for them.
    Fit();
}

std::vector<int> SqlConnectionListDialogClass::SelectedItems() const {
    wxArrayInt selections;
    List->GetSelections(selections);
    std::vector<int> items(selections.begin(), selections.end());
    // OnRemoveSelectedButton searches the result with binary_search, which needs ascending order;
    // cloning also follows the list's order this way.
    std::sort(items.begin(), items.end());
    return items;
}

// Empties the tags and the rows together and appends again, so the indexes match from 0 on. The
// argument must not be EditedDatabaseTags itself, which is cleared before the loop reads it.
void SqlConnectionListDialogClass::Rebuild(const std::vector<DatabaseTagClass>& kept) {
    EditedDatabaseTags.clear();
    List->Clear();
    for (const DatabaseTagClass& tag : kept) {
        AppendConnection(tag);
    }
}

// The event carries only the row; the new state is read from the control. Without this step a tick
// would show but be missing from what OK stores.
void SqlConnectionListDialogClass::OnCheckToggled(wxCommandEvent& event) {
    int item = event.GetInt();
    if (item >= 0 && item < static_cast<int>(EditedDatabaseTags.size())) {
        EditedDatabaseTags[item].IsEnabled = List->IsChecked(item);
    }
}

// Edits a copy, because the dialog's validators write into the tag they are given. Only SQLite
// connections have an edit dialog here; a double click on another kind does nothing.
void SqlConnectionListDialogClass::OnListDoubleClick(wxCommandEvent& event) {
    int item = event.GetInt();
    if (item < 0 || item >= static_cast<int>(EditedDatabaseTags.size())) {
        return;
    }
    DatabaseTagClass copy(EditedDatabaseTags[item]);
    if (copy.Driver != DatabaseTagClass::SQLITE) {
        return;
    }
    SqliteConnectionDialogClass dialog(this, copy);
    if (dialog.ShowModal() == wxID_OK) {
        EditedDatabaseTags[item] = copy;
        // The row gets the bare label. No "<Detected>" mark is lost, as the edit dialog disables
        // its OK button for detected connections.
        List->SetString(item, IcuToWx(copy.Label));
    }
}

// The tag is declared before the dialog, since the dialog's validators point into it until it
// closes. It joins the list, already enabled, only on OK.
void SqlConnectionListDialogClass::OnAddButton(wxCommandEvent&) {
    DatabaseTagClass tag;
    tag.Driver = DatabaseTagClass::SQLITE;
    tag.IsEnabled = true;
    tag.IsDetected = false;
    SqliteConnectionDialogClass dialog(this, tag);
    if (dialog.ShowModal() == wxID_OK) {
        AppendConnection(tag);
    }
}

// The selection is taken once before the loop, so the rows added meanwhile are not cloned in turn:
// with rows 0 and 2 of three selected, the clones become rows 3 and 4. A clone of a detected
// connection counts as the user's own, so it can be edited and removed.
void SqlConnectionListDialogClass::OnCloneButton(wxCommandEvent&) {
    for (int item : SelectedItems()) {
        if (item >= static_cast<int>(EditedDatabaseTags.size())) {
            continue;
        }
        DatabaseTagClass copy(EditedDatabaseTags[item]);
        copy.IsDetected = false;
        copy.Label += WxToIcu(_(" clone"));
        AppendConnection(copy);
    }
}

// Detected connections stay even when selected. With rows 0 and 1 of three selected and row 1
// detected, rows 1 and 2 are kept and become 0 and 1.
void SqlConnectionListDialogClass::OnRemoveSelectedButton(wxCommandEvent&) {
    std::vector<int> selected = SelectedItems();
    if (selected.empty()) {
        return;
    }
    std::vector<DatabaseTagClass> kept;
    for (size_t i = 0; i < EditedDatabaseTags.size(); ++i) {
        bool isSelected = std::binary_search(selected.begin(), selected.end(), static_cast<int>(i));
        if (!isSelected || EditedDatabaseTags[i].IsDetected) {
            kept.push_back(EditedDatabaseTags[i]);
        }
    }
    Rebuild(kept);
}

// Removes the user's own connections and leaves the detected ones, by the same rule as for the
// selected rows.
void SqlConnectionListDialogClass::OnRemoveAllButton(wxCommandEvent&) {
    std::vector<DatabaseTagClass> kept;
    for (const DatabaseTagClass& tag : EditedDatabaseTags) {
        if (tag.IsDetected) {
            kept.push_back(tag);
        }
    }
    Rebuild(kept);
}

// Tests the connection as edited so far, before any OK. Several selected rows bring a message,
// none does nothing.
void SqlConnectionListDialogClass::OnTestButton(wxCommandEvent&) {
    std::vector<int> selected = SelectedItems();
    if (selected.size() > 1) {
        wxMessageBox(_("Select a single connection to test"), _("Error"), wxOK | wxCENTRE, this);
        return;
    }
    if (selected.empty() || selected[0] >= static_cast<int>(EditedDatabaseTags.size())) {
        return;
    }
    // OK and Test stay disabled until OnTestQueryComplete, so only one test runs at a time and the
    // list is not accepted in the middle of it.
    OkButton->Enable(false);
    TestButton->Enable(false);
    // A copy, because rows can still be edited or removed while the test runs and the message must
    // name the connection that was tested.
    TestedDatabaseTag = EditedDatabaseTags[selected[0]];
    auto* task = new MultipleSqlExecuteClass(ID_SQL_CONNECTION_TEST);
    task->Init(UNICODE_STRING_SIMPLE("SELECT 1"), TestedDatabaseTag, true);
    RunningThreads.Queue(task);
}

void SqlConnectionListDialogClass::OnTestQueryComplete(QueryCompleteEventClass& event) {
    // A connection with a file is named by its full path, another one as user@host.
    wxString name = TestedDatabaseTag.FileName.IsOk()
                        ? TestedDatabaseTag.FileName.GetFullPath()
                        : IcuToWx(TestedDatabaseTag.User) + "@" + IcuToWx(TestedDatabaseTag.Host);
    wxString message;
    // An event without a result counts as a failure, with an empty error text.
    if (event.Result && event.Result->Success) {
        message = wxString::Format(_("Connection to %s was successful"), name);
    } else {
        wxString error = event.Result ? IcuToWx(event.Result->Error) : wxString();
        message = wxString::Format(_("Connection to %s failed: %s"), name, error);
    }
    wxMessageBox(message, _("Test"), wxOK | wxCENTRE, this);
    // Reached only after the message box is closed, since that is modal; both outcomes must pass
    // here or the dialog could no longer be accepted.
    OkButton->Enable(true);
    TestButton->Enable(true);
}

// The caller's vector is replaced whole, and only after validation and transfer succeed; on false
// it is untouched and the dialog stays open.
bool SqlConnectionListDialogClass::ApplyEdits() {
    if (!Validate() || !TransferDataFromWindow()) {
        return false;
    }
    *DatabaseTags = EditedDatabaseTags;
    return true;
}

void SqlConnectionListDialogClass::OnOkButton(wxCommandEvent&) {
    if (ApplyEdits()) {
        // OnSqlConnectionsMenu compares with this same wxOK. The event is not skipped, so the
        // standard dialog handling does not end the dialog with wxID_OK instead.
        EndModal(wxOK);
    }
}

SqliteConnectionDialogGeneratedClass::SqliteConnectionDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                           const wxString& title, const wxSize& size)
    : wxDialog(parent, id, title, wxDefaultPosition, size) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, _("Here you define the file that contains a SQLite database")), 0,
               wxALL, 15);
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    // Only the column of the fields takes up extra width; the captions keep theirs.
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, _("Label")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    Label = new wxTextCtrl(this, wxID_ANY);
    grid->Add(Label, 1, wxALL | wxEXPAND, 5);
    grid->Add(new wxStaticText(this, wxID_ANY, _("File")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    File = new wxFilePickerCtrl(this, wxID_ANY, wxEmptyString, _("Select a file"), "*.*", wxDefaultPosition,
                                wxDefaultSize, wxFLP_OPEN | wxFLP_FILE_MUST_EXIST | wxFLP_USE_TEXTCTRL);
    grid->Add(File, 1, wxALL | wxEXPAND, 5);
    sizer->Add(grid, 1, wxEXPAND, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    OkButton = new wxButton(this, wxID_OK);
    // Enter in the label or the file's text means OK.
    OkButton->SetDefault();
    buttons->AddButton(OkButton);
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    sizer->Add(buttons, 0, wxALL | wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    Centre();
}

// The validators hold pointers to the tag's label and file name, so the tag must outlive the
// dialog. The call at the end fills the fields from it; the standard OK handling of wxDialog
// validates and writes them back, while Cancel leaves the tag as it was.
SqliteConnectionDialogClass::SqliteConnectionDialogClass(wxWindow* parent, DatabaseTagClass& databaseTag)
    : SqliteConnectionDialogGeneratedClass(parent, wxID_ANY, _("SQLite Connection"), wxSize(491, 208)) {
    Label->SetValidator(UnicodeStringValidatorClass(&databaseTag.Label, false));
    Label->SetName("label");
    File->SetValidator(FilePickerValidatorClass(&databaseTag.FileName));
    File->SetName("file");
    TransferDataToWindow();
    // A detected connection can be looked at but not changed: with OK disabled too, the dialog can
    // only be cancelled.
    if (databaseTag.IsDetected) {
        Label->Enable(false);
        File->Enable(false);
        OkButton->Enable(false);
    }
}

}  // namespace qvn
