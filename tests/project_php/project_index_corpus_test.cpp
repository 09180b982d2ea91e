// A project indexing task over the fixed corpora (Debian's PHP libraries and
// WordPress: their whole trees under usr/share but the documentation), with
// every index and PHP 5.4, and a typing update started during the walk.
#include <gtest/gtest.h>
#include <wx/dir.h>

#include <set>

#include "project/state/app_state.h"
#include "project/db/sqlite.h"
#include "project/index/directory_name_index_class.h"
#include "project/index/file_index_class.h"
#include "project/index/index_class.h"
#include "project/index/project_tag_actions.h"
#include "project/text/string_conversions.h"
#include "support/tag_db_fixture.h"
#include "project/index/token_index_class.h"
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

// Every table of the tag cache as rows whose ids are mapped through file
// paths, source directories and resources' own columns: two walks that number
// their rows differently give the same rows. `%s` is the schema ("main." or
// "cold.").
const char* const kCanonicalTables[] = {
    "SELECT full_path, name, last_modified, is_parsed, is_new FROM %sfile_tags",
    "SELECT directory FROM %ssources",
    "SELECT f.full_path, s.directory FROM %sfile_tags_sources l JOIN %sfile_tags f USING (file_tag_id) "
    "JOIN %ssources s USING (source_id)",
    "SELECT f.full_path, s.directory, r.key, r.identifier, r.class_name, r.type, r.namespace_name, r.signature, "
    "r.return_type, r.comment, r.is_protected, r.is_private, r.is_static, r.is_dynamic, r.is_native, "
    "r.has_variable_args FROM %sresources r LEFT JOIN %sfile_tags f USING (file_tag_id) "
    "LEFT JOIN %ssources s ON s.source_id = r.source_id",
    "SELECT n.piece, f.full_path, r.key, r.type, r.identifier, r.class_name, r.namespace_name, s.directory, "
    "n.item_piece_count, n.type_id FROM %sngram_resources n LEFT JOIN %sresources r ON r.id = n.item_id "
    "LEFT JOIN %sfile_tags f ON f.file_tag_id = r.file_tag_id LEFT JOIN %ssources s ON s.source_id = n.source_id",
    "SELECT n.piece, f.full_path, s.directory, n.item_piece_count, n.type_id FROM %sngram_files n "
    "LEFT JOIN %sfile_tags f ON f.file_tag_id = n.item_id LEFT JOIN %ssources s ON s.source_id = n.source_id",
    "SELECT t.key, f.full_path, s.directory, t.class_name, t.namespace_name, t.trait_name, t.trait_namespace_name, "
    "t.aliases, t.instead_ofs FROM %strait_resources t LEFT JOIN %sfile_tags f USING (file_tag_id) "
    "LEFT JOIN %ssources s ON s.source_id = t.source_id",
    "SELECT t.token, f.full_path, s.directory FROM %stoken_tags t LEFT JOIN %sfile_tags f USING (file_tag_id) "
    "LEFT JOIN %ssources s ON s.source_id = t.source_id",
    "SELECT s.directory, d.name, d.relative_path, d.path FROM %sdirectory_tags d "
    "LEFT JOIN %ssources s USING (source_id)",
    "SELECT type, name, tbl_name, sql FROM %ssqlite_master",
};

std::string InSchema(const char* sql, const std::string& schema) {
    std::string text = sql;
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + schema.size())) {
        text.replace(at, 2, schema);
    }
    return text;
}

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

    // A walk of the whole project into the file (made when missing), on this
    // thread, to its end; the token index holds at most coldBytes of words
    // (0: its own limit).
    void WalkInto(const wxFileName& db, size_t coldBytes = 0) {
        if (!db.FileExists()) {
            soci::session fresh;
            wxString error;
            ASSERT_TRUE(SqliteOpen(fresh, db.GetFullPath(), error)) << error;
            ASSERT_TRUE(SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql"), fresh, error)) << error;
        }
        std::unique_ptr<IndexListClass> list = Factories.CreateIndexList(db);
        for (auto& index : list->Indexes) {
            if (auto* tokens = dynamic_cast<TokenIndexClass*>(index.get()); tokens && coldBytes) {
                tokens->ColdBytes = coldBytes;
            }
        }
        ProjectIndexActionClass walk(1, list.release());
        ASSERT_TRUE(walk.Init(State));
        walk.BackgroundWork();
    }

    // The canonical rows of both files are the same.
    void ExpectSameRows(const wxFileName& other) {
        Session << "ATTACH DATABASE '" + std::string(other.GetFullPath().utf8_str()) + "' AS cold";
        ASSERT_GT(Count("SELECT COUNT(*) FROM cold.token_tags"), 1000);
        for (const char* table : kCanonicalTables) {
            const std::string batched = InSchema(table, "main.");
            const std::string built = InSchema(table, "cold.");
            EXPECT_EQ(Count("SELECT COUNT(*) FROM (" + batched + ")"),
                      Count("SELECT COUNT(*) FROM (" + built + ")"))
                << table;
            EXPECT_EQ(Rows(batched + " EXCEPT " + built + " LIMIT 3"), std::vector<std::string>()) << table;
            EXPECT_EQ(Rows(built + " EXCEPT " + batched + " LIMIT 3"), std::vector<std::string>()) << table;
        }
        Session << "DETACH DATABASE cold";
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
    // The typed file keeps the text's rows only, unparsed, so that the next walk reads its disk.
    const std::string typedRows = "SELECT COUNT(*) FROM resources r JOIN file_tags f USING (file_tag_id) "
                                  "WHERE f.full_path = '" + walked.front() + "'";
    EXPECT_EQ(Count(typedRows + " AND r.key NOT LIKE '%TypedDuringTheWalk' AND r.type <> 6"), 0);
    EXPECT_EQ(Count(typedRows + " AND f.is_parsed <> 0"), 0);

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

// A walk on empty tables builds some of them once at its end (the token
// words, in a database of their own beside the other indexes' ends, and the
// n-gram piece indexes); a walk that finds a word stored writes them batch by
// batch. Both store the same rows.
TEST_P(ProjectIndexCorpusTest, AWalkOnAnEmptyCacheStoresTheRowsOfAWalkBatchByBatch) {
    State.Projects.push_back(CorpusProject(GetParam()));
    Session << "INSERT INTO token_tags (token, source_id, file_tag_id) VALUES ('seed', -1, -1)";
    WalkInto(DbFile);
    Session << "DELETE FROM token_tags WHERE file_tag_id = -1";

    wxFileName cold(Dir.Join("cold.db"));
    WalkInto(cold);
    ExpectSameRows(cold);
    // Past its limit the walk writes the words held so far and goes on batch by batch.
    wxFileName capped(Dir.Join("capped.db"));
    WalkInto(capped, 64 * 1024);
    ExpectSameRows(capped);
}

INSTANTIATE_TEST_SUITE_P(Corpora, ProjectIndexCorpusTest, ::testing::Values("library", "application"));

}  // namespace
