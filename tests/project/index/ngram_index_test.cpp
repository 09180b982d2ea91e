// The reduced forms and pieces of names, and what PersistPieces stores.
#include <gtest/gtest.h>

#include "project/index/ngram_index_class.h"
#include "support/tag_db_fixture.h"

using namespace qvn;

namespace {

// Checks how a name becomes rows of pieces, first with plain functions and then in the tables.
// NgramReducedForm turns a name into its letters or initials, NgramPieces cuts that form into
// marked pairs, and PersistPieces stores the pairs together with their number. The form tests need
// no database; the others write through the file and resource indexes on one Session and read back
// by rowid, which checks the order of writing too. With HoldRows on, rows wait until
// WriteSomeHeldRows or WriteHeldRows stores them.
TEST(NgramFormTest, ReducedFormsOfNames) {
    struct Case {
        const char* Name;
        const char* Letters;
        // In File_Index-2.php the 2 counts as an initial although the letters form drops digits.
        // Of the capitals in HTMLParser only the H and the P count, while FooBAR keeps each
        // capital of its closing run. The small start of getFooBar gives none, and a single
        // initial, as in x, leaves the form empty.
        const char* Initials;
    } cases[] = {
        {"File_Index-2.php", "fileindexphp", "fi2p"},
        {"file_index_class.cc", "fileindexclasscc", "ficc"},
        {"user.php", "userphp", "up"},
        {"FileIndexClass", "fileindexclass", "fic"},
        {"HTMLParser", "htmlparser", "hp"},
        {"HTMLParserFooBar", "htmlparserfoobar", "hpfb"},
        {"getFooBar", "getfoobar", "fb"},
        {"FooBAR", "foobar", "fbar"},
        {"\\Ns\\ClassName", "nsclassname", "ncn"},
        {"a.js", "ajs", "aj"},
        {"x", "x", ""},
        {"\\Foo\\BarBaz", "foobarbaz", "fbb"},
        {"ABC", "abc", ""},
        {"abc", "abc", ""},
        {"na\xc3\xafve", "nave", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NgramReducedForm(c.Name, kNgramTypeLetters), c.Letters) << c.Name;
        EXPECT_EQ(NgramReducedForm(c.Name, kNgramTypeInitials), c.Initials) << c.Name;
        // 3 is neither of the two types; the result is an empty form, not an error.
        EXPECT_EQ(NgramReducedForm(c.Name, 3), "") << c.Name;
    }
}

// A form of n characters, n at least 2, gives n + 1 pieces, since the first and the last also pair
// with a $: fic has 3 letters and 4 pieces.
TEST(NgramFormTest, PiecesMarkStartAndEndAndKeepRepeats) {
    EXPECT_EQ(NgramPieces("fic"), (std::vector<std::string>{"$f", "fi", "ic", "c$"}));
    EXPECT_EQ(NgramPieces("aaa"), (std::vector<std::string>{"$a", "aa", "aa", "a$"}));
    EXPECT_EQ(NgramPieces("ab"), (std::vector<std::string>{"$a", "ab", "b$"}));
    EXPECT_TRUE(NgramPieces("a").empty());
    EXPECT_TRUE(NgramPieces("").empty());
}

class NgramIndexTest : public qvn_test::TagDbFixtureClass {};

TEST_F(NgramIndexTest, StoresOneRowPerPieceWithThePieceCount) {
    NgramFileIndexClass files(Session);
    NgramResourceIndexClass resources(Session);
    files.PersistPieces("a.js", 7, 3, kNgramTypeLetters);
    files.PersistPieces("a.js", 7, 3, kNgramTypeInitials);
    // x has one letter and no initials, so neither call adds a row: the expected rows go from item
    // 7 straight to item 9.
    files.PersistPieces("x", 8, 3, kNgramTypeLetters);
    files.PersistPieces("x", 8, 3, kNgramTypeInitials);
    files.PersistPieces("aaa", 9, 3, kNgramTypeLetters);
    resources.PersistPieces("ABC", 5, 2, kNgramTypeLetters);
    resources.PersistPieces("ABC", 5, 2, kNgramTypeInitials);
    EXPECT_EQ(Rows("SELECT piece, item_id, source_id, item_piece_count, type_id FROM ngram_files ORDER BY rowid"),
              (std::vector<std::string>{"$a|7|3|4|1", "aj|7|3|4|1", "js|7|3|4|1", "s$|7|3|4|1", "$a|7|3|3|2",
                                        "aj|7|3|3|2", "j$|7|3|3|2", "$a|9|3|4|1", "aa|9|3|4|1", "aa|9|3|4|1",
                                        "a$|9|3|4|1"}));
    EXPECT_EQ(Rows("SELECT piece, item_piece_count, type_id FROM ngram_resources ORDER BY rowid"),
              (std::vector<std::string>{"$a|4|1", "ab|4|1", "bc|4|1", "c$|4|1"}));
}

// Held rows are those of plain inserts. In a bulk walk on an empty table
// (piece index deferred) they keep their order, so writing some of them early
// stores the same rows in the same order; otherwise they wait for their sort.
TEST_F(NgramIndexTest, HeldRowsWrittenEarlyInABulkWalkKeepTheirOrder) {
    const std::string columns = "SELECT piece, item_id, source_id, item_piece_count, type_id FROM ";
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back("Index" + std::to_string(i) + "_FileNameClass.php");
        names.push_back(i % 3 == 0 ? "x" : "aaa");
    }
    // One transaction: not one sync to the disk per row.
    Session << "BEGIN";
    // The plain rows go to ngram_files and the held ones to ngram_resources, which must still be
    // empty when its bulk walk begins.
    NgramFileIndexClass plain(Session);
    for (size_t i = 0; i < names.size(); ++i) {
        plain.PersistPieces(names[i], static_cast<int>(i + 1), 3, kNgramTypeLetters);
        plain.PersistPieces(names[i], static_cast<int>(i + 1), 3, kNgramTypeInitials);
    }
    Session << "COMMIT";
    std::vector<std::string> expected = Rows(columns + "ngram_files ORDER BY rowid");
    // The letters of the 40 long names alone give 40 * 22 = 880 rows.
    ASSERT_GT(expected.size(), 400u);

