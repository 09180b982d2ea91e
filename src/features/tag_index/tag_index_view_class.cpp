/*
 * Decides when changed projects are indexed, and builds the preferences page for it. A
 * projects-updated or projects-created event stores the projects in the feature and starts a file
 * count under one of two ids; the id routes the finished count to its handler, which asks the user
 * or tags at once. Removed projects go straight to the wipe, without count or question. With
 * indexing disabled, or no project list in the event, none of the three project handlers starts
 * anything.
 */
#include "features/tag_index/tag_index_view_class.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

#include "project/app/app_events.h"
#include "project/index/index_events.h"
#include "project/index/project_tag_actions.h"

TagIndexPreferencesGeneratedPanelClass::TagIndexPreferencesGeneratedPanelClass(wxWindow* parent, wxWindowID id,
                                                                               const wxPoint& pos,
                                                                               const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    HelpText = new wxStaticText(
        this, wxID_ANY,
        _("Quorvin will automatically index your projects as soon as you create them, or when you add, edit, or "
          "remove a source directory inside the \u201cShow Projects\u201d dialog. This panel allows you to control "
          "the indexing behavior.\n\nYou can enable tag indexing with the enable checkbox. You would want to "
          "disabl indexing if you think you have found a bug with Quorvin\u2019s indexing. Note that this only "
          "controls index generation; auto completion and total search will still work, but will work with "
          "possibly stale data.\n\nQuorvin will warn you when you add a directory with many thousands of files. "
          "Quorvin will warn you as a safety measure, you may have chosen a wrong directory. Indexing many "
          "thousands of files will take a considerable amount of time and may generate large index files. If "
          "your projects do contain many thousands of files, you should consider adding exclude wildcards to "
          "your source directories in order to cull the number of files being indexed. Conversely, you can "
          "increase the index file limit below, but increasing the file limit is not recommended."));
    // 450 pixels plus the 5-pixel border on both sides make 460, which fits the panel's default
    // width of 491.
    HelpText->Wrap(450);
    top->Add(HelpText, 0, wxALL, 5);
    EnableIndex = new wxCheckBox(this, wxID_ANY, _("Enable tag indexing"));
    top->Add(EnableIndex, 0, wxALL, 5);
    auto* row = new wxFlexGridSizer(1, 2, 0, 0);
    // Extra width goes to the second column; the spin control is added without wxEXPAND and keeps
    // its own size there.
    row->AddGrowableCol(1);
    FileLimitLabel = new wxStaticText(this, wxID_ANY, _("Indexing File Limit"));
    row->Add(FileLimitLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // The range of 1 to 1000000 rules out a limit of zero. The initial 10000 equals the feature's
    // default and shows until the validator transfers the real value.
    FileLimit = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                               1000000, 10000);
    row->Add(FileLimit, 0, wxALL, 5);
    top->Add(row, 0, wxALL | wxEXPAND, 5);
    SetSizer(top);
    Layout();
}

