// The project watcher's costs on a real tree (inotify, no display).
//   file_watcher_bench DIR          watches DIR as the watcher does (one
//                                   recursive tree watch, no symbolic links
//                                   followed) and prints
//                                   "watch start S watches N"
//   file_watcher_bench --burst DIR N   appends to the first N regular files
//                                   under DIR in place (symbolic links are
//                                   left alone: they may point out of the
//                                   tree), collects the notifications
//                                   into the pass, skips the quiet period on
//                                   the clock, runs the pass into a recording
//                                   sink and prints
//                                   "watch burst N collect S pass S events E"
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/fswatcher.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "features/file_watcher/file_watch_pass_class.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double Seconds(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

class SkipClockClass : public qvn::ClockClass {
public:
    int64_t NowMs() override { return Now; }
    int64_t Now = 1000000;
};

// Files the watcher's notifications into the pass, as the feature does.
class SinkClass : public wxEvtHandler {
public:
    explicit SinkClass(qvn::FileWatchPassClass& pass) : Pass(pass) {
        Bind(wxEVT_FSWATCHER, &SinkClass::OnFsWatcher, this);
    }
    void OnFsWatcher(wxFileSystemWatcherEvent& event) {
        ++Notifications;
        const int type = event.GetChangeType();
        Pass.Record(type, event.GetPath().GetFullPath(),
                    type == wxFSW_EVENT_RENAME ? event.GetNewPath().GetFullPath() : wxString());
    }
    qvn::FileWatchPassClass& Pass;
    size_t Notifications = 0;
};

double Watch(wxFileSystemWatcher& watcher, const wxString& dir) {
    wxFileName root = wxFileName::DirName(dir);
    root.DontFollowLink();
    const auto start = SteadyClock::now();
    watcher.AddTree(root, 207, wxString());
    return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer init;
    if (!init.IsOk() || argc < 2) {
        std::fprintf(stderr, "usage: file_watcher_bench [--burst] DIR [N]\n");
        return 2;
    }
    wxEventLoopBase* loop = wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop();
    wxEventLoopBase::SetActive(loop);
    const bool burst = std::strcmp(argv[1], "--burst") == 0;
    const wxString dir = wxString::FromUTF8(argv[burst ? 2 : 1]);
    qvn::FileSystemProbeClass disk;
    qvn::TagCacheProbeClass cache;
    SkipClockClass clock;
    qvn::FileWatchPassClass pass(disk, cache, clock);
    SinkClass sink(pass);
    int status = 0;
    {
        wxFileSystemWatcher watcher;
        watcher.SetOwner(&sink);
        const double start = Watch(watcher, dir);
        if (!burst) {
            std::printf("watch start %.6f watches %d\n", start, watcher.GetWatchedPathsCount());
        } else {
            const size_t count = argc > 3 ? std::stoul(argv[3]) : 10000;
            wxArrayString all;
            wxDir::GetAllFiles(dir, &all);
            std::vector<wxString> files;
            for (const wxString& file : all) {
                if (files.size() < count && !wxFileName::Exists(file, wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW)) {
                    files.push_back(file);
                }
            }
            const auto begin = SteadyClock::now();
            for (const wxString& file : files) {
                std::ofstream(file.ToStdString(), std::ios::app) << "\n";
            }
            // Collected when every file has reported its modification.
            while (pass.RawModified.size() < files.size() && Seconds(begin) < 60) {
                wxAppConsole::GetInstance()->ProcessPendingEvents();
                loop->DispatchTimeout(1);
            }
            const double collect = Seconds(begin);
            clock.Now += 4000;
            size_t events = 0;
            const auto passStart = SteadyClock::now();
            pass.RunPass([&](wxEvent&) { ++events; });
            std::printf("watch burst %zu collect %.6f pass %.6f events %zu\n", files.size(), collect,
                        Seconds(passStart), events);
            status = events == files.size() ? 0 : 1;
        }
        watcher.SetOwner(nullptr);
    }
    wxEventLoopBase::SetActive(nullptr);
    delete loop;
    return status;
}
