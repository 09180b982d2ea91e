// The project indexing tasks over real files, a real tags.db with the real
// indexes (file, PHP, token) and a real task pool with the test event loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <set>
#include <chrono>
#include <thread>

#include "project/state/app_state.h"
#include "support/cache_db_log_capture.h"
#include "project/index/file_index_class.h"
#include "project/index/project_tag_actions.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project/index/token_index_class.h"
#include "project_php/php_index_class.h"
#include "support/tag_db_fixture.h"
#include "support/event_loop.h"

using namespace qvn;
using namespace qvn_test;

namespace {

// An index that records, at each file and at the end of each source, the
// percentage its task had set; and can hold a walk until the task is
// cancelled. What it records lives in the test, since the pool deletes the
// task and its index list.
class ProbeIndexClass : public IndexClass {
public:
    void BeginIndex(const wxString&) override {}
    void Walk(const wxString& fullPath) override {
        if (Action) {
            Percents->push_back(Action->GetPercentComplete());
        }
        if (!HoldIn.empty() && fullPath.Contains(HoldIn) && ++Matched >= HoldAt) {
            *Held = true;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!Action->IsCancelled() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
    }
    void EndIndex() override {
        if (Action) {
            Percents->push_back(Action->GetPercentComplete());
        }
    }
    bool WipeAll() override { return true; }
    bool DeleteSource(const wxFileName&) override { return true; }
    bool DeleteDirectories(const std::vector<wxFileName>&) override { return true; }
    bool DeleteFromFile(const wxString&) override { return true; }
    bool RenameFile(const wxFileName&, const wxFileName&) override { return true; }
    bool RenameDir(const wxFileName&, const wxFileName&) override { return true; }
    bool UpdateFileContents(int, int, const UnicodeString&) override { return true; }

    ActionClass* Action = nullptr;
    std::vector<int>* Percents = nullptr;
    wxString HoldIn;
    int HoldAt = 1;  // holds at the HoldAt-th file under HoldIn
    int Matched = 0;
    std::atomic<bool>* Held = nullptr;
};

class ProjectTagActionsTest : public TagDbFixtureClass {
protected:
    ProjectTagActionsTest() : FileFactory(State), PhpFactory(&State.FileTypes, dabrin::PHP_54),
                              TokenFactory(&State.FileTypes) {
        Factories.AddFactory(&FileFactory);
        Factories.AddFactory(&PhpFactory);
        Factories.AddFactory(&TokenFactory);
        Pool.SetMaxThreads(1);
        Pool.AddEventHandler(&Recorder);
        Recorder.Listen(EVENT_ACTION_PROGRESS);
        Recorder.Listen(EVENT_ACTION_COMPLETE);
        Recorder.Listen(EVENT_PROJECT_FILE_COUNT_COMPLETE);
    }
    ~ProjectTagActionsTest() override {
        Pool.RemoveEventHandler(&Recorder);
        Pool.Shutdown();
    }

    std::unique_ptr<IndexListClass> List() { return Factories.CreateIndexList(DbFile); }

    ProjectClass Project(const wxString& label, const wxString& root) {
        ProjectClass project;
        project.AddSource(root);
        project.Label = label;
        return project;
    }

    // Queues the task and runs the loop until the pool says it completed.
    void RunInPool(ActionClass* action) {
        size_t before = Recorder.Count(EVENT_ACTION_COMPLETE);
        Pool.Queue(action);
        ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) > before; }, 30000));
    }

    std::vector<wxString> StatusTexts() {
        std::vector<wxString> texts;
        for (ActionProgressEventClass* event : Recorder.Of<ActionProgressEventClass>(EVENT_ACTION_PROGRESS)) {
            if (!event->Message.empty()) {
                texts.push_back(event->Message);
            }
        }
        return texts;
    }

    AppStateClass State;
    FileTagIndexFactoryClass FileFactory;
    PhpTagIndexFactoryClass PhpFactory;
    TokenIndexFactoryClass TokenFactory;
    IndexFactoryListClass Factories;
    RunningThreadsClass Pool;
    EventRecorderClass Recorder;
};

