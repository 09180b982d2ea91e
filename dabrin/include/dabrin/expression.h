#ifndef DABRIN_EXPRESSION_H
#define DABRIN_EXPRESSION_H

// Expressions of the syntax tree, variables with their chains of links, and the
// statements that list global and static variables.
//
// A consumer tells the kind of an expression by ExpressionType alone and then
// treats the pointer as the class of that kind. Every pointer field and every
// list of pointers is non-owning (see ast.h): destroying or copying a node never
// touches what it points at. Embedded values (Scope, Destination, chains, the
// closure's statement list) are copied deeply.
//
// Every expression class has: a constructor taking the builder's scope (shared
// with the other nodes made in that scope, see SharedScopeClass), a copy
// constructor that builds on the other node's Scope and then calls Copy, a copy
// assignment that calls Copy, and Copy itself, which copies the base fields and
// then the class's own fields.

#include <dabrin/ast.h>
#include <dabrin/scope.h>

#include <unicode/unistr.h>

#include <vector>

namespace dabrin {

class ExpressionClass : public StatementClass {
public:
    enum ExpressionTypes {
        SCALAR = 0,
        ARRAY = 1,
        VARIABLE = 2,
        NEW_INSTANCE = 3,
        ASSIGNMENT_COMPOUND = 4,
        BINARY_OPERATION = 5,
        UNARY_OPERATION = 6,
        UNARY_VARIABLE_OPERATION = 7,
        TERNARY_OPERATION = 8,
        INSTANCEOF_OPERATION = 9,
        ARRAY_PAIR = 10,
        INCLUDE = 11,
        CLOSURE = 12,
        ASSIGNMENT = 13,
        ASSIGNMENT_LIST = 14,
        ISSET = 15,
        EVAL = 16,
        UNKNOWN = 17
    };

    SharedScopeClass Scope;          // the builder's scope when the node was made
    ExpressionTypes ExpressionType;  // kind; a plain ExpressionClass is UNKNOWN
    int LineNumber = 0;              // line of the first token; 0 when not set
    int Pos = 0;                     // UTF-16 offset of the first token; 0 when not set

    // A plain node stands where a rule needs an expression and has none, so its
    // kind is UNKNOWN: no consumer may read it as one of the subclasses.
    explicit ExpressionClass(const SharedScopeClass& scope);
    ExpressionClass(const ExpressionClass& other);
    ExpressionClass& operator=(const ExpressionClass& other);
    ~ExpressionClass() override;

    // Copies Scope, ExpressionType, Type, LineNumber and Pos.
    void Copy(const ExpressionClass& other);

protected:
    ExpressionClass(const SharedScopeClass& scope, ExpressionTypes type);
};

// One link of a variable's chain: a name, a property, a call or an array access.
class VariablePropertyClass {
public:
    icu::UnicodeString Name;                    // empty for an array access
    std::vector<ExpressionClass*> CallArguments;  // arguments of a call, in order
    ExpressionClass* ArrayIndex = nullptr;      // index of an array access, or null
    bool IsFunction = false;                    // a function or method call
    bool IsStatic = false;                      // reached with "::"
    bool IsArrayAccess = false;                 // an access in brackets

    // Provided, so that a new link (chain.emplace_back()) sets only its
    // fields instead of first clearing all of its bytes.
    VariablePropertyClass() {}
    VariablePropertyClass(const VariablePropertyClass&) = default;
    VariablePropertyClass& operator=(const VariablePropertyClass&) = default;
    // Moves, so that a growing chain moves its links instead of copying them.
    VariablePropertyClass(VariablePropertyClass&&) noexcept = default;
    VariablePropertyClass& operator=(VariablePropertyClass&&) noexcept = default;
    ~VariablePropertyClass() = default;
    void Copy(const VariablePropertyClass& other);
};

// A variable, a function or method call, a property or a constant access: a
// chain read left to right. The first link is $name, a function name or a fully
// qualified class name (or parent/self/static); each further link is reached
// from the one before it.
class VariableClass : public ExpressionClass {
public:
    icu::UnicodeString Comment;                // doc comment attached to the variable
    icu::UnicodeString DeclaredType;           // type hint or "@var" type; empty when none
    std::vector<VariablePropertyClass> ChainList;
    bool IsReference = false;                  // taken by reference
    bool IsIndirect = false;                   // a variable variable ($$a)

