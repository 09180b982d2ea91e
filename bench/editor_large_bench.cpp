// The editor control with a large file, in a real window (needs a display).
//   editor_large_bench --save FILE      loads FILE into a control, trims the
//                                       trailing blanks and saves it in place;
//                                       prints "seconds S" for the three steps
//   editor_large_bench --keys FILE N    types N characters through the display
//                                       at the middle line of FILE's text and
//                                       of its first 1 KB; prints
//                                       "key_ms large L small S", then the
//                                       same for key events handed to the
//                                       control directly ("handler_ms ...")
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "gui_bench.h"
#include "project/code_control/code_control_class.h"
#include "project/code_control/code_control_options_class.h"
#include "project/events.h"
#include "project/file_types.h"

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
        if (Argc == 4 && std::strcmp(Argv[1], "--keys") == 0) {
            return Keys(Argv[2], std::atoi(Argv[3]));
        }
        std::fprintf(stderr, "usage: editor_large_bench --save FILE | --keys FILE N\n");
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

    // Milliseconds per character typed at the start of the middle line of
    // the current text.
    double TypeInto(int count) {
        Control->GotoLine(Control->GetLineCount() / 2);
        Control->SetFocus();
        for (int i = 0; i < 20; ++i) {
            Pump();
        }
        const int before = Control->GetLength();
        wxUIActionSimulator simulator;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            simulator.Char('a' + i % 26);
            // One key at a time: the next goes once the control took this one.
            while (Control->GetLength() < before + i + 1 && Seconds(start) < 60) {
                Pump();
            }
        }
        return Seconds(start) * 1000.0 / count;
    }

    // The same without the display's round trip: key-down and character
    // events handed to the control, each followed by its repaint.
    double HandleInto(int count) {
        Control->GotoLine(Control->GetLineCount() / 2);
        const int before = Control->GetLength();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            const int key = 'a' + i % 26;
            wxKeyEvent down(wxEVT_KEY_DOWN);
            down.m_keyCode = key;
            down.SetEventObject(Control);
            Control->GetEventHandler()->ProcessEvent(down);
            wxKeyEvent character(wxEVT_CHAR);
            character.m_keyCode = key;
            character.m_uniChar = key;
            character.SetEventObject(Control);
            Control->GetEventHandler()->ProcessEvent(character);
            static_cast<wxWindow*>(Control)->Refresh();
            Control->Update();
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
        }
        const double ms = Seconds(start) * 1000.0 / count;
        if (Control->GetLength() != before + count) {
            std::fprintf(stderr, "only %d of %d characters arrived\n", Control->GetLength() - before, count);
        }
        return ms;
    }

    int Keys(const char* path, int count) {
        Options.EnableAutoCompletion = true;
        if (!Control->LoadAndTrackFile(wxString::FromUTF8(path))) {
            return 1;
        }
        const double large = TypeInto(count);
        const double largeHandled = HandleInto(count);
        const std::string small(Control->GetTextRaw().data(), 1024);
        Control->SetTextRaw(small.c_str());
        const double smallMs = TypeInto(count);
        const double smallHandled = HandleInto(count);
        std::printf("key_ms large %.3f small %.3f\n", large, smallMs);
        std::printf("handler_ms large %.3f small %.3f\n", largeHandled, smallHandled);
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
