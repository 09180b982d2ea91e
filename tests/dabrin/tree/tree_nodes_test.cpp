// Statement lists and the expression nodes: kinds, copies and the small
// operations that fill them.

#include "dabrin/tree_builder.h"

#include <dabrin/expression.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace dabrin;
using qvn_test::S;
using qvn_test::TreeBuilderClass;
using qvn_test::U;

namespace {

// Checks how statement lists and expression nodes hold, copy and gather their parts. A list keeps
// plain pointers in order and deletes none of them; a node copies its values and its scope but
// shares the children it points to. Nodes on the heap come from a TreeBuilderClass, which owns
// them, and Node gives each a copy of the builder's current scope, so the scope has to be set
// before the node is made. The later tests cover the operations that fill nodes: chain links,
// include paths, call arguments and scalar values.
TEST(StatementList, AddingSkipsNullAndKeepsOrder) {
    TreeBuilderClass tree;
    ScalarExpressionClass* a = tree.Scalar("a");
    ScalarExpressionClass* b = tree.Scalar("b");
    ScalarExpressionClass* c = tree.Scalar("c");
    StatementListClass list;
    EXPECT_EQ(0u, list.Size());
    // Reading past the end is allowed and gives NO_STATEMENT or null, so a caller may look at the
    // next index without checking the size.
    EXPECT_EQ(StatementClass::NO_STATEMENT, list.TypeAt(0));
    EXPECT_EQ(nullptr, list.At(0));

    // Each adding call returns the list itself, so calls can be chained, and a null in the middle
    // does not break the chain or take up a place.
    EXPECT_EQ(&list, list.Push(b)->Push(nullptr)->PushFront(nullptr)->PushAll(nullptr));
    list.Push(c)->PushFront(a);
    ASSERT_EQ(3u, list.Size());
    EXPECT_EQ(a, list.At(0));
    EXPECT_EQ(b, list.At(1));
    EXPECT_EQ(c, list.At(2));
    EXPECT_EQ(StatementClass::EXPRESSION, list.TypeAt(2));
    EXPECT_EQ(StatementClass::NO_STATEMENT, list.TypeAt(list.Size()));
    EXPECT_EQ(nullptr, list.At(list.Size()));

    StatementListClass other;
    // The cast selects the overload for a single statement. Init appends and does not start
    // afresh: one entry plus the three of list make four, and list keeps its own.
    other.Init(static_cast<StatementClass*>(a));
    other.Init(&list);
    EXPECT_EQ(4u, other.Size());
    EXPECT_EQ(3u, list.Size());
    // Merging a list into itself doubles it instead of running away.
    other.PushAll(&other);
    EXPECT_EQ(8u, other.Size());

    // Clearing deletes nothing: the scalars are still readable (and the
    // sanitizers would report a double delete at the end).
    StatementListClass copy(list);
    list.Clear();
    EXPECT_EQ(0u, list.Size());
    EXPECT_EQ(3u, copy.Size());
    // At returns the base type; the cast is valid because entry 1 is known to be the scalar b.
    EXPECT_EQ("b", S(static_cast<ScalarExpressionClass*>(copy.At(1))->Value));
}

TEST(ExpressionNodes, EveryClassFixesItsKind) {
    // One empty scope serves all nodes, because only the kind set by each constructor is read,
    // straight from a temporary.
    ScopeClass scope;
    EXPECT_EQ(ExpressionClass::UNKNOWN, ExpressionClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::SCALAR, ScalarExpressionClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::ARRAY, ArrayExpressionClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::VARIABLE, VariableClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::NEW_INSTANCE, NewInstanceExpressionClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::ASSIGNMENT_COMPOUND, AssignmentCompoundExpressionClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::BINARY_OPERATION, BinaryOperationClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::UNARY_OPERATION, UnaryOperationClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::UNARY_VARIABLE_OPERATION, UnaryVariableOperationClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::TERNARY_OPERATION, TernaryOperationClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::INSTANCEOF_OPERATION, InstanceOfOperationClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::ARRAY_PAIR, ArrayPairExpressionClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::INCLUDE, IncludeExpressionClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::CLOSURE, ClosureExpressionClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::ASSIGNMENT, AssignmentExpressionClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::ASSIGNMENT_LIST, AssignmentListExpressionClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::ISSET, IssetExpressionClass(scope).ExpressionType);
    EXPECT_EQ(ExpressionClass::EVAL, EvalExpressionClass(scope).ExpressionType);
    // Type tells expressions from other statements, while ExpressionType tells expressions apart.
    // The two statements below are no expressions and are built without a scope.
    EXPECT_EQ(StatementClass::EXPRESSION, EvalExpressionClass(scope).Type);
    EXPECT_EQ(StatementClass::GLOBAL_VARIABLE_DECLARATION, GlobalVariableStatementClass().Type);
    EXPECT_EQ(StatementClass::STATIC_VARIABLE_DECLARATION, StaticVariableStatementClass().Type);

    // Without a scope argument the node still has a readable scope, an empty one. Its alias map is
    // null, so code that reads the field directly has to expect that.
    ScalarExpressionClass scalar;
    EXPECT_EQ("", S(scalar.Scope->NamespaceName));
    EXPECT_EQ(nullptr, scalar.Scope->NamespaceAliases);
    EXPECT_EQ(-1, scalar.Scope->AnonymousFunctionCount);
    EXPECT_EQ(0, scalar.LineNumber);
    EXPECT_EQ(0, scalar.Pos);
}

TEST(ExpressionNodes, NodesKeepACopyOfTheBuildersScope) {
    TreeBuilderClass tree;
    tree.Scope.ClassName = U("C");
    tree.Scope.AddNamespaceAlias(U("\\Lib"), U("Lib"));
    AssignmentExpressionClass* assignment = tree.Node<AssignmentExpressionClass>();
    // The builder's scope changes after the node was made. Had the node kept a reference to it, it
    // would now report D and have lost the alias.
    tree.Scope.ClassName = U("D");
    tree.Scope.ClearAliases();
    EXPECT_EQ("C", S(assignment->Scope->ClassName));
    // The destination is a variable inside the node and has to receive the scope too.
    EXPECT_EQ("C", S(assignment->Destination.Scope->ClassName));
    EXPECT_EQ("\\Lib", S(assignment->Scope->ResolveAlias(U("Lib"))));
}

TEST(ExpressionNodes, CopiesSharePointersAndOwnValues) {
    TreeBuilderClass tree;
    BinaryOperationClass* binary = tree.Node<BinaryOperationClass>();
    binary->LeftOperand = tree.Scalar("1");
    binary->RightOperand = tree.Scalar("2");
    binary->Operator = '+';
    binary->LineNumber = 3;
    // Both copies point to the same two scalars, which is why neither of them may delete its
    // operands.
    BinaryOperationClass binaryCopy(*binary);
    EXPECT_EQ(binary->LeftOperand, binaryCopy.LeftOperand);
    EXPECT_EQ(binary->RightOperand, binaryCopy.RightOperand);
    EXPECT_EQ('+', binaryCopy.Operator);
    EXPECT_EQ(3, binaryCopy.LineNumber);

    AssignmentExpressionClass* assignment = tree.Node<AssignmentExpressionClass>();
    assignment->Destination.AppendToChain(U("$a"));
    assignment->Expression = binary;
    AssignmentExpressionClass assignmentCopy(*assignment);
    // The destination is held by value, so renaming the original's link leaves $a in the copy,
    // while Expression still points to the same node.
    assignment->Destination.ChainList[0].Name = U("$changed");
    EXPECT_EQ("$a", S(assignmentCopy.Destination.ChainList[0].Name));
    EXPECT_EQ(binary, assignmentCopy.Expression);

    NewInstanceExpressionClass* instance = tree.Node<NewInstanceExpressionClass>();
    instance->ClassName = U("\\Foo");
    instance->CallArguments.push_back(binary);
    // Takes over the link of the call, so the chain of the new instance holds one function link,
    // as in new Foo()->run().
    instance->AddToChain(tree.Call("run"));
    // Built empty first so that the assignment operator is tested here and not the copy
    // constructor.
    NewInstanceExpressionClass instanceCopy(tree.Scope);
    instanceCopy = *instance;
    EXPECT_EQ("\\Foo", S(instanceCopy.ClassName));
    ASSERT_EQ(1u, instanceCopy.ChainList.size());
    EXPECT_TRUE(instanceCopy.ChainList[0].IsFunction);
    EXPECT_EQ(instance->CallArguments, instanceCopy.CallArguments);

    AssignmentListExpressionClass* list = tree.Node<AssignmentListExpressionClass>();
    list->Destinations = {*tree.Var("$p"), *tree.Var("$q")};
    list->Expression = binary;
    AssignmentListExpressionClass listCopy(*list);
    // Emptying the original's list after the copy shows that the copy has its own two variables.
    list->Destinations.clear();
    ASSERT_EQ(2u, listCopy.Destinations.size());
    EXPECT_EQ("$q", S(listCopy.Destinations[1].ChainList[0].Name));
    EXPECT_EQ(binary, listCopy.Expression);
}

// A chain may grow from its own links' texts, also when the new link moves
// them; and a chain made after others were deleted (taking over their room)
// starts empty.
TEST(ExpressionNodes, ChainsGrowFromTheirOwnLinksAndStartEmpty) {
    TreeBuilderClass tree;
    ScalarExpressionClass* argument = tree.Scalar("1");
    // Later rounds can be given the memory that earlier ones freed, so a chain that did not start
    // empty would show up there.
    for (int round = 0; round < 3; ++round) {
        auto variable = std::make_unique<VariableClass>(tree.Scope);
        EXPECT_TRUE(variable->ChainList.empty());
        variable->AppendToChain(U("$a"));
        // The flags are call first, then static: b is a call that is not static here, and is
        // appended again as a static one below.
        variable->AppendToChain(U("b"), {argument}, true, false);
        // Each of the two appends from the chain's own links comes when the
        // chain is full, so that it moves them.
        auto fill = [&] {
            while (variable->ChainList.size() < variable->ChainList.capacity()) variable->AppendToChain(U("x"));
            return variable->ChainList.size();
        };
        // The chain is padded until size equals capacity, so the next append has to move all
        // links. The returned size is also the index that the next link will get.
        const size_t callAt = fill();
        // Refers to a link inside the chain and is valid only until the append below moves it, so
        // the checks fetch links by index again. AppendToChain has to secure name and arguments
        // before the old storage goes away.
        const VariablePropertyClass& call = variable->ChainList[1];
        variable->AppendToChain(call.Name, call.CallArguments, true, true);
        const size_t nameAt = fill();
        // The same case with only the name taken from the chain, here from its first link.
        variable->AppendToChain(variable->ChainList[0].Name);
        ASSERT_EQ(nameAt + 1, variable->ChainList.size());
        EXPECT_EQ("b", S(variable->ChainList[callAt].Name));
        EXPECT_EQ(std::vector<ExpressionClass*>{argument}, variable->ChainList[callAt].CallArguments);
        EXPECT_TRUE(variable->ChainList[callAt].IsStatic);
        EXPECT_EQ("$a", S(variable->ChainList[nameAt].Name));
        // A variable of one call link, whose rooms the next round takes over.
        auto oneCall = std::make_unique<VariableClass>(tree.Scope);
        oneCall->AppendToChain(U("f"), {argument, argument}, true, false);
    }
}

TEST(ExpressionNodes, ClosureCopyRefillsItsStatements) {
    TreeBuilderClass tree;
    ClosureExpressionClass* closure = tree.Node<ClosureExpressionClass>();
    closure->Statements.Push(tree.Scalar("1"))->Push(tree.Scalar("2"));
    closure->Parameters.push_back(tree.Var("$v"));
    closure->StartingPos = 5;
    ClosureExpressionClass target(tree.Scope);
    // An old statement is already in the target. Copy has to replace it: two statements are
    // expected afterwards, not three.
    target.Statements.Push(tree.Scalar("old"));
    target.Copy(*closure);
    EXPECT_EQ(2u, target.Statements.Size());
    // The statements are shared nodes; only the list that holds them is separate.
    EXPECT_EQ(closure->Statements.At(0), target.Statements.At(0));
    EXPECT_EQ(closure->Parameters, target.Parameters);
    EXPECT_EQ(5, target.StartingPos);
    // Copying onto itself must keep both statements. Emptying the own list before reading the
    // source would lose them.
    target.Copy(target);
    EXPECT_EQ(2u, target.Statements.Size());
}

TEST(ExpressionNodes, IncludeTakesTheFileOfAScalarOnly) {
    TreeBuilderClass tree;
    IncludeExpressionClass* literal = tree.Node<IncludeExpressionClass>();
    ScalarExpressionClass* file = tree.Scalar("a.php");
    // A scalar path is known as text, so Init fills File and also keeps the node in Expression.
    literal->Init(file, 4);
    EXPECT_EQ("a.php", S(literal->File));
    EXPECT_EQ(file, literal->Expression);
    EXPECT_EQ(4, literal->IncludeLineNumber);

    BinaryOperationClass* concatenation = tree.Node<BinaryOperationClass>();
    IncludeExpressionClass* computed = tree.Node<IncludeExpressionClass>();
    // A path that is computed leaves File empty, so code that needs it has to look at Expression.
    computed->Init(concatenation, 5);
    EXPECT_EQ("", S(computed->File));
    EXPECT_EQ(concatenation, computed->Expression);
    EXPECT_EQ(5, computed->IncludeLineNumber);

    IncludeExpressionClass* odd = tree.Node<IncludeExpressionClass>();
    // Neither a statement that is no expression nor a null ends up as the path, but the line is
    // still taken over from the last call.
    odd->Init(tree.Make<GlobalVariableStatementClass>(), 6);
    odd->Init(nullptr, 7);
    EXPECT_EQ(nullptr, odd->Expression);
    EXPECT_EQ(7, odd->IncludeLineNumber);

    // A copy is built on the include's own second scope, which Copy keeps.
    tree.Scope.ClassName = U("Other");
    // Target is made in class Other, literal was made outside a class. After Copy the ordinary
    // scope has the empty class of literal, while IncludeScope still says Other.
    IncludeExpressionClass target(tree.Scope);
    target.Copy(*literal);
    EXPECT_EQ("Other", S(target.IncludeScope.ClassName));
    EXPECT_EQ("", S(target.Scope->ClassName));
    EXPECT_EQ("a.php", S(target.File));
    literal->IncludeScope.ClassName = U("Kept");
    // The copy constructor, unlike Copy, takes the include scope from the source, so Kept arrives
    // in the new node.
    IncludeExpressionClass copy(*literal);
    EXPECT_EQ("Kept", S(copy.IncludeScope.ClassName));
}

TEST(ExpressionNodes, NewInstanceArgumentsAreTheExpressionsOfTheList) {
    TreeBuilderClass tree;
    StatementListClass* arguments = tree.Make<StatementListClass>();
    arguments->Push(tree.Scalar("1"))->Push(tree.Make<GlobalVariableStatementClass>());
    arguments->Push(tree.Var("$a"))->Push(tree.Node<BinaryOperationClass>());
    NewInstanceExpressionClass* instance = tree.Node<NewInstanceExpressionClass>();
    // The global statement at index 1 is skipped, so later entries move up: $a is entry 2 of the
    // list but argument 1 of the call.
    instance->AddStatementsAsArguments(arguments);
    // A null list or a null chain adds nothing and leaves the three arguments in place.
    instance->AddStatementsAsArguments(nullptr);
    instance->AddToChain(nullptr);
    ASSERT_EQ(3u, instance->CallArguments.size());
    EXPECT_EQ(arguments->At(2), instance->CallArguments[1]);
}

TEST(ExpressionNodes, ScalarInitTakesTheLexeme) {
    TreeBuilderClass tree;
    ScalarExpressionClass scalar(tree.Scope);
    scalar.Init(tree.Token("42"));
    // A null token leaves the value as it was and does not clear it.
    scalar.Init(nullptr);
    EXPECT_EQ("42", S(scalar.Value));
    ScalarExpressionClass copy = scalar;
    EXPECT_EQ("42", S(copy.Value));
    EXPECT_EQ(ExpressionClass::SCALAR, copy.ExpressionType);
}

}  // namespace
