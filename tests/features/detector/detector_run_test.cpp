// The detector runs: the command-line records, the kind steps with real
// php-cli on the shipped scripts and fixture projects (rows read back with the
// sqlite3 program), shell fakes that record their arguments or misbehave, and
// the feature's sequence steps.
#include "features/detector/detector_actions.h"
#include "features/detector/detector_feature_class.h"
#include "features/detector/detector_class.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/stopwatch.h>

#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/tasks/sequence_class.h"
#include "project/files/projects.h"
#include "project/text/string_conversions.h"
#include "project/events.h"
#include "project_sql/database_tag_class.h"
#include "project_sql/sql_globals_class.h"
#include "project_sql/sql_resource_fetch_class.h"
#include <wx/filefn.h>
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "support/cache_db_log_capture.h"
#include "project/tasks/process_with_heartbeat_class.h"
#include "project/db/sqlite.h"
#include "project_php/globals_class.h"
#include "support/event_loop.h"
#include "support/sqlite_cli.h"
#include "support/temp_dir.h"

namespace qvn {
namespace {

using qvn_test::RunEventLoopUntil;
using qvn_test::SqliteCli;

// The fixture projects beside the source tree's assets (the build's assets
// directory is a link to them).
wxString FixtureDir(const char* name) {
    wxFileName dir;
    // canonical() follows the link first, so the parent is the source tree's and not the build's.
    // With build/assets linked to src/assets, the result is src/tests/data/detectors/<name>. It
    // throws when the assets directory does not exist.
    dir.AssignDir(wxString::FromUTF8(
        std::filesystem::canonical(AssetRootDir().GetPath().ToStdString()).parent_path().string()));
    dir.AppendDir("tests");
    dir.AppendDir("data");
    dir.AppendDir("detectors");
    dir.AppendDir(name);
    return dir.GetPath();
}

TEST(DetectorParamsTest, CommandLinesOfEveryKind) {
    UrlDetectorParamsClass url;
    url.PhpExecutablePath = "/usr/bin/php";
    url.PhpIncludePath.AssignDir("/opt/q/assets/php_detectors/");
    url.ScriptName = wxFileName("/opt/q/assets/php_detectors/url_detectors/a.php");
    url.SourceDir.AssignDir("/var/www/site/");
    url.ResourceDbFileName = wxFileName("/home/u/.quorvin/tags.db");
    url.OutputDbFileName = "/home/u/.quorvin/detectors.db";
    // AssignDir was given paths with a trailing slash, and the command line has them without it.
    // No root URL is set, yet --host stays in the line with an empty value.
    EXPECT_EQ(url.BuildCmdLine(),
              "\"/usr/bin/php\" -d include_path=\"/opt/q/assets/php_detectors\" "
              "\"/opt/q/assets/php_detectors/url_detectors/a.php\" --sourceDir=\"/var/www/site\" "
              "--resourceDbFileName=\"/home/u/.quorvin/tags.db\" --host=\"\" "
              "--outputDbFileName=\"/home/u/.quorvin/detectors.db\"");

    TemplateFilesDetectorParamsClass templates;
    templates.PhpExecutablePath = "php";
    templates.PhpIncludePath.AssignDir("/l");
    templates.ScriptName = wxFileName("/l/t.php");
    templates.SourceDir.AssignDir("/s");
    templates.DetectorDbFileName = wxFileName("/d/detectors.db");
    // An output name left unset is still passed, as an empty quoted argument; the test runs of the
    // detectors rely on this form.
    EXPECT_EQ(templates.BuildCmdLine(),
              "\"php\" -d include_path=\"/l\" \"/l/t.php\" --sourceDir=\"/s\" "
              "--detectorDbFileName=\"/d/detectors.db\" --outputDbFileName=\"\"");

    ConfigDetectorParamsClass config;
    config.PhpExecutablePath = "php";
    config.PhpIncludePath.AssignDir("/l");
    config.ScriptName = wxFileName("/l/c.php");
    config.SourceDir.AssignDir("/s");
    EXPECT_EQ(config.BuildCmdLine(), "\"php\" -d include_path=\"/l\" \"/l/c.php\" --sourceDir=\"/s\" --outputDbFileName=\"\"");
}

// Quotes, backslashes, dollars, backquotes and blanks in paths: the text
// splits back into exactly the argument vector the run is started from.
TEST(DetectorParamsTest, CommandLineSplitsBackIntoItsArgv) {
    // Each path goes into all six fields, so a quoting slip in one of them shows up. Nothing may
    // be expanded on the way: $HOME and `id` have to come back as plain text.
    const char* nasty[] = {"/tmp/a b", "/tmp/q\"uote", "/tmp/back\\slash", "/tmp/$HOME", "/tmp/`id`", "/tmp/'s"};
    for (const char* path : nasty) {
        TagDetectorParamsClass params;
        params.PhpExecutablePath = wxString(path) + "/php";
        params.PhpIncludePath.AssignDir(wxString(path) + "/lib");
        params.ScriptName = wxFileName(wxString(path) + "/script.php");
        params.SourceDir.AssignDir(wxString(path) + "/src");
        params.ResourceDbFileName = wxFileName(wxString(path) + "/tags.db");
        params.OutputDbFileName = wxString(path) + "/detectors.db";
        std::vector<wxString> words;
        wxString error;
        ASSERT_TRUE(SplitCommandLine(params.BuildCmdLine(), words, error)) << path << error;
        // BuildCmdLine and Argv are two separate renderings of the same record; a new argument has
        // to be added to both, in the same place, or this comparison fails.
        EXPECT_EQ(words, params.Argv()) << path;
    }
}

// Gives the detector steps a complete but temporary setting: a fresh detectors.db with the shipped
// schema, globals that name the PHP program, and a thread pool whose completion events are
// recorded in Ends. A test adds projects, calls Init on a step to fill its queue, passes it to
// Run, and reads the result back with Rows or from a log capture.
class DetectorRunTest : public ::testing::Test {
protected:
    DetectorRunTest() {
        AssetDirectoriesClass dirs;
        dirs.WorkingDirectory = Dir.Path();
        dirs.UserConfigDirectory = Dir.Path();
        dirs.TempDirectory = Dir.Path();
        // The asset directories are global state that outlives the fixture, which is why the
        // destructor puts a default value back.
        SetAssetDirectories(dirs);
        TagCacheFile = wxFileName(Dir.Join("tags.db"));
        // GlobalsClass is built from AppState, so projects that AddProject appends later are the
        // ones the steps see. TagCacheFile has to be set before this line, which is why Globals is
        // a pointer filled in here and not a plain member.
        Globals.reset(new GlobalsClass(AppState, TagCacheFile, TagCacheSession));
        Globals->DetectorCacheDbFileName = wxFileName(Dir.Join("detectors.db"));
        Globals->Environment.Php.PhpExecutablePath = "/usr/bin/php";
        Globals->Environment.Php.Installed = true;
        Pool.AddEventHandler(&Ends);
        Ends.Listen(EVENT_ACTION_COMPLETE);
        // This session is local and closes at the end of the constructor, so the fixture keeps no
        // connection of its own open while the scripts write to the file from other processes.
        soci::session session;
        wxString error;
        EXPECT_TRUE(SqliteOpen(session, Globals->DetectorCacheDbFileName.GetFullPath()));
        EXPECT_TRUE(SqliteSqlScript(DetectorSqlSchemaAsset(), session, error)) << error;
    }
    ~DetectorRunTest() override {
        // Ends is declared after Pool and so is destroyed before it. Unhooking it here keeps the
        // pool from holding a pointer to a dead handler.
        Pool.RemoveEventHandler(&Ends);
        Pool.Shutdown();
        Globals->Close();
        SetAssetDirectories(AssetDirectoriesClass());
    }

