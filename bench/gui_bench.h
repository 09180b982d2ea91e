// What the benchmarks in a real window share: the clock, one turn of the
// event loop, and the entry that runs a wxApp on the (virtual) display.
#ifndef QVN_BENCH_GUI_BENCH_H
#define QVN_BENCH_GUI_BENCH_H

#include <wx/evtloop.h>
#include <wx/wx.h>

#include <chrono>
#include <cstdio>

namespace bench {

inline double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline void Pump() {
    wxTheApp->ProcessPendingEvents();
    wxEventLoopBase::GetActive()->DispatchTimeout(1);
}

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

}  // namespace bench

#endif
