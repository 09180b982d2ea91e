// The readable dump of trees, compared with a fixture file. Run with
// QVN_UPDATE_FIXTURES=1 to rewrite the fixture; review its diff.

#include "dabrin/tree_builder.h"

#include <dabrin/declarations.h>
#include <dabrin/observer_dump.h>
#include <dabrin/phpdoc.h>
#include <dabrin/symbols.h>
#include <dabrin/token.h>
#include <dabrin/tree_dump.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace dabrin;
using qvn_test::S;
using qvn_test::TreeBuilderClass;
using qvn_test::U;

namespace {

// Renders hand-built syntax trees and parser callbacks as text and compares the result with a file
// for the large tree and with literals for the small ones. ShopTreeClass fills Top in source order
// through Header, Class, Method and Function. These steps share Tree.Scope: each writes the names
// that nodes made later take over, so their order and the resets between them matter.
// TreeDumperClass then walks the finished tree and indents children below their parent, while
// ObserverDumpClass appends text as each callback arrives.
const std::string kFixture = std::string(QVN_TEST_DATA_DIR) + "/dabrin/tree/shop_dump.txt";

// Binary mode keeps line ends as they are, so the comparison is exact to the byte. A file that
// cannot be opened reads as empty text, and the test then fails on the comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tree of this code, built as the grammars would build it:
//
//   namespace Shop;
//   use Lib\Log as Logger;
//   /** @method int total() */
//   abstract class Cart extends Base implements \Countable {
//     use Helper, Logger\Trace { Helper::run as protected go; Helper::stop insteadof Other; }
//     const LIMIT = 3;
//     protected static $items;
//     public function &add(Item $item, $count = 1) {
//       $this->items[$item->id()] += $count;
//       $x = $y ? "a\"b" : -1;
//       $a ?: $b;
//       list($p, $q) = explode(',', $s);
//       $fn = function ($v) use (&$total) { $total++; };
//       global $g;
//       include 'lib/' . $name;
//       isset($x, $y[0]) && !eval('1;');
//     }
//   }
//   function helper() { static $n; define('DEBUG', true); $o = new Logger\Obj($n); }
class ShopTreeClass {
public:
    // Holds the nodes and the current scope. Being a member, it keeps the nodes behind Top alive
    // as long as this object.
    TreeBuilderClass Tree;
    // The namespace against which the later steps resolve names; Header fills it, so Header has to
    // run first.
    QualifiedNameClass Declared;
    // The top-level statements in source order. The list belongs to Tree and is not deleted here.
    StatementListClass* Top;

    ShopTreeClass() {
        // The list must exist before the four steps push to it. Header sets the namespace and
        // alias that Class needs, Class leaves its class name in the scope for Method, and Method
        // removes it so that Function is built outside the class.
        Top = Tree.Make<StatementListClass>();
        Header();
        Class();
        Method();
        Function();
    }

private:
    void Header() {
        QualifiedNameClass* shop = Tree.Name("Shop");
        NamespaceDeclarationClass* ns = Tree.Make<NamespaceDeclarationClass>();
        ns->Init(shop, TokenPositionClass(TokenClass::T_NAMESPACE, 6, 1));
        // Copied after ns->Init has run, so Declared holds the name in the state in which Init
        // left it.
        Declared = *shop;
        Tree.Scope.NamespaceName = Declared.ToSignature();
        NamespaceUseClass* use = Tree.Make<NamespaceUseClass>();
        use->Init(Tree.Name("Lib\\Log"), Tree.Token("Logger"));
        // The alias enters the shared scope before any later name is resolved; without it
        // Logger\Obj would end up below Shop instead of below Lib\Log.
        Tree.Scope.AddNamespaceAlias(use->NamespaceName, use->Alias);
        // SetStartingPos works on a list, so the single use statement is wrapped in one and taken
        // out again with At(0).
        Top->Push(ns)->Push(NamespaceUseClass::SetStartingPos(Tree.Make<StatementListClass>()->Push(use),
                                                              TokenPositionClass(TokenClass::T_USE, 22, 2))
                                ->At(0));
    }

