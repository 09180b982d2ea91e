// Types and magic members read from doc comments.

#include "dabrin/tree_builder.h"

#include <dabrin/phpdoc.h>
#include <dabrin/symbols.h>

#include <gtest/gtest.h>

#include <set>

using namespace dabrin;
using qvn_test::S;
using qvn_test::TreeBuilderClass;
using qvn_test::U;

namespace {

// A class comment's magic members, read in namespace \Lib (or the global one).
class MagicMembersClass {
public:
    // Owned by this class: PhpDocAddMagicMembers puts the items it creates here, and the
    // destructor deletes each of them.
    std::vector<AstItemClass*> Items;
    StatementListClass Members;

    // An empty declaredNamespace skips the lookup and leaves Declared default constructed, which
    // stands for the global namespace.
    MagicMembersClass(const std::string& comment, const std::string& declaredNamespace = "\\Lib") {
        if (!declaredNamespace.empty()) {
            Declared = *Tree.Name(declaredNamespace);
        }
        // The comment is read during construction, so a test has nothing more to call and goes
        // straight to checking Members and Items.
        PhpDocAddMagicMembers(Items, &Members, Tree.Scope, Declared, U(comment));
    }
    ~MagicMembersClass() {
        for (AstItemClass* item : Items) {
            delete item;
        }
    }

    // The downcast is unchecked and relies on Members being filled by PhpDocAddMagicMembers alone.
    // The index must be below Members.Size(), which is why the tests assert the size first:
    // ASSERT_EQ ends the test before a missing entry is read.
    const ClassMemberSymbolClass& At(unsigned index) const {
        return *static_cast<ClassMemberSymbolClass*>(Members.At(index));
    }

