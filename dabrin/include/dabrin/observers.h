#ifndef DABRIN_OBSERVERS_H
#define DABRIN_OBSERVERS_H

// The interfaces through which a parse reports what it finds. A caller derives
// from the ones it needs, overrides what it cares about (every operation of the
// first five classes has an empty default) and hands the objects to the parser.
//
// Threads: callbacks run synchronously on the thread that runs the parse, one at
// a time; an observer object is attached to one parser at a time.
//
// Ownership: strings and the VariableClass passed by reference live only during
// the call. Node pointers given to ExpressionObserverClass callbacks, and the
// expression of VariableFound, point into the tree that the expression observer
// owns after a full parse (StatementOwnership): they stay valid until that
// observer's next StatementOwnership or its destruction. Without an expression
// observer they are valid only during their callback.
//
// ClassObserverClass, ClassMemberObserverClass, FunctionObserverClass and
// VariableObserverClass are never deleted through a pointer to them, so they
// have no virtual destructor; a class may implement several of them.

#include <dabrin/ast.h>
#include <dabrin/declarations.h>
#include <dabrin/expression.h>
#include <dabrin/symbols.h>

#include <unicode/unistr.h>

#include <vector>

namespace dabrin {

// The default bodies ignore their arguments; the names stay for the reader.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

class ClassObserverClass {
public:
    // A class, interface or trait; signature as ClassSymbolClass::ToSignature.
    virtual void ClassFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                            const icu::UnicodeString& signature, const icu::UnicodeString& baseClassName,
                            const icu::UnicodeString& implementsList, const icu::UnicodeString& comment,
                            int lineNumber) {}
    // Right after ClassFound; endLineNumber is the line of the closing brace.
    virtual void ClassEnd(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                          int endLineNumber) {}
    virtual void DefineDeclarationFound(const icu::UnicodeString& namespaceName,
                                        const icu::UnicodeString& constantName, const icu::UnicodeString& value,
                                        const icu::UnicodeString& comment, int lineNumber) {}
    // file is empty when the operand is not a literal.
    virtual void IncludeFound(const icu::UnicodeString& file, int lineNumber) {}
    virtual void NamespaceDeclarationFound(const icu::UnicodeString& namespaceName, int startingPos) {}
    virtual void NamespaceUseFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& alias,
                                   int lineNumber, int startingPos) {}
};

class ClassMemberObserverClass {
public:
    // visibility: TokenClass::PUBLIC 1, PROTECTED 2, PRIVATE 3.
    virtual void MethodFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                             const icu::UnicodeString& methodName, const icu::UnicodeString& signature,
                             const icu::UnicodeString& returnType, const icu::UnicodeString& comment,
                             int visibility, bool isStatic, int lineNumber, bool hasVariableArguments) {}
    virtual void PropertyFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                               const icu::UnicodeString& propertyName, const icu::UnicodeString& propertyType,
                               const icu::UnicodeString& comment, int visibility, bool isConst, bool isStatic,
                               int lineNumber) {}
    virtual void MethodScope(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                             const icu::UnicodeString& methodName, int startingPos, int endingPos) {}
    virtual void TraitUseFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                               const icu::UnicodeString& traitName) {}
    virtual void TraitAliasFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                                 const icu::UnicodeString& traitUsedClassName,
                                 const icu::UnicodeString& traitMethodName, const icu::UnicodeString& alias,
                                 int visibility) {}
    virtual void TraitInsteadOfFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                                     const icu::UnicodeString& traitUsedClassName,
                                     const icu::UnicodeString& traitMethodName,
                                     const std::vector<icu::UnicodeString>& insteadOfList) {}
};

class FunctionObserverClass {
public:
    virtual void FunctionFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& functionName,
                               const icu::UnicodeString& signature, const icu::UnicodeString& returnType,
                               const icu::UnicodeString& comment, int lineNumber, bool hasVariableArguments) {}
    virtual void FunctionScope(const icu::UnicodeString& namespaceName, const icu::UnicodeString& functionName,
                               int startingPos, int endingPos) {}
};

class VariableObserverClass {
public:
    // A variable that receives a value, in the scope given by the three names.
    virtual void VariableFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                               const icu::UnicodeString& methodName, const VariableClass& variable,
                               ExpressionClass* expression, const icu::UnicodeString& comment) {}
};

// Receives the expression statements of a full parse, and owns the parse's
// tree items afterwards. Not copyable: a copy would share the owned items.
class ExpressionObserverClass {
public:
    ExpressionObserverClass() = default;
    ExpressionObserverClass(const ExpressionObserverClass&) = delete;
    ExpressionObserverClass& operator=(const ExpressionObserverClass&) = delete;
    // Deletes every owned item.
    virtual ~ExpressionObserverClass();