    void Class() {
        // The class header comes in parts: one node for the flags, one for the base class and one
        // for the interfaces, which SetAll merges under the name Cart. The doc comment sits on the
        // first token, abstract, and not on the name.
        ClassSymbolClass* header = Tree.Make<ClassSymbolClass>()->SetFlags(
            Tree.Token("abstract", TokenClass::T_ABSTRACT, 70, 4, "/** @method int total() */"), true, false, false,
            false);
        ClassSymbolClass* cart = Tree.Make<ClassSymbolClass>()->SetAll(
            Tree.Token("Cart", TokenClass::T_STRING, 85, 4), header,
            Tree.Make<ClassSymbolClass>()->SetExtends(Tree.Name("Base"), Tree.Scope, Declared),
            Tree.Make<ClassSymbolClass>()->AddToImplements(Tree.Name("\\Countable"), Tree.Scope, Declared),
            TokenPositionClass('}', 900, 18), Declared);
        // Set only after the header is done: base class and interfaces are resolved outside the
        // class, while the members made from here on belong to Cart.
        Tree.Scope.ClassName = U("Cart");
        Top->Push(cart);
        // Runs right after the class was pushed, so members found in its comment, such as total(),
        // come before the trait statements. It reads the comment from cart, which therefore has to
        // have received it from the abstract token.
        PhpDocAddMagicMembers(Tree.Owned(), Top, Tree.Scope, Declared, cart->Comment);

        TraitUseClass* use = Tree.Make<TraitUseClass>();
        use->Init(Tree.Name("Helper"), Tree.Scope, Declared);
        use->AppendUse(Tree.Name("Logger\\Trace"), Tree.Scope, Declared);
        // One node holds the whole rule: the method Helper::run, the new visibility and the new
        // name go.
        TraitAliasClass* alias = Tree.Make<TraitAliasClass>();
        alias->SetMethodReference(Tree.Token("run"), Tree.Name("Helper"), Tree.Scope, Declared);
        alias->SetModifiers(Tree.Token("protected", TokenClass::T_PROTECTED))->SetAlias(Tree.Token("go"));
        alias->SetScope(Tree.Scope, Declared);
        // The insteadof rule needs two nodes. This one only names Helper::stop and is handed to
        // the rule, which lists the excluded trait Other; it is not pushed to Top itself.
        TraitAliasClass* reference = Tree.Make<TraitAliasClass>();
        reference->SetMethodReference(Tree.Token("stop"), Tree.Name("Helper"), Tree.Scope, Declared);
        TraitInsteadOfClass* insteadOf = Tree.Make<TraitInsteadOfClass>();
        insteadOf->Init(Tree.Name("Other"), Tree.Scope, Declared);
        insteadOf->SetMethodReference(reference);
        Top->Push(use)->Push(alias)->Push(insteadOf);

        // Constants and properties share MakeVariable; the flag after the second token is true for
        // this constant and false for $items below.
        Top->Push(Tree.Make<ClassMemberSymbolClass>()->MakeVariable(Tree.Token("LIMIT", TokenClass::T_STRING, 300, 6),
                                                                    Tree.Token("const"), true, 6, Tree.Scope,
                                                                    Declared));
        // The holder collects protected, static and the doc comment once, and MakeVariables
        // combines it with the list of properties. The holder itself never reaches Top.
        ClassMemberSymbolClass* holder = Tree.Make<ClassMemberSymbolClass>();
        holder->Make(Tree.Token("protected", TokenClass::T_PROTECTED, 320, 7, "/** @var Item[] */"), Tree.Scope,
                     Declared)
            ->SetModifier(Tree.Token("static", TokenClass::T_STATIC));
        StatementListClass* properties = Tree.Make<StatementListClass>();
        properties->Push(Tree.Make<ClassMemberSymbolClass>()->MakeVariable(
            Tree.Token("$items", TokenClass::T_VARIABLE, 344, 7), Tree.Token("$items"), false, 7, Tree.Scope,
            Declared));
        // PushAll adds the properties one by one, so Top stays a flat list of statements.
        Top->PushAll(ClassMemberSymbolClass::MakeVariables(properties, holder, Tree.Scope, Declared));
    }

