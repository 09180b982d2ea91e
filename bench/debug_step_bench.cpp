// Stepping with the real application and real Xdebug: the loop script opened
// with -f, a breakpoint toggled in the loop, Debug > Start, PHP started with
// a fixed small environment; then N Step Over commands, each timed from the
// command to the stack panel showing the new line; the next one is sent
// once both variable contexts have been shown. The moment the panel shows the
// line is taken before the next event the loop handles (StackWatchClass), not
// when the loop has drained its queue: that turn also handles the variables'
// replies arriving meanwhile. Prints
//   ours P50_SECONDS P99_SECONDS
// Usage: debug_step_bench LOOP_SCRIPT [STEPS]   (under xvfb-run -a)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>
#include <wx/wx.h>

#include "../tests/support/app_dirs.h"
#include "../tests/support/dbgp_driver.h"
#include "features/debugger/dbgp_events.h"
#include "features/debugger/debugger_feature_class.h"
#include "features/debugger/debugger_panel_class.h"
#include "features/debugger/debugger_variable_panel_class.h"
#include "features/debugger/debugger_view_class.h"
#include "debugger_bench_app.h"
#include "gui_bench.h"
#include "main/single_project_app_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/events.h"

namespace {

// Counts the replies that reach the debugger's pool handlers.
class ReplyCounterClass : public wxEvtHandler {
public:
    ReplyCounterClass() {
        Bind(qvn::EVENT_DBGP_CONTEXT_GET, [this](qvn::DbgpContextGetEventClass& event) {
            ++Contexts;
            event.Skip();
        });
        Bind(qvn::EVENT_DBGP_STACK_GET, [this](qvn::DbgpStackGetEventClass& event) {
            StackAt = std::chrono::steady_clock::now();
            event.Skip();
        });
        Bind(qvn::EVENT_DBGP_CONTINUE, [this](qvn::DbgpContinueEventClass& event) {
            ContinueAt = std::chrono::steady_clock::now();
            event.Skip();
        });
    }
    int Contexts = 0;
    std::chrono::steady_clock::time_point StackAt, ContinueAt;
};

// Notes the first moment the stack panel shows a line other than Before.
// Checked before each event the loop handles once a stack reply has been
// seen, so that the time does not wait for the rest of the loop's turn.
class StackWatchClass : public wxEventFilter {
public:
    std::function<wxString()> Line;
    wxString Before;
    bool IsTiming = false;
    bool IsArmed = false;
    bool IsShown = false;
    std::chrono::steady_clock::time_point ShownAt;

    void Start(const wxString& before) {
        Before = before;
        IsTiming = true;
        IsArmed = IsShown = false;
    }

    int FilterEvent(wxEvent& event) override {
        if (!IsTiming || IsShown) {
            return Event_Skip;
        }
        if (event.GetEventType() == qvn::EVENT_DBGP_STACK_GET) {
            IsArmed = true;
        }
        if (IsArmed && Line() != Before) {
            IsShown = true;
            ShownAt = std::chrono::steady_clock::now();
        }
        return Event_Skip;
    }
};

class BenchAppClass : public qvn::SingleProjectAppClass {
public:
    std::string Script;
    int Steps = 1000;
    int Result = 1;

    qvn::DebuggerViewClass* View() { return bench::FindDebuggerView(App); }

    void Menu(int id) { bench::SendMenu(GetTopWindow(), id); }

    static wxString StackLine(qvn::DebuggerStackPanelClass* stack) {
        return stack && stack->StackList->GetItemCount() > 0 ? stack->StackList->GetItemText(0, 1) : wxString();
    }

