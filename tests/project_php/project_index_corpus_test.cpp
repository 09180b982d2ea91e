// A project indexing task over the fixed corpora (Debian's PHP libraries and
// WordPress: their whole trees under usr/share but the documentation), with
// every index and PHP 5.4, and a typing update started during the walk.
#include <gtest/gtest.h>
#include <wx/dir.h>

#include <set>

#include "project/app_state.h"
#include "project/directory_name_index_class.h"
#include "project/file_index_class.h"
#include "project/index_class.h"
#include "project/project_tag_actions.h"
#include "project/string_conversions.h"
#include "project/tag_db_fixture.h"
#include "project/token_index_class.h"
#include "project_php/php_index_class.h"
#include "support/corpus.h"
#include "support/event_loop.h"

using namespace qvn;
using namespace qvn_test;

namespace {

// Counts what reaches the log.
class CountingLogClass : public wxLog {
public:
    int Records = 0;

protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++Records; }
};

class ProjectIndexCorpusTest : public TagDbFixtureClass, public ::testing::WithParamInterface<const char*> {
protected:
    ProjectIndexCorpusTest()
        : FileFactory(State), PhpFactory(&State.FileTypes, dabrin::PHP_54), TokenFactory(&State.FileTypes) {
        Factories.AddFactory(&FileFactory);
        Factories.AddFactory(&DirectoryFactory);
        Factories.AddFactory(&PhpFactory);
        Factories.AddFactory(&TokenFactory);
        // The test reads the rows while the walk commits its batches, which
        // on a loaded machine hold the file longer than a reader's usual wait.
        SqliteSetBusyTimeout(Session, kIndexWriterBusyTimeoutMs);
        Pool.SetMaxThreads(2);
        Pool.AddEventHandler(&Recorder);
        Recorder.Listen(EVENT_ACTION_PROGRESS);
        Recorder.Listen(EVENT_ACTION_COMPLETE);
    }
    ~ProjectIndexCorpusTest() override {
        Pool.RemoveEventHandler(&Recorder);
        Pool.Shutdown();
    }

    // One project whose sources are the corpus's trees under usr/share.
    ProjectClass CorpusProject(const std::string& name) {
        ProjectClass project;
        project.Label = name;
        wxString share = wxString::FromUTF8(QVN_CORPUS_DIR "/" + name + "/usr/share");
        wxDir dir(share);
        wxString entry;
        for (bool more = dir.GetFirst(&entry, "", wxDIR_DIRS); more; more = dir.GetNext(&entry)) {
            if (!entry.StartsWith("doc")) {
                project.AddSource(share + "/" + entry);
            }
        }
        project.Label = name;
        return project;
    }

    AppStateClass State;
    FileTagIndexFactoryClass FileFactory;
    DirectoryNameIndexFactoryClass DirectoryFactory;
    PhpTagIndexFactoryClass PhpFactory;
    TokenIndexFactoryClass TokenFactory;
    IndexFactoryListClass Factories;
    RunningThreadsClass Pool;
    EventRecorderClass Recorder;
};

TEST_P(ProjectIndexCorpusTest, EveryPhpFileIsIndexedAndATypingUpdateIsNotRefused) {
    std::vector<std::string> phpFiles = CorpusFiles(GetParam());
    ASSERT_GT(phpFiles.size(), 400u);
    State.Projects.push_back(CorpusProject(GetParam()));
    CountingLogClass* log = new CountingLogClass;
    wxLog* previous = wxLog::SetActiveTarget(log);

    auto* walk = new ProjectIndexActionClass(1, Factories.CreateIndexList(DbFile).release());
    ASSERT_TRUE(walk->Init(State));
    Pool.Queue(walk);
    // Once the walk has written its first batch, an editor's text comes in.
    ASSERT_TRUE(RunEventLoopUntil([&] { return Count("SELECT COUNT(*) FROM file_tags WHERE full_path LIKE '%.php'") > 0; }, 60000));
    // The typed file is one the walk has committed already, so that the walk
    // does not read it from the disk again after the update.
    std::vector<std::string> walked = Rows("SELECT full_path FROM file_tags WHERE full_path LIKE '%.php' LIMIT 1");
    ASSERT_EQ(walked.size(), 1u);
    wxString typedFile = wxString::FromUTF8(walked.front());
    auto* typing = new ProjectTagFileContentsUpdatedIndexActionClass(2, Factories.CreateIndexList(DbFile).release());
    typing->Init(State.Projects, DbFile, typedFile, "", CharToIcu("<?php\nclass TypedDuringTheWalk {}\n"), false);
    Pool.Queue(typing);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) == 2; }, 600000));
    wxLog::SetActiveTarget(previous);
    int logged = log->Records;
    delete log;

    // The typing update waited for a batch, not for the whole walk.
    std::vector<ActionEventClass*> done = Recorder.Of<ActionEventClass>(EVENT_ACTION_COMPLETE);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0]->GetId(), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE key = 'TypedDuringTheWalk'"), 1);

    std::set<std::string> rows;
    for (const std::string& path : Rows("SELECT full_path FROM file_tags")) {
        rows.insert(path);
    }
    dabrin::ParserClass lint;
    lint.SetVersion(dabrin::PHP_54);
    size_t rejected = 0;
    for (const std::string& path : phpFiles) {
        EXPECT_TRUE(rows.count(path)) << path;
        dabrin::LintResultsClass results;
        if (!lint.LintFile(path, results)) {
            ++rejected;
            EXPECT_EQ(Count("SELECT COUNT(*) FROM resources r JOIN file_tags f ON f.file_tag_id = r.file_tag_id "
                            "WHERE f.full_path = '" + path + "'"),
                      0)
                << path;
        }
    }
    EXPECT_GT(Count("SELECT COUNT(*) FROM resources"), 1000);
    EXPECT_GT(Count("SELECT COUNT(*) FROM token_tags"), 1000);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ngram_resources WHERE item_id NOT IN (SELECT id FROM resources)"), 0);
    EXPECT_EQ(logged, 0);
    RecordProperty("rejected", static_cast<int>(rejected));
}

INSTANTIATE_TEST_SUITE_P(Corpora, ProjectIndexCorpusTest, ::testing::Values("library", "application"));

}  // namespace
