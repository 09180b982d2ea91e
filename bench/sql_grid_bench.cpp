// The SQL browser panel in a real frame (needs a display).
//   sql_grid_bench FILE   runs "SELECT * FROM orders" on the SQLite file five
//                         times, each in a new panel through ExecuteQuery, and
//                         prints "first_screen_ms M full_s S rows N": the
//                         medians of the time to the grid's first paint
//                         showing row 1, and to the paint of the last row
//                         after the run's end was handled and the grid
//                         scrolled there; and of the time to the run's end
//                         (run_end_s).
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "features/sql_browser/sql_browser_feature_class.h"
#include "features/sql_browser/sql_browser_panel_class.h"
#include "features/sql_browser/sql_browser_view_class.h"
#include "gui_bench.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/events.h"
#include "project/tasks/sequence_class.h"
#include "project_php/globals_class.h"
#include "project_sql/sql_globals_class.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Handles events until the condition holds or timeoutMs has passed, and returns false only for the
// timeout. The condition is tested before the clock, so one that already holds returns true
// without pumping. A condition that never holds turns the call into a timed wait that still
// handles events.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        bench::Pump();
    }
    return true;
}

// Sorts its own copy, so the caller's samples keep their order. Five samples give index 2, the
// middle one; an even count gives the upper of the two middle values. The list must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class BenchAppClass : public bench::RunOnceAppClass {
public:
    // Builds the panel's surroundings by hand, then measures five runs of the query. Returns 2 for
    // a missing argument and 1 when a run or its last paint takes too long.
    int Run() override {
        if (Argc < 2) {
            std::fprintf(stderr, "usage: sql_grid_bench FILE\n");
            return 2;
        }
        wxTimer timer;
        qvn::RunningThreadsClass pool;
        qvn::RunningThreadsClass sequencePool;
        qvn::SequenceRunnerClass runner(sequencePool);
        qvn::AppStateClass appState;
        qvn::AppClass hub(timer, pool, sequencePool, runner, appState);
        wxFileName tagFile;
        soci::session tagSession;
        qvn::GlobalsClass globals(appState, tagFile, tagSession);
        qvn::SqlGlobalsClass sqlGlobals(appState);
        qvn::DatabaseTagClass connection;
        connection.Label = "bench";
        connection.FileName.Assign(wxString::FromUTF8(Argv[1]));
        sqlGlobals.DatabaseTags.push_back(connection);
        qvn::SqlBrowserFeatureClass feature(hub, globals, sqlGlobals);
        qvn::SqlBrowserViewClass view(feature);

        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 900));
        auto* statusBar = new qvn::StatusBarWithGaugeClass(frame);
        frame->SetStatusBar(statusBar);
        auto* book = new wxAuiNotebook(frame, qvn::ID_TOOLS_NOTEBOOK);
        wxAuiManager aui(frame);
        aui.AddPane(book, wxAuiPaneInfo().CenterPane());
        aui.Update();
        view.InitWindow(statusBar, book, nullptr, &aui, nullptr, nullptr, nullptr, nullptr);
        frame->Show();
        // The condition never holds, so this is 300 ms of event handling in which the frame can
        // appear before anything is timed.
        PumpUntil([] { return false; }, 300);

        std::vector<double> firsts;
        std::vector<double> fulls;
        std::vector<double> runs;
        int rows = 0;
        for (int run = 0; run < 5; ++run) {
            auto* panel = new qvn::SqlBrowserPanelClass(book, wxNewId(), statusBar, qvn::DatabaseTagClass(), feature,
                                                        view);
            book->AddPage(panel, "orders", true);
            PumpUntil([] { return false; }, 200);
            wxGrid* grid = panel->ResultsGrid;
            double first = 0;
            double full = 0;
            bool ended = false;
            int last = -1;
            // The first paint, the run's end and the last paint are all measured from this one
            // moment.
            auto start = Clock::now();
            // The handler refers to locals of this loop pass, so the panel has to be deleted
            // before the pass ends. Skip hands the event on to the grid, which would otherwise not
            // draw its cells.
            grid->GetGridWindow()->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
                event.Skip();
                // Zero means not measured yet, so later paints leave the first time alone. A
                // partly visible cell is enough.
                if (first == 0 && grid->GetNumberRows() > 0 && grid->IsVisible(0, 0, false)) {
                    first = Ms(start);
                }
                // Paints during the run do not count here, even when they show the bottom row,
                // because ended is set only after the run is over. This figure is in seconds,
                // first is in milliseconds.
                if (ended && full == 0 && last >= 0 && grid->IsVisible(last, 0, false)) {
                    full = Ms(start) / 1000;
                }
            });
            panel->ExecuteQuery("SELECT * FROM orders", connection, true);
            if (!PumpUntil([&] { return !panel->IsRunning(); }, 600000)) {
                std::fprintf(stderr, "the run did not end\n");
                return 1;
            }
            runs.push_back(Ms(start) / 1000);
            rows = grid->GetNumberRows();
            last = rows - 1;
            ended = true;
            grid->MakeCellVisible(last, 0);
            // A result that fits the window needs no scrolling and so might not be painted again;
            // asking for the repaint keeps the wait below from timing out.
            grid->GetGridWindow()->Refresh();
            if (!PumpUntil([&] { return full > 0; }, 60000)) {
                std::fprintf(stderr, "the last row was not painted\n");
                return 1;
            }
            firsts.push_back(first);
            fulls.push_back(full);
            book->DeletePage(book->GetPageIndex(panel));
            PumpUntil([] { return false; }, 100);
        }
        std::printf("first_screen_ms %.1f full_s %.3f rows %d run_end_s %.3f\n", Median(firsts), Median(fulls), rows,
                    Median(runs));
        // The manager has to let go of the frame before the frame is destroyed. Destroy puts the
        // deletion off, and the short wait after it gives the event loop time to carry it out.
        aui.UnInit();
        frame->Destroy();
        PumpUntil([] { return false; }, 50);
        pool.Shutdown();
        return 0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    auto* app = new BenchAppClass();
    app->Argc = argc;
    app->Argv = argv;
    return bench::RunGuiBench(app, argv);
}
