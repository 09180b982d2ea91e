// Near matches of tag keys by shared n-gram pieces, on a tags.db written by
// the real file and PHP tag indexes (which store the pieces of every key).
#include "support/php_tag_db_fixture.h"
#include "project/index/ngram_index_class.h"
#include "project_php/ngram_resource_result_class.h"

#include <string>
#include <vector>

using namespace qvn;

namespace {

class NgramResourceResultTest : public qvn_test::PhpTagFixtureClass {
protected:
    // "key|coefficient" of every row.
    std::vector<std::pair<std::string, double>> Search(const std::string& text, int precision,
                                                       const std::vector<wxFileName>& dirs = {}) {
        std::vector<std::pair<std::string, double>> rows = Run(text, precision, dirs, nullptr);
        // The rows counted in C++ beforehand give the same rows in the same order.
        NgramCountsClass counts;
        EXPECT_TRUE(NgramCountPieces(Session, "ngram_resources", kNgramTypeLetters,
                                     NgramPieces(NgramReducedForm(text, kNgramTypeLetters)), counts));
        EXPECT_EQ(Run(text, precision, dirs, &counts), rows) << text;
        return rows;
    }

    std::vector<std::pair<std::string, double>> Run(const std::string& text, int precision,
                                                    const std::vector<wxFileName>& dirs,
                                                    const NgramCountsClass* counts) {
        NgramResourceResultClass result;
        result.Set(text, dirs, kNgramTypeLetters, precision);
        result.SetCounts(counts);
        std::vector<std::pair<std::string, double>> rows;
        if (result.Exec(Session, true)) {
            while (result.More()) {
                result.Next();
                rows.emplace_back(IcuToChar(result.Tag.Key), result.Jaccard);
            }
        }
        return rows;
    }
};

TEST_F(NgramResourceResultTest, TagsRankedByTheirPiecesUnderNestedRoots) {
    wxString outer = Dir.MakeDir("p");
    wxString inner = Dir.MakeDir("p/lib");
    wxString file = Dir.Write("p/lib/a.php", "<?php\nfunction fileindexclass() {}\nfunction other() {}\n");
    WalkFiles(outer, {file});
    WalkFiles(inner, {file});
    // Linked to two roots, the tag's pieces still count once: 0.5, not 1.0.
    auto rows = Search("FileIndexClass", 0, {wxFileName::DirName(outer), wxFileName::DirName(inner)});
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        EXPECT_NE(row.first.find("fileindexclass"), std::string::npos) << row.first;
        EXPECT_DOUBLE_EQ(row.second, 0.5) << row.first;
    }
    rows = Search("fileindex", 1);
    ASSERT_FALSE(rows.empty());
    EXPECT_DOUBLE_EQ(rows[0].second, 9.0 / 25);
    EXPECT_TRUE(Search("fileindex", 0).empty());
    EXPECT_TRUE(Search("FileIndexClass", 0, {wxFileName::DirName(Dir.Join("q"))}).empty());
    for (const char* text : {"a", "_"}) {
        EXPECT_TRUE(Search(text, 2).empty()) << text;
    }
}

}  // namespace
