/*
 * Lets the user pick a controller and an action, and shows the views of that route with their
 * variables. The Current button fills both choices from the open file, a controller choice refills
 * the actions, and an action choice looks up the route, stores it in the feature and starts the
 * detection. ShowTemplateFiles rebuilds both trees from the tags in Globals; the choice handlers
 * do not call it, because the detection runs in the background. Route lookups are given the
 * enabled source directories.
 */
#include "features/template_files/template_files_panel_class.h"

#include <algorithm>
#include <vector>

#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "features/template_files/template_files_feature_class.h"
#include "features/template_files/template_files_view_class.h"
#include "project/app/app_class.h"
#include "project/icons/image_assets.h"
#include "project/state/app_state.h"
#include "project_php/globals_class.h"
#include "widgets/control_utilities.h"

namespace qvn {

const int ID_TEMPLATE_FILES_PANEL = wxNewId();

TemplateFilesPanelGeneratedClass::TemplateFilesPanelGeneratedClass(wxWindow* parent, int id, const wxSize& size)
    : wxPanel(parent, id, wxDefaultPosition, size, wxTAB_TRAVERSAL) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, ID_CONTROLLER_LABEL, _("Controller")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    ControllerChoice = new wxChoice(this, ID_CONTROLLER_CHOICE);
    grid->Add(ControllerChoice, 0, wxALL | wxEXPAND, 5);
    grid->Add(new wxStaticText(this, ID_ACTION_LABEL, _("Action")), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    ActionChoice = new wxChoice(this, ID_ACTION_CHOICE);
    grid->Add(ActionChoice, 0, wxALL | wxEXPAND, 5);
    top->Add(grid, 0, wxEXPAND, 5);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    HelpButton = new wxBitmapButton(this, ID_HELP_BUTTON, wxArtProvider::GetBitmap(wxART_HELP, wxART_BUTTON));
    row->Add(HelpButton, 0, wxALL, 5);
    CurrentButton = new wxButton(this, ID_CURRENT_BUTTON, _("Current"));
    row->Add(CurrentButton, 0, wxALL, 5);
    // The derived constructor empties this text, so it only gives the label a size in the first
    // layout.
    StatusLabel = new wxStaticText(this, ID_STATUS_LABEL, _("Error:"));
    row->Add(StatusLabel, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(row, 0, wxEXPAND, 5);

    const long treeStyle = wxTR_DEFAULT_STYLE | wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT;
    TemplateFilesTree = new wxTreeCtrl(this, ID_TEMPLATE_FILES_TREE, wxDefaultPosition, wxDefaultSize, treeStyle);
    // Both trees have proportion 1 and so share the height left over by the other rows equally.
    top->Add(TemplateFilesTree, 1, wxALL | wxEXPAND, 5);
    TemplateVariablesLabel = new wxStaticText(this, ID_TEMPLATE_VARIABLES_LABEL, wxEmptyString);
    top->Add(TemplateVariablesLabel, 0, wxALL | wxEXPAND, 5);
    TemplateVariablesTree =
        new wxTreeCtrl(this, ID_TEMPLATE_VARIABLES_TREE, wxDefaultPosition, wxDefaultSize, treeStyle);
    top->Add(TemplateVariablesTree, 1, wxALL | wxEXPAND, 5);
    SetSizer(top);
    Layout();

    // Command events travel from the controls up to the panel. The ids are needed because both
    // choices send the same event type, as do both buttons.
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { OnControllerChoice(event); }, ID_CONTROLLER_CHOICE);
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { OnActionChoice(event); }, ID_ACTION_CHOICE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnHelpButton(event); }, ID_HELP_BUTTON);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { OnCurrentButton(event); }, ID_CURRENT_BUTTON);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& event) { OnTreeItemActivated(event); },
         ID_TEMPLATE_FILES_TREE);
}

