// The finder list over the three databases: a tags.db written by the real
// indexes from small PHP files, the real php.db of the build, and a
// detectors.db from its schema script with rows added by sqlite3.
#include "support/php_tag_db_fixture.h"
#include "project/files/assets.h"
#include "project_php/tag_finder_list_class.h"

#include <wx/utils.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace qvn;

namespace {

// Asks the finder list questions whose answers lie in three databases at once: project classes in
// tags.db, native ones in php.db and return types in detectors.db. The constructor fills the first
// by walking two PHP files and the third by running the sqlite3 program; OpenAll then opens all
// three on a list. The PHP sources are built around awkward cases, such as classes and traits that
// refer to each other in a circle. Other tests leave databases closed, missing or unreadable and
// expect empty answers.
class TagFinderListTest : public qvn_test::PhpTagFixtureClass {
protected:
    TagFinderListTest() {
        Root = Dir.MakeDir("src");
        // ArrayObject is not defined in these files, so Foo's parent can be found only in php.db.
        // Cycle1 and Cycle2 extend each other, Self extends itself, and T1 and T2 use each other,
        // so a walk without a stopping rule would not end.
        Files = {Dir.Write("src/a.php",
                           "<?php\n"
                           "class Foo extends ArrayObject { /** @return Foo */ function bar() {} use T1; }\n"
                           "class Child extends Foo {}\n"
                           "class Cycle1 extends Cycle2 {}\nclass Cycle2 extends Cycle1 {}\n"
                           "class Self extends Self {}\n"
                           "trait T1 { use T2; function t1() {} }\ntrait T2 { use T1; }\n"
                           "class Aliased { use T1 { T1::t1 as myAlias; } }\n"),
                 Dir.Write("src/lib.php", "<?php\nnamespace App;\nclass Model {}\n")};
        WalkFiles(Root, Files);
        DetectorDb = wxFileName(Dir.Join("detectors.db"));
        // The schema must be in place before the rows go in.
        Shell(".read '" + std::string(QVN_SOURCE_DIR) + "/assets/sql/detectors.sql'");
        // The values are given by position and so depend on the column order of the schema. The
        // detected return type of Foo::bar differs from the Foo in its doc comment, which lets a
        // test see which one was used.
        Shell("INSERT INTO sources VALUES (1, '" + WxToChar(Root) + "/');"
              "INSERT INTO detected_tags VALUES ('Foo::bar', 1, 'Foo', 'bar', 'Detected', '\\', 'bar()', '', 0, 1);");
    }

    // The check sits in a void helper because an ASSERT cannot be used in a constructor. On
    // failure it is recorded, and the constructor carries on.
    void Shell(const std::string& command) {
        std::string db = DetectorDb.GetFullPath().ToStdString();
        const char* argv[] = {"sqlite3", "-bail", db.c_str(), command.c_str(), nullptr};
        ASSERT_EQ(wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS), 0) << command;
    }

    void OpenAll(TagFinderListClass& list) {
        ASSERT_TRUE(list.InitGlobalTag(DbFile));
        ASSERT_TRUE(list.InitNativeTag(NativeFunctionsAsset())) << NativeFunctionsAsset().GetFullPath();
        ASSERT_TRUE(list.InitDetectorTag(DetectorDb));
    }

    static std::vector<std::string> Names(const std::vector<UnicodeString>& names) {
        std::vector<std::string> out;
        for (const UnicodeString& name : names) {
            out.push_back(IcuToChar(name));
        }
        return out;
    }

    wxString Root;
    std::vector<wxString> Files;
    wxFileName DetectorDb;
};

TEST_F(TagFinderListTest, NoOpenDatabaseAnswersNothing) {
    TagFinderListClass list;
    EXPECT_TRUE(list.ParentClassName(CharToIcu("Foo")).isEmpty());
    EXPECT_TRUE(list.ClassParents(CharToIcu("Foo")).empty());
    EXPECT_TRUE(list.ResourceType(CharToIcu("Foo::bar"), {}).isEmpty());
    TagSearchClass search(CharToIcu("Foo::bar"));
    // The same list goes through all three calls, so one check at the end covers them together.
    std::vector<PhpTagClass> matches;
    list.ExactMatchesFromAll(search, matches, {});
    list.NearMatchesFromAll(search, matches, {});
    list.NearMatchTraitAliasesFromAll(search, matches);
    EXPECT_TRUE(matches.empty());
}

