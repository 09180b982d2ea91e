// The start-up steps of the cache databases on a temporary settings directory
// with the installed schema scripts: the two version-check tasks and the
// detector-database step, alone and as a sequence on a real pool.
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "support/cache_db_log_capture.h"
#include "support/event_loop.h"
#include "project/db/sqlite.h"
#include "support/temp_dir.h"
#include "project_php/cache_db_version_action_class.h"
#include "project_php/globals_class.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/ffile.h>
#include <wx/stopwatch.h>

#include <string>
#include <vector>

namespace qvn {
namespace {

using qvn_test::EventRecorderClass;
using qvn_test::RunEventLoopUntil;

// Runs the start-up steps of the two cache databases in a temporary directory and reads the
// outcome back from the files. The fixture points the asset directories and both database names
// into that directory; a check takes its path from Globals in Init and does its work in
// BackgroundWork, which most tests call directly on their own thread. Init must therefore come
// first. DetectorDbInitTest adds a one-thread pool for the step that opens Globals->UrlTagSession,
// and its last test runs all three steps through a SequenceRunnerClass and waits for the
// completion event.
class CacheDbActionTest : public ::testing::Test {
protected:
    CacheDbActionTest() {
        // Keep the bootstrap and settings lookups inside the temporary directory.
        AssetDirectoriesClass dirs;
        dirs.WorkingDirectory = Dir.Path();
        dirs.UserConfigDirectory = Dir.Path();
        dirs.TempDirectory = Dir.Path();
        SetAssetDirectories(dirs);
        TagCacheFile = wxFileName(Dir.Join("tags.db"));
        Globals.reset(new GlobalsClass(AppState, TagCacheFile, TagCacheSession));
        Globals->DetectorCacheDbFileName = wxFileName(Dir.Join("detectors.db"));
    }
    ~CacheDbActionTest() override {
        Globals->Close();
        // These directories are set for the whole process, so a default set replaces them;
        // otherwise later tests would still look below this fixture's path.
        SetAssetDirectories(AssetDirectoriesClass());
    }

    // Opens a session of its own, so the number comes from the file and not from a connection that
    // a step holds. Opening creates a missing file, which is why the tests that expect no file ask
    // FileExists instead.
    int Version(const wxString& path) {
        soci::session session;
        EXPECT_TRUE(SqliteOpen(session, path));
        return SqliteSchemaVersion(session);
    }

    // Declared first and so destroyed last, after the sessions that may have files open below its
    // path.
    qvn_test::TempDirClass Dir;
    AppStateClass AppState;
    wxFileName TagCacheFile;
    soci::session TagCacheSession;
    // Declared last, so it is destroyed before the state, file name and session it was constructed
    // from.
    std::unique_ptr<GlobalsClass> Globals;
};

TEST_F(CacheDbActionTest, ChecksTakeTheirFileNamesFromTheGlobals) {
    TagCacheDbVersionActionClass tagCheck(ID_EVENT_TAG_CACHE_DB_VERSION_CHECK);
    ASSERT_TRUE(tagCheck.Init(*Globals));
    ASSERT_EQ(tagCheck.FileNames.size(), 1u);
    EXPECT_EQ(tagCheck.FileNames[0].GetFullPath(), Dir.Join("tags.db"));
    EXPECT_EQ(tagCheck.GetLabel(), "Tag Cache Version Check");
    // The literal number pins the id: a renumbered constant fails here as well as in
    // FirstStartSequence, which compares with the same numbers.
    EXPECT_EQ(tagCheck.GetEventId(), 26012);

    DetectorCacheDbVersionActionClass detectorCheck(ID_EVENT_DETECTOR_CACHE_DB_VERSION_CHECK);
    ASSERT_TRUE(detectorCheck.Init(*Globals));
    ASSERT_EQ(detectorCheck.FileNames.size(), 1u);
    EXPECT_EQ(detectorCheck.FileNames[0].GetFullPath(), Dir.Join("detectors.db"));
    EXPECT_EQ(detectorCheck.GetLabel(), "Detector Cache Version Check");
    EXPECT_EQ(detectorCheck.GetEventId(), 26013);
}

TEST_F(CacheDbActionTest, WorkBuildsBothDatabasesWithTheInstalledScripts) {
    TagCacheDbVersionActionClass tagCheck(ID_EVENT_TAG_CACHE_DB_VERSION_CHECK);
    tagCheck.Init(*Globals);
    tagCheck.BackgroundWork();
    // 32 is the version the tag script leaves in the file. A new schema version has to be entered
    // here, in the test with the text file and in FirstStartSequence.
    EXPECT_EQ(Version(Dir.Join("tags.db")), 32);

    DetectorCacheDbVersionActionClass detectorCheck(ID_EVENT_DETECTOR_CACHE_DB_VERSION_CHECK);
    detectorCheck.Init(*Globals);
    detectorCheck.BackgroundWork();
    EXPECT_EQ(Version(Dir.Join("detectors.db")), 9);
    // Detector scripts write connection details there: the user's alone.
    struct stat info;
    ASSERT_EQ(stat(Dir.Join("detectors.db").fn_str(), &info), 0);
    // The mask drops the file-type bits of st_mode. What remains, 0600, is read and write for the
    // owner and nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CacheDbActionTest, CancelledCheckTouchesNoFile) {
    TagCacheDbVersionActionClass tagCheck(ID_EVENT_TAG_CACHE_DB_VERSION_CHECK);
    tagCheck.Init(*Globals);
    // Cancelled before the work begins, so the check has to notice it before it creates the
    // database.
    tagCheck.SetCancelled();
    tagCheck.BackgroundWork();
    EXPECT_FALSE(wxFileName::FileExists(Dir.Join("tags.db")));
}

TEST_F(CacheDbActionTest, TextFileNamedTagsDbGivesOneErrorRecord) {
    {
        // The inner block closes the file, so the text is on disk before the check opens it.
        wxFFile file(Dir.Join("tags.db"), "wb");
        ASSERT_TRUE(file.Write(wxString("plain text, not a database\n")));
    }
    CacheDbLogCaptureClass log;
    TagCacheDbVersionActionClass tagCheck(ID_EVENT_TAG_CACHE_DB_VERSION_CHECK);
    tagCheck.Init(*Globals);
    tagCheck.BackgroundWork();
    std::vector<wxString> errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].StartsWith("Could not read tag sqlite file: " + Dir.Join("tags.db"))) << errors[0];
    // The check moves the unreadable file aside under the added suffix .damaged and builds a new
    // database in its place: the old path now has version 32 and the text survives unchanged.
    EXPECT_EQ(Version(Dir.Join("tags.db")), 32);
    wxFFile kept(Dir.Join("tags.db.damaged"), "rb");
    wxString text;
    ASSERT_TRUE(kept.ReadAll(&text));
    EXPECT_EQ(text, "plain text, not a database\n");
}

