// A real pool with a recorder of the lint events, the globals the tasks read,
// and helpers that run a task to its end on the test program's event loop.
#pragma once

#include <gtest/gtest.h>

#include "features/lint/lint_action_class.h"
#include "features/lint/lint_results_event_class.h"
#include "project/state/app_state.h"
#include "project_php/globals_class.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace qvn_test {

// The pool is declared after the recorder and the globals, so it is destroyed before them.
class LintTaskTest : public ::testing::Test {
protected:
    LintTaskTest() : Globals(AppState, TagCacheFile, TagCacheSession) {
        Recorder.Listen(qvn::EVENT_LINT_RESULTS);
        Recorder.Listen(qvn::EVENT_LINT_SUMMARY);
        Recorder.Listen(qvn::EVENT_ACTION_COMPLETE);
        Pool.AddEventHandler(&Recorder);
    }
    // The recorder stays registered until the pool has shut down, so events from tasks that are
    // ending still have their handler.
    ~LintTaskTest() override {
        Pool.Shutdown();
        Pool.RemoveEventHandler(&Recorder);
    }

    // One source with "*.php" as its wildcard, so other files under the root, such as a rules
    // file, stay out of the lint.
    std::vector<qvn::SourceClass> PhpSources(const wxString& root) {
        qvn::SourceClass source;
        source.RootDirectory.AssignDir(root);
        source.SetIncludeWildcards("*.php");
        return {source};
    }

    // Runs a project lint over the directory to its end.
    void RunProject(const wxString& root, const qvn::LintOptionsClass& options, int maxErrorFiles = 100,
                    int timeoutMs = 60000) {
        auto* task = new qvn::LintActionClass(41, options, wxFileName(Dir.Join("rules.csv")));
        // Set before the task is queued, because the work may start on another thread at once. A
        // failed ASSERT below leaves this helper but not the calling test.
        task->MaxErrorFiles = maxErrorFiles;
        ASSERT_TRUE(task->Init(PhpSources(root), Globals));
        RunToEnd(task, timeoutMs);
    }

    void RunToEnd(qvn::ActionClass* task, int timeoutMs = 60000) {
        // Counting from the present value lets one test run several tasks without clearing the
        // recorder: with 1 completion recorded, the wait ends at 2.
        const size_t before = Recorder.Count(qvn::EVENT_ACTION_COMPLETE);
        Pool.Queue(task);
        ASSERT_TRUE(qvn_test::RunEventLoopUntil(
            [&] { return Recorder.Count(qvn::EVENT_ACTION_COMPLETE) == before + 1; }, timeoutMs));
        // Runs the loop a little longer, so that events still waiting when the completion arrives,
        // or an unwanted extra one, are recorded too.
        qvn_test::RunEventLoopFor(20);
    }

    std::vector<qvn::LintResultsEventClass*> Results() const {
        return Recorder.Of<qvn::LintResultsEventClass>(qvn::EVENT_LINT_RESULTS);
    }
    std::vector<qvn::LintResultsSummaryEventClass*> Summaries() const {
        return Recorder.Of<qvn::LintResultsSummaryEventClass>(qvn::EVENT_LINT_SUMMARY);
    }

    qvn_test::TempDirClass Dir{"lint-task"};
    qvn::AppStateClass AppState;
    wxFileName TagCacheFile;
    soci::session TagCacheSession;
    qvn::GlobalsClass Globals;
    qvn_test::EventRecorderClass Recorder;
    qvn::RunningThreadsClass Pool;
};

}  // namespace qvn_test
