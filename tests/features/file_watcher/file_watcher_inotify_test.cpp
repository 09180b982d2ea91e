// The watcher on real inotify: a temp project indexed into tags.db by the real
// indexing task, changes made by shell commands, the loop run until the
// notifications stop, then the clock moved past the quiet period.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <wx/log.h>

#include "features/file_watcher/file_watcher_feature_class.h"
#include "watch_events.h"
#include "support/php_tag_fixture.h"
#include "project/files/volume_list_action_class.h"

namespace {

using namespace qvn_test;

// Stands in for the real time, so that the quiet period can pass without waiting while the inotify
// notifications themselves arrive in real time.
class ManualClockClass : public qvn::ClockClass {
public:
    int64_t NowMs() override { return Now; }
    int64_t Now = 5000000;
};

// Records the outside-change events the watcher publishes.
class WatchRecorderClass : public wxEvtHandler {
public:
    // The five plain events share wxCommandEvent, so one loop binds them, with wxEventTypeTag
    // giving the run-time type the event class Bind needs. The two renames carry their own class
    // and are bound apart.
    WatchRecorderClass() {
        for (wxEventType type : {qvn::EVENT_FILE_EXTERNALLY_MODIFIED, qvn::EVENT_FILE_EXTERNALLY_CREATED,
                                 qvn::EVENT_FILE_EXTERNALLY_DELETED, qvn::EVENT_DIR_EXTERNALLY_CREATED,
                                 qvn::EVENT_DIR_EXTERNALLY_DELETED}) {
            Bind(wxEventTypeTag<wxCommandEvent>(type), [this](wxCommandEvent& e) { Add(e); });
        }
        Bind(qvn::EVENT_FILE_RENAMED, [this](qvn::RenameEventClass& e) { Add(e); });
        Bind(qvn::EVENT_DIR_RENAMED, [this](qvn::RenameEventClass& e) { Add(e); });
    }
    // Skip lets the event travel on to the other handlers; without it the recorder would swallow
    // what it records.
    void Add(wxEvent& e) {
        Lines.push_back(Describe(e));
        e.Skip();
    }
    std::vector<std::string> Lines;
};

// Lets a test make one tree fail without exhausting the system's inotify limits, and keeps the
// message for missing sources in a string instead of showing it.
class FailingAdderWatcherClass : public qvn::FileWatcherFeatureClass {
public:
    using FileWatcherFeatureClass::FileWatcherFeatureClass;
    bool AddTreeWatch(const wxFileName& dir) override {
        // The comparison comes first, so a refused directory never reaches the real watcher.
        // Refused has to be written as GetPath gives it, without a trailing separator.
        return dir.GetPath() != Refused && FileWatcherFeatureClass::AddTreeWatch(dir);
    }
    void ShowMissingSources(const wxString& message) override { Missing = message; }
    wxString Refused;
    wxString Missing;
};

class FileWatcherInotifyTest : public PhpTagFixtureClass {
protected:
    // Watch gets the address of Clock, which is therefore declared above it: built earlier,
    // destroyed later.
    FileWatcherInotifyTest() : Watch(*Hub, Globals, &Clock) {
        // The watcher reads its notifications through the active loop.
        EXPECT_EQ(wxEventLoopBase::GetActive(), &TestEventLoop());
        Hub->AddFeature(&Watch);
        Hub->EventSink.PushHandler(&Recorder);
    }
    // The pools are stopped and the features unregistered before Watch goes:
    // a volume list still running must not post to it.
    ~FileWatcherInotifyTest() override {
        Hub->Shutdown();
        // Recorder is a member and is destroyed after this body, so it has to leave the handler
        // chain here.
        Hub->EventSink.RemoveHandler(&Recorder);
    }

    // Stands in for the volume list that normally comes from a background task. The watcher sets
    // up its watches on receiving it.
    void ReceiveVolumes() {
        qvn::VolumeListEventClass volumes(-1, {"/"});
        Hub->EventSink.Publish(volumes);
    }

    // Runs the command, lets the notifications arrive, then runs the pass.
    std::vector<std::string> Burst(const std::string& command) {
        // The order matters: the notifications must be in before the clock moves, and Lines is
        // emptied just before the pass so that it holds the events of this burst alone. The 4000
        // ms are more than the 3000 ms quiet period.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        For(400);
        Recorder.Lines.clear();
        Clock.Now += 4000;
        Watch.RunDuePass();
        return Recorder.Lines;
    }

    // Quotes a path for the shell, so that blanks in it do no harm. The path itself must hold no
    // single quote.
    std::string Sh(const wxString& path) const { return "'" + path.ToStdString() + "'"; }

