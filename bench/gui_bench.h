// What the benchmarks in a real window share: the clock, one turn of the
// event loop, and the entry that runs a wxApp on the (virtual) display.
#ifndef QVN_BENCH_GUI_BENCH_H
#define QVN_BENCH_GUI_BENCH_H

#include <wx/evtloop.h>
#include <wx/wx.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

inline double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline void Pump() {
    wxTheApp->ProcessPendingEvents();
    wxEventLoopBase::GetActive()->DispatchTimeout(1);
}

// An application whose Run() starts once the event loop is up and whose loop
// ends with it; Run's value is the program's result. The command line is in
// Argc and Argv.
class RunOnceAppClass : public wxApp {
public:
    int Result = 1;
    int Argc = 0;
    char** Argv = nullptr;

    bool OnInit() override {
        CallAfter([this]() {
            Result = Run();
            ExitMainLoop();
        });
        return true;
    }

    virtual int Run() = 0;
};

// Runs the application (which keeps its result in Result) and returns that
// result; 2 without a display. The application is handed to wxWidgets.
template <typename App>
int RunGuiBench(App* app, char** argv) {
    wxApp::SetInstance(app);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv) || !app->CallOnInit()) {
        std::fprintf(stderr, "no display: run under xvfb-run -a\n");
        return 2;
    }
    app->OnRun();
    const int result = app->Result;
    app->OnExit();
    wxEntryCleanup();
    return result;
}

// Runs the real application object with the command line args: its Run()
// (which gives the result in Result) once the event loop is up, then the
// main window closes as the program's does. 2 without a display.
template <typename App>
int RunApplicationBench(App* app, std::vector<char*> args) {
    int appArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    wxApp::SetInstance(app);
    if (!wxEntryStart(appArgc, args.data()) || !app->CallOnInit()) {
        std::fprintf(stderr, "no display: run under xvfb-run -a\n");
        return 2;
    }
    app->CallAfter([app] {
        app->Result = app->Run();
        if (wxWindow* frame = app->GetTopWindow()) {
            frame->Close(true);
        }
    });
    app->OnRun();
    const int result = app->Result;
    app->OnExit();
    wxEntryCleanup();
    return result;
}

}  // namespace bench

#endif
