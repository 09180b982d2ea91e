// Shared pieces of the explorer tests: a pool that runs one task to its end
// and keeps its result events, and the fixture names that file names must
// survive (blanks, quotes, a newline, a leading "-", non-ASCII letters).
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "features/explorer/explorer_file_system_action_class.h"
#include "features/explorer/explorer_modify_action_class.h"
#include "project/tasks/action_class.h"
#include "support/event_loop.h"

namespace qvn_test {

inline const std::vector<std::string>& OddNames() {
    static const std::vector<std::string> names = {"with blank.php", "quo\"te's.php", "new\nline.php", "-leading.php",
                                                   "\xc3\xa9t\xc3\xa9.php"};
    return names;
}

inline wxString Utf8(const std::string& text) { return wxString::FromUTF8(text.c_str()); }

// Runs tasks one at a time and records what they post.
class TaskRunnerClass {
public:
    TaskRunnerClass() {
        Recorder.Listen(qvn::EVENT_EXPLORER_LISTING);
        Recorder.Listen(qvn::EVENT_EXPLORER_MODIFY_COMPLETE);
        Recorder.Listen(qvn::EVENT_ACTION_COMPLETE);
        Pool.SetMaxThreads(1);
        Pool.AddEventHandler(&Recorder);
    }
    ~TaskRunnerClass() {
        Pool.Shutdown();
        Pool.RemoveEventHandler(&Recorder);
    }

    // Queues the task and waits for its completion event.
    void Run(qvn::ActionClass* task) {
        size_t before = Recorder.Count(qvn::EVENT_ACTION_COMPLETE);
        Pool.Queue(task);
        ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(qvn::EVENT_ACTION_COMPLETE) > before; }));
        RunEventLoopFor(10);
    }

    std::vector<qvn::ExplorerEventClass*> Listings() const {
        return Recorder.Of<qvn::ExplorerEventClass>(qvn::EVENT_EXPLORER_LISTING);
    }
    std::vector<qvn::ExplorerModifyEventClass*> Modifications() const {
        return Recorder.Of<qvn::ExplorerModifyEventClass>(qvn::EVENT_EXPLORER_MODIFY_COMPLETE);
    }

    EventRecorderClass Recorder;
    qvn::RunningThreadsClass Pool;
};

inline std::vector<wxString> FullNames(const std::vector<wxFileName>& names) {
    std::vector<wxString> result;
    for (const wxFileName& name : names) {
        result.push_back(name.GetFullName());
    }
    return result;
}

inline std::vector<wxString> LastDirs(const std::vector<wxFileName>& dirs) {
    std::vector<wxString> result;
    for (const wxFileName& dir : dirs) {
        result.push_back(dir.GetDirs().Last());
    }
    return result;
}

}  // namespace qvn_test
