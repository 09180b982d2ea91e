// The editor control with a large file, in a real window (needs a display).
//   editor_large_bench --save FILE      loads FILE into a control, trims the
//                                       trailing blanks and saves it in place;
//                                       prints "seconds S" for the three steps
// (The key latency is editor_app_bench's.)
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/wx.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "gui_bench.h"
#include "project/code_control/code_control_class.h"
#include "project/code_control/code_control_options_class.h"
#include "project/events.h"
#include "project/files/file_types.h"

namespace {

using bench::Pump;
using bench::Seconds;

class BenchAppClass : public bench::RunOnceAppClass {
public:
    bool OnInit() override {
        Frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
        Control = new qvn::CodeControlClass(Frame, Options, &FileTypes, Sink);
        Frame->Show();
        return RunOnceAppClass::OnInit();
    }

    int Run() override {
        const int result = RunMode();
        Frame->Destroy();
        return result;
    }

    int RunMode() {
        for (int i = 0; i < 20; ++i) {
            Pump();
        }
        if (Argc == 3 && std::strcmp(Argv[1], "--save") == 0) {
            return Save(Argv[2]);
        }
        std::fprintf(stderr, "usage: editor_large_bench --save FILE\n");
        return 2;
    }

    int Save(const char* path) {
        Options.TrimTrailingSpaceBeforeSave = true;
        Options.RemoveTrailingBlankLinesBeforeSave = true;
        const auto start = std::chrono::steady_clock::now();
        if (!Control->LoadAndTrackFile(wxString::FromUTF8(path)) || !Control->SaveAndTrackFile(wxEmptyString, false)) {
            std::fprintf(stderr, "load or save failed\n");
            return 1;
        }
        std::printf("seconds %.6f\n", Seconds(start));
        return 0;
    }

    qvn::CodeControlOptionsClass Options;
    qvn::FileTypeClass FileTypes;
    qvn::EventSinkClass Sink;
    wxFrame* Frame = nullptr;
    qvn::CodeControlClass* Control = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    auto* app = new BenchAppClass();
    app->Argc = argc;
    app->Argv = argv;
    return bench::RunGuiBench(app, argv);
}
