// The tag-indexing feature's logic: whether new and changed projects are
// indexed automatically ("TagIndex/IsEnabled") and how many files a project
// may hold before the user is asked first ("TagIndex/IndexFileLimit"). It
// counts the files of the projects to tag on the features' pool and starts
// the projects-updated sequence; "Index" and the outside-change re-tags do
// not consult it.
//
// Threads: GUI thread only.
#pragma once

#include <vector>

#include <wx/event.h>

#include "project/app/feature_class.h"
#include "project/files/projects.h"

namespace qvn {

class TagIndexFeatureClass : public FeatureClass {
public:
    explicit TagIndexFeatureClass(AppClass& app);
    ~TagIndexFeatureClass() override;

    // A missing key leaves its field as it is.
    void LoadPreferences(wxConfigBase* config) override;

    // Counts the files of ProjectsToTag (capped at IndexFileLimit); the count
    // event carries eventId. Nothing is counted when no enabled source exists
    // or a source directory is missing.
    void CountFiles(int eventId);
    // The projects-updated sequence for ProjectsToTag; nothing when busy.
    void StartTagging();
    // The projects-updated sequence that wipes removed projects; nothing when busy.
    void WipeRemovedProjects(const std::vector<ProjectClass>& projects);

    std::vector<ProjectClass> ProjectsToTag;
    int IndexFileLimit;
    bool IsEnabled;

private:
    void OnPreferencesSaved(wxCommandEvent& event);
};

}  // namespace qvn
