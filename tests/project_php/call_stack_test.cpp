// The call-stack builder on golden files: each PHP file of
// tests/data/call_stacks beside the rows it must persist (read back from a
// real detectors.db), parsed by the real parser with a tags.db holding one
// tag; then its failures and the writes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <chrono>
#include <thread>

#include <sys/stat.h>

#include <wx/dir.h>
#include <wx/log.h>

#include "project/tasks/action_class.h"
#include "project/state/app_state.h"
#include "support/cache_db_log_capture.h"
#include "project/state/errors.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "support/tag_db_fixture.h"
#include "project_php/call_stack_action_class.h"
#include "project_php/call_stack_class.h"
#include "project_php/globals_class.h"
#include "project_php/tag_cache_class.h"
#include "support/event_loop.h"

using namespace qvn;
using namespace qvn_test;

namespace {

// Builds call stacks from small PHP files and compares the rows that reach a detectors.db with the
// expected ones. Build parses a file with the given version and the tag cache, leaving its result
// in Steps or its reason in the error argument and LintResults; Persist writes Steps to a session,
// and PersistedRows reads them back through SQL. CallStackTest supplies the cache and the
// database. CallStackActionTest adds Globals, a one-thread pool, an event recorder and a log
// capture to run the same work as a queued task, where a failure shows as a logged warning instead
// of an error value.
const wxString kGoldenDir = QVN_TEST_DATA_DIR "/call_stacks";

// What a .steps file asks: the target, the version and the rows, each row as
// "STEP_TYPE expression".
struct GoldenClass {
    UnicodeString ClassName;
    UnicodeString MethodName;
    // Stays 0 when the file has no version line.
    int Version = 0;
    std::vector<std::string> Rows;
};

// Sorts the lines by their beginning: blank lines and those starting with # are dropped, "target "
// and "version " fill the header, and any other line is taken as an expected row. A misspelt
// keyword is therefore not reported here but turns up as a row that makes the comparison fail.
GoldenClass ReadGolden(const wxString& path) {
    GoldenClass golden;
    std::ifstream in(static_cast<const char*>(path.fn_str()));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test.
        if (line.rfind("target ", 0) == 0) {
            const std::string target = line.substr(7);
            // For "target A::b" the text after the 7 characters of the keyword is "A::b": colons
            // is 1, the class is "A" and the method starts at 1 + 2 = 3. Without "::" the class
            // name stays empty.
            const size_t colons = target.find("::");
            if (colons == std::string::npos) {
                golden.MethodName = CharToIcu(target.c_str());
            } else {
                golden.ClassName = CharToIcu(target.substr(0, colons).c_str());
                golden.MethodName = CharToIcu(target.substr(colons + 2).c_str());
            }
        } else if (line.rfind("version ", 0) == 0) {
            golden.Version = std::stoi(line.substr(8));
        } else {
            golden.Rows.push_back(line);
        }
    }
    return golden;
}

