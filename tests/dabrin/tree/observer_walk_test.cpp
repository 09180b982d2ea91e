// The expression observers: ownership of a parse's items, the post-order walk of
// AnyExpressionObserverClass and the call counter.

#include "dabrin/tree_builder.h"

#include <dabrin/observers.h>
#include <dabrin/token.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dabrin;
using qvn_test::S;
using qvn_test::TreeBuilderClass;
using qvn_test::U;

namespace {

// Writes each node the walk reports: a variable as its first link's name, a
// scalar as its value, anything else as its kind number.
class RecordingObserverClass : public AnyExpressionObserverClass {
public:
    std::vector<std::string> Found;

    void AnyExpressionFound(ExpressionClass* expression) override {
        if (expression->ExpressionType == ExpressionClass::VARIABLE) {
            const VariableClass* variable = static_cast<VariableClass*>(expression);
            Found.push_back(variable->ChainList.empty() ? "$?" : S(variable->ChainList[0].Name));
        } else if (expression->ExpressionType == ExpressionClass::SCALAR) {
            Found.push_back(S(static_cast<ScalarExpressionClass*>(expression)->Value));
        } else {
            Found.push_back("#" + std::to_string(expression->ExpressionType));
        }
    }
};

const std::string kTernary = "#" + std::to_string(ExpressionClass::TERNARY_OPERATION);
const std::string kAssignment = "#" + std::to_string(ExpressionClass::ASSIGNMENT);
const std::string kBinary = "#" + std::to_string(ExpressionClass::BINARY_OPERATION);

TernaryOperationClass* Ternary(TreeBuilderClass& tree, ExpressionClass* condition, ExpressionClass* trueValue,
                               ExpressionClass* falseValue) {
    TernaryOperationClass* ternary = tree.Node<TernaryOperationClass>();
    ternary->Condition = condition;
    ternary->TrueValue = trueValue;
    ternary->FalseValue = falseValue;
    return ternary;
}

AssignmentExpressionClass* Assign(TreeBuilderClass& tree, const std::string& name, ExpressionClass* value) {
    AssignmentExpressionClass* assignment = tree.Node<AssignmentExpressionClass>();
    assignment->Destination.AppendToChain(U(name));
    assignment->Expression = value;
    return assignment;
}

TEST(AnyExpressionWalk, AssignmentOfATernaryIsPostOrder) {
    // $x = $y ? $z : 1;
    TreeBuilderClass tree;
    AssignmentExpressionClass* assignment =
        Assign(tree, "$x", Ternary(tree, tree.Var("$y"), tree.Var("$z"), tree.Scalar("1")));
    RecordingObserverClass observer;
    observer.ExpressionAssignmentFound(assignment);
    EXPECT_EQ((std::vector<std::string>{"$x", "$y", "$z", "1", kTernary, kAssignment}), observer.Found);
}

TEST(AnyExpressionWalk, ShortTernaryHasNoThirdOperand) {
    // $a ?: $b
    TreeBuilderClass tree;
    RecordingObserverClass observer;
    observer.ExpressionTernaryOperationFound(Ternary(tree, tree.Var("$a"), tree.Var("$b"), nullptr));
    EXPECT_EQ((std::vector<std::string>{"$a", "$b", kTernary}), observer.Found);
}

TEST(AnyExpressionWalk, CallArgumentsBeforeTheCall) {
    // $a = foo($b[$i]);
    TreeBuilderClass tree;
    VariableClass* indexed = tree.Var("$b");
    VariablePropertyClass access;
    access.IsArrayAccess = true;
    access.ArrayIndex = tree.Var("$i");
    indexed->ChainList.push_back(access);
    RecordingObserverClass observer;
    observer.ExpressionAssignmentFound(Assign(tree, "$a", tree.Call("foo", {indexed})));
    EXPECT_EQ((std::vector<std::string>{"$a", "$i", "$b", "foo", kAssignment}), observer.Found);
}

TEST(AnyExpressionWalk, StatementsThatAreNoExpressionsAreNotReported) {
    TreeBuilderClass tree;
    RecordingObserverClass observer;
    IncludeExpressionClass* include = tree.Node<IncludeExpressionClass>();
    include->Init(tree.Scalar("a.php"), 3);
    observer.ExpressionIncludeFound(include);
    EXPECT_EQ((std::vector<std::string>{"a.php"}), observer.Found);

    observer.Found.clear();
    GlobalVariableStatementClass* global = tree.Make<GlobalVariableStatementClass>();
    global->Variables = {tree.Var("$a"), tree.Var("$b")};
    observer.StatementGlobalVariablesFound(global);
    StaticVariableStatementClass* statics = tree.Make<StaticVariableStatementClass>();
    statics->Variables = {tree.Var("$c")};
    observer.StatementStaticVariablesFound(statics);
    EXPECT_EQ((std::vector<std::string>{"$a", "$b", "$c"}), observer.Found);
}

TEST(AnyExpressionWalk, EveryKindVisitsItsChildren) {
    TreeBuilderClass tree;
    ArrayPairExpressionClass* keyed = tree.Node<ArrayPairExpressionClass>();
    keyed->Key = tree.Scalar("k");
    keyed->Value = tree.Var("$v");
    ArrayPairExpressionClass* unkeyed = tree.Node<ArrayPairExpressionClass>();
    unkeyed->Value = tree.Scalar("w");
    ArrayExpressionClass* array = tree.Node<ArrayExpressionClass>();
    array->ArrayPairs = {keyed, unkeyed};

    NewInstanceExpressionClass* instance = tree.Node<NewInstanceExpressionClass>();
    instance->CallArguments = {tree.Var("$arg")};
    VariableClass* chain = tree.Call("make", {tree.Var("$chained")});
    VariablePropertyClass index;
    index.IsArrayAccess = true;
    index.ArrayIndex = tree.Var("$notVisited");
    chain->ChainList.push_back(index);
    instance->AddToChain(chain);

    ClosureExpressionClass* closure = tree.Node<ClosureExpressionClass>();
    closure->Parameters = {tree.Var("$p")};
    closure->LexicalVars = {tree.Var("$u")};
    closure->Statements.Push(tree.Var("$body"))->Push(tree.Make<GlobalVariableStatementClass>());

    IssetExpressionClass* isset = tree.Node<IssetExpressionClass>();
    isset->Expressions = {tree.Var("$s1"), tree.Var("$s2")};
    EvalExpressionClass* eval = tree.Node<EvalExpressionClass>();
    eval->Expression = tree.Scalar("code");
    UnaryOperationClass* negation = tree.Node<UnaryOperationClass>();
    negation->Operand = tree.Var("$n");
    UnaryVariableOperationClass* increment = tree.Node<UnaryVariableOperationClass>();
    increment->Variable.AppendToChain(U("$inc"));
    InstanceOfOperationClass* test = tree.Node<InstanceOfOperationClass>();
    test->Expression = tree.Var("$obj");
    AssignmentCompoundExpressionClass* compound = tree.Node<AssignmentCompoundExpressionClass>();
    compound->Destination.AppendToChain(U("$sum"));
    compound->RightOperand = tree.Scalar("2");
    AssignmentListExpressionClass* list = tree.Node<AssignmentListExpressionClass>();
    list->Destinations = {*tree.Var("$l1"), *tree.Var("$l2")};
    list->Expression = tree.Var("$pair");

    std::vector<std::pair<ExpressionClass*, std::vector<std::string>>> cases = {
        {array, {"k", "$v", "w", "#1"}},
        {instance, {"$arg", "$chained", "#3"}},
        {closure, {"$p", "$u", "$body", "#12"}},
        {isset, {"$s1", "$s2", "#15"}},
        {eval, {"code", "#16"}},
        {negation, {"$n", "#6"}},
        {increment, {"$inc", "#7"}},
        {test, {"$obj", "#9"}},
        {compound, {"$sum", "2", "#4"}},
        {list, {"$l1", "$l2", "$pair", "#14"}},
    };
    for (const auto& c : cases) {
        RecordingObserverClass observer;
        observer.CheckExpression(c.first);
        EXPECT_EQ(c.second, observer.Found) << "kind " << c.first->ExpressionType;
    }
}

TEST(AnyExpressionWalk, NodesWithoutAnExpressionAreSkipped) {
    TreeBuilderClass tree;
    // A plain node stands for "no expression": its kind is UNKNOWN, so no
    // consumer reads it as a scalar.
    ExpressionClass* nothing = tree.Node<ExpressionClass>();
    EXPECT_EQ(ExpressionClass::UNKNOWN, nothing->ExpressionType);
    BinaryOperationClass* binary = tree.Node<BinaryOperationClass>();
    binary->LeftOperand = nothing;
    binary->RightOperand = nullptr;
    RecordingObserverClass observer;
    observer.CheckExpression(binary);
    observer.CheckExpression(nullptr);
    observer.CheckVariable(nullptr);
    observer.CheckExpression(tree.Node<ArrayPairExpressionClass>());
    EXPECT_EQ((std::vector<std::string>{kBinary}), observer.Found);
}

// Overriding one callback shows nested nodes of that kind as well.
class ScalarCounterClass : public AnyExpressionObserverClass {
public:
    int Scalars = 0;
    int Nodes = 0;
    void ExpressionScalarFound(ScalarExpressionClass*) override { ++Scalars; }
    void AnyExpressionFound(ExpressionClass*) override { ++Nodes; }
};

TEST(AnyExpressionWalk, OverriddenCallbacksSeeNestedNodes) {
    TreeBuilderClass tree;
    BinaryOperationClass* sum = tree.Node<BinaryOperationClass>();
    sum->LeftOperand = tree.Scalar("1");
    sum->RightOperand = tree.Call("f", {tree.Scalar("2")});
    ScalarCounterClass counter;
    counter.ExpressionBinaryOperationFound(sum);
    EXPECT_EQ(2, counter.Scalars);
    EXPECT_EQ(2, counter.Nodes);  // the call and the sum; scalars go to the override
}

TEST(AnyExpressionWalk, VeryDeepTreesAreCutInsteadOfOverflowing) {
    TreeBuilderClass tree;
    ExpressionClass* expression = tree.Var("$a");
    for (int i = 0; i < 100000; ++i) {
        BinaryOperationClass* concatenation = tree.Node<BinaryOperationClass>();
        concatenation->LeftOperand = expression;
        concatenation->RightOperand = tree.Scalar("x");
        concatenation->Operator = '.';
        expression = concatenation;
    }
    RecordingObserverClass observer;
    observer.CheckExpression(expression);
    EXPECT_GT(observer.Found.size(), 100u);
    EXPECT_LT(observer.Found.size(), 2u * AnyExpressionObserverClass::MaxWalkDepth + 2);
    EXPECT_EQ(kBinary, observer.Found.back());
}

TEST(FunctionCallCount, CountsPlainCallsIgnoringCaseIncludingClosures) {
    TreeBuilderClass tree;
    VariableClass* method = tree.Var("$obj");
    method->AppendToChain(U("func_get_args"), {}, true, false);
    ClosureExpressionClass* closure = tree.Node<ClosureExpressionClass>();
    closure->Statements.Push(tree.Call("func_get_args"));
    StatementListClass* body = tree.Make<StatementListClass>();
    body->Push(tree.Call("FUNC_GET_ARGS"))
        ->Push(method)
        ->Push(Assign(tree, "$n", tree.Call("count", {tree.Call("Func_Get_Args")})))
        ->Push(tree.Var("func_get_args"))  // a constant, not a call
        ->Push(closure);

    FunctionCallCountObserverClass counter;
    EXPECT_EQ("", S(counter.FunctionName));
    counter.FunctionName = U("func_get_args");
    EXPECT_EQ(3, counter.CountCalls(body));
    EXPECT_EQ(3, counter.CallCount);
    counter.FunctionName = U("func_get_arg");
    EXPECT_EQ(0, counter.CountCalls(body));
    EXPECT_EQ(0, counter.CountCalls(nullptr));
}

// An item that records its own deletion.
class TracedItemClass : public AstItemClass {
public:
    explicit TracedItemClass(int& deleted) : Deleted(deleted) {}
    ~TracedItemClass() override { ++Deleted; }

private:
    int& Deleted;
};

class SilentObserverClass : public ExpressionObserverClass {};

TEST(ExpressionObserverOwnership, HandsOverFreeThePreviousItems) {
    int firstDeleted = 0, secondDeleted = 0;
    {
        SilentObserverClass observer;
        TracedItemClass* shared = new TracedItemClass(firstDeleted);
        observer.StatementOwnership({new TracedItemClass(firstDeleted), shared, nullptr, shared});
        EXPECT_EQ(0, firstDeleted);
        observer.StatementOwnership({new TracedItemClass(secondDeleted)});
        EXPECT_EQ(2, firstDeleted);
        EXPECT_EQ(0, secondDeleted);
    }
    EXPECT_EQ(1, secondDeleted);

    SilentObserverClass observer;
    observer.StatementOwnership({new TracedItemClass(secondDeleted)});
    observer.CleanupStatements();
    EXPECT_EQ(2, secondDeleted);
    observer.CleanupStatements();
    EXPECT_EQ(2, secondDeleted);
}

TEST(ExpressionObserverOwnership, AWholeTreeDiesThroughItsRoot) {
    // Nodes of every kind, deleted through AstItemClass pointers (checked by
    // the sanitizers): no node frees another.
    TreeBuilderClass tree;
    tree.Scope.AddNamespaceAlias(U("\\Lib"), U("Lib"));
    AssignmentExpressionClass* assignment =
        Assign(tree, "$x", Ternary(tree, tree.Var("$y"), tree.Call("f", {tree.Scalar("1")}), nullptr));
    tree.Make<StatementListClass>()->Push(assignment)->Push(assignment);
    tree.Node<ClosureExpressionClass>()->Statements.Push(assignment);
    SilentObserverClass observer;
    size_t count = tree.Count();
    std::vector<AstItemClass*> items = tree.Release();
    EXPECT_EQ(count, items.size());
    observer.StatementOwnership(items);
}

// Every default callback does nothing.
class EveryInterfaceClass : public ClassObserverClass,
                            public ClassMemberObserverClass,
                            public FunctionObserverClass,
                            public VariableObserverClass,
                            public ExpressionObserverClass {};

TEST(Observers, DefaultsDoNothing) {
    TreeBuilderClass tree;
    EveryInterfaceClass observer;
    icu::UnicodeString text = U("x");
    observer.ClassFound(text, text, text, text, text, text, 1);
    observer.NamespaceUseFound(text, text, 1, 2);
    observer.MethodFound(text, text, text, text, text, text, TokenClass::PUBLIC, false, 1, false);
    observer.TraitInsteadOfFound(text, text, text, text, {text});
    observer.FunctionFound(text, text, text, text, text, 1, false);
    observer.VariableFound(text, text, text, *tree.Var("$a"), tree.Node<ExpressionClass>(), text);
    observer.ExpressionAssignmentFound(tree.Node<AssignmentExpressionClass>());
    observer.ExpressionEvalFound(nullptr);
    EXPECT_EQ(1, TokenClass::PUBLIC);
    EXPECT_EQ(2, TokenClass::PROTECTED);
    EXPECT_EQ(3, TokenClass::PRIVATE);
}

}  // namespace
