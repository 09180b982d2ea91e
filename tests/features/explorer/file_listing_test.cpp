#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "explorer_support.h"
#include "features/explorer/file_listing_class.h"
#include "support/temp_dir.h"

using namespace qvn;
using namespace qvn_test;

namespace {

// The panel's part: records what the listing forwards.
class PanelStandInClass : public EventRecorderClass {
public:
    PanelStandInClass() {
        Listen(EVENT_EXPLORER_LISTING);
        Listen(EVENT_EXPLORER_MODIFY_COMPLETE);
        Listen(wxEVT_FSWATCHER);
    }
    size_t Changes() const { return Count(wxEVT_FSWATCHER); }
    size_t Listings() const { return Count(EVENT_EXPLORER_LISTING); }
};

class FileListingTest : public ::testing::Test {
protected:
    FileListingTest() : Dir("explorer watch"), Listing(Panel) {}

    void ListAndWait(const wxString& path) {
        size_t before = Panel.Listings();
        Listing.OpenDir(wxFileName::DirName(path), {}, true);
        ASSERT_TRUE(RunEventLoopUntil([&] { return Panel.Listings() > before; }));
    }

    // Waits until a change was forwarded; false when none came.
    bool ChangeArrives(size_t before, int ms = 3000) {
        return RunEventLoopUntil([&] { return Panel.Changes() > before; }, ms);
    }

    TempDirClass Dir;
    PanelStandInClass Panel;
    FileListingClass Listing;
};

TEST_F(FileListingTest, LatestListingWinsAndIsForwarded) {
    Dir.Write("a/one.php");
    Dir.Write("b/two.php");
    Dir.Write("b/three.php");
    Listing.OpenDir(wxFileName::DirName(Dir.Join("a")), {}, true);
    Listing.OpenDir(wxFileName::DirName(Dir.Join("b")), {"*.php"}, false);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Panel.Listings() == 2; }));
    auto listings = Panel.Of<ExplorerEventClass>(EVENT_EXPLORER_LISTING);
    EXPECT_EQ(listings[0]->Dir.GetDirs().Last(), "a");
    EXPECT_EQ(listings[1]->Dir.GetDirs().Last(), "b");
    EXPECT_EQ(Listing.WorkingDir.GetDirs().Last(), "b");
    EXPECT_EQ(FullNames(Listing.Files), std::vector<wxString>({"three.php", "two.php"}));
    EXPECT_EQ(Listing.TotalFiles, 2);
    EXPECT_EQ(Listing.TotalSubDirs, 0);
}

