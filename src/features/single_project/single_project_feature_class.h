// The project feature: creates a project from a root directory, keeps the
// fifteen file-type lists in the settings ("/Project/PhpFileExtensions", ...),
// and empties the project list whenever the settings are loaded (projects
// live only in memory).
//
// Threads: GUI thread only.
#pragma once

#include <wx/string.h>

#include "project/app/feature_class.h"

namespace qvn {

class SingleProjectFeatureClass : public FeatureClass {
public:
    explicit SingleProjectFeatureClass(AppClass& app);
    ~SingleProjectFeatureClass() override;

    // Reads each file-type list whose key exists; then no project is left.
    void LoadPreferences(wxConfigBase* config) override;
    // Appends a project with one source at the root (include "*.*", label =
    // the root's last directory), publishes EVENT_APP_PREFERENCES_SAVED,
    // flushes the settings and remembers their time, then publishes
    // EVENT_APP_PROJECTS_CREATED with a copy of the new project.
    void CreateProject(const wxString& rootDirectory);

    // Writes the fifteen lists into the global configuration (made when
    // there is none); does not flush.
    void OnPreferencesSaved(wxCommandEvent& event);
    // Starts the projects-updated sequence with no changes.
    void OnPreferencesUpdated(wxCommandEvent& event);
};

}  // namespace qvn