class CallStackTest : public TagDbFixtureClass {
protected:
    CallStackTest() {
        // One project tag: the cache is not empty.
        Session << "INSERT INTO resources (key, identifier, type) VALUES ('Some', 'Some', 0)";
        DetectorDb = Dir.Join("detectors.db");
        wxString error;
        EXPECT_TRUE(SqliteOpen(Detectors, DetectorDb, error)) << error;
        // This script creates the call_stacks table that Persist writes to.
        EXPECT_TRUE(SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/detectors.sql"), Detectors, error))
            << error;
        // Handed to the cache as a raw pointer and not deleted here. Without a registered finder,
        // Build ends with EMPTY_CACHE.
        auto* finders = new TagFinderListClass;
        finders->InitGlobalTag(DbFile);
        Cache.RegisterGlobal(finders);
    }

    // The persisted rows as "STEP_TYPE expression", checking the numbering.
    std::vector<std::string> PersistedRows() {
        std::vector<std::string> rows;
        soci::rowset<soci::row> result =
            (Detectors.prepare << "SELECT step_number, step_type, expression, source_id FROM call_stacks "
                                  "ORDER BY step_number");
        int expected = 0;
        for (const soci::row& row : result) {
            // Step numbers must run 0, 1, 2 and so on without a gap or a repeat.
            EXPECT_EQ(row.get<int>(0), expected++);
            // Built rows carry source 0. The rows that tests plant beforehand carry 7 or 3, so one
            // left behind fails here as well.
            EXPECT_EQ(row.get<int>(3), 0);
            rows.push_back(row.get<std::string>(1) + " " + row.get<std::string>(2));
        }
        return rows;
    }

    TagCacheClass Cache;
    soci::session Detectors;
    wxString DetectorDb;
};

TEST_F(CallStackTest, GoldenFilesPersistTheirRows) {
    wxArrayString files;
    wxDir::GetAllFiles(kGoldenDir, &files, "*.steps", wxDIR_FILES);
    // A wrong data directory would give an empty list and a loop that checks nothing; the minimum
    // catches that.
    ASSERT_GE(files.size(), 8u);
    for (const wxString& stepsFile : files) {
        SCOPED_TRACE(stepsFile.ToStdString());
        const GoldenClass golden = ReadGolden(stepsFile);
        wxFileName php(stepsFile);
        // The source is found by name: x.steps belongs to x.php in the same directory.
        php.SetExt("php");
        CallStackClass stack(Cache);
        CallStackClass::Errors error = CallStackClass::NONE;
        ASSERT_TRUE(stack.Build(php, golden.ClassName, golden.MethodName, golden.Version, error))
            << error << " " << IcuToChar(stack.LintResults.Error);
        EXPECT_EQ(error, CallStackClass::NONE);
        // One database serves all the files. Each Persist replaces the rows of the file before it,
        // so no clean-up is needed between rounds.
        ASSERT_TRUE(stack.Persist(Detectors));
        EXPECT_EQ(PersistedRows(), golden.Rows);
    }
}

TEST_F(CallStackTest, FailuresGiveTheirReason) {
    const wxString valid = Dir.Write("valid.php", "<?php class A { function b() { $x = 1; } }\n");
    const wxString broken = Dir.Write("broken.php", "<?php class A {\n function b() { $x = ; }\n}\n");
    const wxString shortArray = Dir.Write("short.php", "<?php class A { function b() { $x = [1]; } }\n");
    struct Case {
        wxString File;
        const char* ClassName;
        const char* MethodName;
        int Version;
        CallStackClass::Errors Error;
    } cases[] = {
        {valid, "A", "c", 0, CallStackClass::RESOURCE_NOT_FOUND},
        // Names are compared exactly, so another case is another method.
        {valid, "a", "b", 0, CallStackClass::RESOURCE_NOT_FOUND},
        {broken, "A", "b", 0, CallStackClass::PARSE_ERROR},
        {Dir.Join("gone.php"), "A", "b", 0, CallStackClass::PARSE_ERROR},
        // The version given is the one parsed with.
        {shortArray, "A", "b", 0, CallStackClass::PARSE_ERROR},
        {shortArray, "A", "b", 1, CallStackClass::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File.ToStdString() + " " + c.MethodName);
        CallStackClass stack(Cache);
        CallStackClass::Errors error = CallStackClass::NONE;
        // The return value and the reason must agree: true goes with NONE and false with any other
        // value.
        EXPECT_EQ(stack.Build(wxFileName(c.File), c.ClassName, c.MethodName, c.Version, error),
                  c.Error == CallStackClass::NONE);
        EXPECT_EQ(error, c.Error);
    }
    CallStackClass stack(Cache);
    CallStackClass::Errors error = CallStackClass::NONE;
    EXPECT_FALSE(stack.Build(wxFileName(broken), "A", "b", 0, error));
    EXPECT_EQ(stack.LintResults.LineNumber, 2);
}

// A FIFO nobody writes to would block the lookup for good: it is refused
// before it is opened, with one logged warning naming it.
TEST_F(CallStackTest, AFifoIsRefusedWithOneWarning) {
    const wxString fifo = Dir.Join("pipe.php");
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    CacheDbLogCaptureClass log;
    CallStackClass stack(Cache);
    CallStackClass::Errors error = CallStackClass::NONE;
    EXPECT_FALSE(stack.Build(wxFileName(fifo), "A", "b", 0, error));
    EXPECT_EQ(error, CallStackClass::PARSE_ERROR);
    // Counts records of every level, so a second message about the same file would fail the test
    // too.
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_EQ(log.Records[0].Level, wxLOG_Warning);
    EXPECT_EQ(log.Records[0].Text, BuildErrorMessage(ERR_FILE_NOT_REGULAR, fifo));
}

TEST_F(CallStackTest, EmptyCacheFailsBeforeTheFileIsRead) {
    // The registered finder was set up on this same database, so deleting its only tag empties the
    // cache.
    Session << "DELETE FROM resources";
    CallStackClass stack(Cache);
    CallStackClass::Errors error = CallStackClass::NONE;
    EXPECT_FALSE(stack.Build(wxFileName(Dir.Join("gone.php")), "A", "b", 0, error));
    // A missing file alone gives PARSE_ERROR, as in FailuresGiveTheirReason. Getting EMPTY_CACHE
    // here shows that the cache is tested first.
    EXPECT_EQ(error, CallStackClass::EMPTY_CACHE);

    // A cache without any finder counts as empty too, even for a file and method that build with a
    // filled one.
    TagCacheClass noFinders;
    CallStackClass unregistered(noFinders);
    EXPECT_FALSE(unregistered.Build(wxFileName(kGoldenDir + "/render.php"), "UserController", "indexAction", 0,
                                    error));
    EXPECT_EQ(error, CallStackClass::EMPTY_CACHE);
}

TEST_F(CallStackTest, PersistReplacesEveryRowAndKeepsThemOnFailure) {
    Detectors << "INSERT INTO call_stacks (step_number, step_type, expression, source_id) "
                 "VALUES (0, 'SCALAR', 'old', 7)";
    CallStackClass stack(Cache);
    CallStackClass::Errors error = CallStackClass::NONE;
    ASSERT_TRUE(stack.Build(wxFileName(kGoldenDir + "/render.php"), "UserController", "indexAction", 0, error));
    ASSERT_TRUE(stack.Persist(Detectors));
    // Six rows and not seven: the planted row is gone.
    EXPECT_EQ(PersistedRows().size(), 6u);

    // A database without the table: false, and a rollback.
    soci::session other;
    ASSERT_TRUE(SqliteOpen(other, Dir.Join("other.db")));
    // Opening other.db created it as an empty database, and the schema script was not run on it.
    EXPECT_FALSE(stack.Persist(other));

    // Persisting no steps is a success that still removes the old rows: the table goes from six
    // rows to none.
    stack.Steps.clear();
    ASSERT_TRUE(stack.Persist(Detectors));
    EXPECT_TRUE(PersistedRows().empty());
}

TEST(CallStackStepTest, TypeNamesAndTextsOfEveryKind) {
    EXPECT_EQ(CallStackStepTypeName(0), UnicodeString("SCALAR"));
    EXPECT_EQ(CallStackStepTypeName(9), UnicodeString("BEGIN_METHOD"));
    // Named types run from 0 to 9. 10 and -1 lie just outside on either side and give an empty
    // text.
    EXPECT_TRUE(CallStackStepTypeName(10).isEmpty());
    EXPECT_TRUE(CallStackStepTypeName(-1).isEmpty());
    CallStackStepClass step;
    // A number beyond the named types gives an empty expression, even with a variable set.
    step.Type = static_cast<CallStackStepClass::Types>(12);
    step.DestinationVariable = "$a";
    EXPECT_TRUE(step.Expression().isEmpty());
    step.Type = CallStackStepClass::METHOD_CALL;
    step.ObjectName = "$this";
    step.MethodName = "m";
    // Destination, object and method are joined by commas, then the arguments follow. Without
    // arguments there is no trailing comma.
    EXPECT_EQ(IcuToChar(step.Expression()), "$a,$this,m");
    step.CallArguments = {"$x", "$y"};
    EXPECT_EQ(IcuToChar(step.Expression()), "$a,$this,m,$x,$y");
}


// ---------------------------------------------------------------------------
// The task on a real pool with its completion event.

class CallStackActionTest : public CallStackTest {
protected:
    CallStackActionTest() : Globals(State, DbFile, Session) {
        Globals.DetectorCacheDbFileName.Assign(DetectorDb);
        // SetCallStackStart takes no PHP version, unlike Build, so the version is set on Globals,
        // which Init receives.
        Globals.Environment.Php.Version = dabrin::PHP_53;
        Pool.SetMaxThreads(1);
        Pool.AddEventHandler(&Recorder);
        Recorder.Listen(EVENT_ACTION_COMPLETE);
        // A row of another method, so that a run that leaves the table alone can be told from one
        // that rewrites it.
        Detectors << "INSERT INTO call_stacks (step_number, step_type, expression, source_id) "
                     "VALUES (0, 'BEGIN_METHOD', 'Other,action', 3)";
    }
    ~CallStackActionTest() override {
        // Recorder is declared after Pool and so destroyed before it; the pool has to drop the
        // handler first.
        Pool.RemoveEventHandler(&Recorder);
        Pool.Shutdown();
    }

