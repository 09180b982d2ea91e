// The file and trait results over a tags.db written by the real file and PHP
// tag indexes: exact and loose file searches, line filters, CountLines across
// its read buffer, and the trait uses of classes with their aliases.
#include "support/php_tag_db_fixture.h"
#include "project_php/file_tag_result_class.h"

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

using namespace qvn;

namespace {

class FileTagResultTest : public qvn_test::PhpTagFixtureClass {
protected:
    // Runs the search and returns the hits as paths relative to the temporary directory, in result
    // order. A failed Exec gives an empty list, just like a search without hits.
    std::vector<std::string> Found(FileTagResultClass& result) {
        std::vector<std::string> paths;
        if (result.Exec(Session, true)) {
            for (const PhpTagClass& tag : result.MatchesAsTags()) {
                // The extra 1 skips the slash after the directory, which leaves a path such as
                // a/index.php.
                paths.push_back(WxToChar(tag.FullPath).substr(WxToChar(Dir.Path()).size() + 1));
            }
        }
        return paths;
    }

    void WriteBytes(const wxString& path, const std::string& bytes) {
        // Binary mode keeps each CR and LF as given, and opening truncates the file, so the cases
        // can reuse one path.
        std::ofstream(path.ToStdString(), std::ios::binary) << bytes;
    }
};

TEST_F(FileTagResultTest, ExactAndLooseSearches) {
    wxString a = Dir.MakeDir("a");
    wxString b = Dir.MakeDir("b");
    std::vector<wxString> inA = {Dir.Write("a/index.php"), Dir.Write("a/50%_a.php"), Dir.Write("a/50xxa.php"),
                                 Dir.Write("a/it's.php")};
    WalkFiles(a, inA);
    WalkFiles(b, {Dir.Write("b/index.php")});

    FileTagResultClass byName;
    // Line number 0 means no line filter, and an empty directory list means no limit on where the
    // file lies.
    byName.Set(CharToIcu("index.php"), 0, true, {});
    EXPECT_EQ(Found(byName), (std::vector<std::string>{"a/index.php", "b/index.php"}));

    // A full path is found whatever the directories say; a name only in them.
    FileTagResultClass byPath;
    byPath.Set(WxToIcu(inA[0]), 0, true, {wxFileName::DirName(b)});
    EXPECT_EQ(Found(byPath), (std::vector<std::string>{"a/index.php"}));
    FileTagResultClass nameInB;
    nameInB.Set(CharToIcu("index.php"), 0, true, {wxFileName::DirName(b)});
    EXPECT_EQ(Found(nameInB), (std::vector<std::string>{"b/index.php"}));

    FileTagResultClass literal;
    // Percent and underscore are LIKE wildcards in SQL. Unescaped, 50%_a would also match
    // 50xxa.php, with one x for each of them.
    literal.Set(CharToIcu("50%_a"), 0, false, {});
    EXPECT_EQ(Found(literal), (std::vector<std::string>{"a/50%_a.php"}));
    FileTagResultClass quote;
    quote.Set(CharToIcu("it's"), 0, false, {});
    EXPECT_EQ(Found(quote), (std::vector<std::string>{"a/it's.php"}));
    FileTagResultClass hostile;
    hostile.Set(CharToIcu("'; DROP TABLE file_tags; --"), 0, false, {});
    EXPECT_TRUE(Found(hostile).empty());
    // Four files in a and one in b: the table is still there with its rows, so the quoted text was
    // handled as data.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_tags"), 5);
}

TEST_F(FileTagResultTest, LineNumbersDropShorterFiles) {
    wxString root = Dir.MakeDir("p");
    std::string twelve, eleven;
    for (int i = 0; i < 12; ++i) {
        twelve += "x\n";
    }
    for (int i = 0; i < 11; ++i) {
        eleven += "x\n";
    }
    WalkFiles(root, {Dir.Write("p/long.php", twelve), Dir.Write("p/short.php", eleven)});
    FileTagResultClass line12;
    // The loose name matches both files, so the line number decides: a file with exactly 12 lines
    // stays and one with 11 is dropped.
    line12.Set(CharToIcu(".php"), 12, false, {});
    EXPECT_EQ(Found(line12), (std::vector<std::string>{"p/long.php"}));
    FileTagResultClass line0;
    line0.Set(CharToIcu(".php"), 0, false, {});
    EXPECT_EQ(Found(line0).size(), 2u);
}

TEST_F(FileTagResultTest, CountLinesOverTheReadBuffer) {
    wxString path = Dir.Join("lines.txt");
    struct {
        // LF, CR and a CR LF pair each end one line, and text after the last ending is not
        // counted, so the b in the mixed case adds nothing. With 511 letters the CR is byte 512
        // and the LF starts the next read; counting both would give 3 instead of 2. With 510 the
        // pair just fits.
        std::string bytes;
        int lines;
    } cases[] = {
        {"", 0},
        {"a\r\nb\r\n", 2},
        {std::string(511, 'x') + "\r\n" + "b\r\n", 2},  // the CR LF pair split by the buffer
        {std::string(510, 'x') + "\r\n" + "b\r\n", 2},
        {"a\rb\rc\r", 3},
        {"a\n\nb", 2},
        {"a\n\r\n\rb", 3},
        {std::string(10, '\n'), 10},
    };
    for (const auto& c : cases) {
        WriteBytes(path, c.bytes);
        EXPECT_EQ(FileTagResultClass::CountLines(path), c.lines) << c.bytes.size();
    }
    // A file that cannot be opened counts as 0 lines, the same as an empty one.
    EXPECT_EQ(FileTagResultClass::CountLines(Dir.Join("gone.txt")), 0);
    // A FIFO nobody writes to would block the count for good.
    ASSERT_EQ(mkfifo(Dir.Join("pipe.txt").fn_str(), 0600), 0);
    EXPECT_EQ(FileTagResultClass::CountLines(Dir.Join("pipe.txt")), 0);
}

TEST_F(FileTagResultTest, TraitUsesAndTheirAliases) {
    wxString root = Dir.MakeDir("t");
    WalkFiles(root, {Dir.Write("t/a.php",
                               "<?php\ntrait X { function x() {} }\ntrait Y { function y() {} }\n"
                               "class Hello { use X, Y { X::x as abc; Y::y as Bar; X::x as baz; } }\n"
                               "class Plain { use X; }\n")});
    TraitTagResultClass uses;
    // The class is found although its case differs from Hello. The empty alias text sets no
    // filter, so the uses of both X and Y come back.
    uses.Set({CharToIcu("hello")}, UnicodeString(), false, {});
    ASSERT_TRUE(uses.Exec(Session, true));
    std::vector<std::string> rows;
    while (uses.More()) {
        uses.Next();
        std::string aliases;
        for (const UnicodeString& alias : uses.TraitTag.Aliased) {
            aliases += IcuToChar(alias) + ",";
        }
        rows.push_back(IcuToChar(uses.TraitTag.TraitClassName) + ":" + aliases);
    }
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(rows.empty());
    for (const std::string& row : rows) {
        // Each use holds only its own aliases.
        EXPECT_TRUE(row == "X:abc,baz," || row == "Y:Bar,") << row;
    }

    TraitTagResultClass prefix;
    // The alias prefix ignores case: AB finds abc, but not baz or Bar. In the resulting tags the
    // alias is the identifier and the trait is the class name.
    prefix.Set({CharToIcu("Hello")}, CharToIcu("AB"), false, {});
    ASSERT_TRUE(prefix.Exec(Session, true));
    std::vector<PhpTagClass> tags = prefix.MatchesAsTags();
    ASSERT_FALSE(tags.empty());
    for (const PhpTagClass& tag : tags) {
        EXPECT_EQ(IcuToChar(tag.Identifier), "abc");
        EXPECT_EQ(IcuToChar(tag.ClassName), "X");
    }
    TraitTagResultClass longer;
    // The alias must start with the search text, not the other way round, so abcd does not find
    // abc. Exec still succeeds; it is the list of tags that stays empty.
    longer.Set({CharToIcu("Hello")}, CharToIcu("abcd"), false, {});
    ASSERT_TRUE(longer.Exec(Session, true));
    EXPECT_TRUE(longer.MatchesAsTags().empty());

    TraitTagResultClass plain;
    plain.Set({CharToIcu("Plain")}, UnicodeString(), true, {});
    ASSERT_TRUE(plain.Exec(Session, true));
    plain.Next();
    // Plain uses X without aliases, so those that Hello gives to the same trait must not appear
    // here.
    EXPECT_TRUE(plain.TraitTag.Aliased.empty());
}

}  // namespace