    // An empty host leaves the directory without a virtual host mapping. URL detection then has no
    // root URL for it and queues nothing, while the other kinds still run.
    void AddProject(const wxString& dir, const wxString& host) {
        ProjectClass project;
        project.AddSource(dir);
        AppState.Projects.push_back(project);
        if (!host.empty()) {
            Globals->Environment.Apache.SetVirtualHostMapping(dir, host);
        }
    }

    // Runs one step to its end on the pool; false when it did not end.
    bool Run(DetectorActionClass& step) {
        // Events pile up over the whole test, so the end of this step is seen as growth beyond the
        // count taken before Execute. With two steps already finished, the wait is for a third
        // event. It gives up after 30 seconds.
        const size_t before = Ends.Events.size();
        step.Execute();
        return RunEventLoopUntil([&] { return Ends.Events.size() > before; }, 30000);
    }

    // The separate sqlite3 program prints one row per line with columns joined by "|", which is
    // the form of the expected texts in the tests.
    std::string Rows(const std::string& query) { return SqliteCli(Globals->DetectorCacheDbFileName.GetFullPath(), query); }

    // A shell script standing in for php: it records its arguments, one per
    // line, then runs the given body.
    wxString Fake(const std::string& body) {
        // The arguments are appended, so argv.txt collects those of every run in order and starts
        // with the first run's. The script itself has a fixed name, and a second call replaces it.
        // The body can still use "$@", since the loop does not consume the arguments.
        const wxString path = Dir.Write("fake-php.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> '" +
                                                          Dir.Join("argv.txt").ToStdString() + "'\n" + body + "\n");
        // The steps start this file directly as a program, so it needs the execute permission.
        chmod(path.fn_str(), 0755);
        return path;
    }

