// The detected-tag results on a detectors.db built from the real schema
// script, with rows as detector scripts write them (added with sqlite3).
#include "project/db/sqlite.h"
#include "project/db/sqlite_result_class.h"
#include "project/text/string_conversions.h"
#include "project_php/detected_tag_result_class.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <string>
#include <vector>

using namespace qvn;

namespace {

// Queries a detectors.db with the detected-tag result classes and checks which rows come back. The
// constructor fills the file with the sqlite3 program and then opens Session, on which Finder was
// already constructed. A test gives a result its names with Set, runs it through Finder.Exec and
// walks it with More and Next, reading each row from Tag.
class DetectedTagResultTest : public ::testing::Test {
protected:
    DetectedTagResultTest() : Finder(Session) {
        DbPath = Dir.Join("detectors.db");
        Shell(".read '" + std::string(QVN_SOURCE_DIR) + "/assets/sql/detectors.sql'");
        // The second column is the kind of tag and the last one the source: 1 stands for /p/a/ and
        // 2 for /p/b/.
        Shell("INSERT INTO sources VALUES (1, '/p/a/'), (2, '/p/b/');"
              "INSERT INTO detected_tags VALUES"
              " ('Model::find', 1, 'Model', 'find', 'Model', '\\', 'find($id)', 'Finds', 1, 1),"
              " ('Model::first', 1, 'Model', 'first', '', '\\', 'first()', '', 0, 1),"
              " ('Model::fi~x', 1, 'Model', 'fi~x', '', '\\', '', '', 0, 1),"
              " ('Model::fié', 3, 'Model', 'fié', '', '\\', '', '', 0, 1),"
              " ('Model::fin', 0, 'Model', 'fin', '', '\\', '', '', 0, 1),"
              " ('Model::fix', 2, 'Model', 'fix', '', '\\', '', '', 0, 1),"
              " ('Base::find', 5, 'Base', 'find', '', '\\', '', '', 0, 2),"
              " ('Other::find', 3, 'Other', 'find', NULL, NULL, NULL, NULL, 0, 2);");
        wxString error;
        EXPECT_TRUE(SqliteOpen(Session, DbPath, error)) << error;
    }

    // The arguments go to sqlite3 as an array, so no shell interprets the quotes in the SQL. With
    // -bail the program stops at the first error and returns a nonzero code, which the assertion
    // catches.
    void Shell(const std::string& command) {
        std::string db = DbPath.ToStdString();
        const char* argv[] = {"sqlite3", "-bail", db.c_str(), command.c_str(), nullptr};
        ASSERT_EQ(wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS), 0) << command;
    }

    // Takes the near-match results too, as they derive from this type. A failed Exec gives the
    // same empty list as a query without matches.
    std::vector<std::string> Keys(DetectedTagExactMemberResultClass& result) {
        std::vector<std::string> keys;
        if (Finder.Exec(result)) {
            while (result.More()) {
                result.Next();
                keys.push_back(IcuToChar(result.Tag.Key));
            }
        }
        return keys;
    }

    static std::vector<UnicodeString> Names(std::initializer_list<const char*> names) {
        std::vector<UnicodeString> list;
        for (const char* name : names) {
            list.push_back(CharToIcu(name));
        }
        return list;
    }

    qvn_test::TempDirClass Dir{"detected"};
    wxString DbPath;
    soci::session Session;
    SqliteFinderClass Finder;
};

TEST_F(DetectedTagResultTest, CountsEveryRow) {
    DetectedTagTotalCountResultClass count;
    ASSERT_TRUE(Finder.Exec(count));
    // Every kind counts, including the class row fin and the function row fix that member searches
    // leave out.
    EXPECT_EQ(count.GetTotalCount(), 8);
}