// Only entries made, removed or renamed in the shown directory itself count;
// sub-directories made or removed count too.
TEST_F(FileListingTest, WatcherForwardsChangesOfTheShownDirectoryOnly) {
    Dir.MakeDir("shown/sub");
    Dir.MakeDir("other");
    ListAndWait(Dir.Join("other"));
    ListAndWait(Dir.Join("shown"));
    ListAndWait(Dir.Join("shown"));  // the same directory again keeps one watcher
    RunEventLoopFor(100);
    size_t changes = Panel.Changes();

    Dir.Write("other/elsewhere.php");
    Dir.Write("shown/sub/below.php");
    EXPECT_FALSE(ChangeArrives(changes, 500));

    std::ofstream(Dir.Root / "shown/sub/below.php", std::ios::app) << "more";
    EXPECT_FALSE(ChangeArrives(changes, 300));

    struct Step {
        const char* label;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"file made", [&] { Dir.Write("shown/new.php"); }},
        {"file renamed", [&] { std::filesystem::rename(Dir.Root / "shown/new.php", Dir.Root / "shown/-n\"ew.php"); }},
        {"file removed", [&] { std::filesystem::remove(Dir.Root / "shown/-n\"ew.php"); }},
        {"directory made", [&] { Dir.MakeDir("shown/made dir"); }},
        {"directory removed", [&] { std::filesystem::remove(Dir.Root / "shown/made dir"); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        RunEventLoopFor(50);
        changes = Panel.Changes();
        step.change();
        EXPECT_TRUE(ChangeArrives(changes));
    }
}

// A burst of outside changes, relisted on every forwarded change as the
// panel does: no change is forwarded while the relisting asked for the one
// before waits, however fast the listings run, and the last one sees every file.
TEST_F(FileListingTest, BurstOfChangesIsCoalesced) {
    ListAndWait(Dir.Path());
    size_t asked = 0;
    size_t ended = 0;
    size_t forwardedWhileRelisting = 0;
    Listing.Bind(EVENT_EXPLORER_LISTING, [&](ExplorerEventClass& event) {
        ++ended;
        event.Skip();
    });
    Panel.Bind(wxEVT_FSWATCHER, [&](wxFileSystemWatcherEvent& event) {
        forwardedWhileRelisting += asked > ended;
        ++asked;
        Listing.OpenDir(Listing.WorkingDir, {}, true);
        event.Skip();
    });
    for (int i = 0; i < 1000; ++i) {
        std::ofstream(Dir.Root / ("burst " + std::to_string(i) + ".php")) << "x";
    }
    ASSERT_TRUE(RunEventLoopUntil([&] { return Listing.Files.size() == 1000 && ended == asked; }, 120000));
    EXPECT_GT(asked, 0u);
    EXPECT_EQ(forwardedWhileRelisting, 0u);
}

// More changes than the kernel queues at once end in an overflow warning,
// which arrives while the watcher is still handing out its events: it is
// rebuilt once that is done, and later changes are seen again.
TEST_F(FileListingTest, WatcherOverflowEndsInAWorkingWatcher) {
    long queued = 16384;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    ListAndWait(Dir.Path());
    int overflows = 0;
    Listing.Bind(wxEVT_FSWATCHER, [&](wxFileSystemWatcherEvent& event) {
        overflows += event.GetChangeType() == wxFSW_EVENT_WARNING && event.GetWarningType() == wxFSW_WARNING_OVERFLOW;
        event.Skip();
    });
    // Each pair is two events, none merged with the one before.
    const std::string churn = (Dir.Root / "churn.php").string();
    for (long i = 0; i <= queued / 2; ++i) {
        int fd = open(churn.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
        unlink(churn.c_str());
    }
    // Reading the whole queue takes long on a loaded machine: the bound only ends a hang.
    ASSERT_TRUE(RunEventLoopUntil([&] { return overflows > 0; }, 120000));
    RunEventLoopFor(100);
    size_t changes = Panel.Changes();
    Dir.Write("after.php");
    EXPECT_TRUE(ChangeArrives(changes));
}

TEST_F(FileListingTest, RenameAndDeleteResultsAreForwarded) {
    Dir.Write("a.php");
    Dir.Write("gone/b.php");
    ListAndWait(Dir.Path());
    Listing.RenameFile(wxFileName(Dir.Join("a.php")), "c.php");
    Listing.DeleteFiles({wxFileName::DirName(Dir.Join("gone"))}, {});
    ASSERT_TRUE(RunEventLoopUntil([&] { return Panel.Count(EVENT_EXPLORER_MODIFY_COMPLETE) == 2; }));
    auto results = Panel.Of<ExplorerModifyEventClass>(EVENT_EXPLORER_MODIFY_COMPLETE);
    EXPECT_EQ(results[0]->GetId(), ID_EXPLORER_MODIFY_ACTION);
    EXPECT_EQ(results[0]->Action, ExplorerModifyActionClass::ACTION_RENAME);
    EXPECT_TRUE(results[0]->WasSuccessful);
    EXPECT_EQ(results[1]->Action, ExplorerModifyActionClass::ACTION_DELETE);
    EXPECT_TRUE(results[1]->WasSuccessful);
    EXPECT_TRUE(wxFileName::FileExists(Dir.Join("c.php")));
    EXPECT_FALSE(wxFileName::DirExists(Dir.Join("gone")));
}

}  // namespace
