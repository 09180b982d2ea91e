// The reduced forms and pieces of names, and what PersistPieces stores.
#include <gtest/gtest.h>

#include "project/ngram_index_class.h"
#include "tag_db_fixture.h"

using namespace qvn;

namespace {

// Follows a name on its way to database rows: it is reduced to its letters or its initials, the
// reduced form is cut into overlapping two-character pieces, and the pieces are stored as rows.
// The first two tests check the text functions alone, and the others read back what reached the
// tables. A form of fewer than two characters has no pieces, so it leaves no rows.
TEST(NgramFormTest, ReducedFormsOfNames) {
    struct Case {
        const char* Name;
        // Digits, separators and non-ASCII bytes drop out and the rest is lower-cased:
        // "File_Index-2.php" gives "fileindexphp".
        const char* Letters;
        // A digit that starts a part counts here, hence the 2 in "fi2p". The result can be empty
        // although the letters are not, as for "abc" and "ABC".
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
        // 3 is neither of the two form types, and an unknown type gives an empty form.
        EXPECT_EQ(NgramReducedForm(c.Name, 3), "") << c.Name;
    }
}

TEST(NgramFormTest, PiecesMarkStartAndEndAndKeepRepeats) {
    // A form of n characters, from two upwards, gives n + 1 pieces: here 3 characters and 4
    // pieces.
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
    files.PersistPieces("x", 8, 3, kNgramTypeLetters);
    files.PersistPieces("x", 8, 3, kNgramTypeInitials);
    // The repeated "aa" is stored twice, and the piece count of 4 includes both.
    files.PersistPieces("aaa", 9, 3, kNgramTypeLetters);
    resources.PersistPieces("ABC", 5, 2, kNgramTypeLetters);
    resources.PersistPieces("ABC", 5, 2, kNgramTypeInitials);
    // The row ids follow the order of insertion, so this also checks the order of the pieces. "x"
    // (item 8) leaves no rows in either form.
    EXPECT_EQ(Rows("SELECT piece, item_id, source_id, item_piece_count, type_id FROM ngram_files ORDER BY rowid"),
              (std::vector<std::string>{"$a|7|3|4|1", "aj|7|3|4|1", "js|7|3|4|1", "s$|7|3|4|1", "$a|7|3|3|2",
                                        "aj|7|3|3|2", "j$|7|3|3|2", "$a|9|3|4|1", "aa|9|3|4|1", "aa|9|3|4|1",
                                        "a$|9|3|4|1"}));
    EXPECT_EQ(Rows("SELECT piece, item_piece_count, type_id FROM ngram_resources ORDER BY rowid"),
              (std::vector<std::string>{"$a|4|1", "ab|4|1", "bc|4|1", "c$|4|1"}));
}

TEST_F(NgramIndexTest, SqlErrorsReachTheCallerAndTheStatementIsPreparedAgain) {
    NgramFileIndexClass files(Session);
    files.PersistPieces("ab", 1, 1, kNgramTypeLetters);
    // After the release the next store has to prepare its statement again, and that is where the
    // missing table shows.
    files.ReleaseStatement();
    Session << "DROP TABLE ngram_files";
    EXPECT_ANY_THROW(files.PersistPieces("ab", 1, 1, kNgramTypeLetters));
    // Nothing to store: no statement is needed.
    EXPECT_NO_THROW(files.PersistPieces("a", 1, 1, kNgramTypeLetters));
}

}  // namespace
