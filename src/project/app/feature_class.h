// The base of every feature: the logic half of a feature, which receives the
// app-wide events and the task events of both pools (the hub registers it)
// and which the hub asks for its settings and for the steps of its sequences.
//
// Threads: GUI thread only. Ownership: the feature factory (or the
// application's project hook) owns every feature; the hub only points at it.
#pragma once

#include <vector>

#include <wx/event.h>

class wxConfigBase;

namespace qvn {

class AppClass;
class ProjectChangesClass;
class ProjectClass;

class FeatureClass : public wxEvtHandler {
public:
    explicit FeatureClass(AppClass& app);
    ~FeatureClass() override;

    // Reads the feature's settings: at start-up and whenever the settings are
    // reloaded. The base does nothing.
    virtual void LoadPreferences(wxConfigBase* config);
    // Adds the feature's steps to the hub's sequence runner before the
    // app-start sequence runs. The base adds none.
    virtual void AddAppStartSequenceSteps();
    // The same for the projects-updated sequence.
    virtual void AddProjectsUpdatedSequenceSteps(const ProjectChangesClass& changes);
    // The same for the projects-wipe sequence.
    virtual void AddProjectsWipeSequenceSteps(const std::vector<ProjectClass>& projects);

    AppClass& App;
};

}  // namespace qvn