namespace qvn {

// The ids are created at run time and differ from each other, which is what lets two handlers
// share one event type.
const int ID_TAG_INDEX_UPDATED_COUNT = wxNewId();
const int ID_TAG_INDEX_CREATED_COUNT = wxNewId();

namespace {

// The %d takes the file limit, so a text built from this note has to go through wxString::Format.
// OnCreatedProjectCounted also searches for its opening words, so a change to them must be made
// there as well.
const char* const LARGE_PROJECTS_NOTE =
    "Your projects total more than %d files. You should consider restricting files via exclude wildcards, or "
    "adding on a sub-set of source directories. If you choose to continue, your won't have the best possible "
    "experience using Quorvin. Indexing will take a long time, and your index file will grow to several hundred "
    "megabytes of disk space. Continue?";

}  // namespace

TagIndexPreferencesPanelClass::TagIndexPreferencesPanelClass(wxWindow* parent, TagIndexFeatureClass& feature)
    : TagIndexPreferencesGeneratedPanelClass(parent), Feature(feature) {
    // The validators keep pointers to the feature's own fields: a transfer from the window writes
    // straight into them, and the feature has to outlive the page.
    EnableIndex->SetValidator(wxGenericValidator(&Feature.IsEnabled));
    FileLimit->SetValidator(wxGenericValidator(&Feature.IndexFileLimit));
}

TagIndexViewClass::TagIndexViewClass(TagIndexFeatureClass& feature) : Feature(feature) {
    Bind(EVENT_APP_PROJECTS_UPDATED, &TagIndexViewClass::OnProjectsUpdated, this);
    Bind(EVENT_APP_PROJECTS_CREATED, &TagIndexViewClass::OnProjectsCreated, this);
    Bind(EVENT_APP_PROJECTS_REMOVED, &TagIndexViewClass::OnProjectsRemoved, this);
    // Both counts arrive as the same event type; only the id given to CountFiles selects between
    // the two handlers.
    Bind(EVENT_PROJECT_FILE_COUNT_COMPLETE, &TagIndexViewClass::OnUpdatedProjectsCounted, this,
         ID_TAG_INDEX_UPDATED_COUNT);
    Bind(EVENT_PROJECT_FILE_COUNT_COMPLETE, &TagIndexViewClass::OnCreatedProjectCounted, this,
         ID_TAG_INDEX_CREATED_COUNT);
}

TagIndexViewClass::~TagIndexViewClass() {
    Unbind(EVENT_APP_PROJECTS_UPDATED, &TagIndexViewClass::OnProjectsUpdated, this);
    Unbind(EVENT_APP_PROJECTS_CREATED, &TagIndexViewClass::OnProjectsCreated, this);
    Unbind(EVENT_APP_PROJECTS_REMOVED, &TagIndexViewClass::OnProjectsRemoved, this);
    // The id has to be repeated, since an entry bound with an id is not matched by an Unbind
    // without it.
    Unbind(EVENT_PROJECT_FILE_COUNT_COMPLETE, &TagIndexViewClass::OnUpdatedProjectsCounted, this,
           ID_TAG_INDEX_UPDATED_COUNT);
    Unbind(EVENT_PROJECT_FILE_COUNT_COMPLETE, &TagIndexViewClass::OnCreatedProjectCounted, this,
           ID_TAG_INDEX_CREATED_COUNT);
}

void TagIndexViewClass::AddPreferenceWindow(wxBookCtrlBase* parent) {
    parent->AddPage(new TagIndexPreferencesPanelClass(parent, Feature), _("Tag Indexing"), false);
}

bool TagIndexViewClass::AskToTag(const wxString& question) {
    // An answer other than Yes counts as a refusal.
    return wxMessageBox(question, _("Tag projects"), wxYES_NO | wxICON_QUESTION, GetMainWindow()) == wxYES;
}

void TagIndexViewClass::OnProjectsUpdated(ProjectEventClass& event) {
    // Skipped before the test, so other handlers get the event whether or not indexing is enabled.
    event.Skip();
    if (Feature.IsEnabled && event.Projects) {
        // The list is copied because tagging reads it when the count has finished, after this
        // event has been handled.
        Feature.ProjectsToTag = *event.Projects;
        Feature.CountFiles(ID_TAG_INDEX_UPDATED_COUNT);
    }
}

void TagIndexViewClass::OnProjectsCreated(ProjectEventClass& event) {
    event.Skip();
    if (Feature.IsEnabled && event.Projects) {
        Feature.ProjectsToTag = *event.Projects;
        // Only the id differs from an update, and with it the rule for asking once the count is
        // in.
        Feature.CountFiles(ID_TAG_INDEX_CREATED_COUNT);
    }
}

void TagIndexViewClass::OnProjectsRemoved(ProjectEventClass& event) {
    event.Skip();
    if (Feature.IsEnabled && event.Projects) {
        // A wipe indexes no files, so the file limit does not matter here.
        Feature.WipeRemovedProjects(*event.Projects);
    }
}

void TagIndexViewClass::OnUpdatedProjectsCounted(ProjectFileCountEventClass& event) {
    // With no projects in the list there is nothing to ask about, so the sequence starts without a
    // question.
    if (Feature.ProjectsToTag.empty()) {
        Feature.StartTagging();
        return;
    }
    wxString question = _("Would you like to re-tag your newly enabled projects at this time?");
    // Updated projects lead to a question whatever their size; the count only decides about the
    // note. With a limit of 10000, a count of 10000 gives the short question and 10001 the one
    // with the warning.
    if (event.FileCount > event.MaxFiles) {
        question = wxString::Format(
            _(wxString("Would you like to re-tag your newly enabled projects at this time?\nNote: ") +
              LARGE_PROJECTS_NOTE),
            event.MaxFiles);
    }
    if (AskToTag(question)) {
        Feature.StartTagging();
    }
}

void TagIndexViewClass::OnCreatedProjectCounted(ProjectFileCountEventClass& event) {
    // Unlike updated projects, a new project within the limit is tagged without asking: with a
    // limit of 10000, a count of 10000 starts at once and 10001 leads to the question.
    if (event.FileCount <= event.MaxFiles) {
        Feature.StartTagging();
        return;
    }
    wxString note = wxString(LARGE_PROJECTS_NOTE);
    // Changes a copy of the note to the singular. The search text has to match the note's opening
    // exactly, otherwise Replace changes nothing and the plural stays.
    note.Replace("Your projects total", "Your project totals");
    wxString question = wxString::Format(
        _(wxString("Would you like to re-tag your newly created project at this time?\nNote: ") + note),
        event.MaxFiles);
    if (AskToTag(question)) {
        Feature.StartTagging();
    }
}

}  // namespace qvn
