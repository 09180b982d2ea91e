/*
 * Connects the menus, the preferences book and the Outlines notebook to the detector panels and to
 * the feature that runs the detectors. One kind number ties together the view menu id, the panel
 * id, the icon and the tab text. A view command focuses the kind's open panel or builds and fills
 * a new one, while a run command goes straight to Feature and needs no panel. Panels are not
 * stored here but looked up by id each time, so one that is not open is simply not found.
 */
#include "features/detector/detector_view_class.h"

#include <wx/aui/auibook.h>
#include <wx/bookctrl.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include "features/detector/detector_panels.h"
#include "project/app/app_class.h"
#include "project/app/app_events.h"
#include "project/tasks/event_sink.h"
#include "project/icons/image_assets.h"
#include "project_php/globals_class.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

namespace {

// The order must match the view menu ids, from which OnViewMenu computes the kind, and the tables
// in PanelId and ICONS. A new kind needs the same position in all of them.
enum { KIND_URL = 0, KIND_TEMPLATE_FILES, KIND_TAG, KIND_DATABASE, KIND_CONFIG, KIND_COUNT };

int PanelId(int kind) {
    // The ids are variables defined in another source file, so they are read at call time; a table
    // at namespace level could copy them before they are set.
    const int ids[KIND_COUNT] = {ID_URL_DETECTOR_PANEL, ID_TEMPLATE_FILES_DETECTOR_PANEL, ID_TAG_DETECTOR_PANEL,
                                 ID_DATABASE_DETECTOR_PANEL, ID_CONFIG_DETECTOR_PANEL};
    return ids[kind];
}

const char* const ICONS[KIND_COUNT] = {"url-detectors", "template-file-detectors", "tag-detectors",
                                       "database-detectors", "config-detectors"};

// The texts are looked up on each call, so they come out in the language active then.
wxString TabText(int kind) {
    switch (kind) {
        case KIND_URL: return _("URL Detectors");
        case KIND_TEMPLATE_FILES: return _("Template Files Detectors");
        case KIND_TAG: return _("Tag Detectors");
        case KIND_DATABASE: return _("Database Detectors");
        default: return _("Config Detectors");
    }
}

}  // namespace

DetectorViewClass::DetectorViewClass(DetectorFeatureClass& feature) : Feature(feature) {
    // Binds one handler to a whole range of ids. The view ids must therefore be consecutive, with
    // the URL id first and the config id last; the same holds for the run ids below.
    Bind(wxEVT_MENU, &DetectorViewClass::OnViewMenu, this, ID_MENU_VIEW_URL_DETECTORS,
         ID_MENU_VIEW_CONFIG_DETECTORS);
    Bind(wxEVT_MENU, &DetectorViewClass::OnRunMenu, this, ID_MENU_RUN_URL_DETECTORS, ID_MENU_RUN_CONFIG_DETECTORS);
    Bind(EVENT_APP_PREFERENCES_SAVED, &DetectorViewClass::OnPreferencesSaved, this);
}

DetectorViewClass::~DetectorViewClass() {
    // Unbind finds a handler only by the same event, method, object and id range as in the
    // constructor, so the two lists must change together.
    Unbind(wxEVT_MENU, &DetectorViewClass::OnViewMenu, this, ID_MENU_VIEW_URL_DETECTORS,
           ID_MENU_VIEW_CONFIG_DETECTORS);
    Unbind(wxEVT_MENU, &DetectorViewClass::OnRunMenu, this, ID_MENU_RUN_URL_DETECTORS,
           ID_MENU_RUN_CONFIG_DETECTORS);
    Unbind(EVENT_APP_PREFERENCES_SAVED, &DetectorViewClass::OnPreferencesSaved, this);
}

void DetectorViewClass::AddViewMenuItems(wxMenu* viewMenu) {
    viewMenu->Append(ID_MENU_VIEW_URL_DETECTORS, _("View URL Detectors"), _("View the URL Detectors"));
    viewMenu->Append(ID_MENU_VIEW_TEMPLATE_FILE_DETECTORS, _("View Template File Detectors"),
                     _("View the Template File Detectors"));
    viewMenu->Append(ID_MENU_VIEW_TAG_DETECTORS, _("View Tag Detectors"), _("View the Tag Detectors"));
    viewMenu->Append(ID_MENU_VIEW_DATABASE_DETECTORS, _("View Database Detectors"), _("View the Database Detectors"));
    viewMenu->Append(ID_MENU_VIEW_CONFIG_DETECTORS, _("View Config Detectors"), _("View the config Detectors"));
}

