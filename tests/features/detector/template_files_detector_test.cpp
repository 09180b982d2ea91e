// The shipped template-file scripts with real php-cli, on call_stacks rows
// that the real call-stack task wrote from the fixture controllers; the PHP
// reader of those rows; rows read back with the sqlite3 program.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "features/detector/detector_actions.h"
#include "project/tasks/action_class.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "support/cache_db_log_capture.h"
#include "project/db/sqlite.h"
#include "project_php/call_stack_action_class.h"
#include "project_php/globals_class.h"
#include "support/event_loop.h"
#include "support/sqlite_cli.h"
#include "support/temp_dir.h"

namespace qvn {
namespace {

using qvn_test::RunEventLoopUntil;
using qvn_test::SqliteCli;

// The macro is a string literal, so the compiler joins it with the folder; the name is added at
// run time.
wxString Fixture(const char* name) {
    return wxString::FromUTF8(QVN_TEST_DATA_DIR "/detectors/") + name;
}

// Runs the call-stack task and the detector step on a real thread pool, with databases in a
// temporary directory. Members are destroyed in reverse order, so Dir, declared first, outlives
// the sessions and threads that use files in it.
class TemplateFilesDetectorTest : public ::testing::Test {
protected:
    TemplateFilesDetectorTest() {
        AssetDirectoriesClass dirs;
        dirs.WorkingDirectory = Dir.Path();
        dirs.UserConfigDirectory = Dir.Path();
        dirs.TempDirectory = Dir.Path();
        SetAssetDirectories(dirs);
        TagCacheFile = wxFileName(Dir.Join("tags.db"));
        Globals.reset(new GlobalsClass(AppState, TagCacheFile, TagCacheSession));
        Globals->DetectorCacheDbFileName = wxFileName(Dir.Join("detectors.db"));
        Globals->Environment.Php.PhpExecutablePath = "/usr/bin/php";
        Globals->Environment.Php.Installed = true;
        // The recorder is attached before any test queues work, so no completion event can be
        // missed.
        Pool.AddEventHandler(&Ends);
        Ends.Listen(EVENT_ACTION_COMPLETE);
        wxString error;
        soci::session detectors;
        // A constructor cannot use the ASSERT macros, since they return a value-like expression; a
        // failure here is recorded and the set-up goes on.
        EXPECT_TRUE(SqliteOpen(detectors, Globals->DetectorCacheDbFileName.GetFullPath()));
        EXPECT_TRUE(SqliteSqlScript(DetectorSqlSchemaAsset(), detectors, error)) << error;
        // A tag cache holding one tag: the builder refuses an empty one.
        soci::session tags;
        EXPECT_TRUE(SqliteOpen(tags, TagCacheFile.GetFullPath()));
        EXPECT_TRUE(SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql"), tags, error)) << error;
        tags << "INSERT INTO resources (key, identifier, type) VALUES ('Some', 'Some', 0)";
    }
    ~TemplateFilesDetectorTest() override {
        // The recorder is detached and the threads are stopped before the globals are closed, so
        // no running task works on closed sessions. The asset directories are not a member, so
        // they are put back to their defaults by hand.
        Pool.RemoveEventHandler(&Ends);
        Pool.Shutdown();
        Globals->Close();
        SetAssetDirectories(AssetDirectoriesClass());
    }

    void AddProject(const wxString& dir) {
        ProjectClass project;
        project.AddSource(dir);
        AppState.Projects.push_back(project);
    }

    // The call-stack task, then the template-file step, each to its end.
    void Detect(const wxString& controller, const char* className, const char* methodName) {
        // The order matters: the template step works on the call_stacks rows that the first task
        // writes. A failed ASSERT leaves only this method, and the calling test goes on.
        auto* stack = new CallStackActionClass(ID_EVENT_ACTION_CALL_STACK);
        stack->SetCallStackStart(wxFileName(controller), className, methodName, Globals->DetectorCacheDbFileName);
        stack->Init(*Globals);
        // The count is taken before the work is queued, so an event that arrives quickly still
        // counts as new.
        size_t before = Ends.Events.size();
        Pool.Queue(stack);
        ASSERT_TRUE(RunEventLoopUntil([&] { return Ends.Events.size() > before; }, 30000));
        // This action lives on the stack, unlike the queued task, so the wait below also keeps it
        // alive until its work has ended.
        TemplateFileTagsDetectorActionClass templates(Pool, ID_EVENT_ACTION_TEMPLATE_FILE_DETECTOR);
        ASSERT_TRUE(templates.Init(*Globals));
        before = Ends.Events.size();
        templates.Execute();
        ASSERT_TRUE(RunEventLoopUntil([&] { return Ends.Events.size() > before; }, 30000));
    }

    // The query runs in the separate sqlite3 program, which prints columns divided by "|" and ends
    // each row with a line break.
    std::string Rows(const std::string& query) { return SqliteCli(Globals->DetectorCacheDbFileName.GetFullPath(), query); }

    qvn_test::TempDirClass Dir;
    AppStateClass AppState;
    wxFileName TagCacheFile;
    soci::session TagCacheSession;
    std::unique_ptr<GlobalsClass> Globals;
    RunningThreadsClass Pool;
    qvn_test::EventRecorderClass Ends;
};

TEST_F(TemplateFilesDetectorTest, ShippedScriptsFindTheViewsOfAnAction) {
    const wxString ci = Fixture("codeigniter3");
    const wxString lv = Fixture("laravel4");
    // A CodeIgniter project whose controllers declare none of the actions' classes.
    const wxString other = Dir.MakeDir("www/other");
    // The core controller gives the project the CodeIgniter layout, while its only controller,
    // Shop, matches none of the classes tested below.
    Dir.Write("www/other/system/core/Controller.php", "<?php class CI_Controller {}");
    Dir.Write("www/other/application/controllers/Shop.php", "<?php class Shop { function buy() {} }");
    AddProject(ci);
    AddProject(lv);
    AddProject(other);
    const std::string marker = (wxFileName::GetTempDir() + "/quorvin-detector-marker").ToStdString();
    // A file left by an earlier run would fail the check at the end, so it is removed first; it is
    // no problem if there is none.
    remove(marker.c_str());
    CacheDbLogCaptureClass log;
    // Rows is the exact text expected from the query: the view's full path, "|", the variable
    // names and a line break.
    struct Case {
        wxString Controller;
        const char* ClassName;
        const char* MethodName;
        std::string Rows;
    } cases[] = {
        {ci + "/application/controllers/Welcome.php", "Welcome", "index",
         ci.ToStdString() + "/application/views/welcome_message.php|title\n"},
        // A view that does not exist keeps its path.
        {ci + "/application/controllers/admin/Users.php", "Users", "login",
         ci.ToStdString() + "/application/views/missing.php|\n"},
        {lv + "/app/controllers/UserController.php", "UserController", "store",
         lv.ToStdString() + "/app/views/hello.php|name\n"},
        {lv + "/app/controllers/UserController.php", "UserController", "show",
         lv.ToStdString() + "/app/views/users/show.blade.php|user\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.MethodName);
        Detect(c.Controller, c.ClassName, c.MethodName);
        // The query has no filter and one row is expected each time, so every detection has to
        // replace the rows of the one before.
        EXPECT_EQ(Rows("SELECT full_path, variables FROM template_file_tags"), c.Rows);
        // Only the project whose controllers declare the class gets rows.
        EXPECT_EQ(Rows("SELECT COUNT(DISTINCT source_id) FROM template_file_tags"), "1\n");
    }
    // The streamed text is evaluated only when the check fails, so index 0 is read only when there
    // is an error.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
    EXPECT_FALSE(wxFileExists(marker));
}

// The PHP reader undoes the escaping of commas and backslashes and skips a
// row of a type it does not know.
TEST_F(TemplateFilesDetectorTest, TheReaderRoundTripsEscapedFields) {
    const wxString db = Globals->DetectorCacheDbFileName.GetFullPath();
    auto* stack = new CallStackActionClass(ID_EVENT_ACTION_CALL_STACK);
    stack->SetCallStackStart(wxFileName(QVN_TEST_DATA_DIR "/call_stacks/escaping.php"), "Texts", "show",
                             Globals->DetectorCacheDbFileName);
    stack->Init(*Globals);
    Pool.Queue(stack);
    ASSERT_TRUE(RunEventLoopUntil([&] { return !Ends.Events.empty(); }, 30000));
    // Added after the real rows, with a type the reader does not know. The step count printed by
    // the script must not include it.
    Rows("INSERT INTO call_stacks (step_number, step_type, expression, source_id) VALUES (1, 'BOGUS', 'x', 0)");
    const std::string script = Dir.Write("read.php",
                                         "<?php require 'lib/Detector.php'; require 'lib/CallStack.php';\n"
                                         "$s = call_stack_read($argv[1]);\n"
                                         "echo count($s->steps), '|', $s->scalar('$@tmp1'), '|', "
                                         "implode(';', $s->keys('$list')), \"\\n\";\n")
                                   .ToStdString();
    // The include path lets the script find the lib files by relative name. Errors are merged into
    // the output, so a PHP message would show up in the comparison below.
    const std::string command = "php -d include_path='" + PhpDetectorsBaseAsset().GetPath().ToStdString() + "' '" +
                                script + "' '" + db.ToStdString() + "' 2>&1";
    std::string out;
    // If the pipe cannot be opened, out stays empty and the comparison below fails.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    // Without the C++ escapes the field is $@tmp1,a\,b\\c. The first comma divides name and value;
    // "\," stands for a comma and "\\" for one backslash, so the value is a,b\c.
    EXPECT_EQ(Rows("SELECT expression FROM call_stacks WHERE step_type = 'SCALAR'"), "$@tmp1,a\\,b\\\\c\n");
    // Four steps, the unescaped value, then the keys of $list. Keys are joined with ";", so "x,y"
    // is one key containing a comma and not two keys.
    EXPECT_EQ(out, "4|a,b\\c|x,y\n");
}

}  // namespace
}  // namespace qvn