TEST_F(ProjectTagActionsTest, ProjectsAreIndexedWithProgressPerProject) {
    Dir.Write("one/a.php", "<?php\nclass A {}\n");
    Dir.Write("one/b.php", "<?php\nfunction b() {}\n");
    Dir.Write("one/c.css", "body { color: red; }\n");
    Dir.Write("two/d.php", "<?php\n");
    State.Projects.push_back(Project("First", Dir.Join("one")));
    ProjectClass disabled = Project("Off", Dir.Join("one"));
    disabled.IsEnabled = false;
    State.Projects.push_back(disabled);
    State.Projects.push_back(Project("Second", Dir.Join("two")));

    auto probe = std::make_unique<ProbeIndexClass>();
    std::vector<int> percents;
    probe->Percents = &percents;
    ProbeIndexClass* probePtr = probe.get();
    std::unique_ptr<IndexListClass> list = List();
    list->Indexes.push_back(std::move(probe));
    auto* task = new ProjectIndexActionClass(7, list.release());
    probePtr->Action = task;
    ASSERT_TRUE(task->Init(State));
    EXPECT_EQ(task->Projects.size(), 2u);
    EXPECT_EQ(task->GetLabel(), "Project Resource Parsing");
    RunInPool(task);

    // At each walk and source end the percentage of the files before; the
    // second project starts where the first one ended.
    EXPECT_EQ(percents, (std::vector<int>{0, 33, 66, 66, 100, 100}));
    std::vector<wxString> texts = StatusTexts();
    EXPECT_EQ(texts, (std::vector<wxString>{"Tag Cache / First", "Tag Cache / Second"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags"), 4);
    EXPECT_EQ(Rows("SELECT key FROM resources WHERE type IN (0, 2) ORDER BY key COLLATE BINARY"),
              (std::vector<std::string>{"A", "\\A", "\\b", "b"}));
    EXPECT_GT(Count("SELECT COUNT(*) FROM token_tags WHERE token = 'color'"), 0);
    EXPECT_EQ(Recorder.Of<ActionEventClass>(EVENT_ACTION_COMPLETE).back()->GetId(), 7);

    // The walk into empty tables built their n-gram piece indexes at its end:
    // the schema is the script's, to the letter.
    soci::session fresh;
    wxString error;
    ASSERT_TRUE(SqliteOpen(fresh, Dir.Join("fresh.db"), error)) << error;
    ASSERT_TRUE(SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql"), fresh, error)) << error;
    const std::string schema = "SELECT type || ' ' || name || ' ' || IFNULL(sql, '') FROM sqlite_master ORDER BY name";
    std::vector<std::string> expected;
    soci::rowset<std::string> rows = (fresh.prepare << schema);
    expected.assign(rows.begin(), rows.end());
    EXPECT_EQ(Rows(schema), expected);

    // A piece index lost by a walk that never ended is built by the next walk.
    Session << "DROP INDEX idx_ngram_resources_piece";
    auto* again = new ProjectIndexActionClass(10, List().release());
    ASSERT_TRUE(again->Init(State));
    RunInPool(again);
    EXPECT_EQ(Rows(schema), expected);

    // No project: Init says so.
    AppStateClass empty;
    ProjectIndexActionClass none(8, List().release());
    EXPECT_FALSE(none.Init(empty));
}

TEST_F(ProjectTagActionsTest, ACancelInTheThirdOfFiveProjectsKeepsNoHalfWrittenBatch) {
    for (int p = 1; p <= 5; ++p) {
        wxString root = Dir.Join(wxString::Format("p%d", p));
        for (int f = 0; f < 3; ++f) {
            Dir.Write(wxString::Format("p%d/f%d.php", p, f).ToStdString(), "<?php\nclass C" + std::to_string(p) +
                                                                                "_" + std::to_string(f) + " {}\n");
        }
        // Words that the token index of a walk on an empty cache holds to its end.
        Dir.Write(wxString::Format("p%d/w.js", p).ToStdString(), "var word" + std::to_string(p) + " = shared;\n");
        // Read before the cancel, in the batch it rolls back.
        for (int f = 0; p == 3 && f < 24; ++f) {
            Dir.Write(wxString::Format("p3/a%02d.js", f).ToStdString(), "var rolledback = 1;\n");
        }
        State.Projects.push_back(Project(wxString::Format("P%d", p), root));
    }
    auto probe = std::make_unique<ProbeIndexClass>();
    std::vector<int> percents;
    std::atomic<bool> held{false};
    probe->Percents = &percents;
    probe->Held = &held;
    ProbeIndexClass* probePtr = probe.get();
    probePtr->HoldIn = "/p3/";
    probePtr->HoldAt = 26;
    std::unique_ptr<IndexListClass> list = List();
    list->Indexes.push_back(std::move(probe));
    auto* task = new ProjectIndexActionClass(9, list.release());
    probePtr->Action = task;
    ASSERT_TRUE(task->Init(State));
    size_t before = Recorder.Count(EVENT_ACTION_COMPLETE);
    int actionId = Pool.Queue(task);
    ASSERT_TRUE(RunEventLoopUntil([&] { return held.load(); }));
    Pool.CancelAction(actionId);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) > before; }));
    RunEventLoopFor(100);

    EXPECT_EQ(StatusTexts(), (std::vector<wxString>{"Tag Cache / P1", "Tag Cache / P2", "Tag Cache / P3"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE full_path LIKE '%/p1/%' OR full_path LIKE '%/p2/%'"), 8);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE full_path NOT LIKE '%/p1/%' AND "
                    "full_path NOT LIKE '%/p2/%'"),
              0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE key LIKE 'C3%' OR key LIKE 'C4%' OR key LIKE 'C5%'"), 0);
    // The n-grams of the committed batches are there, none of the cancelled
    // one, and the piece indexes dropped for the walk are built again.
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT item_id) FROM ngram_resources"), 6);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ngram_resources WHERE item_id NOT IN (SELECT id FROM resources)"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE name IN "
                    "('idx_ngram_resources_piece', 'idx_ngram_files_piece', 'idx_token_tags_file_tag_id')"),
              3);
    // The committed projects' words are stored and their files parsed; the
    // cancelled batch left none, and its file is read by the next walk.
    EXPECT_EQ(Rows("SELECT token FROM token_tags WHERE token LIKE 'word%' ORDER BY token"),
              (std::vector<std::string>{"word1", "word2"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags WHERE token = 'shared'"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags WHERE token = 'rolledback'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE full_path LIKE '%/w.js' AND is_parsed = 1"), 2);
    // The committed projects' PHP files are marked parsed with their rows, the others are not.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE full_path LIKE '%.php' AND is_parsed = 1"), 6);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags f WHERE is_parsed = 1 AND full_path LIKE '%.php' AND "
                    "NOT EXISTS (SELECT 1 FROM resources r WHERE r.file_tag_id = f.file_tag_id)"),
              0);
    auto* again = new ProjectIndexActionClass(10, List().release());
    ASSERT_TRUE(again->Init(State));
    size_t cancelled = Recorder.Count(EVENT_ACTION_COMPLETE);
    Pool.Queue(again);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) > cancelled; }));
    EXPECT_EQ(Rows("SELECT token FROM token_tags WHERE token LIKE 'word%' ORDER BY token"),
              (std::vector<std::string>{"word1", "word2", "word3", "word4", "word5"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE full_path LIKE '%/w.js' AND is_parsed = 1"), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags WHERE token = 'rolledback'"), 24);
    EXPECT_EQ(Rows("SELECT DISTINCT substr(key, 1, 2) FROM resources WHERE key LIKE 'C%' ORDER BY 1"),
              (std::vector<std::string>{"C1", "C2", "C3", "C4", "C5"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE key LIKE 'C%'"), 15);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE full_path LIKE '%.php' AND is_parsed = 1"), 15);
}

// Watches the statements of a walk's session: when the copy of its words
// into the tag cache begins, interrupts it (SQLite's own interruption, as a
// failing disk would end it) or cancels the walk.
struct CopyWatchClass {
    sqlite_api::sqlite3* Handle = nullptr;
    ActionClass* Task = nullptr;
    bool Cancel = false;
    std::atomic<int> Copies{0};

    static int OnStatement(unsigned, void* watch, void*, void* sql) {
        auto* self = static_cast<CopyWatchClass*>(watch);
        if (std::string(static_cast<const char*>(sql)).rfind("INSERT INTO main.token_tags ", 0) == 0) {
            ++self->Copies;
            if (self->Cancel) {
                self->Task->SetCancelled();
            } else {
                sqlite_api::sqlite3_interrupt(self->Handle);
            }
        }
        return 0;
    }
};

// A walk on an empty cache copies its words into the tag cache at its end in
// one transaction: a copy that fails leaves none of them and no word file
// marked parsed (the file rows and the PHP tags stand), and the next walk
// stores them all; a cancel that comes during the copy lets it end.
TEST_F(ProjectTagActionsTest, AWalksWordsAreCopiedWholeOrNotAtAll) {
    for (int f = 0; f < 3; ++f) {
        Dir.Write("src/f" + std::to_string(f) + ".php", "<?php\nclass Walked" + std::to_string(f) + " {}\n");
        Dir.Write("src/w" + std::to_string(f) + ".js", "let word" + std::to_string(f) + " = 1;\n");
    }
    State.Projects = {Project("Src", Dir.Join("src"))};
    auto walk = [&](CopyWatchClass* watch) {
        std::unique_ptr<IndexListClass> list = List();
        ASSERT_TRUE(list->Open());
        auto* task = new ProjectIndexActionClass(20, list.get());
        if (watch) {
            watch->Handle = SqliteNativeHandle(list->Session);
            watch->Task = task;
            sqlite_api::sqlite3_trace_v2(watch->Handle, SQLITE_TRACE_STMT, &CopyWatchClass::OnStatement, watch);
        }
        list.release();
        ASSERT_TRUE(task->Init(State));
        RunInPool(task);
    };
    const std::vector<std::string> words{"let", "let", "let", "word0", "word1", "word2"};
    const char* const kWords = "SELECT token FROM token_tags ORDER BY token";
    const char* const kParsed = "SELECT COUNT(*) FROM file_tags WHERE full_path LIKE '%.js' AND is_parsed = 1";
    const char* const kClasses = "SELECT key FROM resources WHERE key LIKE 'Walked_' ORDER BY key";
    const std::vector<std::string> classes{"Walked0", "Walked1", "Walked2"};

    CopyWatchClass failing;
    walk(&failing);
    EXPECT_EQ(failing.Copies, 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags"), 6);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags"), 0);
    EXPECT_EQ(Count(kParsed), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_token_tags_file_tag_id'"), 0);
    EXPECT_EQ(Rows(kClasses), classes);
    walk(nullptr);
    EXPECT_EQ(Rows(kWords), words);
    EXPECT_EQ(Count(kParsed), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_token_tags_file_tag_id'"), 1);

    for (const char* table : {"resources", "ngram_resources", "token_tags", "ngram_files", "file_tags_sources",
                              "file_tags", "sources"}) {
        Session << std::string("DELETE FROM ") + table;
    }
    CopyWatchClass cancelling;
    cancelling.Cancel = true;
    walk(&cancelling);
    EXPECT_EQ(cancelling.Copies, 1);
    EXPECT_EQ(Rows(kWords), words);
    EXPECT_EQ(Count(kParsed), 3);
    EXPECT_EQ(Rows(kClasses), classes);
}

TEST_F(ProjectTagActionsTest, TheCountStopsPastTheCapAndACancelPostsNothing) {
    for (int i = 0; i < 25; ++i) {
        std::string dir = Dir.Write("many/d" + std::to_string(i) + "/0.txt").ToStdString();
        dir.resize(dir.size() - 5);
        for (int f = 1; f < 1000; ++f) {
            std::ofstream(dir + std::to_string(f) + ".txt");
        }
    }
    State.Projects.push_back(Project("Many", Dir.Join("many")));
    auto* count = new ProjectFileCountActionClass(11);
    ASSERT_TRUE(count->Init(State, 10000));
    RunInPool(count);
    auto events = Recorder.Of<ProjectFileCountEventClass>(EVENT_PROJECT_FILE_COUNT_COMPLETE);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->GetId(), 11);
    EXPECT_EQ(events[0]->MaxFiles, 10000);
    EXPECT_EQ(events[0]->FileCount, 10001);
    std::unique_ptr<wxEvent> clone(events[0]->Clone());
    EXPECT_EQ(static_cast<ProjectFileCountEventClass*>(clone.get())->FileCount, 10001);

    auto* cancelled = new ProjectFileCountActionClass(12);
    ASSERT_TRUE(cancelled->Init(State, 100000));
    cancelled->SetCancelled();
    RunInPool(cancelled);
    EXPECT_EQ(Recorder.Count(EVENT_PROJECT_FILE_COUNT_COMPLETE), 1u);

    AppStateClass none;
    ProjectFileCountActionClass nothing(13);
    EXPECT_FALSE(nothing.Init(none, 10));
}

// A table with the wrong columns fails one statement for every file: a walk
// and a contents task still complete, the other tables are written, and each
// task logs each failing statement once, with SQLite's message, not once per file.
TEST_F(ProjectTagActionsTest, TheSqlErrorsOfATaskAreLoggedOncePerStatement) {
    struct CaseClass {
        const char* Table;
        const char* Columns;
        const char* WalkOperation;
        const char* ContentsOperation;
    };
    const CaseClass cases[] = {
        {"resources", "(id INTEGER PRIMARY KEY, name TEXT)", "qvn::PhpIndexClass::FinishFile ",
         "qvn::PhpIndexClass::ReadStored "},
        {"token_tags", "(token_id INTEGER PRIMARY KEY, word TEXT)", "qvn::TokenIndexClass::FinishFile ",
         "qvn::TokenIndexClass::UpdateFileContents "},
    };
    constexpr int kFiles = 40;
    for (int f = 0; f < kFiles; ++f) {
        Dir.Write("src/f" + std::to_string(f) + ".php", "<?php\nclass C" + std::to_string(f) + " {}\n");
        Dir.Write("src/f" + std::to_string(f) + ".css", "body { color: red; }\n");
    }
    State.Projects = {Project("Src", Dir.Join("src"))};
    // The lines of one operation; every line of the log once.
    auto linesOf = [](const std::vector<wxString>& errors, const char* operation) {
        EXPECT_EQ(std::set<wxString>(errors.begin(), errors.end()).size(), errors.size());
        std::vector<wxString> lines;
        for (const wxString& error : errors) {
            if (error.Contains(operation)) {
                lines.push_back(error);
            }
        }
        return lines;
    };
    for (const CaseClass& broken : cases) {
        SCOPED_TRACE(broken.Table);
        wxString error;
        ASSERT_TRUE(SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql"), Session, error)) << error;
        Session << std::string("DROP TABLE ") + broken.Table;
        Session << std::string("CREATE TABLE ") + broken.Table + " " + broken.Columns;

        CacheDbLogCaptureClass walkLog;
        auto* walk = new ProjectIndexActionClass(11, List().release());
        ASSERT_TRUE(walk->Init(State));
        RunInPool(walk);
        wxLog::FlushActive();
        std::vector<wxString> lines = linesOf(walkLog.Errors(), broken.WalkOperation);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].Contains("no such column: file_tag_id")) << lines[0];
        EXPECT_LT(walkLog.Errors().size(), 10u);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags"), 2 * kFiles);

        CacheDbLogCaptureClass contentsLog;
        auto* typed = new ProjectTagFileContentsUpdatedIndexActionClass(12, List().release());
        typed->Init(State.Projects, DbFile, Dir.Join("src/f0.php"), "", CharToIcu("<?php\nclass Typed { function typedWord() {} }\n"), false);
        RunInPool(typed);
        wxLog::FlushActive();
        EXPECT_EQ(linesOf(contentsLog.Errors(), broken.ContentsOperation).size(), 1u);
    }
}

