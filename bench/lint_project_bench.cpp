// The project lint task over a tree, as the lint view queues it: every check,
// PHP 5.4, on a real pool, from Queue to its completion event. The stop after
// 101 files with errors is lifted so that every file is walked.
//
// Usage: lint_project_bench ROOT
//          prints "files N errors E records R seconds S"
#include <chrono>
#include <cstdio>
#include <thread>

#include <wx/app.h>
#include <wx/init.h>

#include "features/lint/lint_action_class.h"
#include "features/lint/lint_results_event_class.h"
#include "project/state/app_state.h"
#include "project_php/globals_class.h"

using namespace qvn;

namespace {

// Counts what the task posts; its events are handled on this thread.
class CounterClass : public wxEvtHandler {
public:
    CounterClass() {
        Bind(EVENT_LINT_RESULTS, [this](LintResultsEventClass& event) { Records += event.LintResults.size(); });
        Bind(EVENT_LINT_SUMMARY, [this](LintResultsSummaryEventClass& event) {
            Files = event.TotalFiles;
            Errors = event.ErrorFiles;
        });
        Bind(EVENT_ACTION_COMPLETE, [this](ActionEventClass&) { Done = true; });
    }
    size_t Records = 0;
    int Files = 0;
    int Errors = 0;
    bool Done = false;
};

}  // namespace

int main(int argc, char** argv) {
    wxInitializer initializer;
    if (argc != 2) {
        std::fprintf(stderr, "usage: lint_project_bench ROOT\n");
        return 2;
    }
    AppStateClass appState;
    wxFileName tagCacheFile;
    soci::session tagCacheSession;
    GlobalsClass globals(appState, tagCacheFile, tagCacheSession);
    globals.Environment.Php.Version = dabrin::PHP_54;
    LintOptionsClass options;
    options.CheckUninitializedVariables = true;
    options.CheckUnknownIdentifiers = true;
    options.CheckFunctionArgumentCount = true;
    SourceClass source;
    source.RootDirectory.AssignDir(wxString::FromUTF8(argv[1]));
    source.SetIncludeWildcards("*.php");

    CounterClass counter;
    RunningThreadsClass pool;
    pool.SetMaxThreads(1);
    pool.AddEventHandler(&counter);
    auto* task = new LintActionClass(1, options, wxFileName("/nonexistent/lint_suppressions.csv"));
    task->MaxErrorFiles = 1 << 30;
    task->Init({source}, globals);
    const auto start = std::chrono::steady_clock::now();
    pool.Queue(task);
    while (!counter.Done) {
        if (wxAppConsole* app = wxAppConsole::GetInstance()) {
            app->ProcessPendingEvents();
        }
        if (!counter.Done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    pool.Shutdown();
    pool.RemoveEventHandler(&counter);
    std::printf("files %d errors %d records %zu seconds %.6f\n", counter.Files, counter.Errors, counter.Records,
                seconds.count());
    return counter.Files > 0 ? 0 : 1;
}