    // Queues a task for the method and waits for its completion event.
    void Run(const wxString& file, const char* className, const char* methodName, const wxString& output) {
        auto* task = new CallStackActionClass(ID_EVENT_ACTION_CALL_STACK);
        // The result is left unchecked on purpose of the failure cases: it is false for a missing
        // file, and the task must still run and report that itself.
        task->SetCallStackStart(wxFileName(file), className, methodName, wxFileName(output));
        EXPECT_TRUE(task->Init(Globals));
        // The recorder keeps the events of earlier runs, so the wait compares with the count from
        // before. It is taken ahead of Queue because the task may finish at any moment after that.
        const size_t before = Recorder.Count(EVENT_ACTION_COMPLETE);
        Pool.Queue(task);
        ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) > before; }, 30000));
        EXPECT_EQ(Recorder.Of<ActionEventClass>(EVENT_ACTION_COMPLETE).back()->GetId(), ID_EVENT_ACTION_CALL_STACK);
        // wxWidgets holds back messages logged on other threads until the main thread flushes
        // them. Without this, Warnings could miss what the task logged.
        wxLog::FlushActive();
    }

    std::vector<wxString> Warnings() const {
        std::vector<wxString> warnings;
        for (const CacheDbLogCaptureClass::Record& record : Log.Records) {
            if (record.Level == wxLOG_Warning) {
                warnings.push_back(record.Text);
            }
        }
        return warnings;
    }

    // Declared before Globals, which is constructed from it.
    AppStateClass State;
    GlobalsClass Globals;
    RunningThreadsClass Pool;
    EventRecorderClass Recorder;
    CacheDbLogCaptureClass Log;
};

