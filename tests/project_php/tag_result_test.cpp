// The tag result sets over a tags.db that the real file and PHP tag indexes
// wrote from small PHP files, judged by the rows they find: exact and prefix
// members of classes, exact and prefix non-members, members of any class,
// the top-level listing of a file, the lookup by id, source filters and case.
#include "support/php_tag_db_fixture.h"
#include "project_php/tag_result_class.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace qvn;

namespace {

// Fixture with three source directories: src, src/lib inside it, and other. The names are chosen
// to collide: foo is a property of A, a method of B and a method of FooOther, and Foo is a class
// in namespace Lib.
class TagResultTest : public qvn_test::PhpTagFixtureClass {
protected:
    TagResultTest() {
        Src = Dir.MakeDir("src");
        Lib = Dir.MakeDir("src/lib");
        Other = Dir.MakeDir("other");
        // foo, fooBar, fork and FOX share the prefix "fo" in different case and kinds. The
        // property f is one letter too short and must stay out of that range.
        AFile = Dir.Write("src/a.php",
                          "<?php\n"
                          "class A { public $foo; public $f; const FOX = 1;\n"
                          "  function fooBar() {} static function fork() {} }\n"
                          "class B extends A { function foo() {} }\n"
                          "function array_mine() {}\n"
                          "define('DEF_ONE', 1);\n");
        LibFile = Dir.Write("src/lib/n.php",
                            "<?php\nnamespace Lib;\nclass Foo { function Save() {} }\nfunction fooFunc() {}\n");
        OtherFile = Dir.Write("other/o.php", "<?php\nclass FooOther { function foo() {} }\n");
        WalkFiles(Src, {AFile, LibFile});
        // n.php has already been walked as part of src. The second walk makes it belong to two
        // sources, which the shared file test relies on.
        WalkFiles(Lib, {LibFile});
        WalkFiles(Other, {OtherFile});
        // A native tag: no file.
        Session << "INSERT INTO resources (file_tag_id, source_id, key, identifier, class_name, type, "
                   "namespace_name, signature, return_type, comment, is_native) VALUES "
                   "(NULL, 0, 'ArrayObject', 'ArrayObject', 'ArrayObject', 0, '\\', 'class ArrayObject', '', '', 1)";
    }

    // "key|type|full file name" of every row of the executed result.
    static std::vector<std::string> Found(TagResultClass& result, soci::session& session) {
        std::vector<std::string> rows;
        // Exec() also returns false when no row matches, so an empty list can mean no match or a
        // failed statement.
        if (!result.Exec(session, true)) {
            return rows;
        }
        for (const PhpTagClass& tag : result.Matches()) {
            // The types in the expected rows are 0 class, 1 method, 2 function, 3 property, 4
            // define, 5 class constant and 6 namespace.
            rows.push_back(IcuToChar(tag.Key) + "|" + std::to_string(tag.Type) + "|" +
                           WxToChar(wxFileName(tag.FullPath).GetFullName()));
        }
        return rows;
    }

    static std::vector<UnicodeString> Names(std::initializer_list<const char*> names) {
        std::vector<UnicodeString> list;
        for (const char* name : names) {
            list.push_back(CharToIcu(name));
        }
        return list;
    }