TEST_F(ProjectTagActionsTest, DirectoryFileAndRenameRetags) {
    wxString php = Dir.Write("src/lib/a.php", "<?php\nclass A {}\n");
    wxString image = Dir.Write("src/lib/logo.png", "\x89PNG");
    std::vector<ProjectClass> projects = {Project("Src", Dir.Join("src"))};
    State.Projects = projects;

    std::vector<wxString> walked;
    struct RecordingIndex : ProbeIndexClass {
        std::vector<wxString>* Paths;
        void Walk(const wxString& path) override { Paths->push_back(path); }
    };
    auto recording = std::make_unique<RecordingIndex>();
    recording->Paths = &walked;
    std::unique_ptr<IndexListClass> list = List();
    list->Indexes.push_back(std::move(recording));
    auto* dirTask = new ProjectTagDirectoryActionClass(1, list.release());
    dirTask->SetDirToParse(Dir.Join("src/lib"));
    ASSERT_TRUE(dirTask->Init(projects));
    RunInPool(dirTask);
    std::sort(walked.begin(), walked.end());
    EXPECT_EQ(walked, (std::vector<wxString>{php, image}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE key = 'A'"), 1);

    // A file held by two sources is indexed under each.
    projects[0].AddSource(Dir.Join("src/lib"));
    State.Projects = projects;
    auto* fileTask = new ProjectTagSingleFileActionClass(2, List().release());
    fileTask->SetFileToParse(php);
    ASSERT_TRUE(fileTask->Init(State));
    EXPECT_EQ(fileTask->Sources.size(), 2u);
    RunInPool(fileTask);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags_sources"), 2);

    // A rename whose old path still exists changes nothing; an old path that
    // was never indexed indexes the new path.
    auto* stays = new ProjectTagSingleFileRenameActionClass(3, List().release());
    stays->SetPaths(php, Dir.Join("src/moved.php"));
    EXPECT_TRUE(stays->Init(projects));
    RunInPool(stays);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE full_path LIKE '%moved.php'"), 0);

    wxString fresh = Dir.Write("src/fresh.php", "<?php\nclass Fresh {}\n");
    auto* rename = new ProjectTagSingleFileRenameActionClass(4, List().release());
    rename->SetPaths(Dir.Join("src/never.php"), fresh);
    EXPECT_TRUE(rename->Init(projects));
    RunInPool(rename);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE key = 'Fresh'"), 1);

    // An indexed file renamed on disk keeps its rows under the new path.
    wxString renamed = Dir.Join("src/renamed.php");
    ASSERT_TRUE(wxRenameFile(fresh, renamed));
    auto* moved = new ProjectTagSingleFileRenameActionClass(5, List().release());
    moved->SetPaths(fresh, renamed);
    EXPECT_TRUE(moved->Init(projects));
    RunInPool(moved);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE full_path LIKE '%renamed.php'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources r JOIN file_tags f ON f.file_tag_id = r.file_tag_id "
                    "WHERE r.key = 'Fresh' AND f.name = 'renamed.php'"),
              1);
}