TEST_F(CallStackActionTest, ASuccessfulRunReplacesEveryRow) {
    auto* task = new CallStackActionClass(ID_EVENT_ACTION_CALL_STACK);
    EXPECT_EQ(task->GetLabel(), "Call stack generation");
    EXPECT_FALSE(task->SetCallStackStart(wxFileName(Dir.Join("gone.php")), "A", "b", wxFileName(DetectorDb)));
    EXPECT_TRUE(task->SetCallStackStart(wxFileName(kGoldenDir + "/render.php"), "UserController", "indexAction",
                                        wxFileName(DetectorDb)));
    // This task was never queued, so the test deletes it itself.
    delete task;

    Run(kGoldenDir + "/render.php", "UserController", "indexAction", DetectorDb);
    const std::vector<std::string> rows = PersistedRows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.front(), "BEGIN_METHOD UserController,indexAction");
    EXPECT_TRUE(Warnings().empty());
}

// A failed build must not leave another action's stack behind: the table is
// emptied and one warning names the reason.
TEST_F(CallStackActionTest, AFailedBuildEmptiesTheTableWithOneWarning) {
    const wxString broken = Dir.Write("broken.php", "<?php\nclass A {\n function b() { $x = ; }\n}\n");
    struct Case {
        wxString File;
        const char* MethodName;
        const char* Reason;
    } cases[] = {
        {kGoldenDir + "/render.php", "missingAction", "no such method"},
        {broken, "b", "syntax error at line 3"},
        {Dir.Join("gone.php"), "b", "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Reason);
        // Records pile up over the rounds; clearing them keeps the count at one warning for each
        // case.
        Log.Records.clear();
        // The round before emptied the table, so there must be a row again for this one to remove.
        Detectors << "INSERT INTO call_stacks (step_number, step_type, expression, source_id) "
                     "VALUES (0, 'BEGIN_METHOD', 'Other,action', 3)";
        Run(c.File, "A", c.MethodName, DetectorDb);
        EXPECT_TRUE(PersistedRows().empty());
        const std::vector<wxString> warnings = Warnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(warnings[0].Contains(c.Reason)) << warnings[0];
    }
    Log.Records.clear();
    // The same file and method succeed in ASuccessfulRunReplacesEveryRow. Only the missing tag
    // makes this run fail, and the warning then says what to do about it.
    Session << "DELETE FROM resources";
    Run(kGoldenDir + "/render.php", "UserController", "indexAction", DetectorDb);
    EXPECT_TRUE(PersistedRows().empty());
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_TRUE(Warnings()[0].Contains("index the project first")) << Warnings()[0];
}

TEST_F(CallStackActionTest, AnUnusableOutputFileIsLogged) {
    // An empty name already fails at opening the database, which gives the "create" message.
    Run(kGoldenDir + "/render.php", "UserController", "indexAction", wxEmptyString);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_TRUE(Warnings()[0].Contains("Could not create call stack file in ")) << Warnings()[0];

    Log.Records.clear();
    // This file can be opened, as a new and empty database, but has no call_stacks table. The
    // failure comes later, when the rows are written, and has its own message.
    Run(kGoldenDir + "/render.php", "UserController", "indexAction", Dir.Join("no_table.db"));
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_TRUE(Warnings()[0].Contains("Could not persist call stack file in ")) << Warnings()[0];
}

// The write waits for a reader's lock instead of failing at once.
TEST_F(CallStackActionTest, TheWriteWaitsForAReader) {
    soci::session reader;
    ASSERT_TRUE(SqliteOpen(reader, DetectorDb));
    reader << "BEGIN";
    int count = 0;
    // BEGIN alone takes no lock in SQLite. This read takes the shared one, and the open
    // transaction keeps it until the COMMIT.
    reader << "SELECT COUNT(*) FROM call_stacks", soci::into(count);
    // Ends the read after 100 ms from another thread, because this one is busy in Run by then. The
    // main thread no longer uses the reader's session while the helper runs.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        reader << "COMMIT";
    });
    Run(kGoldenDir + "/render.php", "UserController", "indexAction", DetectorDb);
    // The thread uses the local session by reference, and destroying a std::thread that is still
    // joinable ends the program.
    release.join();
    EXPECT_EQ(PersistedRows().size(), 6u);
    EXPECT_TRUE(Warnings().empty());
}

}  // namespace
