#ifndef DABRIN_OBSERVER_DUMP_H
#define DABRIN_OBSERVER_DUMP_H

// An observer of every kind that writes each callback it receives as text: one
// line with the callback's name and its arguments (key="text" or key=number),
// followed, for callbacks that carry nodes, by the nodes in the form of
// TreeDumperClass indented one level. The parser tests compare this text with
// their fixture files.
//
// As an expression observer it also takes ownership of a parse's items like any
// other. Used on the thread that runs the parse; not for the program.

#include <dabrin/observers.h>
#include <dabrin/tree_dump.h>

#include <string>
#include <utility>
#include <vector>

namespace dabrin {

class ObserverDumpClass : public ClassObserverClass,
                          public ClassMemberObserverClass,
                          public FunctionObserverClass,
                          public VariableObserverClass,
                          public ExpressionObserverClass {
public:
    TreeDumperClass Dumper;  // options of the node lines
    std::string Text;        // every line written so far

    // When set, the observer keeps every node it receives as expression
    // observer, as the tag cache does, and writes the lines of those nodes to
    // KeptText as well. DumpKept writes them again from the nodes as they are
    // now: while the observer owns them (until its next parse) the text must
    // not change, whatever became of the parse's input.
    bool KeepNodes = false;
    std::string KeptText;
    std::string DumpKept() const;

    void ClassFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                    const icu::UnicodeString& signature, const icu::UnicodeString& baseClassName,
                    const icu::UnicodeString& implementsList, const icu::UnicodeString& comment,
                    int lineNumber) override;
    void ClassEnd(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                  int endLineNumber) override;
    void DefineDeclarationFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& constantName,
                                const icu::UnicodeString& value, const icu::UnicodeString& comment,
                                int lineNumber) override;
    void IncludeFound(const icu::UnicodeString& file, int lineNumber) override;
    void NamespaceDeclarationFound(const icu::UnicodeString& namespaceName, int startingPos) override;
    void NamespaceUseFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& alias, int lineNumber,
                           int startingPos) override;

    void MethodFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                     const icu::UnicodeString& methodName, const icu::UnicodeString& signature,
                     const icu::UnicodeString& returnType, const icu::UnicodeString& comment, int visibility,
                     bool isStatic, int lineNumber, bool hasVariableArguments) override;
    void PropertyFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                       const icu::UnicodeString& propertyName, const icu::UnicodeString& propertyType,
                       const icu::UnicodeString& comment, int visibility, bool isConst, bool isStatic,
                       int lineNumber) override;
    void MethodScope(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                     const icu::UnicodeString& methodName, int startingPos, int endingPos) override;
    void TraitUseFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                       const icu::UnicodeString& traitName) override;
    void TraitAliasFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                         const icu::UnicodeString& traitUsedClassName, const icu::UnicodeString& traitMethodName,
                         const icu::UnicodeString& alias, int visibility) override;
    void TraitInsteadOfFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                             const icu::UnicodeString& traitUsedClassName,
                             const icu::UnicodeString& traitMethodName,
                             const std::vector<icu::UnicodeString>& insteadOfList) override;

    void FunctionFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& functionName,
                       const icu::UnicodeString& signature, const icu::UnicodeString& returnType,
                       const icu::UnicodeString& comment, int lineNumber, bool hasVariableArguments) override;
    void FunctionScope(const icu::UnicodeString& namespaceName, const icu::UnicodeString& functionName,
                       int startingPos, int endingPos) override;

    void VariableFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                       const icu::UnicodeString& methodName, const VariableClass& variable,
                       ExpressionClass* expression, const icu::UnicodeString& comment) override;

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
    void ExpressionFunctionArgumentFound(VariableClass* variable) override;
    void StatementGlobalVariablesFound(GlobalVariableStatementClass* variables) override;
    void StatementStaticVariablesFound(StaticVariableStatementClass* variables) override;
    void ExpressionIncludeFound(IncludeExpressionClass* expression) override;
    void ExpressionClosureFound(ClosureExpressionClass* expression) override;
    void ExpressionIssetFound(IssetExpressionClass* expression) override;
    void ExpressionArrayFound(ArrayExpressionClass* expression) override;
    void ExpressionEvalFound(EvalExpressionClass* expression) override;

private:
    void Node(const char* callback, const StatementClass* node);

    std::vector<std::pair<const char*, const StatementClass*>> Kept;
};

}  // namespace dabrin

#endif
