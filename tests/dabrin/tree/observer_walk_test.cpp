// The expression observers: ownership of a parse's items, the dispatch by kind,
// the post-order walk of AnyExpressionObserverClass and the call counter.

#include "dabrin/tree_builder.h"

#include <dabrin/lint_results_class.h>
#include <dabrin/observers.h>
#include <dabrin/parser_class.h>
#include <dabrin/token.h>

#include <gtest/gtest.h>

#include <limits>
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
    // Entries pile up in walk order across calls, so a test compares the whole list at once and
    // takes a fresh observer, or clears this, to start again.
    std::vector<std::string> Found;

    // The kind is tested before each cast, because ExpressionType is what tells which class the
    // pointer really has. A call is a variable too, so a call to foo is recorded as "foo". An
    // empty chain gives "$?", since there is no first link to read.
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

// Built from the enum, so these follow a renumbering of the kinds. EveryKind spells other kinds as
// literal numbers such as "#12", which would have to be changed by hand.
const std::string kTernary = "#" + std::to_string(ExpressionClass::TERNARY_OPERATION);
const std::string kAssignment = "#" + std::to_string(ExpressionClass::ASSIGNMENT);
const std::string kBinary = "#" + std::to_string(ExpressionClass::BINARY_OPERATION);

// A null falseValue is how the short form "?:" is built. The node merely points at its operands,
// which stay separate items of the builder.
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
    // Destination is a variable held inside the assignment, not a node of its own, so the name
    // goes straight into its chain and no variable is asked of the builder.
    assignment->Destination.AppendToChain(U(name));
    assignment->Expression = value;
    return assignment;
}

// Appends the array access [index] to the variable's chain.
VariableClass* WithIndex(VariableClass* variable, ExpressionClass* index) {
    VariablePropertyClass access;
    access.IsArrayAccess = true;
    access.ArrayIndex = index;
    // The access becomes a further link behind the name, so ChainList[0] still identifies the
    // variable. Returning the same pointer lets the call be nested while a larger tree is built.
    variable->ChainList.push_back(access);
    return variable;
}

TEST(AnyExpressionWalk, AssignmentOfATernaryIsPostOrder) {
    // $x = $y ? $z : 1;
    TreeBuilderClass tree;
    AssignmentExpressionClass* assignment =
        Assign(tree, "$x", Ternary(tree, tree.Var("$y"), tree.Var("$z"), tree.Scalar("1")));
    RecordingObserverClass observer;
    // The default callback walks the children before the node: the destination $x, then the
    // ternary with its operands $y, $z and 1 ahead of it, and the assignment last.
    observer.ExpressionAssignmentFound(assignment);
    EXPECT_EQ((std::vector<std::string>{"$x", "$y", "$z", "1", kTernary, kAssignment}), observer.Found);
}

TEST(AnyExpressionWalk, ShortTernaryHasNoThirdOperand) {
    // $a ?: $b
    TreeBuilderClass tree;
    RecordingObserverClass observer;
    // With a null FalseValue the walk must go from the second operand straight to the ternary,
    // leaving no placeholder in the list.
    observer.ExpressionTernaryOperationFound(Ternary(tree, tree.Var("$a"), tree.Var("$b"), nullptr));
    EXPECT_EQ((std::vector<std::string>{"$a", "$b", kTernary}), observer.Found);
}

TEST(AnyExpressionWalk, CallArgumentsBeforeTheCall) {
    // $a = foo($b[$i]);
    TreeBuilderClass tree;
    VariableClass* indexed = WithIndex(tree.Var("$b"), tree.Var("$i"));
    RecordingObserverClass observer;
    observer.ExpressionAssignmentFound(Assign(tree, "$a", tree.Call("foo", {indexed})));
    // $i comes before $b because an index counts as a child of the variable that holds it, and $b
    // is in turn an argument and so a child of foo. The destination still precedes the whole right
    // side.
    EXPECT_EQ((std::vector<std::string>{"$a", "$i", "$b", "foo", kAssignment}), observer.Found);
}

