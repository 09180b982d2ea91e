/*
 * Turns typed text into tags for the caller in three stages: a search, a list with one row per
 * match, and a choice. The base class builds the controls and binds their events to virtual
 * handlers, which the derived class overrides. MatchedTags holds the last result, and row i of the
 * list stands for MatchedTags[i]; the choice depends on these positions agreeing. Chosen tags go
 * into the caller's vector just before the modal loop ends with wxOK.
 */
#include "features/outline/file_search_dialog_class.h"

#include "features/outline/outline_feature_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/files/projects.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"
#include "project_php/parsed_tag_finder_class.h"

namespace qvn {

FileSearchDialogGeneratedClass::FileSearchDialogGeneratedClass(wxWindow* parent, int id, const wxString& title,
                                                               const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(4, 1, 0, 0);
    grid->AddGrowableCol(0);
    // Row 2 is the match list, between the label (1) and the buttons (3); it takes the spare
    // height.
    grid->AddGrowableRow(2);
    auto* fields = new wxFlexGridSizer(2, 2, 0, 0);
    fields->AddGrowableCol(1);
    SearchLabel = new wxStaticText(this, 1001, _("Search"));
    fields->Add(SearchLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Without wxTE_PROCESS_ENTER the control would send no wxEVT_TEXT_ENTER and OnSearchEnter
    // would not run.
    SearchText = new wxTextCtrl(this, 1002, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    fields->Add(SearchText, 1, wxALL | wxEXPAND, 5);
    ProjectLabel = new wxStaticText(this, 1003, _("Project"));
    fields->Add(ProjectLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    ProjectChoice = new wxChoice(this, 1004);
    fields->Add(ProjectChoice, 1, wxALL | wxEXPAND, 5);
    grid->Add(fields, 1, wxEXPAND, 5);
    MatchesLabel = new wxStaticText(this, 1005, _("Matches"), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    grid->Add(MatchesLabel, 0, wxALL | wxEXPAND, 5);
    MatchesList = new wxCheckListBox(this, 1006, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    grid->Add(MatchesList, 1, wxALL | wxEXPAND, 5);
    ButtonSizer = new wxStdDialogButtonSizer();
    OkButton = new wxButton(this, wxID_OK);
    ButtonSizer->AddButton(OkButton);
    CancelButton = new wxButton(this, wxID_CANCEL);
    ButtonSizer->AddButton(CancelButton);
    ButtonSizer->Realize();
    grid->Add(ButtonSizer, 0, wxALL | wxEXPAND, 5);
    box->Add(grid, 1, wxEXPAND, 5);
    SetSizer(box);
    Layout();
    Centre(wxBOTH);

    // The pointers name virtual functions, so the events reach the overrides of the derived class,
    // which needs no bindings itself.
    SearchText->Bind(wxEVT_KEY_DOWN, &FileSearchDialogGeneratedClass::OnSearchKeyDown, this);
    SearchText->Bind(wxEVT_TEXT, &FileSearchDialogGeneratedClass::OnSearchText, this);
    SearchText->Bind(wxEVT_TEXT_ENTER, &FileSearchDialogGeneratedClass::OnSearchEnter, this);
    ProjectChoice->Bind(wxEVT_CHOICE, &FileSearchDialogGeneratedClass::OnProjectChoice, this);
    MatchesList->Bind(wxEVT_LISTBOX_DCLICK, &FileSearchDialogGeneratedClass::OnMatchesListDoubleClick, this);
    MatchesList->Bind(wxEVT_KEY_DOWN, &FileSearchDialogGeneratedClass::OnMatchesListKeyDown, this);
    OkButton->Bind(wxEVT_BUTTON, &FileSearchDialogGeneratedClass::OnOkButton, this);
}

// The child controls are destroyed later, by the wxWindow base; unbinding first keeps events from
// that phase away from a dialog whose derived parts are gone.
FileSearchDialogGeneratedClass::~FileSearchDialogGeneratedClass() {
    SearchText->Unbind(wxEVT_KEY_DOWN, &FileSearchDialogGeneratedClass::OnSearchKeyDown, this);
    SearchText->Unbind(wxEVT_TEXT, &FileSearchDialogGeneratedClass::OnSearchText, this);
    SearchText->Unbind(wxEVT_TEXT_ENTER, &FileSearchDialogGeneratedClass::OnSearchEnter, this);
    ProjectChoice->Unbind(wxEVT_CHOICE, &FileSearchDialogGeneratedClass::OnProjectChoice, this);
    MatchesList->Unbind(wxEVT_LISTBOX_DCLICK, &FileSearchDialogGeneratedClass::OnMatchesListDoubleClick, this);
    MatchesList->Unbind(wxEVT_KEY_DOWN, &FileSearchDialogGeneratedClass::OnMatchesListKeyDown, this);
    OkButton->Unbind(wxEVT_BUTTON, &FileSearchDialogGeneratedClass::OnOkButton, this);
}

std::vector<PhpTagClass> FileSearchMatches(TagCacheClass& tagCache, const UnicodeString& text,
                                           const std::vector<ProjectClass*>& projects,
                                           const FileTypeClass& fileTypes) {
    // length() counts UTF-16 units: "Us" goes to the near match, "User" to the exact lookup.
    std::vector<PhpTagClass> tags =
        text.length() == 2 ? tagCache.NearMatchClassesOrFiles(text) : tagCache.ExactClassOrFile(text);
    PhpTagsRemoveNative(tags);
    PhpTagsKeepInProjects(tags, projects, fileTypes);
    return tags;
}

// chosenTags is kept as a reference, so the caller's vector must outlive the dialog.
FileSearchDialogClass::FileSearchDialogClass(wxWindow* parent, OutlineFeatureClass& feature,
                                             std::vector<PhpTagClass>& chosenTags)
    : FileSearchDialogGeneratedClass(parent, 1000, _("File Search"), wxDefaultPosition, wxSize(559, 295),
                                     wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      Feature(feature),
      ChosenTags(chosenTags) {
    SearchText->SetFocus();
    FillProjectChoice();
}

// Entry 0 has no client data; the further entries point to their projects inside
// AppState.Projects, so that list must not change while the dialog is open.
void FileSearchDialogClass::FillProjectChoice() {
    ProjectChoice->Append(_("All Enabled Projects"));
    for (ProjectClass& project : Feature.App.AppState.Projects) {
        if (project.IsEnabled) {
            ProjectChoice->Append(project.Label, &project);
        }
    }
    ProjectChoice->SetSelection(0);
}

void FileSearchDialogClass::Search() {
    wxString text = SearchText->GetValue();
    // A shorter text leaves the list and MatchedTags from the last search in place.
    if (text.length() < 2) {
        return;
    }
    std::vector<ProjectClass*> projects;
    int selected = ProjectChoice->GetSelection();
    // Entry 0 stands for all enabled projects, and wxNOT_FOUND (-1) is treated alike. The loop
    // starts at 1 because entry 0 holds no pointer.
    if (selected <= 0) {
        for (unsigned int i = 1; i < ProjectChoice->GetCount(); ++i) {
            projects.push_back(static_cast<ProjectClass*>(ProjectChoice->GetClientData(i)));
        }
    } else {
        projects.push_back(static_cast<ProjectClass*>(ProjectChoice->GetClientData(selected)));
    }
    MatchedTags = FileSearchMatches(Feature.Globals.TagCache, WxToIcu(text), projects,
                                    Feature.App.AppState.FileTypes);
    ShowMatches(text, MatchedTags);
}

// Rows are added in the order of tags, which keeps them in step with MatchedTags. A method save of
// class User in src/User.php of project Shop gives "User::save - src/User.php  (Shop)".
void FileSearchDialogClass::ShowMatches(const wxString&, const std::vector<PhpTagClass>& tags) {
    MatchesList->Clear();
    int selected = ProjectChoice->GetSelection();
    auto* project = selected > 0 ? static_cast<ProjectClass*>(ProjectChoice->GetClientData(selected)) : nullptr;
    wxArrayString rows;
    for (const PhpTagClass& tag : tags) {
        bool isMember = tag.Type == PhpTagClass::METHOD || tag.Type == PhpTagClass::MEMBER ||
                        tag.Type == PhpTagClass::CLASS_CONSTANT;
        wxString row = isMember ? IcuToWx(tag.ClassName) + wxT("::") + IcuToWx(tag.Identifier)
                                : IcuToWx(tag.Identifier);
        wxString relative;
        wxString label;
        if (project) {
            relative = project->RelativeFileName(tag.GetFullPath());
            label = project->Label;
        } else {
            relative = Feature.App.AppState.RelativeFileName(tag.GetFullPath(), label);
        }
        rows.Add(row + wxT(" - ") + relative + wxT("  (") + label + wxT(")"));
    }
    MatchesList->Append(rows);
    // A selected first row lets Enter choose at once; the check keeps SetSelection off an empty
    // list.
    if (!MatchesList->IsEmpty()) {
        MatchesList->SetSelection(0);
    }
    MatchesLabel->SetLabel(
        wxString::Format(_("Found %ld files. Please choose file(s) to open."), static_cast<long>(tags.size())));
}

// Up and Down move the list selection while the focus stays in the text field; they are not
// skipped, so the text control does not act on them. The ends wrap: with 3 rows Down goes from 2
// to 0 and Up from 0 to 2. Without a selection Down takes row 0 and Up changes nothing.
void FileSearchDialogClass::OnSearchKeyDown(wxKeyEvent& event) {
    int key = event.GetKeyCode();
    if (key != WXK_DOWN && key != WXK_UP) {
        event.Skip();
        return;
    }
    int count = static_cast<int>(MatchesList->GetCount());
    int selected = MatchesList->GetSelection();
    if (count > 0 && key == WXK_DOWN) {
        MatchesList->SetSelection(selected == wxNOT_FOUND || selected >= count - 1 ? 0 : selected + 1);
    } else if (count > 0 && selected != wxNOT_FOUND) {
        MatchesList->SetSelection(selected == 0 ? count - 1 : selected - 1);
    }
    // Focusing selects the whole text on GTK: keep the caret at the end so
    // that the next key extends the text.
    SearchText->SetFocus();
    SearchText->SetInsertionPointEnd();
}

void FileSearchDialogClass::OnSearchText(wxCommandEvent&) {
    Search();
}

void FileSearchDialogClass::OnProjectChoice(wxCommandEvent&) {
    Search();
}

// Tries the sources in a fixed order: a sole match wins whatever is checked, then two or more
// checked rows, then the selected row. One checked row alone does not count: with 5 matches, row 3
// checked and row 0 selected, the tag of row 0 is chosen.
void FileSearchDialogClass::Choose() {
    if (MatchedTags.size() == 1) {
        ChosenTags = MatchedTags;
        // wxOK is a different value from wxID_OK, so callers must compare with wxOK.
        EndModal(wxOK);
        return;
    }
    std::vector<size_t> checked;
    for (unsigned int i = 0; i < MatchesList->GetCount() && i < MatchedTags.size(); ++i) {
        if (MatchesList->IsChecked(i)) {
            checked.push_back(i);
        }
    }
    if (checked.size() >= 2) {
        for (size_t i : checked) {
            ChosenTags.push_back(MatchedTags[i]);
        }
        EndModal(wxOK);
        return;
    }
    int selected = MatchesList->GetSelection();
    // Without a selected row GetSelection gives wxNOT_FOUND (-1); nothing is chosen and the dialog
    // stays open.
    if (selected >= 0 && static_cast<size_t>(selected) < MatchedTags.size()) {
        ChosenTags.push_back(MatchedTags[selected]);
        EndModal(wxOK);
    }
}

void FileSearchDialogClass::OnSearchEnter(wxCommandEvent&) {
    Choose();
}

void FileSearchDialogClass::OnOkButton(wxCommandEvent&) {
    // The event is not skipped, so wxDialog's own handling of wxID_OK does not close the dialog;
    // Choose decides that.
    Choose();
}

void FileSearchDialogClass::OnMatchesListKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        Choose();
        return;
    }
    // Other keys go on to the list, which needs them for moving through and checking rows.
    event.Skip();
}

void FileSearchDialogClass::OnMatchesListDoubleClick(wxCommandEvent& event) {
    // Starts from an empty vector: a double click hands over its row alone, whatever is checked.
    ChosenTags.clear();
    int row = event.GetSelection();
    if (row >= 0 && static_cast<size_t>(row) < MatchedTags.size()) {
        ChosenTags.push_back(MatchedTags[row]);
    }
    if (!ChosenTags.empty()) {
        EndModal(wxOK);
    }
}

}  // namespace qvn
