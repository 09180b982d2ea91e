// The JavaScript tag cache on a js_tags.db that the sqlite3 shell makes in a
// temporary settings directory: the app-start step that opens it, and the
// prefix query that completion prepares once and executes again.
#include "project/state/app_services.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <memory>
#include <string>
#include <vector>

namespace qvn {
namespace {

class JsTagCacheTest : public ::testing::Test {
protected:
    JsTagCacheTest() {
        AssetDirectoriesClass dirs;
        dirs.WorkingDirectory = Dir.Path();
        dirs.UserConfigDirectory = Dir.Path();
        dirs.TempDirectory = Dir.Path();
        SetAssetDirectories(dirs);
        Cache.reset(new JsTagCacheClass(AppState));
        Pool.SetMaxThreads(1);
    }
    ~JsTagCacheTest() override {
        Cache->Close();
        Pool.Shutdown();
        SetAssetDirectories(AssetDirectoriesClass());
    }

    // Runs the SQL in the sqlite3 shell on js_tags.db of the settings directory.
    void Shell(const std::string& sql) {
        std::string db = Cache->FileName.GetFullPath().ToStdString();
        const char* argv[] = {"sqlite3", "-bail", db.c_str(), sql.c_str(), nullptr};
        ASSERT_EQ(wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS), 0) << sql;
    }

    // Two sources, files in each, and top-level tags around the prefix getEl.
    void MakeCache() {
        std::string sql =
            "CREATE TABLE sources (source_id INTEGER PRIMARY KEY, directory TEXT);"
            "CREATE TABLE file_tags (file_tag_id INTEGER PRIMARY KEY, full_path TEXT, is_new INTEGER);"
            "CREATE TABLE resources (id INTEGER PRIMARY KEY, file_tag_id INTEGER, source_id INTEGER, key TEXT,"
            " identifier TEXT, signature TEXT, comment TEXT, line_number INTEGER, column_position INTEGER);"
            "INSERT INTO sources VALUES (1, '" + SrcA() + "'), (2, '" + SrcB() + "');"
            "INSERT INTO file_tags VALUES (1, '" + SrcA() + "a.js', 0), (2, '" + SrcB() + "b.js', 1);"
            "INSERT INTO resources VALUES"
            " (1, 1, 1, 'getElementById', 'getElementById', 'getElementById(id)', 'By id', 10, 4),"
            " (2, 2, 2, 'getEl', 'getEl', 'getEl()', '', 3, 0),"
            " (3, 1, 1, 'getElements', 'getElements', '', '', 7, 2),"
            " (4, 1, 1, 'document.getElementsByName', 'getElementsByName', '', '', 1, 1),"
            " (5, 1, 1, 'getEm', 'getEm', '', '', 1, 1),"
            " (6, 1, 1, 'getE', 'getE', '', '', 1, 1),"
            " (7, 9, 1, 'getElz', 'getElz', '', '', 1, 1);";
        Shell(sql);
    }
    std::string SrcA() const { return Dir.Join("src a/").ToStdString(); }
    std::string SrcB() const { return Dir.Join("src b/").ToStdString(); }

    void RunStep() {
        JsTagInitActionClass step(*Cache, Pool, ID_EVENT_JS_TAG_CACHE_INIT);
        step.Execute();
    }

    std::vector<std::string> Keys(JsTagResultClass& result) {
        std::vector<std::string> keys;
        while (result.More()) {
            result.Next();
            keys.push_back(IcuToChar(result.Tag.Key));
        }
        return keys;
    }

