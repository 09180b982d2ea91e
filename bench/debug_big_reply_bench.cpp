// One big DBGp reply through the real application: the listener, the
// dispatcher and the variables page, with a PHP stand-in for the engine (its
// memory is its own). The engine stops twice; at the second stop the locals'
// reply is BYTES long. Measured in this process: the resident size before
// the step, the peak from the step until the variable shows (peak reset
// through /proc/self/clear_refs), and the resident size once the session's
// views are cleared. Prints
//   reply BYTES PEAK_FACTOR AFTER_FACTOR
// (the increases over the reply's size). Usage:
//   debug_big_reply_bench ENGINE_PHP BYTES   (under xvfb-run -a)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/wx.h>

#include "../tests/support/app_dirs.h"
#include "features/debugger/debugger_feature_class.h"
#include "features/debugger/debugger_panel_class.h"
#include "features/debugger/debugger_variable_panel_class.h"
#include "features/debugger/debugger_view_class.h"
#include "debugger_bench_app.h"
#include "gui_bench.h"
#include "main/single_project_app_class.h"
#include "project/app/app_class.h"

// Drives the debugger through two stops and turns three memory readings into growth per reply
// byte. main resolves the engine path, prepares a temporary home with a small PHP script and hands
// the application to the shared runner. Run then starts the listener, reads its port from the log
// panel, spawns the engine as a child process and pumps the event loop until the expected locals
// appear in the tree. The readings depend on order: baseline, peak reset, step, peak, stop, final
// size.
extern char** environ;

namespace {

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            return std::stol(line.substr(prefix.size()));
        }
    }
    return -1;
}

// Looks only at the direct children of the locals item and compares column 0, so a nested member
// of the same name does not count.
bool HasLocal(qvn::DebuggerPanelClass* panel, const wxString& name) {
    wxTreeListCtrl* tree = panel->VariablePanel->VariablesTree;
    for (wxTreeListItem item = tree->GetFirstChild(panel->VariablePanel->LocalVariablesItem); item.IsOk();
         item = tree->GetNextSibling(item)) {
        if (tree->GetItemText(item, 0) == name) {
            return true;
        }
    }
    return false;
}

class BenchAppClass : public qvn::SingleProjectAppClass {
public:
    std::string Engine, Script;
    long Bytes = 1000000;
    int Result = 1;

    qvn::DebuggerViewClass* View() { return bench::FindDebuggerView(App); }

    void Menu(int id) { bench::SendMenu(GetTopWindow(), id); }

    // Returns 0 while the panel or the log line is absent, which lets Run poll it. The 18 skipped
    // characters are the length of the searched text, so "listening on port 9003 " yields 9003.
    int ListeningPort(qvn::DebuggerViewClass* view) {
        qvn::DebuggerPanelClass* panel = view->FindDebuggerPanel();
        wxString log = panel ? panel->LogPanel->LogText->GetValue() : wxString();
        long value = 0;
        int at = log.Find("listening on port ");
        return at != wxNOT_FOUND && log.Mid(at + 18).BeforeFirst(' ').ToLong(&value) ? static_cast<int>(value) : 0;
    }

    int Run() {
        qvn::DebuggerViewClass* view = nullptr;
        if (!bench::PumpUntil([&] { return IsAppReady && (view = View()); }, 20)) {
            std::fprintf(stderr, "the application did not start\n");
            return 1;
        }
        Menu(qvn::ID_DEBUGGER_START);
        int port = 0;
        if (!bench::PumpUntil([&] { return (port = ListeningPort(view)) > 0; }, 10)) {
            std::fprintf(stderr, "the listener did not start\n");
            return 1;
        }
        // Named strings, because argv holds pointers into them that must stay valid through the
        // spawn.
        std::string portText = std::to_string(port), bytesText = std::to_string(Bytes), uri = "file://" + Script;
        std::vector<char*> argv = {const_cast<char*>("php"), const_cast<char*>("-n"),
                                   const_cast<char*>("-dmemory_limit=-1"), Engine.data(), portText.data(),
                                   bytesText.data(), uri.data(), nullptr};
        pid_t engine = -1;
        if (posix_spawnp(&engine, "php", nullptr, nullptr, argv.data(), environ) != 0) {
            return 1;
        }
        qvn::DebuggerPanelClass* panel = nullptr;
        // The second wait lets queued commands finish, so that their work falls before the
        // baseline and not into the measured step.
        bool stopped = bench::PumpUntil([&] { return (panel = view->FindDebuggerPanel()) && HasLocal(panel, "$small"); }, 20) &&
                       bench::PumpUntil([&] { return view->Feature.CommandQueue->Size() == 0; }, 10);
        for (int i = 0; i < 50; ++i) bench::Pump();
        const long before = StatusKb("VmRSS");
        // The temporary stream is flushed and closed at the end of this statement, so VmHWM
        // restarts from the current resident size before the step is sent.
        std::ofstream("/proc/self/clear_refs") << "5";
        Menu(qvn::ID_DEBUGGER_STEP_OVER);
        // Testing stopped first keeps HasLocal from running with a panel that was never found.
        bool shown = stopped && bench::PumpUntil([&] { return HasLocal(panel, "$big"); }, 60);
        bench::PumpUntil([&] { return view->Feature.CommandQueue->Size() == 0; }, 10);
        for (int i = 0; i < 50; ++i) bench::Pump();
        // Read before the stop command, so the peak covers only the step and the display of its
        // variables.
        const long peak = StatusKb("VmHWM");
        Menu(qvn::ID_DEBUGGER_STOP);
        for (int i = 0; i < 100; ++i) bench::Pump();
        const long after = StatusKb("VmRSS");
        int status = 0;
        // The engine is ended and reaped before the failure check, so no child is left behind on
        // either path.
        kill(engine, SIGTERM);
        waitpid(engine, &status, 0);
        if (!shown) {
            std::fprintf(stderr, "the big variable did not show\n");
            return 1;
        }
        const double size = static_cast<double>(Bytes);
        // The readings are in kB: a rise of 4000 kB for 1000000 bytes prints 4.10.
        std::printf("reply %ld %.2f %.2f\n", Bytes, (peak - before) * 1024.0 / size, (after - before) * 1024.0 / size);
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: debug_big_reply_bench ENGINE_PHP BYTES\n");
        return 2;
    }
    // Made absolute first, since preparing the root changes the working directory and would break
    // a relative path.
    const std::string engine = std::filesystem::absolute(argv[1]).string();
    std::string root = bench::MakeDebuggerBenchRoot("/tmp/quorvin-big-reply-XXXXXX");
    if (root.empty()) {
        return 2;
    }
    std::string script = root + "www/big.php";
    std::ofstream(script) << "<?php\n$small = 'small';\n$big = str_repeat('x', 100);\n$done = 1;\n";

    auto* app = new BenchAppClass();
    app->Engine = engine;
    app->Script = script;
    // atol gives 0 for text that is no number; the floor of 1000 also keeps the later division
    // away from zero.
    app->Bytes = std::max(1000L, std::atol(argv[2]));
    return bench::RunDebuggerBenchApp(app, {argv[0]}, root);
}
