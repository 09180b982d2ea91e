// Both explorer panels in a real frame over a large directory (needs a display).
//   explorer_list_bench DIR     for the full and the narrow panel: the time
//                               from ListDir to painted rows, then the longest
//                               lateness of a 10 ms GUI timer while 1,000
//                               files are made outside, 100 are deleted
//                               through the panel and one is renamed; prints
//                               "explorer-list full|narrow shown_ms N stall_ms N"
//   explorer_list_bench --task DIR N   runs the listing task N times on DIR
//                               and prints "seconds S" (the median)
#include <wx/aui/auibook.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "features/explorer/explorer_panel_class.h"
#include "features/explorer/explorer_view_class.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/tasks/sequence_class.h"

#include "gui_bench.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Keeps the GUI alive while it waits, since the bench itself runs on the event loop's thread. The
// condition is tested before the deadline, so one that already holds returns true without a turn
// of the loop. A condition that is always false makes this a fixed pause: 200 pumps for about 200
// ms and returns false.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 60000) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        wxTheApp->ProcessPendingEvents();
        // Waits at most 1 ms for an event, so the condition is tested again even when nothing
        // arrives.
        wxEventLoopBase::GetActive()->DispatchTimeout(1);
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
        // Lateness is measured from the previous tick, not from a fixed schedule, so one long
        // stall is not counted again in later ticks. A tick 35 ms after the last gives 25; an
        // early one gives a negative gap, which cannot lower Worst.
        double gap = Ms(Last) - 10;
        Worst = std::max(Worst, gap);
        Last = Clock::now();
    }
    Clock::time_point Last;
    double Worst = 0;
};

class BenchAppClass : public bench::RunOnceAppClass {
public:
    int Run() override {
        if (Argc >= 4 && std::strcmp(Argv[1], "--task") == 0) {
            return RunTask(wxString::FromUTF8(Argv[2]), std::atoi(Argv[3]));
        }
        if (Argc < 2) {
            std::fprintf(stderr, "usage: explorer_list_bench DIR | --task DIR N\n");
            return 2;
        }
        wxString dir = wxString::FromUTF8(Argv[1]);
        // The narrow panel is measured only when the full one succeeded, and on the same
        // directory, so each run has to leave the tree as it found it.
        int status = RunPanel(dir, false);
        return status ? status : RunPanel(dir, true);
    }

    int RunTask(const wxString& dir, int runs) {
        qvn::RunningThreadsClass pool;
        pool.SetMaxThreads(1);
        std::vector<double> seconds;
        size_t done = 0;
        wxEvtHandler handler;
        handler.Bind(qvn::EVENT_EXPLORER_LISTING, [&](qvn::ExplorerEventClass&) { ++done; });
        pool.AddEventHandler(&handler);
        for (int i = 0; i < runs; ++i) {
            auto* task = new qvn::ExplorerFileSystemActionClass(1);
            task->SetDirectory(wxFileName::DirName(dir), {}, true);
            // The clock starts once the task is set up and stops when its listing event has been
            // handled here, so queueing and delivery are part of the figure.
            auto start = Clock::now();
            pool.Queue(task);
            PumpUntil([&] { return done == static_cast<size_t>(i + 1); });
            seconds.push_back(Ms(start) / 1000);
        }
        // The handler is declared after the pool and so destroyed before it; it has to be taken
        // off the pool first.
        pool.Shutdown();
        pool.RemoveEventHandler(&handler);
        std::sort(seconds.begin(), seconds.end());
        // Of 5 sorted runs this takes index 2, the middle one; of 4 it also takes index 2, the
        // slower of the two middle ones.
        std::printf("seconds %.6f\n", seconds[seconds.size() / 2]);
        return 0;
    }

