// The tag deletion tasks on a real tags.db filled by a real walk of every
// index, a real detectors.db and a real task pool.
#include <gtest/gtest.h>

#include <thread>

#include "project/state/app_state.h"
#include "project/index/directory_name_index_class.h"
#include "project/index/file_index_class.h"
#include "project/db/sqlite.h"
#include "support/tag_db_fixture.h"
#include "project/index/token_index_class.h"
#include "project_php/detector_db_class.h"
#include "project_php/globals_class.h"
#include "project_php/php_index_class.h"
#include "project_php/tag_delete_action_class.h"
#include "support/event_loop.h"

using namespace qvn;
using namespace qvn_test;

namespace {

// Runs the source, directory and file deletion tasks on a real pool and counts what is left in
// each index table. The constructor indexes two overlapping sources, outer and outer/inner, so
// shared.php belongs to both while own.php and style.css belong to outer alone. Each task is
// initialised from Globals, queued, and waited for through the recorder's completion count.
// Recorded events pile up over a test, so later checks look at the last status only. The
// DetectorDbTest cases at the end call the detector deletion directly, without the fixture.
class TagDeleteActionTest : public TagDbFixtureClass {
protected:
    TagDeleteActionTest()
        : FileFactory(State), PhpFactory(&State.FileTypes, dabrin::PHP_54), TokenFactory(&State.FileTypes),
          Globals(State, DbFile, Session) {
        // The list receives the addresses of member factories. They are declared before Factories,
        // so they are destroyed after it.
        Factories.AddFactory(&FileFactory);
        Factories.AddFactory(&DirectoryFactory);
        Factories.AddFactory(&PhpFactory);
        Factories.AddFactory(&TokenFactory);
        // Only the path is set here. The file appears when a test calls MakeDetectorDb, and the
        // directory and file tasks do their work without it.
        Globals.DetectorCacheDbFileName.Assign(Dir.Join("detectors.db"));
        Pool.SetMaxThreads(1);
        Pool.AddEventHandler(&Recorder);
        Recorder.Listen(EVENT_ACTION_PROGRESS);
        Recorder.Listen(EVENT_ACTION_COMPLETE);

        Shared = Dir.Write("outer/inner/shared.php", "<?php\nclass Shared {}\n");
        // No walked file defines the trait T, but its use still gives trait_resources a row that
        // has to disappear along with Own.
        Own = Dir.Write("outer/lib/own.php", "<?php\nclass Own { use T; }\n");
        // A file without PHP code, whose word colour shows whether the token index was cleared as
        // well.
        Style = Dir.Write("outer/lib/style.css", "body { colour: red; }\n");
        Outer.AssignDir(Dir.Join("outer"));
        Inner.AssignDir(Dir.Join("outer/inner"));
        Lib.AssignDir(Dir.Join("outer/lib"));
        Index(Outer);
        Index(Inner);
    }
    ~TagDeleteActionTest() override {
        // Recorder goes before Pool when the members are destroyed, so it is detached and the
        // worker stopped first.
        Pool.RemoveEventHandler(&Recorder);
        Pool.Shutdown();
    }

    // Walks every file under the root with every index.
    void Index(const wxFileName& root) {
        std::unique_ptr<IndexListClass> list = Factories.CreateIndexList(DbFile);
        WalkAll(*list, {Source(root.GetPath())});
    }