    // Works in two steps: the parameters give their own text, such as "($a, $b)", and
    // ToMethodSignature puts the modifiers and the name before it, giving "public function sum($a,
    // $b)".
    std::string Signature(unsigned index) const {
        return S(At(index).ToMethodSignature(At(index).Parameters.ToSignature()));
    }

private:
    TreeBuilderClass Tree;
    QualifiedNameClass Declared;
};

// One row of the table. isVar chooses the tag to look for, "@var" when true and "@return" when
// false. An empty declaredNamespace means the global one, and an empty expected means that no type
// is found.
struct TypeCase {
    const char* comment;
    bool isVar;
    const char* declaredNamespace;
    const char* expected;
};

class DocTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(DocTypeTest, ReadsTheTagsType) {
    const TypeCase& c = GetParam();
    TreeBuilderClass tree;
    // Registered for each row, so a row that names Logger tests the alias while the others show
    // that it does not disturb them.
    tree.Scope.AddNamespaceAlias(U("\\Vendor\\Logger"), U("Logger"));
    QualifiedNameClass declared;
    // Tests the first character, so "" leaves declared as the global namespace.
    if (*c.declaredNamespace) {
        declared = *tree.Name(c.declaredNamespace);
    }
    EXPECT_EQ(c.expected, S(PhpDocTypeFromComment(U(c.comment), c.isVar, tree.Scope, declared)));
}

// Rows with the same comment and another namespace show how a name is resolved: Foo becomes
// \Lib\Foo under \Lib but stays Foo in the global namespace, \Foo is already complete, and Logger
// follows its alias instead of the declared namespace. Int is matched as a built-in word whatever
// its case and comes back as written. "@var Foo" read with isVar false gives nothing, because the
// other tag is not a substitute.
INSTANTIATE_TEST_SUITE_P(
    Table, DocTypeTest,
    ::testing::Values(TypeCase{"/** @return Int */", false, "\\Lib", "Int"},
                      TypeCase{"/** @return Foo */", false, "\\Lib", "\\Lib\\Foo"},
                      TypeCase{"/** @return \\Foo */", false, "\\Lib", "\\Foo"},
                      TypeCase{"/** @return Foo */", false, "", "Foo"},
                      TypeCase{"/** @return Logger */", false, "\\Lib", "\\Vendor\\Logger"},
                      // An array of an aliased class: the alias resolved, the suffix kept.
                      TypeCase{"/** @var Logger[] */", true, "\\Lib", "\\Vendor\\Logger[]"},
                      TypeCase{"/** @return Foo[][] */", false, "\\Lib", "\\Lib\\Foo[][]"},
                      TypeCase{"/** @return int[] */", false, "\\Lib", "int[]"},
                      TypeCase{"/**\n * Text.\n * @return   string|null\n */", false, "", "string|null"},
                      TypeCase{"/** @var Foo */", false, "", ""},
                      TypeCase{"/** @return */", false, "", ""},
                      TypeCase{"/** @VAR int */", true, "", ""},
                      TypeCase{"/** @var int $count */", true, "", "int"},
                      // Both orders of "@var" name the same type.
                      TypeCase{"/** @var $count int */", true, "", "int"},
                      TypeCase{"/** @var $name Type */", true, "\\Lib", "\\Lib\\Type"},
                      TypeCase{"/** @var $name */", true, "", ""},
                      TypeCase{"/**\n * @return\n * Text\n */", false, "", ""},
                      TypeCase{"/** @return @deprecated */", false, "", ""},
                      // A tag is a whole word: "@variable" and "@returns" are other tags.
                      TypeCase{"/** @variable x @var bool */", true, "", "bool"},
                      TypeCase{"/** @returns Foo */", false, "", ""},
                      TypeCase{"/** @var Foo*/", true, "", "Foo"},
                      TypeCase{"/** @return self */", false, "\\Lib", "self"}));

TEST(DocNormalizeType, BuiltInWordsKeepTheirCaseOthersAreClasses) {
    TreeBuilderClass tree;
    QualifiedNameClass lib = *tree.Name("\\Lib");
    // The count is written out here and again below, so adding a built-in word means changing both
    // numbers.
    ASSERT_EQ(17, PHPDOC_BUILT_IN_TYPE_COUNT);
    std::set<std::string> unique;
    for (const char16_t* word : PHPDOC_BUILT_IN_TYPES) {
        std::string text = S(icu::UnicodeString(word));
        unique.insert(text);
        EXPECT_EQ(text, S(PhpDocNormalizeType(U(text), tree.Scope, lib)));
    }
    // A set drops repeats, so 17 distinct texts from 17 entries prove that no word is listed
    // twice.
    EXPECT_EQ(17u, unique.size());
    EXPECT_EQ(1u, unique.count("callback"));
    EXPECT_EQ(1u, unique.count("self"));
    // The lookup ignores case but the result keeps the spelling: neither "mixed" nor "\Lib\MIXED"
    // is expected.
    EXPECT_EQ("MIXED", S(PhpDocNormalizeType(U("MIXED"), tree.Scope, lib)));
    EXPECT_EQ("", S(PhpDocNormalizeType(U(""), tree.Scope, lib)));
    EXPECT_EQ("\\Lib\\Foo[]", S(PhpDocNormalizeType(U("Foo[]"), tree.Scope, lib)));
    EXPECT_EQ("\\Lib\\Sub\\Foo", S(PhpDocNormalizeType(U("Sub\\Foo"), tree.Scope, lib)));
    // In the global namespace a name with a separator gains a leading backslash, whereas the plain
    // Foo in the table above stays bare.
    EXPECT_EQ("\\Sub\\Foo", S(PhpDocNormalizeType(U("Sub\\Foo"), tree.Scope, QualifiedNameClass())));
}

TEST(DocMagicMembers, PropertiesInBothOrders) {
    // The dollar sign tells the name from the type, so "$id int" and "string $name" both work. The
    // third tag is in mixed case to show that tag names are matched without regard to case.
    MagicMembersClass members("/**\n * @property string $name\n * @property-read $id int\n"
                              " * @Property-Write Foo $target\n */");
    ASSERT_EQ(3u, members.Members.Size());
    EXPECT_EQ(3u, members.Items.size());
    const ClassMemberSymbolClass& name = members.At(0);
    EXPECT_EQ(StatementClass::PROPERTY_DECLARATION, name.Type);
    EXPECT_EQ("$name", S(name.MemberName));
    // The member does not get the class comment but a short one built from its own type, in the
    // form a declared property would have.
    EXPECT_EQ("/** @var string */", S(name.Comment));
    EXPECT_EQ("string", S(name.ReturnType));
    EXPECT_TRUE(name.IsPublic);
    EXPECT_FALSE(name.IsStatic);
    EXPECT_EQ("\\Lib", S(name.NamespaceName));
    EXPECT_EQ("$id", S(members.At(1).MemberName));
    EXPECT_EQ("int", S(members.At(1).ReturnType));
    EXPECT_EQ("$target", S(members.At(2).MemberName));
    EXPECT_EQ("\\Lib\\Foo", S(members.At(2).ReturnType));
}

TEST(DocMagicMembers, CarriageReturnsDoNotEnterNames) {
    // With line feeds alone as line ends, the carriage return would stick to the last word and the
    // name would be "$x\r".
    MagicMembersClass members("/**\r\n * @property int $x\r\n * @method void run()\r\n */");
    ASSERT_EQ(2u, members.Members.Size());
    EXPECT_EQ("$x", S(members.At(0).MemberName));
    EXPECT_EQ("int", S(members.At(0).ReturnType));
    EXPECT_EQ("run", S(members.At(1).MemberName));
}

TEST(DocMagicMembers, MethodsWithParametersMatchedByParentheses) {
    // The list ends at the parenthesis that closes the first one, so "(twice)" in the description
    // of bar is not taken for parameters. In find, the commas and the closing parenthesis of
    // array(1, 2) belong to the default value and split nothing.
    MagicMembersClass members(
        "/**\n"
        " * @method int sum($a, $b)\n"
        " * @method Foo bar() Makes a bar (twice).\n"
        " * @METHOD int spaced ( int $a, $b )\n"
        " * @method static|null find(array $ids = array(1, 2), \\Lib\\Foo &$out, bool $flag = true) finds\n"
        " * @method noReturnType($x)\n"
        " */");
    ASSERT_EQ(5u, members.Members.Size());
    const ClassMemberSymbolClass& sum = members.At(0);
    EXPECT_EQ(StatementClass::METHOD_DECLARATION, sum.Type);
    EXPECT_EQ("sum", S(sum.MemberName));
    EXPECT_EQ("int", S(sum.ReturnType));
    EXPECT_EQ("public function sum($a, $b)", members.Signature(0));

    const ClassMemberSymbolClass& bar = members.At(1);
    EXPECT_EQ("bar", S(bar.MemberName));
    EXPECT_EQ("\\Lib\\Foo", S(bar.ReturnType));
    // The generated comment holds the resolved type, \Lib\Foo, not the Foo that was written.
    EXPECT_EQ("/** @return \\Lib\\Foo */", S(bar.Comment));
    EXPECT_EQ("public function bar()", members.Signature(1));

    EXPECT_EQ("public function spaced(int $a, $b)", members.Signature(2));
    // A default value is shown as "=..." whatever its text, so array(1, 2) and true look the same
    // here.
    EXPECT_EQ("public function find(array $ids=..., \\Lib\\Foo &$out, bool $flag=...)", members.Signature(3));
    EXPECT_EQ("\\Lib\\static|null", S(members.At(3).ReturnType));
    EXPECT_EQ("noReturnType", S(members.At(4).MemberName));
    // A single word before the parenthesis is the method's name, which leaves the return type
    // empty.
    EXPECT_EQ("", S(members.At(4).ReturnType));
    EXPECT_EQ("public function noReturnType($x)", members.Signature(4));
}

TEST(DocMagicMembers, TagsWithoutANameAddNothing) {
    MagicMembersClass empty("");
    EXPECT_EQ(0u, empty.Members.Size());
    MagicMembersClass untagged("/** Just text, @var int and @return Foo. */");
    EXPECT_EQ(0u, untagged.Members.Size());
    // Without a dollar sign "int" can be a type but not a name, so the tag is dropped.
    MagicMembersClass cut("/** @property int */");
    EXPECT_EQ(0u, cut.Members.Size());
    MagicMembersClass bare("/** @method */");
    EXPECT_EQ(0u, bare.Members.Size());
    // The text ends after one word, with neither a parameter list nor a closing mark.
    MagicMembersClass last("/** @method int");
    EXPECT_EQ(0u, last.Members.Size());
    // A dropped tag must not leave an item behind in the owning list either.
    EXPECT_TRUE(last.Items.empty());

    // A tag that runs into the next one stops there.
    MagicMembersClass next("/** @property $a @property int $b */");
    ASSERT_EQ(2u, next.Members.Size());
    EXPECT_EQ("$a", S(next.At(0).MemberName));
    EXPECT_EQ("", S(next.At(0).ReturnType));
    EXPECT_EQ("$b", S(next.At(1).MemberName));

    // The star of the next line ends a property's words; a parameter list
    // goes on over it.
    MagicMembersClass lines("/**\n * @property $id\n * The id.\n * @method int add($a,\n *     $b)\n */");
    ASSERT_EQ(2u, lines.Members.Size());
    EXPECT_EQ("$id", S(lines.At(0).MemberName));
    // If reading went on past the star, "The" from the next line would become the type.
    EXPECT_EQ("", S(lines.At(0).ReturnType));
    EXPECT_EQ("public function add($a, $b)", lines.Signature(1));

    // An unclosed parameter list takes what follows and ends cleanly.
    MagicMembersClass open("/** @method int f($a, $b */");
    ASSERT_EQ(1u, open.Members.Size());
    // The closing mark of the comment is not part of the list, so the last parameter is "$b" with
    // nothing attached.
    EXPECT_EQ("public function f($a, $b)", open.Signature(0));
}

TEST(DocWords, TokenizerSplitsAtEveryWhiteSpace) {
    // Holds the six white space characters, some in a row and some at both ends, to show that runs
    // give no empty words. In the literal, \fd is a form feed followed by the letter d.
    PhpDocTokenizerClass words(U(" a\tb\n\rc\v\fd  "));
    icu::UnicodeString word;
    std::vector<std::string> read;
    // Peek does not move on: the loop below still reads "a" as its first word.
    ASSERT_TRUE(words.Peek(word));
    EXPECT_EQ("a", S(word));
    while (words.Next(word)) {
        read.push_back(S(word));
    }
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), read);
    EXPECT_FALSE(words.Peek(word));

    // Both start with a placeholder so that an untouched value can be told from a cleared one. The
    // second call sets type to Foo and must leave the "$x" of the first call in name.
    icu::UnicodeString name = U("n"), type = U("t");
    PhpDocSplitNameOrType(U("$x"), name, type);
    PhpDocSplitNameOrType(U("Foo"), name, type);
    EXPECT_EQ("$x", S(name));
    EXPECT_EQ("Foo", S(type));
}

}  // namespace
