// The project task over WordPress (the application corpus's package, every
// .php file), PHP 5.4, every check, on a tags.db that the real indexing task
// wrote beside the real php.db: no syntax error on a file that PHP 5.4 syntax
// covers, no unknown function or class that either database holds, and the
// findings equal the list kept in tests/data, which is rewritten only when
// QVN_REGENERATE_FIXTURES is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "lint_task_support.h"
#include "project/files/assets.h"
#include "project/index/file_index_class.h"
#include "project/index/project_tag_actions.h"
#include "project/db/sqlite.h"
#include "project_php/php_index_class.h"
#include "support/corpus.h"

namespace {

const std::string FINDINGS_FILE = std::string(QVN_TEST_DATA_DIR) + "/lint/wordpress_findings.txt";

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace

// Whether the database holds a row of the type under the key.
bool HasRow(const wxString& dbFile, const std::string& key, int type) {
    soci::session session;
    wxString error;
    if (!qvn::SqliteOpen(session, dbFile, error)) {
        return false;
    }
    int count = 0;
    session << "SELECT COUNT(*) FROM resources WHERE key = :key AND type = :type", soci::use(key), soci::use(type),
        soci::into(count);
    return count > 0;
}

class LintProjectCorpusTest : public qvn_test::LintTaskTest {
protected:
    // Indexes the tree into a fresh tags.db with the real project indexing task.
    void IndexTree(const wxString& root) {
        TagsDb = wxFileName(Dir.Join("tags.db"));
        {
            soci::session session;
            wxString error;
            ASSERT_TRUE(qvn::SqliteOpen(session, TagsDb.GetFullPath(), error)) << error;
            ASSERT_TRUE(qvn::SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql"), session, error))
                << error;
        }
        qvn::FileTagIndexFactoryClass files(AppState);
        qvn::PhpTagIndexFactoryClass php(&AppState.FileTypes, dabrin::PHP_54);
        qvn::IndexFactoryListClass factories;
        factories.AddFactory(&files);
        factories.AddFactory(&php);
        qvn::ProjectClass project;
        project.AddSource(root);
        AppState.Projects.push_back(project);
        auto* index = new qvn::ProjectIndexActionClass(1, factories.CreateIndexList(TagsDb).release());
        ASSERT_TRUE(index->Init(AppState));
        RunToEnd(index, 600000);
        Globals.TagCacheDbFileName = &TagsDb;
    }

    wxFileName TagsDb;
};

TEST_F(LintProjectCorpusTest, WordPressFindings) {
    const std::string root = std::string(QVN_CORPUS_DIR) + "/application/usr/share/wordpress";
    const std::vector<std::string> covered = qvn_test::CorpusFiles("application");
    ASSERT_GT(covered.size(), 700u);
    const std::set<std::string> coveredSet(covered.begin(), covered.end());

    qvn::LintOptionsClass options;
    options.CheckUninitializedVariables = true;
    options.CheckUnknownIdentifiers = true;
    options.CheckFunctionArgumentCount = true;
    Globals.Environment.Php.Version = dabrin::PHP_54;
    IndexTree(wxString::FromUTF8(root));
    Recorder.Events.clear();
    RunProject(wxString::FromUTF8(root), options, 1000000, 600000);
    ASSERT_EQ(1u, Summaries().size());
    EXPECT_GT(Summaries()[0]->TotalFiles, 900);
    EXPECT_EQ(0, Summaries()[0]->SkippedFiles);

    std::vector<std::string> findings;
    for (qvn::LintResultsEventClass* event : Results()) {
        for (const dabrin::LintResultsClass& record : event->LintResults) {
            const std::string file = qvn::IcuToChar(record.UnicodeFileName);
            const std::string message = qvn::IcuToChar(record.Error);
            // The parser's record is the one without a UTF-8 name.
            if (record.FileName.empty()) {
                EXPECT_EQ(0u, coveredSet.count(file)) << "false syntax error: " << file << ": " << message;
            }
            for (const auto& kind : {std::make_pair(std::string("Unknown function "), 2),
                                     std::make_pair(std::string("Unknown class "), 0)}) {
                if (message.rfind(kind.first, 0) == 0) {
                    const std::string name = message.substr(kind.first.size());
                    EXPECT_FALSE(HasRow(TagsDb.GetFullPath(), name, kind.second)) << message;
                    EXPECT_FALSE(HasRow(qvn::NativeFunctionsAsset().GetFullPath(), name, kind.second)) << message;
                }
            }
            findings.push_back(file.substr(root.size() + 1) + ":" + std::to_string(record.LineNumber) + ": " +
                               message);
        }
    }
    std::sort(findings.begin(), findings.end());
    if (std::getenv("QVN_REGENERATE_FIXTURES")) {
        std::ofstream out(FINDINGS_FILE);
        for (const std::string& line : findings) out << line << "\n";
    }
    EXPECT_EQ(ReadLines(FINDINGS_FILE), findings);
}