    // The ASSERT macros return from this helper only. A failure is recorded, but the calling test
    // carries on.
    void MakeDetectorDb() {
        ASSERT_TRUE(SqliteOpen(Detectors, Dir.Join("detectors.db")));
        wxString error;
        ASSERT_TRUE(SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/detectors.sql"), Detectors, error))
            << error;
        // The directory is stored with its trailing separator, in the same form in which the
        // sources table of tags.db holds it.
        std::string outer = Outer.GetPathWithSep().ToStdString();
        Detectors << "INSERT INTO sources (source_id, directory) VALUES (4, ?)", soci::use(outer);
        Detectors << "INSERT INTO sources (source_id, directory) VALUES (5, '/other/')";
        // Each source gets one row in each of the six child tables. A deletion of source 4 must
        // bring its counts to 0 and leave those of source 5, an unrelated directory, at 1.
        for (int id : {4, 5}) {
            Detectors << "INSERT INTO url_tags (url, source_id) VALUES ('u', ?)", soci::use(id);
            Detectors << "INSERT INTO detected_tags (key, type, source_id) VALUES ('k', 1, ?)", soci::use(id);
            Detectors << "INSERT INTO call_stacks (step_number, step_type, source_id) VALUES (1, 'x', ?)",
                soci::use(id);
            Detectors << "INSERT INTO config_tags (full_path, source_id) VALUES ('c', ?)", soci::use(id);
            Detectors << "INSERT INTO template_file_tags (full_path, source_id) VALUES ('t', ?)", soci::use(id);
            Detectors << "INSERT INTO database_tags (label, source_id) VALUES ('d', ?)", soci::use(id);
        }
    }

    void RunInPool(ActionClass* action) {
        // Read before queueing, so that completions of earlier tasks in the same test do not end
        // the wait at once.
        size_t before = Recorder.Count(EVENT_ACTION_COMPLETE);
        Pool.Queue(action);
        ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) > before; }, 30000));
    }

    std::vector<wxString> StatusTexts() {
        std::vector<wxString> texts;
        for (ActionProgressEventClass* event : Recorder.Of<ActionProgressEventClass>(EVENT_ACTION_PROGRESS)) {
            // Progress events may carry no text; those are left out, so the list holds just the
            // status lines.
            if (!event->Message.empty()) {
                texts.push_back(event->Message);
            }
        }
        return texts;
    }

    // The rows of every table the indexes fill, one count each.
    std::vector<long long> Totals() {
        std::vector<long long> totals;
        for (const char* table : {"file_tags", "file_tags_sources", "sources", "resources", "trait_resources",
                                  "ngram_resources", "ngram_files", "token_tags", "directory_tags"}) {
            totals.push_back(Count(std::string("SELECT COUNT(*) FROM ") + table));
        }
        return totals;
    }

    AppStateClass State;
    FileTagIndexFactoryClass FileFactory;
    DirectoryNameIndexFactoryClass DirectoryFactory;
    PhpTagIndexFactoryClass PhpFactory;
    TokenIndexFactoryClass TokenFactory;
    IndexFactoryListClass Factories;
    GlobalsClass Globals;
    RunningThreadsClass Pool;
    EventRecorderClass Recorder;
    soci::session Detectors;
    wxString Shared, Own, Style;
    wxFileName Outer, Inner, Lib;
};

