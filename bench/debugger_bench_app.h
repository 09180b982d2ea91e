// What the debugger benchmarks share: a home past the first run in a fresh
// temporary directory (assets linked, the debugger on an ephemeral port), and
// the run of the real application whose Run() is the benchmark.
#ifndef QVN_BENCH_DEBUGGER_BENCH_APP_H
#define QVN_BENCH_DEBUGGER_BENCH_APP_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <wx/wx.h>

#include "../tests/support/app_dirs.h"
#include "features/debugger/debugger_view_class.h"
#include "gui_bench.h"
#include "project/app/app_class.h"

namespace bench {

// Turns the event loop until the condition holds; false after the seconds.
inline bool PumpUntil(const std::function<bool()>& condition, double seconds) {
    auto start = std::chrono::steady_clock::now();
    while (!condition()) {
        if (Seconds(start) > seconds) {
            return false;
        }
        Pump();
    }
    return true;
}

// The application's debugger view; null before the views exist.
inline qvn::DebuggerViewClass* FindDebuggerView(qvn::AppClass& app) {
    for (qvn::FeatureViewClass* view : app.FeatureViews) {
        if (auto* debugger = dynamic_cast<qvn::DebuggerViewClass*>(view)) return debugger;
    }
    return nullptr;
}

// The menu command as the main window gets it.
inline void SendMenu(wxWindow* frame, int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    frame->ProcessWindowEvent(command);
}

// Makes the directories from the pattern (mkdtemp form), sets HOME, changes
// into its "work" directory and writes the settings; the root with a
// trailing "/", empty on failure.
inline std::string MakeDebuggerBenchRoot(const char* pattern) {
    std::string root = qvn_test::MakeAppDirectories(pattern, {"www"});
    std::filesystem::create_directory_symlink(QVN_SOURCE_DIR "/assets", root + "assets");
    setenv("HOME", (root + "home").c_str(), 1);
    if (chdir((root + "work").c_str()) != 0) {
        return std::string();
    }
    qvn_test::WriteSettingsBootstrap(root);
    std::ifstream version(QVN_SOURCE_DIR "/assets/version.txt");
    std::string versionText;
    std::getline(version, versionText);
    std::ofstream(root + "settings/quorvin.ini") << "CheckForUpdates=0\n[Changelog]\nLastVersion=" << versionText
                                                  << "\n[Debugger]\nPort=0\n";
    return root;
}

// Runs the application with the arguments (argv form) as RunApplicationBench
// does, then removes the root; Run's value, 2 without a display.
template <typename App>
int RunDebuggerBenchApp(App* app, std::vector<char*> args, const std::string& root) {
    const int result = RunApplicationBench(app, std::move(args));
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return result;
}

}  // namespace bench

#endif  // QVN_BENCH_DEBUGGER_BENCH_APP_H
