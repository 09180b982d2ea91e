// The word tokenizer, the token index and its prefix query on a real tags.db
// and real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <fstream>

#include "project/index/file_tags.h"
#include "project/files/file_types.h"
#include "project/text/string_conversions.h"
#include "project/index/token_index_class.h"
#include "support/temp_dir.h"
#include "support/tag_db_fixture.h"

using namespace qvn;

namespace {

// Cuts texts into words and follows those words through walks, editor texts, prefix queries and
// deletions to the rows of token_tags. Words drives the tokenizer alone, without a database, and
// one later test uses its result as the measure for what the index stores. The TokenIndexTest
// cases each work with one Index on the fixture's Session: WalkFiles puts files in from disk,
// UpdateFileContents replaces the words of one file id, and Tokens or Prefix reads the result.
// Since an update goes by file id, those tests first walk or persist the file to get one.
std::vector<std::string> Words(const UnicodeString& text) {
    WordTokenizerClass tokenizer;
    std::vector<std::string> words;
    // An empty text is refused by OpenString, so it ends here with no words.
    if (!tokenizer.OpenString(text)) {
        return words;
    }
    UnicodeString word;
    while (tokenizer.More()) {
        // A NextToken that finds no word adds nothing and does not end the loop; only More does.
        if (tokenizer.NextToken(word)) {
            words.push_back(IcuToChar(word));
        }
    }
    return words;
}

// A $ or @ can only start a word, so $$a gives $ and $a, and @@@ gives three words. Digits may
// follow but not start one: 9lives gives lives, and 42 gives nothing. Bytes outside ASCII
// separate. Words of one or two characters come out here as well; it is the index that leaves them
// out.
TEST(WordTokenizerTest, SplitsTextIntoWords) {
    struct Case {
        const char* Text;
        std::vector<std::string> Words;
    } cases[] = {
        {"color #fff $var @media x1 ab", {"color", "fff", "$var", "@media", "x1", "ab"}},
        {"$$a", {"$", "$a"}},
        {"foo-bar", {"foo", "bar"}},
        {"9lives 42", {"lives"}},
        {"na\xc3\xafve", {"na", "ve"}},
        {"abc", {"abc"}},
        {"a_b9 __x", {"a_b9", "__x"}},
        {"@@@", {"@", "@", "@"}},
        {"", {}},
        {"  \t\n", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Words(CharToIcu(c.Text)), c.Words) << c.Text;
    }
    // A NUL inside a text separates words.
    UnicodeString withNul("ab");
    // The NUL is appended as a UChar because a char literal would end at it, and cde would never
    // get into the text.
    withNul.append(UChar(0)).append("cde");
    EXPECT_EQ(Words(withNul), (std::vector<std::string>{"ab", "cde"}));
}

TEST(WordTokenizerTest, WithoutInputThereIsNothing) {
    WordTokenizerClass tokenizer;
    UnicodeString word;
    EXPECT_FALSE(tokenizer.More());
    EXPECT_FALSE(tokenizer.NextToken(word));
    EXPECT_FALSE(tokenizer.OpenString(UnicodeString()));
    EXPECT_FALSE(tokenizer.OpenFile("/no/such/file.css"));
    EXPECT_FALSE(tokenizer.More());
    // A FIFO nobody writes to would block the read for good: refused.
    qvn_test::TempDirClass dir("tokenizer");
    const wxString fifo = dir.Join("pipe.css");
    // Nothing opens the other end of the pipe, so even a plain blocking open for reading would
    // wait here, before any read.
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0600), 0);
    EXPECT_FALSE(tokenizer.OpenFile(fifo));
    EXPECT_FALSE(tokenizer.More());
}

class TokenIndexTest : public qvn_test::TagDbFixtureClass {
protected:
    // The wildcards decide which files a walk reads. With the non-PHP extensions only, a .php file
    // gets words through UpdateFileContents but not through Walk.
    TokenIndexTest() : Index(Session) { Index.Wildcards = FileTypeClass().GetNonPhpFileExtensions(); }

    // One call is one whole walk of one source. Only the files named are visited; the root itself
    // is not searched, so a test controls exactly what the index sees.
    void WalkFiles(const wxString& root, const std::vector<wxString>& files) {
        Index.BeginIndex(root);
        for (const wxString& file : files) {
            Index.Walk(file);
        }
        Index.EndIndex();
    }

    // The order is by bytes: $ and @ come before capitals, and capitals before small letters, as
    // in $user, User, new. There is no DISTINCT, so a word stored for two files is listed twice.
    std::vector<std::string> Tokens() { return Rows("SELECT token FROM token_tags ORDER BY token"); }