    NgramResourceIndexClass held(Session);
    Session << "BEGIN";
    held.BeginBulk();
    held.HoldRows(true);
    EXPECT_FALSE(held.WriteSomeHeldRows());
    int early = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        held.PersistPieces(names[i], static_cast<int>(i + 1), 3, kNgramTypeLetters);
        held.PersistPieces(names[i], static_cast<int>(i + 1), 3, kNgramTypeInitials);
        if (i % 10 == 9 && held.WriteSomeHeldRows()) {
            ++early;
        }
    }
    // There are 8 chances to write early, at i = 9, 19 and so on to 79. Rows must still be waiting
    // after the last one, so that WriteHeldRows has work left.
    EXPECT_GE(early, 3);
    EXPECT_TRUE(held.HasHeldRows());
    held.WriteHeldRows();
    EXPECT_FALSE(held.HasHeldRows());
    held.EndBulk();
    Session << "COMMIT";
    EXPECT_EQ(Rows(columns + "ngram_resources ORDER BY rowid"), expected);

    // ngram_files is not empty: its piece index stays, the rows are sorted.
    NgramFileIndexClass sorted(Session);
    sorted.BeginBulk();
    sorted.HoldRows(true);
    sorted.PersistPieces("ba", 90, 3, kNgramTypeLetters);
    // ba is held as $b, ba, a$ but stored sorted by piece, so an early write is refused even
    // though rows are waiting.
    EXPECT_FALSE(sorted.WriteSomeHeldRows());
    sorted.WriteHeldRows();
    EXPECT_EQ(Rows("SELECT piece FROM ngram_files WHERE item_id = 90 ORDER BY rowid"),
              (std::vector<std::string>{"$b", "a$", "ba"}));
}

TEST_F(NgramIndexTest, SqlErrorsReachTheCallerAndTheStatementIsPreparedAgain) {
    NgramFileIndexClass files(Session);
    files.PersistPieces("ab", 1, 1, kNgramTypeLetters);
    // Without its statement the next call that has pieces must prepare a new one, which fails on
    // the dropped table.
    files.ReleaseStatement();
    Session << "DROP TABLE ngram_files";
    EXPECT_ANY_THROW(files.PersistPieces("ab", 1, 1, kNgramTypeLetters));
    // Nothing to store: no statement is needed.
    EXPECT_NO_THROW(files.PersistPieces("a", 1, 1, kNgramTypeLetters));
}

}  // namespace
