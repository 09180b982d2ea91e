// The PHP tag writer against golden files: each tests/data/php_tags/NAME.php
// is indexed by dabrin 5.4 and its rows are compared with NAME.tags. Run with
// QVN_REGENERATE_TAGS=1 to rewrite the .tags files (review their diff).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/php_tag_db_fixture.h"
#include "project/text/string_conversions.h"

using namespace qvn;
using namespace qvn_test;

namespace {

// Turns what the index stored for a PHP file into plain text and compares it with a recorded file,
// then checks rules of the writer that are easier to see in isolation. Some tests walk real files,
// while others call the parser callbacks directly between BeginIndex and EndIndex. Direct calls
// need that frame and a current file, because the rows take their file and source ids from it.
// Trait uses are collected first and written by PersistTraits, so aliases found after a use can
// still join its row.
class PhpIndexWriterTest : public PhpTagFixtureClass {
protected:
    // The section headings stay even when a table has no rows, so a missing section shows up in
    // the golden comparison as an empty one. Row order comes from the fixture's queries and is
    // part of the comparison.
    std::string Dump() {
        std::string text = "resources:\n";
        for (const std::string& row : Resources()) {
            text += row + "\n";
        }
        text += "traits:\n";
        for (const std::string& row : Traits()) {
            text += row + "\n";
        }
        text += "ngrams:\n";
        for (const std::string& row : NgramItems()) {
            text += row + "\n";
        }
        return text;
    }
};

// The parameter is the base name shared by the .php input and its .tags file.
class PhpIndexGoldenTest : public PhpIndexWriterTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PhpIndexGoldenTest, RowsMatchTheGoldenFile) {
    std::string base = std::string(QVN_TEST_DATA_DIR) + "/php_tags/" + GetParam();
    wxString php = wxString::FromUTF8(base + ".php");
    WalkFiles(wxString::FromUTF8(QVN_TEST_DATA_DIR "/php_tags/"), {php});
    std::string actual = Dump();
    // In this mode the file is written before it is read back, so the comparison below passes on
    // the new content.
    if (std::getenv("QVN_REGENERATE_TAGS")) {
        // The temporary stream closes at the end of the statement, which flushes the text before
        // the same file is opened for reading.
        std::ofstream(base + ".tags") << actual;
    }
    std::ifstream in(base + ".tags");
    ASSERT_TRUE(in) << base << ".tags";
    std::stringstream expected;
    // Reads the file in one go with its line breaks untouched, so a missing final newline also
    // counts as a difference.
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str());
    EXPECT_EQ(OrphanNgrams(), 0);
    // Every row carries the file's and the source's ids.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE file_tag_id <> " + std::to_string(FileId(php)) +
                    " OR source_id <= 0"),
              0);
}

INSTANTIATE_TEST_SUITE_P(Golden, PhpIndexGoldenTest, ::testing::Values("namespaced", "global", "broken"));

TEST_F(PhpIndexWriterTest, CallbacksOutsideARunStoreNothing) {
    // Neither BeginIndex nor SetCurrentFile has been called, so there is no file to attach a tag
    // to and the callbacks must drop it quietly.
    PhpIndex.ClassFound(CharToIcu("\\"), CharToIcu("A"), CharToIcu("class A"), "", "", "", 1);
    PhpIndex.FunctionFound(CharToIcu("\\"), CharToIcu("f"), CharToIcu("function f()"), "", "", 1, false);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ngram_resources"), 0);
}

TEST_F(PhpIndexWriterTest, TraitRulesWithoutAUseAndRepeatedUsesAddNothing) {
    PhpIndex.BeginIndex(Dir.Path());
    // The first argument is the source id and the second the file id, as the last query of this
    // test confirms.
    PhpIndex.SetCurrentFile(1, 7);
    const UnicodeString ns = CharToIcu("\\First\\Child"), cls = CharToIcu("Hello");
    // No use of "Nope" has been reported for this class, so the alias and the insteadof rule have
    // nothing to attach to and must not create a row themselves.
    PhpIndex.TraitAliasFound(ns, cls, CharToIcu("Nope"), CharToIcu("m"), CharToIcu("alias"), 1);
    PhpIndex.TraitInsteadOfFound(ns, cls, CharToIcu("Nope"), CharToIcu("m"), {CharToIcu("X")});
    PhpIndex.TraitUseFound(ns, cls, CharToIcu("Greeting"));
    // Repeating a use must neither add a second entry nor reset the first.
    PhpIndex.TraitUseFound(ns, cls, CharToIcu("Greeting"));
    PhpIndex.TraitUseFound(ns, cls, CharToIcu("\\Greeting"));
    // Both aliases name the same class and trait, so they gather in one list and come out as
    // "hello,howdy" in a single column.
    PhpIndex.TraitAliasFound(ns, cls, CharToIcu("Greeting"), CharToIcu("m"), CharToIcu("hello"), 1);
    PhpIndex.TraitAliasFound(ns, cls, CharToIcu("Greeting"), CharToIcu("m"), CharToIcu("howdy"), 1);
    // Writes the collected uses, and has to run before EndIndex closes the run.
    PhpIndex.PersistTraits();
    PhpIndex.EndIndex();
    EXPECT_EQ(Traits(), (std::vector<std::string>{
                            "\\First\\Child\\Hello|Hello|\\First\\Child|Greeting|\\|hello,howdy|",
                            "Hello|Hello|\\First\\Child|Greeting|\\|hello,howdy|",
                            // "\Greeting" is its own use; the same trait, so the rows are ignored.
                        }));
    // Counting with both ids shows that the two rows above carry the values given to
    // SetCurrentFile.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM trait_resources WHERE file_tag_id = 7 AND source_id = 1"), 2);
}

TEST_F(PhpIndexWriterTest, EachFileStoresItsOwnNamespaceRow) {
    wxString a = Dir.Write("src/a.php", "<?php\nnamespace App;\nclass A {}\nclass B {}\n");
    wxString b = Dir.Write("src/b.php", "<?php\nnamespace App;\nfunction f() {}\n");
    WalkFiles(Dir.Join("src/"), {a, b});
    // Both files give a row with the same key, so the key alone does not make a namespace row
    // unique. a.php declares two classes in the namespace and still gets one row for it.
    EXPECT_EQ(Rows("SELECT file_tag_id FROM resources WHERE type = 6 AND key = '\\App' ORDER BY file_tag_id"),
              (std::vector<std::string>{std::to_string(FileId(a)), std::to_string(FileId(b))}));
    // Deleting one declaring file leaves the namespace to the other.
    ASSERT_TRUE(PhpIndex.DeleteFromFile(a));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE type = 6 AND key = '\\App'"), 1);
}

TEST_F(PhpIndexWriterTest, TwoTextsInOneRunKeepTheirOwnTraitUses) {
    wxString a = Dir.Write("src/a.php", "<?php\nclass A { use T; }\n");
    wxString b = Dir.Write("src/b.php", "<?php\nclass B { use T; }\n");
    WalkFiles(Dir.Join("src/"), {a, b});
    // The rowid follows the order of insertion. Uses left over from a.php would appear again under
    // the id of b.php, giving more than these four rows.
    EXPECT_EQ(Rows("SELECT key, file_tag_id FROM trait_resources ORDER BY rowid"),
              (std::vector<std::string>{"\\A|" + std::to_string(FileId(a)), "A|" + std::to_string(FileId(a)),
                                        "\\B|" + std::to_string(FileId(b)), "B|" + std::to_string(FileId(b))}));
}

}  // namespace
