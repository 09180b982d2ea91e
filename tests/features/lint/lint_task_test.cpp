// The lint tasks on a real pool: one event per file with errors, the
// summary's counts, the size limit, the stop after 101 files with errors,
// the rules file, cancelling, and bad input that must yield a record or
// nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "lint_task_support.h"
#include "support/cache_db_log_capture.h"
#include "project/state/errors.h"

#include <sys/stat.h>

using qvn::UnicodeString;

namespace {

using qvn_test::LintTaskTest;

// Reads nothing but its own parameter, so the variable check has nothing to report.
const char* const CLEAN = "<?php\nfunction f($a) {\n  return $a;\n}\n";
const char* const UNSET_READ = "<?php\nfunction f() {\n  return $x;\n}\n";
const char* const SYNTAX_ERROR = "<?php\nfunction f() {\n  return $x\n}\n";

}  // namespace

// The size limit is tested on both sides: 0x500000 bytes (5242880) are still linted, one byte more
// is skipped. A file skipped for its size is missing from the total but counted as skipped, while
// a SKIP_ALL file is in neither count. The rule for "$X" also drops the finding for "$x", so the
// variable name matches without regard to case.
TEST_F(LintTaskTest, ProjectEventsAndCounts) {
    struct Case {
        const char* Name;
        // Contents are std::string so that zero bytes survive: the binary case gives its length,
        // 9, explicitly. The long one-line file has 5000014 bytes and so stays below the size
        // limit and is parsed.
        std::vector<std::pair<std::string, std::string>> Files;
        std::string Rules;  // lines of the rules file, "%" standing for the tree's root
        bool Variables;
        std::vector<std::string> Records;  // "file:line:message" of every record, in order
        // Total counts the files that were linted, and Errors the files that still have a record
        // after the rules were applied, not the records themselves.
        int Total, Errors, Skipped;
    } cases[] = {
        {"clean and unset read", {{"a.php", CLEAN}, {"b.php", UNSET_READ}}, "", true,
         {"b.php:3:Uninitialized variable $x"}, 2, 1, 0},
        {"checkers off: syntax only", {{"b.php", UNSET_READ}, {"c.php", SYNTAX_ERROR}}, "", false,
         {"c.php:4:syntax error"}, 2, 1, 0},
        {"a syntax error gives the parser's record alone", {{"c.php", SYNTAX_ERROR}}, "", true,
         {"c.php:4:syntax error"}, 1, 1, 0},
        {"size limit", {{"big.php", std::string(0x500000, ' ')}, {"bigger.php", std::string(0x500001, ' ')}}, "",
         true, {}, 1, 0, 1},
        {"SKIP_ALL file counted nowhere", {{"b.php", UNSET_READ}, {"v/b.php", UNSET_READ}},
         "SKIP_ALL,,%/v/", true, {"b.php:3:Uninitialized variable $x"}, 1, 1, 0},
        {"variable rule drops the record, and the file from the error count", {{"b.php", UNSET_READ}},
         "SKIP_UNINITIALIZED_VAR,$X,%/b.php", true, {}, 1, 0, 0},
        {"a syntax error keeps the file counted when its finding is dropped",
         {{"b.php", "<?php\nfunction f() {\n  return $x;\n}\n$a = ;\n"}}, "SKIP_UNINITIALIZED_VAR,$x,%/b.php", true,
         {"b.php:5:syntax error"}, 1, 1, 0},
        {"binary and one-line files", {{"bin.php", std::string("\x7f" "ELF\0\1\2\xff\xfe", 9)},
                                        {"long.php", "<?php $a = '" + std::string(5000000, 'x') + "';"}},
         "", true, {}, 2, 0, 0},
        {"nesting past the parser's stack", {{"deep.php", "<?php $a = " + std::string(5000, '(') + "1" +
                                                              std::string(5000, ')') + ";"}},
         "", true, {"deep.php:1:memory exhausted"}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new tree for each case, apart from Dir, so neither the files of an earlier case nor
        // the rules file are walked.
        qvn_test::TempDirClass tree("lint-tree");
        for (const auto& file : c.Files) {
            tree.Write(file.first, file.second);
        }
        std::string rules = c.Rules;
        // An empty text has no "%": find would return npos and replace would throw.
        if (!rules.empty()) {
            rules.replace(rules.find('%'), 1, tree.Path().ToStdString());
        }
        // Written for every case, also without rules, because otherwise the rules of the case
        // before would still apply.
        Dir.Write("rules.csv", rules + "\n");
        // The checks below look at all recorded events, so those of the last case have to go
        // first.
        Recorder.Events.clear();
        qvn::LintOptionsClass options;
        options.CheckUninitializedVariables = c.Variables;
        // This check is on by default. Turning it off leaves the parser and the variable check as
        // the sources of records.
        options.CheckFunctionArgumentCount = false;
        RunProject(tree.Path(), options);
        std::vector<std::string> records;
        for (qvn::LintResultsEventClass* event : Results()) {
            EXPECT_EQ(41, event->GetId());
            EXPECT_FALSE(event->LintResults.empty());
            for (const dabrin::LintResultsClass& record : event->LintResults) {
                const std::string file = qvn::IcuToChar(record.UnicodeFileName);
                std::string message = qvn::IcuToChar(record.Error);
                // The parser adds details after these words; the table compares just the kind of
                // error. Searching backwards from position 0 matches at the start of the message
                // and nowhere else.
                if (message.rfind("syntax error", 0) == 0) {
                    message = "syntax error";
                }
                // Cuts off the root and the separator after it, so "<root>/b.php" becomes "b.php"
                // wherever the temporary directory lies.
                records.push_back(file.substr(tree.Path().size() + 1) + ":" + std::to_string(record.LineNumber) +
                                  ":" + message);
            }
        }
        EXPECT_EQ(c.Records, records);
        const auto summaries = Summaries();
        ASSERT_EQ(1u, summaries.size());
        EXPECT_EQ(c.Total, summaries[0]->TotalFiles);
        EXPECT_EQ(c.Errors, summaries[0]->ErrorFiles);
        EXPECT_EQ(c.Skipped, summaries[0]->SkippedFiles);
    }
}

// With the default limit of 100 the file that exceeds it is still reported, which makes 101
// events. Every file here has an error, so the total stops at 101 as well and the other 49 files
// are not linted.
TEST_F(LintTaskTest, StopsAfterTheHundredAndFirstFileWithErrors) {
    for (int i = 0; i < 150; ++i) {
        Dir.Write("p/f" + std::to_string(i) + ".php", SYNTAX_ERROR);
    }
    qvn::LintOptionsClass options;
    RunProject(Dir.Join("p"), options);
    EXPECT_EQ(101u, Results().size());
    ASSERT_EQ(1u, Summaries().size());
    EXPECT_EQ(101, Summaries()[0]->ErrorFiles);
    EXPECT_EQ(101, Summaries()[0]->TotalFiles);

    // The bench lifts the limit so that every file is walked.
    Recorder.Events.clear();
    // The events of the first run were cleared, so the 150 results and the summary at index 0
    // belong to this run.
    RunProject(Dir.Join("p"), options, 1000000);
    EXPECT_EQ(150u, Results().size());
    EXPECT_EQ(150, Summaries()[0]->ErrorFiles);
}

TEST_F(LintTaskTest, CancelledProjectPostsNoSummaryAndMissingRootsPostZeros) {
    Dir.Write("p/a.php", UNSET_READ);
    auto* task = new qvn::LintActionClass(41, qvn::LintOptionsClass(), wxFileName(Dir.Join("rules.csv")));
    ASSERT_TRUE(task->Init(PhpSources(Dir.Join("p")), Globals));
    // Cancelled after Init but before the work starts, so the work itself has to notice the flag
    // and leave out the summary.
    task->SetCancelled();
    qvn::ActionClass* cancelled = task;
    // Run the work here: a cancelled task queued on a pool may be dropped unrun.
    cancelled->BackgroundWork();
    // This task was never handed to the pool, so the test deletes it.
    delete task;
    EXPECT_TRUE(Summaries().empty());

    // A root that doesn't exist is no failure: Init accepts it, and the run ends with a summary of
    // zeros.
    RunProject(Dir.Join("none"), qvn::LintOptionsClass());
    ASSERT_EQ(1u, Summaries().size());
    EXPECT_EQ(0, Summaries()[0]->TotalFiles);
    EXPECT_TRUE(Results().empty());
}

TEST_F(LintTaskTest, SingleFile) {
    const wxString page = Dir.Write("p/a.php", UNSET_READ);
    const wxString text = Dir.Write("p/a.txt", UNSET_READ);
    qvn::LintOptionsClass options;
    qvn::LintBackgroundSingleFileClass ignored(42, options, wxFileName(Dir.Join("rules.csv")));
    // The file's contents would give an error, but its extension is not a PHP one, so Init refuses
    // it and there is nothing to queue.
    EXPECT_FALSE(ignored.Init(wxFileName(text), Globals));

    // Switched on by the user, yet the task may still turn it off in its own copy of the options,
    // as the check after Init shows.
    options.CheckUnknownIdentifiers = true;
    auto* task = new qvn::LintBackgroundSingleFileClass(42, options, wxFileName(Dir.Join("rules.csv")));
    ASSERT_TRUE(task->Init(wxFileName(page), Globals));
    // In no project: no unknown-identifier check.
    EXPECT_FALSE(task->Walker.Options.CheckUnknownIdentifiers);
    RunToEnd(task);
    ASSERT_EQ(1u, Results().size());
    EXPECT_EQ(42, Results()[0]->GetId());
    ASSERT_EQ(1u, Results()[0]->LintResults.size());
    EXPECT_EQ("Uninitialized variable $x", qvn::IcuToChar(Results()[0]->LintResults[0].Error));
    EXPECT_EQ(page.ToStdString(), Results()[0]->LintResults[0].FileName);
    // A single file reports through its result event alone; the summary belongs to the project
    // lint.
    EXPECT_TRUE(Summaries().empty());

    qvn::ProjectClass project;
    project.AddSource(Dir.Join("p"));
    AppState.Projects.push_back(project);
    // The same page and options as before, but now a project has the directory as a source. Init
    // decides this, so the task needn't run.
    qvn::LintBackgroundSingleFileClass inProject(42, options, wxFileName(Dir.Join("rules.csv")));
    ASSERT_TRUE(inProject.Init(wxFileName(page), Globals));
    EXPECT_TRUE(inProject.Walker.Options.CheckUnknownIdentifiers);
}

TEST_F(LintTaskTest, WalkerSkipsAFileGoneBeforeItsTurn) {
    qvn::ParserDirectoryWalkerClass walker(qvn::LintOptionsClass(), wxFileName(Dir.Join("rules.csv")));
    // Sets the PHP version for the parser before the first Walk.
    walker.Init(dabrin::PHP_54);
    EXPECT_FALSE(walker.Walk(Dir.Join("gone.php")));
    // A missing file counts as skipped and leaves no errors behind, so a caller sees neither a
    // record nor a stop.
    EXPECT_EQ(1, walker.WithSkip);
    std::vector<dabrin::LintResultsClass> errors;
    walker.GetLastErrors(errors);
    EXPECT_TRUE(errors.empty());
}

// A FIFO in a project (nobody writes to it) never hangs a lint: the project
// walk passes it by, and a lint of its path is refused before it is opened
// with one logged warning naming it.
TEST_F(LintTaskTest, AFifoNeverBlocksALint) {
    const wxString page = Dir.Write("p/a.php", UNSET_READ);
    const wxString fifo = Dir.Join("p/pipe.php");
    // Opening a FIFO for reading blocks until somebody opens it for writing. The name ends in
    // ".php", so the wildcard alone would not keep it out of the walk.
    ASSERT_EQ(0, mkfifo(fifo.fn_str(), 0600));
    qvn::CacheDbLogCaptureClass log;
    qvn::LintOptionsClass options;
    RunProject(Dir.Join("p"), options);
    ASSERT_EQ(1u, Summaries().size());
    // The FIFO isn't counted as a file, and the log stays empty: passing it by in a directory walk
    // is no reason to warn.
    EXPECT_EQ(1, Summaries()[0]->TotalFiles);
    ASSERT_EQ(1u, Results().size());
    EXPECT_EQ(page.ToStdString(), Results()[0]->LintResults[0].FileName);
    EXPECT_TRUE(log.Records.empty());

    // A walker given the path directly skips the directory walk's own filter, so here the refusal
    // has to come from Walk.
    qvn::ParserDirectoryWalkerClass walker(options, wxFileName(Dir.Join("rules.csv")));
    walker.Init(dabrin::PHP_54);
    EXPECT_FALSE(walker.Walk(fifo));
    EXPECT_EQ(1, walker.WithSkip);
    std::vector<dabrin::LintResultsClass> errors;
    walker.GetLastErrors(errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(1u, log.Records.size());
    EXPECT_EQ(wxLOG_Warning, log.Records[0].Level);
    EXPECT_EQ(qvn::BuildErrorMessage(qvn::ERR_FILE_NOT_REGULAR, fifo), log.Records[0].Text);
}

TEST_F(LintTaskTest, TextFileAsTagDatabaseGivesARecordOrNothing) {
    wxFileName textDb(Dir.Write("tags.db", "this is not a database\n"));
    // Globals keeps a pointer to this local name, so the task must end before the test returns;
    // RunToEnd waits for that.
    Globals.TagCacheDbFileName = &textDb;
    // An unset variable, an unknown function and an unknown class in one line, so that the lookups
    // in the tag database are needed as well as the variable check.
    const wxString page = Dir.Write("p/a.php", "<?php\nfunction f() {\n  return helper($x) + Nope::run();\n}\n");
    qvn::ProjectClass project;
    project.AddSource(Dir.Join("p"));
    AppState.Projects.push_back(project);
    qvn::LintOptionsClass options;
    options.CheckUnknownIdentifiers = true;
    auto* task = new qvn::LintBackgroundSingleFileClass(43, options, wxFileName(Dir.Join("rules.csv")));
    ASSERT_TRUE(task->Init(wxFileName(page), Globals));
    RunToEnd(task);
    // No events at all is also accepted. Whatever does arrive must have a message and name the
    // page.
    for (qvn::LintResultsEventClass* event : Results()) {
        for (const dabrin::LintResultsClass& record : event->LintResults) {
            EXPECT_FALSE(record.Error.isEmpty());
            EXPECT_EQ(page.ToStdString(), record.FileName);
        }
    }
    // The file that is not a database must be left byte for byte as it was. The temporary stream
    // lives until the end of the statement, long enough for both iterators.
    EXPECT_EQ("this is not a database\n", std::string(std::istreambuf_iterator<char>(
                                              *std::make_unique<std::ifstream>(textDb.GetFullPath().ToStdString())),
                                          std::istreambuf_iterator<char>()));
}
