// An index list of the real file, directory-name and token indexes walking a
// real tree: the tables it fills, renames through the list, and what a
// missing table does to the walk.
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/cache_db_log_capture.h"
#include "project/state/app_state.h"
#include "project/index/directory_name_index_class.h"
#include "project/files/file_contents.h"
#include "project/index/file_index_class.h"
#include "project/text/string_conversions.h"
#include "project/index/token_index_class.h"
#include "support/tag_db_fixture.h"

using namespace qvn;

namespace {

class IndexListWalkTest : public qvn_test::TagDbFixtureClass {
protected:
    IndexListWalkTest() : FileFactory(AppState), TokenFactory(&AppState.FileTypes) {
        Factories.AddFactory(&FileFactory);
        Factories.AddFactory(&DirectoryFactory);
        Factories.AddFactory(&TokenFactory);
        Root = Dir.MakeDir("proj");
        Dir.Write("proj/index.php", "<?php echo 1;");
        Dir.Write("proj/css/site.css", "body color");
        Dir.Write("proj/js/app.js", "function start");
        Dir.Write("proj/js/lib/util.js", "helper");
        Dir.Write("proj/notes.doc", "ignored");
    }

    // Walks the project with a new list; the list is gone afterwards.
    void WalkProject() {
        auto list = Factories.CreateIndexList(DbFile);
        WalkAll(*list, {Source(Root)});
    }

    std::string Local(const std::string& path) { return WxToChar(Root) + "/" + path; }

    AppStateClass AppState;
    FileTagIndexFactoryClass FileFactory;
    DirectoryNameIndexFactoryClass DirectoryFactory;
    TokenIndexFactoryClass TokenFactory;
    IndexFactoryListClass Factories;
    wxString Root;
};

TEST_F(IndexListWalkTest, AWalkFillsEveryTableOfTheThreeIndexes) {
    WalkProject();
    EXPECT_EQ(Rows("SELECT directory FROM sources"), (std::vector<std::string>{WxToChar(Root) + "/"}));
    EXPECT_EQ(Rows("SELECT name FROM file_tags ORDER BY name"),
              (std::vector<std::string>{"app.js", "index.php", "site.css", "util.js"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags_sources"), 4);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT item_id) FROM ngram_files"), 4);
    // The root holds files of its own, so it has a row too.
    EXPECT_EQ(Rows("SELECT relative_path FROM directory_tags ORDER BY path"),
              (std::vector<std::string>{"", "css/", "js/", "js/lib/"}));
    EXPECT_EQ(Rows("SELECT token FROM token_tags ORDER BY token"),
              (std::vector<std::string>{"body", "color", "function", "helper", "start"}));
    // Every token row belongs to a file row of the file index.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags WHERE file_tag_id NOT IN (SELECT file_tag_id FROM file_tags)"),
              0);
    // A second walk adds nothing.
    WalkProject();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags") + Count("SELECT COUNT(*) FROM ngram_files") +
                  Count("SELECT COUNT(*) FROM token_tags") + Count("SELECT COUNT(*) FROM directory_tags"),
              4 + Count("SELECT COUNT(*) FROM ngram_files") + 5 + 4);
}