    void Method() {
        // Has to come before the body is built, because a node copies the scope when it is made
        // and does not see later changes.
        Tree.Scope.MethodName = U("add");
        StatementListClass* body = Tree.Make<StatementListClass>();
        body->Push(CompoundAssignment())->Push(TernaryAssignment())->Push(ShortTernary())->Push(ListAssignment());
        // Called in a statement of its own: it changes the shared scope for a while, and this must
        // not overlap with the building of other nodes.
        body->Push(ClosureAssignment());
        GlobalVariableStatementClass* global = Tree.Make<GlobalVariableStatementClass>();
        global->Variables.push_back(Tree.Var("$g"));
        body->Push(global)->Push(Include())->Push(IssetAndEval());

        ParametersListClass* parameters = Tree.Make<ParametersListClass>();
        // Init fills the first parameter and Append adds the next. A null type means that no type
        // was written, as for $count, and the last flag is true only there, where the parameter
        // has a default value.
        parameters->Init(Tree.Name("Item"), Tree.Token("$item"), false, false, Tree.Scope, Declared);
        parameters->Append(nullptr, Tree.Token("$count"), false, true, Tree.Scope, Declared);
        // Modifiers and body travel in two separate holders, which MakeMethod merges into the
        // method. Its true flag stands for the & before add; helper, which has none, passes false.
        ClassMemberSymbolClass* holder =
            Tree.Make<ClassMemberSymbolClass>()->Make(Tree.Token("public", TokenClass::T_PUBLIC, 360, 8), Tree.Scope,
                                                     Declared);
        ClassMemberSymbolClass* bodyHolder = Tree.Make<ClassMemberSymbolClass>()->MakeBody(
            body, TokenPositionClass('{', 410, 8), TokenPositionClass('}', 880, 17));
        Top->Push(Tree.Make<ClassMemberSymbolClass>()->MakeMethod(
            Tree.Token("add", TokenClass::T_STRING, 377, 8), holder, true, Tree.Token("function"), parameters,
            bodyHolder, Tree.Scope, Declared, false));
        // Both names are removed so that helper is not built as a member of Cart.
        Tree.Scope.MethodName.remove();
        Tree.Scope.ClassName.remove();
    }

    // Sets the position of the outer node only and returns it, so that a builder can end with this
    // call. Operands keep the position they were made with.
    ExpressionClass* At(ExpressionClass* expression, int line, int pos) {
        expression->LineNumber = line;
        expression->Pos = pos;
        return expression;
    }

    // $this->items[$item->id()] += $count;
    ExpressionClass* CompoundAssignment() {
        // Destination is a variable held by value inside the node, so its chain is filled in place
        // and no separate node is made for it.
        AssignmentCompoundExpressionClass* compound = Tree.Node<AssignmentCompoundExpressionClass>();
        compound->Destination.AppendToChain(U("$this"));
        compound->Destination.AppendToChain(U("items"));
        VariableClass* id = Tree.Var("$item");
        id->AppendToChain(U("id"), {}, true, false);
        // An array access is a chain link of its own without a name. The link is copied into the
        // chain, so the local may go; the index $item->id() is a node of Tree that the link only
        // points to.
        VariablePropertyClass index;
        index.IsArrayAccess = true;
        index.ArrayIndex = id;
        compound->Destination.ChainList.push_back(index);
        // Operators of several characters are stored as token numbers, those of one character as
        // the character itself, as with the minus of the next builder.
        compound->Operator = TokenClass::T_PLUS_EQUAL;
        compound->RightOperand = Tree.Var("$count");
        return At(compound, 9, 420);
    }

    // $x = $y ? "a\"b" : -1;
    ExpressionClass* TernaryAssignment() {
        AssignmentExpressionClass* assignment = Tree.Node<AssignmentExpressionClass>();
        assignment->Destination.AppendToChain(U("$x"));
        TernaryOperationClass* ternary = Tree.Node<TernaryOperationClass>();
        ternary->Condition = Tree.Var("$y");
        // The scalar holds the text without the backslash of the source: a, a quote, b.
        ternary->TrueValue = Tree.Scalar("a\"b");
        // A negative number is two nodes, a minus applied to the scalar 1.
        UnaryOperationClass* minus = Tree.Node<UnaryOperationClass>();
        minus->Operator = '-';
        minus->Operand = Tree.Scalar("1");
        ternary->FalseValue = minus;
        assignment->Expression = ternary;
        return At(assignment, 10, 460);
    }