    explicit VariableClass(const SharedScopeClass& scope);
    VariableClass(const VariableClass& other);
    VariableClass& operator=(const VariableClass& other);
    ~VariableClass() override;

    // ExpressionClass::Copy, then Comment, DeclaredType, the chain, Type,
    // IsReference and IsIndirect.
    void Copy(const VariableClass& other);

    // Appends the value's Comment to Comment; null ignored.
    void AppendToComment(SemanticValueClass* value);

    // Empties Comment, DeclaredType, the chain and Scope; LineNumber 0,
    // IsReference false. Pos, IsIndirect, Type and ExpressionType are kept.
    void Clear();

    // Appends a plain link named name.
    void AppendToChain(const icu::UnicodeString& name);

    // Appends a link with these arguments and flags (not an array access).
    void AppendToChain(const icu::UnicodeString& name, const std::vector<ExpressionClass*>& arguments,
                       bool isFunction, bool isStatic);
    // The same, taking over the name and the arguments.
    void AppendToChain(icu::UnicodeString name, std::vector<ExpressionClass*>&& arguments, bool isFunction,
                       bool isStatic);

    // Clear(), then a link for className (when not empty) and a static link for
    // memberName (when not empty) that is a call when isMethodCall.
    void ToStaticFunctionCall(const icu::UnicodeString& className, const icu::UnicodeString& memberName,
                              bool isMethodCall);
};

// A literal: a number, the text of a string (without quotes), a constant name.
class ScalarExpressionClass : public ExpressionClass {
public:
    icu::UnicodeString Value;

    ScalarExpressionClass();  // built on an empty scope
    explicit ScalarExpressionClass(const SharedScopeClass& scope);
    ScalarExpressionClass(const ScalarExpressionClass& other);
    ScalarExpressionClass& operator=(const ScalarExpressionClass& other);
    ~ScalarExpressionClass() override;
    void Copy(const ScalarExpressionClass& other);

    // Value becomes the value's Lexeme; null ignored.
    void Init(SemanticValueClass* value);
};

// One element of an array literal.
class ArrayPairExpressionClass : public ExpressionClass {
public:
    ExpressionClass* Key = nullptr;    // null when the element has no key
    ExpressionClass* Value = nullptr;

    explicit ArrayPairExpressionClass(const SharedScopeClass& scope);
    ArrayPairExpressionClass(const ArrayPairExpressionClass& other);
    ArrayPairExpressionClass& operator=(const ArrayPairExpressionClass& other);
    ~ArrayPairExpressionClass() override;
    void Copy(const ArrayPairExpressionClass& other);
};

class ArrayExpressionClass : public ExpressionClass {
public:
    std::vector<ArrayPairExpressionClass*> ArrayPairs;  // the elements, in order

    explicit ArrayExpressionClass(const SharedScopeClass& scope);
    ArrayExpressionClass(const ArrayExpressionClass& other);
    ArrayExpressionClass& operator=(const ArrayExpressionClass& other);
    ~ArrayExpressionClass() override;
    void Copy(const ArrayExpressionClass& other);
};

// new ClassName(arguments) followed by an optional member chain.
class NewInstanceExpressionClass : public ExpressionClass {
public:
    icu::UnicodeString ClassName;  // fully qualified
    std::vector<VariablePropertyClass> ChainList;
    std::vector<ExpressionClass*> CallArguments;

    explicit NewInstanceExpressionClass(const SharedScopeClass& scope);
    NewInstanceExpressionClass(const NewInstanceExpressionClass& other);
    NewInstanceExpressionClass& operator=(const NewInstanceExpressionClass& other);
    ~NewInstanceExpressionClass() override;
    void Copy(const NewInstanceExpressionClass& other);

    // Appends every expression entry of list to CallArguments, skipping other
    // statements; a null list is ignored.
    void AddStatementsAsArguments(StatementListClass* list);

