// The "Project Configs" menu: one submenu per enabled project with its
// detected configuration files (commands 17499 onwards, at most 100 files),
// rebuilt when the detector database is opened (26014) and after each config
// detection (26010). Until a file is detected the menu holds one disabled
// item that says so, so that it never opens blank.
//
// Threads: GUI thread only.
#pragma once

#include "features/config_files/config_files_feature_class.h"
#include "project/view/feature_view_class.h"

class wxCommandEvent;

namespace qvn {

class ActionEventClass;

// The disabled item of a menu without detected files: the last id of the
// menu's range, which no file item takes.
const int ID_CONFIG_FILES_NOTHING_DETECTED = ID_CONFIG_FILES_MENU_FIRST + ID_CONFIG_FILES_MENU_MAX;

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

private:
    void AppendNothingDetectedItem();
};

}  // namespace qvn