TemplateFilesPanelClass::TemplateFilesPanelClass(wxWindow* parent, int id, TemplateFilesFeatureClass& feature,
                                                 TemplateFilesViewClass& view)
    : TemplateFilesPanelGeneratedClass(parent, id), Feature(feature), View(view),
      ImageList(new wxImageList(16, 16)) {
    StatusLabel->SetLabel(wxEmptyString);
    SetHelpButtonIcon(HelpButton);
    // The order fixes the image indexes: 0 closed folder, 1 open folder, 2 template file, 3
    // variable. The TEMPLATE_IMAGE constants used in ShowTemplateFiles have to agree with it.
    for (const char* name : {"folder-horizontal", "folder-horizontal-open", "template-files", "variable-template"}) {
        ImageList->Add(BitmapImageAsset(name));
    }
    // SetImageList leaves ownership with the panel, which lets the two trees share one list;
    // ImageList must stay alive while they use it.
    TemplateFilesTree->SetImageList(ImageList.get());
    TemplateVariablesTree->SetImageList(ImageList.get());
}

namespace {

std::vector<wxFileName> SourceDirs(TemplateFilesFeatureClass& feature) {
    return feature.App.AppState.AllEnabledSourceDirectories();
}

// Takes the names by value because it reorders them. std::unique drops only neighbouring
// duplicates, so the sort has to come first: b, a, b becomes a, b, b and then a, b.
wxArrayString Sorted(std::vector<wxString> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    wxArrayString sorted;
    for (const wxString& name : names) {
        sorted.Add(name);
    }
    return sorted;
}

}  // namespace

// Keeps the controller choice, whose selection OnControllerChoice reads right after this call.
void TemplateFilesPanelClass::ClearResults() {
    StatusLabel->SetLabel(wxEmptyString);
    ActionChoice->Clear();
    TemplateFilesTree->DeleteAllItems();
}

void TemplateFilesPanelClass::FillControllers() {
    // Set replaces the previous entries, so pressing Current repeatedly does not pile up names.
    ControllerChoice->Set(Sorted(Feature.Globals.UrlTagFinder.AllControllerNames(SourceDirs(Feature))));
}

void TemplateFilesPanelClass::OnControllerChoice(wxCommandEvent&) {
    ClearResults();
    const wxString controller = ControllerChoice->GetStringSelection();
    // The actions keep the finder's order here, while OnCurrentButton sorts them.
    for (const wxString& method : Feature.Globals.UrlTagFinder.AllMethodNames(controller, SourceDirs(Feature))) {
        ActionChoice->Append(method);
    }
}

void TemplateFilesPanelClass::OnActionChoice(wxCommandEvent&) {
    UrlTagClass url;
    // The choices hold only names, so the full route is looked up again. When none is found, the
    // status label and CurrentUrl stay as they were.
    if (!Feature.Globals.UrlTagFinder.FindByClassMethod(ControllerChoice->GetStringSelection(),
                                                        ActionChoice->GetStringSelection(), SourceDirs(Feature),
                                                        url)) {
        return;
    }
    StatusLabel->SetLabel(_("Detecting"));
    // Must precede StartDetection, which takes its route from CurrentUrl.
    Feature.SetCurrentUrl(url);
    if (!Feature.StartDetection()) {
        // Nothing runs, so nothing is being detected.
        StatusLabel->SetLabel(wxEmptyString);
        wxMessageBox(_("Please wait for the current background task to finish"), wxMessageBoxCaptionStr,
                     wxOK | wxCENTRE);
    }
}

// Each controller once, the current file's first one selected, and the
// current file's actions; no action selected.
void TemplateFilesPanelClass::OnCurrentButton(wxCommandEvent&) {
    ClearResults();
    FillControllers();
    std::vector<UrlTagClass> routes;
    // When no route matches the file, the controllers are still listed, but none is selected and
    // the action list stays empty.
    Feature.Globals.UrlTagFinder.FilterByFullPath(View.CurrentFileName(), SourceDirs(Feature), routes);
    std::vector<wxString> controllers;
    std::vector<wxString> methods;
    for (const UrlTagClass& route : routes) {
        controllers.push_back(route.ClassName);
        methods.push_back(route.MethodName);
    }
    // First means first in sort order, not in the file. Routes Blog/index, Blog/view and
    // Admin/index give the controllers Admin and Blog with Admin selected, and the actions index
    // and view, taken from both controllers.
    const wxArrayString sortedControllers = Sorted(controllers);
    if (!sortedControllers.empty()) {
        // SetStringSelection sends no choice event, so OnControllerChoice does not run and the
        // actions have to be added below.
        ControllerChoice->SetStringSelection(sortedControllers[0]);
    }
    ActionChoice->Append(Sorted(methods));
}