    // Appends a copy of every link of the variable's chain; null ignored.
    void AddToChain(VariableClass* variable);
};

class AssignmentExpressionClass : public ExpressionClass {
public:
    VariableClass Destination;
    ExpressionClass* Expression = nullptr;
    // The value variable of foreach ($source as $value): the iterated
    // variable, whose elements the destination takes; null otherwise. Not an
    // operand of the assignment: the source is a statement of its own, and
    // walkers do not visit it here.
    VariableClass* ElementOf = nullptr;

    explicit AssignmentExpressionClass(const SharedScopeClass& scope);
    AssignmentExpressionClass(const AssignmentExpressionClass& other);
    AssignmentExpressionClass& operator=(const AssignmentExpressionClass& other);
    ~AssignmentExpressionClass() override;
    void Copy(const AssignmentExpressionClass& other);
};

// list($a, $b) = expression
class AssignmentListExpressionClass : public ExpressionClass {
public:
    std::vector<VariableClass> Destinations;
    ExpressionClass* Expression = nullptr;

    explicit AssignmentListExpressionClass(const SharedScopeClass& scope);
    AssignmentListExpressionClass(const AssignmentListExpressionClass& other);
    AssignmentListExpressionClass& operator=(const AssignmentListExpressionClass& other);
    ~AssignmentListExpressionClass() override;
    void Copy(const AssignmentListExpressionClass& other);
};

// $a += expression and the other compound operators.
class AssignmentCompoundExpressionClass : public ExpressionClass {
public:
    VariableClass Destination;
    int Operator = 0;  // T_PLUS_EQUAL, T_CONCAT_EQUAL, ...
    ExpressionClass* RightOperand = nullptr;

    explicit AssignmentCompoundExpressionClass(const SharedScopeClass& scope);
    AssignmentCompoundExpressionClass(const AssignmentCompoundExpressionClass& other);
    AssignmentCompoundExpressionClass& operator=(const AssignmentCompoundExpressionClass& other);
    ~AssignmentCompoundExpressionClass() override;
    void Copy(const AssignmentCompoundExpressionClass& other);
};

class BinaryOperationClass : public ExpressionClass {
public:
    ExpressionClass* LeftOperand = nullptr;
    int Operator = 0;  // token number or character code
    ExpressionClass* RightOperand = nullptr;

    explicit BinaryOperationClass(const SharedScopeClass& scope);
    BinaryOperationClass(const BinaryOperationClass& other);
    BinaryOperationClass& operator=(const BinaryOperationClass& other);
    ~BinaryOperationClass() override;
    void Copy(const BinaryOperationClass& other);
};

class UnaryOperationClass : public ExpressionClass {
public:
    int Operator = 0;  // '!', '-', T_INT_CAST, ...
    ExpressionClass* Operand = nullptr;

    explicit UnaryOperationClass(const SharedScopeClass& scope);
    UnaryOperationClass(const UnaryOperationClass& other);
    UnaryOperationClass& operator=(const UnaryOperationClass& other);
    ~UnaryOperationClass() override;
    void Copy(const UnaryOperationClass& other);
};

// ++ and -- on a variable, prefix or postfix.
class UnaryVariableOperationClass : public ExpressionClass {
public:
    int Operator = 0;  // T_INC or T_DEC
    VariableClass Variable;

    explicit UnaryVariableOperationClass(const SharedScopeClass& scope);
    UnaryVariableOperationClass(const UnaryVariableOperationClass& other);
    UnaryVariableOperationClass& operator=(const UnaryVariableOperationClass& other);
    ~UnaryVariableOperationClass() override;
    void Copy(const UnaryVariableOperationClass& other);
};

// condition ? true : false; for "a ?: b" the builder stores b as TrueValue and
// leaves FalseValue null.
class TernaryOperationClass : public ExpressionClass {
public:
    ExpressionClass* Condition = nullptr;
    ExpressionClass* TrueValue = nullptr;
    ExpressionClass* FalseValue = nullptr;

