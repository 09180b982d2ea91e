// A large file typed into, in a real window (needs a display): ours is the
// real application (every feature attached, the file opened through the code
// notebook), the peer a plain styled text control in a frame of its own with
// the same text and lexer (HTML with the embedded PHP keywords). One side per
// process, so that each starts on a fresh heap.
//   editor_app_bench ours|peer lines FILE KEYS
//       opens FILE, types KEYS characters through the display in the middle
//       of its second line, saves it; prints "seconds S"
//   editor_app_bench ours|peer memory FILE KEYS
//       opens FILE, types KEYS characters in its middle line, idles 2 s;
//       prints "rss_mb open O typed T settled S" (VmRSS of /proc/self/status)
//   editor_app_bench ours|peer latency FILE KEYS
//       types KEYS characters in the middle line, each timed from its key
//       event to the end of the repaint that follows it; prints
//       "key_ms p50 P p90 Q max M"
// With QVN_BENCH_DETAIL set, each RSS reading also prints the allocator's
// in-use and free bytes to stderr, and the latency mode each key's time and
// the moment of its key event (seconds of the monotonic clock).
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include "../tests/support/app_dirs.h"
#include "gui_bench.h"
#include "main/single_project_app_class.h"
#include "main_frame/main_frame_class.h"
#include "project/code_control/code_control_class.h"
#include "project/notebook/notebook_class.h"

namespace {

using Clock = std::chrono::steady_clock;

double RssMb() {
    if (getenv("QVN_BENCH_DETAIL")) {
        const struct mallinfo2 info = mallinfo2();
        std::fprintf(stderr, "heap in use %.1f MB, mapped %.1f MB, free %.1f MB\n",
                     (info.uordblks + info.hblkhd) / 1048576.0, info.hblkhd / 1048576.0, info.fordblks / 1048576.0);
    }
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atof(line.c_str() + 6) / 1024.0;
        }
    }
    return 0;
}

bool PumpUntil(const std::function<bool()>& condition, double seconds) {
    const auto start = Clock::now();
    while (!condition()) {
        if (bench::Seconds(start) > seconds) {
            return false;
        }
        bench::Pump();
    }
    return true;
}

void PumpFor(double seconds) {
    PumpUntil([] { return false; }, seconds);
}

// Notes the moment of the key event for the editor and the end of the first
// repaint of the editor after it: the repaint's handler has run when the
// next event reaches the filter or the bench's loop turn ends.
class KeyWatchClass : public wxEventFilter {
public:
    wxWindow* Editor = nullptr;
    bool KeySeen = false;
    bool Painting = false;
    bool Painted = false;
    Clock::time_point KeyAt, PaintedAt;

    void Arm() { KeySeen = Painting = Painted = false; }

    void EndPaint() {
        if (Painting && !Painted) {
            Painted = true;
            PaintedAt = Clock::now();
        }
    }

    int FilterEvent(wxEvent& event) override {
        EndPaint();
        if (event.GetEventObject() != Editor) {
            return Event_Skip;
        }
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_KEY_DOWN && !KeySeen) {
            KeySeen = true;
            KeyAt = Clock::now();
        } else if (type == wxEVT_PAINT && KeySeen && !Painting) {
            Painting = true;
        }
        return Event_Skip;
    }
};

// What both sides do once their editor holds the file.
class BenchDriverClass {
public:
    std::string Mode;
    std::string Path;
    int Keys = 20;
    wxStyledTextCtrl* Editor = nullptr;
    std::function<bool()> Save;

    // Puts the caret in the middle of the line and focuses the editor.
    void PlaceCaret(int line) {
        const int start = Editor->PositionFromLine(line);
        const int end = Editor->GetLineEndPosition(line);
        Editor->GotoPos(start + (end - start) / 2);
        Editor->SetFocus();
        PumpFor(0.2);
    }

    // Types count characters, each once the editor took the one before.
    std::vector<double> Type(int count, bool timed) {
        KeyWatchClass watch;
        watch.Editor = Editor;
        if (timed) {
            wxEvtHandler::AddFilter(&watch);
        }
        std::vector<double> times;
        wxUIActionSimulator simulator;
        const int before = Editor->GetLength();
        for (int i = 0; i < count; ++i) {
            watch.Arm();
            simulator.Char('a' + i % 26);
            const bool arrived = PumpUntil(
                [&] {
                    watch.EndPaint();
                    return Editor->GetLength() >= before + i + 1 && (!timed || watch.Painted);
                },
                120);
            if (!arrived) {
                std::fprintf(stderr, "key %d did not arrive\n", i);
                break;
            }
            if (timed) {
                times.push_back(std::chrono::duration<double, std::milli>(watch.PaintedAt - watch.KeyAt).count());
                if (getenv("QVN_BENCH_DETAIL")) {
                    std::fprintf(stderr, "key %d %.3f ms at %.6f s, seen %.3f ms\n", i, times.back(),
                                 std::chrono::duration<double>(watch.KeyAt.time_since_epoch()).count(),
                                 std::chrono::duration<double, std::milli>(Clock::now() - watch.KeyAt).count());
                }
            }
        }
        if (timed) {
            wxEvtHandler::RemoveFilter(&watch);
        }
        return times;
    }