TEST_F(ProjectTagActionsTest, EditorTextIsIndexedUnderItsFileOrItsIdentifier) {
    std::vector<ProjectClass> projects = {Project("Src", Dir.Join("src"))};
    wxString file = Dir.Write("src/a.php", "<?php\nclass OnDisk {}\n");

    auto* typed = new ProjectTagFileContentsUpdatedIndexActionClass(1, List().release());
    typed->Init(projects, DbFile, file, "", CharToIcu("<?php\nclass Typed {}\n"), false);
    RunInPool(typed);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE key = 'Typed'"), 1);
    EXPECT_EQ(Rows("SELECT directory FROM sources"),
              (std::vector<std::string>{(Dir.Join("src") + "/").ToStdString()}));

    // A never-saved editor: its identifier names the row, is_new 1; once only.
    for (int run = 0; run < 2; ++run) {
        auto* unsaved = new ProjectTagFileContentsUpdatedIndexActionClass(2, List().release());
        unsaved->Init(projects, DbFile, "", "Untitled 1", CharToIcu("<?php\nclass Draft {}\n"), true);
        RunInPool(unsaved);
    }
    EXPECT_EQ(Rows("SELECT is_new, is_parsed FROM file_tags WHERE full_path = 'Untitled 1'"),
              (std::vector<std::string>{"1|0"}));
    // Outside every source: no sources row for "" and no link; source id 0.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sources"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags_sources f JOIN file_tags t ON t.file_tag_id = f.file_tag_id "
                    "WHERE t.full_path = 'Untitled 1'"),
              0);
    EXPECT_EQ(Rows("SELECT DISTINCT source_id FROM resources WHERE key = 'Draft'"),
              (std::vector<std::string>{"0"}));

    // Without the database nothing happens.
    auto* missing = new ProjectTagFileContentsUpdatedIndexActionClass(3, List().release());
    missing->Init(projects, wxFileName(Dir.Join("none.db")), file, "", CharToIcu("<?php\nclass Never {}\n"), false);
    RunInPool(missing);
    EXPECT_FALSE(wxFileName::FileExists(Dir.Join("none.db")));
}