TEST_F(TagDeleteActionTest, ASourceGoesFromEveryIndexAndTheDetectorDatabase) {
    // There is no detectors.db yet and no index list is given, and Init refuses. The task was not
    // queued, so the test has to delete it itself.
    auto* withoutDetectors = new TagDeleteSourceActionClass(1, {Outer}, nullptr);
    EXPECT_FALSE(withoutDetectors->Init(Globals));
    delete withoutDetectors;

    MakeDetectorDb();
    // Without this check, the zero count for colour after the deletion would prove nothing.
    ASSERT_GT(Count("SELECT COUNT(*) FROM token_tags WHERE token = 'colour'"), 0);
    // release() gives up the unique_ptr's ownership, because the task takes the index list as a
    // raw pointer.
    auto* task = new TagDeleteSourceActionClass(2, {Outer}, Factories.CreateIndexList(DbFile).release());
    ASSERT_TRUE(task->Init(Globals));
    EXPECT_EQ(task->GetLabel(), "Tag Cache Delete Source");
    RunInPool(task);

    EXPECT_EQ(StatusTexts(), (std::vector<wxString>{"Tag Cache Delete"}));
    // The shared file stays, under the inner source; the rest of outer is gone.
    EXPECT_EQ(Rows("SELECT key FROM resources WHERE type = 0 ORDER BY id"),
              (std::vector<std::string>{"Shared", "\\Shared"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM trait_resources"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags WHERE token = 'colour'"), 0);
    // The outer row is removed while inner keeps its own, although inner lies below outer on disk.
    EXPECT_EQ(Rows("SELECT directory FROM sources"), (std::vector<std::string>{Inner.GetPathWithSep().ToStdString()}));
    // Counts search rows whose resource no longer exists; leaving such rows behind would let a
    // near match lead to nothing.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ngram_resources WHERE item_id NOT IN (SELECT id FROM resources)"), 0);
    for (const char* table :
         {"url_tags", "detected_tags", "call_stacks", "config_tags", "template_file_tags", "database_tags", "sources"}) {
        // Starting from -1 means that a query which filled in nothing could not pass for the
        // expected 0.
        long long left = -1;
        Detectors << std::string("SELECT COUNT(*) FROM ") + table + " WHERE source_id = 4", soci::into(left);
        EXPECT_EQ(left, 0) << table;
        Detectors << std::string("SELECT COUNT(*) FROM ") + table + " WHERE source_id = 5", soci::into(left);
        EXPECT_EQ(left, 1) << table;
    }
}

TEST_F(TagDeleteActionTest, DirectoriesGoFromEveryIndex) {
    std::vector<long long> before = Totals();
    wxFileName empty;
    // The directory was not created and holds nothing indexed. The task must still initialise, run
    // to its end and change no table.
    empty.AssignDir(Dir.Join("outer/nothing"));
    auto* nothing = new TagDeleteDirectoryActionClass(1, {empty}, nullptr);
    ASSERT_TRUE(nothing->Init(Globals));
    RunInPool(nothing);
    EXPECT_EQ(Totals(), before);

    auto* cancelled = new TagDeleteDirectoryActionClass(2, {Lib}, nullptr);
    ASSERT_TRUE(cancelled->Init(Globals));
    // Init has already succeeded here, so it is the run itself that must notice the cancellation.
    // Completion is still posted, otherwise RunInPool would time out.
    cancelled->SetCancelled();
    RunInPool(cancelled);
    EXPECT_EQ(Totals(), before);

    auto* task = new TagDeleteDirectoryActionClass(3, {Lib}, nullptr);
    ASSERT_TRUE(task->Init(Globals));
    EXPECT_EQ(task->GetLabel(), "Tag Cache Delete Directory");
    RunInPool(task);
    // Status lines of the two earlier tasks may be in the list too, so only the last one is
    // compared.
    EXPECT_EQ(StatusTexts().back(), "Tag Cache Delete / tags");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE full_path LIKE '%/lib/%'"), 0);
    // The pattern catches both stored keys, Own and \Own.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE key LIKE '%Own%'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags WHERE token = 'colour'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM directory_tags WHERE path LIKE '%/lib/'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE key = 'Shared'"), 1);
}

TEST_F(TagDeleteActionTest, FilesGoFromEveryIndex) {
    std::vector<long long> before = Totals();
    // This path was not indexed, so deleting it must leave the counts as they were.
    auto* never = new TagDeleteFileActionClass(1, {wxFileName(Dir.Join("outer/never.php"))}, nullptr);
    ASSERT_TRUE(never->Init(Globals));
    RunInPool(never);
    EXPECT_EQ(Totals(), before);

    // One task gets a PHP file and a stylesheet, so a single run has to clear the class, trait and
    // token rows.
    auto* task = new TagDeleteFileActionClass(2, {wxFileName(Own), wxFileName(Style)}, nullptr);
    ASSERT_TRUE(task->Init(Globals));
    EXPECT_EQ(task->GetLabel(), "Tag Cache Delete File");
    RunInPool(task);
    EXPECT_EQ(StatusTexts().back(), "Tag Cache Delete File/ tags");
    // One row is left although shared.php was walked from two sources: a file is stored once in
    // file_tags.
    EXPECT_EQ(Rows("SELECT name FROM file_tags"), (std::vector<std::string>{"shared.php"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE key LIKE '%Own%'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM trait_resources"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags WHERE token = 'colour'"), 0);
}

// A writer holding the database longer than the plain busy timeout (as a
// walk's batch does) makes the deletion wait, not fail.
TEST_F(TagDeleteActionTest, ADeletionWaitsForAnotherWriter) {
    soci::session writer;
    ASSERT_TRUE(SqliteOpen(writer, DbFile.GetFullPath()));
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the lock is certainly held before the
    // task is queued.
    writer << "BEGIN IMMEDIATE";
    writer << "INSERT INTO sources (directory) VALUES ('/held/')";
    auto* task = new TagDeleteFileActionClass(1, {wxFileName(Own)}, nullptr);
    // Init has to succeed while the other connection holds the write lock.
    ASSERT_TRUE(task->Init(Globals));
    Pool.Queue(task);
    // The wait is four times the busy timeout. A deletion relying on that timeout alone would have
    // given up and completed by now, and the zero count below would fail.
    RunEventLoopFor(4 * kSqliteBusyTimeoutMs);
    EXPECT_EQ(Recorder.Count(EVENT_ACTION_COMPLETE), 0u);
    // The commit releases the lock, after which the waiting task finishes by itself and own.php is
    // gone.
    writer << "COMMIT";
    ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) == 1; }));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE name = 'own.php'"), 0);
}

