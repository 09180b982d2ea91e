// The explorer's logic: the programs that "Open File Manager Here" and "Open
// Shell Here" start, with defaults per operating system, their settings keys,
// and the projects' source directories that the explorer offers.
//
// GUI thread only.
#pragma once

#include <vector>

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/platinfo.h>

#include "project/app/feature_class.h"
#include "project/files/projects.h"

namespace qvn {

// The settings keys of the two programs.
extern const char* const EXPLORER_FILE_MANAGER_KEY;  // "/Explorer/FileManagerExecutable"
extern const char* const EXPLORER_SHELL_KEY;         // "/Explorer/ShellExecutable"

// The default programs of an operating system.
struct ExplorerProgramsClass {
    wxFileName FileManager;
    wxFileName Shell;
};
ExplorerProgramsClass DefaultExplorerPrograms(wxOperatingSystemId os);

class ExplorerFeatureClass : public FeatureClass {
public:
    // os chooses the defaults (tests inject another system).
    explicit ExplorerFeatureClass(AppClass& app,
                                  wxOperatingSystemId os = wxPlatformInfo::Get().GetOperatingSystemId());
    ~ExplorerFeatureClass() override;

    // Reads both keys; an empty or missing value keeps the current program.
    void LoadPreferences(wxConfigBase* config) override;
    // Writes both keys into the global configuration object (not flushed).
    void OnPreferencesSaved(wxCommandEvent& event);

    // The root directory of every source of every enabled project.
    std::vector<wxFileName> SourceDirectories() const;
    // Copies of every source of every enabled project.
    std::vector<SourceClass> EnabledSources() const;

    wxFileName FileManager;
    wxFileName Shell;
};

}  // namespace qvn
