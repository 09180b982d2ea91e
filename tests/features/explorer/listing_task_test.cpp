/*
 * Runs the directory listing task on a real temporary directory and checks the event it posts. The
 * helper List() sets directory, wildcards and hidden flag on a new task before running it, then
 * hands back the latest listing, or null if nothing was posted. The tests compare that event with
 * what they wrote to disk, covering filters, order, links, odd names, a missing directory and
 * cancelling. The last test needs no task: it builds an event by hand and checks its clone.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "explorer_support.h"
#include "support/temp_dir.h"

using namespace qvn;
using namespace qvn_test;

namespace {

using Names = std::vector<wxString>;

// Files and dirs are the entries expected in the event, while the totals count entries before the
// wildcards are applied. The hidden flag does change the totals: "*.php" with hidden entries lists
// 3 files out of 7, and without the dot-file the total is 6.
struct ListingCase {
    const char* label;
    std::vector<wxString> wildcards;
    bool hidden;
    Names files;
    Names dirs;
    int totalFiles;
    int totalDirs;
};

class ListingTaskTest : public ::testing::Test {
protected:
    ListingTaskTest() : Dir("explorer list") {}

    // An empty path means the fixture's own directory. The last listing is taken because one test
    // may run several tasks on the same Runner, as the table below does.
    ExplorerEventClass* List(const std::vector<wxString>& wildcards, bool hidden, const wxString& path = wxString()) {
        auto* task = new ExplorerFileSystemActionClass(42);
        task->SetDirectory(wxFileName::DirName(path.empty() ? Dir.Path() : path), wildcards, hidden);
        Runner.Run(task);
        auto listings = Runner.Listings();
        return listings.empty() ? nullptr : listings.back();
    }

    TempDirClass Dir;
    TaskRunnerClass Runner;
};

// Filters, hidden entries, sorting and links, on one fixture directory.
TEST_F(ListingTaskTest, FiltersSortsAndClassifiesEntries) {
    for (const char* name : {"a.php", ".b.php", "c.txt", "B.php", "D.php"}) {
        Dir.Write(name);
    }
    Dir.MakeDir("x.txt");
    Dir.MakeDir("Zeta");
    Dir.MakeDir(".git");
    // Links are listed as files, whatever they point to.
    ASSERT_EQ(symlink("Zeta", (Dir.Root / "link-dir").c_str()), 0);
    // Creating a link does not need its target to exist. This one must still be listed and
    // counted.
    ASSERT_EQ(symlink("missing", (Dir.Root / "dangling").c_str()), 0);

    // Order is by character code, so capitals come before small letters: "B.php", "D.php",
    // "a.php". Five files and two links make 7, and hiding ".b.php" leaves 6. Wildcards do not
    // touch directories: Zeta stays under "*.php", and only the hidden flag drops ".git", taking 3
    // to 2.
    const std::vector<ListingCase> cases = {
        {"all files, hidden", {}, true,
         {".b.php", "B.php", "D.php", "a.php", "c.txt", "dangling", "link-dir"}, {".git", "Zeta", "x.txt"}, 7, 3},
        {"all files, no hidden", {}, false,
         {"B.php", "D.php", "a.php", "c.txt", "dangling", "link-dir"}, {"Zeta", "x.txt"}, 6, 2},
        {"php, hidden", {"*.php"}, true, {"B.php", "D.php", "a.php"}, {".git", "Zeta", "x.txt"}, 7, 3},
        {"php or txt", {"*.php", "*.txt"}, false, {"B.php", "D.php", "a.php", "c.txt"}, {"Zeta", "x.txt"}, 6, 2},
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.label);
        ExplorerEventClass* event = List(c.wildcards, c.hidden);
        ASSERT_NE(event, nullptr);
        // The id given to the task's constructor comes back on the event.
        EXPECT_EQ(event->GetId(), 42);
        EXPECT_EQ(FullNames(event->Files), c.files);
        EXPECT_EQ(LastDirs(event->SubDirs), c.dirs);
        EXPECT_EQ(event->TotalFiles, c.totalFiles);
        EXPECT_EQ(event->TotalSubDirs, c.totalDirs);
        EXPECT_TRUE(event->Error.empty());
        EXPECT_TRUE(event->Dir.SameAs(wxFileName::DirName(Dir.Path())));
        for (const wxFileName& file : event->Files) {
            EXPECT_EQ(file.GetPath(), Dir.Path());
        }
        for (const wxFileName& sub : event->SubDirs) {
            EXPECT_TRUE(sub.IsDir());
        }
    }
}

// The three-file example: a dot-file passes no wildcard but is counted.
TEST_F(ListingTaskTest, DotFileIsCountedButNotMatched) {
    for (const char* name : {"a.php", ".b.php", "c.txt"}) {
        Dir.Write(name);
    }
    ExplorerEventClass* event = List({"*.php"}, true);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(FullNames(event->Files), Names({"a.php"}));
    EXPECT_EQ(event->TotalFiles, 3);
}

TEST_F(ListingTaskTest, OddNamesComeBackWhole) {
    for (const std::string& name : OddNames()) {
        Dir.Write(name);
        // The prefix keeps the directory from clashing with the file of the same name.
        Dir.MakeDir("dir " + name);
    }
    ExplorerEventClass* event = List({"*.php"}, false);
    ASSERT_NE(event, nullptr);
    // The sizes match only if each odd name passes "*.php" and none counts as hidden.
    ASSERT_EQ(event->Files.size(), OddNames().size());
    ASSERT_EQ(event->SubDirs.size(), OddNames().size());
    // Looking the names up on disk shows they survived conversion: a damaged name would lead to no
    // entry.
    for (const wxFileName& file : event->Files) {
        EXPECT_TRUE(wxFileName::FileExists(file.GetFullPath())) << file.GetFullPath();
    }
    for (const wxFileName& dir : event->SubDirs) {
        EXPECT_TRUE(wxFileName::DirExists(dir.GetPath())) << dir.GetPath();
    }
}

// A directory that cannot be opened still posts an event, so the receiver learns of it. The path
// in the message ends in a separator, as DirName treats "nowhere" as a directory.
TEST_F(ListingTaskTest, MissingDirectoryGivesEmptyListsAndTheError) {
    wxString missing = Dir.Join("nowhere");
    ExplorerEventClass* event = List({}, true, missing);
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(event->Files.empty());
    EXPECT_TRUE(event->SubDirs.empty());
    EXPECT_EQ(event->TotalFiles, 0);
    EXPECT_EQ(event->TotalSubDirs, 0);
    EXPECT_EQ(event->Error, "Could not open directory:" + wxFileName::DirName(missing).GetFullPath());
}

TEST_F(ListingTaskTest, CancelledTaskPostsNothing) {
    for (int i = 0; i < 50; ++i) {
        Dir.Write("f" + std::to_string(i) + ".php");
    }
    // Built by hand because List() leaves no room to cancel between setting the directory and
    // running. A cancelled task must post no event at all, not an empty or partial one.
    auto* task = new ExplorerFileSystemActionClass(42);
    task->SetDirectory(wxFileName::DirName(Dir.Path()), {}, false);
    task->SetCancelled();
    Runner.Run(task);
    EXPECT_TRUE(Runner.Listings().empty());
}

TEST(ExplorerEventTest, CloneSharesNoStorageAndKeepsEverything) {
    ExplorerEventClass event(7, wxFileName::DirName("/p/q"), {wxFileName("/p/q/a.php")}, {wxFileName::DirName("/p/q/r")},
                             "oops", 3, 1);
    std::unique_ptr<wxEvent> copy(event.Clone());
    auto& clone = static_cast<ExplorerEventClass&>(*copy);
    EXPECT_EQ(clone.GetId(), 7);
    EXPECT_EQ(clone.Dir.GetFullPath(), "/p/q/");
    EXPECT_EQ(clone.Files.at(0).GetFullPath(), "/p/q/a.php");
    EXPECT_EQ(clone.SubDirs.at(0).GetFullPath(), "/p/q/r/");
    EXPECT_EQ(clone.Error, "oops");
    // Compares addresses, not text: equal strings in different buffers show that the clone does
    // not share the original's storage.
    EXPECT_NE(clone.Error.wx_str(), event.Error.wx_str());
    EXPECT_EQ(clone.TotalFiles, 3);
    EXPECT_EQ(clone.TotalSubDirs, 1);
}

}  // namespace