void DetectorViewClass::AddNewMenu(wxMenuBar* menuBar) {
    auto* menu = new wxMenu();
    menu->Append(ID_MENU_RUN_URL_DETECTORS, _("Run URL Detection"),
                 _("Run the URL Detectors against the current projects"));
    menu->Append(ID_MENU_RUN_TEMPLATE_FILE_DETECTORS, _("Run Template File Detection"),
                 _("Run the Template file Detectors against the current projects"));
    menu->Append(ID_MENU_RUN_TAG_DETECTORS, _("Run Tag Detection"),
                 _("Run the Tag Detectors against the current projects"));
    menu->Append(ID_MENU_RUN_DATABASE_DETECTORS, _("Run Database Detection"),
                 _("Run the Database Detectors against the current projects"));
    menu->Append(ID_MENU_RUN_CONFIG_DETECTORS, _("Run Config Detection"),
                 _("Run the Config Detectors against the current projects"));
    // The menu bar takes ownership of the menu.
    menuBar->Append(menu, _("Detectors"));
}

void DetectorViewClass::AddPreferenceWindow(wxBookCtrlBase* parent) {
    parent->AddPage(new DetectorFeatureOptionsPanelClass(parent, Feature), _("PHP Detectors"), false);
}

// Null when no window with the kind's id is found or when it is not a detector panel.
DetectorPanelClass* DetectorViewClass::FindPanel(int kind) const {
    return dynamic_cast<DetectorPanelClass*>(FindOutlineWindow(PanelId(kind)));
}

// Null only when there is no notebook to put a new panel into. A panel that is already open just
// gets the focus; its tree is not read from disk again.
DetectorPanelClass* DetectorViewClass::ShowPanel(int kind) {
    DetectorPanelClass* panel = FindPanel(kind);
    if (panel) {
        SetFocusToOutlineWindow(panel);
        return panel;
    }
    wxAuiNotebook* notebook = GetOutlineNotebook();
    if (!notebook) {
        return nullptr;
    }
    GlobalsClass& globals = Feature.Globals;
    EventSinkClass& sink = Feature.App.EventSink;
    const int id = PanelId(kind);
    // The notebook is the parent of each new panel. Only the template-file panel also needs
    // RunningThreads, for the call-stack build it queues.
    switch (kind) {
        case KIND_URL: panel = new UrlTagDetectorPanelClass(notebook, id, globals, sink); break;
        case KIND_TEMPLATE_FILES:
            panel = new TemplateFileTagsDetectorPanelClass(notebook, id, globals, sink, Feature.App.RunningThreads);
            break;
        case KIND_TAG: panel = new TagDetectorPanelClass(notebook, id, globals, sink); break;
        case KIND_DATABASE: panel = new DatabaseTagDetectorPanelClass(notebook, id, globals, sink); break;
        default: panel = new ConfigTagDetectorPanelClass(notebook, id, globals, sink); break;
    }
    // The tree and the projects are filled only when the panel was really added.
    if (AddOutlineWindow(panel, TabText(kind), BitmapImageAsset(ICONS[kind]))) {
        panel->Handler->FillTree();
        panel->Handler->FillProjects();
        if (kind == KIND_URL) {
            // The panel has to be in the notebook by now, because the notice finds it through
            // FindPanel.
            ShowUrlDetectionGap();
        }
    }
    return panel;
}

// The distance from the first view id is the kind: the third id, for tags, gives 2, which is
// KIND_TAG.
void DetectorViewClass::OnViewMenu(wxCommandEvent& event) { ShowPanel(event.GetId() - ID_MENU_VIEW_URL_DETECTORS); }

void DetectorViewClass::OnRunMenu(wxCommandEvent& event) {
    switch (event.GetId()) {
        case ID_MENU_RUN_URL_DETECTORS:
            Feature.RunUrlDetectors();
            // Only URL detection has a gap to report, so the other runs show no notice.
            ShowUrlDetectionGap();
            break;
        case ID_MENU_RUN_TEMPLATE_FILE_DETECTORS: Feature.RunTemplateFileDetectors(); break;
        case ID_MENU_RUN_TAG_DETECTORS: Feature.RunTagDetectors(); break;
        case ID_MENU_RUN_DATABASE_DETECTORS: Feature.RunDatabaseDetectors(); break;
        default: Feature.RunConfigDetectors(); break;
    }
}

// The set of enabled projects may have changed, and CheckTest indexes it by the position in the
// choice, so each open panel gets a fresh list.
void DetectorViewClass::OnPreferencesSaved(wxCommandEvent& event) {
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        DetectorPanelClass* panel = FindPanel(kind);
        if (panel) {
            panel->Handler->FillProjects();
        }
    }
    ShowUrlDetectionGap();
    // Lets other handlers of the same event run too.
    event.Skip();
}

// Shows what UrlDetectionGap reports in the status bar and in the URL panel, if they are there. An
// empty text leaves the status bar as it is, so that other messages are not wiped, but is still
// passed to the panel to take back an earlier notice.
void DetectorViewClass::ShowUrlDetectionGap() {
    const wxString gap = UrlDetectionGap(Feature.Globals);
    if (StatusBarWithGaugeClass* statusBar = GetStatusBarWithGauge()) {
        if (!gap.empty()) {
            statusBar->SetFirstFieldText(gap);
        }
    }
    if (auto* panel = dynamic_cast<UrlTagDetectorPanelClass*>(FindPanel(KIND_URL))) {
        panel->ShowNotice(gap);
    }
}

}  // namespace qvn
