// Near matches of file names on a real tags.db: pieces stored by the real
// n-gram index (directly, or by the file index's walk), ranked by the share
// of pieces, with the thresholds, ties and source filters of the query.
#include "project/index/file_index_class.h"
#include "project/files/file_types.h"
#include "project/index/ngram_index_class.h"
#include "project/index/ngram_result_class.h"
#include "project/text/string_conversions.h"
#include "support/tag_db_fixture.h"

#include <string>
#include <utility>
#include <vector>

using namespace qvn;

namespace {

class NgramResultTest : public qvn_test::TagDbFixtureClass {
protected:
    NgramResultTest() : Pieces(Session) {}

    // A file row with the pieces of its name, as the file index stores them.
    void AddFile(int id, const std::string& name) {
        std::string path = "/p/" + name;
        Session << "INSERT INTO file_tags (file_tag_id, full_path, name, is_parsed, is_new) VALUES (?, ?, ?, 0, 0)",
            soci::use(id), soci::use(path), soci::use(name);
        Pieces.PersistPieces(name, id, 1, kNgramTypeLetters);
        Pieces.PersistPieces(name, id, 1, kNgramTypeInitials);
    }

    // (file id, coefficient) of every row, in order.
    std::vector<std::pair<int, double>> Search(const std::string& text, int typeId, int precision,
                                               const std::vector<wxFileName>& dirs = {}) {
        std::vector<std::pair<int, double>> rows = Run(text, typeId, precision, dirs, nullptr);
        // The rows counted in C++ beforehand give the same rows in the same order.
        NgramCountsClass counts;
        EXPECT_TRUE(NgramCountPieces(Session, "ngram_files", typeId,
                                     NgramPieces(NgramReducedForm(text, kNgramTypeLetters)), counts));
        EXPECT_EQ(Run(text, typeId, precision, dirs, &counts), rows) << text;
        return rows;
    }

    std::vector<std::pair<int, double>> Run(const std::string& text, int typeId, int precision,
                                            const std::vector<wxFileName>& dirs, const NgramCountsClass* counts) {
        NgramFileResultClass result;
        result.Set(text, dirs, typeId, precision);
        result.SetCounts(counts);
        std::vector<std::pair<int, double>> rows;
        if (result.Exec(Session, true)) {
            while (result.More()) {
                result.Next();
                rows.emplace_back(result.FileTag.FileId, result.Jaccard);
            }
        }
        return rows;
    }

    NgramFileIndexClass Pieces;
};

TEST_F(NgramResultTest, SharedPiecesOverBothPieceCounts) {
    AddFile(7, "FileIndexClass");
    // fileindex: 10 pieces, 9 of them among the 15 of fileindexclass.
    auto rows = Search("fileindex", kNgramTypeLetters, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, 7);
    EXPECT_DOUBLE_EQ(rows[0].second, 9.0 / 25);
    EXPECT_TRUE(Search("fileindex", kNgramTypeLetters, 0).empty());
    // An identical reduced form: 0.5, whatever the case and the other bytes.
    rows = Search("file_index_CLASS", kNgramTypeLetters, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].second, 0.5);
    // The initials: typing fic finds the file by its stored fic.
    rows = Search("fic", kNgramTypeInitials, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].second, 0.5);
}

TEST_F(NgramResultTest, FewerThanTwoLettersPrepareNothing) {
    AddFile(1, "a");
    AddFile(2, "ab");
    for (const char* text : {"a", "_", "", "a_1"}) {
        for (int precision : {0, 1, 2}) {
            NgramFileResultClass result;
            result.Set(text, {}, kNgramTypeLetters, precision);
            EXPECT_FALSE(result.Exec(Session, true)) << text;
            EXPECT_FALSE(result.IsOk());
        }
    }
}

TEST_F(NgramResultTest, ThresholdsByPrecisionAndType) {
    struct {
        int precision;
        int typeId;
        const char* clause;
    } cases[] = {
        {0, 1, "HAVING jaccard_coefficient >= 0.49 "}, {0, 2, "HAVING jaccard_coefficient >= 0.49 "},
        {1, 2, "HAVING jaccard_coefficient >= 0.45 "}, {1, 1, "HAVING jaccard_coefficient >= 0.22 "},
        {2, 1, "HAVING jaccard_coefficient >= 0.05 "}, {5, 2, "HAVING jaccard_coefficient >= 0.05 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NgramHavingClause(c.precision, c.typeId), c.clause) << c.precision << " " << c.typeId;
    }
    // abcd (5 pieces) and abc (4) share 3: 3/9 passes 0.22 and 0.05, not 0.49.
    AddFile(3, "abcd");
    EXPECT_TRUE(Search("abc", kNgramTypeLetters, 0).empty());
    EXPECT_EQ(Search("abc", kNgramTypeLetters, 1).size(), 1u);
    EXPECT_EQ(Search("abc", kNgramTypeLetters, 2).size(), 1u);
}

TEST_F(NgramResultTest, EqualCoefficientsComeInIdOrder) {
    AddFile(61, "abcd");
    AddFile(60, "abcd");
    AddFile(62, "abce");
    auto rows = Search("abcd", kNgramTypeLetters, 2);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].first, 60);
    EXPECT_EQ(rows[1].first, 61);
    EXPECT_EQ(rows[2].first, 62);
    EXPECT_DOUBLE_EQ(rows[0].second, 0.5);
    EXPECT_DOUBLE_EQ(rows[2].second, 0.3);
}