TEST(AnyExpressionWalk, StatementsThatAreNoExpressionsAreNotReported) {
    TreeBuilderClass tree;
    RecordingObserverClass observer;
    IncludeExpressionClass* include = tree.Node<IncludeExpressionClass>();
    include->Init(tree.Scalar("a.php"), 3);
    // The include leaves no "#" entry of its own, although it is built with Node like the
    // expressions; the walk just passes on to its operand.
    observer.ExpressionIncludeFound(include);
    EXPECT_EQ((std::vector<std::string>{"a.php"}), observer.Found);

    // The recorder keeps adding, so the include's entry has to go first. The two statements below
    // then share one list: $a and $b from the global one, $c from the static one.
    observer.Found.clear();
    GlobalVariableStatementClass* global = tree.Make<GlobalVariableStatementClass>();
    global->Variables = {tree.Var("$a"), tree.Var("$b")};
    observer.StatementGlobalVariablesFound(global);
    StaticVariableStatementClass* statics = tree.Make<StaticVariableStatementClass>();
    statics->Variables = {tree.Var("$c")};
    observer.StatementStaticVariablesFound(statics);
    EXPECT_EQ((std::vector<std::string>{"$a", "$b", "$c"}), observer.Found);
}

// One node of every kind with children, and what the walk reports for it:
// the children in order, then the node itself last.
std::vector<std::pair<ExpressionClass*, std::vector<std::string>>> EveryKind(TreeBuilderClass& tree) {
    // Pairs are transparent to the walk: key, then value, and no entry for the pair itself. The
    // unkeyed one gives its value alone, so the array reads k, $v, w and then "#1".
    ArrayPairExpressionClass* keyed = tree.Node<ArrayPairExpressionClass>();
    keyed->Key = tree.Scalar("k");
    keyed->Value = tree.Var("$v");
    ArrayPairExpressionClass* unkeyed = tree.Node<ArrayPairExpressionClass>();
    unkeyed->Value = tree.Scalar("w");
    ArrayExpressionClass* array = tree.Node<ArrayExpressionClass>();
    array->ArrayPairs = {keyed, unkeyed};

    NewInstanceExpressionClass* instance = tree.Node<NewInstanceExpressionClass>();
    instance->CallArguments = {tree.Var("$arg")};
    // Of the chained call only the argument $chained is expected, after the instance's own $arg.
    // Neither the name "make" nor the index $notVisited appears in the list.
    instance->AddToChain(WithIndex(tree.Call("make", {tree.Var("$chained")}), tree.Var("$notVisited")));

    ClosureExpressionClass* closure = tree.Node<ClosureExpressionClass>();
    closure->Parameters = {tree.Var("$p")};
    closure->LexicalVars = {tree.Var("$u")};
    // The empty global statement puts something that is no expression into the body; having no
    // variables, it adds nothing after $body.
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
    // Destinations holds variables by value, so both nodes are copied into it and the originals
    // stay with the builder as separate items.
    list->Destinations = {*tree.Var("$l1"), *tree.Var("$l2")};
    list->Expression = tree.Var("$pair");
    BinaryOperationClass* sum = tree.Node<BinaryOperationClass>();
    sum->LeftOperand = tree.Var("$left");
    sum->RightOperand = tree.Scalar("3");

    // The last entry of each list must be the node itself, since the test without nested walking
    // takes back() as its whole expectation. The call and the scalar stand there as "f" and "s",
    // the others by kind number.
    return {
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
        {sum, {"$left", "3", kBinary}},
        {Ternary(tree, tree.Var("$c"), tree.Scalar("t"), tree.Scalar("f")), {"$c", "t", "f", kTernary}},
        {Assign(tree, "$to", tree.Var("$from")), {"$to", "$from", kAssignment}},
        {tree.Call("f", {tree.Var("$a")}), {"$a", "f"}},
        {tree.Scalar("s"), {"s"}},
    };
}