    qvn_test::TempDirClass Dir;
    AppStateClass AppState;
    wxFileName TagCacheFile;
    soci::session TagCacheSession;
    std::unique_ptr<GlobalsClass> Globals;
    RunningThreadsClass Pool;
    qvn_test::EventRecorderClass Ends;
};

TEST_F(DetectorRunTest, ShippedScriptsFillTheirTablesOnCodeIgniterAndLaravel) {
    const wxString ci = FixtureDir("codeigniter3");
    const wxString lv = FixtureDir("laravel4");
    AddProject(ci, "localhost/ci");
    AddProject(lv, "localhost/lv");
    const std::string marker = (wxFileName::GetTempDir() + "/quorvin-detector-marker").ToStdString();
    // A marker left by an earlier run would make the last check of this test fail, so it is
    // removed first.
    remove(marker.c_str());
    CacheDbLogCaptureClass log;
    // The second pass repeats all four steps on tables that are already filled. The expected rows
    // below are those of a single pass, so a run that added to its old rows instead of replacing
    // them would show up as duplicates.
    for (int pass = 0; pass < 2; ++pass) {
        ConfigTagDetectorActionClass config(Pool, ID_EVENT_ACTION_CONFIG_DETECTOR);
        DatabaseTagDetectorActionClass database(Pool, ID_EVENT_ACTION_DATABASE_DETECTOR);
        UrlTagDetectorActionClass url(Pool, ID_EVENT_ACTION_URL_DETECTOR);
        TagDetectorActionClass tags(Pool, ID_EVENT_ACTION_TAG_DETECTOR);
        ASSERT_TRUE(config.Init(*Globals));
        ASSERT_TRUE(database.Init(*Globals));
        ASSERT_TRUE(url.Init(*Globals));
        ASSERT_TRUE(tags.Init(*Globals));
        ASSERT_TRUE(Run(config));
        ASSERT_TRUE(Run(database));
        ASSERT_TRUE(Run(url));
        ASSERT_TRUE(Run(tags));
    }
    // The streamed message is evaluated only when the expectation fails, so Errors()[0] is not
    // reached while the list is empty.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
    const std::string ciDir = ci.ToStdString();
    EXPECT_EQ(Rows("SELECT url, class_name, method_name FROM url_tags ORDER BY url"),
              "http://localhost/ci/index.php/admin/users/login|Users|login\n"
              "http://localhost/ci/index.php/login|Users|login\n"
              "http://localhost/ci/index.php/welcome/index|Welcome|index\n"
              "http://localhost/lv/users|UserController|store\n"
              "http://localhost/lv/users/{id}|UserController|show\n");
    // The last column is the password, empty in every row, hence the closing "|". For SQLite
    // connections the schema column holds the full path of the database file.
    EXPECT_EQ(Rows("SELECT label, schema, driver, host, password FROM database_tags ORDER BY label"),
              "default|ci_app|MYSQL|localhost|\n"
              "local|" + ciDir + "/application/data/app.sqlite|SQLITE|localhost|\n"
              "mysql|lv_app|MYSQL|localhost|\n"
              "sqlite|" + lv.ToStdString() + "/app/database/production.sqlite|SQLITE|localhost|\n");
    // Directories are stored with a trailing separator, which ciDir lacks, so the query adds it.
    // Without it the condition would match no row.
    EXPECT_EQ(Rows("SELECT label FROM config_tags JOIN sources USING (source_id) WHERE directory = '" + ciDir +
                   "/' ORDER BY label"),
              "config.php\ndatabase.php\nroutes.php\n");
    EXPECT_EQ(Rows("SELECT return_type FROM detected_tags WHERE key IN ('CI_Controller::db', "
                   "'CI_Controller::load', 'CI_Controller::user_model') ORDER BY key"),
              "CI_DB_query_builder\nCI_Loader\nUser_model\n");
    // One row per directory although eight steps wrote to the database: the kinds share the
    // sources rows, and later runs reuse or replace them.
    EXPECT_EQ(Rows("SELECT directory FROM sources ORDER BY directory"), ciDir + "/\n" + lv.ToStdString() + "/\n");
    // The controller's top-level code was never run.
    EXPECT_FALSE(wxFileExists(marker));
}

TEST_F(DetectorRunTest, ARemovedMethodsRouteIsGoneAfterTheNextRun) {
    const wxString site = Dir.MakeDir("www/site");
    Dir.Write("www/site/system/core/Controller.php", "<?php class CI_Controller {}");
    Dir.Write("www/site/application/controllers/Shop.php",
              "<?php class Shop extends CI_Controller { function buy() {} function sell() {} }");
    AddProject(site, "localhost/site");
    for (int pass = 0; pass < 2; ++pass) {
        UrlTagDetectorActionClass url(Pool, ID_EVENT_ACTION_URL_DETECTOR);
        ASSERT_TRUE(url.Init(*Globals));
        ASSERT_TRUE(Run(url));
        if (pass == 0) {
            EXPECT_EQ(Rows("SELECT method_name FROM url_tags ORDER BY 1"), "buy\nsell\n");
            // Rewrites the controller between the passes without sell(). The second run has to
            // drop the old row for it while buy stays, even though the class no longer extends
            // CI_Controller.
            Dir.Write("www/site/application/controllers/Shop.php", "<?php class Shop { function buy() {} }");
        }
    }
    EXPECT_EQ(Rows("SELECT method_name FROM url_tags"), "buy\n");
}

TEST_F(DetectorRunTest, InitQueuesDirectoryByDirectoryAndSkipsWhatCannotRun) {
    const wxString a = Dir.MakeDir("www/a");
    const wxString b = Dir.MakeDir("www/b");
    AddProject(a, "localhost/a");
    AddProject(b, "");
    AddProject(Dir.Join("www/missing"), "localhost/m");
    UrlTagDetectorActionClass url(Pool, ID_EVENT_ACTION_URL_DETECTOR);
    ASSERT_TRUE(url.Init(*Globals));
    const size_t scripts = url.DetectorScripts().size();
    ASSERT_EQ(url.ParamsQueue.size(), scripts);  // b has no URL, missing does not exist
    // The mapping "localhost/a" is turned into a full root URL, with the scheme in front and a
    // slash at the end.
    EXPECT_EQ(url.ParamsQueue[0].RootUrl, "http://localhost/a/");
    EXPECT_EQ(url.ParamsQueue[0].SourceDir.GetPath(), a);

    TagDetectorActionClass tags(Pool, ID_EVENT_ACTION_TAG_DETECTOR);
    ASSERT_TRUE(tags.Init(*Globals));
    const size_t tagScripts = tags.DetectorScripts().size();
    // The queue holds all scripts for a, then all for b. With N scripts, entries 0 to N-1 belong
    // to a and entry N is the first of b, which the next check looks at. The missing directory
    // adds none.
    ASSERT_EQ(tags.ParamsQueue.size(), 2 * tagScripts);
    EXPECT_EQ(tags.ParamsQueue[tagScripts].SourceDir.GetPath(), b);

    Globals->Environment.Php.Installed = false;
    ConfigTagDetectorActionClass config(Pool, ID_EVENT_ACTION_CONFIG_DETECTOR);
    // Without an installed PHP, Init returns false and there is nothing to run.
    EXPECT_FALSE(config.Init(*Globals));
    // Executing such a step must still send its completion event, or whoever waits for the step
    // would wait forever.
    EXPECT_TRUE(Run(config));  // an empty step ends at once
}

TEST_F(DetectorRunTest, FakesSeeTheArgvAndFailuresAreLoggedWithoutStoppingTheStep) {
    AddProject(Dir.MakeDir("www/one"), "");
    AddProject(Dir.MakeDir("www/two"), "");
    CacheDbLogCaptureClass log;
    // Stands in for a PHP that prints the scripts' complaint about missing extensions and exits
    // with an error code. The text goes to standard output, so the logged error has to include
    // what the process printed.
    Globals->Environment.Php.PhpExecutablePath =
        Fake("echo 'PHP Warning: x. This detector requires the PDO and pdo_sqlite PHP extensions.'; exit 255");
    DatabaseTagDetectorActionClass database(Pool, ID_EVENT_ACTION_DATABASE_DETECTOR);
    ASSERT_TRUE(database.Init(*Globals));
    // Taken before the run, so that the expected number does not depend on what running does to
    // the queue. Each entry, one script on one directory, has to log exactly one error; a step
    // that stopped at the first failure would log just one.
    const size_t runs = database.ParamsQueue.size();
    ASSERT_TRUE(Run(database));
    ASSERT_EQ(log.Errors().size(), runs);
    EXPECT_TRUE(log.Errors()[0].Contains("requires the PDO and pdo_sqlite PHP extensions."));
    wxString argv;
    wxFile(Dir.Join("argv.txt")).ReadAll(&argv);
    // The arguments arrive as separate words without the quotes of the command-line text: first
    // -d, then include_path=... on the next line.
    EXPECT_TRUE(argv.StartsWith("-d\ninclude_path=" + PhpDetectorsBaseAsset().GetPath() + "\n")) << argv;
    // The first project's directory is followed directly by the output file, so this kind passes
    // nothing between the two.
    EXPECT_TRUE(argv.Contains("--sourceDir=" + Dir.Join("www/one") + "\n--outputDbFileName=" +
                              Globals->DetectorCacheDbFileName.GetFullPath() + "\n"));
}

TEST_F(DetectorRunTest, PhpWithoutExtensionsBehindAWrapperLogsTheMissingExtensions) {
    AddProject(Dir.MakeDir("www/one"), "");
    CacheDbLogCaptureClass log;
    // -n makes php ignore its php.ini files, so extensions enabled there are not loaded. exec
    // replaces the shell with php, and "$@" hands on the arguments unchanged, blanks included.
    Globals->Environment.Php.PhpExecutablePath = Fake("exec /usr/bin/php -n \"$@\"");
    ConfigTagDetectorActionClass config(Pool, ID_EVENT_ACTION_CONFIG_DETECTOR);
    ASSERT_TRUE(config.Init(*Globals));
    ASSERT_TRUE(Run(config));
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_TRUE(log.Errors()[0].Contains("This detector requires the PDO and pdo_sqlite PHP extensions."));
}

TEST_F(DetectorRunTest, AHungScriptIsStoppedAndAMissingExecutableEndsTheStep) {
    AddProject(Dir.MakeDir("www/one"), "");
    CacheDbLogCaptureClass log;
    Globals->Environment.Php.PhpExecutablePath = Fake("sleep 600");
    TagDetectorActionClass tags(Pool, ID_EVENT_ACTION_TAG_DETECTOR);
    // 300 ms is far shorter than the fake's 600 seconds of sleep, so every queued script runs into
    // the limit.
    tags.TimeoutMs = 300;
    ASSERT_TRUE(tags.Init(*Globals));
    wxStopWatch watch;
    ASSERT_TRUE(Run(tags));
    // Run alone would accept up to 30 seconds. This bound is tighter and covers the whole queue,
    // where each script takes its own 300 ms plus the time to stop it.
    EXPECT_LT(watch.Time(), 20000);
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_TRUE(log.Errors()[0].Contains("took too long")) << log.Errors()[0];
    EXPECT_TRUE(log.Errors()[0].Contains(Dir.Join("www/one")));

    // Init succeeds with a path that does not exist, because Installed is still true. The failure
    // comes when the process is started, and the step has to end all the same.
    Globals->Environment.Php.PhpExecutablePath = Dir.Join("no-such-php");
    ConfigTagDetectorActionClass config(Pool, ID_EVENT_ACTION_CONFIG_DETECTOR);
    ASSERT_TRUE(config.Init(*Globals));
    EXPECT_TRUE(Run(config));
}

TEST_F(DetectorRunTest, BadProjectFilesAndABrokenDatabaseDoNotStopTheRuns) {
    const wxString site = Dir.MakeDir("www/bad");
    Dir.Write("www/bad/system/core/Controller.php", "<?php class CI_Controller {}");
    // Unbalanced brackets make this file unparsable. It adds no route and logs no error, and the
    // files beside it are still read.
    Dir.Write("www/bad/application/controllers/Broken.php", "<?php class Broken { function a( { ");
    // The length is given because the text starts with a NUL byte; without it the string would end
    // there and be empty. The 11 bytes are three control bytes, the five of <?php, a blank and two
    // bytes that are not valid UTF-8.
    Dir.Write("www/bad/application/controllers/Binary.php", std::string("\0\1\2<?php \xff\xfe", 11));
    // # starts a comment in PHP, so this is a valid class followed by one comment of 10 MiB. The
    // file has to be read in spite of its size, and big/ok is expected below.
    Dir.Write("www/bad/application/controllers/Big.php",
              "<?php class Big { function ok() {} }\n" + std::string(10 * 1024 * 1024, '#'));
    // The link points back to the project's own root. A directory walk that followed it would go
    // round in circles or list the same controllers again under longer paths.
    symlink(site.fn_str(), Dir.Join("www/bad/application/controllers/loop").fn_str());
    Dir.Write("www/bad/application/controllers/Good.php", "<?php class Good { function go() {} }");
    AddProject(site, "localhost/bad");
    CacheDbLogCaptureClass log;
    UrlTagDetectorActionClass url(Pool, ID_EVENT_ACTION_URL_DETECTOR);
    ASSERT_TRUE(url.Init(*Globals));
    ASSERT_TRUE(Run(url));
    EXPECT_TRUE(log.Errors().empty());
    // Exactly two routes remain, from the large file and the good one, with the class names in
    // lower case in the URL.
    EXPECT_EQ(Rows("SELECT url FROM url_tags ORDER BY url"),
              "http://localhost/bad/index.php/big/ok\nhttp://localhost/bad/index.php/good/go\n");

    // A detectors.db that is a text file: logged, and the next step still runs.
    Dir.Write("detectors.db", "not a database");
    // A new step, whose Init has to succeed although the database file is unusable.
    UrlTagDetectorActionClass again(Pool, ID_EVENT_ACTION_URL_DETECTOR);
    ASSERT_TRUE(again.Init(*Globals));
    ASSERT_TRUE(Run(again));
    EXPECT_FALSE(log.Errors().empty());
    ConfigTagDetectorActionClass config(Pool, ID_EVENT_ACTION_CONFIG_DETECTOR);
    ASSERT_TRUE(config.Init(*Globals));
    EXPECT_TRUE(Run(config));
}

TEST_F(DetectorRunTest, AScriptWaitsForADatabaseLockedForTwoSeconds) {
    const wxString ci = FixtureDir("codeigniter3");
    AddProject(ci, "localhost/ci");
    const std::string db = Globals->DetectorCacheDbFileName.GetFullPath().ToStdString();
    // The holder takes the exclusive lock, sleeps two seconds inside the transaction and then
    // commits. popen returns at once, so the lock is held by another process while this test goes
    // on.
    FILE* holder = popen(("sqlite3 '" + db + "' 'BEGIN EXCLUSIVE; SELECT 1;' '.shell sleep 2' 'COMMIT;' >/dev/null")
                             .c_str(), "r");
    ASSERT_NE(holder, nullptr);
    // Gives sqlite3 time to start and take the lock. If the step came first, it would write
    // without waiting and the test would prove nothing. About 1.7 seconds of the lock are left
    // afterwards.
    wxMilliSleep(300);
    CacheDbLogCaptureClass log;
    ConfigTagDetectorActionClass config(Pool, ID_EVENT_ACTION_CONFIG_DETECTOR);
    ASSERT_TRUE(config.Init(*Globals));
    ASSERT_TRUE(Run(config));
    // pclose waits for the sqlite3 process to exit, so the lock is gone before the rows are
    // counted.
    pclose(holder);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
    // The three files are config.php, database.php and routes.php of the fixture; none may be lost
    // to the wait.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM config_tags"), "3\n");
}

TEST_F(DetectorRunTest, KindsTestTheFirstSourceAndPrintTheirRows) {
    const wxString ci = FixtureDir("codeigniter3");
    ProjectClass project;
    project.AddSource(ci);
    project.AddSource(Dir.MakeDir("www/second"));
    std::vector<wxString> messages;
    // The handler captures the local messages by reference, so it has to be taken out again before
    // the test ends, which the call with nullptr further down does.
    SetDetectorMessageHandler([&](const wxString& message) { messages.push_back(message); });
    UrlTagDetectorClass url;
    // The project has no virtual host mapping yet, so a URL test is refused, and the user gets
    // exactly one message that names the directory.
    EXPECT_FALSE(url.CanTest(*Globals, project));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Cannot determine the root URL of the selected project. Please add a virtual host "
                           "mapping for " + ci + " under Edit -> Preferences -> Apache");
    // The command line can be built even when the test is refused; the unknown root URL leaves an
    // empty host.
    EXPECT_TRUE(url.TestCommandLine(*Globals, project, "/s.php").Contains(" --host=\"\" "));
    std::unique_ptr<DetectorClass> others[] = {std::make_unique<TemplateFileTagsDetectorClass>(),
                                               std::make_unique<TagDetectorClass>(),
                                               std::make_unique<DatabaseTagDetectorClass>(),
                                               std::make_unique<ConfigTagDetectorClass>()};
    for (auto& kind : others) {
        EXPECT_TRUE(kind->CanTest(*Globals, project)) << kind->Label();
        const wxString line = kind->TestCommandLine(*Globals, project, "/s.php");
        EXPECT_TRUE(line.EndsWith(" --outputDbFileName=\"\"")) << line;
        // The project's second source, www/second, must not appear: a test run covers the first
        // source only.
        EXPECT_FALSE(line.Contains("second")) << line;
        EXPECT_TRUE(kind->SkeletonFile().FileExists()) << kind->SkeletonFile().GetFullPath();
    }
    // Still the one message from the URL kind; the four others need no root URL and have nothing
    // to report.
    EXPECT_EQ(messages.size(), 1u);
    SetDetectorMessageHandler(nullptr);

