// The call stack of one PHP method or function: its body as a flat, numbered
// list of steps (values created, variables assigned, properties read, methods
// and functions called), written into the `call_stacks` table of the detector
// database, where the template-file detector scripts read which views an
// action renders and which variables it hands them.
//
// The builder is an observer of its own dabrin parser: it parses the whole
// file once and keeps only the callbacks inside the target body. It never
// follows a call into another body. It takes the statements as the parser
// reports them (WalkNested off): nested values are classified by its own
// steps, and the kinds it has no step for add nothing.
//
// Row format: `step_type` is the kind's name ("SCALAR", ...), `expression` the
// kind's fields joined by ","; inside a field "\" and "," are escaped with a
// backslash, so a literal holding a comma stays one field (fields without
// either character are written as they are).
//
// Threads: one object belongs to one thread (the call-stack task's worker).
#pragma once

#include <dabrin/lint_results_class.h>
#include <dabrin/observers.h>
#include <dabrin/parser_class.h>
#include <soci/soci.h>
#include <unicode/unistr.h>
#include <wx/filename.h>

#include <vector>

namespace qvn {

using icu::UnicodeString;

class TagCacheClass;

class CallStackStepClass {
public:
    enum Types {
        SCALAR = 0,
        ARRAY = 1,
        ARRAY_KEY = 2,
        NEW_OBJECT = 3,
        ASSIGN = 4,
        PROPERTY = 5,
        METHOD_CALL = 6,
        FUNCTION_CALL = 7,
        BEGIN_FUNCTION = 8,
        BEGIN_METHOD = 9,
    };

    Types Type = SCALAR;
    UnicodeString DestinationVariable;
    UnicodeString ScalarValue;
    UnicodeString ArrayKey;
    UnicodeString SourceVariable;
    UnicodeString ObjectName;
    UnicodeString PropertyName;
    UnicodeString MethodName;
    UnicodeString FunctionName;
    UnicodeString ClassName;
    std::vector<UnicodeString> CallArguments;

    // The `step_type` text; empty for a value outside the kinds.
    UnicodeString TypeName() const;
    // The `expression` text (escaped fields joined by ","); empty for a value
    // outside the kinds. A FUNCTION_CALL has an empty object and the function
    // name in the method's place.
    UnicodeString Expression() const;
};

// The `step_type` text of a kind number; empty outside 0 to 9.
UnicodeString CallStackStepTypeName(int type);

class CallStackClass : public dabrin::ClassMemberObserverClass,
                       public dabrin::FunctionObserverClass,
                       public dabrin::AnyExpressionObserverClass,
                       public dabrin::ClassObserverClass {
public:
    enum Errors {
        NONE = 0,
        RESOURCE_NOT_FOUND = 1,  // the file has no such method or function
        PARSE_ERROR = 2,         // a syntax error, or the file cannot be read
        EMPTY_CACHE = 5,         // the tag cache holds nothing
    };

    // Keeps the tag cache (not owned); registers itself with its parser.
    explicit CallStackClass(TagCacheClass& tagCache);
    ~CallStackClass() override;

    // Fills Steps for the body of className::methodName in the file (the plain
    // function methodName when className is empty), parsed with phpVersion
    // (0 PHP 5.3, 1 PHP 5.4). False with error set on failure; error is left
    // untouched on success. Never touches a database.
    bool Build(const wxFileName& fileName, const UnicodeString& className, const UnicodeString& methodName,
               int phpVersion, Errors& error);

    // Replaces every row of call_stacks with Steps (step numbers from 0,
    // source id 0) in one transaction. False when anything fails: nothing is
    // committed, the table keeps its rows.
    bool Persist(soci::session& session);

    // The result of the last build, in the order the steps were produced.
    std::vector<CallStackStepClass> Steps;
    // The parse's outcome: the syntax error and its line after PARSE_ERROR.
    dabrin::LintResultsClass LintResults;

    void MethodFound(const UnicodeString& namespaceName, const UnicodeString& className,
                     const UnicodeString& methodName, const UnicodeString& signature, const UnicodeString& returnType,
                     const UnicodeString& comment, int visibility, bool isStatic, int lineNumber,
                     bool hasVariableArguments) override;
    void FunctionFound(const UnicodeString& namespaceName, const UnicodeString& functionName,
                       const UnicodeString& signature, const UnicodeString& returnType, const UnicodeString& comment,
                       int lineNumber, bool hasVariableArguments) override;

    void ExpressionVariableFound(dabrin::VariableClass* expression) override;
    void ExpressionScalarFound(dabrin::ScalarExpressionClass* expression) override;
    void ExpressionNewInstanceFound(dabrin::NewInstanceExpressionClass* expression) override;
    void ExpressionAssignmentFound(dabrin::AssignmentExpressionClass* expression) override;
    void ExpressionAssignmentCompoundFound(dabrin::AssignmentCompoundExpressionClass* expression) override;
    void ExpressionBinaryOperationFound(dabrin::BinaryOperationClass* expression) override;
    void ExpressionUnaryOperationFound(dabrin::UnaryOperationClass* expression) override;
    void ExpressionUnaryVariableOperationFound(dabrin::UnaryVariableOperationClass* expression) override;
    void ExpressionTernaryOperationFound(dabrin::TernaryOperationClass* expression) override;

private:
    bool InScope();
    UnicodeString TakeTemporary();
    bool HasDestination(const UnicodeString& name) const;
    bool HasArrayKey(const UnicodeString& name, const UnicodeString& key) const;
    void Add(CallStackStepClass::Types type, const UnicodeString& destination);

    // The steps of one expression, by its kind.
    void AddExpression(dabrin::ExpressionClass* expression);
    void AddVariable(const dabrin::VariableClass& variable);
    void AddFunctionCall(const dabrin::VariablePropertyClass& call);
    void WalkChain(UnicodeString object, const std::vector<dabrin::VariablePropertyClass>& chain);
    void AddLink(const UnicodeString& object, const dabrin::VariablePropertyClass& link);
    void AddAssignment(const dabrin::VariableClass& destination, dabrin::ExpressionClass* expression);
    // Adds the expression's steps; the variable that holds its value: the
    // last step's destination when steps were added, else the first name of
    // a variable expression, else empty.
    UnicodeString ValueOf(dabrin::ExpressionClass* expression);
    std::vector<UnicodeString> ArgumentVariables(const std::vector<dabrin::ExpressionClass*>& arguments);

    dabrin::ParserClass Parser;
    UnicodeString CurrentClassName;
    UnicodeString CurrentMethodName;
    UnicodeString CurrentFunctionName;
    wxFileName TargetFileName;
    UnicodeString TargetClassName;
    UnicodeString TargetMethodName;
    TagCacheClass& TagCache;
    int TemporaryCounter = 1;
    bool FoundScope = false;
};

}  // namespace qvn