    // Sets access and modification time to the same whole second, so a test can change a text
    // without changing its time. A failed assertion leaves only this helper, not the test.
    static void SetModified(const wxString& path, time_t seconds) {
        struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimes(path.fn_str(), times), 0);
    }

    // Keeps the order in which the query gives the words. A query that cannot run gives an empty
    // list, the same as one without matches.
    std::vector<std::string> Prefix(const std::string& prefix, const std::vector<wxFileName>& dirs, bool doLimit) {
        TokenResultClass result;
        result.Set(prefix, dirs);
        std::vector<std::string> tokens;
        if (result.Exec(Session, doLimit)) {
            while (result.More()) {
                result.Next();
                tokens.push_back(result.Token);
            }
        }
        return tokens;
    }

    // Works on the Session of the base fixture, which is built before this member and outlives it.
    TokenIndexClass Index;
};

// x1 and ab have two bytes and are dropped, the second color adds no row, and #fff is stored as
// fff. The PHP file and README match no wildcard and get no file row either, hence the count of 1.
TEST_F(TokenIndexTest, AStyleSheetStoresItsWordsOfThreeBytesOrMoreOnce) {
    wxString root = Dir.MakeDir("p");
    wxString css = Dir.Write("p/a.css", "color #fff $var @media x1 ab color");
    WalkFiles(root, {css, Dir.Write("p/b.php", "phpword"), Dir.Write("p/README", "readme")});
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"$var", "@media", "color", "fff"}));
    FileTagClass tag;
    ASSERT_TRUE(FileTagByFullPathExact(Session, css, tag));
    EXPECT_TRUE(tag.IsParsed);
    EXPECT_FALSE(tag.IsNew);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags"), 1);
}

TEST_F(TokenIndexTest, AFileWithoutExtensionIsReadWhenAListNamesIt) {
    wxString root = Dir.MakeDir("p");
    // The entry is in small letters and still matches README. The hidden file stays out although
    // its extension is in the list.
    Index.Wildcards.push_back("readme");
    WalkFiles(root, {Dir.Write("p/README", "readme words"), Dir.Write("p/.hidden.css", "hidden")});
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"readme", "words"}));
}

TEST_F(TokenIndexTest, AnUnchangedFileIsNotReadAgainAChangedOneIs) {
    wxString root = Dir.MakeDir("p");
    wxString js = Dir.Write("p/a.js", "alpha beta");
    SetModified(js, 1600000000);
    WalkFiles(root, {js});
    // The temporary stream is closed at the end of this statement. The text is therefore on disk
    // before SetModified runs; a later flush would change the time again.
    std::ofstream(js.fn_str()) << "gamma";
    SetModified(js, 1600000000);
    WalkFiles(root, {js});
    // The new text is shorter than the old one and still not read: with an equal modification
    // time, a different size does not count as a change.
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"alpha", "beta"}));
    SetModified(js, 1600000001);
    WalkFiles(root, {js});
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"gamma"}));
}

TEST_F(TokenIndexTest, AFileThatCannotBeOpenedKeepsItsWords) {
    wxString root = Dir.MakeDir("p");
    wxString js = Dir.Write("p/a.js", "alpha beta");
    WalkFiles(root, {js});
    // The file has a row and words but is gone from the disk. A walk that cannot open it must not
    // take that for an empty text.
    ASSERT_TRUE(wxRemoveFile(js));
    WalkFiles(root, {js});
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(TokenIndexTest, AnEditorTextOfAPhpFileReplacesItsWordsAndMarksItUnparsed) {
    wxString root = Dir.MakeDir("p");
    wxString js = Dir.Write("p/a.js", "alpha");
    WalkFiles(root, {js});
    FileTagClass tag;
    ASSERT_TRUE(FileTagByFullPathExact(Session, js, tag));
    // The walk would skip a .php file, so its row is made by hand; FileTagPersist fills in the
    // FileId that the update needs.
    FileTagClass php;
    php.FullPath = root + "/b.php";
    php.IsNew = false;
    ASSERT_TRUE(FileTagPersist(Session, php, 1));
    EXPECT_TRUE(Index.UpdateFileContents(1, php.FileId, "<?php $user = new User(); ?>"));
    EXPECT_TRUE(Index.UpdateFileContents(1, tag.FileId, "omega"));
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"$user", "User", "new", "omega", "php"}));
    // The file on disk keeps its time, so the cleared IsParsed is what makes the next walk read it
    // again and put alpha back in place of omega.
    ASSERT_TRUE(FileTagByFullPathExact(Session, js, tag));
    EXPECT_FALSE(tag.IsParsed);
    // The next walk reads the disk text again.
    WalkFiles(root, {js});
    EXPECT_EQ(Rows("SELECT token FROM token_tags WHERE file_tag_id = " + std::to_string(tag.FileId)),
              (std::vector<std::string>{"alpha"}));
}