    // $a ?: $b;
    ExpressionClass* ShortTernary() {
        // The short form keeps its only result in TrueValue: $b goes there, and FalseValue is not
        // set.
        TernaryOperationClass* ternary = Tree.Node<TernaryOperationClass>();
        ternary->Condition = Tree.Var("$a");
        ternary->TrueValue = Tree.Var("$b");
        return At(ternary, 11, 490);
    }

    // list($p, $q) = explode(',', $s);
    ExpressionClass* ListAssignment() {
        AssignmentListExpressionClass* list = Tree.Node<AssignmentListExpressionClass>();
        // The destinations are stored by value, so $p and $q are copied out of their nodes.
        list->Destinations = {*Tree.Var("$p"), *Tree.Var("$q")};
        list->Expression = Tree.Call("explode", {Tree.Scalar(","), Tree.Var("$s")});
        return At(list, 12, 505);
    }

    // $fn = function ($v) use (&$total) { $total++; };
    ExpressionClass* ClosureAssignment() {
        // Marks the scope as anonymous function 0 before the closure and its inner nodes are made,
        // since they copy it at that moment.
        Tree.Scope.SetIsAnonymous(true, 0);
        ClosureExpressionClass* closure = Tree.Node<ClosureExpressionClass>();
        closure->Parameters.push_back(Tree.Var("$v"));
        VariableClass* total = Tree.Var("$total");
        // The & in the use clause is a flag on the variable; the name stays $total.
        total->IsReference = true;
        closure->LexicalVars.push_back(total);
        UnaryVariableOperationClass* increment = Tree.Node<UnaryVariableOperationClass>();
        increment->Operator = TokenClass::T_INC;
        increment->Variable.AppendToChain(U("$total"));
        closure->Statements.Push(increment);
        closure->StartingPos = 570;
        closure->EndingPos = 585;
        // Must be reset before the assignment is made, which belongs to the method add and not to
        // the closure it stores.
        Tree.Scope.SetIsAnonymous(false, -1);
        AssignmentExpressionClass* assignment = Tree.Node<AssignmentExpressionClass>();
        assignment->Destination.AppendToChain(U("$fn"));
        assignment->Expression = closure;
        return At(assignment, 13, 540);
    }

    // include 'lib/' . $name;
    ExpressionClass* Include() {
        BinaryOperationClass* path = Tree.Node<BinaryOperationClass>();
        path->LeftOperand = Tree.Scalar("lib/");
        path->Operator = '.';
        path->RightOperand = Tree.Var("$name");
        IncludeExpressionClass* include = Tree.Node<IncludeExpressionClass>();
        // The path is a concatenation and not a scalar, so Init can keep only the expression and
        // leaves the file name empty. The line is given twice, here for the include and below for
        // the node.
        include->Init(path, 15);
        return At(include, 15, 620);
    }

    // isset($x, $y[0]) && !eval('1;');
    ExpressionClass* IssetAndEval() {
        IssetExpressionClass* isset = Tree.Node<IssetExpressionClass>();
        // The index is added as a second link to the chain of $y, so $y[0] is still one variable.
        VariableClass* element = Tree.Var("$y");
        VariablePropertyClass index;
        index.IsArrayAccess = true;
        index.ArrayIndex = Tree.Scalar("0");
        element->ChainList.push_back(index);
        isset->Expressions = {Tree.Var("$x"), element};
        EvalExpressionClass* eval = Tree.Node<EvalExpressionClass>();
        eval->Expression = Tree.Scalar("1;");
        // The negation covers only eval and forms the right operand; the && above it is the root
        // and carries the position.
        UnaryOperationClass* negation = Tree.Node<UnaryOperationClass>();
        negation->Operator = '!';
        negation->Operand = eval;
        BinaryOperationClass* both = Tree.Node<BinaryOperationClass>();
        both->LeftOperand = isset;
        both->Operator = TokenClass::T_BOOLEAN_AND;
        both->RightOperand = negation;
        return At(both, 16, 650);
    }

