// The PHP tag record and the trait record: defaults, names, ordering, lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "project/text/string_conversions.h"
#include "project_php/php_tag_class.h"

using namespace qvn;

namespace {

// Builds tags and trait records by hand, without a parser or a database, and checks what other
// code relies on: default values, independent copies, complete moves, qualified names, ordering
// and the encoding of lists. Text goes in through this short conversion from char and comes back
// out through IcuToChar, so expectations can be written as ordinary literals. Cases that differ
// only in their data sit in small local tables, and the loops print the input when one fails.
UnicodeString U(const char* text) {
    return CharToIcu(text);
}

TEST(PhpTagClassTest, DefaultsAndCopies) {
    PhpTagClass tag;
    EXPECT_EQ(tag.Type, PhpTagClass::CLASS);
    EXPECT_EQ(tag.Id, 0);
    EXPECT_EQ(tag.FileTagId, -1);
    EXPECT_EQ(tag.SourceId, -1);
    // The flags are joined with "or", so the whole is false only if each one is false.
    EXPECT_FALSE(tag.IsProtected || tag.IsPrivate || tag.IsStatic || tag.IsDynamic || tag.IsNative ||
                 tag.HasVariableArgs || tag.FileIsNew);
    TraitTagClass trait;
    // A trait record starts with file id 0, unlike a tag, which starts with -1.
    EXPECT_EQ(trait.FileTagId, 0);

    trait.Aliased = {U("talk"), U("shout")};
    TraitTagClass copy = trait;
    // The original changes after the copy was made. If the two shared their list, the copy would
    // read "changed" here as well.
    trait.Aliased[0] = U("changed");
    ASSERT_EQ(copy.Aliased.size(), 2u);
    EXPECT_EQ(IcuToChar(copy.Aliased[0]), "talk");
    EXPECT_EQ(IcuToChar(copy.Aliased[1]), "shout");

    // The one name given fills the identifier, the namespace and the key.
    PhpTagClass ns = PhpTagClass::MakeNamespace(U("\\App"));
    EXPECT_EQ(ns.Type, PhpTagClass::NAMESPACE);
    EXPECT_EQ(IcuToChar(ns.Identifier), "\\App");
    EXPECT_EQ(IcuToChar(ns.NamespaceName), "\\App");
    EXPECT_EQ(IcuToChar(ns.Key), "\\App");
    PhpTagClass other;
    other.Copy(ns);
    EXPECT_EQ(other.Type, PhpTagClass::NAMESPACE);
    ns.SetFullPath("/tmp/a.php");
    EXPECT_EQ(ns.FileName().GetFullName(), "a.php");

    // A move keeps every field (a growing vector of tags moves them).
    PhpTagClass full;
    full.Identifier = U("run");
    full.ClassName = U("K");
    full.NamespaceName = U("\\App");
    full.Signature = U("run($a)");
    full.ReturnType = U("int");
    full.Comment = U("/** doc */");
    full.Key = U("K::run");
    full.SetFullPath("/tmp/k.php");
    full.Id = 7;
    full.Type = PhpTagClass::METHOD;
    full.FileTagId = 3;
    full.SourceId = 4;
    // Each flag is set to true, the opposite of its default, so a flag forgotten in a move would
    // show up as false.
    full.FileIsNew = full.IsProtected = full.IsPrivate = full.IsStatic = full.IsDynamic = full.IsNative =
        full.HasVariableArgs = true;
    std::vector<PhpTagClass> moved;
    // The vector gets a temporary copy, so full itself is not moved from.
    moved.push_back(PhpTagClass(full));
    // A vector moves its elements on growing only if their move constructor is noexcept or they
    // cannot be copied; otherwise it copies them. The values must survive either way.
    moved.resize(40);  // the first one moves on growing
    // Taken after the resize, since growing would leave an earlier reference dangling.
    const PhpTagClass& kept = moved[0];
    // make_pair turns the literals into const char pointers, so texts of different lengths give
    // one pair type and fit in one list.
    for (const auto& pair : {std::make_pair(&kept.Identifier, "run"), std::make_pair(&kept.ClassName, "K"),
                             std::make_pair(&kept.NamespaceName, "\\App"), std::make_pair(&kept.Signature, "run($a)"),
                             std::make_pair(&kept.ReturnType, "int"), std::make_pair(&kept.Comment, "/** doc */"),
                             std::make_pair(&kept.Key, "K::run")}) {
        EXPECT_EQ(IcuToChar(*pair.first), pair.second);
    }
    EXPECT_EQ(kept.GetFullPath(), "/tmp/k.php");
    // The 1 in second place is the numeric value of METHOD, the number that the type column uses
    // in SQL.
    EXPECT_EQ(std::make_tuple(kept.Id, kept.Type, kept.FileTagId, kept.SourceId), std::make_tuple(7, 1, 3, 4));
    EXPECT_TRUE(kept.FileIsNew && kept.IsProtected && kept.IsPrivate && kept.IsStatic && kept.IsDynamic &&
                kept.IsNative && kept.HasVariableArgs);
    PhpTagClass assigned;
    // This empties the element that kept refers to, so only assigned is read from here on.
    assigned = std::move(moved[0]);
    EXPECT_EQ(IcuToChar(assigned.Key), "K::run");
    EXPECT_EQ(assigned.GetFullPath(), "/tmp/k.php");
}

// The cases of names, parameters, order and lists, one row each.
TEST(PhpTagClassTest, NamesParametersOrderAndLists) {
    // An empty namespace and a lone backslash both mean the global one. "\" with "MyClass" gives
    // "\MyClass" and not two backslashes, while "\Ns" with "Foo" needs a separator added.
    struct Qualified {
        const char* Namespace;
        const char* Name;
        const char* Expected;
    } qualified[] = {
        {"\\First\\Child", "MyClass", "\\First\\Child\\MyClass"},
        {"\\", "MyClass", "\\MyClass"},
        {"", "MyClass", "\\MyClass"},
        {"", "Foo", "\\Foo"},
        {"\\Ns", "Foo", "\\Ns\\Foo"},
    };
    for (const Qualified& c : qualified) {
        PhpTagClass tag;
        tag.NamespaceName = U(c.Namespace);
        tag.ClassName = U(c.Name);
        EXPECT_EQ(IcuToChar(tag.FullyQualifiedClassName()), c.Expected) << c.Namespace;
        // The free function must agree with the method on each row, because keys built one way are
        // compared with names built the other.
        EXPECT_EQ(IcuToChar(QualifyName(U(c.Namespace), U(c.Name))), c.Expected) << c.Namespace;
    }

    // Only the identifier followed directly by "()" counts as having no parameters. "run( )" has a
    // blank inside, and in "walk()" the identifier "run" does not occur, so both give true.
    struct Parameters {
        const char* Signature;
        bool Expected;
    } parameters[] = {
        {"public function run()", false},
        {"public function run($a)", true},
        {"public function run( )", true},
        {"public function walk()", true},
    };
    for (const Parameters& c : parameters) {
        PhpTagClass tag;
        tag.Identifier = U("run");
        tag.Signature = U(c.Signature);
        EXPECT_EQ(tag.HasParameters(), c.Expected) << c.Signature;
    }

    PhpTagClass apple, banana, key, upper;
    apple.Key = U("apple");
    banana.Key = U("Banana");
    key.Key = U("Key");
    upper.Key = U("KEY");
    // A comparison by character code would put "Banana" first, because capital B (66) comes before
    // small a (97). The order has to ignore case.
    EXPECT_TRUE(apple < banana);
    EXPECT_FALSE(banana < apple);
    // Neither key is less than the other, which makes them equivalent for sorting. Sorting needs
    // this: if both comparisons were true, the order would be invalid.
    EXPECT_FALSE(key < upper);
    EXPECT_FALSE(upper < key);

    EXPECT_EQ(TraitTagEncodeList({U("talk"), U("shout")}), "talk,shout");
    // An empty list gives an empty text without a separator.
    EXPECT_EQ(TraitTagEncodeList({}), "");
    // The result is UTF-8: three characters, the first and last taking two bytes each, so five
    // bytes in all.
    EXPECT_EQ(TraitTagEncodeList({U("\xc3\xa9t\xc3\xa9")}), "\xc3\xa9t\xc3\xa9");
}

}  // namespace