    qvn_test::TempDirClass Dir{"js tags"};
    AppStateClass AppState;
    std::unique_ptr<JsTagCacheClass> Cache;
    RunningThreadsClass Pool;
};

TEST_F(JsTagCacheTest, InitStepOpensOnlyAnExistingFileAndTriesAgainLater) {
    EXPECT_EQ(Cache->FileName.GetFullName(), "js_tags.db");
    RunStep();
    EXPECT_FALSE(Cache->Session.is_connected());
    EXPECT_FALSE(Cache->FileName.FileExists());

    MakeCache();
    RunStep();
    ASSERT_TRUE(Cache->Session.is_connected());
    int count = 0;
    Cache->Session << "SELECT COUNT(*) FROM resources", soci::into(count);
    EXPECT_EQ(count, 7);
}

// A temporary table lives only in its connection: it is still there when the
// step kept the open session.
TEST_F(JsTagCacheTest, InitStepKeepsAnOpenSession) {
    MakeCache();
    ASSERT_TRUE(SqliteOpen(Cache->Session, Cache->FileName.GetFullPath()));
    Cache->Session << "CREATE TEMP TABLE marker (a INTEGER)";
    RunStep();
    int count = -1;
    Cache->Session << "SELECT COUNT(*) FROM marker", soci::into(count);
    EXPECT_EQ(count, 0);

    Cache->Close();
    EXPECT_FALSE(Cache->Session.is_connected());
    RunStep();
    EXPECT_TRUE(Cache->Session.is_connected());
}

// Completion's query stays prepared on the session while the program runs:
// Close drops it before closing (else the connection stays open behind a
// statement whose session is gone), and the next opening prepares it again.
TEST_F(JsTagCacheTest, CloseDropsThePreparedCompletionQueryAndTheNextOpeningPreparesIt) {
    MakeCache();
    RunStep();
    Cache->PrepareCompletion();
    ASSERT_TRUE(Cache->Completion.IsOk());
    Cache->Close();
    EXPECT_FALSE(Cache->Session.is_connected());
    EXPECT_FALSE(Cache->IsCompletionPrepared());
    EXPECT_FALSE(Cache->Completion.IsOk());
    wxString error;
    EXPECT_FALSE(Cache->Completion.ReExec(error));

    RunStep();
    ASSERT_TRUE(Cache->Session.is_connected());
    Cache->PrepareCompletion();
    Cache->Completion.Set(UNICODE_STRING_SIMPLE("getEl"), {});
    ASSERT_TRUE(Cache->Completion.ReExec(error)) << error;
    EXPECT_EQ(Keys(Cache->Completion).size(), 4u);
}

TEST_F(JsTagCacheTest, PrefixFindsTopLevelTagsInKeyOrder) {
    MakeCache();
    RunStep();
    NearMatchJsTagResultClass result;
    result.Set(UNICODE_STRING_SIMPLE("getEl"), {});
    ASSERT_TRUE(Cache->Finder.Prepare(result, true));
    ASSERT_TRUE(Cache->Finder.Exec(result));
    ASSERT_TRUE(result.More());
    result.Next();
    EXPECT_EQ(IcuToChar(result.Tag.Key), "getEl");
    EXPECT_EQ(result.Tag.Id, 2);
    EXPECT_EQ(result.Tag.SourceId, 2);
    EXPECT_EQ(result.Tag.FullPath, wxString::FromUTF8(SrcB() + "b.js"));
    EXPECT_TRUE(result.Tag.IsNew);
    EXPECT_EQ(result.Tag.LineNumber, 3);
    // The rest: a member key and getEm / getE fall outside; a tag without its
    // file row comes back with an empty path.
    std::vector<std::string> rest = Keys(result);
    EXPECT_EQ(rest, (std::vector<std::string>{"getElementById", "getElements", "getElz"}));
    EXPECT_TRUE(result.Tag.FullPath.empty());
    EXPECT_FALSE(result.Tag.IsNew);

    // Executed again with a new prefix.
    result.Set(UNICODE_STRING_SIMPLE("getElementB"), {});
    wxString error;
    ASSERT_TRUE(result.ReExec(error));
    result.Next();
    EXPECT_EQ(IcuToChar(result.Tag.Signature), "getElementById(id)");
    EXPECT_EQ(IcuToChar(result.Tag.Comment), "By id");
    EXPECT_EQ(result.Tag.ColumnPosition, 4);
    EXPECT_FALSE(result.More());
}

TEST_F(JsTagCacheTest, LimitCapsTheRowsAtOneHundred) {
    MakeCache();
    std::string sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
                      "INSERT INTO resources SELECT 100 + i, 1, 1, 'zz' || i, 'zz' || i, '', '', 1, 1 FROM n;";
    Shell(sql);
    RunStep();
    NearMatchJsTagResultClass result;
    result.Set(UNICODE_STRING_SIMPLE("zz"), {});
    ASSERT_TRUE(Cache->Finder.Exec(result));
    EXPECT_EQ(Keys(result).size(), 100u);
}

// The directories shape the statement: a later Set with other directories
// must filter by them, not by those of the first prepare.
TEST_F(JsTagCacheTest, SetReplacesTheDirectoriesOfAPreparedResult) {
    MakeCache();
    RunStep();
    NearMatchJsTagResultClass result;
    ASSERT_TRUE(Cache->Finder.Prepare(result, true));
    wxString error;
    result.Set(UNICODE_STRING_SIMPLE("getEl"), {wxFileName::DirName(wxString::FromUTF8(SrcA()))});
    ASSERT_TRUE(result.ReExec(error)) << error;
    EXPECT_EQ(Keys(result), (std::vector<std::string>{"getElementById", "getElements", "getElz"}));

    result.Set(UNICODE_STRING_SIMPLE("getEl"), {wxFileName::DirName(wxString::FromUTF8(SrcB()))});
    ASSERT_TRUE(result.ReExec(error)) << error;
    EXPECT_EQ(Keys(result), (std::vector<std::string>{"getEl"}));

    result.Set(UNICODE_STRING_SIMPLE("getEl"), {wxFileName::DirName(wxString::FromUTF8(SrcA())),
                                                 wxFileName::DirName(wxString::FromUTF8(SrcB()))});
    ASSERT_TRUE(result.ReExec(error)) << error;
    EXPECT_EQ(Keys(result).size(), 4u);

    result.Set(UNICODE_STRING_SIMPLE("getEl"), {});
    ASSERT_TRUE(result.ReExec(error)) << error;
    EXPECT_EQ(Keys(result).size(), 4u);
}

TEST_F(JsTagCacheTest, QuotedTextMatchesLiterally) {
    MakeCache();
    RunStep();
    NearMatchJsTagResultClass result;
    result.Set(UNICODE_STRING_SIMPLE("'; DROP TABLE resources; --"), {});
    EXPECT_FALSE(Cache->Finder.Exec(result));
    int count = 0;
    Cache->Session << "SELECT COUNT(*) FROM resources", soci::into(count);
    EXPECT_EQ(count, 7);
}

// A js_tags.db without the tables: the query fails and yields no rows.
TEST_F(JsTagCacheTest, FileWithoutTablesGivesNoRows) {
    Shell("CREATE TABLE other (a INTEGER);");
    RunStep();
    ASSERT_TRUE(Cache->Session.is_connected());
    NearMatchJsTagResultClass result;
    result.Set(UNICODE_STRING_SIMPLE("get"), {});
    EXPECT_FALSE(Cache->Finder.Prepare(result, true));
    EXPECT_FALSE(Cache->Finder.Exec(result));
    EXPECT_FALSE(result.More());
}

}  // namespace
}  // namespace qvn
