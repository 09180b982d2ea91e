// The detected configuration files of the enabled projects (the config_tags
// rows of the detector database), one list per project in project order, for
// the "Project Configs" menu; opening one in an editor; and, when one of them
// is saved, a new database detection (when the detectors are enabled) and a
// reload of the SQL metadata, since connection settings live there.
//
// Threads: GUI thread only.
#pragma once

#include <vector>

#include "project/app/feature_class.h"
#include "project_php/url_tag_finder_class.h"

namespace qvn {

class CodeControlEventClass;
class GlobalsClass;
class SqlGlobalsClass;

enum { ID_CONFIG_FILES_MENU_FIRST = 17499, ID_CONFIG_FILES_MENU_MAX = 100 };

// One project's part of the menu.
class ProjectConfigsClass {
public:
    wxString ProjectLabel;
    std::vector<ConfigTagClass> Configs;
};

class ConfigFilesFeatureClass : public FeatureClass {
public:
    ConfigFilesFeatureClass(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals);
    ~ConfigFilesFeatureClass() override;

    // Reads the files of the enabled projects into ConfigTags and projects
    // (a file of two projects is in both); true when projects is not empty.
    bool RebuildConfigTags(std::vector<ProjectConfigsClass>& projects);
    // Publishes the open-file command of ConfigTags[index] for an index
    // below the size and the menu's 100.
    void OpenConfigFile(int index);
    // Database detection (when enabled) then the SQL metadata load and
    // discovery as a sequence; false when another sequence runs.
    bool RefreshDatabaseInfo();

    void OnAppFileSaved(CodeControlEventClass& event);

    GlobalsClass& Globals;
    SqlGlobalsClass& SqlGlobals;
    // The files of the menu, in menu order.
    std::vector<ConfigTagClass> ConfigTags;
};

}  // namespace qvn