    int Lines(Clock::time_point start) {
        PlaceCaret(std::min(1, Editor->GetLineCount() - 1));
        Type(Keys, false);
        if (!Save()) {
            std::fprintf(stderr, "the save failed\n");
            return 1;
        }
        std::printf("seconds %.6f\n", bench::Seconds(start));
        return 0;
    }

    int Memory() {
        PumpFor(0.5);
        const double open = RssMb();
        PlaceCaret(Editor->GetLineCount() / 2);
        Type(Keys, false);
        const double typed = RssMb();
        PumpFor(2.0);
        std::printf("rss_mb open %.1f typed %.1f settled %.1f\n", open, typed, RssMb());
        return 0;
    }

    int Latency() {
        PumpFor(0.5);
        PlaceCaret(Editor->GetLineCount() / 2);
        std::vector<double> times = Type(Keys, true);
        if (times.empty()) {
            return 1;
        }
        std::sort(times.begin(), times.end());
        std::printf("key_ms p50 %.3f p90 %.3f max %.3f\n", times[times.size() / 2], times[(times.size() * 9) / 10],
                    times.back());
        return 0;
    }

    // Runs the mode once the editor holds the file (start: when opening began).
    int Run(Clock::time_point start) {
        if (Mode == "lines") return Lines(start);
        if (Mode == "memory") return Memory();
        if (Mode == "latency") return Latency();
        std::fprintf(stderr, "unknown mode %s\n", Mode.c_str());
        return 2;
    }
};

class OursAppClass : public qvn::SingleProjectAppClass {
public:
    BenchDriverClass Driver;
    int Result = 1;

    int Run() {
        if (!PumpUntil([&] { return IsAppReady; }, 30)) {
            std::fprintf(stderr, "the application did not start\n");
            return 1;
        }
        PumpFor(0.5);
        auto* frame = dynamic_cast<qvn::MainFrameClass*>(GetTopWindow());
        qvn::NotebookClass* notebook = frame ? frame->GetCodeNotebook() : nullptr;
        if (!notebook) {
            return 1;
        }
        const wxString path = wxString::FromUTF8(Driver.Path);
        const auto start = Clock::now();
        if (!notebook->LoadPage(path)) {
            std::fprintf(stderr, "cannot open %s\n", Driver.Path.c_str());
            return 1;
        }
        qvn::CodeControlClass* control = notebook->FindCodeControl(path);
        Driver.Editor = control;
        Driver.Save = [notebook, control] {
            return notebook->SaveCurrentPage() && PumpUntil([control] { return !control->GetModify(); }, 60);
        };
        control->Update();
        const int result = Driver.Run(start);
        // Closing asks nothing about the typed text.
        control->SetSavePoint();
        return result;
    }
};

class PeerAppClass : public bench::RunOnceAppClass {
public:
    BenchDriverClass Driver;

    int Run() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 900));
        auto* control = new wxStyledTextCtrl(frame);
        frame->Show();
        PumpFor(0.5);
        const auto start = Clock::now();
        control->SetLexer(wxSTC_LEX_HTML);
        control->SetKeyWords(4, "abstract and array as break case catch class clone const continue declare "
                                "default do echo else elseif extends final for foreach function global if "
                                "implements interface namespace new or private protected public return static "
                                "switch throw try use var while");
        if (!control->LoadFile(wxString::FromUTF8(Driver.Path))) {
            return 1;
        }
        const wxString path = wxString::FromUTF8(Driver.Path);
        Driver.Editor = control;
        Driver.Save = [control, path] { return control->SaveFile(path); };
        control->Update();
        const int result = Driver.Run(start);
        frame->Destroy();
        return result;
    }
};

std::string ReadVersion(const std::string& sourceDir) {
    std::ifstream in(sourceDir + "/assets/version.txt");
    std::string version;
    std::getline(in, version);
    return version;
}

int RunOurs(BenchDriverClass driver, char* argv0) {
    const std::string root = qvn_test::MakeAppDirectories("/tmp/quorvin-editor-bench-XXXXXX", {"www"});
    std::filesystem::create_directory_symlink(QVN_SOURCE_DIR "/assets", root + "assets");
    setenv("HOME", (root + "home").c_str(), 1);
    if (chdir((root + "work").c_str()) != 0) {
        return 2;
    }
    qvn_test::WriteSettingsBootstrap(root);
    std::ofstream(root + "settings/quorvin.ini")
        << "CheckForUpdates=0\n[Changelog]\nLastVersion=" << ReadVersion(QVN_SOURCE_DIR) << "\n";
    auto* app = new OursAppClass();
    app->Driver = driver;
    const int result = bench::RunApplicationBench(app, {argv0});
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 || (std::strcmp(argv[1], "ours") != 0 && std::strcmp(argv[1], "peer") != 0)) {
        std::fprintf(stderr, "usage: editor_app_bench ours|peer lines|memory|latency FILE KEYS\n");
        return 2;
    }
    BenchDriverClass driver;
    driver.Mode = argv[2];
    driver.Path = std::filesystem::absolute(argv[3]).string();
    driver.Keys = std::max(1, std::atoi(argv[4]));
    if (std::strcmp(argv[1], "ours") == 0) {
        return RunOurs(driver, argv[0]);
    }
    auto* app = new PeerAppClass();
    app->Driver = driver;
    return bench::RunGuiBench(app, argv);
}
