// The PHP menu's "Open a URL in a web browser..." (17110) and one check item
// "Open In <browser>" per configured browser (17099 onwards, the first eleven
// browsers). A PHP file of an enabled project saved since the last URL
// detection makes the next "Open a URL..." detect again first, with a
// progress dialog, and show the URL chooser when the detection ends.
//
// Threads: GUI thread only.
#pragma once

#include "features/run_browser/run_browser_feature_class.h"
#include "project/view/feature_view_class.h"

class wxCommandEvent;

namespace qvn {

class ActionEventClass;
class CodeControlEventClass;
class GaugeDialogClass;

enum {
    ID_MENU_BROWSER_FIRST = 17099,
    ID_MENU_BROWSER_LAST = 17109,
    ID_MENU_OPEN_URL = 17110,
};

class RunBrowserViewClass : public FeatureViewClass {
public:
    explicit RunBrowserViewClass(RunBrowserFeatureClass& feature);
    ~RunBrowserViewClass() override;

    void AddPhpMenuItems(wxMenu* phpMenu) override;
    // The chooser, then the chosen browser on the chosen URL.
    void ShowUrlChooser();

    void OnBrowserMenu(wxCommandEvent& event);
    void OnOpenUrlMenu(wxCommandEvent& event);
    void OnPreferencesSaved(wxCommandEvent& event);
    void OnAppFileSaved(CodeControlEventClass& event);
    void OnUrlDetectionComplete(ActionEventClass& event);

    RunBrowserFeatureClass& Feature;
    GaugeDialogClass* UrlDetectionGauge;
    bool NeedsUrlDetection;
    bool UrlDetectionRunning;
};

}  // namespace qvn