TEST_F(TokenIndexTest, EditorTextsWriteOnlyTheWordsThatCameOrWent) {
    wxString root = Dir.MakeDir("p");
    wxString a = Dir.Write("p/a.css", "shared alpha");
    wxString b = Dir.Write("p/b.css", "shared beta");
    WalkFiles(root, {a, b});
    FileTagClass tag;
    ASSERT_TRUE(FileTagByFullPathExact(Session, a, tag));
    int source = static_cast<int>(Count("SELECT source_id FROM sources"));
    const std::string words = "SELECT token FROM token_tags WHERE file_tag_id = " + std::to_string(tag.FileId) +
                              " ORDER BY token";
    // Each step starts from the words the step before left. The second one removes alpha and
    // shared, keeps gamma and adds delta once; the last one starts from no words at all.
    struct {
        const char* text;
        std::vector<std::string> words;
    } steps[] = {
        {"shared alpha gamma", {"alpha", "gamma", "shared"}},
        {"gamma delta delta", {"delta", "gamma"}},
        {"", {}},
        {"shared again", {"again", "shared"}},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(Index.UpdateFileContents(source, tag.FileId, CharToIcu(step.text))) << step.text;
        EXPECT_EQ(Rows(words), step.words) << step.text;
    }
    // The other file's words stay whatever this one's text holds.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM token_tags WHERE token IN ('shared', 'beta') AND file_tag_id <> " +
                    std::to_string(tag.FileId)),
              2);
}

TEST_F(TokenIndexTest, AnEditorTextStoresTheWordsTheTokenizerReadsInIt) {
    // The tokenizer's edge cases, a NUL, repeated words and thousands of
    // distinct ones: the update reads the text itself, not through the tokenizer.
    UnicodeString text = CharToIcu("color #fff $var @media x1 ab $$abc foo-bar 9lives na\xc3\xafvety a_b9 __x @@@ ");
    text.append(UChar(0)).append(CharToIcu("after_nul zz9 "));
    // i % 2500 repeats the first 500 words, so 3000 words hold 2500 distinct ones. Every third is
    // followed by a line break instead of a space.
    for (int i = 0; i < 3000; ++i) {
        text.append(CharToIcu(("word" + std::to_string(i % 2500) + (i % 3 ? " " : "\n")).c_str()));
    }
    std::vector<std::string> expected;
    for (const std::string& word : Words(text)) {
        // The index's own rules are applied to the tokenizer's output: at least three bytes, and
        // each word once per file. unique drops only neighbours, so the sort has to come first.
        if (word.size() > 2) {
            expected.push_back(word);
        }
    }
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    ASSERT_GT(expected.size(), 2500u);
    FileTagClass tag;
    tag.FullPath = Dir.MakeDir("p") + "/a.txt";
    tag.IsNew = false;
    ASSERT_TRUE(FileTagPersist(Session, tag, 1));
    EXPECT_TRUE(Index.UpdateFileContents(1, tag.FileId, text));
    EXPECT_EQ(Rows("SELECT token FROM token_tags ORDER BY token"), expected);
}

TEST_F(TokenIndexTest, APrefixQueryOverTwoSourcesGivesEachWordOnce) {
    wxString one = Dir.MakeDir("one");
    wxString two = Dir.MakeDir("two");
    wxString three = Dir.MakeDir("three");
    WalkFiles(one, {Dir.Write("one/a.css", "color colour cold")});
    WalkFiles(two, {Dir.Write("two/b.css", "color collar cab")});
    WalkFiles(three, {Dir.Write("three/c.css", "colt")});
    std::vector<wxFileName> dirs = {wxFileName::DirName(one), wxFileName::DirName(two)};
    // color is in both sources and comes once, cab lacks the prefix, and colt belongs to the third
    // source, so it appears only when no directories are given.
    EXPECT_EQ(Prefix("col", dirs, true), (std::vector<std::string>{"cold", "collar", "color", "colour"}));
    EXPECT_EQ(Prefix("col", {}, true), (std::vector<std::string>{"cold", "collar", "color", "colour", "colt"}));
    std::string many;
    for (int i = 0; i < 120; ++i) {
        many += "word" + std::to_string(i) + " ";
    }
    WalkFiles(one, {Dir.Write("one/many.txt", many)});
    // With the limit on, 100 of the 120 matching words come back.
    EXPECT_EQ(Prefix("word", {}, true).size(), 100u);
    EXPECT_EQ(Prefix("word", {}, false).size(), 120u);
}

