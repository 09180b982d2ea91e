/*
 * Runs the directory search, the recursive traverser, recursive removal and the background file
 * reader against real temporary trees. A search is set up with sources, then stepped with More and
 * Walk, which pass the files of each source to a walker between BeginSearch and EndSearch. Many
 * tests repeat the walk in both modes: RECURSIVE finds files as it goes, while PRECACHE lists them
 * during Init. The removal tests check above all that links go and their targets stay. The reader
 * tests queue a reader on a thread pool and judge it by the events it posts back through the event
 * loop.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include <wx/file.h>

#include "support/cache_db_log_capture.h"
#include "project/files/directory.h"
#include "support/event_loop.h"
#include "support/immutable_flag.h"
#include "support/temp_dir.h"

using namespace qvn;
using qvn_test::EventRecorderClass;
using qvn_test::RunEventLoopFor;
using qvn_test::RunEventLoopUntil;
using qvn_test::TempDirClass;

namespace {

// Logs what the search tells it; files whose name holds "a" are hits.
class LogWalkerClass : public DirectoryWalkerClass {
public:
    void BeginSearch(const wxString& root) override { Log.push_back("begin " + root); }
    // The result marks the file as a hit, and the search keeps the hits for GetMatchedFiles().
    // Just the file name is tested, so an "a" in a directory name does not count.
    bool Walk(const wxString& fullPath) override {
        Log.push_back(fullPath);
        return wxFileName(fullPath).GetFullName().Contains("a");
    }
    void EndSearch() override { Log.push_back("end"); }

    std::vector<wxString> Log;
};

SourceClass MakeSource(const wxString& root, const wxString& include, const wxString& exclude = wxString()) {
    SourceClass source;
    // AssignDir treats the last component as a directory even without a trailing separator; this
    // is why the logged roots end in "/".
    source.RootDirectory.AssignDir(root);
    source.SetIncludeWildcards(include);
    source.SetExcludeWildcards(exclude);
    return source;
}

// Walks the whole search with a fresh walker and returns its log.
std::vector<wxString> WalkAll(DirectorySearchClass& search, LogWalkerClass& walker) {
    int guard = 0;
    // Stops after 9999 steps, so a search that does not finish fails the check below instead of
    // hanging the test run. The guard is 10000 at that point, while a normal end leaves it lower.
    while (search.More() && ++guard < 10000) {
        search.Walk(walker);
    }
    EXPECT_LT(guard, 10000);
    return walker.Log;
}

// The names of the files of a directory in the order the system lists them.
std::vector<std::string> ListingOrder(const wxString& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.fn_str());
    while (struct dirent* e = readdir(d)) {
        std::string name = e->d_name;
        // Directories are left out, as the caller adds the files of subdirectories itself.
        if (name != "." && name != ".." && e->d_type == DT_REG) {
            names.push_back(name);
        }
    }
    closedir(d);
    return names;
}

const DirectorySearchClass::Mode MODES[] = {DirectorySearchClass::RECURSIVE, DirectorySearchClass::PRECACHE};

}  // namespace

TEST(DirectorySearchTest, InitRefusesEmptyListsAndMissingRoots) {
    TempDirClass dir("search-init");
    DirectorySearchClass search;
    EXPECT_FALSE(search.Init({}));
    EXPECT_FALSE(search.More());
    // One missing root makes the whole Init fail, and the good source beside it is not searched
    // either.
    EXPECT_FALSE(search.Init({MakeSource(dir.Path(), "*"), MakeSource(dir.Join("missing"), "*")}));
    EXPECT_FALSE(search.More());
    EXPECT_TRUE(search.InitSingleDirectory(dir.Path()));
}

TEST(DirectorySearchTest, OneSourceWalkOrderInBothModes) {
    TempDirClass dir("search-order");
    dir.Write("a.php");
    dir.Write("b.php");
    dir.Write("notes.txt");  // does not qualify
    dir.Write("s/c.php");
    wxString root = dir.Path() + "/";
    std::vector<wxString> expected = {"begin " + root};
    // The order in which a directory is listed depends on the file system, so the expected log is
    // built from the actual listing and not written out by hand.
    std::vector<std::string> order = ListingOrder(dir.Path());
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (*it != "notes.txt") {
            expected.push_back(root + *it);  // the reverse of the listing order
        }
    }
    // Subdirectories come after the files of their parent, so c.php is last although its directory
    // may be listed first.
    expected.push_back(root + "s/c.php");
    expected.push_back("end");

    for (auto mode : MODES) {
        DirectorySearchClass search;
        ASSERT_TRUE(search.Init({MakeSource(dir.Path(), "*.php")}, mode));
        EXPECT_EQ(search.GetTotalFileCount(), mode == DirectorySearchClass::PRECACHE ? 3 : 0);
        LogWalkerClass walker;
        EXPECT_EQ(WalkAll(search, walker), expected) << "mode " << mode;
        // Of the walked files a.php alone has an "a" in its name; b.php and c.php are walked
        // without being hits.
        EXPECT_EQ(search.GetMatchedFiles(), (std::vector<wxString>{root + "a.php"}));
    }
}

TEST(DirectorySearchTest, TwoSourcesAreWalkedLastFirst) {
    TempDirClass dir("search-two");
    wxString a = dir.Write("a/one.php");
    wxString b = dir.Write("b/two.php");
    for (auto mode : MODES) {
        DirectorySearchClass search;
        // The sources are given as a, b and walked as b, a, each finished before the next begins.
        ASSERT_TRUE(search.Init({MakeSource(dir.Join("a"), "*.php"), MakeSource(dir.Join("b"), "*.php")}, mode));
        LogWalkerClass walker;
        EXPECT_EQ(WalkAll(search, walker),
                  (std::vector<wxString>{"begin " + dir.Join("b/"), b, "end", "begin " + dir.Join("a/"), a, "end"}))
            << "mode " << mode;
    }
}

TEST(DirectorySearchTest, AnySourceDecidesAndEmptySourcesStillBeginAndEnd) {
    TempDirClass dir("search-any");
    wxString cached = dir.Write("cache/x.php");
    dir.MakeDir("empty");
    for (auto mode : MODES) {
        DirectorySearchClass search;
        // The first source excludes the file, the second one includes it.
        ASSERT_TRUE(search.Init({MakeSource(dir.Path(), "*.php", "*/cache/*"), MakeSource(dir.Path(), "*x.php"),
                                 MakeSource(dir.Join("empty"), "*")},
                                mode));
        LogWalkerClass walker;
        std::vector<wxString> log = WalkAll(search, walker);
        // A file qualifies when any source accepts it, not just the one being walked. The second
        // source includes x.php, so it is also reported under the first, whose exclude pattern
        // matches it; that makes two.
        EXPECT_EQ(std::count(log.begin(), log.end(), cached), 2) << "each source with that root walks it";
        // Three sources give three ends: the empty directory gets its begin and end without a file
        // between them.
        EXPECT_EQ(std::count(log.begin(), log.end(), "end"), 3);
        EXPECT_EQ(log.front(), "begin " + dir.Join("empty/"));
        EXPECT_EQ(log.back(), "end");
    }
}

TEST(DirectorySearchTest, HiddenFilesOnlyWhenAskedFor) {
    TempDirClass dir("search-hidden");
    wxString shown = dir.Write("shown.php");
    wxString hidden = dir.Write(".hidden.php");
    wxString inHiddenDir = dir.Write(".git/inside.php");
    for (auto mode : MODES) {
        for (bool doHidden : {false, true}) {
            DirectorySearchClass search;
            ASSERT_TRUE(search.InitSingleDirectory(dir.Path(), mode, doHidden));
            LogWalkerClass walker;
            std::vector<wxString> log = WalkAll(search, walker);
            // With a single source the log starts with one begin line and finishes with one end
            // line; what lies between is files. The files are sorted because the listing order is
            // not fixed.
            std::vector<wxString> files(log.begin() + 1, log.end() - 1);
            std::sort(files.begin(), files.end());
            // The file inside .git has an ordinary name and is left out because its directory is
            // hidden, so the setting governs which directories are entered as well as which files
            // are reported.
            std::vector<wxString> expected = doHidden ? std::vector<wxString>{hidden, inHiddenDir, shown}
                                                      : std::vector<wxString>{shown};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(files, expected) << "mode " << mode << " hidden " << doHidden;
        }
    }
}

TEST(DirectorySearchTest, LinksToDirectoriesAreNeverEnteredAndOnlyRegularFilesWalked) {
    TempDirClass dir("search-links");
    TempDirClass outside("search-outside");
    wxString own = dir.Write("src/own.php");
    wxString target = outside.Write("other.php");
    ASSERT_EQ(symlink(dir.Path().fn_str(), dir.Join("src/loop").fn_str()), 0);        // a loop
    ASSERT_EQ(symlink(outside.Path().fn_str(), dir.Join("src/ext").fn_str()), 0);     // out of the tree
    ASSERT_EQ(symlink(target.fn_str(), dir.Join("src/alias.php").fn_str()), 0);       // a file link
    ASSERT_EQ(symlink("/no/such", dir.Join("src/dangling.php").fn_str()), 0);
    ASSERT_EQ(mkfifo(dir.Join("src/pipe.php").fn_str(), 0600), 0);                    // would block a reader
    for (auto mode : MODES) {
        DirectorySearchClass search;
        ASSERT_TRUE(search.InitSingleDirectory(dir.Path(), mode));
        LogWalkerClass walker;
        std::vector<wxString> log = WalkAll(search, walker);
        std::vector<wxString> files(log.begin() + 1, log.end() - 1);
        std::sort(files.begin(), files.end());
        // The link to a regular file is walked under its own path, not that of its target. The
        // links to directories, the dangling link and the pipe give nothing.
        EXPECT_EQ(files, (std::vector<wxString>{dir.Join("src/alias.php"), own})) << "mode " << mode;
    }
    std::vector<wxString> traversed;
    // The traverser is driven by wxDir::Traverse and not by the search, so it has to be held to
    // the same rules separately.
    RecursiveDirTraverserClass traverser(traversed);
    wxDir(dir.Path()).Traverse(traverser);
    EXPECT_EQ(std::count(traversed.begin(), traversed.end(), own), 1);
    EXPECT_EQ(std::count(traversed.begin(), traversed.end(), dir.Join("src/ext/other.php")), 0);
    EXPECT_EQ(std::count(traversed.begin(), traversed.end(), dir.Join("src/pipe.php")), 0);
}

// Names that are not valid UTF-8 (a file and a directory) are skipped by
// every walk with one logged warning each, naming the entry escaped; the
// rest of the tree is walked. The GUI program's file-name converter is set,
// which keeps such bytes in the names wxDir gives.
TEST(DirectorySearchTest, NamesThatAreNotUtf8AreSkippedWithOneLineEach) {
    TempDirClass dir("names");
    const wxString good = dir.Write("src/good.php");
    // In UTF-8 the byte E9 opens a three-byte sequence and must be followed by continuation bytes.
    // Here a "." or "j" follows, so neither name can be decoded.
    dir.Write("src/caf\xE9.php");
    dir.Write("src/d\xE9j\xE0/inner.php");
    const std::string root(dir.Path().utf8_str());
    // Listed in sorted order because warned() sorts what it collects. The doubled backslashes
    // stand for one each: the log is expected to hold the four characters \xE9, not the raw byte.
    const std::vector<wxString> warnings = {
        dir.Path() + "/src/caf\\xE9.php",
        dir.Path() + "/src/d\\xE9j\\xE0",
    };
    wxConvBrokenFileNames converter("UTF-8");
    // wxConvFileName is a global pointer that now refers to a local object, so the old value is
    // kept here and must be put back before the converter goes out of scope.
    wxMBConv* previous = wxConvFileName;
    wxConvFileName = &converter;
    const auto warned = [](const CacheDbLogCaptureClass& log) {
        std::vector<wxString> details;
        for (const CacheDbLogCaptureClass::Record& record : log.Records) {
            EXPECT_EQ(record.Level, wxLOG_Warning) << record.Text;
            // Cuts the path out of the message: the text up to the first colon goes, then
            // everything from the first line break, then the spaces in front. "Some text:
            // /t/x\nmore" becomes "/t/x".
            details.push_back(record.Text.AfterFirst(':').BeforeFirst('\n').Trim(false));
        }
        std::sort(details.begin(), details.end());
        return details;
    };
    for (auto mode : {DirectorySearchClass::RECURSIVE, DirectorySearchClass::PRECACHE}) {
        // A fresh capture for each walk keeps the warnings of one mode from counting in the next.
        // It has to exist before Init, where PRECACHE already reads the tree.
        CacheDbLogCaptureClass log;
        DirectorySearchClass search;
        ASSERT_TRUE(search.InitSingleDirectory(dir.Path(), mode));
        LogWalkerClass walker;
        std::vector<wxString> walked = WalkAll(search, walker);
        // A directory with such a name is skipped as a whole: inner.php has a valid name but is
        // not walked, and the one warning names the directory.
        EXPECT_EQ(std::vector<wxString>(walked.begin() + 1, walked.end() - 1), std::vector<wxString>{good}) << mode;
        EXPECT_EQ(warned(log), warnings) << mode;
    }
    {
        CacheDbLogCaptureClass log;
        std::vector<wxString> traversed;
        RecursiveDirTraverserClass traverser(traversed);
        wxDir(dir.Path()).Traverse(traverser);
        EXPECT_EQ(traversed, std::vector<wxString>{good});
        EXPECT_EQ(warned(log), warnings);
    }
    wxConvFileName = previous;
}

TEST(DirectorySearchTest, RecursiveDirTraverserCollectsEveryFile) {
    TempDirClass dir("traverse");
    // The hidden file is expected too: unlike the search, the traverser has no switch for it.
    std::vector<wxString> expected = {dir.Write("a.txt"), dir.Write("x/y/z.php"), dir.Write("x/.hidden")};
    std::vector<wxString> found;
    RecursiveDirTraverserClass traverser(found);
    wxDir(dir.Path()).Traverse(traverser);
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST(RecursiveRmDirTest, RemovesTheTreeAndLinksButNotWhatTheyPointTo) {
    TempDirClass outside("rmdir-outside");
    wxString precious = outside.Write("keep/precious.txt", "user data");
    TempDirClass dir("rmdir");
    dir.Write("a/b/c.txt");
    dir.Write(".hidden/file");
    // Sits one level down in the tree, so the removal meets a link to a directory in the middle of
    // its descent.
    ASSERT_EQ(symlink(outside.Join("keep").fn_str(), dir.Join("a/linked-dir").fn_str()), 0);
    ASSERT_EQ(symlink(precious.fn_str(), dir.Join("linked-file").fn_str()), 0);
    ASSERT_EQ(symlink("/no/such", dir.Join("dangling").fn_str()), 0);

    EXPECT_TRUE(RecursiveRmDir(dir.Path()));
    EXPECT_FALSE(wxDirExists(dir.Path()));
    EXPECT_TRUE(wxFileExists(precious));
    EXPECT_TRUE(RecursiveRmDir(outside.Join("keep") + "/"));  // a trailing separator is fine
    // A path that does not exist counts as a failure, so callers cannot treat a second removal as
    // a success.
    EXPECT_FALSE(RecursiveRmDir(outside.Join("keep")));       // nothing left to remove
}

// The path given is a link, or a tree that holds one: the link goes, and
// every file it points to stays whole.
TEST(RecursiveRmDirTest, ALinkIsRemovedAndNeverFollowed) {
    struct Case {
        const char* Name;
        const char* Target;  // what the link points to, below the outside directory
        const char* Link;    // where the link is, below the tree
        const char* Given;   // the path handed over, below the tree
    };
    // An empty last field means that the whole tree is handed over instead of the link. The target
    // "missing" is not created, which makes that link dangle. In the second case the separator
    // matters because the system resolves "linked/" to the directory behind the link, so it has to
    // be dropped before the path is examined.
    const Case cases[] = {
        {"link to a directory of files", "keep", "linked", "linked"},
        {"the same with a trailing separator", "keep", "linked", "linked/"},
        {"link to a file", "keep/precious.txt", "linked", "linked"},
        {"dangling link", "missing", "linked", ""},
        {"link inside the tree", "keep", "a/b/linked", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDirClass outside("rmdir-target");
        wxString precious = outside.Write("keep/precious.txt", "user data");
        wxString nested = outside.Write("keep/sub/deeper.txt", "more user data");
        TempDirClass dir("rmdir-link");
        dir.Write("a/b/c.txt");
        const wxString link = dir.Join(c.Link);
        ASSERT_EQ(symlink(outside.Join(c.Target).fn_str(), link.fn_str()), 0);

        const bool linkGiven = std::string(c.Given) != "";
        EXPECT_TRUE(RecursiveRmDir(linkGiven ? dir.Join(c.Given) : dir.Path()));
        struct stat info;
        // lstat looks at the link itself, so a failure means that the link is gone and not merely
        // that its target is.
        EXPECT_NE(lstat(link.fn_str(), &info), 0);
        EXPECT_EQ(wxDirExists(dir.Path()), linkGiven);  // a given link leaves its directory alone
        wxFile file;
        ASSERT_TRUE(file.Open(precious));
        // "user data" is 9 bytes long; the length shows that the target was not emptied through
        // the link, which a check for existence would miss.
        EXPECT_EQ(file.Length(), 9);
        EXPECT_TRUE(wxFileExists(nested));
    }
}

using qvn_test::SetImmutable;

TEST(RecursiveRmDirTest, AFileThatCannotGoLeavesItsDirectoriesAndTheRestGoes) {
    TempDirClass dir("rmdir-stuck");
    wxString stuck = dir.Write("a/stuck.txt");
    wxString other = dir.Write("a/other.txt");
    dir.Write("b/x.txt");
    // Setting the flag depends on the file system and on the rights of the user, so a refusal
    // skips the test instead of failing it.
    if (!SetImmutable(stuck, true)) {
        GTEST_SKIP() << "this file system cannot make a file unremovable";
    }
    // One file that cannot be removed makes the result false but does not stop the work: its
    // sibling and the whole of b are gone, while a and the root stay because they are not empty.
    EXPECT_FALSE(RecursiveRmDir(dir.Path()));
    EXPECT_TRUE(wxFileExists(stuck));
    EXPECT_FALSE(wxFileExists(other));
    EXPECT_FALSE(wxDirExists(dir.Join("b")));
    // Without clearing the flag, the removal below would fail again and the tree would stay on
    // disk.
    EXPECT_TRUE(SetImmutable(stuck, false));
    EXPECT_TRUE(RecursiveRmDir(dir.Path()));
}

namespace {

// Hits are files whose name holds "a"; can cancel itself after some files.
class TestReaderClass : public BackgroundFileReaderClass, public DirectoryWalkerClass {
public:
    explicit TestReaderClass(int eventId) : BackgroundFileReaderClass(eventId) {}

    bool Walk(const wxString& fullPath) override { return wxFileName(fullPath).GetFullName().Contains("a"); }
    wxString GetLabel() const override { return "test reader"; }

    // Counted down before each comparison with 0. Starting at -1 it moves away from 0 and does not
    // cancel; starting at 2 it reaches 0 on the second file.
    int CancelAfter = -1;
    std::vector<wxString> Matched;

protected:
    bool BackgroundFileRead(DirectorySearchClass& search) override {
        // Takes one step of the search with the reader itself as the walker. The result travels in
        // the extra long of the event posted for this step.
        bool hit = search.Walk(*this);
        // Comes after the walk, so a cancelling file has been processed but its event has not been
        // posted yet.
        CountAndMaybeCancel();
        return hit;
    }
    bool BackgroundFileMatch(const wxString& fullPath) override {
        Matched.push_back(fullPath);
        CountAndMaybeCancel();
        // Reports each given file as a hit whatever its name, in contrast to Walk, which goes by
        // the letter.
        return true;
    }

private:
    void CountAndMaybeCancel() {
        if (--CancelAfter == 0) {
            SetCancelled();
        }
    }
};

class ReaderTest : public ::testing::Test {
protected:
    ReaderTest() : Dir("reader") {
        Recorder.Listen(EVENT_BACKGROUND_FILE_READ);
        Recorder.Listen(EVENT_BACKGROUND_FILE_READ_COMPLETE);
        Recorder.Listen(EVENT_ACTION_COMPLETE);
        // The recorder has to be attached before a reader is queued, or the first events could be
        // missed.
        Pool.AddEventHandler(&Recorder);
        for (const char* name : {"a.php", "b.php", "c.php", "sub/ab.php"}) {
            Dir.Write(name);
        }
    }
    ~ReaderTest() override {
        // The pool is shut down before the recorder is detached, so no worker is still posting
        // while the handler goes away.
        Pool.Shutdown();
        Pool.RemoveEventHandler(&Recorder);
    }
    void RunToEnd(ActionClass* reader) {
        // The reader is handed to the pool, and the tests do not use or delete the pointer after
        // this.
        Pool.Queue(reader);
        // Waits for the completion of the action and not of the reading, since a cancelled reader
        // does not send the latter. The count must be exactly 1, so events from an earlier run
        // have to be cleared first.
        ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) == 1; }));
        // Keeps the loop going a little longer so that surplus events would still arrive and upset
        // the exact counts in the tests.
        RunEventLoopFor(20);
    }
    std::vector<wxThreadEvent*> Reads() const { return Recorder.Of<wxThreadEvent>(EVENT_BACKGROUND_FILE_READ); }

    TempDirClass Dir;
    EventRecorderClass Recorder;
    RunningThreadsClass Pool;
};

}  // namespace

TEST_F(ReaderTest, WalkModePostsEveryStepWithItsHitAndCompletes) {
    for (auto mode : MODES) {
        // Without this the completion left from the first mode would satisfy the wait in RunToEnd
        // at once, before the second reader had done its work.
        Recorder.Events.clear();
        auto* reader = new TestReaderClass(31);
        ASSERT_TRUE(reader->InitSingleDirectory(Dir.Path(), mode));
        RunToEnd(reader);
        auto reads = Reads();
        // In precache mode the step that reaches the source marker counts too.
        size_t steps = mode == DirectorySearchClass::PRECACHE ? 5 : 4;
        ASSERT_EQ(reads.size(), steps) << "mode " << mode;
        int hits = 0;
        for (size_t i = 0; i < reads.size(); ++i) {
            EXPECT_EQ(reads[i]->GetId(), 31);
            // The integer is a running count of steps that starts at 1, so it also shows that no
            // step was lost or delivered out of order.
            EXPECT_EQ(reads[i]->GetInt(), static_cast<int>(i + 1));
            if (reads[i]->GetExtraLong() == 1) {
                ++hits;
            } else {
                EXPECT_EQ(reads[i]->GetExtraLong(), 0);
            }
        }
        EXPECT_EQ(hits, 2);  // a.php and ab.php
        auto done = Recorder.Of<wxThreadEvent>(EVENT_BACKGROUND_FILE_READ_COMPLETE);
        ASSERT_EQ(done.size(), 1u);
        // The integer of the completion event tells the two ways of reading apart: 0 after a
        // directory walk, 1 after a list of given files.
        EXPECT_EQ(done[0]->GetInt(), 0);
    }
}

TEST_F(ReaderTest, GivenFilesModeVisitsEachFileInOrder) {
    auto* reader = new TestReaderClass(32);
    // An empty list is refused, and the same reader can still be set up with a proper one
    // afterwards.
    EXPECT_FALSE(reader->InitMatched({}));
    ASSERT_TRUE(reader->InitMatched({Dir.Join("c.php"), Dir.Join("a.php")}));
    RunToEnd(reader);
    auto reads = Reads();
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[1]->GetInt(), 2);
    // The test reader processes every file: each read says so.
    EXPECT_EQ(reads[1]->GetExtraLong(), 1);
    auto done = Recorder.Of<wxThreadEvent>(EVENT_BACKGROUND_FILE_READ_COMPLETE);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0]->GetInt(), 1);
}

TEST_F(ReaderTest, ACancelledReaderStopsPostingAndNeverCompletes) {
    for (int variant = 0; variant < 2; ++variant) {
        Recorder.Events.clear();
        auto* reader = new TestReaderClass(33);
        reader->CancelAfter = 2;  // cancelled while walking the second file
        if (variant == 0) {
            ASSERT_TRUE(reader->InitSingleDirectory(Dir.Path()));
        } else {
            ASSERT_TRUE(reader->InitMatched({Dir.Join("a.php"), Dir.Join("b.php"), Dir.Join("c.php")}));
        }
        RunToEnd(reader);
        // The first file is posted as usual. During the second the countdown reaches 0 and the
        // reader is cancelled before its event goes out, so one read remains and no completion
        // follows, in either way of reading.
        EXPECT_EQ(Reads().size(), 1u) << "variant " << variant;
        EXPECT_EQ(Recorder.Count(EVENT_BACKGROUND_FILE_READ_COMPLETE), 0u);
    }
}
