/*
 * Checks which files are reported as modified or deleted since the caller last knew them. Most
 * fixture tests give files on disk chosen modification times, queue one check on the thread pool
 * and run the event loop until the recorder has seen it complete; the result event then carries
 * the modified files, their new times and the deleted files. The tests without the fixture try the
 * time comparison and the copying of the value and event classes directly, with no threads.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "project/files/file_modified_check.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

using namespace qvn;
using qvn_test::EventRecorderClass;
using qvn_test::RunEventLoopFor;
using qvn_test::RunEventLoopUntil;
using qvn_test::TempDirClass;

namespace {

constexpr long long KNOWN_MS = 1700000000000LL;  // the time the caller last knew

// Sets the file's modification time to the millisecond.
void SetModifiedMs(const wxString& path, long long ms) {
    struct timespec times[2];
    // For 1699999939100 ms this gives 1699999939 seconds and 100000000 nanoseconds. The time must
    // not be before 1970, as the remainder would turn negative and utimensat refuses that.
    times[0].tv_sec = ms / 1000;
    times[0].tv_nsec = (ms % 1000) * 1000000;
    times[1] = times[0];
    // A failed ASSERT in a helper leaves only the helper; the calling test is marked as failed but
    // goes on.
    ASSERT_EQ(utimensat(AT_FDCWD, path.fn_str(), times, 0), 0);
}

class FileCheckTest : public ::testing::Test {
protected:
    FileCheckTest() : Dir("file-check") {
        Recorder.Listen(EVENT_FILE_MODIFIED_CHECK_COMPLETE);
        Recorder.Listen(EVENT_ACTION_COMPLETE);
        Pool.AddEventHandler(&Recorder);
    }
    ~FileCheckTest() override {
        // The pool is shut down while the recorder is still attached, and the recorder is detached
        // before either is destroyed.
        Pool.Shutdown();
        Pool.RemoveEventHandler(&Recorder);
    }

    // Runs one check of the files and returns its result, or null when the
    // task completed without one.
    FilesModifiedEventClass* Check(const std::vector<FileModifiedTimeClass>& files, bool cancelFirst = false) {
        // Nothing here deletes the task; it is handed over to the pool by Queue.
        auto* task = new FileModifiedCheckActionClass(77);
        task->SetFiles(files);
        if (cancelFirst) {
            // Cancelled before it is queued, so the outcome does not depend on how soon a thread
            // picks the task up.
            task->SetCancelled();
        }
        Pool.Queue(task);
        // Waits for a count of exactly 1, and nothing in the fixture resets the recorder, so a
        // test can call Check once.
        EXPECT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) == 1; }));
        // Runs the loop a little longer, so that a result event arriving after the completion is
        // recorded too, also one that a cancelled check should not have sent.
        RunEventLoopFor(20);
        auto results = Recorder.Of<FilesModifiedEventClass>(EVENT_FILE_MODIFIED_CHECK_COMPLETE);
        return results.empty() ? nullptr : results.back();
    }

    TempDirClass Dir;
    EventRecorderClass Recorder;
    // Declared last and so destroyed first, before the recorder it posts to.
    RunningThreadsClass Pool;
};

}  // namespace

TEST_F(FileCheckTest, ThresholdsOnRealFileTimes) {
    struct Case {
        const char* name;
        long long offsetMs;
        bool modified;
    };
    // The difference is cut to whole seconds: 1.9 s later counts as 1 and is ignored, 2 s counts.
    // Backwards there is more room: 60.9 s earlier counts as 60 and is ignored, 61 s counts.
    const Case cases[] = {
        {"same.php", 0, false},
        {"later-1.9s.php", 1900, false},
        {"later-2s.php", 2000, true},
        {"earlier-60.9s.php", -60900, false},
        {"earlier-61s.php", -61000, true},
        {"later-1h.php", 3600000, true},
    };
    std::vector<FileModifiedTimeClass> files;
    std::vector<wxString> expected;
    for (const Case& c : cases) {
        wxString path = Dir.Write(c.name);
        SetModifiedMs(path, KNOWN_MS + c.offsetMs);
        files.emplace_back(wxFileName(path), wxDateTime(wxLongLong(KNOWN_MS)));
        if (c.modified) {
            expected.push_back(path);
        }
    }
    wxString unknown = Dir.Write("unknown-time.php");  // the caller never knew its time
    files.emplace_back(wxFileName(unknown), wxDateTime());
    expected.push_back(unknown);

    FilesModifiedEventClass* result = Check(files);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetId(), 77);
    ASSERT_EQ(result->Modified.size(), expected.size());
    // The two lists run in parallel: entry i of ModifiedTimes belongs to entry i of Modified. Four
    // entries are expected, three from the table and the file of unknown time.
    ASSERT_EQ(result->ModifiedTimes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(result->Modified[i].GetFullPath(), expected[i]);  // in the order given
        EXPECT_EQ(result->ModifiedTimes[i], FileModifiedTime(wxFileName(expected[i])));
    }
    // Entry 0 is later-2s.php, the first case of the table that counts as modified.
    EXPECT_EQ(result->ModifiedTimes[0].GetValue(), KNOWN_MS + 2000);  // to the millisecond
    EXPECT_TRUE(result->Deleted.empty());
}

TEST_F(FileCheckTest, DeletedFilesAndAllUnchanged) {
    wxString kept = Dir.Write("kept.php");
    SetModifiedMs(kept, KNOWN_MS);
    // No file is made for this path, so it is missing when the check runs.
    wxString gone = Dir.Join("gone.php");
    std::vector<FileModifiedTimeClass> files = {
        {wxFileName(kept), wxDateTime(wxLongLong(KNOWN_MS))},
        {wxFileName(gone), wxDateTime(wxLongLong(KNOWN_MS))},
    };
    FilesModifiedEventClass* result = Check(files);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->Modified.empty());
    ASSERT_EQ(result->Deleted.size(), 1u);
    EXPECT_EQ(result->Deleted[0].GetFullPath(), gone);
}

TEST_F(FileCheckTest, ThreeUnchangedFilesStillGiveAnEvent) {
    std::vector<FileModifiedTimeClass> files;
    for (const char* name : {"a.php", "b.php", "c.php"}) {
        wxString path = Dir.Write(name);
        SetModifiedMs(path, KNOWN_MS);
        // The known time is half a second after the file's own, which comes to zero whole seconds.
        // The caller still gets an event, with empty lists, and can tell a finished check from a
        // cancelled one.
        files.emplace_back(wxFileName(path), wxDateTime(wxLongLong(KNOWN_MS + 500)));
    }
    FilesModifiedEventClass* result = Check(files);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->Modified.empty());
    EXPECT_TRUE(result->ModifiedTimes.empty());
    EXPECT_TRUE(result->Deleted.empty());
}

TEST_F(FileCheckTest, ACancelledCheckPostsNothing) {
    // A missing file would be reported as deleted if the check ran, so the null result comes from
    // the cancelling.
    std::vector<FileModifiedTimeClass> files = {{wxFileName(Dir.Join("gone.php")), wxDateTime()}};
    EXPECT_EQ(Check(files, true), nullptr);
}

TEST(FileCheckValuesTest, CopiesAndClonesAreDeep) {
    FileModifiedTimeClass original(wxFileName("/w/a.php"), wxDateTime(wxLongLong(KNOWN_MS)));
    FileModifiedTimeClass copy(original);
    // Changed after the copy was made; a copy that shared the name would now show b.php.
    original.FileName.Assign("/w/b.php");
    EXPECT_EQ(copy.FileName.GetFullPath(), "/w/a.php");
    EXPECT_EQ(copy.FileTime.GetValue(), KNOWN_MS);

    FilesModifiedEventClass event(3, {wxFileName("/w/m.php")}, {wxDateTime(wxLongLong(KNOWN_MS))},
                                  {wxFileName("/w/d.php")});
    // Clone gives a new object that the caller owns. wxWidgets clones events posted with
    // wxPostEvent, so a list left out of the copy would be missing at the receiver.
    std::unique_ptr<wxEvent> clone(event.Clone());
    auto* copied = static_cast<FilesModifiedEventClass*>(clone.get());
    EXPECT_EQ(copied->GetEventType(), EVENT_FILE_MODIFIED_CHECK_COMPLETE);
    EXPECT_EQ(copied->GetId(), 3);
    EXPECT_EQ(copied->Modified.at(0).GetFullPath(), "/w/m.php");
    EXPECT_EQ(copied->ModifiedTimes.at(0).GetValue(), KNOWN_MS);
    EXPECT_EQ(copied->Deleted.at(0).GetFullPath(), "/w/d.php");
    EXPECT_EQ(FileModifiedCheckActionClass(1).GetLabel(), "Checking File Modifications");
}

TEST(FileCheckValuesTest, WholeSecondsTowardZero) {
    const wxDateTime known{wxLongLong(KNOWN_MS)};
    // Cutting toward zero makes -60999 ms into -60 s, which is ignored; rounding down would give
    // -61 s and report the file. Likewise -1 ms becomes 0.
    const std::pair<long long, bool> cases[] = {
        {1999, false}, {2000, true}, {-60999, false}, {-61000, true}, {-1, false}, {999999, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsFileTimeModified(known, wxDateTime(wxLongLong(KNOWN_MS + c.first))), c.second) << c.first;
    }
    // Without a valid known time a file counts as modified. A missing file gives an invalid time,
    // which callers can test for.
    EXPECT_TRUE(IsFileTimeModified(wxDateTime(), known));
    EXPECT_FALSE(FileModifiedTime(wxFileName("/no/such/file.php")).IsValid());
}
