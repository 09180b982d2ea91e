// The template-files view: View > "PHP Template Files" (17199) shows the
// "Templates" page of the Outlines notebook with the detected controllers;
// every end of a template-file detection (26006), whoever started it, fills
// the page, creating it when it is missing.
//
// Threads: GUI thread only.
#pragma once

#include "features/template_files/template_files_feature_class.h"
#include "project/view/feature_view_class.h"

class wxCommandEvent;

namespace qvn {

class ActionEventClass;
class TemplateFilesPanelClass;

enum { ID_TEMPLATE_FILES_MENU = 17199 };

class TemplateFilesViewClass : public FeatureViewClass {
public:
    explicit TemplateFilesViewClass(TemplateFilesFeatureClass& feature);
    ~TemplateFilesViewClass() override;

    void AddViewMenuItems(wxMenu* viewMenu) override;

    // The full path of the current editor's file; empty without one.
    wxString CurrentFileName() const;
    // Publishes the open-file command for a valid file name.
    void OpenFile(const wxString& fullPath);
    // The page when it exists.
    TemplateFilesPanelClass* FindPanel() const;

    void OnTemplateFilesMenu(wxCommandEvent& event);
    void OnTemplateDetectionComplete(ActionEventClass& event);

    TemplateFilesFeatureClass& Feature;
};

}  // namespace qvn
