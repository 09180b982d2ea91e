// The detector steps of a projects-updated sequence (config, database, URL,
// tags), the feature's own step classes on the sequence runner, over one
// source directory under a virtual host, on a fresh detectors.db: every
// shipped script once, one php-cli process at a time, from the start of the
// sequence to its completion event.
//
// Usage: detect_bench SOURCE_DIR HOST WORK_DIR
//          prints "runs N rows R seconds S"
// (N: the php processes started, R: the rows of the four tables afterwards).
// The detectors.db is WORK_DIR/detectors.db; the tag cache named to the
// scripts is WORK_DIR/tags.db, which need not exist.

#include <chrono>
#include <cstdio>
#include <string>

#include <soci/soci.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include "features/detector/detector_actions.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/events.h"
#include "project/files/projects.h"
#include "project/tasks/sequence_class.h"
#include "project/db/sqlite.h"
#include "project_php/globals_class.h"

using namespace qvn;

namespace {

// Counts the process starts of the steps and notes the sequence's end.
class SequenceWatchClass : public wxEvtHandler {
public:
    SequenceWatchClass() {
        Bind(EVENT_SEQUENCE_COMPLETE, [this](wxThreadEvent&) { Done = true; });
    }
    bool Done = false;
};

long long CountRows(const wxString& dbFile) {
    soci::session session;
    wxString error;
    if (!SqliteOpen(session, dbFile, error)) {
        std::fprintf(stderr, "%s\n", static_cast<const char*>(error.utf8_str()));
        return -1;
    }
    long long rows = 0;
    for (const char* table : {"url_tags", "detected_tags", "database_tags", "config_tags"}) {
        long long count = 0;
        session << std::string("SELECT COUNT(*) FROM ") + table, soci::into(count);
        rows += count;
    }
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer initializer;
    if (argc != 4) {
        std::fprintf(stderr, "usage: detect_bench SOURCE_DIR HOST WORK_DIR\n");
        return 2;
    }
    wxLog::SetActiveTarget(new wxLogStderr);
    const wxString sourceDir = wxString::FromUTF8(argv[1]);
    const wxString host = wxString::FromUTF8(argv[2]);
    const wxString work = wxString::FromUTF8(argv[3]);

    // The user's settings (and its private detector directories) in the work
    // directory; the shipped scripts from the build's assets.
    AssetDirectoriesClass dirs;
    dirs.WorkingDirectory = work;
    dirs.UserConfigDirectory = work;
    dirs.TempDirectory = work;
    SetAssetDirectories(dirs);

    AppStateClass appState;
    ProjectClass project;
    project.AddSource(sourceDir);
    appState.Projects.push_back(project);
    wxFileName tagCacheFile(work, "tags.db");
    soci::session tagCacheSession;
    GlobalsClass globals(appState, tagCacheFile, tagCacheSession);
    globals.DetectorCacheDbFileName = wxFileName(work, "detectors.db");
    globals.Environment.Php.PhpExecutablePath = "/usr/bin/php";
    globals.Environment.Php.Installed = true;
    globals.Environment.Apache.SetVirtualHostMapping(sourceDir, host);
    {
        if (globals.DetectorCacheDbFileName.FileExists()) {
            wxRemoveFile(globals.DetectorCacheDbFileName.GetFullPath());
        }
        soci::session session;
        wxString error;
        if (!SqliteOpen(session, globals.DetectorCacheDbFileName.GetFullPath(), error) ||
            !SqliteSqlScript(DetectorSqlSchemaAsset(), session, error)) {
            std::fprintf(stderr, "detectors.db: %s\n", static_cast<const char*>(error.utf8_str()));
            return 1;
        }
    }

    wxEventLoopBase* loop = wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop();
    wxEventLoopBase::SetActive(loop);
    RunningThreadsClass pool;
    SequenceWatchClass watch;
    pool.AddEventHandler(&watch);
    size_t runs = 0;
    {
        SequenceRunnerClass runner(pool);
        // The four steps as the feature adds them to a projects-updated sequence.
        auto* config = new ConfigTagDetectorActionClass(pool, ID_EVENT_ACTION_CONFIG_DETECTOR);
        auto* database = new DatabaseTagDetectorActionClass(pool, ID_EVENT_ACTION_DATABASE_DETECTOR);
        auto* url = new UrlTagDetectorActionClass(pool, ID_EVENT_ACTION_URL_DETECTOR);
        auto* tags = new TagDetectorActionClass(pool, ID_EVENT_ACTION_TAG_DETECTOR);
        const auto start = std::chrono::steady_clock::now();
        config->Init(globals);
        database->Init(globals);
        url->Init(globals);
        tags->Init(globals);
        runs = config->ParamsQueue.size() + database->ParamsQueue.size() + url->ParamsQueue.size() +
               tags->ParamsQueue.size();
        runner.AddStep(config);
        runner.AddStep(database);
        runner.AddStep(url);
        runner.AddStep(tags);
        runner.Run();
        while (!watch.Done) {
            wxAppConsole::GetInstance()->ProcessPendingEvents();
            if (!watch.Done) {
                loop->DispatchTimeout(1);
            }
        }
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        const long long rows = CountRows(globals.DetectorCacheDbFileName.GetFullPath());
        std::printf("runs %zu rows %lld seconds %.6f\n", runs, rows, seconds.count());
    }
    pool.Shutdown();
    pool.RemoveEventHandler(&watch);
    globals.Close();
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    wxEventLoopBase::SetActive(nullptr);
    delete loop;
    return runs > 0 ? 0 : 1;
}
