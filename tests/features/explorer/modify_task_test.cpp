/*
 * Runs the delete and rename tasks on a real temporary directory and checks both the posted event
 * and what is left on disk. Delete() and Rename() set up a task and pass it to RunOne(), which
 * runs it and returns the latest modification event, or null if there is none. A task has to be
 * given its action before it runs, since without one it posts nothing. Failed removals are
 * produced by passing in operations that refuse chosen names. Some rename tests also call
 * RenameWithoutReplacing directly, to reach the path the task may not take on this file system.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "explorer_support.h"
#include "support/temp_dir.h"

using namespace qvn;
using namespace qvn_test;

namespace {

namespace fs = std::filesystem;

// Refuses to remove the entries whose bare name is in Refused (root removes
// anything, so "cannot delete" is made here); everything else is real.
class RefusingOperationsClass : public ExplorerFileOperationsClass {
public:
    explicit RefusingOperationsClass(std::set<wxString> refused) : Refused(std::move(refused)) {}
    // The name is tested first, so a refused entry never reaches the real removal and stays whole
    // on disk. Only the last component counts: "/tmp/x/held" gives "held", but with a trailing
    // separator the name would be empty and nothing would be refused.
    bool RemoveTree(const wxString& path) override {
        return !Refused.count(wxFileName(path).GetFullName()) && ExplorerFileOperationsClass::RemoveTree(path);
    }
    bool RemoveFile(const wxString& path) override {
        return !Refused.count(wxFileName(path).GetFullName()) && ExplorerFileOperationsClass::RemoveFile(path);
    }
    std::set<wxString> Refused;
};

class ModifyTaskTest : public ::testing::Test {
protected:
    ModifyTaskTest() : Dir("explorer modify") {}

    // Directories go through DirName, which makes the last component part of the path, while files
    // keep it as their name. The task gets them as two separate lists.
    ExplorerModifyEventClass* Delete(const std::vector<wxString>& dirs, const std::vector<wxString>& files,
                                     std::shared_ptr<ExplorerFileOperationsClass> operations = nullptr) {
        std::vector<wxFileName> dirNames, fileNames;
        for (const wxString& dir : dirs) {
            dirNames.push_back(wxFileName::DirName(dir));
        }
        for (const wxString& file : files) {
            fileNames.emplace_back(file);
        }
        auto* task = new ExplorerModifyActionClass(9, operations);
        task->SetFilesToDelete(dirNames, fileNames);
        return RunOne(task);
    }

    // Only from is joined to the fixture directory. The new name is passed bare, and the task
    // places it beside the old one.
    ExplorerModifyEventClass* Rename(const std::string& from, const wxString& newName) {
        auto* task = new ExplorerModifyActionClass(9);
        task->SetFileToRename(wxFileName(Dir.Join(Utf8(from))), newName);
        return RunOne(task);
    }

    ExplorerModifyEventClass* RunOne(ExplorerModifyActionClass* task) {
        Runner.Run(task);
        auto events = Runner.Modifications();
        return events.empty() ? nullptr : events.back();
    }

    // Uses lstat to see the entry itself. With stat, a link left behind after its target was
    // removed would look as if it were gone.
    bool Exists(const std::string& relative) const {
        struct stat info;
        return lstat((Dir.Root / relative).c_str(), &info) == 0;
    }

    // A file that cannot be opened reads as an empty string, so a match with non-empty text also
    // proves that the file is there.
    std::string Read(const std::string& relative) const {
        std::ifstream in(Dir.Root / relative);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDirClass Dir;
    TaskRunnerClass Runner;
};

TEST_F(ModifyTaskTest, DeletesDirectoriesWithAllBelowThenFiles) {
    Dir.Write("full/deep/a.php");
    Dir.Write("one.php");
    // A leading dash would be taken for an option if the name were ever handed to a command.
    Dir.Write("-two.php");
    ExplorerModifyEventClass* event =
        Delete({Dir.Join("full")}, {Dir.Join("one.php"), Dir.Join("-two.php")});
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetId(), 9);
    EXPECT_EQ(event->Action, ExplorerModifyActionClass::ACTION_DELETE);
    EXPECT_TRUE(event->WasSuccessful);
    // Only the directory that was asked for is reported, not "deep" or the file below it.
    EXPECT_EQ(LastDirs(event->DirsDeleted), std::vector<wxString>({"full"}));
    EXPECT_EQ(FullNames(event->FilesDeleted), std::vector<wxString>({"one.php", "-two.php"}));
    EXPECT_TRUE(event->DirsNotDeleted.empty());
    EXPECT_TRUE(event->FilesNotDeleted.empty());
    EXPECT_FALSE(Exists("full"));
    EXPECT_FALSE(Exists("one.php"));
    EXPECT_FALSE(Exists("-two.php"));
}

TEST_F(ModifyTaskTest, EntriesThatCannotBeRemovedAreReportedAndKept) {
    Dir.Write("held/in use.php");
    Dir.Write("gone/a.php");
    Dir.Write("locked.php");
    Dir.Write("free.php");
    // The refused entry stands first in each list, so "gone" and "free.php" are removed only if
    // the task carries on after a failure.
    auto operations = std::make_shared<RefusingOperationsClass>(std::set<wxString>{"held", "locked.php"});
    ExplorerModifyEventClass* event = Delete({Dir.Join("held"), Dir.Join("gone")},
                                             {Dir.Join("locked.php"), Dir.Join("free.php")}, operations);
    ASSERT_NE(event, nullptr);
    // One entry left behind is enough to make the whole action unsuccessful, though the others
    // were deleted.
    EXPECT_FALSE(event->WasSuccessful);
    EXPECT_EQ(LastDirs(event->DirsDeleted), std::vector<wxString>({"gone"}));
    EXPECT_EQ(LastDirs(event->DirsNotDeleted), std::vector<wxString>({"held"}));
    EXPECT_EQ(FullNames(event->FilesDeleted), std::vector<wxString>({"free.php"}));
    EXPECT_EQ(FullNames(event->FilesNotDeleted), std::vector<wxString>({"locked.php"}));
    EXPECT_TRUE(Exists("held/in use.php"));
    EXPECT_TRUE(Exists("locked.php"));
}

// A link is removed as itself, never what it points to.
TEST_F(ModifyTaskTest, LinksAreRemovedAsThemselves) {
    // A second directory outside the fixture, whose file shows whether a removal went through a
    // link.
    TempDirClass outside("explorer outside");
    outside.Write("keep.php", "kept");
    ASSERT_EQ(symlink(outside.Path().fn_str(), (Dir.Root / "link").c_str()), 0);
    Dir.MakeDir("tree");
    // This link lies inside a tree that is deleted, so the walk down the tree has to treat links
    // as entries too.
    ASSERT_EQ(symlink(outside.Path().fn_str(), (Dir.Root / "tree/inner-link").c_str()), 0);
    // The link is passed as a file although it points to a directory, which matches how the
    // listing task classifies links.
    ExplorerModifyEventClass* event = Delete({Dir.Join("tree")}, {Dir.Join("link")});
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(event->WasSuccessful);
    EXPECT_FALSE(Exists("link"));
    EXPECT_FALSE(Exists("tree"));
    EXPECT_TRUE(fs::exists(outside.Root / "keep.php"));
}

// A rename onto any existing entry fails and leaves both as they were.
TEST_F(ModifyTaskTest, RenameNeverReplacesAnything) {
    Dir.Write("a.php", "source");
    Dir.Write("b.php", "target");
    Dir.MakeDir("empty");
    Dir.Write("full/x.php", "inside");
    // A check that follows links would find nothing at this name and let the rename replace the
    // link.
    ASSERT_EQ(symlink("missing", (Dir.Root / "dangling").c_str()), 0);
    // The targets are a file, an empty directory, a full one and a dangling link. A plain POSIX
    // rename of a file would silently replace the first and the last.
    for (const char* target : {"b.php", "empty", "full", "dangling"}) {
        SCOPED_TRACE(target);
        ExplorerModifyEventClass* event = Rename("a.php", target);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->Action, ExplorerModifyActionClass::ACTION_RENAME);
        EXPECT_FALSE(event->WasSuccessful);
        // Tells a taken name apart from other failures, such as the refused names further down,
        // where this flag is false.
        EXPECT_TRUE(event->TargetExisted);
        EXPECT_EQ(Read("a.php"), "source");
        // The way taken where the file system refuses the no-replace flag.
        EXPECT_EQ(RenameWithoutReplacing(Dir.Join("a.php"), Dir.Join(target), false),
                  ExplorerFileOperationsClass::RENAME_TARGET_EXISTS);
        EXPECT_EQ(Read("a.php"), "source");
    }
    EXPECT_EQ(Read("b.php"), "target");
    EXPECT_TRUE(fs::is_directory(Dir.Root / "empty"));
    EXPECT_EQ(Read("full/x.php"), "inside");
    EXPECT_TRUE(fs::is_symlink(Dir.Root / "dangling"));
}

TEST_F(ModifyTaskTest, RenamesFilesDirectoriesAndCase) {
    Dir.Write("index.php", "home");
    Dir.Write("lib/x.php", "x");
    // A change of case alone must count as a new name. The file goes to "Index.php" through the
    // task, back through the direct call, and to "Index.php" again through the task.
    ExplorerModifyEventClass* event = Rename("index.php", "Index.php");
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(event->WasSuccessful);
    EXPECT_EQ(Read("Index.php"), "home");
    EXPECT_FALSE(Exists("index.php"));
    EXPECT_EQ(RenameWithoutReplacing(Dir.Join("Index.php"), Dir.Join("index.php"), false),
              ExplorerFileOperationsClass::RENAME_OK);
    EXPECT_EQ(Read("index.php"), "home");
    ASSERT_TRUE(Rename("index.php", "Index.php")->WasSuccessful);

    for (const std::string& name : OddNames()) {
        SCOPED_TRACE(name);
        // The directory takes each odd name and then returns to "lib", so every pass starts from
        // the same place. Reading x.php through the new name shows that the contents moved along.
        ASSERT_TRUE(Rename("lib", Utf8(name))->WasSuccessful);
        EXPECT_EQ(Read(name + "/x.php"), "x");
        ASSERT_TRUE(Rename(name, "lib")->WasSuccessful);
    }
    EXPECT_EQ(Read("lib/x.php"), "x");
}

// A new name that would leave the directory is refused; nothing moves.
TEST_F(ModifyTaskTest, RenameRefusesNamesOutsideTheDirectory) {
    Dir.Write("a.php", "a");
    // With "sub" present, a move to "sub/a.php" would work on disk, so its failure comes from the
    // name being refused.
    Dir.MakeDir("sub");
    for (const wxString& name : {wxString("../a.php"), wxString("sub/a.php"), wxString("."), wxString(".."),
                                 wxString()}) {
        SCOPED_TRACE(name.ToStdString());
        ExplorerModifyEventClass* event = Rename("a.php", name);
        ASSERT_NE(event, nullptr);
        EXPECT_FALSE(event->WasSuccessful);
        // Even "." and "..", which do exist, are not reported as an existing target.
        EXPECT_FALSE(event->TargetExisted);
        EXPECT_EQ(Read("a.php"), "a");
    }
    EXPECT_FALSE(Exists("sub/a.php"));
}

TEST_F(ModifyTaskTest, NoActionPostsNothing) {
    // Neither SetFilesToDelete nor SetFileToRename was called, so there is no action to report.
    Runner.Run(new ExplorerModifyActionClass(9));
    EXPECT_TRUE(Runner.Modifications().empty());
}

TEST(ExplorerModifyEventTest, ParentDirAndClone) {
    using Files = std::vector<wxFileName>;
    const Files none;
    const Files dirQ = {wxFileName::DirName("/p/q")};
    const Files dirR = {wxFileName::DirName("/p/s/r")};
    const Files file = {wxFileName("/t/u/a.php")};
    const Files file2 = {wxFileName("/v/b.php")};
    struct Case {
        ExplorerModifyEventClass event;
        const char* parent;
    };
    // Shows which list decides the parent. Directories win over files: the second row has a file
    // in /t/u but takes /p/s/ from its directory. A directory gives the level above it, so /p/q
    // yields /p/, while a file gives the directory it is in. With all lists empty the parent is
    // empty, and a rename uses the old path.
    const std::vector<Case> cases = {
        {ExplorerModifyEventClass(1, dirQ, file, none, none, true), "/p/"},
        {ExplorerModifyEventClass(1, none, file, dirR, none, false), "/p/s/"},
        {ExplorerModifyEventClass(1, none, file, none, file2, false), "/t/u/"},
        {ExplorerModifyEventClass(1, none, none, none, file2, false), "/v/"},
        {ExplorerModifyEventClass(1, none, none, none, none, true), ""},
        {ExplorerModifyEventClass(1, wxFileName("/w/x/old.php"), "new.php", true), "/w/x/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.event.GetParentDir().GetFullPath(), c.parent);
        // Clone returns a new object that the caller owns. The parent is checked on the clone as
        // well, which shows that the lists behind it were copied.
        std::unique_ptr<wxEvent> copy(c.event.Clone());
        auto& clone = static_cast<ExplorerModifyEventClass&>(*copy);
        EXPECT_EQ(clone.GetId(), 1);
        EXPECT_EQ(clone.Action, c.event.Action);
        EXPECT_EQ(clone.GetParentDir().GetFullPath(), c.parent);
        EXPECT_EQ(clone.NewName, c.event.NewName);
        EXPECT_EQ(clone.WasSuccessful, c.event.WasSuccessful);
    }
}

}  // namespace