    virtual void ExpressionVariableFound(VariableClass* expression) {}
    virtual void ExpressionAssignmentFound(AssignmentExpressionClass* expression) {}
    virtual void ExpressionAssignmentListFound(AssignmentListExpressionClass* expression) {}
    virtual void ExpressionAssignmentCompoundFound(AssignmentCompoundExpressionClass* expression) {}
    virtual void ExpressionBinaryOperationFound(BinaryOperationClass* expression) {}
    virtual void ExpressionUnaryOperationFound(UnaryOperationClass* expression) {}
    virtual void ExpressionUnaryVariableOperationFound(UnaryVariableOperationClass* expression) {}
    virtual void ExpressionTernaryOperationFound(TernaryOperationClass* expression) {}
    virtual void ExpressionInstanceOfOperationFound(InstanceOfOperationClass* expression) {}
    virtual void ExpressionScalarFound(ScalarExpressionClass* expression) {}
    virtual void ExpressionNewInstanceFound(NewInstanceExpressionClass* expression) {}
    // A parameter of a function or method.
    virtual void ExpressionFunctionArgumentFound(VariableClass* variable) {}
    virtual void StatementGlobalVariablesFound(GlobalVariableStatementClass* variables) {}
    virtual void StatementStaticVariablesFound(StaticVariableStatementClass* variables) {}
    virtual void ExpressionIncludeFound(IncludeExpressionClass* expression) {}
    virtual void ExpressionClosureFound(ClosureExpressionClass* expression) {}
    virtual void ExpressionIssetFound(IssetExpressionClass* expression) {}
    virtual void ExpressionArrayFound(ArrayExpressionClass* expression) {}
    virtual void ExpressionEvalFound(EvalExpressionClass* expression) {}

#pragma GCC diagnostic pop

    // Calls the callback of expression's kind: the one switch over
    // ExpressionType that the parser and the walk share. Null, ARRAY_PAIR and
    // UNKNOWN are ignored.
    void DispatchExpression(ExpressionClass* expression);

    // Deletes the items owned so far, then owns items (each entry at most once;
    // null entries are skipped).
    void StatementOwnership(std::vector<AstItemClass*> items);

    // StatementOwnership for a list the caller knows to hold no null and no
    // entry twice (a builder that registers each node once as it makes it):
    // skips the check, which costs a sort of the whole list. A list that
    // breaks this rule gets items deleted twice.
    void AdoptDistinctStatements(std::vector<AstItemClass*> items);

    // Deletes every owned item through its virtual destructor.
    void CleanupStatements();

private:
    std::vector<AstItemClass*> OwnedStatements;
};

// Walks every node of each expression it receives, children before the node
// (post-order), and calls AnyExpressionFound once per expression node met. The
// walk dispatches through the callbacks, so a subclass that overrides one of
// them sees nested nodes of that kind too; a variable, top-level or nested,
// goes to CheckVariable. Trees nested deeper than WalkDepthLimit are not
// descended further, so huge inputs cannot exhaust the stack. A subclass that
// wants the callbacks of the parser's statements only sets WalkNested false.
class AnyExpressionObserverClass : public ExpressionObserverClass {
public:
    static constexpr int MaxWalkDepth = 1000;

    // The nesting at which CheckExpression stops descending.
    int WalkDepthLimit = MaxWalkDepth;
    // False: the default callbacks report their node without walking its
    // children (and a variable without its call arguments and indexes).
    bool WalkNested = true;

    void ExpressionVariableFound(VariableClass* expression) override;
    void ExpressionAssignmentFound(AssignmentExpressionClass* expression) override;
    void ExpressionAssignmentListFound(AssignmentListExpressionClass* expression) override;
    void ExpressionAssignmentCompoundFound(AssignmentCompoundExpressionClass* expression) override;
    void ExpressionBinaryOperationFound(BinaryOperationClass* expression) override;
    void ExpressionUnaryOperationFound(UnaryOperationClass* expression) override;
    void ExpressionUnaryVariableOperationFound(UnaryVariableOperationClass* expression) override;
    void ExpressionTernaryOperationFound(TernaryOperationClass* expression) override;
    void ExpressionInstanceOfOperationFound(InstanceOfOperationClass* expression) override;
    void ExpressionScalarFound(ScalarExpressionClass* expression) override;
    void ExpressionNewInstanceFound(NewInstanceExpressionClass* expression) override;
    void StatementGlobalVariablesFound(GlobalVariableStatementClass* variables) override;
    void StatementStaticVariablesFound(StaticVariableStatementClass* variables) override;
    void ExpressionIncludeFound(IncludeExpressionClass* expression) override;
    void ExpressionClosureFound(ClosureExpressionClass* expression) override;
    void ExpressionIssetFound(IssetExpressionClass* expression) override;
    void ExpressionArrayFound(ArrayExpressionClass* expression) override;
    void ExpressionEvalFound(EvalExpressionClass* expression) override;

    // Called once for each expression node the walk meets; the pointer may be
    // a temporary that is valid only during the call. Does nothing by default.
    virtual void AnyExpressionFound(ExpressionClass* /*expression*/) {}

    // A variable to CheckVariable, any other node to DispatchExpression; null
    // and nodes nested deeper than WalkDepthLimit are ignored.
    void CheckExpression(ExpressionClass* expression);

    // By default walks the call arguments and array indexes of the chain,
    // then reports the variable itself. Null ignored.
    virtual void CheckVariable(VariableClass* variable);

private:
    void CheckAll(const std::vector<ExpressionClass*>& expressions);
    void CheckChainArguments(const std::vector<VariablePropertyClass>& chain, bool withIndexes);

    int Depth = 0;
};

// Counts the calls of one function (compared ignoring case) among the
// expression statements of a body, closures included. Library internal: the
// builders use it to tell whether a body calls func_get_arg(s).
class FunctionCallCountObserverClass : public AnyExpressionObserverClass {
public:
    icu::UnicodeString FunctionName;
    int CallCount = 0;

    // Resets CallCount, walks every expression entry of statements (null
    // ignored) and returns the count.
    int CountCalls(StatementListClass* statements);

    void AnyExpressionFound(ExpressionClass* expression) override;
};

}  // namespace dabrin

#endif