    void Function() {
        // The class name is already gone at this point, so the nodes below belong to the function
        // helper in the namespace Shop.
        Tree.Scope.MethodName = U("helper");
        StatementListClass* body = Tree.Make<StatementListClass>();
        StaticVariableStatementClass* statics = Tree.Make<StaticVariableStatementClass>();
        statics->Variables.push_back(Tree.Var("$n"));
        // The called name is given in full, unlike the class name below, which goes through the
        // alias: Logger\Obj becomes \Lib\Log\Obj.
        VariableClass* define = Tree.Call("\\Shop\\define", {Tree.Scalar("DEBUG"), Tree.Scalar("true")});
        NewInstanceExpressionClass* instance = Tree.Node<NewInstanceExpressionClass>();
        instance->ClassName = Tree.Scope.FullyQualify(*Tree.Name("Logger\\Obj"), Declared);
        StatementListClass* arguments = Tree.Make<StatementListClass>();
        // The second entry is a statement without a value. Only expressions are taken as
        // arguments, so the constructor call ends up with $n alone.
        arguments->Push(Tree.Var("$n"))->Push(Tree.Make<GlobalVariableStatementClass>());
        instance->AddStatementsAsArguments(arguments);
        AssignmentExpressionClass* assignment = Tree.Node<AssignmentExpressionClass>();
        assignment->Destination.AppendToChain(U("$o"));
        assignment->Expression = instance;
        body->Push(statics)->Push(At(define, 19, 940))->Push(At(assignment, 19, 965));

        // MakeFunction receives the braces but no body; the statements are added to the finished
        // node before it is pushed.
        ClassMemberSymbolClass* function = Tree.Make<ClassMemberSymbolClass>()->MakeFunction(
            Tree.Token("helper", TokenClass::T_STRING, 912, 19), false, Tree.Token("function"),
            Tree.Make<ParametersListClass>(), TokenPositionClass('{', 921, 19), TokenPositionClass('}', 999, 19),
            Tree.Scope, Declared, false);
        function->Statements.PushAll(body);
        Top->Push(function);
        Tree.Scope.MethodName.remove();
    }
};

TEST(TreeDump, ShopFixture) {
    ShopTreeClass shop;
    TreeDumperClass dumper;
    std::string dump = dumper.DumpStatements(*shop.Top);
    const char* update = std::getenv("QVN_UPDATE_FIXTURES");
    if (update && *update) {
        // The stream is a temporary that closes at the end of this statement, so the new text is
        // on disk before it is read back below. An update run therefore compares the dump with
        // itself. An empty variable counts as not set.
        std::ofstream(kFixture, std::ios::binary) << dump;
    }
    EXPECT_EQ(ReadFile(kFixture), dump);
}

TEST(TreeDump, OptionsScopesAndNulls) {
    TreeBuilderClass tree;
    tree.Scope.NamespaceName = U("\\A");
    tree.Scope.ClassName = U("C");
    tree.Scope.MethodName = U("m");
    tree.Scope.SetIsAnonymous(true, 1);
    BinaryOperationClass* binary = tree.Node<BinaryOperationClass>();
    binary->Operator = '+';
    // The left operand is a plain expression without a kind and prints as unknown; the right one
    // is never set and prints as null.
    binary->LeftOperand = tree.Node<ExpressionClass>();
    TreeDumperClass dumper;
    dumper.ShowPositions = false;
    dumper.ShowScopes = true;
    // The depth 1 indents the first line by two spaces and its operands by four. The scope reads
    // namespace, class, method and then the function number after a hash sign.
    EXPECT_EQ("  sum: binary '+' scope=\\A::C::m#1\n"
              "    left: unknown scope=\\A::C::m#1\n"
              "    right: null\n",
              dumper.DumpExpression(binary, 1, "sum"));
    EXPECT_EQ("null\n", dumper.DumpStatement(nullptr));
    EXPECT_EQ("\"tab\\tnl\\nquote\\\"back\\\\r\"", TreeDumperClass::Quote(U("tab\tnl\nquote\"back\\\r")));
    EXPECT_EQ("T_PLUS_EQUAL", TreeDumperClass::TokenText(TokenClass::T_PLUS_EQUAL));
    // A number without a token name is printed as digits.
    EXPECT_EQ("9999", TreeDumperClass::TokenText(9999));
}

TEST(TreeDump, ChainsAndDeepNesting) {
    TreeBuilderClass tree;
    VariableClass* chain = tree.Var("\\Lib\\Foo");
    // The two flags mean call and static: make gets :: and (), name gets the plain arrow. The
    // array link has no index and prints as empty brackets.
    chain->AppendToChain(U("make"), {}, true, true);
    chain->AppendToChain(U("name"));
    VariablePropertyClass index;
    index.IsArrayAccess = true;
    chain->ChainList.push_back(index);
    EXPECT_EQ("\\Lib\\Foo::make()->name[]", TreeDumperClass::DumpChain(chain->ChainList));

    ExpressionClass* expression = tree.Scalar("x");
    // Nests 5000 negations around one scalar. The dump has to stop at some depth and write dots,
    // so the scalar at the bottom must not appear; a recursion without limit could use up the
    // stack.
    for (int i = 0; i < 5000; ++i) {
        UnaryOperationClass* negation = tree.Node<UnaryOperationClass>();
        negation->Operator = '!';
        negation->Operand = expression;
        expression = negation;
    }
    std::string dump = TreeDumperClass().DumpExpression(expression);
    EXPECT_NE(std::string::npos, dump.find("...\n"));
    EXPECT_EQ(std::string::npos, dump.find("scalar"));
}

TEST(ObserverDump, WritesEachCallbackWithItsNodes) {
    TreeBuilderClass tree;
    ObserverDumpClass observer;
    observer.ClassFound(U("\\A"), U("C"), U("class C"), U(""), U(""), U("/** c */"), 3);
    // A list argument repeats its key, so the two excluded traits give two insteadof entries on
    // one line.
    observer.TraitInsteadOfFound(U("\\A"), U("C"), U("\\A\\T"), U("m"), {U("\\A\\U"), U("\\A\\V")});
    observer.MethodFound(U("\\A"), U("C"), U("m"), U("public function m()"), U("int"), U(""), 2, true, 4, false);
    AssignmentExpressionClass* assignment = tree.Node<AssignmentExpressionClass>();
    assignment->Destination.AppendToChain(U("$x"));
    assignment->Expression = tree.Scalar("1");
    // Nodes passed to a callback are dumped below its line with a label and indented, while plain
    // arguments stay on the line itself.
    observer.VariableFound(U("\\A"), U("C"), U("m"), assignment->Destination, assignment->Expression, U(""));
    observer.ExpressionAssignmentFound(assignment);
    // Passes the nodes from the builder to the observer and adds nothing to the text. It comes
    // last because the callbacks above still use the nodes.
    observer.StatementOwnership(tree.Release());
    EXPECT_EQ(
        "ClassFound namespace=\"\\A\" class=\"C\" signature=\"class C\" base=\"\" implements=\"\" "
        "comment=\"/** c */\" line=3\n"
        "TraitInsteadOfFound namespace=\"\\A\" class=\"C\" trait=\"\\A\\T\" method=\"m\" "
        "insteadof=\"\\A\\U\" insteadof=\"\\A\\V\"\n"
        "MethodFound namespace=\"\\A\" class=\"C\" method=\"m\" signature=\"public function m()\" "
        "return=\"int\" comment=\"\" visibility=2 static=true line=4 varargs=false\n"
        "VariableFound namespace=\"\\A\" class=\"C\" method=\"m\" comment=\"\"\n"
        "  variable: variable $x\n"
        "  expression: scalar \"1\"\n"
        "ExpressionAssignmentFound\n"
        "  assignment\n"
        "    destination: variable $x\n"
        "    expression: scalar \"1\"\n",
        observer.Text);
}

}  // namespace
