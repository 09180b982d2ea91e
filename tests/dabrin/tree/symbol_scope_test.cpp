// Qualified names, scopes with their namespace aliases, and variables.

#include "dabrin/tree_builder.h"

#include <dabrin/expression.h>
#include <dabrin/scope.h>

#include <gtest/gtest.h>

using namespace dabrin;
using qvn_test::S;
using qvn_test::TreeBuilderClass;
using qvn_test::U;

namespace {

// Checks how names written in source become qualified names, and how variables hold their chains.
// A QualifiedNameClass gathers segments, a ScopeClass joins them with the declared namespace or an
// alias target, and ToSignature renders the result with backslashes. The last tests rebuild, clear
// and copy the link chain of a VariableClass. U and S convert between literals and the library's
// strings, so expectations read as plain text. The tests share no state, but inside a test the
// order of calls matters, because later checks build on what earlier calls left behind.
TEST(QualifiedName, AppendNameTakesTheLeadingBackslashOfTheFirstSegmentOnly) {
    QualifiedNameClass name;
    SemanticValueClass foo, bar;
    foo.Lexeme = U("\\Foo");
    bar.Lexeme = U("\\Bar");
    name.AppendName(&foo)->AppendName(&bar)->AppendName(nullptr);
    EXPECT_TRUE(name.IsAbsolute);
    ASSERT_EQ(2u, name.Names.size());
    EXPECT_EQ("Foo", S(name.Names[0]));
    // A later segment never changes the flag and is kept as given.
    EXPECT_EQ("\\Bar", S(name.Names[1]));

    // The flag depends on the first segment alone: foo made the name above absolute, but as second
    // segment after Lib it leaves this one relative.
    QualifiedNameClass relative;
    SemanticValueClass lib;
    lib.Lexeme = U("Lib");
    relative.AppendName(&lib)->AppendName(&foo);
    EXPECT_FALSE(relative.IsAbsolute);
}

TEST(QualifiedName, SignatureOfAbsoluteRelativeAndEmptyNames) {
    TreeBuilderClass tree;
    EXPECT_EQ("\\Foo\\Bar", S(tree.Name("\\Foo\\Bar")->ToSignature()));
    EXPECT_EQ("First\\Second", S(tree.Name("First\\Second")->ToSignature()));
    // With no segments the signature is just the flag: empty text when relative, a single
    // backslash once MakeAbsolute has run.
    QualifiedNameClass empty;
    EXPECT_EQ("", S(empty.ToSignature()));
    empty.MakeAbsolute();
    EXPECT_EQ("\\", S(empty.ToSignature()));
}

TEST(QualifiedName, InitClearAndPrepend) {
    SemanticValueClass value;
    value.Lexeme = U("Foo");
    value.Comment = U("/** doc */");
    value.LineNumber = 4;
    value.Pos = 17;
    QualifiedNameClass name;
    // Init takes the lexeme as a segment and carries the token's comment, line and position over
    // to the name.
    name.Init(&value);
    EXPECT_EQ("/** doc */", S(name.Comment));
    EXPECT_EQ(4, name.LineNumber);
    EXPECT_EQ(17, name.Pos);

    // A null value leaves the segments and resets the position.
    name.Init(nullptr);
    EXPECT_EQ(1u, name.Names.size());
    EXPECT_EQ(0, name.LineNumber);
    EXPECT_EQ(0, name.Pos);

    name.Init(U("Bar"), 5, 20);
    EXPECT_EQ("Foo\\Bar", S(name.ToSignature()));
    EXPECT_EQ(5, name.LineNumber);

    TreeBuilderClass tree;
    // Prepending an absolute namespace makes a relative name absolute: Foo\Bar becomes
    // \Lib\Foo\Bar. The null namespace that follows changes nothing.
    name.PrependNamespace(*tree.Name("\\Lib"));
    EXPECT_EQ("\\Lib\\Foo\\Bar", S(name.ToSignature()));
    name.MakeFromDeclaredNamespace(nullptr);
    EXPECT_EQ("\\Lib\\Foo\\Bar", S(name.ToSignature()));

    // Clear drops segments, flag and position but not the comment, so a name that is reused still
    // carries its old comment.
    name.Clear();
    EXPECT_TRUE(name.Names.empty());
    EXPECT_FALSE(name.IsAbsolute);
    EXPECT_EQ(0, name.Pos);
    EXPECT_EQ("/** doc */", S(name.Comment));
}

// One row of the table below. Unset columns are empty strings and must not be null, because the
// test reads their first character.
struct QualifyCase {
    const char* declaredNamespace;  // empty: the global namespace
    const char* alias;              // "Bar" stands for \Lib\Bar when set
    const char* written;
    const char* expected;
};

class FullyQualifyTest : public ::testing::TestWithParam<QualifyCase> {};

TEST_P(FullyQualifyTest, ResolvesAgainstNamespaceAndAliases) {
    const QualifyCase& c = GetParam();
    TreeBuilderClass tree;
    ScopeClass scope;
    // The alias target is passed without a leading backslash, yet the rows expect \Lib\Bar, so
    // storing the alias has to make it absolute.
    if (*c.alias) {
        scope.AddNamespaceAlias(U("Lib\\Bar"), U(c.alias));
    }
    // In the global rows this name stays without segments, so the global namespace is tested as an
    // empty name and not as a lone backslash.
    QualifiedNameClass declared;
    if (*c.declaredNamespace) {
        declared = *tree.Name(c.declaredNamespace);
    }
    EXPECT_EQ(c.expected, S(scope.FullyQualify(*tree.Name(c.written), declared)));
}

// The first segment decides the result. If it is an alias, the target replaces it: Bar\Baz gives
// \Lib\Bar\Baz and not \First\Bar\Baz. If it is self or parent, the rest is dropped: self\Foo
// gives self. In the global namespace a single segment stays bare (Foo), while a longer name gains
// the backslash (Sub\Foo gives \Sub\Foo).
INSTANTIATE_TEST_SUITE_P(Table, FullyQualifyTest,
                         ::testing::Values(QualifyCase{"\\First\\Second", "", "Foo", "\\First\\Second\\Foo"},
                                           QualifyCase{"\\First\\Second", "", "Sub\\Foo", "\\First\\Second\\Sub\\Foo"},
                                           QualifyCase{"\\First\\Second", "", "\\Foo", "\\Foo"},
                                           QualifyCase{"", "", "Foo", "Foo"},
                                           QualifyCase{"", "", "Sub\\Foo", "\\Sub\\Foo"},
                                           QualifyCase{"", "", "\\Foo", "\\Foo"},
                                           QualifyCase{"\\First", "Bar", "Bar", "\\Lib\\Bar"},
                                           QualifyCase{"\\First", "Bar", "Bar\\Baz", "\\Lib\\Bar\\Baz"},
                                           QualifyCase{"\\First", "", "parent", "parent"},
                                           QualifyCase{"\\First", "", "self\\Foo", "self"},
                                           QualifyCase{"", "", "parent\\Foo", "parent"},
                                           // Keywords and aliases are case-sensitive.
                                           QualifyCase{"\\First", "Bar", "bar", "\\First\\bar"},
                                           QualifyCase{"\\First", "", "Self", "\\First\\Self"},
                                           // An absolute name is never taken for an alias.
                                           QualifyCase{"\\First", "Bar", "\\Bar", "\\Bar"}));

TEST(Scope, EmptyNameQualifiesToEmpty) {
    ScopeClass scope;
    QualifiedNameClass empty, declared;
    // Nothing to qualify yields empty text, not the lone backslash of the global namespace.
    EXPECT_EQ("", S(scope.FullyQualify(empty, declared)));
}

TEST(Scope, AliasesAreStoredAbsoluteReplacedAndExact) {
    ScopeClass scope;
    // A lookup that finds nothing returns empty text, also in a scope that never had an alias.
    EXPECT_EQ("", S(scope.ResolveAlias(U("Bar"))));
    EXPECT_TRUE(scope.GetNamespaceAliases().empty());
    scope.AddNamespaceAlias(U("Lib\\Bar"), U("Bar"));
    EXPECT_EQ("\\Lib\\Bar", S(scope.ResolveAlias(U("Bar"))));
    // A second alias under the same name overwrites the first, which is why the map holds one
    // entry at the end.
    scope.AddNamespaceAlias(U("\\Other\\Bar"), U("Bar"));
    EXPECT_EQ("\\Other\\Bar", S(scope.ResolveAlias(U("Bar"))));
    EXPECT_EQ("", S(scope.ResolveAlias(U("bar"))));
    NamespaceAliasMap aliases = scope.GetNamespaceAliases();
    ASSERT_EQ(1u, aliases.size());
    EXPECT_EQ("\\Other\\Bar", S(aliases[U("Bar")]));
}

TEST(Scope, CopiesOwnTheirAliases) {
    ScopeClass scope;
    scope.NamespaceName = U("\\Lib");
    scope.ClassName = U("C");
    scope.MethodName = U("m");
    scope.SetIsAnonymous(true, 2);
    scope.AddNamespaceAlias(U("\\Lib\\Bar"), U("Bar"));

    ScopeClass copy(scope);
    // This alias is added after the copy was made and must not show up there; a shared map would
    // make the copy find Baz as well.
    scope.AddNamespaceAlias(U("\\Lib\\Baz"), U("Baz"));
    EXPECT_EQ("\\Lib\\Bar", S(copy.ResolveAlias(U("Bar"))));
    EXPECT_EQ("", S(copy.ResolveAlias(U("Baz"))));
    EXPECT_EQ("C", S(copy.ClassName));
    EXPECT_EQ(2, copy.GetAnonymousFunctionCount());

    // Copying a scope without aliases into one with aliases empties them.
    ScopeClass plain;
    copy = plain;
    // Assignment leaves the target with an allocated but empty map, even though the source has no
    // aliases.
    ASSERT_NE(nullptr, copy.NamespaceAliases);
    EXPECT_TRUE(copy.GetNamespaceAliases().empty());
    EXPECT_EQ(-1, copy.AnonymousFunctionCount);

    // The scope still has a namespace, a class, a method and an anonymous function here, so Clear
    // has something to reset for each predicate.
    scope.Clear();
    EXPECT_TRUE(scope.IsGlobalScope());
    EXPECT_TRUE(scope.IsGlobalNamespace());
    EXPECT_FALSE(scope.IsAnonymousScope());
    EXPECT_TRUE(scope.GetNamespaceAliases().empty());
}

TEST(Scope, Predicates) {
    ScopeClass scope;
    EXPECT_TRUE(scope.IsGlobalNamespace());
    // The global namespace has two spellings, empty text and a single backslash, and the predicate
    // accepts both.
    scope.NamespaceName = U("\\");
    EXPECT_TRUE(scope.IsGlobalNamespace());
    scope.NamespaceName = U("\\Lib");
    EXPECT_FALSE(scope.IsGlobalNamespace());
    // The global scope is judged without the namespace: \Lib is set and the scope still counts as
    // global until a method name is given.
    EXPECT_TRUE(scope.IsGlobalScope());
    scope.MethodName = U("f");
    EXPECT_FALSE(scope.IsGlobalScope());
    // Zero is a valid function number, so -1 and not 0 has to mark a scope outside an anonymous
    // function.
    scope.SetIsAnonymous(true, 0);
    EXPECT_TRUE(scope.IsAnonymousScope());
    // When the flag is false the number passed along is ignored: 7 is dropped and the count reads
    // -1.
    scope.SetIsAnonymous(false, 7);
    EXPECT_FALSE(scope.IsAnonymousScope());
    EXPECT_EQ(-1, scope.GetAnonymousFunctionCount());
}

TEST(Variable, StaticFunctionCallChains) {
    TreeBuilderClass tree;
    VariableClass* variable = tree.Var("$old");
    // The call replaces the whole chain, so $old is gone. The class becomes a first link that is
    // not static; the static and function flags sit on the member link.
    variable->ToStaticFunctionCall(U("\\Lib\\Foo"), U("bar"), true);
    ASSERT_EQ(2u, variable->ChainList.size());
    EXPECT_EQ("\\Lib\\Foo", S(variable->ChainList[0].Name));
    EXPECT_FALSE(variable->ChainList[0].IsStatic);
    EXPECT_TRUE(variable->ChainList[1].IsStatic);
    EXPECT_TRUE(variable->ChainList[1].IsFunction);

    // Without a class name the member is the only link. The last argument is false, so BAR is a
    // static member that is not called.
    variable->ToStaticFunctionCall(U(""), U("BAR"), false);
    ASSERT_EQ(1u, variable->ChainList.size());
    EXPECT_TRUE(variable->ChainList[0].IsStatic);
    EXPECT_FALSE(variable->ChainList[0].IsFunction);

    // Without a member name only the class link remains, and with both names empty the chain ends
    // up empty.
    variable->ToStaticFunctionCall(U("Foo"), U(""), false);
    ASSERT_EQ(1u, variable->ChainList.size());
    EXPECT_EQ("Foo", S(variable->ChainList[0].Name));

    variable->ToStaticFunctionCall(U(""), U(""), false);
    EXPECT_TRUE(variable->ChainList.empty());
}

TEST(Variable, ClearKeepsPositionAndIndirection) {
    TreeBuilderClass tree;
    // The class is set before the variable is made, so the variable's own scope holds C and Clear
    // can be seen to reset it.
    tree.Scope.ClassName = U("C");
    VariableClass* variable = tree.Var("$a");
    variable->Comment = U("c");
    variable->DeclaredType = U("int");
    variable->IsReference = true;
    variable->IsIndirect = true;
    variable->Pos = 9;
    variable->LineNumber = 3;
    variable->Clear();
    EXPECT_TRUE(variable->ChainList.empty());
    EXPECT_EQ("", S(variable->Comment));
    EXPECT_EQ("", S(variable->DeclaredType));
    EXPECT_EQ("", S(variable->Scope->ClassName));
    EXPECT_EQ(0, variable->LineNumber);
    EXPECT_FALSE(variable->IsReference);
    // The indirection flag and the position outlive Clear although the line number goes back to 0;
    // code that reuses a variable has to set both itself.
    EXPECT_TRUE(variable->IsIndirect);
    EXPECT_EQ(9, variable->Pos);
    EXPECT_EQ(ExpressionClass::VARIABLE, variable->ExpressionType);
}

TEST(Variable, CopyIsDeepForValuesAndShallowForPointers) {
    TreeBuilderClass tree;
    tree.Scope.AddNamespaceAlias(U("\\Lib"), U("Lib"));
    ScalarExpressionClass* argument = tree.Scalar("x");
    VariableClass* original = tree.Call("f", {argument});
    original->Comment = U("doc");
    original->IsReference = true;
    SemanticValueClass more;
    more.Comment = U(" more");
    // Comments are joined without a separator, so doc and " more" give "doc more"; a null value
    // adds nothing.
    original->AppendToComment(&more);
    original->AppendToComment(nullptr);

    VariableClass copy(*original);
    // The original is changed after copying. The copy keeps its own link name f and its own
    // aliases, while the call argument is the same node in both.
    original->ChainList[0].Name = U("g");
    original->Scope.Edit().ClearAliases();
    EXPECT_EQ("f", S(copy.ChainList[0].Name));
    EXPECT_EQ(argument, copy.ChainList[0].CallArguments[0]);
    EXPECT_EQ("doc more", S(copy.Comment));
    EXPECT_TRUE(copy.IsReference);
    EXPECT_EQ("\\Lib", S(copy.Scope->ResolveAlias(U("Lib"))));
    EXPECT_EQ(ExpressionClass::VARIABLE, copy.ExpressionType);
    EXPECT_EQ(StatementClass::EXPRESSION, copy.Type);
}

}  // namespace