TEST_F(IndexListWalkTest, AWalkOnAnEmptyCacheWritesItsWordsAtItsEndAndKeepsThoseTypedMeanwhile) {
    auto list = Factories.CreateIndexList(DbFile);
    list->BeginBulk();
    WalkAll(*list, {Source(Root)});
    // Held to the walk's end, the table's file index dropped until then.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE is_parsed <> 0"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_token_tags_file_tag_id'"), 0);
    // An editor's text of a file the walk has read comes in meanwhile: it
    // keeps its words, as when it comes after the walk.
    {
        auto typing = Factories.CreateIndexList(DbFile);
        const int fileId = static_cast<int>(Count("SELECT file_tag_id FROM file_tags WHERE name = 'app.js'"));
        const int sourceId = static_cast<int>(Count("SELECT source_id FROM sources"));
        ASSERT_TRUE(typing->UpdateFileContents(sourceId, fileId, CharToIcu("function typed")));
    }
    // A file whose row a deletion removed meanwhile gets no words.
    Session << "DELETE FROM file_tags WHERE name = 'util.js'";
    list->EndBulk();
    EXPECT_EQ(Rows("SELECT token FROM token_tags ORDER BY token"),
              (std::vector<std::string>{"body", "color", "function", "typed"}));
    EXPECT_EQ(Rows("SELECT name, is_parsed FROM file_tags WHERE name <> 'index.php' ORDER BY name"),
              (std::vector<std::string>{"app.js|0", "site.css|1"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_token_tags_file_tag_id'"), 1);
    // A walk on a table with words writes them batch by batch.
    Dir.Write("proj/js/more.js", "another");
    list = Factories.CreateIndexList(DbFile);
    list->BeginBulk();
    WalkAll(*list, {Source(Root)});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags WHERE token IN ('another', 'start', 'helper')"), 3);
    list->EndBulk();
}

TEST_F(IndexListWalkTest, RenamesThroughTheListKeepTheTablesCurrent) {
    WalkProject();
    auto list = Factories.CreateIndexList(DbFile);
    list->RenameFile(wxFileName(Local("js/app.js")), wxFileName(Local("js/main.js")));
    list->RenameDir(wxFileName::DirName(Local("js")), wxFileName::DirName(Local("scripts")));
    EXPECT_EQ(Rows("SELECT full_path FROM file_tags WHERE name LIKE '%.js' ORDER BY full_path"),
              (std::vector<std::string>{Local("scripts/lib/util.js"), Local("scripts/main.js")}));
    EXPECT_EQ(Rows("SELECT name, relative_path FROM directory_tags ORDER BY path"),
              (std::vector<std::string>{"proj|", "css|css/", "lib|js/lib/", "scripts|scripts/"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags t JOIN file_tags f ON f.file_tag_id = t.file_tag_id "
                    "WHERE f.name = 'main.js'"),
              2);
    EXPECT_TRUE(list->UpdateFileContents(1, 1, "typed words"));
}

TEST_F(IndexListWalkTest, WithoutNgramOrTokenTablesTheWalkGoesOn) {
    Session << "DROP TABLE ngram_files";
    Session << "DROP TABLE token_tags";
    WalkProject();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags"), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM directory_tags"), 4);
}

TEST_F(IndexListWalkTest, ADirectoryIndexErrorEndsTheWalkAndTheListRollsBack) {
    Session << "DROP TABLE directory_tags";
    auto list = Factories.CreateIndexList(DbFile);
    DirectorySearchClass search;
    ASSERT_TRUE(search.Init({Source(Root)}));
    EXPECT_ANY_THROW({
        while (search.More()) {
            search.Walk(*list);
        }
    });
    list.reset();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags"), 0);
}

// A file past the editor's limit gets no row in any index and one warning
// naming it; a file of exactly the limit is indexed as any other.
TEST_F(IndexListWalkTest, FilesLargerThanTheEditorOpensAreLeftOutAndNamed) {
    const wxString big = Dir.Write("proj/big/huge.js", "start");
    std::string words = "edge words";
    words.resize(MAX_FILE_CONTENTS_SIZE, ' ');
    Dir.Write("proj/edge.css", words);
    ASSERT_EQ(truncate(big.fn_str(), MAX_FILE_CONTENTS_SIZE + 1), 0);
    CacheDbLogCaptureClass log;
    WalkProject();
    EXPECT_EQ(Rows("SELECT name FROM file_tags ORDER BY name"),
              (std::vector<std::string>{"app.js", "edge.css", "index.php", "site.css", "util.js"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM directory_tags WHERE relative_path = 'big/'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags WHERE token = 'edge'"), 1);
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_EQ(log.Records[0].Level, wxLOG_Warning);
    EXPECT_TRUE(log.Records[0].Text.StartsWith("File is too large: " + big)) << log.Records[0].Text;
}

}  // namespace