TEST(DetectorDbTest, AnUnknownSourceChangesNothing) {
    TempDirClass dir("detectors");
    soci::session session;
    ASSERT_TRUE(SqliteOpen(session, dir.Join("detectors.db")));
    wxString error;
    ASSERT_TRUE(SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/detectors.sql"), session, error));
    // The row uses source id 0, for which no source exists. If a failed directory lookup were
    // carried on as id 0, this row would be deleted.
    session << "INSERT INTO url_tags (url, source_id) VALUES ('u', 0)";
    DetectorDbClass db(session);
    wxFileName unknown;
    unknown.AssignDir(dir.Join("none"));
    db.DeleteSource(unknown);
    int count = 0;
    session << "SELECT COUNT(*) FROM url_tags", soci::into(count);
    EXPECT_EQ(count, 1);
    session.close();
    // A closed session is reported by an exception, unlike an unknown directory, which passes
    // quietly.
    EXPECT_ANY_THROW(db.DeleteSource(unknown));
}

TEST(DetectorDbTest, AFailingDeleteLeavesEveryRowOfTheSource) {
    TempDirClass dir("detectors");
    soci::session session;
    ASSERT_TRUE(SqliteOpen(session, dir.Join("detectors.db")));
    wxString error;
    ASSERT_TRUE(SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/detectors.sql"), session, error));
    // The stored directory ends in a separator, while the wxFileName below is assigned without
    // one; the two must still match.
    const std::string root = dir.Join("site/").ToStdString();
    session << "INSERT INTO sources (source_id, directory) VALUES (1, '" + root + "')";
    session << "INSERT INTO database_tags (label, source_id) VALUES ('d', 1)";
    session << "INSERT INTO config_tags (full_path, source_id) VALUES ('c', 1)";
    session << "INSERT INTO detected_tags (key, type, source_id) VALUES ('A::b', 1, 1)";
    session << "INSERT INTO url_tags (url, source_id) VALUES ('u', 1)";
    // The fifth delete (detected_tags) fails.
    session << "CREATE TRIGGER refuse BEFORE DELETE ON detected_tags BEGIN SELECT RAISE(ABORT, 'refused'); END";
    DetectorDbClass db(session);
    wxFileName site;
    site.AssignDir(dir.Join("site"));
    // RAISE(ABORT) undoes only the statement that fired the trigger. The deletes that ran before
    // it come back only if DeleteSource rolls back its whole transaction.
    EXPECT_ANY_THROW(db.DeleteSource(site));
    int rows = 0;
    session << "SELECT (SELECT COUNT(*) FROM sources) + (SELECT COUNT(*) FROM database_tags) + "
               "(SELECT COUNT(*) FROM config_tags) + (SELECT COUNT(*) FROM detected_tags) + "
               "(SELECT COUNT(*) FROM url_tags)",
        soci::into(rows);
    // One row from each of the five tables, so a single lost row would give 4.
    EXPECT_EQ(rows, 5);
    session << "DROP TRIGGER refuse";
    // The same object succeeds once the trigger is gone, so the failed attempt left no open
    // transaction in its way.
    db.DeleteSource(site);
    session << "SELECT COUNT(*) FROM sources", soci::into(rows);
    EXPECT_EQ(rows, 0);
}

}  // namespace
