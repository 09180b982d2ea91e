// The watcher's pass on tables of notifications: a fake file system, a fake
// tag cache and a clock moved by hand; the published events read in order.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "features/file_watcher/file_watch_pass_class.h"
#include "watch_events.h"
#include "project/events.h"

namespace {

using namespace qvn;
using qvn_test::Describe;

// A path not entered in Paths counts as missing, so a test states just what exists. Probes goes up
// on every call, which lets a test pin how often the pass asks the disk.
class FakeFileSystemClass : public FileSystemProbeClass {
public:
    PathKindType Kind(const wxString& fullPath) override {
        ++Probes;
        auto it = Paths.find(fullPath);
        return it == Paths.end() ? PATH_MISSING : it->second;
    }
    std::map<wxString, PathKindType> Paths;
    int Probes = 0;
};

class FakeTagCacheClass : public TagCacheProbeClass {
public:
    // The cache knows a directory only through the files below it. The slash added to dir keeps
    // "/p/e" from matching "/p/ef/a.php"; a dir passed with its own trailing slash would match
    // nothing here, as the prefix would end in two.
    bool HasDir(const wxString& dir) override {
        ++Queries;
        for (const wxString& file : Files) {
            if (file.StartsWith(dir + "/")) {
                return true;
            }
        }
        return false;
    }
    bool HasFullPath(const wxString& fullPath) override {
        ++Queries;
        return Files.count(fullPath) > 0;
    }
    std::set<wxString> Files;
    // One counter for both kinds of question.
    int Queries = 0;
};

class FakeClockClass : public ClockClass {
public:
    int64_t NowMs() override { return Now; }
    // Milliseconds. Time stands still until a test adds to it, so no test has to sleep through the
    // quiet period.
    int64_t Now = 1000000;
};

// The arguments of one Record call. NewPath is filled for renames and empty for the other types.
struct NoteClass {
    int Type;
    const char* Path;
    const char* NewPath;
};

// One row of the table: the state the pass finds when it runs, the notifications in the order they
// came, and the event lines in the order they must be published.
struct BurstCaseClass {
    const char* Name;
    std::vector<std::pair<const char*, PathKindType>> Disk;  // after the burst
    std::vector<const char*> Cached;
    std::vector<NoteClass> Notes;
    std::vector<const char*> Opened;
    std::vector<std::string> Expected;
};

const int C = FILE_WATCH_CREATE, D = FILE_WATCH_DELETE, M = FILE_WATCH_MODIFY, R = FILE_WATCH_RENAME;

class FileWatchPassTest : public ::testing::Test {
protected:
    FileWatchPassTest() : Pass(Disk, Cache, Clock) {}

    // Runs the pass without asking IsDue, so a test that cares about the quiet period checks that
    // itself. Each event becomes text inside the callback, and nothing keeps a reference to it
    // afterwards.
    std::vector<std::string> RunDue(FileWatchPassResultClass* result = nullptr) {
        std::vector<std::string> events;
        FileWatchPassResultClass r = Pass.RunPass([&](wxEvent& e) { events.push_back(Describe(e)); });
        if (result) {
            *result = r;
        }
        return events;
    }