    Globals->Environment.Apache.SetVirtualHostMapping(ci, "localhost/ci");
    EXPECT_TRUE(url.CanTest(*Globals, project));
    EXPECT_EQ(url.Label(), "URL Detectors");
    EXPECT_EQ(url.LocalRootDir().GetDirs().Last(), "url_detectors");
    // A test run prints the rows instead of writing them.
    std::vector<wxString> argv;
    wxString error;
    // Splits the line the way a terminal would, so what is started below is the command as shown
    // to the user and not a separately built argument list.
    ASSERT_TRUE(SplitCommandLine(url.TestCommandLine(*Globals, project,
                                                     url.GlobalRootDir().GetPathWithSep() + "CodeIgniterUrlDetector.php"),
                                 argv, error));
    qvn_test::EventRecorderClass ended;
    ended.Listen(EVENT_PROCESS_COMPLETE);
    ProcessWithHeartbeatClass process(ended);
    long pid = 0;
    ASSERT_TRUE(process.Start(argv, wxFileName(), 1, pid));
    ASSERT_TRUE(RunEventLoopUntil([&] { return ended.Count(EVENT_PROCESS_COMPLETE) == 1; }));
    // The recorder listens for EVENT_PROCESS_COMPLETE alone, so the first event is the process
    // end, a thread event whose string carries the program's output.
    const wxString out = static_cast<wxThreadEvent*>(ended.Events[0].get())->GetString();
    EXPECT_TRUE(out.Contains("url_tags: url=http://localhost/ci/index.php/login class_name=Users method_name=login "
                             "full_path=" + ci + "/application/controllers/admin/Users.php\n")) << out;
    // With an empty output name the script prints its rows, and the table stays as the fixture
    // made it.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM url_tags"), "0\n");
}

TEST_F(DetectorRunTest, FetchStoresTheTablesAndColumnsOfASqliteConnection) {
    {
        // The inner block closes this session, so the sample database is fully written and no
        // longer open here when Fetch reads it.
        soci::session app;
        ASSERT_TRUE(SqliteOpen(app, Dir.Join("app.sqlite")));
        app << "CREATE TABLE users (id INTEGER, name TEXT)";
        // The apostrophe checks the quoting of table names: pasted unescaped into a quoted SQL
        // text, it would end the text early and lose this table's columns.
        app << "CREATE TABLE \"it's\" (name TEXT, extra TEXT)";
    }
    soci::session resources;
    wxString error;
    ASSERT_TRUE(SqliteOpen(resources, Dir.Join("resources.db")));
    ASSERT_TRUE(SqliteSqlScript(ResourceSqlSchemaAsset(), resources, error)) << error;
    DatabaseTagClass connection;
    connection.Label = CharToIcu("app");
    connection.Host = CharToIcu("localhost");
    connection.Schema = WxToIcu(Dir.Join("app.sqlite"));
    connection.FileName = wxFileName(Dir.Join("app.sqlite"));
    SqlResourceFetchClass fetch(resources);
    UnicodeString fetchError;
    EXPECT_TRUE(fetch.Fetch(connection, fetchError)) << IcuToChar(fetchError);
    EXPECT_EQ(SqliteCli(Dir.Join("resources.db"), "SELECT table_name FROM db_tables ORDER BY 1"), "it's\nusers\n");
    // The two tables have four columns, id and name in one, name and extra in the other. name is
    // expected once, so column names are stored without repeats.
    EXPECT_EQ(SqliteCli(Dir.Join("resources.db"), "SELECT column_name FROM db_columns ORDER BY 1"),
              "extra\nid\nname\n");
    // No driver has this number. Fetch has to refuse it with a message instead of treating it as
    // one it knows.
    connection.Driver = 7;
    EXPECT_FALSE(fetch.Fetch(connection, fetchError));
    EXPECT_EQ(IcuToChar(fetchError), "invalid driver");
    EXPECT_TRUE(fetch.Wipe());
    EXPECT_EQ(SqliteCli(Dir.Join("resources.db"), "SELECT COUNT(*) FROM db_columns"), "0\n");
}

// The feature on a real hub whose sequence pool is the fixture's.
class DetectorFeatureTest : public DetectorRunTest {
protected:
    // The base class is built first, so Pool, AppState and *Globals exist here. The other members
    // follow in the order they are declared, not as written in this list: Runner before Hub, and
    // both with SqlGlobals before Feature, which is built from them. Moving a declaration can
    // break this.
    DetectorFeatureTest()
        : Runner(Pool), Hub(Timer, OtherPool, Pool, Runner, AppState), SqlGlobals(AppState),
          Feature(Hub, *Globals, SqlGlobals) {
        // The feature gets the pool's events just as Ends does, so it can react when its steps
        // complete.
        Pool.AddEventHandler(&Feature);
    }
    // Runs before Feature is destroyed and before the base class shuts the pool down, so no event
    // can reach a feature that is gone.
    ~DetectorFeatureTest() override { Pool.RemoveEventHandler(&Feature); }