    int Run() {
        qvn::DebuggerViewClass* view = nullptr;
        qvn::CodeControlClass* editor = nullptr;
        wxString script = wxString::FromUTF8(Script);
        if (!bench::PumpUntil([&] { return IsAppReady && (view = View()) && (editor = view->FindCodeControl(script)); },
                       20)) {
            std::fprintf(stderr, "the application did not open the script\n");
            return 1;
        }
        editor->SetFocus();
        bench::PumpUntil([&] { return view->GetCurrentCodeControl() == editor; }, 5);
        editor->GotoLine(5);
        Menu(qvn::ID_DEBUGGER_TOGGLE_BREAKPOINT);
        Menu(qvn::ID_DEBUGGER_START);
        int port = 0;
        bench::PumpUntil([&] {
            qvn::DebuggerPanelClass* panel = view->FindDebuggerPanel();
            wxString log = panel ? panel->LogPanel->LogText->GetValue() : wxString();
            long value = 0;
            int at = log.Find("listening on port ");
            if (at != wxNOT_FOUND && log.Mid(at + 18).BeforeFirst(' ').ToLong(&value)) port = value;
            return port > 0;
        }, 10);
        if (port <= 0) {
            std::fprintf(stderr, "the listener did not start\n");
            return 1;
        }
        ReplyCounterClass counter;
        view->Feature.RunningThreads.AddEventHandler(&counter);
        qvn_test::XdebugProcessClass php(Script, port, "", "/dev/null", false);
        qvn::DebuggerStackPanelClass* stack = nullptr;
        if (!bench::PumpUntil([&] { return (stack = view->FindStackPanel()) && StackLine(stack) == "6" && counter.Contexts >= 2; },
                       20)) {
            std::fprintf(stderr, "the script did not stop at the breakpoint\n");
            view->Feature.RunningThreads.RemoveEventHandler(&counter);
            return 1;
        }
        StackWatchClass watch;
        watch.Line = [&] { return StackLine(stack); };
        wxEvtHandler::AddFilter(&watch);
        std::vector<double> times;
        for (int step = 0; step < Steps; ++step) {
            wxString before = StackLine(stack);
            int contexts = counter.Contexts;
            watch.Start(before);
            auto start = std::chrono::steady_clock::now();
            Menu(qvn::ID_DEBUGGER_STEP_OVER);
            if (!bench::PumpUntil([&] { return StackLine(stack) != before; }, 10)) {
                std::fprintf(stderr, "step %d did not arrive\n", step);
                break;
            }
            auto end = std::chrono::steady_clock::now();
            watch.IsTiming = false;
            times.push_back(std::chrono::duration<double>((watch.IsShown ? watch.ShownAt : end) - start).count());
            if (getenv("QVN_BENCH_DETAIL")) {
                std::fprintf(stderr, "continue %.6f stack %.6f shown %.6f drained %.6f\n",
                             std::chrono::duration<double>(counter.ContinueAt - start).count(),
                             std::chrono::duration<double>(counter.StackAt - start).count(), times.back(),
                             std::chrono::duration<double>(end - start).count());
            }
            bench::PumpUntil([&] { return counter.Contexts >= contexts + 2; }, 10);
            bench::Pump();
        }
        wxEvtHandler::RemoveFilter(&watch);
        view->Feature.RunningThreads.RemoveEventHandler(&counter);
        Menu(qvn::ID_DEBUGGER_STOP);
        php.Kill();
        if (times.size() != static_cast<size_t>(Steps)) {
            return 1;
        }
        std::sort(times.begin(), times.end());
        std::printf("ours %.6f %.6f\n", times[times.size() / 2], times[(times.size() * 99) / 100]);
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: debug_step_bench LOOP_SCRIPT [STEPS]\n");
        return 2;
    }
    const std::string source = std::filesystem::absolute(argv[1]).string();
    std::string root = bench::MakeDebuggerBenchRoot("/tmp/quorvin-debug-bench-XXXXXX");
    if (root.empty()) {
        return 2;
    }
    std::string script = root + "www/loop.php";
    std::filesystem::copy_file(source, script);

    auto* app = new BenchAppClass();
    app->Script = script;
    if (argc > 2) app->Steps = std::max(1, std::atoi(argv[2]));
    return bench::RunDebuggerBenchApp(app, {argv[0], const_cast<char*>("-f"), script.data()}, root);
}