    int RunPanel(const wxString& dir, bool narrow) {
        wxTimer timer;
        qvn::RunningThreadsClass pool, sequencePool;
        qvn::SequenceRunnerClass runner(sequencePool);
        qvn::AppStateClass state;
        qvn::AppClass app(timer, pool, sequencePool, runner, state);
        qvn::ExplorerFeatureClass feature(app);
        qvn::ExplorerViewClass view(feature);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1200, 900));
        auto* book = new wxAuiNotebook(frame, wxID_ANY);
        frame->Show();
        qvn::ExplorerPanelClass* panel =
            narrow ? static_cast<qvn::ExplorerPanelClass*>(new qvn::ExplorerOutlinePanelClass(book, wxID_ANY, feature, view))
                   : new qvn::ModalExplorerPanelClass(book, wxID_ANY, feature, view);
        book->AddPage(panel, "Explorer", true);
        // Lets the new window lay out and paint first, so that its start-up does not count in
        // shown_ms.
        PumpUntil([] { return false; }, 200);

        // Counted before the clock starts, which keeps this second read of the directory out of
        // the figure.
        const size_t entries = CountEntries(dir);
        auto start = Clock::now();
        panel->ListDir(wxFileName::DirName(dir));
        // The list holds one row more than the directory has entries: 5 entries are complete at 6
        // rows.
        if (!PumpUntil([&] { return static_cast<size_t>(panel->List->GetItemCount()) == entries + 1; })) {
            std::fprintf(stderr, "the listing did not show\n");
            return 1;
        }
        // Refresh only marks the list as needing a repaint; Update paints it at once, so the time
        // covers painted rows and not just a filled list.
        panel->List->Refresh();
        panel->List->Update();
        double shown = Ms(start);

        StallMeterClass meter;
        meter.Begin();
        std::thread outside([&] {
            for (int i = 0; i < 1000; ++i) {
                std::ofstream(std::string(dir.utf8_str()) + "/outside-" + std::to_string(i) + ".php") << "x";
            }
        });
        // Files 0 to 99 are deleted, which leaves outside-500.php for the rename.
        std::vector<wxFileName> doomed;
        for (int i = 0; i < 100; ++i) {
            doomed.emplace_back(dir + "/outside-" + std::to_string(i) + ".php");
        }
        // All the files must exist before the panel is asked to delete and rename some of them.
        outside.join();
        panel->Listing->DeleteFiles({}, doomed);
        panel->Listing->RenameFile(wxFileName(dir + "/outside-500.php"), "renamed-500.php");
        // 1,000 files made less 100 deleted leave 900 new rows. The rename does not change the
        // count, so its row is looked for by name.
        PumpUntil([&] { return static_cast<size_t>(panel->List->GetItemCount()) == entries + 1 + 900 &&
                               panel->List->FindRow("renamed-500.php") >= 0; });
        // The meter runs for one more second, so that stalls from work still going on after the
        // rows are right are caught too.
        PumpUntil([] { return false; }, 1000);
        meter.Stop();
        std::printf("explorer-list %s shown_ms %.0f stall_ms %.0f\n", narrow ? "narrow" : "full", shown, meter.Worst);
        std::fflush(stdout);

        // Back to the starting tree for the next panel (outside-500.php is
        // renamed by now: no error box for it).
        wxLogNull quiet;
        for (int i = 0; i < 1000; ++i) {
            wxRemoveFile(dir + "/outside-" + std::to_string(i) + ".php");
        }
        wxRemoveFile(dir + "/renamed-500.php");
        // Destroy only schedules the deletion of the frame. Pumping afterwards lets it happen
        // while the feature and view given to the panel still exist; they are locals and go when
        // this method returns.
        frame->Destroy();
        PumpUntil([] { return false; }, 200);
        return 0;
    }

    // Counts the directory's own entries without descending, hidden ones included. wxDir leaves
    // out "." and ".." unless asked for them.
    static size_t CountEntries(const wxString& dir) {
        wxDir reader(dir);
        wxString name;
        size_t count = 0;
        for (bool more = reader.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
             more = reader.GetNext(&name)) {
            ++count;
        }
        return count;
    }
};

}  // namespace

int main(int argc, char** argv) {
    auto* app = new BenchAppClass();
    // Set before the application starts, because Run reads them. RunGuiBench tells wxWidgets of
    // one argument only, so the bench's options are not parsed there.
    app->Argc = argc;
    app->Argv = argv;
    return bench::RunGuiBench(app, argv);
}
