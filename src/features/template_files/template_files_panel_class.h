// The "Templates" page of the Outlines notebook: a controller and an action
// among the detected URL routes, the detection of the action's views, and two
// trees: the view files ("[X] " before one missing on disk) and the variables
// each receives. Activating a view file opens it.
//
// Threads: GUI thread only. The notebook owns the page; the page owns the
// image list both trees share, the trees own their item data.
#pragma once

#include <memory>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

namespace qvn {

class TemplateFilesFeatureClass;
class TemplateFilesViewClass;

// The page's window id, taken once at start-up.
extern const int ID_TEMPLATE_FILES_PANEL;

// The tree images, in image-list order.
enum TemplateFilesImages {
    TEMPLATE_IMAGE_FOLDER = 0,
    TEMPLATE_IMAGE_FOLDER_OPEN,
    TEMPLATE_IMAGE_FILE,
    TEMPLATE_IMAGE_VARIABLE,
};

// The form: its controls top to bottom and five handlers that do nothing.
class TemplateFilesPanelGeneratedClass : public wxPanel {
public:
    enum {
        ID_CONTROLLER_LABEL = 1001,
        ID_CONTROLLER_CHOICE = 1002,
        ID_ACTION_LABEL = 1003,
        ID_ACTION_CHOICE = 1004,
        ID_CURRENT_BUTTON = 1005,
        ID_STATUS_LABEL = 1006,
        ID_TEMPLATE_FILES_TREE = 1007,
        ID_TEMPLATE_VARIABLES_LABEL = 1008,
        ID_TEMPLATE_VARIABLES_TREE = 1009,
        ID_HELP_BUTTON = 5009,
    };

    TemplateFilesPanelGeneratedClass(wxWindow* parent, int id, const wxSize& size = wxSize(409, 444));

    virtual void OnControllerChoice(wxCommandEvent&) {}
    virtual void OnActionChoice(wxCommandEvent&) {}
    virtual void OnHelpButton(wxCommandEvent&) {}
    virtual void OnCurrentButton(wxCommandEvent&) {}
    virtual void OnTreeItemActivated(wxTreeEvent&) {}

    wxChoice* ControllerChoice;
    wxChoice* ActionChoice;
    wxBitmapButton* HelpButton;
    wxButton* CurrentButton;
    wxStaticText* StatusLabel;
    wxTreeCtrl* TemplateFilesTree;
    wxStaticText* TemplateVariablesLabel;
    wxTreeCtrl* TemplateVariablesTree;
};

class TemplateFilesPanelClass : public TemplateFilesPanelGeneratedClass {
public:
    TemplateFilesPanelClass(wxWindow* parent, int id, TemplateFilesFeatureClass& feature,
                            TemplateFilesViewClass& view);

    // Empties the status line, the actions and the view-file tree.
    void ClearResults();
    // The detected controllers of the enabled sources, sorted.
    void FillControllers();
    // Both trees and labels from the template files of the detector database.
    void ShowTemplateFiles();

    void OnControllerChoice(wxCommandEvent& event) override;
    void OnActionChoice(wxCommandEvent& event) override;
    void OnHelpButton(wxCommandEvent& event) override;
    void OnCurrentButton(wxCommandEvent& event) override;
    void OnTreeItemActivated(wxTreeEvent& event) override;

    TemplateFilesFeatureClass& Feature;
    TemplateFilesViewClass& View;

private:
    std::unique_ptr<wxImageList> ImageList;
};

}  // namespace qvn