// A file under two nested roots is linked to both: its pieces still count
// once, and the filter keeps only files linked to a given root.
TEST_F(NgramResultTest, NestedRootsCountEachPieceOnce) {
    wxString outer = Dir.MakeDir("p");
    wxString inner = Dir.MakeDir("p/lib");
    wxString other = Dir.MakeDir("q");
    FileIndexClass index(Session);
    index.FileExtensions = FileTypeClass().GetAllSourceFileExtensions();
    wxString libFile = Dir.Write("p/lib/FileIndexClass.php");
    wxString topFile = Dir.Write("p/FileIndexClass.php");
    wxString otherFile = Dir.Write("q/FileIndexClass.php");
    index.BeginIndex(outer);
    index.Walk(libFile);
    index.Walk(topFile);
    index.EndIndex();
    index.BeginIndex(inner);
    index.Walk(libFile);
    index.EndIndex();
    index.BeginIndex(other);
    index.Walk(otherFile);
    index.EndIndex();
    ASSERT_EQ(Count("SELECT COUNT(*) FROM file_tags_sources"), 4);

    std::vector<wxFileName> both = {wxFileName::DirName(outer), wxFileName::DirName(inner)};
    NgramFileResultClass result;
    EXPECT_EQ(result.Set("FileIndexClass.php", both, kNgramTypeLetters, 0), 2);
    ASSERT_TRUE(result.Exec(Session, true));
    std::vector<wxString> paths;
    while (result.More()) {
        result.Next();
        paths.push_back(result.FileTag.FullPath);
        EXPECT_DOUBLE_EQ(result.Jaccard, 0.5);
        EXPECT_FALSE(result.FileTag.IsNew);
    }
    EXPECT_EQ(paths, (std::vector<wxString>{libFile, topFile}));

    auto rows = Search("FileIndexClass.php", kNgramTypeLetters, 0, {wxFileName::DirName(inner)});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].second, 0.5);
    EXPECT_EQ(Search("FileIndexClass.php", kNgramTypeLetters, 0).size(), 3u);
}

TEST_F(NgramResultTest, QuotedTextIsOnlyPieces) {
    AddFile(1, "drop");
    EXPECT_EQ(Search("'; DROP TABLE ngram_files; --", kNgramTypeLetters, 2).size(), 1u);
    EXPECT_GT(Count("SELECT COUNT(*) FROM ngram_files"), 0);
}

}  // namespace

// A stored repeated piece counts each time (a coefficient over 0.5), and an
// item too short to reach the threshold is left out by both ways of counting.
TEST_F(NgramResultTest, RepeatedPiecesAndShortItemsAtTheThresholds) {
    AddFile(1, "aaaa");  // $a aa aa aa a$
    AddFile(2, "ab");    // $a ab b$
    AddFile(3, "aab");   // $a aa ab b$
    using Rows = std::vector<std::pair<int, double>>;
    const struct {
        const char* Text;
        int Precision;
        Rows Expected;
    } cases[] = {
        {"aa", 0, {{1, 5.0 / 8}}},
        {"aa", 1, {{1, 5.0 / 8}, {3, 2.0 / 7}}},
        {"aa", 2, {{1, 5.0 / 8}, {3, 2.0 / 7}, {2, 1.0 / 6}}},
        {"aaaaaaaaaa", 0, {}},
        {"aaaaaaaaaa", 1, {{1, 5.0 / 16}}},
        {"aaaaaaaaaa", 2, {{1, 5.0 / 16}, {3, 2.0 / 15}, {2, 1.0 / 14}}},
    };
    for (const auto& c : cases) {
        Rows rows = Search(c.Text, kNgramTypeLetters, c.Precision);
        ASSERT_EQ(rows.size(), c.Expected.size()) << c.Text << " " << c.Precision;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].first, c.Expected[i].first) << c.Text << " " << c.Precision;
            EXPECT_DOUBLE_EQ(rows[i].second, c.Expected[i].second) << c.Text << " " << c.Precision;
        }
    }
}
