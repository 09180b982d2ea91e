// File > Recent Files: records files as the editor opens them or saves them
// under a new name, and opens a file when its entry is chosen, offering to
// drop entries whose files have gone.
//
// Threads: GUI thread only.
#pragma once

#include "features/recent_files/recent_files_feature_class.h"
#include "project/view/feature_view_class.h"

namespace qvn {

class CodeControlEventClass;

class RecentFilesViewClass : public FeatureViewClass {
public:
    explicit RecentFilesViewClass(RecentFilesFeatureClass& feature);
    // Tells the file history to stop using the sub-menu.
    ~RecentFilesViewClass() override;

    // Creates the sub-menu, lets the file history fill it and appends it to
    // the File menu.
    void AddFileMenuItems(MenuBarClass* menuBar) override;

    // The sub-menu; null until AddFileMenuItems, owned by the File menu after.
    wxMenu* RecentMenu;
    RecentFilesFeatureClass& Feature;

private:
    void OnRecentFile(wxCommandEvent& event);
    void OnAppFileOpened(CodeControlEventClass& event);
    void OnAppFileSavedAs(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