    // The event ids of the steps that ended while the sequence ran.
    std::vector<int> RunSequence() {
        // The steps have to be added through Feature before this call. Events recorded earlier are
        // skipped by starting at the old count, so a second sequence in a test reports its own
        // steps only. With no steps added the runner is idle at once and the list is empty.
        std::vector<int> ids;
        const size_t before = Ends.Events.size();
        Runner.Run();
        EXPECT_TRUE(RunEventLoopUntil([&] { return !Runner.IsRunning(); }, 60000));
        for (size_t i = before; i < Ends.Events.size(); ++i) {
            ids.push_back(Ends.Events[i]->GetId());
        }
        return ids;
    }

    // Reads a settings file holding text into the feature.
    void Load(const std::string& ini) {
        // Each call overwrites the same file, and the config object reads from that file alone. It
        // is passed to the feature directly, so the application's global configuration is not
        // touched.
        const wxString file = Dir.Write("settings.ini", ini);
        wxFileConfig config(wxEmptyString, wxEmptyString, file, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        Feature.LoadPreferences(&config);
    }

    wxTimer Timer;
    RunningThreadsClass OtherPool;
    SequenceRunnerClass Runner;
    AppClass Hub;
    SqlGlobalsClass SqlGlobals;
    DetectorFeatureClass Feature;
};

TEST_F(DetectorFeatureTest, DisabledDetectorsAddNoStepsAndTheSettingTurnsThemOn) {
    AddProject(FixtureDir("codeigniter3"), "localhost/ci");
    Load("[Other]\nx=1\n");
    // The file has no key for the detectors, so this shows the initial value: off.
    EXPECT_FALSE(Globals->EnableDetectors);
    Feature.AddProjectsUpdatedSequenceSteps(ProjectChangesClass());
    Feature.AddProjectsWipeSequenceSteps({});
    // Both calls above added nothing, as an empty sequence shows; otherwise the ids of the
    // finished steps would be here.
    EXPECT_TRUE(RunSequence().empty());

    Load("[DetectorFeature]\nEnableDetectors=1\n");
    EXPECT_TRUE(Globals->EnableDetectors);
    Load("");  // a missing key keeps the value
    EXPECT_TRUE(Globals->EnableDetectors);
    Feature.AddProjectsWipeSequenceSteps({});
    // Compares the order as well as the set. The same four ids also open the sequence for updated
    // projects, where two more follow.
    EXPECT_EQ(RunSequence(), (std::vector<int>{26010, 26009, 26004, 26008}));
}

TEST_F(DetectorFeatureTest, ProjectsUpdatedFillsTheDatabaseAndOffersDetectedSqliteConnections) {
    const wxString ci = Dir.Join("ci");
    // The test puts a database into the project, so it works on a copy and leaves the shared
    // fixture unchanged.
    std::filesystem::copy(FixtureDir("codeigniter3").ToStdString(), ci.ToStdString(),
                          std::filesystem::copy_options::recursive);
    AddProject(ci, "localhost/ci");
    Globals->EnableDetectors = true;
    DatabaseTagClass mine;
    mine.Label = "mine";
    DatabaseTagClass stale;
    stale.Label = "stale";
    stale.IsDetected = true;
    // One connection from an earlier detection and one entered by hand. After the run the detected
    // one has to be gone and the other kept, which the checks at the end confirm.
    SqlGlobals.DatabaseTags = {stale, mine};

    // Opens the same file the scripts write to, so that the detected connections can be read back
    // through SqlGlobals.
    ASSERT_TRUE(SqliteOpen(SqlGlobals.DetectorSession, Globals->DetectorCacheDbFileName.GetFullPath()));
    SqlGlobals.ResourceDbFileName = wxFileName(Dir.Join("resources.db"));
    {
        soci::session resources;
        wxString error;
        ASSERT_TRUE(SqliteOpen(resources, SqlGlobals.ResourceDbFileName.GetFullPath()));
        ASSERT_TRUE(SqliteSqlScript(ResourceSqlSchemaAsset(), resources, error)) << error;
    }
    // The detected SQLite database has one table.
    {
        soci::session app;
        ASSERT_TRUE(SqliteOpen(app, Dir.Join("app.sqlite")));
        app << "CREATE TABLE users (id INTEGER, name TEXT)";
    }
    wxMkdir(ci + "/application/data");
    // This is the path that the project's own configuration names for its "local" connection, so
    // the detected connection leads to a real database with a users table.
    wxCopyFile(Dir.Join("app.sqlite"), ci + "/application/data/app.sqlite");

    Feature.AddProjectsUpdatedSequenceSteps(ProjectChangesClass());
    const std::vector<int> ids = RunSequence();
    // The discovery takes the connections known when the sequence is built:
    // the next sequence reads the tables of the one detected now.
    Feature.AddProjectsUpdatedSequenceSteps(ProjectChangesClass());
    RunSequence();
    // These are the ids of the first sequence; the second was run only for its effect on the
    // resource database.
    EXPECT_EQ(ids, (std::vector<int>{26010, 26009, 26004, 26008, 26002, 26003}));
    // The fixture's three routes, still three after two sequences.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM url_tags"), "3\n");
    EXPECT_EQ(SqliteCli(SqlGlobals.ResourceDbFileName.GetFullPath(), "SELECT table_name FROM db_tables"), "users\n");
    EXPECT_EQ(SqliteCli(SqlGlobals.ResourceDbFileName.GetFullPath(), "SELECT column_name FROM db_columns ORDER BY 1"),
              "id\nname\n");
    ASSERT_EQ(SqlGlobals.DatabaseTags.size(), 2u);
    // Order matters: the connection entered by hand stays in front, and the detected one is
    // appended.
    EXPECT_EQ(IcuToWx(SqlGlobals.DatabaseTags[0].Label), "mine");
    EXPECT_EQ(IcuToWx(SqlGlobals.DatabaseTags[1].Label), "local");
    EXPECT_EQ(IcuToWx(SqlGlobals.DatabaseTags[1].Host), "localhost");
    EXPECT_EQ(IcuToWx(SqlGlobals.DatabaseTags[1].Schema), ci + "/application/data/app.sqlite");
    EXPECT_TRUE(SqlGlobals.DatabaseTags[1].Password.isEmpty());
}

TEST_F(DetectorFeatureTest, UrlDetectionSaysWhyItFindsNothingAndFollowsChangedVirtualHosts) {
    const wxString ci = Dir.Join("ci");
    std::filesystem::copy(FixtureDir("codeigniter3").ToStdString(), ci.ToStdString(),
                          std::filesystem::copy_options::recursive);
    // No source directory at all: nothing to say.
    EXPECT_TRUE(UrlDetectionGap(*Globals).empty());
    AddProject(ci, "");
    const wxString gap = UrlDetectionGap(*Globals);
    EXPECT_TRUE(gap.Contains("virtual host")) << gap;
    EXPECT_TRUE(gap.Contains("Preferences")) << gap;
    // Run by the menu: nothing is detected.
    Feature.RunUrlDetectors();
    ASSERT_TRUE(RunEventLoopUntil([&] { return !Runner.IsRunning(); }, 60000));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM url_tags"), "0\n");

    // With a virtual host for the directory there is nothing more to say.
    Globals->Environment.Apache.SetVirtualHostMapping(ci, "localhost/ci");
    EXPECT_TRUE(UrlDetectionGap(*Globals).empty());

    // The preferences saved it while another detection runs: URL detection
    // runs when that one has ended, and finds the routes.
    Globals->EnableDetectors = true;
    Feature.RunTagDetectors();
    // The event below has to arrive while a detection is running. If the runner were idle already,
    // the test would pass without checking that the request is kept for later.
    ASSERT_TRUE(Runner.IsRunning());
    wxCommandEvent changed(EVENT_APP_VIRTUAL_HOSTS_CHANGED);
    // ProcessEvent calls the handler directly, before returning, so the change is known to the
    // feature while the tag detection is still under way.
    Feature.ProcessEvent(changed);
    // Waiting for the runner to be idle would not do, since it may be idle between the two
    // detections. The wait is for the rows themselves, with a fresh query on each check.
    EXPECT_TRUE(RunEventLoopUntil([&] { return Rows("SELECT COUNT(*) FROM url_tags") == "3\n"; }, 60000))
        << Rows("SELECT COUNT(*) FROM url_tags");
    // Lets the URL step finish before the fixture is taken down.
    EXPECT_TRUE(RunEventLoopUntil([&] { return !Runner.IsRunning(); }, 60000));
}

TEST_F(DetectorFeatureTest, SavingThePreferencesWritesTheSwitch) {
    const wxString file = Dir.Write("saved.ini", "");
    // The saved event carries no configuration object, so the feature writes to the global one.
    // Set installs the temporary file in its place and returns the former object, which has to be
    // kept for the end.
    wxConfigBase* previous =
        wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, file, wxEmptyString, wxCONFIG_USE_LOCAL_FILE));
    Globals->EnableDetectors = true;
    wxCommandEvent saved(EVENT_APP_PREFERENCES_SAVED);
    Feature.ProcessEvent(saved);
    // Starts as false, so the true checked below can only come from the file.
    bool stored = false;
    EXPECT_TRUE(wxConfigBase::Get()->Read("DetectorFeature/EnableDetectors", &stored));
    EXPECT_TRUE(stored);
    // Set puts the former configuration back and returns the temporary one, which is then deleted.
    // Deleting it first would leave the global pointer dangling.
    delete wxConfigBase::Set(previous);
}

}  // namespace
}  // namespace qvn
