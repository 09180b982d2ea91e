/*
 * Builds the tag search dialog and turns what the user types, checks or picks into tags in the
 * caller's vector. The base class lays out the controls and binds their events to virtual
 * handlers, which the derived class overrides. Typed text is noticed by a timer tick, which queues
 * a cache search on the dialog's own pool; the completion event replaces Tags and redraws the
 * list. Tags and the list rows must stay index for index, as the choosing handlers read Tags by
 * row number. OK, Enter, a double click and Cancel leave through End.
 */
#include "features/php_tag/php_tag_search_dialog_class.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "project/state/app_state.h"
#include "project_php/tag_events.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"
#include "project_php/tag_cache_search_action_class.h"

// The controls get the dialog as parent and SetSizer hands it the sizer tree, so wxWidgets deletes
// both and the raw pointers need no delete.
PhpTagSearchDialogGeneratedClass::PhpTagSearchDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                   const wxString& title, const wxPoint& pos,
                                                                   const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    // Six rows, counted from 0: label, search box, project, status, list, buttons. Growable row 4
    // is the list, which takes the extra height when the dialog is resized; a row inserted above
    // it needs a new index here.
    auto* grid = new wxFlexGridSizer(6, 1, 0, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableRow(4);
    SearchLabel = new wxStaticText(this, 1000, _("Search String"));
    grid->Add(SearchLabel, 0, wxALL, 5);
    // Without wxTE_PROCESS_ENTER the box would send no wxEVT_TEXT_ENTER, and Enter would not reach
    // OnSearchEnter.
    SearchText = new wxTextCtrl(this, 1001, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    grid->Add(SearchText, 0, wxALL | wxEXPAND, 5);
    auto* projectRow = new wxBoxSizer(wxHORIZONTAL);
    ProjectLabel = new wxStaticText(this, wxID_ANY, _("Project"));
    projectRow->Add(ProjectLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    ProjectChoice = new wxChoice(this, wxID_ANY);
    projectRow->Add(ProjectChoice, 1, wxALL | wxEXPAND, 5);
    grid->Add(projectRow, 0, wxEXPAND, 5);
    auto* statusRow = new wxBoxSizer(wxHORIZONTAL);
    MatchesLabel = new wxStaticText(this, wxID_ANY, _("Matches: None"));
    statusRow->Add(MatchesLabel, 1, wxALL, 5);
    CacheStatusLabel = new wxStaticText(this, wxID_ANY, _("Cache Status: OK       "), wxDefaultPosition,
                                        wxDefaultSize, wxALIGN_RIGHT);
    statusRow->Add(CacheStatusLabel, 0, wxALL, 5);
    grid->Add(statusRow, 0, wxEXPAND, 5);
    MatchesList = new wxCheckListBox(this, wxID_ANY);
    grid->Add(MatchesList, 1, wxALL | wxEXPAND, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->AddButton(new wxButton(this, wxID_HELP));
    buttons->Realize();
    grid->Add(buttons, 0, wxALL | wxEXPAND, 5);
    SetSizer(grid);
    Layout();
    Centre(wxBOTH);

    // The handlers are virtual, so these pointers to base members reach the derived dialog's
    // overrides.
    SearchText->Bind(wxEVT_KEY_DOWN, &PhpTagSearchDialogGeneratedClass::OnSearchKeyDown, this);
    SearchText->Bind(wxEVT_TEXT, &PhpTagSearchDialogGeneratedClass::OnSearchText, this);
    SearchText->Bind(wxEVT_TEXT_ENTER, &PhpTagSearchDialogGeneratedClass::OnSearchEnter, this);
    ProjectChoice->Bind(wxEVT_CHOICE, &PhpTagSearchDialogGeneratedClass::OnProjectChoice, this);
    MatchesList->Bind(wxEVT_LISTBOX_DCLICK, &PhpTagSearchDialogGeneratedClass::OnMatchesListDoubleClick, this);
    MatchesList->Bind(wxEVT_KEY_DOWN, &PhpTagSearchDialogGeneratedClass::OnMatchesListKeyDown, this);
    // An override that does not call Skip keeps wxDialog's own button handling from running, which
    // would end the modal loop with wxID_OK or wxID_CANCEL instead of the code given to End.
    Bind(wxEVT_BUTTON, &PhpTagSearchDialogGeneratedClass::OnOkButton, this, wxID_OK);
    Bind(wxEVT_BUTTON, &PhpTagSearchDialogGeneratedClass::OnCancelButton, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &PhpTagSearchDialogGeneratedClass::OnHelpButton, this, wxID_HELP);
}

// Runs after the derived destructor but before wxWidgets deletes the child windows, so the control
// pointers are still valid for Unbind.
PhpTagSearchDialogGeneratedClass::~PhpTagSearchDialogGeneratedClass() {
    SearchText->Unbind(wxEVT_KEY_DOWN, &PhpTagSearchDialogGeneratedClass::OnSearchKeyDown, this);
    SearchText->Unbind(wxEVT_TEXT, &PhpTagSearchDialogGeneratedClass::OnSearchText, this);
    SearchText->Unbind(wxEVT_TEXT_ENTER, &PhpTagSearchDialogGeneratedClass::OnSearchEnter, this);
    ProjectChoice->Unbind(wxEVT_CHOICE, &PhpTagSearchDialogGeneratedClass::OnProjectChoice, this);
    MatchesList->Unbind(wxEVT_LISTBOX_DCLICK, &PhpTagSearchDialogGeneratedClass::OnMatchesListDoubleClick, this);
    MatchesList->Unbind(wxEVT_KEY_DOWN, &PhpTagSearchDialogGeneratedClass::OnMatchesListKeyDown, this);
    Unbind(wxEVT_BUTTON, &PhpTagSearchDialogGeneratedClass::OnOkButton, this, wxID_OK);
    Unbind(wxEVT_BUTTON, &PhpTagSearchDialogGeneratedClass::OnCancelButton, this, wxID_CANCEL);
    Unbind(wxEVT_BUTTON, &PhpTagSearchDialogGeneratedClass::OnHelpButton, this, wxID_HELP);
}

namespace qvn {

namespace {

// These ids tie timer ticks and search results to the dialog's Bind calls: the same id must go to
// the Timer and to the search action, or the handler is not called.
const int ID_PHP_TAG_SEARCH_TIMER = wxNewId();
const int ID_PHP_TAG_SEARCH = wxNewId();

}  // namespace

// With type METHOD, class User, identifier login, path lib/user.php and label Shop the row reads
// "User::login - lib/user.php  (Shop)". A type outside the three cases below starts with the bare
// identifier.
wxString PhpTagSearchRowText(const PhpTagClass& tag, const wxString& relativePath, const wxString& projectLabel) {
    wxString name;
    switch (tag.Type) {
        case PhpTagClass::METHOD:
        case PhpTagClass::MEMBER:
        case PhpTagClass::CLASS_CONSTANT:
            name = IcuToWx(tag.ClassName) + wxT("::") + IcuToWx(tag.Identifier);
            break;
        default:
            name = IcuToWx(tag.Identifier);
            break;
    }
    return name + wxT(" - ") + relativePath + wxT("  (") + projectLabel + wxT(")");
}

// LastSearch starts as the text the caller has already searched for. Prepopulate must put the same
// text into the box before the event loop runs, or the first tick sees a difference and searches
// again. ChosenTags refers to the caller's vector, which must outlive the dialog.
PhpTagSearchDialogClass::PhpTagSearchDialogClass(wxWindow* parent, GlobalsClass& globals,
                                                 const wxString& cacheStatus, const wxString& searchText,
                                                 std::vector<PhpTagClass>& chosenTags)
    : PhpTagSearchDialogGeneratedClass(parent, wxID_ANY, _("Search For PHP Tags"), wxDefaultPosition,
                                       wxSize(634, 333),
                                       wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      LastSearch(searchText),
      Globals(globals),
      ChosenTags(chosenTags),
      Timer(this, ID_PHP_TAG_SEARCH_TIMER) {
    CacheStatusLabel->SetLabel(_("Cache Status: ") + cacheStatus);
    SearchText->SetFocus();
    // Entry 0 carries no client data and stands for all the projects listed after it; ShowTags and
    // ChosenProjects rely on real projects starting at 1.
    ProjectChoice->Append(_("All Enabled Projects"));
    if (Globals.AppState) {
        for (ProjectClass& project : Globals.AppState->Projects) {
            if (project.IsEnabled) {
                // The choice keeps a plain pointer to the element of Projects, so that list must
                // not be rebuilt or moved while the dialog is open.
                ProjectChoice->Append(project.Label, &project);
            }
        }
    }
    // SetSelection sends no wxEVT_CHOICE, so this starts no search.
    ProjectChoice->SetSelection(0);
    Bind(EVENT_TAG_CACHE_SEARCH_COMPLETE, &PhpTagSearchDialogClass::OnSearchComplete, this, ID_PHP_TAG_SEARCH);
    Bind(wxEVT_TIMER, &PhpTagSearchDialogClass::OnTimer, this, ID_PHP_TAG_SEARCH_TIMER);
    RunningThreads.AddEventHandler(this);
    RunningThreads.SetMaxThreads(1);
    Timer.Start(150, wxTIMER_CONTINUOUS);
}

// The timer stops first so that no tick queues a search during teardown. The dialog then leaves
// the pool's handlers before Shutdown, so that a search ending now does not report to a dying
// window. End may already have stopped both.
PhpTagSearchDialogClass::~PhpTagSearchDialogClass() {
    Timer.Stop();
    RunningThreads.RemoveEventHandler(this);
    RunningThreads.Shutdown();
    Unbind(EVENT_TAG_CACHE_SEARCH_COMPLETE, &PhpTagSearchDialogClass::OnSearchComplete, this, ID_PHP_TAG_SEARCH);
    Unbind(wxEVT_TIMER, &PhpTagSearchDialogClass::OnTimer, this, ID_PHP_TAG_SEARCH_TIMER);
}

// Fills the dialog from matches the caller already has, without a search. The text event that
// SetValue sends lands in OnSearchText, which does nothing.
void PhpTagSearchDialogClass::Prepopulate(const wxString& searchText, const std::vector<PhpTagClass>& tags) {
    Tags = tags;
    SearchText->SetValue(searchText);
    ShowTags(searchText, Tags);
}

// Adds one row per tag in the given order, which is what makes a row number an index into Tags.
// With a project chosen, paths are relative to it; with entry 0 the application state supplies
// both the path and the row's label.
void PhpTagSearchDialogClass::ShowTags(const wxString& searchText, const std::vector<PhpTagClass>& tags) {
    MatchesList->Clear();
    int selection = ProjectChoice->GetSelection();
    ProjectClass* project =
        selection > 0 ? static_cast<ProjectClass*>(ProjectChoice->GetClientData(selection)) : nullptr;
    wxArrayString rows;
    for (const PhpTagClass& tag : tags) {
        wxString label;
        wxString relative;
        if (project) {
            relative = project->RelativeFileName(tag.GetFullPath());
            label = project->Label;
        } else if (Globals.AppState) {
            relative = Globals.AppState->RelativeFileName(tag.GetFullPath(), label);
        }
        rows.Add(PhpTagSearchRowText(tag, relative, label));
    }
    MatchesList->Append(rows);
    // A highlighted first row gives Enter a target and the arrow keys a starting point.
    if (!MatchesList->IsEmpty()) {
        MatchesList->SetSelection(0);
    }
    MatchesLabel->SetLabel(wxString::Format(_("Found %ld files for %s. Please choose file(s) to open."),
                                            static_cast<long>(tags.size()), searchText));
}

// With two projects the choice has three entries: selection 0 gives the range 1 to 3 and so both
// projects, selection 2 gives 2 to 3 and so the second alone. With no project entries the range is
// empty.
std::vector<ProjectClass*> PhpTagSearchDialogClass::ChosenProjects(int selection) {
    std::vector<ProjectClass*> projects;
    unsigned int first = selection > 0 ? static_cast<unsigned int>(selection) : 1;
    unsigned int last = selection > 0 ? first + 1 : ProjectChoice->GetCount();
    for (unsigned int i = first; i < last; ++i) {
        projects.push_back(static_cast<ProjectClass*>(ProjectChoice->GetClientData(i)));
    }
    return projects;
}

void PhpTagSearchDialogClass::StartSearch(const wxString& text, const std::vector<ProjectClass*>& projects) {
    auto* action = new TagCacheSearchActionClass(ID_PHP_TAG_SEARCH);
    std::vector<wxFileName> dirs;
    for (ProjectClass* project : projects) {
        for (const SourceClass& source : project->Sources) {
            dirs.push_back(source.RootDirectory);
        }
    }
    // The search is set before Queue, because a worker may start the action as soon as it is
    // queued.
    action->SetSearch(Globals, text, dirs);
    RunningThreads.Queue(action);
}

// Typing between two ticks is bundled: going from "Us" to "User" within 150 ms gives one search,
// for "User". LastSearch is set before the search starts, so the next tick does not queue the same
// text again.
void PhpTagSearchDialogClass::OnTimer(wxTimerEvent&) {
    wxString text = SearchText->GetValue();
    if (text == LastSearch) {
        return;
    }
    std::vector<ProjectClass*> projects = ChosenProjects(ProjectChoice->GetSelection());
    LastSearch = text;
    StartSearch(text, projects);
}

// The timer compares the text alone and would miss a change of project, so the last text is
// searched again here. Newer text in the box is left to the next tick.
void PhpTagSearchDialogClass::OnProjectChoice(wxCommandEvent& event) {
    StartSearch(LastSearch, ChosenProjects(event.GetSelection()));
}

void PhpTagSearchDialogClass::OnSearchText(wxCommandEvent&) {
    // Typing is picked up by the timer.
}

void PhpTagSearchDialogClass::OnSearchComplete(TagCacheSearchCompleteEventClass& event) {
    // Replaced on an empty result too, so that Enter cannot pick a tag of the previous search.
    Tags = event.Tags;
    if (!Tags.empty()) {
        // Freeze holds back repainting while the rows are cleared and added; without the matching
        // Thaw the list would stay frozen.
        MatchesList->Freeze();
        ShowTags(IcuToWx(event.SearchText), Tags);
        MatchesList->Thaw();
    } else {
        MatchesList->Clear();
        MatchesLabel->SetLabel(wxString::Format(_("No matches found for %s"), LastSearch));
    }
}

// Moves the highlight while the focus stays in the search box, wrapping at both ends: with three
// rows, Down goes from 2 to 0 and Up from 0 to 2. With nothing highlighted Down takes row 0 and Up
// does nothing.
void PhpTagSearchDialogClass::OnSearchKeyDown(wxKeyEvent& event) {
    int count = static_cast<int>(MatchesList->GetCount());
    int selected = MatchesList->GetSelection();
    if (event.GetKeyCode() == WXK_DOWN) {
        if (count > 0) {
            MatchesList->SetSelection(selected == wxNOT_FOUND || selected >= count - 1 ? 0 : selected + 1);
        }
        SearchText->SetFocus();
    } else if (event.GetKeyCode() == WXK_UP) {
        if (count > 0 && selected != wxNOT_FOUND) {
            MatchesList->SetSelection(selected == 0 ? count - 1 : selected - 1);
        }
        SearchText->SetFocus();
    } else {
        // Without Skip the box would not receive typed characters.
        event.Skip();
    }
}

void PhpTagSearchDialogClass::OnMatchesListKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        // OnSearchEnter does not read its event, so a bare one is enough.
        wxCommandEvent enter(wxEVT_TEXT_ENTER);
        OnSearchEnter(enter);
        return;
    }
    event.Skip();
}

// The code is wxOK or wxCANCEL, not a wxID_ value, and whoever calls ShowModal must compare with
// the same constants.
void PhpTagSearchDialogClass::End(int code) {
    Timer.Stop();
    RunningThreads.Shutdown();
    EndModal(code);
}

void PhpTagSearchDialogClass::OnSearchEnter(wxCommandEvent&) {
    if (Tags.empty()) {
        return;
    }
    // A lone match is taken whatever is checked or highlighted.
    if (Tags.size() == 1) {
        ChosenTags.push_back(Tags[0]);
        End(wxOK);
        return;
    }
    wxArrayInt checked;
    MatchesList->GetCheckedItems(checked);
    // From two check marks up, the checked rows are the choice; with fewer, the highlighted row
    // is. Rows 1 and 3 checked give tags 1 and 3; none checked and row 2 highlighted gives tag 2.
    if (checked.size() >= 2) {
        for (int index : checked) {
            ChosenTags.push_back(Tags[index]);
        }
    } else {
        int selected = MatchesList->GetSelection();
        if (selected != wxNOT_FOUND && selected < static_cast<int>(Tags.size())) {
            ChosenTags.push_back(Tags[selected]);
        }
    }
    End(wxOK);
}

// Unlike Enter, OK goes by the check marks alone: one is enough, and with none the dialog stays
// open.
void PhpTagSearchDialogClass::OnOkButton(wxCommandEvent&) {
    wxArrayInt checked;
    MatchesList->GetCheckedItems(checked);
    if (checked.empty()) {
        return;
    }
    ChosenTags.clear();
    for (int index : checked) {
        if (index < static_cast<int>(Tags.size())) {
            ChosenTags.push_back(Tags[index]);
        }
    }
    End(wxOK);
}

// Takes the clicked row alone and leaves the check marks aside.
void PhpTagSearchDialogClass::OnMatchesListDoubleClick(wxCommandEvent& event) {
    int index = event.GetSelection();
    if (index == wxNOT_FOUND || index >= static_cast<int>(Tags.size())) {
        return;
    }
    ChosenTags.clear();
    ChosenTags.push_back(Tags[index]);
    End(wxOK);
}

// Leaves ChosenTags as it is, so the caller has to go by the return code.
void PhpTagSearchDialogClass::OnCancelButton(wxCommandEvent&) {
    End(wxCANCEL);
}

void PhpTagSearchDialogClass::OnHelpButton(wxCommandEvent&) {
    // The adjacent literals join into one translation key, so changing a single character makes an
    // existing translation miss.
    wxString help = _(
        "Type in a file name, file name:page number, class name,  or class name::method name. The resulting page "
        "will then be opened.\n\nExamples:\n\nuser.php\nuser.php:129\nUser\nUser::login\n\nYou can search with "
        "partial files names\nser.php (would match user.php)\n\nYou can search with partial class names\nUse "
        "(would match Use, User, UserClass, ...)\n\nYou can search entire class names\nUser:: (would match all "
        "methods including inherited methods, from User class)\n\nYou can search all methods\n::print (would "
        "match all methods in all classes that start with 'print' )\n\nCache Status:\nThe tag cache will be stale "
        "when the application is first opened and\nwill be OK after you have indexed the projects. ");
    wxMessageBox(help, _("Resource Search Help"), wxOK, this);
}

}  // namespace qvn