    explicit TernaryOperationClass(const SharedScopeClass& scope);
    TernaryOperationClass(const TernaryOperationClass& other);
    TernaryOperationClass& operator=(const TernaryOperationClass& other);
    ~TernaryOperationClass() override;
    void Copy(const TernaryOperationClass& other);
};

class InstanceOfOperationClass : public ExpressionClass {
public:
    ExpressionClass* Expression = nullptr;  // the left operand
    icu::UnicodeString ClassName;           // fully qualified

    explicit InstanceOfOperationClass(const SharedScopeClass& scope);
    InstanceOfOperationClass(const InstanceOfOperationClass& other);
    InstanceOfOperationClass& operator=(const InstanceOfOperationClass& other);
    ~InstanceOfOperationClass() override;
    void Copy(const InstanceOfOperationClass& other);
};

class ClosureExpressionClass : public ExpressionClass {
public:
    std::vector<VariableClass*> Parameters;   // one-link chains; DeclaredType the hint
    std::vector<VariableClass*> LexicalVars;  // the variables of the use clause
    StatementListClass Statements;            // the body (entries non-owning)
    int StartingPos = 0;                      // offset of the body's opening brace
    int EndingPos = 0;                        // offset of the body's closing brace

    explicit ClosureExpressionClass(const SharedScopeClass& scope);
    ClosureExpressionClass(const ClosureExpressionClass& other);
    ClosureExpressionClass& operator=(const ClosureExpressionClass& other);
    ~ClosureExpressionClass() override;
    void Copy(const ClosureExpressionClass& other);
};

// include, include_once, require, require_once.
class IncludeExpressionClass : public ExpressionClass {
public:
    icu::UnicodeString File;               // the argument's Value when it is a scalar
    int IncludeLineNumber = 0;
    ExpressionClass* Expression = nullptr;
    ScopeClass IncludeScope;               // a second copy of the constructor's scope

    explicit IncludeExpressionClass(const SharedScopeClass& scope);
    // Builds on other's IncludeScope and copies it.
    IncludeExpressionClass(const IncludeExpressionClass& other);
    IncludeExpressionClass& operator=(const IncludeExpressionClass& other);
    ~IncludeExpressionClass() override;
    // Copies every field except IncludeScope.
    void Copy(const IncludeExpressionClass& other);

    // Sets IncludeLineNumber; an expression argument becomes Expression, and a
    // scalar one also gives File its Value.
    void Init(StatementClass* argument, int lineNumber);
};

class IssetExpressionClass : public ExpressionClass {
public:
    std::vector<ExpressionClass*> Expressions;

    explicit IssetExpressionClass(const SharedScopeClass& scope);
    IssetExpressionClass(const IssetExpressionClass& other);
    IssetExpressionClass& operator=(const IssetExpressionClass& other);
    ~IssetExpressionClass() override;
    void Copy(const IssetExpressionClass& other);
};

class EvalExpressionClass : public ExpressionClass {
public:
    ExpressionClass* Expression = nullptr;

    explicit EvalExpressionClass(const SharedScopeClass& scope);
    EvalExpressionClass(const EvalExpressionClass& other);
    EvalExpressionClass& operator=(const EvalExpressionClass& other);
    ~EvalExpressionClass() override;
    void Copy(const EvalExpressionClass& other);
};

// The variables of a "global" statement, in order.
class GlobalVariableStatementClass : public StatementClass {
public:
    std::vector<VariableClass*> Variables;

    GlobalVariableStatementClass();
    GlobalVariableStatementClass(const GlobalVariableStatementClass&) = default;
    GlobalVariableStatementClass& operator=(const GlobalVariableStatementClass&) = default;
    ~GlobalVariableStatementClass() override;
};

// The variables of a function's "static" statement, in order.
class StaticVariableStatementClass : public StatementClass {
public:
    std::vector<VariableClass*> Variables;

    StaticVariableStatementClass();
    StaticVariableStatementClass(const StaticVariableStatementClass&) = default;
    StaticVariableStatementClass& operator=(const StaticVariableStatementClass&) = default;
    ~StaticVariableStatementClass() override;
};

}  // namespace dabrin

#endif