    // The three fakes stay declared above Pass. Members are built in declaration order, and the
    // constructor hands these to Pass, which sees what a test changes in them later.
    FakeFileSystemClass Disk;
    FakeTagCacheClass Cache;
    FakeClockClass Clock;
    FileWatchPassClass Pass;
};

// The rows show how several notes shrink to few events. In the deleted tree, five notes, among
// them both "/p/e/" and "/p/e", give one DIR_DELETED; in the first row the deletion of a.php is
// dropped because the rename puts a file back under that name.
TEST_F(FileWatchPassTest, Bursts) {
    const BurstCaseClass cases[] = {
        {"save through a temporary file",
         {{"/p", PATH_DIR}, {"/p/a.php", PATH_FILE}},
         {"/p/a.php"},
         {{C, "/p/.a.php.swp", ""}, {M, "/p/.a.php.swp", ""}, {D, "/p/a.php", ""}, {R, "/p/.a.php.swp", "/p/a.php"}},
         {},
         {"RENAMED /p/.a.php.swp /p/a.php"}},
        {"write in place, not open", {{"/p/a.php", PATH_FILE}}, {}, {{M, "/p/a.php", ""}}, {}, {"MODIFIED /p/a.php"}},
        {"write in place, open", {{"/p/a.php", PATH_FILE}}, {}, {{M, "/p/a.php", ""}}, {"/p/a.php"}, {}},
        {"copied tree: one event for the top directory",
         {{"/p/lib", PATH_DIR}, {"/p/lib/x", PATH_DIR}, {"/p/lib/a.php", PATH_FILE}, {"/p/lib/x/b.php", PATH_FILE}},
         {},
         {{C, "/p/lib/", ""}, {C, "/p/lib/a.php", ""}, {M, "/p/lib/a.php", ""}, {C, "/p/lib/x/", ""},
          {C, "/p/lib/x/b.php", ""}, {M, "/p/lib/x/b.php", ""}},
         {},
         {"DIR_CREATED /p/lib"}},
        {"deleted file, not open and open",
         {},
         {"/p/a.php", "/p/b.php"},
         {{D, "/p/a.php", ""}, {D, "/p/b.php", ""}},
         {"/p/b.php"},
         {"DELETED /p/a.php"}},
        {"deleted tree reported as 'e/' and 'e'",
         {},
         {"/p/e/a.php", "/p/e/f/b.php"},
         {{D, "/p/e/f/b.php", ""}, {D, "/p/e/f/", ""}, {D, "/p/e/a.php", ""}, {D, "/p/e/", ""}, {D, "/p/e", ""}},
         {},
         {"DIR_DELETED /p/e"}},
        {"directory renamed, then written in",
         {{"/p/e", PATH_DIR}, {"/p/e/a.php", PATH_FILE}},
         {"/p/d/a.php"},
         {{D, "/p/d/", ""}, {R, "/p/d", "/p/e"}, {M, "/p/d/a.php", ""}},
         {},
         {"DIR_RENAMED /p/d /p/e", "DIR_CREATED /p/e"}},
        {"directory renamed alone",
         {{"/p/e", PATH_DIR}},
         {"/p/d/a.php"},
         {{R, "/p/d", "/p/e"}, {D, "/p/d/", ""}},
         {},
         {"DIR_RENAMED /p/d /p/e"}},
        {"case-only rename on a file system that ignores case",
         {{"/p/A.php", PATH_FILE}, {"/p/a.php", PATH_FILE}},
         {},
         {{R, "/p/a.php", "/p/A.php"}},
         {},
         {}},
        {"temporary file that came and went", {}, {}, {{C, "/p/t.tmp", ""}, {D, "/p/t.tmp", ""}}, {}, {}},
        {"order within a pass",
         {{"/p/n.php", PATH_FILE}, {"/p/m.php", PATH_FILE}, {"/p/new", PATH_DIR}},
         {"/p/gone.php", "/p/old/x.php"},
         {{C, "/p/new/", ""}, {D, "/p/old/", ""}, {D, "/p/gone.php", ""}, {C, "/p/n.php", ""}, {M, "/p/m.php", ""}},
         {},
         {"MODIFIED /p/m.php", "CREATED /p/n.php", "DELETED /p/gone.php", "DIR_CREATED /p/new",
          "DIR_DELETED /p/old"}},
    };
    // Each row builds its own fakes and pass in place of the fixture's, so no path, cached file or
    // pending note leaks into the next row.
    for (const BurstCaseClass& c : cases) {
        FakeFileSystemClass disk;
        FakeTagCacheClass cache;
        FakeClockClass clock;
        FileWatchPassClass pass(disk, cache, clock);
        for (const auto& entry : c.Disk) {
            disk.Paths[entry.first] = entry.second;
        }
        cache.Files.insert(c.Cached.begin(), c.Cached.end());
        for (const NoteClass& note : c.Notes) {
            pass.Record(note.Type, note.Path, note.NewPath);
        }
        // The opened files are set after the notes are recorded. The row with an open file still
        // expects no event, so the list has to count at the time of the pass, not when the note
        // arrives.
        pass.OpenedFiles.assign(c.Opened.begin(), c.Opened.end());
        // Exactly the quiet period: 2999 ms after the last note is too early and 3000 ms is
        // enough, as the test below pins.
        clock.Now += 3000;
        ASSERT_TRUE(pass.IsDue()) << c.Name;
        std::vector<std::string> events;
        pass.RunPass([&](wxEvent& e) { events.push_back(Describe(e)); });
        EXPECT_EQ(events, c.Expected) << c.Name;
        // The pass must use up its notes; one left behind would make it due again at once.
        EXPECT_FALSE(pass.IsDue()) << c.Name;
    }
}

// A new note restarts the wait. With a write every second for a minute, the pass is not due at any
// of the 60 checks.
TEST_F(FileWatchPassTest, QuietPeriodInWholeSeconds) {
    EXPECT_FALSE(Pass.IsDue());  // nothing recorded
    Disk.Paths["/p/a.php"] = PATH_FILE;
    for (int second = 0; second < 60; ++second) {
        Pass.Record(M, "/p/a.php");
        Clock.Now += 1000;
        EXPECT_FALSE(Pass.IsDue());
    }
    // The last note is already 1000 ms old here, so this makes 2999 ms, and the single millisecond
    // after it reaches 3000.
    Clock.Now += 1999;
    EXPECT_FALSE(Pass.IsDue());
    Clock.Now += 1;
    EXPECT_TRUE(Pass.IsDue());
    // Sixty notes on one path come out as one event.
    EXPECT_EQ(RunDue(), std::vector<std::string>{"MODIFIED /p/a.php"});
}

// The first pass publishes nothing for a rename whose two names are equal, but keeps the path for
// the following pass, which looks at the disk again.
TEST_F(FileWatchPassTest, RenameOntoItselfBecomesAModificationNextPass) {
    Disk.Paths["/p/a.php"] = PATH_FILE;
    Pass.Record(R, "/p/b.php", "/p/b.php");
    Clock.Now += 3000;
    EXPECT_TRUE(RunDue().empty());
    Disk.Paths["/p/b.php"] = PATH_FILE;
    // Due without a new note and without moving the clock: the path carried over does not start
    // another quiet period.
    EXPECT_TRUE(Pass.IsDue());
    EXPECT_EQ(RunDue(), std::vector<std::string>{"MODIFIED /p/b.php"});
}

// Guards the cost of a large copy. The counters of the fakes would show a pass that probes a path
// twice or asks the tag cache about files the directory event already covers.
TEST_F(FileWatchPassTest, ProbesEachPathOnceAndSkipsBelowATakenDirectory) {
    Disk.Paths["/p/lib"] = PATH_DIR;
    Pass.Record(C, "/p/lib/");
    for (int i = 0; i < 500; ++i) {
        const wxString file = wxString::Format("/p/lib/f%03d.php", i);
        Disk.Paths[file] = PATH_FILE;
        Pass.Record(C, file);
        Pass.Record(M, file);
    }
    // Neither the disk nor the tag cache knows this path, so its deletion yields no event.
    Pass.Record(D, "/p/vanished.tmp");
    Clock.Now += 3000;
    EXPECT_EQ(RunDue(), std::vector<std::string>{"DIR_CREATED /p/lib"});
    // lib once as created; the 500 modified files once each; the temporary
    // file once (and two cache queries).
    EXPECT_EQ(Disk.Probes, 1 + 500 + 1);
    // Both belong to the temporary file. A higher number would mean that the new tree went to the
    // cache too.
    EXPECT_EQ(Cache.Queries, 2);
}

// When notifications may have been lost, single paths can't be relied on, so the pass reports
// every watched root as created and asks its caller for a new watcher.
TEST_F(FileWatchPassTest, OverflowAndErrorsAskForANewWatcher) {
    Pass.WatchedRoots = {"/p/", "/q/"};
    Pass.Record(FILE_WATCH_ERROR, "");
    EXPECT_FALSE(Pass.IsDue());  // an error alone waits for a change
    // The last argument is what makes this warning count: the same type without it, further down,
    // leaves the pass not due.
    Pass.Record(FILE_WATCH_WARNING, "", "", true);
    Clock.Now += 3000;
    ASSERT_TRUE(Pass.IsDue());
    FileWatchPassResultClass result;
    // The roots come out without their trailing slash, and although the fake disk is empty.
    EXPECT_EQ(RunDue(&result), (std::vector<std::string>{"DIR_CREATED /p", "DIR_CREATED /q"}));
    EXPECT_TRUE(result.RecreateWatcher);
    // The pass clears the error flag, so one error does not ask for a new watcher again and again.
    EXPECT_FALSE(Pass.IsWatchError);
    // A plain warning is ignored.
    Pass.Record(FILE_WATCH_WARNING, "");
    Clock.Now += 3000;
    EXPECT_FALSE(Pass.IsDue());
}

// A directory rename is both published and returned in the result as a pair of old and new path,
// for the caller to act on. The file rename is published but not returned.
TEST_F(FileWatchPassTest, DirectoryRenamesAreHandedBack) {
    Disk.Paths["/p/e"] = PATH_DIR;
    Disk.Paths["/p/b.php"] = PATH_FILE;
    Pass.Record(R, "/p/d", "/p/e");
    Pass.Record(R, "/p/a.php", "/p/b.php");
    Clock.Now += 3000;
    FileWatchPassResultClass result;
    // The directory rename was recorded first, yet the file event comes first: the order of a pass
    // goes by kind of event, not by arrival.
    EXPECT_EQ(RunDue(&result), (std::vector<std::string>{"RENAMED /p/a.php /p/b.php", "DIR_RENAMED /p/d /p/e"}));
    ASSERT_EQ(result.RenamedDirectories.size(), 1u);
    EXPECT_EQ(result.RenamedDirectories[0].second, "/p/e");
    EXPECT_FALSE(result.RecreateWatcher);
}

}  // namespace