TEST(AnyExpressionWalk, EveryKindVisitsItsChildren) {
    TreeBuilderClass tree;
    for (const auto& c : EveryKind(tree)) {
        RecordingObserverClass observer;
        // CheckExpression accepts a node of whatever kind, so one loop covers the table; the
        // observer is new each round because Found would otherwise carry over.
        observer.CheckExpression(c.first);
        EXPECT_EQ(c.second, observer.Found) << "kind " << c.first->ExpressionType;
    }
}

TEST(AnyExpressionWalk, WithoutNestedWalkEveryKindReportsItselfOnly) {
    TreeBuilderClass tree;
    for (const auto& c : EveryKind(tree)) {
        RecordingObserverClass observer;
        // Switching this off drops the children but not the node: the ternary over $c, t and f
        // gives just kTernary instead of four entries.
        observer.WalkNested = false;
        observer.CheckExpression(c.first);
        EXPECT_EQ(std::vector<std::string>{c.second.back()}, observer.Found) << "kind " << c.first->ExpressionType;
    }
    // An include is no node, so it gives nothing; the variables of a
    // "global" statement are its nodes.
    RecordingObserverClass observer;
    observer.WalkNested = false;
    IncludeExpressionClass* include = tree.Node<IncludeExpressionClass>();
    include->Init(tree.Scalar("a.php"), 3);
    observer.CheckExpression(include);
    GlobalVariableStatementClass* global = tree.Make<GlobalVariableStatementClass>();
    global->Variables = {tree.Var("$g")};
    observer.StatementGlobalVariablesFound(global);
    EXPECT_EQ((std::vector<std::string>{"$g"}), observer.Found);
}

TEST(AnyExpressionWalk, NodesWithoutAnExpressionAreSkipped) {
    TreeBuilderClass tree;
    // A plain node stands for "no expression": its kind is UNKNOWN, so no
    // consumer reads it as a scalar.
    ExpressionClass* nothing = tree.Node<ExpressionClass>();
    EXPECT_EQ(ExpressionClass::UNKNOWN, nothing->ExpressionType);
    BinaryOperationClass* binary = tree.Node<BinaryOperationClass>();
    // The operands cover both ways of having no expression, a node of kind UNKNOWN and a null
    // pointer. The binary operation is still reported after them.
    binary->LeftOperand = nothing;
    binary->RightOperand = nullptr;
    RecordingObserverClass observer;
    observer.CheckExpression(binary);
    observer.CheckExpression(nullptr);
    observer.CheckVariable(nullptr);
    // This pair has neither key nor value, and a pair is not reported itself, so the list stays at
    // the one binary operation.
    observer.CheckExpression(tree.Node<ArrayPairExpressionClass>());
    EXPECT_EQ((std::vector<std::string>{kBinary}), observer.Found);
}

// Overriding one callback shows nested nodes of that kind as well.
class ScalarCounterClass : public AnyExpressionObserverClass {
public:
    int Scalars = 0;
    int Nodes = 0;
    // Overriding this replaces the default that leads to AnyExpressionFound, so a scalar raises
    // Scalars and not Nodes. An override that wants both has to call the base version.
    void ExpressionScalarFound(ScalarExpressionClass*) override { ++Scalars; }
    void AnyExpressionFound(ExpressionClass*) override { ++Nodes; }
};

TEST(AnyExpressionWalk, OverriddenCallbacksSeeNestedNodes) {
    TreeBuilderClass tree;
    BinaryOperationClass* sum = tree.Node<BinaryOperationClass>();
    sum->LeftOperand = tree.Scalar("1");
    sum->RightOperand = tree.Call("f", {tree.Scalar("2")});
    ScalarCounterClass counter;
    // This callback is not overridden, so its default body walks 1 + f(2): the scalar 1, the
    // scalar 2 as an argument, then f, then the sum.
    counter.ExpressionBinaryOperationFound(sum);
    EXPECT_EQ(2, counter.Scalars);
    EXPECT_EQ(2, counter.Nodes);  // the call and the sum; scalars go to the override
}

