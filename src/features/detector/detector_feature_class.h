// The framework-detector feature's logic: the on/off setting of the
// detectors ("DetectorFeature/EnableDetectors"), the detector database at
// start-up (the schema check of "detectors.db", version 9, on the sequence
// pool, then the opening of the globals' detector session), the four
// project-wide detector runs of the projects-updated and projects-wipe
// sequences while the detectors are enabled, and the detected database
// connections offered by the SQL browser, refreshed whenever database
// detection (26009) ends.
//
// Threads: GUI thread only.
#pragma once

#include "project/app/feature_class.h"

class wxCommandEvent;

namespace qvn {

class ActionEventClass;
class CallStackActionClass;
class UrlTagClass;
class GlobalsClass;
class SqlGlobalsClass;

// The template-file detection of globals' CurrentUrl as a sequence on the
// application's runner: the route's call stack (26005), then the template-file
// scripts (26006). False when another sequence runs.
bool BuildTemplateFileDetection(AppClass& app, GlobalsClass& globals);
// The call-stack build (26005) of the route into globals' detector database.
CallStackActionClass* NewCallStackAction(const UrlTagClass& url, GlobalsClass& globals);

// Why URL detection can find nothing: when no enabled source directory that
// exists lies below the document root of a virtual host (URL detection only
// runs on those), the text that says so and the step to take; empty when one
// does, or when there is no source directory at all.
wxString UrlDetectionGap(GlobalsClass& globals);

class DetectorFeatureClass : public FeatureClass {
public:
    DetectorFeatureClass(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals);
    ~DetectorFeatureClass() override;

    // Reads "DetectorFeature/EnableDetectors"; a missing key keeps the value.
    void LoadPreferences(wxConfigBase* config) override;
    // The detector database check (async, 26013), then its session (26014).
    void AddAppStartSequenceSteps() override;
    // When enabled: config (26010), database (26009), URL (26004) and tag
    // (26008) detection; for projects updated also the SQL metadata load
    // (26002) and discovery (26003).
    void AddProjectsUpdatedSequenceSteps(const ProjectChangesClass& changes) override;
    void AddProjectsWipeSequenceSteps(const std::vector<ProjectClass>& projects) override;

    // Writes the setting into the global configuration object.
    void OnPreferencesSaved(wxCommandEvent& event);
    // With the detectors enabled, runs URL detection again (once the
    // running sequence has ended, when one runs).
    void OnVirtualHostsChanged(wxCommandEvent& event);
    // Runs the URL detection that waited for the sequence.
    void OnSequenceComplete(wxThreadEvent& event);
    // Replaces the detected connections of SqlGlobals with those of every
    // enabled source directory whose host and schema are both set.
    void OnDatabaseDetectionComplete(ActionEventClass& event);
    // When the detector database is ready (26014): the tag cache's finders,
    // registered before the first start had made that file, open it too.
    void OnDetectorDbInitComplete(ActionEventClass& event);

    // The detector menu's runs, each in a sequence of its own whatever the
    // switch says. While a sequence runs, each says "Please wait for the
    // current background task to finish" and runs nothing. The template-file
    // run builds the call stack of CurrentUrl first and needs a usable URL.
    void RunUrlDetectors();
    void RunTemplateFileDetectors();
    void RunTagDetectors();
    void RunDatabaseDetectors();
    void RunConfigDetectors();

    GlobalsClass& Globals;
    SqlGlobalsClass& SqlGlobals;

private:
    // URL detection waits for the running sequence.
    bool UrlDetectionPending = false;
    void RunPendingUrlDetection();
    void AddDetectorSteps();
    // False, with the message, while the runner is busy.
    bool RunnerIsFree();
    template <class Action>
    void RunOne(int eventId);
};

}  // namespace qvn
