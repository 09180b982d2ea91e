// Parsing of typed tag queries as one table, and the result sets each kind
// of query builds, judged by the keys they bind and the rows they find in a
// tags.db written by the real indexes.
#include "support/php_tag_db_fixture.h"
#include "project_php/tag_search_class.h"

#include <memory>
#include <string>
#include <vector>

using namespace qvn;

namespace {

// A backslash decides first: the text before the last one is the namespace, so
// "D:\\www\\index.php" is a namespace text despite its colon and dot. The first "::" starts the
// method, so "A::b::c" gives the method "b::c". In "A::B\\D" both rules apply, the namespace is
// "A::B", the method is "B\\D", and nothing is left for the class. A line that is not a number
// gives 0.
TEST(TagSearchParseTest, FiveKindsOfText) {
    struct {
        const char* text;
        int type;
        const char* fileName;
        const char* className;
        const char* methodName;
        const char* namespaceName;
        int line;
    } cases[] = {
        {"Foo", TagSearchClass::CLASS_NAME, "", "Foo", "", "", 0},
        {"foo-bar", TagSearchClass::CLASS_NAME, "", "foo-bar", "", "", 0},
        {"foo_bar", TagSearchClass::CLASS_NAME, "", "foo_bar", "", "", 0},
        {"index.php", TagSearchClass::FILE_NAME, "index.php", "", "", "", 0},
        {"index.php:120", TagSearchClass::FILE_NAME_LINE_NUMBER, "index.php", "", "", "", 120},
        {"index.php:abc", TagSearchClass::FILE_NAME_LINE_NUMBER, "index.php", "", "", "", 0},
        {"Foo::bar", TagSearchClass::CLASS_NAME_METHOD_NAME, "", "Foo", "bar", "", 0},
        {"::bar", TagSearchClass::CLASS_NAME_METHOD_NAME, "", "", "bar", "", 0},
        {"Foo::", TagSearchClass::CLASS_NAME_METHOD_NAME, "", "Foo", "", "", 0},
        {"A::b::c", TagSearchClass::CLASS_NAME_METHOD_NAME, "", "A", "b::c", "", 0},
        {"\\Lib\\Foo", TagSearchClass::NAMESPACE_NAME, "", "Foo", "", "\\Lib", 0},
        {"\\Foo", TagSearchClass::NAMESPACE_NAME, "", "Foo", "", "\\", 0},
        {"Lib\\Foo::bar", TagSearchClass::CLASS_NAME_METHOD_NAME, "", "Foo", "bar", "Lib", 0},
        {"A::B\\D", TagSearchClass::CLASS_NAME_METHOD_NAME, "", "", "B\\D", "A::B", 0},
        {"D:\\www\\index.php", TagSearchClass::NAMESPACE_NAME, "", "index.php", "", "D:\\www", 0},
        {"'; DROP", TagSearchClass::FILE_NAME, "'; DROP", "", "", "", 0},
    };
    for (const auto& c : cases) {
        TagSearchClass search(CharToIcu(c.text));
        // All parts are compared for each text, so a part that ends up in the wrong field fails
        // even when the type is right.
        EXPECT_EQ(search.GetSearchType(), c.type) << c.text;
        EXPECT_EQ(IcuToChar(search.GetFileName()), c.fileName) << c.text;
        EXPECT_EQ(IcuToChar(search.GetClassName()), c.className) << c.text;
        EXPECT_EQ(IcuToChar(search.GetMethodName()), c.methodName) << c.text;
        EXPECT_EQ(IcuToChar(search.GetNamespaceName()), c.namespaceName) << c.text;
        EXPECT_EQ(search.GetLineNumber(), c.line) << c.text;
    }
}

TEST(TagSearchParseTest, KeysOfTheBuiltResults) {
    TagSearchClass member(CharToIcu("Foo::bar"));
    // Parents and traits are set before the results are created, because the keys are built from
    // them.
    member.SetParentClasses({CharToIcu("P")});
    member.SetTraits({CharToIcu("T")});
    // The create methods return a plain pointer that the caller must delete.
    std::unique_ptr<TagResultClass> exact(member.CreateExactResults());
    auto* exactMember = dynamic_cast<ExactMemberTagResultClass*>(exact.get());
    ASSERT_NE(exactMember, nullptr);
    // The exact keys are parents, traits and then the typed class, which gets a leading backslash.
    // The near ranges below have another order, with the typed class before the traits and without
    // the backslash.
    EXPECT_EQ(exactMember->Keys, (std::vector<std::string>{"P::bar", "T::bar", "\\Foo::bar"}));
    std::unique_ptr<TagResultClass> near(member.CreateNearMatchResults());
    auto* nearMember = dynamic_cast<NearMatchMemberTagResultClass*>(near.get());
    ASSERT_NE(nearMember, nullptr);
    EXPECT_EQ(nearMember->Keys, (std::vector<std::string>{"P::bar", "P::bar\xFF", "Foo::bar",
                                                          "Foo::bar\xFF", "T::bar", "T::bar\xFF"}));

    // With no class typed, the hierarchy holds only the parents and traits. The near search
    // ignores it and looks for the member in any class.
    TagSearchClass anyClass(CharToIcu("::bar"));
    anyClass.SetParentClasses({CharToIcu("P")});
    anyClass.SetTraits({CharToIcu("T")});
    EXPECT_EQ(anyClass.GetClassHierarchy(), (std::vector<UnicodeString>{CharToIcu("P"), CharToIcu("T")}));
    std::unique_ptr<TagResultClass> memberOnly(anyClass.CreateNearMatchResults());
    EXPECT_NE(dynamic_cast<NearMatchMemberOnlyTagResultClass*>(memberOnly.get()), nullptr);

    // The path was parsed as namespace "D:\\www" and class "index.php", and the file result has to
    // join them again.
    TagSearchClass path(CharToIcu("D:\\www\\index.php"));
    std::unique_ptr<FileTagResultClass> file(path.CreateExactFileResults());
    EXPECT_EQ(file->FileName, "D:\\www\\index.php");
    EXPECT_TRUE(file->ExactMatch);

    TagSearchClass line(CharToIcu("index.php:12"));
    // The line number is cut from the name, so it does not disturb the file search, and is passed
    // on in its own field.
    std::unique_ptr<FileTagResultClass> lineFile(line.CreateNearMatchFileResults());
    EXPECT_EQ(lineFile->FileName, "index.php");
    EXPECT_EQ(lineFile->LineNumber, 12);
    EXPECT_FALSE(lineFile->ExactMatch);
}

// Fixture with one file in namespace Lib, holding a class, a method and a function, so that a
// prefix can reach the namespace row, the tags below it, or both.
class TagSearchTest : public qvn_test::PhpTagFixtureClass {
protected:
    TagSearchTest() {
        wxString root = Dir.MakeDir("src");
        WalkFiles(root, {Dir.Write("src/n.php", "<?php\nnamespace Lib;\nclass Foo { function bar() {} }\n"
                                                "function lib_func() {}\n")});
    }

