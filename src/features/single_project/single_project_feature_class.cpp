/*
 * Moves the file-type lists between the application state and the settings, and adds new projects
 * to the state. Reading and writing both expand a macro over QVN_FILE_TYPE_LISTS, so a list added
 * there is loaded and saved under the same key without further code. CreateProject relies on
 * order: state first, then the saved event, the flush and the time, and the created event last.
 */
#include "features/single_project/single_project_feature_class.h"

#include <vector>

#include <wx/config.h>

#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/app/app_events.h"

namespace qvn {

SingleProjectFeatureClass::SingleProjectFeatureClass(AppClass& app) : FeatureClass(app) {
    Bind(EVENT_APP_PREFERENCES_SAVED, &SingleProjectFeatureClass::OnPreferencesSaved, this);
    Bind(EVENT_APP_PREFERENCES_UPDATED, &SingleProjectFeatureClass::OnPreferencesUpdated, this);
}

SingleProjectFeatureClass::~SingleProjectFeatureClass() {
    Unbind(EVENT_APP_PREFERENCES_SAVED, &SingleProjectFeatureClass::OnPreferencesSaved, this);
    Unbind(EVENT_APP_PREFERENCES_UPDATED, &SingleProjectFeatureClass::OnPreferencesUpdated, this);
}

void SingleProjectFeatureClass::LoadPreferences(wxConfigBase* config) {
    FileTypeClass& types = App.AppState.FileTypes;
    if (config) {
// #field turns the member's name into the key, so renaming a member also renames its setting. A
// missing key leaves the list's current value in place.
#define QVN_READ_FILE_TYPE(field, type, value)            \
    if (config->HasEntry("/Project/" #field)) {           \
        types.field = config->Read("/Project/" #field, types.field); \
    }
        QVN_FILE_TYPE_LISTS(QVN_READ_FILE_TYPE)
#undef QVN_READ_FILE_TYPE
    }
    // Outside the check above, so the projects are dropped even when there is no configuration.
    App.AppState.Projects.clear();
}

void SingleProjectFeatureClass::OnPreferencesSaved(wxCommandEvent& event) {
    // Skipped first, so that other handlers still get the event when the early return is taken.
    event.Skip();
    wxConfigBase* config = wxConfigBase::Get();
    if (!config) {
        return;
    }
    const FileTypeClass& types = App.AppState.FileTypes;
#define QVN_WRITE_FILE_TYPE(field, type, value) config->Write("/Project/" #field, types.field);
    QVN_FILE_TYPE_LISTS(QVN_WRITE_FILE_TYPE)
#undef QVN_WRITE_FILE_TYPE
}

void SingleProjectFeatureClass::OnPreferencesUpdated(wxCommandEvent& event) {
    event.Skip();
    ProjectChangesClass changes;
    App.StartProjectsUpdatedSequence(changes);
}

void SingleProjectFeatureClass::CreateProject(const wxString& rootDirectory) {
    ProjectClass project;
    project.AddSource(rootDirectory);
    App.AppState.Projects.push_back(project);

    wxCommandEvent saved(EVENT_APP_PREFERENCES_SAVED, 0);
    App.EventSink.Publish(saved);
    // Get(false) does not create a configuration just to flush it. The flush follows the event so
    // that what its handlers wrote reaches storage before the time is recorded.
    if (wxConfigBase* config = wxConfigBase::Get(false)) {
        config->Flush();
    }
    App.UpdateConfigModifiedTime();

    // The event carries a pointer to this local vector, so a listener that needs the projects
    // later has to copy them.
    std::vector<ProjectClass> created{project};
    ProjectEventClass event(EVENT_APP_PROJECTS_CREATED, &created);
    App.EventSink.Publish(event);
}

}  // namespace qvn
