// Constant, namespace, import and trait-rule statements.

#include "dabrin/tree_builder.h"

#include <dabrin/declarations.h>
#include <dabrin/token.h>

#include <gtest/gtest.h>

using namespace dabrin;
using qvn_test::S;
using qvn_test::TreeBuilderClass;
using qvn_test::U;

namespace {

// Builds syntax-tree nodes by hand with a TreeBuilderClass, feeds them straight to the Init, Set
// and Append methods of the declaration statements, and compares the fields those methods fill. No
// PHP source is scanned, so a failure here points at the node methods or the builder and not at a
// grammar. Several expectations turn on how a name is stored: some gain a leading backslash,
// others stay as written. Null arguments are passed on purpose, since optional parts of a
// statement arrive that way.
TEST(ConstantStatement, DefineTakesLiteralArgumentsOnly) {
    TreeBuilderClass tree;
    QualifiedNameClass* define = tree.Name("define");
    define->Comment = U("/** The answer */");

    StatementListClass* both = tree.Make<StatementListClass>();
    both->Push(tree.Scalar("A"))->Push(tree.Scalar("1"));
    ConstantStatementClass plain;
    // The doc comment comes from the name node of the call and the line from the third argument.
    // The namespace is a lone backslash, although nothing passed here names one.
    plain.Init(define, both, 3);
    EXPECT_EQ("A", S(plain.Name));
    EXPECT_EQ("1", S(plain.Value));
    EXPECT_EQ("\\", S(plain.NamespaceName));
    EXPECT_EQ("/** The answer */", S(plain.Comment));
    EXPECT_EQ(3, plain.LineNumber);

    // A concatenation in the name position leaves Name empty, yet the value "2" is still read:
    // each argument is judged on its own.
    BinaryOperationClass* concatenation = tree.Node<BinaryOperationClass>();
    concatenation->LeftOperand = tree.Scalar("A");
    concatenation->RightOperand = tree.Scalar("B");
    StatementListClass* built = tree.Make<StatementListClass>();
    built->Push(concatenation)->Push(tree.Scalar("2"));
    ConstantStatementClass computed;
    computed.Init(define, built, 4);
    EXPECT_EQ("", S(computed.Name));
    EXPECT_EQ("2", S(computed.Value));

    StatementListClass* one = tree.Make<StatementListClass>();
    one->Push(tree.Scalar("C"));
    ConstantStatementClass single;
    // With no name node there is no comment to take, and with one argument the value stays empty.
    single.Init(nullptr, one, 5);
    EXPECT_EQ("C", S(single.Name));
    EXPECT_EQ("", S(single.Value));

    // A plain expression node is no literal, whatever its position.
    StatementListClass* unknown = tree.Make<StatementListClass>();
    unknown->Push(tree.Node<ExpressionClass>())->Push(tree.Node<ExpressionClass>());
    ConstantStatementClass none;
    none.Init(nullptr, unknown, 6);
    EXPECT_EQ("", S(none.Name));
    EXPECT_EQ("", S(none.Value));
}

TEST(ConstantStatement, ConstDeclarationKeepsTheNamespaceAsWritten) {
    TreeBuilderClass tree;
    ConstantStatementClass global, lib;
    // A default-constructed namespace gives an empty NamespaceName here, unlike the lone backslash
    // that the define form stores.
    global.Init(tree.Token("A", TokenClass::T_STRING, 0, 2, "/** doc */"), 2, QualifiedNameClass());
    lib.Init(tree.Token("B"), 3, *tree.Name("\\Lib"));
    EXPECT_EQ("", S(global.NamespaceName));
    EXPECT_EQ("A", S(global.Name));
    EXPECT_EQ("/** doc */", S(global.Comment));
    EXPECT_EQ("", S(global.Value));
    EXPECT_EQ("\\Lib", S(lib.NamespaceName));
}

TEST(NamespaceDeclaration, NamedAndGlobalBlocks) {
    TreeBuilderClass tree;
    QualifiedNameClass* name = tree.Name("Lib\\Sub");
    NamespaceDeclarationClass named, global;
    // Init changes the node it is given: Lib\Sub becomes absolute, so other holders of that node
    // see the change too.
    named.Init(name, TokenPositionClass(TokenClass::T_NAMESPACE, 6, 1));
    EXPECT_EQ("\\Lib\\Sub", S(named.NamespaceName));
    EXPECT_TRUE(name->IsAbsolute);
    EXPECT_EQ(6, named.StartingPos);
    // A block without a name takes the lone backslash as its namespace.
    global.Init(TokenPositionClass(TokenClass::T_NAMESPACE, 40, 3));
    EXPECT_EQ("\\", S(global.NamespaceName));
    EXPECT_EQ(40, global.StartingPos);
}

TEST(NamespaceUse, AliasesAndStartingPositions) {
    TreeBuilderClass tree;
    QualifiedNameClass* foo = tree.Name("Lib\\Sub\\Foo");
    foo->LineNumber = 2;
    NamespaceUseClass* plain = tree.Make<NamespaceUseClass>();
    // Without an alias token the last segment serves as alias, so Lib\Sub\Foo gives Foo. The line
    // is the one set on the name node.
    plain->Init(foo, nullptr);
    EXPECT_EQ("\\Lib\\Sub\\Foo", S(plain->NamespaceName));
    EXPECT_EQ("Foo", S(plain->Alias));
    EXPECT_EQ(2, plain->LineNumber);

    NamespaceUseClass* aliased = tree.Make<NamespaceUseClass>();
    aliased->Init(tree.Name("Lib\\Sub\\Foo"), tree.Token("Bar"));
    EXPECT_EQ("Bar", S(aliased->Alias));

    NamespaceUseClass* single = tree.Make<NamespaceUseClass>();
    // A name of one segment is stored as Foo, without the leading backslash that Lib\Sub\Foo
    // received above.
    EXPECT_EQ("", S(single->Set(tree.Name("Foo"), U(""))));
    EXPECT_EQ("Foo", S(single->NamespaceName));

    StatementListClass* list = tree.Make<StatementListClass>();
    ScalarExpressionClass* other = tree.Scalar("x");
    other->Pos = 77;
    // The scalar sits between use nodes to show that the walk skips other kinds and carries on: it
    // keeps 77, while the node after it still gets 12.
    list->Push(plain)->Push(aliased)->Push(other)->Push(single);
    EXPECT_EQ(list, NamespaceUseClass::SetStartingPos(list, TokenPositionClass(TokenClass::T_USE, 12, 2)));
    EXPECT_EQ(12, plain->StartingPos);
    EXPECT_EQ(12, aliased->StartingPos);
    EXPECT_EQ(12, single->StartingPos);
    EXPECT_EQ(77, other->Pos);
}

TEST(TraitRules, UseAliasAndInsteadOf) {
    TreeBuilderClass tree;
    // The use, alias and insteadof statements below all take their class name from this scope.
    tree.Scope.ClassName = U("C");
    QualifiedNameClass global;

    TraitUseClass use;
    use.Init(nullptr, tree.Scope, global);
    EXPECT_EQ("C", S(use.ClassName));
    EXPECT_TRUE(use.UsedTraits.empty());
    // A null name adds no entry, so only the two names appended next are counted.
    use.AppendUse(nullptr, tree.Scope, global);
    use.AppendUse(tree.Name("Foo"), tree.Scope, global)->AppendUse(tree.Name("Sub\\Foo"), tree.Scope, global);
    ASSERT_EQ(2u, use.UsedTraits.size());
    EXPECT_EQ("Foo", S(use.UsedTraits[0]));
    EXPECT_EQ("\\Sub\\Foo", S(use.UsedTraits[1]));
    EXPECT_EQ("", S(use.NamespaceName));

    TraitAliasClass visibilityOnly;
    visibilityOnly.SetMethodReference(tree.Token("m"), nullptr, tree.Scope, global);
    visibilityOnly.SetModifiers(tree.Token("protected", TokenClass::T_PROTECTED))->SetAlias(nullptr);
    // The namespace comes from this call, not from the empty one given to SetMethodReference.
    visibilityOnly.SetScope(tree.Scope, *tree.Name("\\Lib"));
    EXPECT_EQ("", S(visibilityOnly.Alias));
    EXPECT_EQ(2, visibilityOnly.Visibility);
    EXPECT_EQ("\\Lib", S(visibilityOnly.NamespaceName));
    EXPECT_EQ("C", S(visibilityOnly.ClassName));

    TraitAliasClass renamed;
    renamed.SetMethodReference(tree.Token("m"), tree.Name("T"), tree.Scope, global);
    // Static is no visibility, so the initial 1 remains, and the null modifier after it changes
    // nothing.
    renamed.SetModifiers(tree.Token("static", TokenClass::T_STATIC))->SetModifiers(nullptr)->SetAlias(tree.Token("n"));
    EXPECT_EQ(1, renamed.Visibility);
    EXPECT_EQ("n", S(renamed.Alias));
    EXPECT_EQ("T", S(renamed.TraitUsedClassName));
    EXPECT_EQ("m", S(renamed.TraitMethodName));

    TraitInsteadOfClass rule;
    rule.Init(tree.Name("U"), tree.Scope, global);
    rule.AppendInsteadOf(tree.Name("V\\W"), tree.Scope, global)->AppendInsteadOf(nullptr, tree.Scope, global);
    // The trait T and method m are taken from the alias statement; the null reference that follows
    // does not clear them.
    rule.SetMethodReference(&renamed)->SetMethodReference(nullptr);
    ASSERT_EQ(2u, rule.InsteadOf.size());
    EXPECT_EQ("U", S(rule.InsteadOf[0]));
    EXPECT_EQ("\\V\\W", S(rule.InsteadOf[1]));
    EXPECT_EQ("T", S(rule.TraitUsedClassName));
    EXPECT_EQ("m", S(rule.TraitMethodName));
    EXPECT_EQ("C", S(rule.ClassName));
}

TEST(Declarations, TypesOfEveryStatementKind) {
    // Const declarations use this class as well, so a newly constructed one has the define type in
    // either case.
    EXPECT_EQ(StatementClass::DEFINE_DECLARATION, ConstantStatementClass().Type);
    EXPECT_EQ(StatementClass::NAMESPACE_DECLARATION, NamespaceDeclarationClass().Type);
    EXPECT_EQ(StatementClass::NAMESPACE_USE, NamespaceUseClass().Type);
    EXPECT_EQ(StatementClass::TRAIT_USE, TraitUseClass().Type);
    EXPECT_EQ(StatementClass::TRAIT_ALIAS, TraitAliasClass().Type);
    EXPECT_EQ(StatementClass::TRAIT_INSTEADOF, TraitInsteadOfClass().Type);
    EXPECT_EQ(1, TraitAliasClass().Visibility);
}

}  // namespace