    // Takes ownership of the pointer, so a test can pass a newly created result straight in. It is
    // freed once its rows are copied into "key|type" texts.
    std::vector<std::string> Keys(TagResultClass* created) {
        std::unique_ptr<TagResultClass> result(created);
        std::vector<std::string> keys;
        if (result->Exec(Session, true)) {
            for (const PhpTagClass& tag : result->Matches()) {
                keys.push_back(IcuToChar(tag.Key) + "|" + std::to_string(tag.Type));
            }
        }
        return keys;
    }
};

TEST_F(TagSearchTest, NamespaceTextsFindNamespacesOnlyNearly) {
    // With the trailing backslash the range starts after the key "\\Lib", so the namespace row
    // drops out. Without it, as in the next search, the row of type 6 comes first.
    TagSearchClass search(CharToIcu("\\Lib\\"));
    EXPECT_EQ(Keys(search.CreateNearMatchResults()),
              (std::vector<std::string>{"\\Lib\\Foo|0", "\\Lib\\lib_func|2"}));
    TagSearchClass ns(CharToIcu("\\Lib"));
    EXPECT_EQ(Keys(ns.CreateNearMatchResults()),
              (std::vector<std::string>{"\\Lib|6", "\\Lib\\Foo|0", "\\Lib\\lib_func|2"}));
    // The namespace exists, but the exact result does not ask for namespaces, so nothing is found.
    EXPECT_TRUE(Keys(ns.CreateExactResults()).empty());

    // The namespace stays part of the class in the key, so the range starts at "\\Lib\\Foo::b".
    TagSearchClass member(CharToIcu("\\Lib\\Foo::b"));
    EXPECT_EQ(Keys(member.CreateNearMatchResults()), (std::vector<std::string>{"\\Lib\\Foo::bar|1"}));
    TagSearchClass exactMember(CharToIcu("\\lib\\foo::BAR"));
    EXPECT_EQ(Keys(exactMember.CreateExactResults()), (std::vector<std::string>{"\\Lib\\Foo::bar|1"}));
}

}  // namespace
