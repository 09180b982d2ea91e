// The detector windows: View > "View URL Detectors" ... "View Config
// Detectors" (17399-17403) open one panel per kind in the Outlines notebook,
// the "Detectors" menu (17404-17408) runs every script of a kind on the
// enabled projects, and the "PHP Detectors" preferences page. A preferences
// save refills the project choices of the open panels.
//
// Threads: GUI thread only.
#pragma once

#include "features/detector/detector_feature_class.h"
#include "project/view/feature_view_class.h"

class wxCommandEvent;

namespace qvn {

class DetectorPanelClass;

enum {
    ID_MENU_VIEW_URL_DETECTORS = 17399,
    ID_MENU_VIEW_TEMPLATE_FILE_DETECTORS = 17400,
    ID_MENU_VIEW_TAG_DETECTORS = 17401,
    ID_MENU_VIEW_DATABASE_DETECTORS = 17402,
    ID_MENU_VIEW_CONFIG_DETECTORS = 17403,
    ID_MENU_RUN_URL_DETECTORS = 17404,
    ID_MENU_RUN_TEMPLATE_FILE_DETECTORS = 17405,
    ID_MENU_RUN_TAG_DETECTORS = 17406,
    ID_MENU_RUN_DATABASE_DETECTORS = 17407,
    ID_MENU_RUN_CONFIG_DETECTORS = 17408,
};

class DetectorViewClass : public FeatureViewClass {
public:
    explicit DetectorViewClass(DetectorFeatureClass& feature);
    ~DetectorViewClass() override;

    void AddViewMenuItems(wxMenu* viewMenu) override;
    void AddNewMenu(wxMenuBar* menuBar) override;
    void AddPreferenceWindow(wxBookCtrlBase* parent) override;

    // The open panel of the kind (0 URL ... 4 config), or null.
    DetectorPanelClass* FindPanel(int kind) const;
    // Opens (or selects) the kind's panel; the panel, or null without a
    // notebook.
    DetectorPanelClass* ShowPanel(int kind);

    void OnViewMenu(wxCommandEvent& event);
    void OnRunMenu(wxCommandEvent& event);
    void OnPreferencesSaved(wxCommandEvent& event);
    // Says in the status bar and on the URL panel why URL detection finds
    // nothing (UrlDetectionGap); clears the panel's notice when it can.
    void ShowUrlDetectionGap();

    DetectorFeatureClass& Feature;
};

}  // namespace qvn
