/*
 * Runs detector scripts as a chain of child processes driven by events. Init pairs each existing
 * source directory with each script of the kind and queues the accepted pairs; Execute starts the
 * first, and a completion, failure or timeout event moves on to the next until the queue is empty
 * and the step signals its end. Each kind keeps its own parameter queue beside the shared run
 * queue, and the two must grow and shrink together. Old rows are removed just before a process
 * starts, so that what it writes is kept.
 */
#include "features/detector/detector_actions.h"

#include <algorithm>

#include <soci/soci.h>
#include <wx/dir.h>
#include <wx/intl.h>
#include <wx/window.h>

#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/state/errors.h"
#include "project/db/sqlite.h"
#include "project_php/globals_class.h"
#include "project/tasks/task_events.h"

namespace qvn {

namespace {

// Looked for in the output of a failed process, to tell a PHP setup without the needed extensions
// from a script that broke.
const char* const EXTENSION_TEXT = "requires the PDO and pdo_sqlite PHP extensions.";

// The files below dir that are not hidden, sub-directories included, sorted.
std::vector<wxString> FilesBelow(const wxFileName& dir) {
    std::vector<wxString> files;
    if (!dir.DirExists()) {
        return files;
    }
    // Keeps wxWidgets from logging errors, such as for a sub-directory that cannot be read, during
    // the scan.
    wxLogNull quiet;
    wxArrayString found;
    // wxDIR_DIRS makes the scan descend into sub-directories, and leaving out wxDIR_HIDDEN keeps
    // hidden entries out.
    wxDir::GetAllFiles(dir.GetPath(), &found, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
    files.assign(found.begin(), found.end());
    // The order of a directory scan is not defined, so sorting is what makes the order of the runs
    // repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

// Whether a path names a file-system entry of any kind.
bool Exists(const wxFileName& dir) {
    return wxFileName::Exists(dir.GetPath(), wxFILE_EXISTS_ANY) || dir.DirExists();
}

// The process command id of each kind, reserved once.
int CommandIdOf(int& slot) {
    // Zero means not reserved yet. The slots are file-level variables, so a later step object of
    // the same kind gets the same id back.
    if (slot == 0) {
        slot = wxWindow::NewControlId();
    }
    return slot;
}

int UrlCommandId = 0;
int TagCommandId = 0;
int TemplateCommandId = 0;
int DatabaseCommandId = 0;
int ConfigCommandId = 0;

// The record fields that every kind fills the same way.
template <class Params>
void FillCommon(GlobalsClass& globals, const wxFileName& sourceDir, const wxFileName& script, Params& params) {
    // A template because the parameter records are separate types that share these field names.
    // Fields that only some kinds have, and the output database, are left to each Fill.
    params.PhpExecutablePath = globals.Environment.Php.PhpExecutablePath;
    params.PhpIncludePath = PhpDetectorsBaseAsset();
    params.ScriptName = script;
    params.SourceDir = sourceDir;
}

// Call this last in Fill: the argument vector and command line are computed here, so a field set
// on params afterwards would not reach the process.
template <class Params>
void ToRun(const Params& params, DetectorRunClass& run) {
    run.Argv = params.Argv();
    run.CmdLine = params.BuildCmdLine();
    run.SourceDir = params.SourceDir;
    run.Script = params.ScriptName.GetFullPath();
    run.OutputDb = params.OutputDbFileName;
}

}  // namespace

DetectorActionClass::DetectorActionClass(RunningThreadsClass& runningThreads, int eventId, int commandId)
    : SequenceStepClass(runningThreads, eventId), Process(*this), CommandId(commandId), Timeout(this) {
    // The command id bound here is the one RunNext hands to Process.Start, and the timer handler
    // is tied to this timer's own id, so other events of these types do not advance the chain.
    Bind(EVENT_PROCESS_COMPLETE, &DetectorActionClass::OnProcessComplete, this, commandId);
    Bind(EVENT_PROCESS_FAILED, &DetectorActionClass::OnProcessFailed, this, commandId);
    Bind(wxEVT_TIMER, &DetectorActionClass::OnTimeout, this, Timeout.GetId());
}

DetectorActionClass::~DetectorActionClass() { Timeout.Stop(); }

std::vector<wxString> DetectorActionClass::ScriptsOf(const wxFileName& globalDir, const wxFileName& localDir) {
    // Shipped scripts come first and the user's are appended, not merged: a file name present in
    // both directories yields two runs.
    std::vector<wxString> scripts = FilesBelow(globalDir);
    // When this fails, the shipped scripts are still returned, so detection goes on without the
    // user's directory.
    if (!MakePrivateDirectory(localDir.GetPath())) {
        EditorLogWarning(ERR_PHP_FRAMEWORK_DETECTION,
                         _("The user's detector directory is not private; its scripts are not run: ") +
                             localDir.GetPath());
        return scripts;
    }
    const std::vector<wxString> local = FilesBelow(localDir);
    scripts.insert(scripts.end(), local.begin(), local.end());
    return scripts;
}

bool DetectorActionClass::InitRuns(GlobalsClass& globals, const wxString& status) {
    if (globals.Environment.Php.NotInstalled()) {
        return false;
    }
    SetStatus(status);
    // Both queues are emptied together, because RunNext pops one entry from each for every run.
    Runs.clear();
    ClearParams();
    const std::vector<wxString> scripts = KindScripts();
    // The directory is the outer loop, so all scripts of one directory run in a row: 2 directories
    // and 3 scripts give up to 6 runs, the first 3 on the first directory.
    for (const wxFileName& sourceDir : globals.AppState->AllEnabledSourceDirectories()) {
        if (!Exists(sourceDir)) {
            continue;
        }
        for (const wxString& script : scripts) {
            DetectorRunClass run;
            if (Fill(globals, sourceDir, wxFileName(script), run)) {
                Runs.push_back(run);
            }
        }
    }
    return !Runs.empty();
}

void DetectorActionClass::Execute() {
    // If nothing could be started, Continue finds the queue empty and signals the end, so the
    // sequence does not wait for a process event that would never come.
    if (!RunNext()) {
        Continue();
    }
}

// Tries queued runs until one starts, logging each that does not. It returns true with one process
// under way, and false only once the queue is empty.
bool DetectorActionClass::RunNext() {
    while (!Runs.empty()) {
        // The run is copied before it is popped, because OnTimeout still needs its script and
        // directory while the process works.
        Current = Runs.front();
        Runs.pop_front();
        PopParams();
        // The status shows the last directory name, so /srv/www/shop gives "shop". A root path has
        // no directory parts, and Last() needs at least one.
        if (Current.SourceDir.GetDirCount() > 0) {
            SetStatus(StatusPrefix + Current.SourceDir.GetDirs().Last());
        }
        // Must come before the start: deleting later could remove rows the new process has already
        // written.
        DeleteStaleRows(Current);
        if (Process.Start(Current.Argv, wxFileName(), CommandId, Pid)) {
            // A TimeoutMs of zero or less leaves the run without a time limit.
            if (TimeoutMs > 0) {
                Timeout.StartOnce(TimeoutMs);
            }
            return true;
        }
        EditorLogError(ERR_PHP_BINARY_NOT_FOUND, Current.CmdLine);
    }
    return false;
}

// After one run: the next one, else the end of the step.
void DetectorActionClass::Continue() {
    // The timer is stopped first, so the finished run's limit does not carry over to the next
    // process.
    Timeout.Stop();
    Pid = 0;
    if (!RunNext()) {
        SignalEnd();
    }
}

void DetectorActionClass::OnProcessComplete(wxThreadEvent&) { Continue(); }

// A failure is logged and the chain goes on, so one broken script does not keep the remaining ones
// from running.
void DetectorActionClass::OnProcessFailed(wxThreadEvent& event) {
    const wxString output = event.GetString();
    if (output.Contains(EXTENSION_TEXT)) {
        EditorLogError(ERR_MISSING_PHP_EXTENSIONS, output);
    } else {
        EditorLogErrorFix(output, _("There is an unexpected error in the detector. Was it modified?"));
    }
    Continue();
}

void DetectorActionClass::OnTimeout(wxTimerEvent&) {
    if (Pid != 0) {
        Process.Stop(Pid);
        // Logged before Continue, because RunNext replaces Current with the next run.
        EditorLogError(ERR_PHP_FRAMEWORK_DETECTION, _("The detector took too long and was stopped: ") +
                                                        Current.Script + " " + Current.SourceDir.GetPath());
    }
    Continue();
}

void DetectorActionClass::DeleteStaleRows(const DetectorRunClass& run) {
    if (run.OutputDb.empty()) {
        return;
    }
    // The key says what has been cleaned: "*" for a whole table, else the directory path with its
    // trailing separator, such as /srv/shop/, which is also the value compared with
    // sources.directory below.
    const wxString key = WipesWholeTable() ? wxString("*") : run.SourceDir.GetPathWithSep();
    // Several scripts run on one directory. Without this check the second script's run would
    // delete the rows the first had just added.
    if (std::find(CleanedDirs.begin(), CleanedDirs.end(), key) != CleanedDirs.end()) {
        return;
    }
    // Recorded before the database is opened, so a failed open or delete is logged once and not
    // tried again for the directory's other scripts.
    CleanedDirs.push_back(key);
    // The session is local, so its connection is closed again before RunNext starts the process.
    soci::session session;
    wxString error;
    if (!SqliteOpen(session, run.OutputDb, error)) {
        EditorLogError(ERR_TAG_CACHE_READ, error);
        return;
    }
    SqliteSetBusyTimeout(session, 5000);
    try {
        const std::string table(Table().utf8_str());
        if (WipesWholeTable()) {
            session << "DELETE FROM " + table;
        } else {
            const std::string directory(key.utf8_str());
            // The directory is bound as a parameter, so quotes in a path cannot break the
            // statement. A table name cannot be bound in SQL, so it is joined in from Table().
            session << "DELETE FROM " + table +
                           " WHERE source_id IN (SELECT source_id FROM sources WHERE directory = ?)",
                soci::use(directory);
        }
    } catch (const std::exception& e) {
        EditorLogError(ERR_TAG_CACHE_READ, wxString::FromUTF8(e.what()));
    }
}

// URL routes: only directories under a virtual host.
UrlTagDetectorActionClass::UrlTagDetectorActionClass(RunningThreadsClass& runningThreads, int eventId)
    : DetectorActionClass(runningThreads, eventId, CommandIdOf(UrlCommandId)) {
    StatusPrefix = _("Url Tag Detect / ");
}
bool UrlTagDetectorActionClass::Init(GlobalsClass& globals) { return InitRuns(globals, _("Url Tag Detect")); }
std::vector<wxString> UrlTagDetectorActionClass::DetectorScripts() {
    return ScriptsOf(UrlTagDetectorsGlobalAsset(), UrlTagDetectorsLocalAsset());
}
wxString UrlTagDetectorActionClass::Table() const { return "url_tags"; }
bool UrlTagDetectorActionClass::Fill(GlobalsClass& globals, const wxFileName& sourceDir, const wxFileName& script,
                                     DetectorRunClass& run) {
    UrlDetectorParamsClass params;
    FillCommon(globals, sourceDir, script, params);
    params.ResourceDbFileName = *globals.TagCacheDbFileName;
    params.RootUrl = globals.Environment.Apache.GetUrl(sourceDir.GetPath(wxPATH_GET_VOLUME));
    params.OutputDbFileName = globals.DetectorCacheDbFileName.GetFullPath();
    // A directory without a root URL is skipped. The return comes before ParamsQueue is touched,
    // so a rejected pair leaves no entry in either queue.
    if (params.RootUrl.empty()) {
        return false;
    }
    ParamsQueue.push_back(params);
    ToRun(params, run);
    return true;
}

TagDetectorActionClass::TagDetectorActionClass(RunningThreadsClass& runningThreads, int eventId)
    : DetectorActionClass(runningThreads, eventId, CommandIdOf(TagCommandId)) {
    StatusPrefix = _("Tag Detection / ");
}
bool TagDetectorActionClass::Init(GlobalsClass& globals) { return InitRuns(globals, _("Tag Detection")); }
std::vector<wxString> TagDetectorActionClass::DetectorScripts() {
    return ScriptsOf(TagDetectorsGlobalAsset(), TagDetectorsLocalAsset());
}
wxString TagDetectorActionClass::Table() const { return "detected_tags"; }
// Accepts every script and directory pair. Its record adds the tag cache as a resource database,
// and its results go to the detector cache.
bool TagDetectorActionClass::Fill(GlobalsClass& globals, const wxFileName& sourceDir, const wxFileName& script,
                                  DetectorRunClass& run) {
    TagDetectorParamsClass params;
    FillCommon(globals, sourceDir, script, params);
    params.ResourceDbFileName = *globals.TagCacheDbFileName;
    params.OutputDbFileName = globals.DetectorCacheDbFileName.GetFullPath();
    ParamsQueue.push_back(params);
    ToRun(params, run);
    return true;
}

TemplateFileTagsDetectorActionClass::TemplateFileTagsDetectorActionClass(RunningThreadsClass& runningThreads,
                                                                         int eventId)
    : DetectorActionClass(runningThreads, eventId, CommandIdOf(TemplateCommandId)) {
    StatusPrefix = _("Template File Tag Detect / ");
}
bool TemplateFileTagsDetectorActionClass::Init(GlobalsClass& globals) {
    return InitRuns(globals, _("Template File Tags Detect"));
}
std::vector<wxString> TemplateFileTagsDetectorActionClass::DetectorScripts() {
    return ScriptsOf(TemplateFilesDetectorsGlobalAsset(), TemplateFilesDetectorsLocalAsset());
}
bool TemplateFileTagsDetectorActionClass::Fill(GlobalsClass& globals, const wxFileName& sourceDir,
                                               const wxFileName& script, DetectorRunClass& run) {
    // A script that vanished after the directory scan is dropped here, before anything is queued.
    if (!script.FileExists()) {
        return false;
    }
    TemplateFilesDetectorParamsClass params;
    FillCommon(globals, sourceDir, script, params);
    // The detector cache is both an input and the output for this kind, so its scripts are handed
    // the same file twice.
    params.DetectorDbFileName = globals.DetectorCacheDbFileName;
    params.OutputDbFileName = globals.DetectorCacheDbFileName.GetFullPath();
    ParamsQueue.push_back(params);
    ToRun(params, run);
    return true;
}

DatabaseTagDetectorActionClass::DatabaseTagDetectorActionClass(RunningThreadsClass& runningThreads, int eventId)
    : DetectorActionClass(runningThreads, eventId, CommandIdOf(DatabaseCommandId)) {
    StatusPrefix = _("DB Detect / ");
}
bool DatabaseTagDetectorActionClass::Init(GlobalsClass& globals) { return InitRuns(globals, _("DB Detect")); }
std::vector<wxString> DatabaseTagDetectorActionClass::DetectorScripts() {
    return ScriptsOf(DatabaseTagDetectorsGlobalAsset(), DatabaseTagDetectorsLocalAsset());
}
wxString DatabaseTagDetectorActionClass::Table() const { return "database_tags"; }
// Needs no resource database: beyond the common fields the record only names the detector cache as
// output.
bool DatabaseTagDetectorActionClass::Fill(GlobalsClass& globals, const wxFileName& sourceDir,
                                          const wxFileName& script, DetectorRunClass& run) {
    DatabaseDetectorParamsClass params;
    FillCommon(globals, sourceDir, script, params);
    params.OutputDbFileName = globals.DetectorCacheDbFileName.GetFullPath();
    ParamsQueue.push_back(params);
    ToRun(params, run);
    return true;
}

ConfigTagDetectorActionClass::ConfigTagDetectorActionClass(RunningThreadsClass& runningThreads, int eventId)
    : DetectorActionClass(runningThreads, eventId, CommandIdOf(ConfigCommandId)) {
    StatusPrefix = _("Config Tag Detector / ");
}
bool ConfigTagDetectorActionClass::Init(GlobalsClass& globals) {
    return InitRuns(globals, _("Config Tag Detector"));
}
std::vector<wxString> ConfigTagDetectorActionClass::DetectorScripts() {
    return ScriptsOf(ConfigTagDetectorsGlobalAsset(), ConfigTagDetectorsLocalAsset());
}
wxString ConfigTagDetectorActionClass::Table() const { return "config_tags"; }
// Set up like the database kind, with the output database as the only field beyond the common
// ones.
bool ConfigTagDetectorActionClass::Fill(GlobalsClass& globals, const wxFileName& sourceDir,
                                        const wxFileName& script, DetectorRunClass& run) {
    ConfigDetectorParamsClass params;
    FillCommon(globals, sourceDir, script, params);
    params.OutputDbFileName = globals.DetectorCacheDbFileName.GetFullPath();
    ParamsQueue.push_back(params);
    ToRun(params, run);
    return true;
}

}  // namespace qvn
