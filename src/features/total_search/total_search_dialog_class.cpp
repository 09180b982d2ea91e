/*
 * Searches while the user types and hands the chosen hits back to the caller. A timer tick
 * compares the trimmed text with the last search, stops the timer and queues a task; the task's
 * result or completion event starts the timer again. Row numbers in the list equal indexes in
 * Results, and every way of choosing relies on that. Hits and line number leave through pointers
 * supplied by the caller, either of which may be null. The pool has to be shut down before the
 * dialog goes away, because its tasks report to the dialog.
 */
#include "features/total_search/total_search_dialog_class.h"

#include "features/total_search/total_search_feature_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/tasks/sequence_class.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"
#include "project_sql/sql_globals_class.h"
#include "project/tasks/task_events.h"
#include "widgets/web_browser_launch.h"

#include <wx/hyperlink.h>

namespace qvn {

const int ID_TOTAL_SEARCH_TIMER = wxNewId();
const int ID_TOTAL_SEARCH_ACTION = wxNewId();

// ---- the forms ------------------------------------------------------------------

TotalSearchDialogGeneratedClass::TotalSearchDialogGeneratedClass(wxWindow* parent, int id, const wxString& title,
                                                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    // Rows count from zero, so growable row 4 is the match list: label, text box, empty sizer,
    // status labels, list, buttons.
    auto* grid = new wxFlexGridSizer(6, 1, 0, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableRow(4);
    SearchLabel = new wxStaticText(this, 1000, _("Search String"));
    grid->Add(SearchLabel, 0, wxALL, 5);
    // Without wxTE_PROCESS_ENTER the text box would send no wxEVT_TEXT_ENTER, and Enter could not
    // choose a hit.
    SearchText = new wxTextCtrl(this, 1001, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    grid->Add(SearchText, 0, wxALL | wxEXPAND, 5);
    // This empty sizer fills row 2. Without it the list would move to row 3 and the button row
    // would be the one that grows.
    grid->Add(new wxBoxSizer(wxHORIZONTAL), 0, wxALL | wxEXPAND, 5);
    auto* labels = new wxBoxSizer(wxHORIZONTAL);
    MatchesLabel = new wxStaticText(this, wxID_ANY, _("No matches found"));
    labels->Add(MatchesLabel, 1, wxALL, 5);
    CacheStatusLabel = new wxStaticText(this, wxID_ANY, _("Cache Status: OK       "), wxDefaultPosition,
                                        wxDefaultSize, wxALIGN_RIGHT);
    labels->Add(CacheStatusLabel, 1, wxALL, 5);
    grid->Add(labels, 0, wxALL | wxEXPAND, 5);
    MatchesList = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    grid->Add(MatchesList, 1, wxALL | wxEXPAND, 5);
    ButtonSizer = new wxStdDialogButtonSizer();
    OkButton = new wxButton(this, wxID_OK);
    ButtonSizer->AddButton(OkButton);
    CancelButton = new wxButton(this, wxID_CANCEL);
    ButtonSizer->AddButton(CancelButton);
    HelpButton = new wxButton(this, wxID_HELP);
    ButtonSizer->AddButton(HelpButton);
    // Realize puts the buttons in the platform's order, so it has to follow the last AddButton.
    ButtonSizer->Realize();
    grid->Add(ButtonSizer, 0, wxALL | wxEXPAND, 5);
    box->Add(grid, 1, wxEXPAND, 5);
    SetSizer(box);
    Layout();
    Centre(wxBOTH);

    // Key events do not travel up to parent windows, so they are bound on the controls themselves.
    // The handlers are virtual, so these base-class pointers reach the overrides of the derived
    // dialog.
    SearchText->Bind(wxEVT_KEY_DOWN, &TotalSearchDialogGeneratedClass::OnSearchKeyDown, this);
    SearchText->Bind(wxEVT_TEXT_ENTER, &TotalSearchDialogGeneratedClass::OnSearchEnter, this);
    MatchesList->Bind(wxEVT_LISTBOX_DCLICK, &TotalSearchDialogGeneratedClass::OnMatchesListDoubleClick, this);
    MatchesList->Bind(wxEVT_KEY_DOWN, &TotalSearchDialogGeneratedClass::OnMatchesListKeyDown, this);
    OkButton->Bind(wxEVT_BUTTON, &TotalSearchDialogGeneratedClass::OnOkButton, this);
    CancelButton->Bind(wxEVT_BUTTON, &TotalSearchDialogGeneratedClass::OnCancelButton, this);
    HelpButton->Bind(wxEVT_BUTTON, &TotalSearchDialogGeneratedClass::OnHelpButton, this);
}

// The child controls still exist here, since wxWindow destroys them in its own destructor, which
// runs later.
TotalSearchDialogGeneratedClass::~TotalSearchDialogGeneratedClass() {
    SearchText->Unbind(wxEVT_KEY_DOWN, &TotalSearchDialogGeneratedClass::OnSearchKeyDown, this);
    SearchText->Unbind(wxEVT_TEXT_ENTER, &TotalSearchDialogGeneratedClass::OnSearchEnter, this);
    MatchesList->Unbind(wxEVT_LISTBOX_DCLICK, &TotalSearchDialogGeneratedClass::OnMatchesListDoubleClick, this);
    MatchesList->Unbind(wxEVT_KEY_DOWN, &TotalSearchDialogGeneratedClass::OnMatchesListKeyDown, this);
    OkButton->Unbind(wxEVT_BUTTON, &TotalSearchDialogGeneratedClass::OnOkButton, this);
    CancelButton->Unbind(wxEVT_BUTTON, &TotalSearchDialogGeneratedClass::OnCancelButton, this);
    HelpButton->Unbind(wxEVT_BUTTON, &TotalSearchDialogGeneratedClass::OnHelpButton, this);
}

wxString TotalSearchHelpText() {
    return _("Use this dialog to quickly locate a class, file, function, or method in any of your enabled "
             "projects.\n\nType in a file name, file name:page number,\nclass name,  or class name::method name. "
             "The resulting page will then be opened.\n\nExamples:\n\nuser.php\nuser.php:129\nUser\n"
             "User::login\n\nYou can search with partial files names\n\nser.php (would match user.php)\n\n"
             "You can search with partial class names\n\nUse (would match Use, User, UserClass, ...)\n\n"
             "You can search entire class names\nUser:: (would match all methods including inherited methods, "
             "from User class)\n\nYou can search all methods\n::print (would match all methods in all classes "
             "that start with 'print' )\n\nYou can also search for any database tables found in any of your "
             "configured connections\n\nuse (would match on tables that start with \"use\": \"user\", "
             "\"user_roles\", ...)\n\nCache Status:\nA search cannot be made while indexing is taking place. If "
             "indexing is taking place\nthen you will see the status as \"indexing\". Please wait until "
             "indexing completes");
}

TotalSearchHelpDialogGeneratedClass::TotalSearchHelpDialogGeneratedClass(wxWindow* parent, int id,
                                                                         const wxString& title, const wxPoint& pos,
                                                                         const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    HelpText = new wxStaticText(this, wxID_ANY, TotalSearchHelpText());
    // Wrapping comes before SetSizerAndFit, so the dialog is sized to the wrapped lines and not to
    // one very long one.
    HelpText->Wrap(640);
    box->Add(HelpText, 0, wxALL, 5);
    box->Add(new wxHyperlinkCtrl(this, wxID_ANY, _("More about Razuv Urudav in Quorvin"),
                                 wxString(ONLINE_MANUAL_URL) + wxT("total-search/")),
             0, wxALL, 5);
    // This button needs no handler: wxDialog itself ends a modal dialog on wxID_OK.
    box->Add(new wxButton(this, wxID_OK), 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizerAndFit(box);
    Centre(wxBOTH);
}

// ---- the dialog -----------------------------------------------------------------

TotalSearchDialogClass::TotalSearchDialogClass(wxWindow* parent, TotalSearchFeatureClass& feature,
                                               std::vector<TotalTagResultClass>* chosenResults, int* lineNumber)
    : TotalSearchDialogGeneratedClass(parent, wxID_ANY, _("Search For Tags"), wxDefaultPosition, wxSize(634, 398),
                                      wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      Feature(feature), Timer(this, ID_TOTAL_SEARCH_TIMER), ChosenResults(chosenResults), LineNumber(lineNumber),
      IsCacheIndexing(false), IsCacheEmpty(false) {
    // One thread keeps two searches from running side by side and delivering their results out of
    // order.
    RunningThreads.SetMaxThreads(1);
    RunningThreads.AddEventHandler(this);
    Bind(wxEVT_TIMER, &TotalSearchDialogClass::OnTimer, this, ID_TOTAL_SEARCH_TIMER);
    // The result and completion events share the id that NewSearchAction gives the task, so events
    // of other actions are ignored.
    Bind(EVENT_TOTAL_TAG_SEARCH_COMPLETE, &TotalSearchDialogClass::OnSearchComplete, this, ID_TOTAL_SEARCH_ACTION);
    Bind(EVENT_ACTION_COMPLETE, &TotalSearchDialogClass::OnActionComplete, this, ID_TOTAL_SEARCH_ACTION);
    Timer.Start(300, wxTIMER_CONTINUOUS);
    MatchesList->Clear();
    CacheStatusLabel->SetLabel(_("Cache Status: OK"));
    // Both flags are still false, so a sequence that is already running replaces the OK label at
    // once instead of at the first tick.
    UpdateCacheStatus();
    SearchText->SetFocus();
}

// Repeats the steps of Finish for a dialog that is destroyed without having gone through it. The
// pool stops before the members its tasks report to are gone.
TotalSearchDialogClass::~TotalSearchDialogClass() {
    Timer.Stop();
    RunningThreads.Shutdown();
    RunningThreads.RemoveEventHandler(this);
    Unbind(wxEVT_TIMER, &TotalSearchDialogClass::OnTimer, this, ID_TOTAL_SEARCH_TIMER);
    Unbind(EVENT_TOTAL_TAG_SEARCH_COMPLETE, &TotalSearchDialogClass::OnSearchComplete, this, ID_TOTAL_SEARCH_ACTION);
    Unbind(EVENT_ACTION_COMPLETE, &TotalSearchDialogClass::OnActionComplete, this, ID_TOTAL_SEARCH_ACTION);
}

void TotalSearchDialogClass::SetStatusLabel(const wxString& text) {
    // The new text may need another width, hence the Layout; freezing hides the intermediate state
    // from the user.
    Freeze();
    CacheStatusLabel->SetLabel(text);
    Layout();
    Thaw();
}

void TotalSearchDialogClass::UpdateCacheStatus() {
    // The runner is tested before the cache, so a cache that is empty because it is still being
    // filled reads as indexing.
    if (Feature.App.SequenceRunner.IsRunning()) {
        // The flag keeps a run that spans many ticks from laying the dialog out again every 300
        // ms.
        if (!IsCacheIndexing) {
            SetStatusLabel(_("Cache Status: Indexing"));
        }
        IsCacheIndexing = true;
    } else if (Feature.Globals.TagCache.IsFileCacheEmpty()) {
        if (!IsCacheEmpty) {
            SetStatusLabel(_("Cache Status: Empty"));
        }
        IsCacheEmpty = true;
    } else if (IsCacheIndexing) {
        IsCacheIndexing = false;
        SetStatusLabel(_("Cache Status: OK"));
    }
}

ActionClass* TotalSearchDialogClass::NewSearchAction(const wxString& text) {
    auto* action = new TotalTagSearchActionClass(ID_TOTAL_SEARCH_ACTION);
    action->Init(Feature.Globals, text, Feature.App.AppState.AllEnabledSourceDirectories());
    return action;
}

void TotalSearchDialogClass::OnTimer(wxTimerEvent&) {
    UpdateCacheStatus();
    // LastSearch is left alone here, so text typed during indexing still counts as new on the
    // first tick after the flag clears.
    if (IsCacheIndexing) {
        return;
    }
    wxString text = SearchText->GetValue();
    // Trims the left side, then the right: "  user " becomes "user", so added blanks do not start
    // another search.
    text.Trim(false).Trim(true);
    // One character is too short to search and leaves the old hits in place. After a search for
    // "us", deleting the "s" and typing it again starts nothing, because LastSearch is still "us".
    if (text != LastSearch && text.length() >= 2) {
        // The timer rests until the task reports back, which limits the dialog to one search at a
        // time. LastSearch is set before the outcome is known, so a failed search is not repeated
        // until the text changes.
        Timer.Stop();
        LastSearch = text;
        RunningThreads.Queue(NewSearchAction(text));
    }
}

// The label is also the key by which OnSearchComplete finds the selected row again, so it should
// tell hits apart. A method reads "User::login - " followed by the full path of its file.
wxString TotalSearchDialogClass::ResultLabel(const TotalTagResultClass& result) const {
    const wxString separator = wxT(" - ");
    switch (result.Type) {
        case TotalTagResultClass::FILE_TAG:
            return result.FileTag.GetFullName() + separator + result.FileTag.FullPath;
        case TotalTagResultClass::CLASS_TAG:
            return IcuToWx(result.PhpTag.ClassName) + separator + result.PhpTag.GetFullPath();
        case TotalTagResultClass::MEMBER_TAG:
            return IcuToWx(result.PhpTag.ClassName) + wxT("::") + IcuToWx(result.PhpTag.Identifier) + separator +
                   result.PhpTag.GetFullPath();
        case TotalTagResultClass::FUNCTION_TAG:
            return IcuToWx(result.PhpTag.Identifier) + separator + result.PhpTag.GetFullPath();
        case TotalTagResultClass::TABLE_DATA_TAG:
        case TotalTagResultClass::TABLE_DEFINITION_TAG: {
            DatabaseTagClass connection;
            wxString label;
            // If no connection has this hash, the label stays empty and the text ends after "in
            // connection ".
            if (Feature.SqlGlobals.FindDatabaseTagByHash(result.TableTag.ConnectionHash, connection)) {
                label = IcuToWx(connection.Label);
            }
            const wxString format = result.Type == TotalTagResultClass::TABLE_DATA_TAG
                                        ? _("Database Table Data for ")
                                        : _("Database Table Definition for ");
            // For table "user" on a connection labelled "local", a data hit reads "user - Database
            // Table Data for user in connection local".
            return result.TableTag.TableName + separator + format + result.TableTag.TableName +
                   _(" in connection ") + label;
        }
        case TotalTagResultClass::DIRECTORY_TAG:
            return IcuToWx(result.DirectoryTag.Name) + separator +
                   result.DirectoryTag.Dir.GetPath(wxPATH_GET_VOLUME, wxPATH_NATIVE);
        default:
            // An unlisted type still gets a row, though a blank one, so rows and Results stay in
            // step.
            return wxString();
    }
}

void TotalSearchDialogClass::OnSearchComplete(TotalTagSearchCompleteEventClass& event) {
    Results = event.Results;
    // Written after every finished search and not only on a choice, so the caller's number belongs
    // to the latest search even if the user cancels.
    if (LineNumber) {
        *LineNumber = event.LineNumber;
    }
    // The row the user chose stays chosen when the new results hold it:
    // Enter opens the item the user sees selected.
    const int previous = MatchesList->GetSelection();
    // The selection is remembered by label, since the same hit may sit at another index in the new
    // results.
    const wxString selected = previous == wxNOT_FOUND ? wxString() : MatchesList->GetString(previous);
    wxArrayString labels;
    for (const TotalTagResultClass& result : Results) {
        labels.Add(ResultLabel(result));
    }
    // Clearing drops the check marks too, so checked rows do not survive a new search.
    MatchesList->Clear();
    MatchesList->Append(labels);
    if (!Results.empty()) {
        // If the selected label was in row 2 and is now in row 0, row 0 is selected; if it is
        // gone, Index gives wxNOT_FOUND and the first row is taken. Of equal labels the first one
        // wins.
        const int kept = selected.empty() ? wxNOT_FOUND : labels.Index(selected);
        MatchesList->SetSelection(kept == wxNOT_FOUND ? 0 : kept);
    }
    if (Results.size() == 1) {
        MatchesLabel->SetLabel(_("1 match found"));
    } else if (Results.size() > 1) {
        MatchesLabel->SetLabel(wxString::Format(_("%ld matches found for \"%s\""),
                                                static_cast<long>(Results.size()), IcuToWx(event.SearchText)));
    } else {
        MatchesLabel->SetLabel(_("No matches found"));
    }
    // Text typed while the search ran differs from LastSearch, so the next tick searches it.
    Timer.Start(300, wxTIMER_CONTINUOUS);
}

// The shutdown test keeps a completion event that arrives after Finish from starting the timer of
// a dialog that is closing.
void TotalSearchDialogClass::OnActionComplete(ActionEventClass& event) {
    // A task that threw posted no result: searching goes on all the same.
    if (!Timer.IsRunning() && !RunningThreads.IsShutdown()) {
        Timer.Start(300, wxTIMER_CONTINUOUS);
    }
    event.Skip();
}

// The order matters: with the timer stopped no new task can be queued, and the pool is down before
// EndModal lets ShowModal return to a caller that may destroy the dialog.
void TotalSearchDialogClass::Finish(int code) {
    Timer.Stop();
    RunningThreads.Shutdown();
    RunningThreads.RemoveEventHandler(this);
    EndModal(code);
}

void TotalSearchDialogClass::Choose(unsigned int index) {
    if (index < Results.size()) {
        if (ChosenResults) {
            ChosenResults->push_back(Results[index]);
        }
        // The code is wxOK and not wxID_OK, so callers must compare the result of ShowModal with
        // wxOK.
        Finish(wxOK);
    }
}

// Lets the arrow keys move the list selection while the focus stays in the text box. Other keys,
// and arrows with nothing selected, are passed on to the box.
void TotalSearchDialogClass::OnSearchKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const int selected = MatchesList->GetSelection();
    const int count = static_cast<int>(MatchesList->GetCount());
    if ((key != WXK_DOWN && key != WXK_UP) || selected == wxNOT_FOUND || count == 0) {
        event.Skip();
        return;
    }
    if (key == WXK_DOWN) {
        // The selection wraps at both ends: with three rows, Down from row 2 goes to row 0 and Up
        // from row 0 goes to row 2.
        MatchesList->SetSelection(selected >= count - 1 ? 0 : selected + 1);
    } else {
        MatchesList->SetSelection(selected <= 0 ? count - 1 : selected - 1);
    }
}

void TotalSearchDialogClass::OnSearchEnter(wxCommandEvent&) {
    const int selected = MatchesList->GetSelection();
    // With no row selected Enter does nothing and the dialog stays open.
    if (selected != wxNOT_FOUND) {
        Choose(static_cast<unsigned int>(selected));
    }
}

void TotalSearchDialogClass::OnMatchesListDoubleClick(wxCommandEvent& event) {
    // A negative row is dropped before the cast, which would turn it into a huge unsigned index.
    if (event.GetInt() >= 0) {
        Choose(static_cast<unsigned int>(event.GetInt()));
    }
}

void TotalSearchDialogClass::OnMatchesListKeyDown(wxKeyEvent& event) {
    const int selected = MatchesList->GetSelection();
    if (event.GetKeyCode() == WXK_RETURN && selected != wxNOT_FOUND &&
        selected < static_cast<int>(MatchesList->GetCount())) {
        Choose(static_cast<unsigned int>(selected));
        return;
    }
    // Other keys go on to the list, which needs them for its own navigation.
    event.Skip();
}

// Takes the checked rows, not the highlighted one. With nothing checked the dialog still ends with
// wxOK and adds no hit, so callers must expect an empty choice.
void TotalSearchDialogClass::OnOkButton(wxCommandEvent&) {
    for (unsigned int i = 0; i < MatchesList->GetCount() && i < Results.size(); ++i) {
        if (MatchesList->IsChecked(i) && ChosenResults) {
            ChosenResults->push_back(Results[i]);
        }
    }
    // The event is not skipped, so wxDialog's own OK handling does not end the dialog with wxID_OK
    // instead.
    Finish(wxOK);
}

void TotalSearchDialogClass::OnCancelButton(wxCommandEvent&) {
    Finish(wxID_CANCEL);
}

void TotalSearchDialogClass::OnHelpButton(wxCommandEvent&) {
    TotalSearchHelpDialogGeneratedClass help(this, wxID_ANY, _("Razuv Urudav Help"));
    // The help dialog runs its own event loop, so the search timer keeps ticking behind it.
    help.ShowModal();
}

}  // namespace qvn