// A tags.db that is a text file: every question answers nothing.
TEST_F(TagFinderListTest, TextFileAsDatabaseAnswersNothing) {
    wxString text = Dir.Write("notes.db", "<?php class NotADatabase {}\n");
    TagFinderListClass list;
    // SQLite may open a file without reading it, so a wrong format can first show up at a query.
    // The result of this call is therefore not checked, only the answers that follow.
    list.InitGlobalTag(wxFileName(text));
    ASSERT_TRUE(list.InitNativeTag(NativeFunctionsAsset()));
    EXPECT_TRUE(list.ClassParents(CharToIcu("Foo")).empty());
    TagSearchClass search(CharToIcu("NotADatabase"));
    std::vector<PhpTagClass> matches;
    list.ExactMatchesFromAll(search, matches, {});
    list.NearMatchesFromAll(search, matches, {});
    EXPECT_TRUE(matches.empty());
    // Uses the list's own session, so these questions meet the same unreadable file.
    ParsedTagFinderClass finder(list.TagDbSession);
    EXPECT_TRUE(finder.IsFileCacheEmpty());
    EXPECT_FALSE(finder.HasDir(Dir.Path()));
    std::ifstream in(text.ToStdString(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file must be left byte for byte as it was, without a schema or header written into it.
    EXPECT_EQ(bytes, "<?php class NotADatabase {}\n");
}

// The asset is only read: a missing php.db is not created, and the open one
// cannot be written.
TEST_F(TagFinderListTest, NativeDatabaseIsOpenedReadOnlyAndNeverCreated) {
    TagFinderListClass missing;
    EXPECT_FALSE(missing.InitNativeTag(wxFileName(Dir.Join("php.db"))));
    // SQLite creates a missing file by default, so this checks that the open was made without that
    // option.
    EXPECT_FALSE(wxFileName::FileExists(Dir.Join("php.db")));
    TagFinderListClass list;
    ASSERT_TRUE(list.InitNativeTag(NativeFunctionsAsset()));
    // The statement bypasses the list's methods and goes straight to the session, so it is the
    // connection itself that refuses the write.
    EXPECT_ANY_THROW(list.NativeDbSession << "DELETE FROM resources");
}

TEST_F(TagFinderListTest, ParentsAcrossDatabasesAndCycles) {
    TagFinderListClass list;
    OpenAll(list);
    // The chain crosses databases: Child leads to Foo in tags.db, and Foo leads to ArrayObject in
    // php.db.
    EXPECT_EQ(Names(list.ClassParents(CharToIcu("Child"))), (std::vector<std::string>{"Foo", "ArrayObject"}));
    // The name is matched without regard to case, and the answer has the spelling found in the
    // source.
    EXPECT_EQ(IcuToChar(list.ParentClassName(CharToIcu("child"))), "Foo");
    // Cycle2's parent is the starting class, which ends the walk and is not listed. Self stops in
    // the same way before it has any parent to list.
    EXPECT_EQ(Names(list.ClassParents(CharToIcu("Cycle1"))), (std::vector<std::string>{"Cycle2"}));
    EXPECT_TRUE(list.ClassParents(CharToIcu("Self")).empty());
    // T1 and T2 use each other: the passes end.
    EXPECT_EQ(Names(list.ClassUsedTraits(CharToIcu("Foo"), {}, {})), (std::vector<std::string>{"T1", "T2", "T1"}));
}

TEST_F(TagFinderListTest, ExactMatchesInDatabaseOrder) {
    TagFinderListClass list;
    OpenAll(list);
    TagSearchClass search(CharToIcu("Foo::bar"));
    std::vector<PhpTagClass> matches;
    list.ExactMatchesFromAll(search, matches, {wxFileName::DirName(Root)});
    // One match comes from tags.db and one from detectors.db, in that order. ASSERT is needed
    // because both entries are read below.
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_FALSE(matches[0].IsNative);
    EXPECT_EQ(IcuToChar(matches[0].Key), "\\Foo::bar");
    EXPECT_EQ(IcuToChar(matches[1].ReturnType), "Detected");
    // The search was built from the text alone, so the call itself stored the source directories
    // in it.
    EXPECT_EQ(search.GetSourceDirs().size(), 1u);

    // A native class by another case, from php.db.
    TagSearchClass native(CharToIcu("arrayobject"));
    std::vector<PhpTagClass> natives;
    list.ExactMatchesFromAll(native, natives, {wxFileName::DirName(Root)});
    ASSERT_EQ(natives.size(), 1u);
    EXPECT_TRUE(natives[0].IsNative);
    EXPECT_EQ(IcuToChar(natives[0].Key), "ArrayObject");

    // The detected return type wins over the project's.
    EXPECT_EQ(IcuToChar(list.ResourceType(CharToIcu("Foo::bar"), {})), "Detected");
    // A name that is a class gives itself as its type, both for a project class and for a native
    // one.
    EXPECT_EQ(IcuToChar(list.ResourceType(CharToIcu("\\App\\Model"), {})), "\\App\\Model");
    EXPECT_EQ(IcuToChar(list.ResourceType(CharToIcu("ArrayObject"), {})), "ArrayObject");
}

TEST_F(TagFinderListTest, NearMatchesAndTraitAliases) {
    TagFinderListClass list;
    OpenAll(list);
    std::vector<PhpTagClass> matches;
    // A lone backslash would match every fully qualified name, so it finds nothing. One more
    // letter, as in \A, is enough to get matches.
    TagSearchClass backslash(CharToIcu("\\"));
    list.NearMatchesFromAll(backslash, matches, {});
    EXPECT_TRUE(matches.empty());
    TagSearchClass app(CharToIcu("\\A"));
    list.NearMatchesFromAll(app, matches, {});
    EXPECT_FALSE(matches.empty());

    // Both databases hold names beginning with arr: the project's, then php.db's.
    TagSearchClass arr(CharToIcu("arr"));
    std::vector<PhpTagClass> arrays;
    list.NearMatchesFromAll(arr, arrays, {});
    // Many names begin with arr, so the loop looks for one known name of each kind instead of
    // comparing the whole list.
    bool sawArrayObject = false, sawArrayMap = false;
    for (const PhpTagClass& tag : arrays) {
        sawArrayObject |= IcuToChar(tag.Key) == "ArrayObject";
        sawArrayMap |= IcuToChar(tag.Key) == "array_map";
    }
    EXPECT_TRUE(sawArrayObject);
    EXPECT_TRUE(sawArrayMap);

    // The text holds the class and only the start of the alias: the near search completes my to
    // myAlias, while the exact search below finds nothing for the same text.
    TagSearchClass alias(CharToIcu("Aliased::my"));
    std::vector<PhpTagClass> aliases;
    list.NearMatchTraitAliasesFromAll(alias, aliases);
    ASSERT_EQ(aliases.size(), 1u);
    EXPECT_EQ(IcuToChar(aliases[0].Identifier), "myAlias");
    std::vector<PhpTagClass> exact;
    list.ExactTraitAliasesFromAll(alias, exact);
    EXPECT_TRUE(exact.empty());
}

}  // namespace