TEST(AnyExpressionWalk, VeryDeepTreesAreCutInsteadOfOverflowing) {
    TreeBuilderClass tree;
    ExpressionClass* expression = tree.Var("$a");
    // Each round wraps the tree so far as a left operand, so the depth grows by one and the node
    // made last is the root.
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
    // Each level walked adds at most a concatenation and its "x", hence two entries per level of
    // the limit, far below the 200001 of the whole tree. The lower bound above catches a walk that
    // gives up too early.
    EXPECT_LT(observer.Found.size(), 2u * AnyExpressionObserverClass::MaxWalkDepth + 2);
    // The root is reported after its children, so it ends the list even when the deep part was cut
    // off.
    EXPECT_EQ(kBinary, observer.Found.back());
}

TEST(AnyExpressionWalk, TheDepthLimitIsTheObserversOwn) {
    // (($a . 'x') . 'y') . 'z'
    TreeBuilderClass tree;
    ExpressionClass* expression = tree.Var("$a");
    for (const char* tail : {"x", "y", "z"}) {
        BinaryOperationClass* concatenation = tree.Node<BinaryOperationClass>();
        concatenation->LeftOperand = expression;
        concatenation->RightOperand = tree.Scalar(tail);
        expression = concatenation;
    }
    // The index is the limit. The root is level 1, so limit 2 adds its operands, the inner
    // concatenation and "z", and limit 3 does the same one level down. $a and "x" have the same
    // parent, yet "x" appears at limit 4 and $a at limit 5: a variable costs one level more than a
    // scalar.
    const std::vector<std::vector<std::string>> byLimit = {
        {},
        {kBinary},
        {kBinary, "z", kBinary},
        {kBinary, "y", kBinary, "z", kBinary},
        {"x", kBinary, "y", kBinary, "z", kBinary},
        {"$a", "x", kBinary, "y", kBinary, "z", kBinary},
    };
    for (size_t limit = 0; limit < byLimit.size(); ++limit) {
        RecordingObserverClass observer;
        observer.WalkDepthLimit = static_cast<int>(limit);
        observer.CheckExpression(expression);
        EXPECT_EQ(byLimit[limit], observer.Found) << "limit " << limit;
    }

    // Without a limit a tree deeper than the default one is walked whole.
    for (int i = 0; i < 2 * AnyExpressionObserverClass::MaxWalkDepth; ++i) {
        BinaryOperationClass* concatenation = tree.Node<BinaryOperationClass>();
        concatenation->LeftOperand = expression;
        concatenation->RightOperand = tree.Scalar("x");
        expression = concatenation;
    }
    RecordingObserverClass unlimited;
    unlimited.WalkDepthLimit = std::numeric_limits<int>::max();
    unlimited.CheckExpression(expression);
    // The inner tree gives 7 entries: $a, three scalars and three concatenations. Each of the 2 *
    // MaxWalkDepth added levels gives two more, which makes the 4 * MaxWalkDepth. Asserting the
    // size first also keeps front() from reading an empty list.
    ASSERT_EQ(7u + 4u * AnyExpressionObserverClass::MaxWalkDepth, unlimited.Found.size());
    EXPECT_EQ("$a", unlimited.Found.front());
}

// Keeps the first name of each variable CheckVariable meets; Descend decides
// whether the default body walks on into its call arguments and indexes.
class VariableNamesClass : public AnyExpressionObserverClass {
public:
    std::vector<std::string> Names;
    bool Descend = true;

    // The name is kept before the base version walks on, so here a variable precedes its arguments
    // and indexes: f, $y, $i. In the post-order list of RecordingObserverClass the index comes
    // first.
    void CheckVariable(VariableClass* variable) override {
        Names.push_back(variable->ChainList.empty() ? "$?" : S(variable->ChainList[0].Name));
        if (Descend) {
            // Without this call the walk stops at the variable, and whatever hangs in its chain is
            // not met.
            AnyExpressionObserverClass::CheckVariable(variable);
        }
    }
};