void TemplateFilesPanelClass::OnHelpButton(wxCommandEvent&) {
    wxMessageBox(_("The template files outline lets you see the template (\"view\" files) for a specific "
                   "controller. Choose a controller, then an action, and the pane will be populated with all of "
                   "the templates that the selected action uses.  If a template file has an [X] it means that "
                   "the template file was not found."),
                 _("View Files Help"), wxOK, this);
}

void TemplateFilesPanelClass::OnTreeItemActivated(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    // The root is only a heading and has no file to open.
    if (!item.IsOk() || item == TemplateFilesTree->GetRootItem()) {
        return;
    }
    const wxString text = TemplateFilesTree->GetItemText(item);
    // The cast gives null for an item without data or with data of another type, and such an item
    // is ignored.
    auto* data = dynamic_cast<TreeItemDataStringClass*>(TemplateFilesTree->GetItemData(item));
    // The [X] prefix is the one ShowTemplateFiles puts before a missing file, so both places must
    // use the same text. The path comes from the item data because the label holds only the
    // relative name.
    if (!text.empty() && !text.StartsWith("[X]") && data) {
        View.OpenFile(data->Str);
    }
}

void TemplateFilesPanelClass::ShowTemplateFiles() {
    // Both trees are built from this one list, and labels runs parallel to it: labels[i] belongs
    // to templates[i].
    const std::vector<TemplateFileTagClass> templates = Feature.Globals.AllTemplateFileTags();
    StatusLabel->SetLabel(wxString::Format(_("Found %ld view files"), static_cast<long>(templates.size())));
    std::vector<wxString> labels;
    size_t variableCount = 0;
    for (const TemplateFileTagClass& tag : templates) {
        wxString project;
        labels.push_back(Feature.App.AppState.RelativeFileName(tag.FullPath, project));
        // Counts per file, so a name used in two views counts twice: views with 3 and 2 variables
        // give 5.
        variableCount += tag.Variables.size();
    }

    // A tree can have only one root, so the old one has to go before AddRoot.
    TemplateFilesTree->DeleteAllItems();
    wxTreeItemId root = TemplateFilesTree->AddRoot(_("Templates"), TEMPLATE_IMAGE_FOLDER);
    TemplateFilesTree->SetItemImage(root, TEMPLATE_IMAGE_FOLDER_OPEN, wxTreeItemIcon_Expanded);
    for (size_t i = 0; i < templates.size(); ++i) {
        // Existence is tested each time the tree is filled. The prefix goes only into this label;
        // the variables tree shows the plain name.
        const wxString label = wxFileName::FileExists(templates[i].FullPath) ? labels[i] : "[X] " + labels[i];
        // The -1 means no separate image for the selected state. The tree owns the data object and
        // deletes it with the item.
        TemplateFilesTree->AppendItem(root, label, TEMPLATE_IMAGE_FILE, -1,
                                      new TreeItemDataStringClass(templates[i].FullPath));
    }
    TemplateFilesTree->ExpandAll();

    TemplateVariablesLabel->SetLabel(
        wxString::Format(_("Found %d template variables"), static_cast<int>(variableCount)));
    TemplateVariablesTree->DeleteAllItems();
    root = TemplateVariablesTree->AddRoot(_("Template Variables"), TEMPLATE_IMAGE_FOLDER);
    TemplateVariablesTree->SetItemImage(root, TEMPLATE_IMAGE_FOLDER_OPEN, wxTreeItemIcon_Expanded);
    for (size_t i = 0; i < templates.size(); ++i) {
        // A view without variables still gets its node, so both trees list the same files in the
        // same order.
        const wxTreeItemId file = TemplateVariablesTree->AppendItem(root, labels[i], TEMPLATE_IMAGE_FILE);
        for (const wxString& variable : templates[i].Variables) {
            TemplateVariablesTree->AppendItem(file, variable, TEMPLATE_IMAGE_VARIABLE);
        }
    }
    TemplateVariablesTree->ExpandAll();
}

}  // namespace qvn
