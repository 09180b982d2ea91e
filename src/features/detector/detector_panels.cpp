/*
 * Builds the detector windows: one shared panel layout, a panel for each detector kind, the help
 * dialog and the options page. A panel hands its controls and its detector to a tree handler,
 * which looks after the script tree and, except for template files, the test button. Testing a
 * template file script takes a detour: the call stack of the chosen URL is queued on the running
 * threads, and the script's command line is published only when the completion event returns. What
 * is selected is therefore read again at that point. The options page edits the enable setting in
 * the globals directly through a validator.
 */
#include "features/detector/detector_panels.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filesys.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/valgen.h>

#include "features/detector/detector_feature_class.h"
#include "project/icons/image_assets.h"
#include "project/tasks/action_class.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/tasks/event_sink.h"
#include "project/tasks/task_events.h"
#include "project/files/projects.h"
#include "project/text/string_conversions.h"
#include "project_php/call_stack_action_class.h"
#include "project_php/globals_class.h"
#include "features/detector/choose_url_dialog_class.h"

namespace qvn {

// The ids are handed out at program start and can differ between runs or builds, so they must not
// be stored.
const int ID_URL_DETECTOR_PANEL = wxNewId();
const int ID_TEMPLATE_FILES_DETECTOR_PANEL = wxNewId();
const int ID_TAG_DETECTOR_PANEL = wxNewId();
const int ID_DATABASE_DETECTOR_PANEL = wxNewId();
const int ID_CONFIG_DETECTOR_PANEL = wxNewId();

namespace {

// Shows a help dialog modally; it exists only while shown.
void ShowHelp(const wxString& title, const wxString& text, const wxString& linkLabel) {
    DetectorHelpDialogClass dialog(nullptr, title, text, linkLabel);
    dialog.ShowModal();
}

}  // namespace

// Lays out the controls only; apart from the tree's own label editing, behaviour is attached by
// the derived classes. UrlLabel, UrlToTest and ChooseUrlButton are created only with withUrlRow,
// so code that uses them has to belong to a panel that asked for the row.
DetectorPanelGeneratedClass::DetectorPanelGeneratedClass(wxWindow* parent, int id, const wxString& title,
                                                         bool withUrlRow)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(500, 300), wxTAB_TRAVERSAL) {
    auto* grid = new wxFlexGridSizer(0, 1, 0, 0);
    grid->AddGrowableCol(0);
    // The growing row has to be the tree's. Rows count from 0: buttons 0, title 1, tree 2; the URL
    // row moves the tree to 3. A new row above the tree changes both numbers.
    grid->AddGrowableRow(withUrlRow ? 3 : 2);
    grid->SetFlexibleDirection(wxBOTH);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    ProjectToTestLabel = new wxStaticText(this, wxID_ANY, _("Project To Test"));
    top->Add(ProjectToTestLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    ProjectChoice = new wxChoice(this, 1000);
    top->Add(ProjectChoice, 1, wxALL, 5);
    TestButton = new wxButton(this, 1001, _("Test"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    top->Add(TestButton, 0, wxALL, 5);
    AddButton = new wxButton(this, 1002, _("Add"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    top->Add(AddButton, 0, wxALL, 5);
    HelpButton = new wxBitmapButton(this, wxID_HELP, wxNullBitmap);
    top->Add(HelpButton, 0, wxALL, 5);
    grid->Add(top, 1, wxEXPAND, 5);

    if (withUrlRow) {
        auto* url = new wxBoxSizer(wxHORIZONTAL);
        UrlLabel = new wxStaticText(this, wxID_ANY, _("Choose URL"));
        url->Add(UrlLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        UrlToTest = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
        url->Add(UrlToTest, 1, wxALL, 5);
        ChooseUrlButton = new wxButton(this, wxID_ANY, _("Choose URL"));
        url->Add(ChooseUrlButton, 0, wxALL, 5);
        grid->Add(url, 1, wxEXPAND, 5);
    }
    TitleLabel = new wxStaticText(this, wxID_ANY, title);
    grid->Add(TitleLabel, 0, wxALL | wxEXPAND, 5);
    // wxTR_EDIT_LABELS lets the user rename an entry in place.
    DetectorTree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTR_DEFAULT_STYLE | wxTR_EDIT_LABELS);
    grid->Add(DetectorTree, 1, wxALL | wxEXPAND, 5);
    SetSizer(grid);
    Layout();
}

// Takes ownership of the detector, which the derived constructors create with new. The base
// constructor has already made the controls, so the handler can be given pointers to them here.
DetectorPanelClass::DetectorPanelClass(wxWindow* parent, int id, const wxString& title, const wxString& icon,
                                       DetectorClass* detector, GlobalsClass& globals, EventSinkClass& eventSink,
                                       bool withUrlRow)
    : DetectorPanelGeneratedClass(parent, id, title, withUrlRow), Detector(detector) {
    // With a URL row the handler gets no test button, because the template files panel binds that
    // button itself and has to build a call stack before the script can run.
    Handler.reset(new DetectorTreeHandlerClass(DetectorTree, withUrlRow ? nullptr : TestButton, AddButton,
                                               HelpButton, ProjectChoice, Detector.get(), globals, eventSink,
                                               BitmapImageAsset(icon)));
    // The menu commands are bound on the panel but run on the handler, so these entries must not
    // outlive it.
    Bind(wxEVT_MENU, &DetectorTreeHandlerClass::OnMenuOpen, Handler.get(), ID_DETECTOR_TREE_OPEN);
    Bind(wxEVT_MENU, &DetectorTreeHandlerClass::OnMenuRename, Handler.get(), ID_DETECTOR_TREE_RENAME);
    Bind(wxEVT_MENU, &DetectorTreeHandlerClass::OnMenuDelete, Handler.get(), ID_DETECTOR_TREE_DELETE);
    // The lambda makes a virtual call at click time, when the derived panel is complete, and so
    // reaches that panel's own help text.
    HelpButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnHelpButton(event); });
}

DetectorPanelClass::~DetectorPanelClass() {
    // Unbinding needs the handler's address to find the entries, so it has to come before the
    // reset below.
    Unbind(wxEVT_MENU, &DetectorTreeHandlerClass::OnMenuOpen, Handler.get(), ID_DETECTOR_TREE_OPEN);
    Unbind(wxEVT_MENU, &DetectorTreeHandlerClass::OnMenuRename, Handler.get(), ID_DETECTOR_TREE_RENAME);
    Unbind(wxEVT_MENU, &DetectorTreeHandlerClass::OnMenuDelete, Handler.get(), ID_DETECTOR_TREE_DELETE);
    // The handler goes before the child windows, so no notice of the closing
    // tree reaches it.
    Handler.reset();
}

UrlTagDetectorPanelClass::UrlTagDetectorPanelClass(wxWindow* parent, int id, GlobalsClass& globals,
                                                   EventSinkClass& eventSink)
    : DetectorPanelClass(parent, id, _("URL Detectors"), "url-detectors", new UrlTagDetectorClass, globals,
                         eventSink, false) {}

// The label is built from the title each time, so a new notice replaces the old one and an empty
// notice brings back the bare title. The title here has to match the one given to the constructor.
void UrlTagDetectorPanelClass::ShowNotice(const wxString& notice) {
    const wxString title = _("URL Detectors");
    const wxString text = notice.empty() ? title : title + "\n\n" + notice;
    if (TitleLabel->GetLabel() == text) {
        return;
    }
    TitleLabel->SetLabel(text);
    // The 10 is the label's border of 5 on both sides. A panel 500 wide wraps at 490; one still 20
    // wide would give 10, so the lower limit of 200 applies.
    TitleLabel->Wrap(std::max(200, GetClientSize().GetWidth() - 10));
    // Wrapping can change the label's height, and the tree has to give up or regain that space.
    Layout();
}

void UrlTagDetectorPanelClass::OnHelpButton(wxCommandEvent&) {
    ShowHelp(_("URL Detectors Help"),
             _("URL Detectors are PHP scripts that Quorvin uses to find out\nall of the valid URL routes for your "
               "projects. \n\nQuorvin can detect routes for CodeIgniter projects."),
             _("More about URL Detection in Quorvin"));
}

TagDetectorPanelClass::TagDetectorPanelClass(wxWindow* parent, int id, GlobalsClass& globals,
                                             EventSinkClass& eventSink)
    : DetectorPanelClass(parent, id, _("Tag Detectors"), "tag-detectors", new TagDetectorClass, globals, eventSink,
                         false) {}

void TagDetectorPanelClass::OnHelpButton(wxCommandEvent&) { ShowTagDetectorHelp(); }

DatabaseTagDetectorPanelClass::DatabaseTagDetectorPanelClass(wxWindow* parent, int id, GlobalsClass& globals,
                                                             EventSinkClass& eventSink)
    : DetectorPanelClass(parent, id, _("Database Detectors"), "database-detectors", new DatabaseTagDetectorClass,
                         globals, eventSink, false) {}

void DatabaseTagDetectorPanelClass::OnHelpButton(wxCommandEvent&) {
    ShowHelp(_("Database Detectors Help"),
             _("Database Detectors are PHP scripts that Quorvin uses to find out any database connections that PHP "
               "frameworks dynamically create.\n\nQuorvin can detect database connections for CodeIgniter projects."),
             _("More about Database Detection in Quorvin"));
}

ConfigTagDetectorPanelClass::ConfigTagDetectorPanelClass(wxWindow* parent, int id, GlobalsClass& globals,
                                                         EventSinkClass& eventSink)
    : DetectorPanelClass(parent, id, _("Config Detectors"), "config-detectors", new ConfigTagDetectorClass, globals,
                         eventSink, false) {}

void ConfigTagDetectorPanelClass::OnHelpButton(wxCommandEvent&) {
    ShowHelp(_("Config Detectors Help"),
             _("Config Detectors are PHP scripts that Quorvin uses to find out any config files that PHP frameworks "
               "use. \n\nQuorvin can detect config files for CodeIgniter projects."),
             _("More about Config Detection in Quorvin"));
}

// Unlike the other panels, this one keeps the globals and the running threads, because it starts
// background work itself and finishes the test in an event handler.
TemplateFileTagsDetectorPanelClass::TemplateFileTagsDetectorPanelClass(wxWindow* parent, int id,
                                                                       GlobalsClass& globals,
                                                                       EventSinkClass& eventSink,
                                                                       RunningThreadsClass& runningThreads)
    : DetectorPanelClass(parent, id, _("Template Files Detectors"), "template-file-detectors",
                         new TemplateFileTagsDetectorClass, globals, eventSink, true),
      Globals(globals), RunningThreads(runningThreads), EventSink(eventSink) {
    TestUrl.Reset();
    TestButton->Bind(wxEVT_BUTTON, &TemplateFileTagsDetectorPanelClass::OnTestButton, this);
    ChooseUrlButton->Bind(wxEVT_BUTTON, &TemplateFileTagsDetectorPanelClass::OnChooseUrlButton, this);
    // Registers the panel for events of the running threads; without it the call stack's
    // completion would not arrive and no test would start.
    RunningThreads.AddEventHandler(this);
    Bind(EVENT_ACTION_COMPLETE, &TemplateFileTagsDetectorPanelClass::OnCallStackComplete, this,
         ID_EVENT_ACTION_CALL_STACK);
}

// Runs before the base destructor, so Handler still exists here. The panel leaves the running
// threads first, so that no further completion is sent to a window that is being taken apart.
TemplateFileTagsDetectorPanelClass::~TemplateFileTagsDetectorPanelClass() {
    RunningThreads.RemoveEventHandler(this);
    Unbind(EVENT_ACTION_COMPLETE, &TemplateFileTagsDetectorPanelClass::OnCallStackComplete, this,
           ID_EVENT_ACTION_CALL_STACK);
    TestButton->Unbind(wxEVT_BUTTON, &TemplateFileTagsDetectorPanelClass::OnTestButton, this);
    ChooseUrlButton->Unbind(wxEVT_BUTTON, &TemplateFileTagsDetectorPanelClass::OnChooseUrlButton, this);
}

void TemplateFileTagsDetectorPanelClass::OnHelpButton(wxCommandEvent&) {
    ShowHelp(_("Template File Detectors Help"),
             _("Template files detectors are PHP scripts that Quorvin uses to find out all of the 'view' files for "
               "your projects.\n\nQuorvin can detect view files for CodeIgniter projects."),
             _("More about Template File Detection in Quorvin"));
}

// Returns at once; the work goes on in OnCallStackComplete. That handler does not know who queued
// the call stack, so choosing a URL also starts a test run when a script is selected.
void TemplateFileTagsDetectorPanelClass::QueueCallStack() {
    RunningThreads.Queue(NewCallStackAction(TestUrl, Globals));
}

void TemplateFileTagsDetectorPanelClass::OnChooseUrlButton(wxCommandEvent&) {
    TestUrl.Reset();
    ChooseUrlDialogClass dialog(this, Globals.UrlTagFinder, Globals.AppState->Projects,
                                Globals.AppState->FileTypes.PhpFileExtensions, TestUrl);
    if (dialog.ShowModal() == wxOK) {
        // The field shows the choice; a test works from TestUrl and does not read this text back.
        UrlToTest->SetValue(TestUrl.Url.BuildURI());
        QueueCallStack();
    }
}

void TemplateFileTagsDetectorPanelClass::OnTestButton(wxCommandEvent&) {
    ProjectClass project;
    wxString script;
    // CheckTest serves as a gate here. The project and script it fills in are not carried over to
    // the completion handler, which looks them up again.
    if (!Handler->CheckTest(project, script)) {
        return;
    }
    // A call stack needs a class and a method to start from, so without a chosen URL the button
    // does nothing.
    if (TestUrl.ClassName.empty() || TestUrl.MethodName.empty()) {
        return;
    }
    // The call stack is built again from the route's file, so that a changed
    // controller is tested as it is now.
    QueueCallStack();
}

void TemplateFileTagsDetectorPanelClass::OnCallStackComplete(ActionEventClass& event) {
    // Skipped first, so that other handlers get the event whichever return is taken below.
    event.Skip();
    const wxString script = Handler->SelectedScript();
    const std::vector<ProjectClass> projects = Globals.AppState->AllEnabledProjects();
    const int selection = ProjectChoice->GetSelection();
    // The selection is an index into the enabled projects, and both may have changed while the
    // call stack was built. With entry 2 selected and only two projects still enabled, 2 >= 2 ends
    // the run; no selection gives -1 and ends it too.
    if (script.empty() || ProjectChoice->IsEmpty() || selection < 0 ||
        static_cast<size_t>(selection) >= projects.size()) {
        return;
    }
    const ProjectClass& project = projects[selection];
    // CanTest may show a message box, so it is asked last, when a script and a project with
    // sources are certain.
    if (!project.HasSources() || !Detector->CanTest(Globals, project)) {
        return;
    }
    Handler->PublishRun(Detector->TestCommandLine(Globals, project, script));
}

DetectorHelpDialogClass::DetectorHelpDialogClass(wxWindow* parent, const wxString& title, const wxString& text,
                                                 const wxString& linkLabel)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    auto* box = new wxBoxSizer(wxVERTICAL);
    HelpText = new wxStaticText(this, wxID_ANY, text);
    // Wrapped before the sizer fits the dialog; otherwise a long text line would set the dialog's
    // width.
    HelpText->Wrap(450);
    box->Add(HelpText, 0, wxALL, 5);
    HelpLink = new wxHyperlinkCtrl(this, wxID_ANY, linkLabel, DetectorHelpUrl(), wxDefaultPosition, wxDefaultSize,
                                   wxHL_CONTEXTMENU | wxHL_ALIGN_LEFT | wxNO_BORDER);
    box->Add(HelpLink, 0, wxALL, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK));
    // A wxStdDialogButtonSizer places its buttons only in Realize, after they have been added.
    buttons->Realize();
    box->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(box);
    Centre(wxBOTH);
}

// The help page is a local file, help/detectors.html under the asset root. It is turned into a
// file URL because the hyperlink control opens URLs, not paths.
wxString DetectorHelpUrl() {
    wxFileName page = AssetRootDir();
    page.AppendDir("help");
    page.SetFullName("detectors.html");
    return wxFileSystem::FileNameToURL(page);
}

// A free function, so that tag help can be shown without a panel; it uses a plain message box with
// no link to the help page.
void ShowTagDetectorHelp() {
    wxMessageBox(_("Tag Detectors are PHP scripts that Quorvin uses to find out any tags (methods, properties, or "
                   "classes) that PHP frameworks dynamically create.  \nQuorvin can detect tags for CodeIgniter "
                   "projects.\n"),
                 _("Help"), wxOK, nullptr);
}

DetectorFeatureOptionsPanelClass::DetectorFeatureOptionsPanelClass(wxWindow* parent, DetectorFeatureClass& feature)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(500, 300), wxTAB_TRAVERSAL), Feature(feature) {
    auto* grid = new wxFlexGridSizer(2, 1, 0, 0);
    grid->AddGrowableCol(0);
    // Row 1 holds the check box, so spare height goes below the help text and the two stay
    // together at the top.
    grid->AddGrowableRow(1);
    HelpText = new wxStaticText(this, wxID_ANY,
                                _("PHP Detectors\n\nPHP Detectors in Quorvin will recognize config files, database "
                                  "connections, routes, and templates files from your PHP projects if your projects "
                                  "use Code Igniter or Laravel.\n\nThis feature is currently experimental."));
    HelpText->Wrap(450);
    grid->Add(HelpText, 0, wxALL | wxEXPAND, 5);
    EnabledCheck = new wxCheckBox(this, wxID_ANY, _("Enable PHP Detectors"));
    grid->Add(EnabledCheck, 0, wxALL, 5);
    SetSizer(grid);
    Layout();
    // The control keeps its own copy of the validator, but that copy points at the bool in the
    // globals, which must outlive this panel. The value moves only when the surrounding window
    // transfers its data; DetectorFeatureClass::OnPreferencesSaved then writes it to the
    // configuration.
    EnabledCheck->SetValidator(wxGenericValidator(&Feature.Globals.EnableDetectors));
}

}  // namespace qvn