TEST(AnyExpressionWalk, AnOverriddenCheckVariableMeetsEveryVariable) {
    // $x = f($y[$i]) + $z++; then $top; global $g; function($p) use ($u) { $body; }
    TreeBuilderClass tree;
    VariableClass* indexed = WithIndex(tree.Var("$y"), tree.Var("$i"));
    UnaryVariableOperationClass* increment = tree.Node<UnaryVariableOperationClass>();
    increment->Variable.AppendToChain(U("$z"));
    BinaryOperationClass* sum = tree.Node<BinaryOperationClass>();
    sum->LeftOperand = tree.Call("f", {indexed});
    sum->RightOperand = increment;
    AssignmentExpressionClass* assignment = Assign(tree, "$x", sum);
    GlobalVariableStatementClass* global = tree.Make<GlobalVariableStatementClass>();
    global->Variables = {tree.Var("$g")};
    ClosureExpressionClass* closure = tree.Node<ClosureExpressionClass>();
    closure->Parameters = {tree.Var("$p")};
    closure->LexicalVars = {tree.Var("$u")};
    closure->Statements.Push(tree.Var("$body"));

    for (bool descend : {true, false}) {
        VariableNamesClass observer;
        observer.Descend = descend;
        observer.DispatchExpression(assignment);
        observer.DispatchExpression(tree.Var("$top"));
        observer.StatementGlobalVariablesFound(global);
        observer.DispatchExpression(closure);
        // $y and $i can be reached solely through the chain of f, so they vanish when the override
        // does not descend. $z stays, being the operand of the increment on the sum's other side,
        // and so do the destination $x and the closure's variables, which hang in no variable's
        // chain.
        const std::vector<std::string> expected =
            descend ? std::vector<std::string>{"$x", "f", "$y", "$i", "$z", "$top", "$g", "$p", "$u", "$body"}
                    : std::vector<std::string>{"$x", "f", "$z", "$top", "$g", "$p", "$u", "$body"};
        EXPECT_EQ(expected, observer.Names) << "descend " << descend;
    }
}

// Names the callback each node arrives at.
class CallbackNamesClass : public ExpressionObserverClass {
public:
    // The base is ExpressionObserverClass and not the walking observer, so one dispatched node
    // gives at most one name here and its children give none.
    std::vector<std::string> Calls;

    void ExpressionVariableFound(VariableClass*) override { Calls.push_back("Variable"); }
    void ExpressionAssignmentFound(AssignmentExpressionClass*) override { Calls.push_back("Assignment"); }
    void ExpressionAssignmentListFound(AssignmentListExpressionClass*) override { Calls.push_back("List"); }
    void ExpressionAssignmentCompoundFound(AssignmentCompoundExpressionClass*) override {
        Calls.push_back("Compound");
    }
    void ExpressionBinaryOperationFound(BinaryOperationClass*) override { Calls.push_back("Binary"); }
    void ExpressionUnaryOperationFound(UnaryOperationClass*) override { Calls.push_back("Unary"); }
    void ExpressionUnaryVariableOperationFound(UnaryVariableOperationClass*) override {
        Calls.push_back("UnaryVariable");
    }
    void ExpressionTernaryOperationFound(TernaryOperationClass*) override { Calls.push_back("Ternary"); }
    void ExpressionInstanceOfOperationFound(InstanceOfOperationClass*) override { Calls.push_back("InstanceOf"); }
    void ExpressionScalarFound(ScalarExpressionClass*) override { Calls.push_back("Scalar"); }
    void ExpressionNewInstanceFound(NewInstanceExpressionClass*) override { Calls.push_back("New"); }
    void ExpressionIncludeFound(IncludeExpressionClass*) override { Calls.push_back("Include"); }
    void ExpressionClosureFound(ClosureExpressionClass*) override { Calls.push_back("Closure"); }
    void ExpressionIssetFound(IssetExpressionClass*) override { Calls.push_back("Isset"); }
    void ExpressionArrayFound(ArrayExpressionClass*) override { Calls.push_back("Array"); }
    void ExpressionEvalFound(EvalExpressionClass*) override { Calls.push_back("Eval"); }
};