TEST_F(DetectedTagResultTest, ExactMembersOfAClassAndItsParent) {
    DetectedTagExactMemberResultClass result;
    result.Set(Names({"model", "Base"}), CharToIcu("FIND"), {});
    // Keys keep the case they were given; the comparison in the query ignores it, so "model::FIND"
    // finds Model::find.
    EXPECT_EQ(result.Keys, (std::vector<std::string>{"model::FIND", "Base::FIND"}));
    ASSERT_TRUE(Finder.Exec(result));
    result.Next();
    // Base comes first although model was named first: the rows do not follow the order of the
    // names.
    EXPECT_EQ(IcuToChar(result.Tag.Key), "Base::find");
    EXPECT_EQ(result.Tag.Type, PhpTagClass::CLASS_CONSTANT);
    result.Next();
    EXPECT_EQ(IcuToChar(result.Tag.Key), "Model::find");
    EXPECT_EQ(IcuToChar(result.Tag.Identifier), "find");
    EXPECT_EQ(IcuToChar(result.Tag.ReturnType), "Model");
    EXPECT_EQ(IcuToChar(result.Tag.Signature), "find($id)");
    EXPECT_EQ(IcuToChar(result.Tag.Comment), "Finds");
    EXPECT_TRUE(result.Tag.IsStatic);
    EXPECT_FALSE(result.More());

    // NULL texts read as empty.
    DetectedTagExactMemberResultClass other;
    other.Set(Names({"Other"}), CharToIcu("find"), {});
    ASSERT_TRUE(Finder.Exec(other));
    other.Next();
    EXPECT_TRUE(other.Tag.Signature.isEmpty());
}

TEST_F(DetectedTagResultTest, PrefixFindsMembersGoingOnWithAnyCharacter) {
    DetectedTagNearMatchMemberResultClass result;
    result.Set(Names({"Model"}), CharToIcu("fi"), {});
    EXPECT_EQ(result.RangeCount, 1);
    // fin is a class row and fix a function row: never members; a tilde or an
    // accented letter after the prefix is still a member going on from it.
    EXPECT_EQ(Keys(result), (std::vector<std::string>{"Model::find", "Model::first", "Model::fi~x", "Model::fié"}));
    // The key compares without case: an upper-case prefix bounds the same range.
    DetectedTagNearMatchMemberResultClass upper;
    upper.Set(Names({"MODEL"}), CharToIcu("FI"), {});
    EXPECT_EQ(Keys(upper).size(), 4u);
}

TEST(PrefixSuccessorTest, RaisesTheLastByteOfTheFoldedText) {
    // The text is folded to "a::fi" and its last byte raised from i to j. Keys from "a::fi" up to
    // but not including "a::fj" are exactly those that begin with the prefix.
    EXPECT_EQ(PrefixSuccessor("A::fi"), "a::fj");
    // Folding comes first: Z becomes z, 0x7A, and the next byte 0x7B is the brace.
    EXPECT_EQ(PrefixSuccessor("A::Z"), "a::{");
    EXPECT_EQ(PrefixSuccessor("A::\xC3\xA9"), "a::\xC3\xAA");
    // 0xFF cannot be raised, so both are dropped and the a before them becomes b.
    EXPECT_EQ(PrefixSuccessor("a\xFF\xFF"), "b");
}

TEST_F(DetectedTagResultTest, SourceDirectoriesFilter) {
    DetectedTagNearMatchMemberResultClass result;
    result.Set(Names({"Model", "Base", "Other"}), CharToIcu("f"), {wxFileName::DirName("/p/b")});
    // The Model rows belong to source 1, /p/a/, and drop out.
    EXPECT_EQ(Keys(result), (std::vector<std::string>{"Base::find", "Other::find"}));

    DetectedTagExactMemberResultClass all;
    // An empty directory list means no filter, so all three find members come back.
    all.Set(Names({"Model", "Base", "Other"}), CharToIcu("find"), {});
    EXPECT_EQ(Keys(all).size(), 3u);
}

TEST_F(DetectedTagResultTest, HostileTextsMatchLiterally) {
    // % and _ are wildcards of LIKE, and a quote ends an SQL string. Taken as plain text, none of
    // them begins a key.
    for (const char* text : {"'; DROP TABLE detected_tags; --", "%", "_", "^"}) {
        DetectedTagNearMatchMemberResultClass near;
        near.Set(Names({text}), CharToIcu(text), {});
        EXPECT_TRUE(Keys(near).empty()) << text;
    }
    DetectedTagTotalCountResultClass count;
    ASSERT_TRUE(Finder.Exec(count));
    // Still eight rows, so the DROP TABLE in the first text was not executed.
    EXPECT_EQ(count.GetTotalCount(), 8);
}

}  // namespace