// The detector check's records say "detector"; a directory in the database's
// place keeps its modes.
TEST_F(CacheDbActionTest, DirectoryNamedDetectorsDbIsReportedAndKeepsItsModes) {
    const wxString path = Dir.Join("detectors.db");
    ASSERT_TRUE(wxFileName::Mkdir(path, 0755));
    CacheDbLogCaptureClass log;
    DetectorCacheDbVersionActionClass detectorCheck(ID_EVENT_DETECTOR_CACHE_DB_VERSION_CHECK);
    detectorCheck.Init(*Globals);
    detectorCheck.BackgroundWork();
    std::vector<wxString> errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].StartsWith("Could not read detector sqlite file: " + path + " is a directory"))
        << errors[0];
    struct stat info;
    ASSERT_EQ(stat(path.fn_str(), &info), 0);
    // Still the mode given to Mkdir, so the narrowing to 0600 that a database file gets was not
    // applied to the directory.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

// With the parent directory missing, both checks end quietly and do not create it, unlike a
// directory in the database's own place, which gives an error record.
TEST_F(CacheDbActionTest, MissingSettingsDirectoryLogsNothing) {
    *Globals->TagCacheDbFileName = wxFileName(Dir.Join("gone/tags.db"));
    Globals->DetectorCacheDbFileName = wxFileName(Dir.Join("gone/detectors.db"));
    CacheDbLogCaptureClass log;
    TagCacheDbVersionActionClass tagCheck(ID_EVENT_TAG_CACHE_DB_VERSION_CHECK);
    tagCheck.Init(*Globals);
    tagCheck.BackgroundWork();
    DetectorCacheDbVersionActionClass detectorCheck(ID_EVENT_DETECTOR_CACHE_DB_VERSION_CHECK);
    detectorCheck.Init(*Globals);
    detectorCheck.BackgroundWork();
    EXPECT_TRUE(log.Records.empty());
    EXPECT_FALSE(wxFileName::DirExists(Dir.Join("gone")));
}

class DetectorDbInitTest : public CacheDbActionTest {
protected:
    DetectorDbInitTest() { Pool.SetMaxThreads(1); }
    // Runs before the base destructor, so the pool has stopped by the time Globals is closed.
    ~DetectorDbInitTest() override { Pool.Shutdown(); }

    // Executes the step in place, without a runner. The tests look at the session right
    // afterwards, with no event loop in between.
    void RunStep() {
        DetectorDbInitActionClass step(*Globals, Pool, ID_EVENT_DETECTOR_DB_INIT);
        step.Execute();
    }

    RunningThreadsClass Pool;
};