    ManualClockClass Clock;
    FailingAdderWatcherClass Watch;
    WatchRecorderClass Recorder;
};

// The steps build on one another: lib stays in the tree, and d becomes e, is written to and is
// then deleted. A step moved or removed changes what the later ones find.
TEST_F(FileWatcherInotifyTest, OutsideChangesBecomeAFewEvents) {
    StartApp();
    Write(Src.Join("a.php"), "<?php class A {}");
    Write(Src.Join("d/c.php"), "<?php class C {}");
    MakeProject();
    ASSERT_TRUE(Hub->StartProjectsWipeSequence(AppState.AllEnabledProjects()));
    // The index has to be finished before the first burst, since the tag cache tells the watcher
    // whether a path that has gone was known.
    ASSERT_TRUE(Until([this] { return !Runner.IsRunning(); }, 30000));

    // Nothing is watched before the volume list.
    wxCommandEvent saved(qvn::EVENT_APP_PREFERENCES_SAVED);
    Hub->EventSink.Publish(saved);
    EXPECT_EQ(Watch.GetWatchedPathsCount(), 0u);
    ReceiveVolumes();
    // One watch per directory: the source itself and its subdirectory d.
    EXPECT_EQ(Watch.GetWatchedPathsCount(), 2u);

    const std::string a = Src.Join("a.php").ToStdString();
    // The way many editors save. The new text goes to a second file, the old one is removed and
    // the second takes its name, and just the rename is reported.
    EXPECT_EQ(Burst("cd " + Sh(Src.Path()) + " && printf '<?php class A2 {}' > a.php.tmp && rm a.php && mv a.php.tmp a.php"),
              std::vector<std::string>{"RENAMED " + a + ".tmp " + a});
    EXPECT_EQ(Burst("echo '// more' >> " + Sh(a)), std::vector<std::string>{"MODIFIED " + a});
    Watch.AddOpenedFile(a);
    EXPECT_TRUE(Burst("echo '// more' >> " + Sh(a)).empty());
    // Taken off the list again, or later changes to a.php would stay silent as well.
    Watch.RemoveOpenedFile(a);

    std::string make = "mkdir -p " + Sh(Outside.Join("lib")) + " && cd " + Sh(Outside.Join("lib")) +
                       " && for i in $(seq 1 500); do echo \"<?php class L$i {}\" > f$i.php; done";
    // The 500 files are made outside the watched tree, so that the copy below is the one thing the
    // watcher sees.
    ASSERT_EQ(std::system(make.c_str()), 0);
    EXPECT_EQ(Burst("cp -r " + Sh(Outside.Join("lib")) + " " + Sh(Src.Path())),
              std::vector<std::string>{"DIR_CREATED " + Src.Join("lib").ToStdString()});

    const std::string d = Src.Join("d").ToStdString(), e = Src.Join("e").ToStdString();
    // The rename alone would not tell that the content changed too. The write to x.php after the
    // move therefore adds a DIR_CREATED for the new name.
    EXPECT_EQ(Burst("mv " + Sh(d) + " " + Sh(e) + " && echo '<?php class X {}' > " + Sh(e + "/x.php")),
              (std::vector<std::string>{"DIR_RENAMED " + d + " " + e, "DIR_CREATED " + e}));
    Drain();
    // The moved watches report the new path.
    EXPECT_EQ(Burst("echo '// more' >> " + Sh(e + "/x.php")), std::vector<std::string>{"MODIFIED " + e + "/x.php"});
    Drain();
    EXPECT_EQ(Burst("rm -rf " + Sh(e)), std::vector<std::string>{"DIR_DELETED " + e});

    // Switched off and on in the preferences.
    const size_t watched = Watch.GetWatchedPathsCount();
    // More than the root must be watched here, or the comparison after switching on again would
    // say little about subdirectories.
    EXPECT_GT(watched, 1u);
    Watch.Enabled = false;
    // Changing Enabled does nothing by itself; the watcher acts on it when the preferences event
    // arrives.
    Hub->EventSink.Publish(saved);
    EXPECT_EQ(Watch.GetWatchedPathsCount(), 0u);
    Watch.Enabled = true;
    Hub->EventSink.Publish(saved);
    EXPECT_EQ(Watch.GetWatchedPathsCount(), watched);
}

// Two sources, one of them refused: the failure must not keep the other from being watched.
TEST_F(FileWatcherInotifyTest, AFailedTreeIsLoggedOnceAndTheOthersAreWatched) {
    Write(Src.Join("a.php"), "<?php class A {}");
    Write(Outside.Join("b.php"), "<?php class B {}");
    MakeProject();
    AppState.Projects[0].AddSource(Outside.Path());
    // Has to be set before the volume list arrives, because that event adds the watches.
    Watch.Refused = Outside.Path();
    wxLogBuffer buffer;
    wxLog* previous = wxLog::SetActiveTarget(&buffer);
    ReceiveVolumes();
    wxString logged = buffer.GetBuffer();
    // The earlier target goes back before buffer leaves its scope, since wxLog would otherwise
    // keep a pointer to a destroyed object. The text was copied out first.
    wxLog::SetActiveTarget(previous);
    EXPECT_EQ(Watch.GetWatchedPathsCount(), 1u);
    EXPECT_NE(logged.Find(Outside.Path()), wxNOT_FOUND) << logged;
    // Replace returns the number of replacements, used here to count how often the hint appears.
    // It works on a temporary copy, so the failure message still prints the whole log.
    EXPECT_EQ(wxString(logged).Replace("fs.inotify.max_user_watches", ""), 1u) << logged;
}

}  // namespace