TEST(ExpressionDispatch, EachKindReachesItsOwnCallback) {
    TreeBuilderClass tree;
    const std::vector<std::pair<ExpressionClass*, std::string>> cases = {
        {tree.Scalar("1"), "Scalar"},
        {tree.Node<ArrayExpressionClass>(), "Array"},
        {tree.Var("$a"), "Variable"},
        {tree.Node<NewInstanceExpressionClass>(), "New"},
        {tree.Node<AssignmentCompoundExpressionClass>(), "Compound"},
        {tree.Node<BinaryOperationClass>(), "Binary"},
        {tree.Node<UnaryOperationClass>(), "Unary"},
        {tree.Node<UnaryVariableOperationClass>(), "UnaryVariable"},
        {tree.Node<TernaryOperationClass>(), "Ternary"},
        {tree.Node<InstanceOfOperationClass>(), "InstanceOf"},
        {tree.Node<IncludeExpressionClass>(), "Include"},
        {tree.Node<ClosureExpressionClass>(), "Closure"},
        {tree.Node<AssignmentExpressionClass>(), "Assignment"},
        {tree.Node<AssignmentListExpressionClass>(), "List"},
        {tree.Node<IssetExpressionClass>(), "Isset"},
        {tree.Node<EvalExpressionClass>(), "Eval"},
        {tree.Node<ArrayPairExpressionClass>(), ""},
        {tree.Node<ExpressionClass>(), ""},
        {nullptr, ""},
    };
    for (const auto& c : cases) {
        CallbackNamesClass observer;
        observer.DispatchExpression(c.first);
        // An empty name stands for no callback at all. It applies to a lone array pair, a plain
        // node of kind UNKNOWN and a null pointer, each of which must be dropped without a call.
        EXPECT_EQ(c.second.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.second},
                  observer.Calls)
            << c.second;
    }
}

TEST(ExpressionDispatch, TheParserReportsEachStatementThroughIt) {
    const char* code =
        "<?php\n$a; 1; array(1); new A; $b += 1; $c = 1; list($d) = $e; -$f; $g++; $h ? 1 : 2;\n"
        "$i instanceof B; include 'x.php'; function() {}; isset($j); eval('1;'); $k . $l;\n";
    CallbackNamesClass observer;
    ParserClass parser;
    // The observer has to be set before the scan, as the callbacks arrive while ScanString runs.
    parser.SetExpressionObserver(&observer);
    LintResultsClass results;
    ASSERT_TRUE(parser.ScanString(U(code), results));
    // One name for each of the 16 statements, in source order. Operands are not reported on their
    // own: list($d) = $e gives "List" and no "Variable" for $e.
    EXPECT_EQ((std::vector<std::string>{"Variable", "Scalar", "Array", "New", "Compound", "Assignment", "List",
                                        "Unary", "UnaryVariable", "Ternary", "InstanceOf", "Include", "Closure",
                                        "Isset", "Eval", "Binary"}),
              observer.Calls);
}