TEST_F(DetectorDbInitTest, MissingFileLeavesTheSessionClosed) {
    RunStep();
    EXPECT_FALSE(Globals->UrlTagSession.is_connected());
    // A plain open would have created the file; building it is left to the detector check.
    EXPECT_FALSE(wxFileName::FileExists(Dir.Join("detectors.db")));
}

TEST_F(DetectorDbInitTest, ExistingFileIsOpened) {
    DetectorCacheDbVersionActionClass detectorCheck(ID_EVENT_DETECTOR_CACHE_DB_VERSION_CHECK);
    detectorCheck.Init(*Globals);
    detectorCheck.BackgroundWork();
    RunStep();
    ASSERT_TRUE(Globals->UrlTagSession.is_connected());
    EXPECT_EQ(SqliteSchemaVersion(Globals->UrlTagSession), 9);

    // The session waits for a detector script's lock instead of failing at once.
    soci::session script;
    ASSERT_TRUE(SqliteOpen(script, Dir.Join("detectors.db")));
    // An exclusive transaction takes the lock at once, so the DELETE on the other connection finds
    // the database busy until the COMMIT.
    script << "BEGIN EXCLUSIVE";
    wxStopWatch watch;
    EXPECT_ANY_THROW(Globals->UrlTagSession << "DELETE FROM url_tags");
    // Both connections are used on this thread, so the lock cannot be released during the wait and
    // the DELETE must fail after the full timeout. 20 ms are allowed for timer differences.
    EXPECT_GE(watch.Time(), kSqliteBusyTimeoutMs - 20);
    script << "COMMIT";
}

// A temporary table lives only in its own connection: it is still there when
// the step kept the open session as it was.
TEST_F(DetectorDbInitTest, OpenSessionStaysAsItIs) {
    ASSERT_TRUE(SqliteOpen(Globals->UrlTagSession, Dir.Join("detectors.db")));
    Globals->UrlTagSession << "CREATE TEMP TABLE marker (a INTEGER)";
    RunStep();
    ASSERT_TRUE(Globals->UrlTagSession.is_connected());
    // Starts at -1, so that a 0 can only come from the query. On a reopened session the table
    // would be missing and the SELECT would throw.
    int count = -1;
    Globals->UrlTagSession << "SELECT COUNT(*) FROM marker", soci::into(count);
    EXPECT_EQ(count, 0);
}

TEST_F(DetectorDbInitTest, UnopenableEntryEndsTheStepWithTheSessionClosed) {
    ASSERT_TRUE(wxFileName::Mkdir(Dir.Join("detectors.db")));
    RunStep();
    EXPECT_FALSE(Globals->UrlTagSession.is_connected());
}

// The start-up sequence of a first start: the tag-cache check, the detector
// check and the detector step, one after the other on the sequence pool.
TEST_F(DetectorDbInitTest, FirstStartSequence) {
    EventRecorderClass frame;
    frame.Listen(EVENT_ACTION_COMPLETE);
    frame.Listen(EVENT_SEQUENCE_COMPLETE);
    Pool.AddEventHandler(&frame);
    {
        SequenceRunnerClass runner(Pool);
        auto tagCheck = new TagCacheDbVersionActionClass(ID_EVENT_TAG_CACHE_DB_VERSION_CHECK);
        tagCheck->Init(*Globals);
        runner.AddAsyncStep(tagCheck);
        auto detectorCheck = new DetectorCacheDbVersionActionClass(ID_EVENT_DETECTOR_CACHE_DB_VERSION_CHECK);
        detectorCheck->Init(*Globals);
        runner.AddAsyncStep(detectorCheck);
        // Added last because it opens only a file that already exists, which on a first start the
        // detector check before it has to build.
        runner.AddStep(new DetectorDbInitActionClass(*Globals, Pool, ID_EVENT_DETECTOR_DB_INIT));
        runner.Run();
        // The runner must live until the sequence has ended, so the wait stands inside its block.
        ASSERT_TRUE(RunEventLoopUntil([&] { return frame.Count(EVENT_SEQUENCE_COMPLETE) == 1; }));
    }
    // The recorder is a local and the pool a fixture member that outlives it, so it is taken off
    // the pool here.
    Pool.RemoveEventHandler(&frame);

    std::vector<int> ids;
    for (ActionEventClass* event : frame.Of<ActionEventClass>(EVENT_ACTION_COMPLETE)) {
        ids.push_back(event->GetId());
    }
    // The ids stand in the order their events arrived, so this checks the sequence and not just
    // that each step ran.
    EXPECT_EQ(ids, (std::vector<int>{26012, 26013, 26014}));
    EXPECT_EQ(Version(Dir.Join("tags.db")), 32);
    ASSERT_TRUE(Globals->UrlTagSession.is_connected());
    EXPECT_EQ(SqliteSchemaVersion(Globals->UrlTagSession), 9);
}

}  // namespace
}  // namespace qvn