// Typing re-tags the editor's text again and again: each run replaces the
// file's rows, so a method has its three keys once (short, Class::name,
// \\Class::name), whatever the earlier texts held, and a walk of the saved
// file leaves the same rows.
TEST_F(ProjectTagActionsTest, ReTaggingABufferLeavesOneRowPerTag) {
    State.Projects = {Project("Src", Dir.Join("src"))};
    wxString file = Dir.Write("src/alpha.php", "<?php\nclass Alpha {\n  function run() {}\n}\n");
    auto* walk = new ProjectTagSingleFileActionClass(1, List().release());
    walk->SetFileToParse(file);
    ASSERT_TRUE(walk->Init(State));
    RunInPool(walk);
    ASSERT_EQ(Count("SELECT COUNT(*) FROM resources WHERE identifier = 'run'"), 3);

    const std::string typed = "<?php\nclass Alpha {\n  function run() {}\n  function fresh() {}\n}\n";
    for (const std::string& text : {std::string("<?php\nclass Alpha {\n  function run() {}\n  function fr() {}\n}\n"),
                                    typed, typed}) {
        auto* update = new ProjectTagFileContentsUpdatedIndexActionClass(2, List().release());
        update->Init(State.Projects, DbFile, file, "", CharToIcu(text.c_str()), false);
        RunInPool(update);
    }
    // The key column compares without ASCII case: "\\" sorts before "a".
    const std::vector<std::string> fresh = {"\\Alpha::fresh", "Alpha::fresh", "fresh"};
    EXPECT_EQ(Rows("SELECT key FROM resources WHERE identifier = 'fresh' ORDER BY key"), fresh);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE identifier IN ('fr', 'run')"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE full_path LIKE '%alpha.php'"), 1);

    std::ofstream(file.ToStdString()) << typed;
    auto* saved = new ProjectTagSingleFileActionClass(3, List().release());
    saved->SetFileToParse(file);
    ASSERT_TRUE(saved->Init(State));
    RunInPool(saved);
    EXPECT_EQ(Rows("SELECT key FROM resources WHERE identifier = 'fresh' ORDER BY key"), fresh);
}

