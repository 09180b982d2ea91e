/*
 * Ties the View menu item and the end of a template-file detection to a single page of the outline
 * notebook. Both handlers look the page up by its window id before creating one, so repeated use
 * keeps filling the same page. The menu path refreshes the controller list, while the detection
 * path shows the detected template files. Opening a file goes out as a command on the
 * application's event sink, so this view needs no editor code.
 */
#include "features/template_files/template_files_view_class.h"

#include <wx/aui/auibook.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include "features/detector/detector_actions.h"
#include "features/template_files/template_files_panel_class.h"
#include "project/icons/image_assets.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/code_control/code_control_class.h"
#include "project/state/errors.h"
#include "project/app/command_events.h"
#include "project/tasks/task_events.h"
#include "project_php/globals_class.h"

namespace qvn {

// The completion handler is bound to the detector's action id, so the ends of other actions do not
// reach it.
TemplateFilesViewClass::TemplateFilesViewClass(TemplateFilesFeatureClass& feature) : Feature(feature) {
    Bind(wxEVT_MENU, &TemplateFilesViewClass::OnTemplateFilesMenu, this, ID_TEMPLATE_FILES_MENU);
    Bind(EVENT_ACTION_COMPLETE, &TemplateFilesViewClass::OnTemplateDetectionComplete, this,
         ID_EVENT_ACTION_TEMPLATE_FILE_DETECTOR);
}

// Unbind removes an entry only when event type, method, handler and id match the Bind call, so the
// two lists must change together.
TemplateFilesViewClass::~TemplateFilesViewClass() {
    Unbind(wxEVT_MENU, &TemplateFilesViewClass::OnTemplateFilesMenu, this, ID_TEMPLATE_FILES_MENU);
    Unbind(EVENT_ACTION_COMPLETE, &TemplateFilesViewClass::OnTemplateDetectionComplete, this,
           ID_EVENT_ACTION_TEMPLATE_FILE_DETECTOR);
}

void TemplateFilesViewClass::AddViewMenuItems(wxMenu* viewMenu) {
    viewMenu->Append(ID_TEMPLATE_FILES_MENU, _("PHP Template Files"),
                     _("Shows the view (template) files for the currently selected URL"), wxITEM_NORMAL);
}

wxString TemplateFilesViewClass::CurrentFileName() const {
    CodeControlClass* codeControl = GetCurrentCodeControl();
    return codeControl ? codeControl->GetFileName() : wxString();
}

void TemplateFilesViewClass::OpenFile(const wxString& fullPath) {
    wxFileName file(fullPath);
    // IsOk judges the name and not the disk, so the name of a deleted file is still published.
    if (file.IsOk() && !fullPath.empty()) {
        OpenFileCommandEventClass command(fullPath, -1, -1, -1);
        Feature.App.EventSink.Publish(command);
    }
}

TemplateFilesPanelClass* TemplateFilesViewClass::FindPanel() const {
    // The cast yields null for a window of another type too, so callers have one result to test.
    return dynamic_cast<TemplateFilesPanelClass*>(FindOutlineWindow(ID_TEMPLATE_FILES_PANEL));
}

void TemplateFilesViewClass::OnTemplateFilesMenu(wxCommandEvent&) {
    UrlTagFinderClass& finder = Feature.Globals.UrlTagFinder;
    // The controllers come from detected URLs, so with none in the enabled sources the user gets a
    // warning and no page is created.
    if (finder.Count(Feature.App.AppState.AllEnabledSourceDirectories()) < 1) {
        EditorLogWarningFix("Template Feature",
                            _("Could not determine template files because ") +
                                _("no URLs were detected. Template files feature depends on the URL "
                                  "detectors feature."));
        return;
    }
    TemplateFilesPanelClass* panel = FindPanel();
    if (panel) {
        SetFocusToOutlineWindow(panel);
    } else if (GetOutlineNotebook()) {
        panel = new TemplateFilesPanelClass(GetOutlineNotebook(), ID_TEMPLATE_FILES_PANEL, Feature, *this);
        AddOutlineWindow(panel, _("Templates"), BitmapImageAsset(wxT("template-files")));
    }
    // An existing page is refilled as well, so choosing the menu item again picks up newly
    // detected controllers. Without a notebook the pointer is still null here.
    if (panel) {
        panel->FillControllers();
    }
}

void TemplateFilesViewClass::OnTemplateDetectionComplete(ActionEventClass& event) {
    TemplateFilesPanelClass* panel = FindPanel();
    if (!panel && GetOutlineNotebook()) {
        panel = new TemplateFilesPanelClass(GetOutlineNotebook(), ID_TEMPLATE_FILES_PANEL, Feature, *this);
        AddOutlineWindow(panel, _("Templates"));
    }
    if (panel) {
        panel->ShowTemplateFiles();
    }
    // Skipping lets other handlers of the same completion event run.
    event.Skip();
}

}  // namespace qvn