TEST(FunctionCallCount, CountsPlainCallsIgnoringCaseIncludingClosures) {
    TreeBuilderClass tree;
    VariableClass* method = tree.Var("$obj");
    // This adds a second link behind $obj, so the searched name is not the first in the chain and
    // the method call must not be counted.
    method->AppendToChain(U("func_get_args"), {}, true, false);
    ClosureExpressionClass* closure = tree.Node<ClosureExpressionClass>();
    closure->Statements.Push(tree.Call("func_get_args"));
    StatementListClass* body = tree.Make<StatementListClass>();
    // The three that count are the upper-case call, the one nested as an argument of count(), and
    // the one in the closure's body. The searched name differs in case from the first two.
    body->Push(tree.Call("FUNC_GET_ARGS"))
        ->Push(method)
        ->Push(Assign(tree, "$n", tree.Call("count", {tree.Call("Func_Get_Args")})))
        ->Push(tree.Var("func_get_args"))  // a constant, not a call
        ->Push(closure);

    FunctionCallCountObserverClass counter;
    // The name starts out empty and has to be set before CountCalls.
    EXPECT_EQ("", S(counter.FunctionName));
    counter.FunctionName = U("func_get_args");
    EXPECT_EQ(3, counter.CountCalls(body));
    EXPECT_EQ(3, counter.CallCount);
    // A shorter name that is a prefix of the called one must find nothing, so whole names are
    // compared. The result 0 after an earlier 3 also shows that each CountCalls starts from zero.
    counter.FunctionName = U("func_get_arg");
    EXPECT_EQ(0, counter.CountCalls(body));
    EXPECT_EQ(0, counter.CountCalls(nullptr));
}

// An item that records its own deletion.
class TracedItemClass : public AstItemClass {
public:
    // The item keeps a reference to the caller's counter, so the counter must outlive the item.
    explicit TracedItemClass(int& deleted) : Deleted(deleted) {}
    ~TracedItemClass() override { ++Deleted; }

private:
    int& Deleted;
};

// Adds nothing, so the ownership tests see the base class's own handling of the items.
class SilentObserverClass : public ExpressionObserverClass {};

TEST(ExpressionObserverOwnership, HandsOverFreeThePreviousItems) {
    // Declared outside the block and ahead of both observers, because an observer's destructor
    // still deletes items that write to these counters.
    int firstDeleted = 0, secondDeleted = 0;
    {
        SilentObserverClass observer;
        TracedItemClass* shared = new TracedItemClass(firstDeleted);
        // The list holds a null and names one item twice. The null must be skipped and the shared
        // item deleted once, so the four entries come to two deletions.
        observer.StatementOwnership({new TracedItemClass(firstDeleted), shared, nullptr, shared});
        EXPECT_EQ(0, firstDeleted);
        observer.StatementOwnership({new TracedItemClass(secondDeleted)});
        // The first items live until the next hand-over, not just until the call that brought them
        // returns. Those of the last hand-over go with the observer, as the check after the block
        // shows.
        EXPECT_EQ(2, firstDeleted);
        EXPECT_EQ(0, secondDeleted);
    }
    EXPECT_EQ(1, secondDeleted);

    SilentObserverClass observer;
    observer.StatementOwnership({new TracedItemClass(secondDeleted)});
    observer.CleanupStatements();
    EXPECT_EQ(2, secondDeleted);
    // A second cleanup must find nothing left; if the observer still held the old pointer, the
    // item would be deleted twice.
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
    // The assignment now sits twice in one list and, with the next line, in a closure as well. If
    // a parent deleted its children, it would be freed several times.
    tree.Make<StatementListClass>()->Push(assignment)->Push(assignment);
    tree.Node<ClosureExpressionClass>()->Statements.Push(assignment);
    SilentObserverClass observer;
    // Counted before Release, which gives the items away; the comparison below makes sure that
    // none is left behind.
    size_t count = tree.Count();
    std::vector<AstItemClass*> items = tree.Release();
    EXPECT_EQ(count, items.size());
    // From here the observer owns the items and deletes them in its destructor at the end of the
    // test, one by one from this flat list.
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
    // The null argument works because the default body does not touch its parameter.
    observer.ExpressionEvalFound(nullptr);
    // MethodFound receives these as a plain int, so an observer may compare or store the numbers;
    // the checks pin them.
    EXPECT_EQ(1, TokenClass::PUBLIC);
    EXPECT_EQ(2, TokenClass::PROTECTED);
    EXPECT_EQ(3, TokenClass::PRIVATE);
}

}  // namespace
