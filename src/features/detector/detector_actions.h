// The sequence steps that fill the detector database, one per kind: each runs
// every script of its kind once for every existing enabled source directory,
// one php-cli process at a time, started from an argument vector.
//
// Before the first run on a directory the step deletes that directory's rows
// of its kind's table (the template-files step: every row of its table), so
// that a route whose method is gone does not stay behind. A run that cannot
// be started is logged and the next one starts; a run longer than TimeoutMs
// is stopped (its process group gets SIGTERM, then SIGKILL), logged with its
// script and directory, and the next one starts. The step always ends with
// SignalEnd.
//
// Threads: GUI thread only; the process ends arrive as events.
#pragma once

#include <deque>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>

#include "features/detector/detector_params.h"
#include "project/tasks/process_with_heartbeat_class.h"
#include "project/tasks/sequence_class.h"

namespace qvn {

class GlobalsClass;

enum {
    ID_EVENT_ACTION_URL_DETECTOR = 26004,
    ID_EVENT_ACTION_TEMPLATE_FILE_DETECTOR = 26006,
    ID_EVENT_ACTION_TAG_DETECTOR = 26008,
    ID_EVENT_ACTION_DATABASE_DETECTOR = 26009,
    ID_EVENT_ACTION_CONFIG_DETECTOR = 26010,
};

// One queued run as the base starts it.
struct DetectorRunClass {
    std::vector<wxString> Argv;
    wxString CmdLine;
    wxFileName SourceDir;
    wxString Script;
    wxString OutputDb;
};

// What every kind's step shares: the process, the run order, the handlers.
class DetectorActionClass : public wxEvtHandler, public SequenceStepClass {
public:
    static constexpr int DETECTOR_RUN_TIMEOUT_MS = 60000;

    DetectorActionClass(RunningThreadsClass& runningThreads, int eventId, int commandId);
    ~DetectorActionClass() override;

    void Execute() override;
    // Starts the front run; false when the queue is empty or that run could
    // not be started (it is then logged and dropped).
    bool RunNext();

    void OnProcessComplete(wxThreadEvent& event);
    void OnProcessFailed(wxThreadEvent& event);
    void OnTimeout(wxTimerEvent& event);

    // Every non-hidden file below the shipped directory, then below the
    // user's own (when that is a private directory), each sorted by path.
    static std::vector<wxString> ScriptsOf(const wxFileName& globalDir, const wxFileName& localDir);

    // How long one run may take before it is stopped.
    int TimeoutMs = DETECTOR_RUN_TIMEOUT_MS;

    ProcessWithHeartbeatClass Process;

protected:
    // Fills Runs from Init: common checks, status, then one record per
    // existing source directory and script, through Fill.
    bool InitRuns(GlobalsClass& globals, const wxString& status);
    // The kind's record for one script and directory; false skips it.
    virtual bool Fill(GlobalsClass& globals, const wxFileName& sourceDir, const wxFileName& script,
                      DetectorRunClass& run) = 0;
    virtual std::vector<wxString> KindScripts() = 0;
    // The table whose rows of a directory go before its first run.
    virtual wxString Table() const = 0;
    // Whether the whole table goes, not only the directory's rows.
    virtual bool WipesWholeTable() const { return false; }
    // Keep the kind's ParamsQueue in step with Runs.
    virtual void PopParams() = 0;
    virtual void ClearParams() = 0;

    std::deque<DetectorRunClass> Runs;
    wxString StatusPrefix;

private:
    void Continue();
    void DeleteStaleRows(const DetectorRunClass& run);

    int CommandId;
    long Pid = 0;
    DetectorRunClass Current;
    std::vector<wxString> CleanedDirs;
    wxTimer Timeout;
};

// The kind steps: ParamsQueue holds the kind's records; Init fills it and
// returns whether something is queued.
#define QVN_DETECTOR_ACTION(NAME, PARAMS)                                                      \
    class NAME : public DetectorActionClass {                                                  \
    public:                                                                                    \
        NAME(RunningThreadsClass& runningThreads, int eventId);                                \
        bool Init(GlobalsClass& globals);                                                      \
        std::vector<wxString> DetectorScripts();                                               \
        std::deque<PARAMS> ParamsQueue;                                                        \
                                                                                               \
    protected:                                                                                 \
        bool Fill(GlobalsClass& globals, const wxFileName& sourceDir, const wxFileName& script, \
                  DetectorRunClass& run) override;                                             \
        std::vector<wxString> KindScripts() override { return DetectorScripts(); }            \
        wxString Table() const override;                                                       \
        void PopParams() override { ParamsQueue.pop_front(); }                                 \
        void ClearParams() override { ParamsQueue.clear(); }                                   \
    };

QVN_DETECTOR_ACTION(UrlTagDetectorActionClass, UrlDetectorParamsClass)
QVN_DETECTOR_ACTION(TagDetectorActionClass, TagDetectorParamsClass)
QVN_DETECTOR_ACTION(DatabaseTagDetectorActionClass, DatabaseDetectorParamsClass)
QVN_DETECTOR_ACTION(ConfigTagDetectorActionClass, ConfigDetectorParamsClass)

class TemplateFileTagsDetectorActionClass : public DetectorActionClass {
public:
    TemplateFileTagsDetectorActionClass(RunningThreadsClass& runningThreads, int eventId);
    bool Init(GlobalsClass& globals);
    std::vector<wxString> DetectorScripts();
    std::deque<TemplateFilesDetectorParamsClass> ParamsQueue;

protected:
    bool Fill(GlobalsClass& globals, const wxFileName& sourceDir, const wxFileName& script,
              DetectorRunClass& run) override;
    std::vector<wxString> KindScripts() override { return DetectorScripts(); }
    wxString Table() const override { return "template_file_tags"; }
    bool WipesWholeTable() const override { return true; }
    void PopParams() override { ParamsQueue.pop_front(); }
    void ClearParams() override { ParamsQueue.clear(); }
};

#undef QVN_DETECTOR_ACTION

}  // namespace qvn
