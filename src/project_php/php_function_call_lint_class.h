// The call-argument check: calls of project functions and methods with fewer
// arguments than the callee requires or more than it accepts. A call is
// checked only when its callee resolves to exactly one declaration: f() to
// the global function of that name (defined once in the project, else PHP's
// own), Class::m() to that class's method (never a global function),
// $obj->m() only when $obj's class is known from the file, and a docblock's
// "@method" only when it lists parameters.
//
// Threads: one object belongs to one thread (a lint task's worker), with the
// task's own database sessions. The tree of a file is freed before Check
// returns.
#pragma once

#include <vector>

#include <wx/filename.h>

#include <dabrin/observers.h>
#include <dabrin/parser_class.h>

#include "project/text/string_conversions.h"
#include "project_php/symbol_table_class.h"
#include "project_php/tag_lookup_class.h"

namespace qvn {

class TagCacheClass;

class PhpFunctionCallLintResultClass {
public:
    enum Types { TOO_MANY_ARGUMENTS = 1, TOO_FEW_ARGUMENTS = 2 };

    // The called name as written in the call.
    UnicodeString Identifier;
    UnicodeString File;
    // Line and UTF-16 offset of the expression that holds the call.
    int LineNumber = 0;
    int Pos = 0;
    int Type = 0;
    // The required count for too few arguments, the total for too many.
    int ExpectedCount = 0;
    int ActualCount = 0;
};

// The parameters of a signature: total and required counts. A parameter
// with "=" or "[" in its piece is optional.
void CountParameters(const UnicodeString& signature, int& total, int& required);

class PhpFunctionCallLintClass : public dabrin::AnyExpressionObserverClass {
public:
    static constexpr size_t MAX_ERRORS = 100;

    PhpFunctionCallLintClass();
    ~PhpFunctionCallLintClass() override;

    // Prepares the project lookups, then the native ones; a lookup whose
    // database is not open stays unprepared and finds nothing.
    void Init(TagCacheClass& tagCache);
    void SetVersion(int version);

    // Checks the file; out gets the findings only when the whole file
    // parsed. True when findings were made.
    bool Check(const wxFileName& file, std::vector<PhpFunctionCallLintResultClass>& out);

    void AnyExpressionFound(dabrin::ExpressionClass* expression) override;

    dabrin::ParserClass Parser;
    UnicodeString File;
    std::vector<PhpFunctionCallLintResultClass> Errors;
    FunctionSignatureLookupClass FunctionSignatureLookup;
    FunctionSignatureLookupClass NativeFunctionSignatureLookup;

private:
    bool FunctionCounts(const UnicodeString& name, int& required, int& total);
    // The counts of the method that link of the call names, when the call
    // resolves (through the file's variables and the class chain, without
    // duck typing) to one declaration with a signature.
    bool MethodCounts(const dabrin::VariableClass& call, size_t link, int& required, int& total);

    TagCacheClass* Cache = nullptr;
    SymbolTableClass Symbols;
    bool SymbolsBuilt = false;
    dabrin::Versions Version = dabrin::PHP_53;
};

}  // namespace qvn
