/*
 * Keeps the two tag-indexing settings in step with the configuration and starts the work on
 * projects. A caller fills ProjectsToTag, CountFiles queues a count under the caller's event id,
 * and StartTagging later reads the same list. Changing the list in between would tag projects that
 * were not the ones counted.
 */
#include "features/tag_index/tag_index_feature_class.h"

#include <wx/config.h>

#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/app/app_events.h"
#include "project/index/project_tag_actions.h"

namespace qvn {

namespace {

const char* const IS_ENABLED_KEY = "TagIndex/IsEnabled";
const char* const INDEX_FILE_LIMIT_KEY = "TagIndex/IndexFileLimit";

}  // namespace

TagIndexFeatureClass::TagIndexFeatureClass(AppClass& app)
    : FeatureClass(app), IndexFileLimit(10000), IsEnabled(true) {
    Bind(EVENT_APP_PREFERENCES_SAVED, &TagIndexFeatureClass::OnPreferencesSaved, this);
    // Both preference events share one handler, so either of them writes the settings.
    Bind(EVENT_APP_PREFERENCES_UPDATED, &TagIndexFeatureClass::OnPreferencesSaved, this);
}

TagIndexFeatureClass::~TagIndexFeatureClass() {
    Unbind(EVENT_APP_PREFERENCES_SAVED, &TagIndexFeatureClass::OnPreferencesSaved, this);
    Unbind(EVENT_APP_PREFERENCES_UPDATED, &TagIndexFeatureClass::OnPreferencesSaved, this);
}

void TagIndexFeatureClass::LoadPreferences(wxConfigBase* config) {
    if (!config) {
        return;
    }
    // Read does not touch the variable when the key is missing, so the constructor's true and
    // 10000 serve as the defaults.
    config->Read(IS_ENABLED_KEY, &IsEnabled);
    config->Read(INDEX_FILE_LIMIT_KEY, &IndexFileLimit);
}

void TagIndexFeatureClass::OnPreferencesSaved(wxCommandEvent& event) {
    if (wxConfigBase* config = wxConfigBase::Get(true)) {
        config->Write(IS_ENABLED_KEY, IsEnabled);
        config->Write(INDEX_FILE_LIMIT_KEY, IndexFileLimit);
    }
    event.Skip();
}

void TagIndexFeatureClass::CountFiles(int eventId) {
    auto* count = new ProjectFileCountActionClass(eventId);
    AppStateClass state;
    state.Projects = ProjectsToTag;
    // Only an action that was not queued is deleted here; after Queue this method must not touch
    // it.
    if (count->Init(state, IndexFileLimit)) {
        App.RunningThreads.Queue(count);
    } else {
        delete count;
    }
}

void TagIndexFeatureClass::StartTagging() {
    ProjectChangesClass changes;
    changes.UpdatedProjects = ProjectsToTag;
    App.StartProjectsUpdatedSequence(changes);
}

// Works from its argument and leaves ProjectsToTag alone, so a count still under way keeps its
// list.
void TagIndexFeatureClass::WipeRemovedProjects(const std::vector<ProjectClass>& projects) {
    ProjectChangesClass changes;
    changes.RemovedProjects = projects;
    App.StartProjectsUpdatedSequence(changes);
}

}  // namespace qvn