TEST_F(TokenIndexTest, DeleteSourceKeepsTheWordsOfFilesAnotherSourceHolds) {
    wxString outer = Dir.MakeDir("p");
    wxString inner = Dir.MakeDir("p/lib");
    wxString shared = Dir.Write("p/lib/shared.css", "shared");
    wxString own = Dir.Write("p/own.css", "own");
    WalkFiles(outer, {shared, own});
    int innerId = 0;
    // Links the shared file to a second source by hand, so that deleting the outer one leaves the
    // file with an owner.
    ASSERT_TRUE(FileTagPersistSource(Session, inner, innerId));
    FileTagClass tag;
    ASSERT_TRUE(FileTagByFullPathExact(Session, shared, tag));
    Session << "INSERT INTO file_tags_sources(file_tag_id, source_id) VALUES(?, ?)", soci::use(tag.FileId),
        soci::use(innerId);
    EXPECT_TRUE(Index.DeleteSource(wxFileName::DirName(outer)));
    // The row of shared was stored by the outer walk and now names the inner source, while own had
    // no other source and lost its words. An unknown directory gives false.
    EXPECT_EQ(Rows("SELECT token, source_id FROM token_tags"),
              (std::vector<std::string>{"shared|" + std::to_string(innerId)}));
    EXPECT_FALSE(Index.DeleteSource(wxFileName::DirName("/no/such")));
}

TEST_F(TokenIndexTest, DeletionsByDirectoryAndFile) {
    wxString root = Dir.MakeDir("p");
    wxString a = Dir.Write("p/src/a.css", "alpha");
    wxString b = Dir.Write("p/b.css", "beta");
    wxString c = Dir.Write("p/c.css", "gamma");
    WalkFiles(root, {a, b, c});
    EXPECT_TRUE(Index.DeleteDirectories({wxFileName::DirName(root + "/src")}));
    EXPECT_TRUE(Index.DeleteFromFile(b));
    // A path without a file row deletes nothing and returns false.
    EXPECT_FALSE(Index.DeleteFromFile(root + "/never.css"));
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"gamma"}));
    EXPECT_TRUE(Index.WipeAll());
    EXPECT_TRUE(Tokens().empty());
}

TEST_F(TokenIndexTest, BinaryBrokenAndHugeFilesGiveWordsOrNone) {
    wxString root = Dir.MakeDir("p");
    std::string binary;
    // 7919 is odd, so the 4096 steps run through all 256 byte values 16 times, NUL included.
    for (int i = 0; i < 4096; ++i) {
        binary += static_cast<char>((i * 7919) % 256);
    }
    std::string nuls = std::string("before") + std::string(100, '\0') + "after";
    // Invalid UTF-8 in a text that is otherwise plain: read in a single-byte charset.
    std::string invalidUtf8 = "the good old text \xc3( of a word list, \xed\xa0\x80 and more text\n";
    std::string huge;
    huge.reserve(10 * 1024 * 1024 + 64);
    // The piece has 31 bytes, so the loop stops at 338251 * 31 = 10485781 bytes, 21 past 10 MiB.
    // The reserve leaves room for that and for the last word.
    while (huge.size() < 10 * 1024 * 1024) {
        huge += "var someName = otherName + 42; ";
    }
    // Past the editor's limit the file is read in blocks: the last block's
    // words count too.
    huge += "finalWord";
    WalkFiles(root, {Dir.Write("p/bin.txt", binary), Dir.Write("p/nul.txt", nuls), Dir.Write("p/bad.txt", invalidUtf8),
                     Dir.Write("p/huge.js", huge), Dir.Write("p/empty.css", "")});
    std::vector<std::string> tokens = Tokens();
    for (const char* word : {"before", "after", "good", "word", "someName", "otherName", "var", "finalWord"}) {
        EXPECT_NE(std::find(tokens.begin(), tokens.end(), word), tokens.end()) << word;
    }
    // The binary and the empty file count as parsed too, whatever words they gave.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags WHERE is_parsed = 1"), 5);
}

TEST_F(TokenIndexTest, AMissingTableIsReportedAndTheNextFileStillIndexed) {
    wxString root = Dir.MakeDir("p");
    // Renaming instead of dropping lets the same table come back for the second walk. That walk
    // must store alpha too, so the failed one may not leave a.css marked as done.
    Session << "ALTER TABLE token_tags RENAME TO kept";
    WalkFiles(root, {Dir.Write("p/a.css", "alpha")});
    Session << "ALTER TABLE kept RENAME TO token_tags";
    WalkFiles(root, {Dir.Write("p/a.css", "alpha"), Dir.Write("p/b.css", "beta")});
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_TRUE(Prefix("x", {}, true).empty());
}

}  // namespace
