// The run console in a real frame (needs a display).
//   console_bench FILE        runs "cat FILE" in a console and prints
//                             "seconds S stall_ms M bytes B": from the start
//                             to the last character appended, and the longest
//                             lateness of a 10 ms GUI timer meanwhile
//   console_bench --expression   prints the path expression of the default
//                             file types in POSIX extended form, for grep -E
#include <wx/aui/auibook.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>

#include "features/run_console/run_console_panel_class.h"
#include "gui_bench.h"
#include "project/files/file_types.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        bench::Pump();
    }
    return true;
}

// Records how late each tick of a 10 ms timer comes.
class StallMeterClass : public wxTimer {
public:
    void Begin() {
        Last = Clock::now();
        Worst = 0;
        Start(10);
    }
    void Notify() override {
        Worst = std::max(Worst, Ms(Last) - 10);
        Last = Clock::now();
    }
    Clock::time_point Last;
    double Worst = 0;
};

// The ICU expression in the POSIX form that grep -E reads: the same
// alternatives, with the classes spelled out and no inline flags.
wxString PosixExpression() {
    wxString expression = qvn::FileNameRegularExpression(qvn::FileTypeClass().GetAllSourceFileExtensions());
    expression.Replace("(?mi)", "");
    expression.Replace("[\\w_. /]", "[[:alnum:]_. /]");
    expression.Replace("\\s", "[[:space:]]");
    // grep -E has no look-ahead: the line number's colon and digit join the match.
    expression.Replace("(?=:\\d)", ":[0-9]");
    return expression;
}

class BenchAppClass : public bench::RunOnceAppClass {
public:
    int Run() override {
        if (Argc < 2) {
            std::fprintf(stderr, "usage: console_bench FILE | --expression\n");
            return 2;
        }
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 900));
        auto* book = new wxAuiNotebook(frame, wxID_ANY);
        auto* panel = new qvn::RunConsolePanelClass(book, wxID_ANY, nullptr,
                                                    qvn::FileTypeClass().GetAllSourceFileExtensions(),
                                                    [](const wxString&, int) {}, [](const qvn::CliCommandClass&) {});
        book->AddPage(panel, "Run", true);
        frame->Show();
        PumpUntil([] { return false; }, 300);
        StallMeterClass meter;
        meter.Begin();
        auto start = Clock::now();
        panel->SetToRunCommand("cat " + qvn::QuoteCommandWord(wxString::FromUTF8(Argv[1])), wxString(), false);
        double ended = 0;
        bool done = PumpUntil(
            [&] {
                if (ended == 0 && !panel->IsRunning()) ended = Ms(start) / 1000;
                return !panel->IsRunning() && !panel->HasPendingOutput();
            },
            600000);
        double seconds = Ms(start) / 1000;
        meter.Stop();
        if (!done) {
            std::fprintf(stderr, "the output did not arrive\n");
            return 1;
        }
        std::printf("seconds %.3f stall_ms %.1f bytes %d process_s %.3f\n", seconds, meter.Worst,
                    panel->Output->GetLength(), ended);
        frame->Destroy();
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--expression") == 0) {
        std::printf("%s\n", static_cast<const char*>(PosixExpression().utf8_str()));
        return 0;
    }
    auto* app = new BenchAppClass();
    app->Argc = argc;
    app->Argv = argv;
    return bench::RunGuiBench(app, argv);
}