// The trait rows and the parsed mark follow the editor's text, whether the
// stored file had trait rows and was marked parsed or not.
TEST_F(ProjectTagActionsTest, TraitUsesComeAndGoWithTheEditorText) {
    State.Projects = {Project("Src", Dir.Join("src"))};
    wxString file = Dir.Write("src/alpha.php", "<?php\nclass Alpha { use T; }\n");
    auto* walk = new ProjectTagSingleFileActionClass(1, List().release());
    walk->SetFileToParse(file);
    ASSERT_TRUE(walk->Init(State));
    RunInPool(walk);
    ASSERT_EQ(Rows("SELECT COUNT(*) || '|' || MIN(trait_name) FROM trait_resources"),
              (std::vector<std::string>{"2|T"}));
    ASSERT_EQ(Count("SELECT is_parsed FROM file_tags WHERE full_path LIKE '%alpha.php'"), 1);

    const struct {
        const char* Text;
        const char* Traits;  // count and trait names of trait_resources
    } cases[] = {
        {"<?php\nclass Alpha {}\n", "0|"},
        {"<?php\nclass Alpha { use U; }\n", "2|U"},
        {"<?php\nclass Alpha { use T, U; }\n", "4|T,U"},
        {"<?php\nclass Alpha { use T, U; }\n", "4|T,U"},
        {"<?php\nclass Alpha { use U; }\n", "2|U"},
    };
    for (const auto& c : cases) {
        auto* update = new ProjectTagFileContentsUpdatedIndexActionClass(2, List().release());
        update->Init(State.Projects, DbFile, file, "", CharToIcu(c.Text), false);
        RunInPool(update);
        EXPECT_EQ(Rows("SELECT COUNT(*) || '|' || IFNULL(GROUP_CONCAT(DISTINCT trait_name), '') FROM "
                       "(SELECT trait_name FROM trait_resources ORDER BY trait_name)"),
                  (std::vector<std::string>{c.Traits}))
            << c.Text;
        EXPECT_EQ(Count("SELECT is_parsed FROM file_tags WHERE full_path LIKE '%alpha.php'"), 0) << c.Text;
    }
}

}  // namespace
