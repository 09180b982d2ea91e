// The unknown-identifier check: class, function, method and static-property
// names that neither the project tag database nor the native-function
// database knows. Each distinct name costs at most one set of lookups per
// file: the verdicts are kept per name as written.
//
// Threads: one object belongs to one thread (a lint task's worker), with the
// task's own database sessions. The tree of a file is freed before Check
// returns.
#pragma once

#include <set>
#include <vector>

#include <wx/filename.h>

#include <dabrin/observers.h>
#include <dabrin/parser_class.h>

#include "project_php/php_identifier_lint_result_class.h"
#include "project_php/tag_lookup_class.h"

namespace qvn {

class TagCacheClass;

class PhpIdentifierLintClass : public dabrin::ClassObserverClass,
                               public dabrin::ClassMemberObserverClass,
                               public dabrin::FunctionObserverClass,
                               public dabrin::AnyExpressionObserverClass {
public:
    static constexpr size_t MAX_ERRORS = 100;

    PhpIdentifierLintClass();
    ~PhpIdentifierLintClass() override;

    // Prepares the lookups on the cache's open databases; a lookup whose
    // database is not open stays unprepared and finds nothing.
    void Init(TagCacheClass& tagCache);
    void SetVersion(int version);

    // Checks the file; out gets this file's findings (left as it was when the
    // file cannot be opened). True when out is not empty.
    bool Check(const wxFileName& file, std::vector<PhpIdentifierLintResultClass>& out);

    void ClassFound(const UnicodeString& namespaceName, const UnicodeString& className,
                    const UnicodeString& signature, const UnicodeString& baseClassName,
                    const UnicodeString& implementsList, const UnicodeString& comment, int lineNumber) override;
    void DefineDeclarationFound(const UnicodeString&, const UnicodeString&, const UnicodeString&,
                                const UnicodeString&, int) override {}
    void NamespaceUseFound(const UnicodeString& namespaceName, const UnicodeString& alias, int lineNumber,
                           int startingPos) override;
    void MethodFound(const UnicodeString& namespaceName, const UnicodeString& className,
                     const UnicodeString& methodName, const UnicodeString& signature,
                     const UnicodeString& returnType, const UnicodeString& comment, int visibility,
                     bool isStatic, int lineNumber, bool hasVariableArguments) override;
    void FunctionFound(const UnicodeString& namespaceName, const UnicodeString& functionName,
                       const UnicodeString& signature, const UnicodeString& returnType,
                       const UnicodeString& comment, int lineNumber, bool hasVariableArguments) override;

    void ExpressionInstanceOfOperationFound(dabrin::InstanceOfOperationClass* expression) override;
    void ExpressionNewInstanceFound(dabrin::NewInstanceExpressionClass* expression) override;
    // Nothing in a "global" or "static" statement is looked up.
    void StatementGlobalVariablesFound(dabrin::GlobalVariableStatementClass*) override {}
    void StatementStaticVariablesFound(dabrin::StaticVariableStatementClass*) override {}

    std::vector<PhpIdentifierLintResultClass> Errors;
    dabrin::ParserClass Parser;
    UnicodeString File;
    ClassLookupClass ClassLookup;
    MethodLookupClass MethodLookup;
    PropertyLookupClass PropertyLookup;
    FunctionLookupClass FunctionLookup;
    NamespaceLookupClass NamespaceLookup;
    ClassLookupClass NativeClassLookup;
    MethodLookupClass NativeMethodLookup;
    PropertyLookupClass NativePropertyLookup;
    FunctionLookupClass NativeFunctionLookup;
    std::set<UnicodeString> FoundClasses, NotFoundClasses;
    std::set<UnicodeString> FoundFunctions, NotFoundFunctions;
    std::set<UnicodeString> FoundMethods, NotFoundMethods;
    std::set<UnicodeString> FoundStaticMethods, NotFoundStaticMethods;
    std::set<UnicodeString> FoundStaticProperties, NotFoundStaticProperties;
    bool HasMethodExists = false;
    UnicodeString CurrentClass;

protected:
    void CheckVariable(dabrin::VariableClass* variable) override;

private:
    bool IsFull() const { return Errors.size() > MAX_ERRORS; }
    void Report(const UnicodeString& name, int line, int pos, int type);
    bool IsKnownClass(const UnicodeString& name);
    void CheckClassName(const UnicodeString& name, int line, int pos);
    void CheckFunctionName(const UnicodeString& name, const dabrin::ExpressionClass& expression);
    void CheckMethodName(const dabrin::VariableClass& variable, size_t link);
    void CheckPropertyName(const dabrin::VariablePropertyClass& property, const dabrin::ExpressionClass& expression);
    void CheckArguments(const dabrin::VariablePropertyClass& property);
};

}  // namespace qvn
