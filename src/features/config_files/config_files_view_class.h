// The "Project Configs" menu: one submenu per enabled project with its
// detected configuration files (commands 17499 onwards, at most 100 files),
// rebuilt when the detector database is opened (26014) and after each config
// detection (26010).
//
// Threads: GUI thread only.
#pragma once

#include "features/config_files/config_files_feature_class.h"
#include "project/feature_view_class.h"

class wxCommandEvent;

namespace qvn {

class ActionEventClass;

class ConfigFilesViewClass : public FeatureViewClass {
public:
    explicit ConfigFilesViewClass(ConfigFilesFeatureClass& feature);
    ~ConfigFilesViewClass() override;

    void AddNewMenu(wxMenuBar* menuBar) override;
    void RebuildMenu();

    void OnConfigMenu(wxCommandEvent& event);
    void OnRebuild(ActionEventClass& event);

    ConfigFilesFeatureClass& Feature;
    // On the menu bar (owned by it); null until AddNewMenu.
    wxMenu* ProjectConfigsMenu;
};

}  // namespace qvn