    wxString Src, Lib, Other, AFile, LibFile, OtherFile;
};

TEST_F(TagResultTest, ExactMembersOfSeveralClasses) {
    ExactMemberTagResultClass result;
    // Each class is joined with the member into one key. The classes have to be listed by the
    // caller: the result does not go from B to its parent A by itself.
    result.Set(Names({"A", "B"}), CharToIcu("foo"), {});
    EXPECT_EQ(result.Keys, (std::vector<std::string>{"A::foo", "B::foo"}));
    EXPECT_EQ(Found(result, Session), (std::vector<std::string>{"A::foo|3|a.php", "B::foo|1|a.php"}));

    ExactMemberTagResultClass byCase;
    // The query is in lower case, but the key found keeps the spelling of the PHP source.
    byCase.Set(Names({"\\lib\\foo"}), CharToIcu("save"), {});
    EXPECT_EQ(Found(byCase, Session), (std::vector<std::string>{"\\Lib\\Foo::Save|1|n.php"}));
}

TEST_F(TagResultTest, NearMembersAreOneRangePerClass) {
    NearMatchMemberTagResultClass result;
    // A prefix becomes a range from "A::fo" to "A::fo\xFF". The byte FF never occurs in UTF-8, so
    // the upper end sorts after any name with that prefix. KeyCount counts ranges, so it is 2 for
    // four bounds.
    result.SetNearMatchArgs(Names({"A", "B"}), CharToIcu("fo"), 0, {});
    EXPECT_EQ(result.Keys, (std::vector<std::string>{"A::fo", "A::fo\xFF", "B::fo", "B::fo\xFF"}));
    EXPECT_EQ(result.KeyCount, 2);
    // Rows are ordered without regard to case: FOX comes after fork because x follows r. By plain
    // bytes it would come before foo.
    EXPECT_EQ(Found(result, Session), (std::vector<std::string>{"A::foo|3|a.php", "A::fooBar|1|a.php",
                                                                 "A::fork|1|a.php", "A::FOX|5|a.php",
                                                                 "B::foo|1|a.php"}));

    // Restricted to one file: the other file's members drop out.
    NearMatchMemberTagResultClass inFile;
    // The file id narrows the search to one file, whereas the 0 passed above means any file.
    inFile.SetNearMatchArgs(Names({"A", "FooOther"}), CharToIcu("fo"), FileId(OtherFile), {});
    EXPECT_EQ(Found(inFile, Session), (std::vector<std::string>{"FooOther::foo|1|o.php"}));
}

TEST_F(TagResultTest, NonMembersByKeyTypeAndPrefix) {
    ExactNonMemberTagResultClass exact;
    exact.Set(CharToIcu("arrayobject"), {});
    EXPECT_EQ(Found(exact, Session), (std::vector<std::string>{"ArrayObject|0|"}));

    ExactNonMemberTagResultClass classesOnly;
    // array_mine exists but is a function, so only the type filter can keep it out.
    classesOnly.SetTypeFilter(PhpTagClass::CLASS);
    classesOnly.Set(CharToIcu("array_mine"), {});
    EXPECT_TRUE(Found(classesOnly, Session).empty());

    NearMatchNonMemberTagResultClass prefix;
    prefix.Set(CharToIcu("arr"), {});
    ASSERT_TRUE(prefix.Exec(Session, true));
    std::vector<PhpTagClass> tags = prefix.Matches();
    ASSERT_EQ(tags.size(), 2u);
    // Case is ignored in the order, so the sixth characters decide, and "_" sorts before "o". By
    // plain bytes ArrayObject would be first.
    EXPECT_EQ(IcuToChar(tags[0].Key), "array_mine");
    EXPECT_EQ(IcuToChar(tags[1].Key), "ArrayObject");

    // A namespace text: the near result with type 6 also finds the namespace.
    NearMatchNonMemberTagResultClass withNamespaces;
    // Namespaces are not among the default types. Without this line the same prefix gives two rows
    // instead of three, as the next result shows.
    withNamespaces.Types.push_back(PhpTagClass::NAMESPACE);
    withNamespaces.Set(CharToIcu("\\lib"), {});
    EXPECT_EQ(Found(withNamespaces, Session),
              (std::vector<std::string>{"\\Lib|6|n.php", "\\Lib\\Foo|0|n.php", "\\Lib\\fooFunc|2|n.php"}));
    NearMatchNonMemberTagResultClass withoutNamespaces;
    withoutNamespaces.Set(CharToIcu("\\lib"), {});
    EXPECT_EQ(Found(withoutNamespaces, Session).size(), 2u);
}

TEST_F(TagResultTest, SourceDirectoriesFilterAndSharedFilesComeOnce) {
    // n.php belongs to src and src/lib: one row each.
    ExactNonMemberTagResultClass shared;
    // Both directories match the file, yet the tag may come only once. The short name finds the
    // class although it is declared as \Lib\Foo.
    shared.Set(CharToIcu("Foo"), {wxFileName::DirName(Src), wxFileName::DirName(Lib)});
    EXPECT_EQ(Found(shared, Session), (std::vector<std::string>{"Foo|0|n.php"}));

    ExactMemberOnlyTagResultClass anyClass;
    anyClass.Set(CharToIcu("foo"), {wxFileName::DirName(Other)});
    EXPECT_EQ(Found(anyClass, Session), (std::vector<std::string>{"foo|1|o.php"}));

    // Native tags have no file: found without directories only.
    ExactNonMemberTagResultClass native;
    // A directory filter works through the file of a tag, so a row without a file cannot pass it.
    native.Set(CharToIcu("ArrayObject"), {wxFileName::DirName(Src)});
    EXPECT_TRUE(Found(native, Session).empty());
}

TEST_F(TagResultTest, MembersOfAnyClass) {
    ExactMemberOnlyTagResultClass exact;
    exact.Set(CharToIcu("FOO"), {});
    std::vector<std::string> rows = Found(exact, Session);
    // Sorting makes the comparison independent of the order among equal names. The two rows of
    // a.php are the property of A and the method of B.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"foo|1|a.php", "foo|1|o.php", "foo|3|a.php"}));

    ExactMemberOnlyTagResultClass staticOnly;
    staticOnly.StaticOnly = true;
    staticOnly.Set(CharToIcu("fork"), {});
    EXPECT_EQ(Found(staticOnly, Session).size(), 1u);

    NearMatchMemberOnlyTagResultClass near;
    near.Set(CharToIcu("fo"), {});
    EXPECT_EQ(Found(near, Session).size(), 6u);  // foo three times, fooBar, fork, FOX
}

TEST_F(TagResultTest, TopLevelTagsOfAFileAndTheLookupById) {
    TopLevelTagInFileResultClass top;
    // The listing gives short names and leaves out the namespace itself and the method Save.
    top.Set(LibFile);
    EXPECT_EQ(Found(top, Session), (std::vector<std::string>{"Foo|0|n.php", "fooFunc|2|n.php"}));

    TopLevelTagInFileResultClass inA;
    inA.Set(AFile);
    EXPECT_EQ(Found(inA, Session), (std::vector<std::string>{"A|0|a.php", "array_mine|2|a.php", "B|0|a.php",
                                                              "DEF_ONE|4|a.php"}));

    // The id depends on how many rows the walks wrote before the insert, so it is read back.
    int id = static_cast<int>(Count("SELECT id FROM resources WHERE key = 'ArrayObject'"));
    TagByIdResultClass byId;
    byId.Id = id;
    ASSERT_TRUE(byId.Exec(Session, true));
    // Exec() only runs the query. Tag holds the row after Next().
    byId.Next();
    EXPECT_EQ(byId.Tag.Id, id);
    EXPECT_TRUE(byId.Tag.IsNative);
    EXPECT_TRUE(byId.Tag.FileIsNew);  // no file row
    EXPECT_EQ(byId.Tag.FileTagId, -1);

    TagByIdResultClass missing;
    missing.Id = 99999;
    EXPECT_FALSE(missing.Exec(Session, true));
}

// Names whose bytes after the prefix sort above "z" (UTF-8 letters, a long run
// of "z") are inside every prefix range, and a longer prefix still bounds it.
TEST_F(TagResultTest, PrefixRangesHoldEveryByteAfterThePrefix) {
    // A hex escape in C++ takes in every hex digit that follows, so a letter from a to f must not
    // come right after one. Here t and g follow.
    wxString file = Dir.Write("src/u.php",
                              "<?php\nclass U { function \xC3\xA9t\xC3\xA9() {} function zzzzzzzzzzzzz() {} }\n"
                              "function z\xC3\xB6gern() {}\nfunction zzzzzzzzzzzzzend() {}\n");
    WalkFiles(Src, {AFile, LibFile, file});

    NearMatchMemberTagResultClass member;
    // An empty member prefix gives the range "U::" to "U::\xFF", which is all members of U. The
    // accented name begins with byte C3 and sorts after z, which is 7A.
    member.SetNearMatchArgs(Names({"U"}), CharToIcu(""), 0, {});
    EXPECT_EQ(Found(member, Session),
              (std::vector<std::string>{"U::zzzzzzzzzzzzz|1|u.php", "U::\xC3\xA9t\xC3\xA9|1|u.php"}));

    NearMatchNonMemberTagResultClass nonMember;
    nonMember.Set(CharToIcu("z"), {});
    // Both names begin with z. At the second byte 7A is below C3, so the run of z comes first.
    EXPECT_EQ(Found(nonMember, Session),
              (std::vector<std::string>{"zzzzzzzzzzzzzend|2|u.php", "z\xC3\xB6gern|2|u.php"}));

    NearMatchMemberOnlyTagResultClass memberOnly;
    memberOnly.Set(CharToIcu("\xC3\xA9"), {});
    EXPECT_EQ(Found(memberOnly, Session), (std::vector<std::string>{"\xC3\xA9t\xC3\xA9|1|u.php"}));
    NearMatchMemberOnlyTagResultClass longer;
    // This prefix has more z than the method name, so zzzzzzzzzzzzz sorts below the start of the
    // range, and the accented name sorts above its end.
    longer.Set(CharToIcu("zzzzzzzzzzzzzz"), {});
    EXPECT_TRUE(Found(longer, Session).empty());
}

TEST_F(TagResultTest, HostileTextsMatchLiterally) {
    // The texts hold quotes, LIKE wildcards and the "::" separator, and each serves as prefix,
    // class and member. A prefix is searched as a range of keys, so "%" and "_" have no special
    // meaning.
    for (const char* text : {"'; DROP TABLE resources; --", "%", "_", "^", "A'::\"x"}) {
        NearMatchNonMemberTagResultClass near;
        near.Set(CharToIcu(text), {});
        EXPECT_TRUE(Found(near, Session).empty()) << text;
        ExactMemberTagResultClass member;
        member.Set(Names({text}), CharToIcu(text), {});
        EXPECT_TRUE(Found(member, Session).empty()) << text;
    }
    EXPECT_GT(Count("SELECT COUNT(*) FROM resources"), 10);
}

TEST_F(TagResultTest, DatabaseWithoutTablesGivesNothing) {
    soci::session empty;
    ASSERT_TRUE(SqliteOpen(empty, Dir.Join("empty.db")));
    NearMatchNonMemberTagResultClass near;
    // The statement fails for want of tables. The failure must show as an empty list and not as an
    // exception.
    near.Set(CharToIcu("A"), {});
    EXPECT_TRUE(Found(near, empty).empty());
}

}  // namespace
