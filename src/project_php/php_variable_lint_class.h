// The uninitialised-variable check: reports variables that a function or
// method reads before anything in it gave them a value. Parameters,
// assignments, "global" and "static" statements and by-reference arguments
// make a variable known; code at file level is checked only when asked.
//
// Threads: one object belongs to one thread (a lint task's worker). The tree
// of a file is freed before Check returns.
#pragma once

#include <set>
#include <vector>

#include <wx/filename.h>

#include <dabrin/observers.h>
#include <dabrin/parser_class.h>
#include <dabrin/php_versions.h>

#include "project_php/php_identifier_lint_result_class.h"
#include "project_php/tag_lookup_class.h"

namespace qvn {

class TagCacheClass;

class PhpVariableLintOptionsClass {
public:
    // Check code outside functions and methods too.
    bool CheckGlobalScope = false;
    int Version = dabrin::PHP_53;
};

class PhpVariableLintClass : public dabrin::ClassObserverClass,
                             public dabrin::ClassMemberObserverClass,
                             public dabrin::FunctionObserverClass,
                             public dabrin::AnyExpressionObserverClass {
public:
    // No more findings are recorded once a file has more than this many.
    static constexpr size_t MAX_ERRORS = 100;

    PhpVariableLintClass();
    ~PhpVariableLintClass() override;

    void SetOptions(const PhpVariableLintOptionsClass& options);
    // Prepares the signature lookups on the cache's open databases; without
    // them no signature is found.
    void Init(TagCacheClass& tagCache);

    // Checks the file; out gets this file's findings (left as it was when the
    // file cannot be opened). Findings made before a syntax error are kept.
    // True when out is not empty.
    bool Check(const wxFileName& file, std::vector<PhpIdentifierLintResultClass>& out);

    void MethodFound(const UnicodeString& namespaceName, const UnicodeString& className,
                     const UnicodeString& methodName, const UnicodeString& signature,
                     const UnicodeString& returnType, const UnicodeString& comment, int visibility,
                     bool isStatic, int lineNumber, bool hasVariableArguments) override;
    void FunctionFound(const UnicodeString& namespaceName, const UnicodeString& functionName,
                       const UnicodeString& signature, const UnicodeString& returnType,
                       const UnicodeString& comment, int lineNumber, bool hasVariableArguments) override;
    void DefineDeclarationFound(const UnicodeString&, const UnicodeString&, const UnicodeString&,
                                const UnicodeString&, int) override {}

    void ExpressionAssignmentFound(dabrin::AssignmentExpressionClass* expression) override;
    void ExpressionAssignmentListFound(dabrin::AssignmentListExpressionClass* expression) override;
    void ExpressionAssignmentCompoundFound(dabrin::AssignmentCompoundExpressionClass* expression) override;
    void ExpressionFunctionArgumentFound(dabrin::VariableClass* variable) override;
    void StatementGlobalVariablesFound(dabrin::GlobalVariableStatementClass* variables) override;
    void StatementStaticVariablesFound(dabrin::StaticVariableStatementClass* variables) override;
    void ExpressionIncludeFound(dabrin::IncludeExpressionClass* expression) override;
    void ExpressionClosureFound(dabrin::ClosureExpressionClass* expression) override;
    void ExpressionIssetFound(dabrin::IssetExpressionClass* expression) override;
    void ExpressionEvalFound(dabrin::EvalExpressionClass* expression) override;

    std::vector<PhpIdentifierLintResultClass> Errors;
    std::set<UnicodeString> ScopeVariables;
    std::set<UnicodeString> PredefinedVariables;
    bool HasExtract = false;
    bool HasEval = false;
    bool HasInclude = false;
    bool HasIndirectAssignment = false;
    dabrin::ParserClass Parser;
    PhpVariableLintOptionsClass Options;
    UnicodeString File;
    FunctionSignatureLookupClass FunctionSignatureLookup;
    MethodSignatureLookupClass MethodSignatureLookup;
    FunctionSignatureLookupClass NativeFunctionSignatureLookup;

private:
    void ClearScope();
    void CheckVariable(dabrin::VariableClass* variable) override;
    void CheckArrayIndexes(const dabrin::VariableClass& variable);
    void CheckStatements(const dabrin::StatementListClass& statements);
    // The signature of the called function or method; false when none is known.
    bool FindSignature(const UnicodeString& name, bool isMethod, bool isStatic, UnicodeString& signature);
};

// Whether the parameter at index of the signature is taken by reference.
bool IsParameterByReference(const UnicodeString& signature, size_t index);

}  // namespace qvn
