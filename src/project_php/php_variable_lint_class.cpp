/*
 * Reports variables that a PHP function, method, closure or, on request, the global scope reads
 * before anything seen there gave them a value. Check parses a file, and the parser's callbacks
 * drive the rest: a function or method start empties ScopeVariables, then parameters, assignments,
 * declarations and by-reference arguments add names, and CheckVariable reports a name that is
 * missing. The result therefore depends on the order of the callbacks. Constructs that can create
 * variables invisibly set flags that silence reporting. Init should come before Check, so that
 * signatures can be looked up.
 */
#include "project_php/php_variable_lint_class.h"

#include "project/files/file_contents.h"

#include <cstdio>
#include <limits>

#include <unicode/uchar.h>

#include <dabrin/lint_results_class.h>

#include "project_php/tag_cache_class.h"

namespace qvn {

namespace {

// The names keep their "$" because they are compared, case included, with the link names the
// parser gives.
const char* const PREDEFINED_VARIABLES[] = {
    "$GLOBALS", "$_SERVER", "$_GET",         "$_POST",               "$_FILES", "$_REQUEST", "$_SESSION",
    "$_ENV",    "$_COOKIE", "$php_errormsg", "$HTTP_RAW_POST_DATA", "$http_response_header", "$argc", "$argv"};

// A chain of one link that is not a call: a plain variable.
bool IsPlainVariable(const dabrin::VariableClass& variable) {
    // $a is one link and $a->b is two, while a call such as foo() is one link with IsFunction set.
    return variable.ChainList.size() == 1 && !variable.ChainList[0].IsFunction;
}

bool IsExtractCall(const UnicodeString& name) {
    // A call in a namespace can carry a qualified name such as \App\extract, which PHP resolves to
    // the global function when the namespace has none. The backslash in the suffix keeps
    // my_extract from matching.
    return name.caseCompare(UnicodeString("extract"), U_FOLD_CASE_DEFAULT) == 0 ||
           name.endsWith(UnicodeString("\\extract"));
}

}  // namespace

// Steps from delimiter to delimiter until the slice between previous and current holds the
// parameter, counted from 0. For "f($a, &$b)" and index 1, previous starts at the "(" at 1 and
// current at the comma at 4; one step moves them to 4 and 9, and the slice ", &$b)" holds "&", so
// the answer is true. Index 2 finds current on ")" and gives false.
bool IsParameterByReference(const UnicodeString& signature, size_t index) {
    int32_t previous = signature.indexOf(static_cast<char16_t>('('));
    if (previous < 0) {
        return false;
    }
    const auto nextDelimiter = [&signature](int32_t from) {
        const int32_t comma = signature.indexOf(static_cast<char16_t>(','), from);
        return comma >= 0 ? comma : signature.indexOf(static_cast<char16_t>(')'), from);
    };
    int32_t current = nextDelimiter(previous + 1);
    for (size_t i = 0; i < index && current >= 0; ++i) {
        if (signature.charAt(current) == ')') {
            return false;  // fewer parameters than the index
        }
        previous = current;
        current = nextDelimiter(previous + 1);
    }
    // A signature that ends without a further delimiter gives no complete slice to judge, so the
    // parameter counts as passed by value.
    if (current < 0) {
        return false;
    }
    return signature.tempSubStringBetween(previous, current + 1).indexOf(static_cast<char16_t>('&')) >= 0;
}

PhpVariableLintClass::PhpVariableLintClass() {
    // Lint follows a tree to any depth: a findings list never depends on how
    // deep a file nests its expressions.
    WalkDepthLimit = std::numeric_limits<int>::max();
    for (const char* name : PREDEFINED_VARIABLES) {
        PredefinedVariables.insert(UnicodeString(name));
    }
    // All four registrations are needed: function and method callbacks open a scope, and
    // expression callbacks fill and check it.
    Parser.SetClassMemberObserver(this);
    Parser.SetClassObserver(this);
    Parser.SetExpressionObserver(this);
    Parser.SetFunctionObserver(this);
}

PhpVariableLintClass::~PhpVariableLintClass() = default;

void PhpVariableLintClass::SetOptions(const PhpVariableLintOptionsClass& options) { Options = options; }

// The lookups are prepared once and run again for each call found. If one is not usable,
// FindSignature can come back without a signature, and CheckVariable then assumes that plain
// variables passed to the call receive a value.
void PhpVariableLintClass::Init(TagCacheClass& tagCache) {
    tagCache.GlobalPrepare(FunctionSignatureLookup, false);
    tagCache.GlobalPrepare(MethodSignatureLookup, false);
    tagCache.NativePrepare(NativeFunctionSignatureLookup, false);
}

bool PhpVariableLintClass::Check(const wxFileName& file, std::vector<PhpIdentifierLintResultClass>& out) {
    Errors.clear();
    ScopeVariables.clear();
    // The version is handed over at each check, so options set since the last file take effect
    // here.
    Parser.SetVersion(static_cast<dabrin::Versions>(Options.Version));
    HasExtract = HasEval = HasInclude = HasIndirectAssignment = false;
    File = WxToIcu(file.GetFullPath());
    // Never a FIFO or device, which could block the check for good.
    if (FILE* stream = OpenRegularFile(std::string(file.GetFullPath().fn_str()))) {
        // The parser's own lint result is dropped; the findings arrive in Errors through the
        // callbacks made during ScanFile.
        dabrin::LintResultsClass scratch;
        Parser.ScanFile(stream, File, scratch);
        out = Errors;
        std::fclose(stream);
    }
    // The tree of this file is not needed any more.
    CleanupStatements();
    ScopeVariables.clear();
    return !out.empty();
}

// The flags go together with the names: an extract or include in one function says nothing about
// the variables of the next.
void PhpVariableLintClass::ClearScope() {
    ScopeVariables.clear();
    HasExtract = HasEval = HasInclude = HasIndirectAssignment = false;
}

// Clearing has to precede the parameters, which arrive through ExpressionFunctionArgumentFound;
// the other way round they would be wiped and their reads reported. $this is added because no
// statement ever assigns it.
void PhpVariableLintClass::MethodFound(const UnicodeString&, const UnicodeString&, const UnicodeString&,
                                       const UnicodeString&, const UnicodeString&, const UnicodeString&, int,
                                       bool, int, bool) {
    ClearScope();
    ScopeVariables.insert(UnicodeString("$this"));
}

void PhpVariableLintClass::FunctionFound(const UnicodeString&, const UnicodeString&, const UnicodeString&,
                                         const UnicodeString&, const UnicodeString&, int, bool) {
    ClearScope();
}

namespace {

// Runs a prepared signature lookup; true with the signature when exactly one row answers.
bool SingleSignature(FunctionSignatureLookupClass& lookup, UnicodeString& signature) {
    wxString error;
    if (!lookup.IsOk() || !lookup.ReExec(error) || !lookup.Found()) {
        return false;
    }
    // The row must be taken before More is asked. A further row means that several declarations
    // share the name, and taking either signature could misjudge which arguments are by reference.
    lookup.Next();
    if (lookup.More()) {
        return false;
    }
    signature = lookup.Signature;
    return true;
}

}  // namespace

// Methods are searched by name and staticness alone, without the class of the object, so a name
// declared in several classes may stay undecided. The native functions are the fallback for both
// kinds.
bool PhpVariableLintClass::FindSignature(const UnicodeString& name, bool isMethod, bool isStatic,
                                         UnicodeString& signature) {
    if (isMethod) {
        MethodSignatureLookup.Set(name, isStatic);
        if (SingleSignature(MethodSignatureLookup, signature)) {
            return true;
        }
    } else {
        FunctionSignatureLookup.Set(name);
        if (SingleSignature(FunctionSignatureLookup, signature)) {
            return true;
        }
    }
    // Native names are looked up without a namespace: "\App\strlen" has its last backslash at 4
    // and gives "strlen", and a name without one is used whole.
    const int32_t slash = name.lastIndexOf(static_cast<char16_t>('\\'));
    NativeFunctionSignatureLookup.Set(slash < 0 ? name : UnicodeString(name, slash + 1));
    return SingleSignature(NativeFunctionSignatureLookup, signature);
}

void PhpVariableLintClass::CheckVariable(dabrin::VariableClass* variable) {
    // An indirect assignment can set a variable whose name is not visible here, so from then on
    // every unknown name is in doubt and the whole check stops, nested arguments included.
    if (!variable || variable->ChainList.empty() || Errors.size() > MAX_ERRORS || HasIndirectAssignment) {
        return;
    }
    const dabrin::VariablePropertyClass& first = variable->ChainList[0];
    const bool checked = !variable->Scope->IsGlobalScope() || Options.CheckGlobalScope;
    // Just the first link can be an unknown variable; later links are members or array accesses of
    // it. The name is not added to ScopeVariables after a finding, so a second read of it is
    // reported as well.
    if (!first.IsFunction && first.Name.startsWith(UnicodeString("$")) && checked && !HasExtract && !HasEval &&
        !HasInclude && ScopeVariables.count(first.Name) == 0 && PredefinedVariables.count(first.Name) == 0) {
        PhpIdentifierLintResultClass error;
        error.Identifier = first.Name;
        error.File = File;
        error.LineNumber = variable->LineNumber;
        error.Pos = variable->Pos;
        error.Type = PhpIdentifierLintResultClass::UNKNOWN_CLASS;
        Errors.push_back(error);
    }
    // extract makes variables out of array keys that are unknown here, so no name can be called
    // missing until the scope changes.
    if (first.IsFunction && IsExtractCall(first.Name)) {
        HasExtract = true;
    }
    for (size_t link = 0; link < variable->ChainList.size(); ++link) {
        const dabrin::VariablePropertyClass& property = variable->ChainList[link];
        if (!property.IsFunction) {
            continue;
        }
        UnicodeString signature;
        // The first link can only be a plain function call; a call further along the chain is
        // looked up as a method.
        const bool found = FindSignature(property.Name, link > 0, property.IsStatic, signature);
        for (size_t i = 0; i < property.CallArguments.size(); ++i) {
            dabrin::ExpressionClass* argument = property.CallArguments[i];
            if (argument && argument->ExpressionType == dabrin::ExpressionClass::VARIABLE) {
                const dabrin::VariableClass& passed = *static_cast<dabrin::VariableClass*>(argument);
                // A by-reference argument may get its value from the call, as $m does in
                // preg_match($p, $s, $m). The name must be added before the CheckExpression below,
                // which would otherwise report it. Without a signature the argument is assumed to
                // be by reference, which prefers a missed finding to a false one.
                if (IsPlainVariable(passed) && (!found || IsParameterByReference(signature, i))) {
                    ScopeVariables.insert(passed.ChainList[0].Name);
                }
            }
            CheckExpression(argument);
        }
    }
    CheckArrayIndexes(*variable);
}

void PhpVariableLintClass::CheckArrayIndexes(const dabrin::VariableClass& variable) {
    for (const dabrin::VariablePropertyClass& property : variable.ChainList) {
        // An access without an index, as in $list[] = 1, has a null ArrayIndex and reads nothing.
        if (property.IsArrayAccess && property.ArrayIndex) {
            CheckExpression(property.ArrayIndex);
        }
    }
}

void PhpVariableLintClass::ExpressionAssignmentFound(dabrin::AssignmentExpressionClass* expression) {
    const dabrin::VariableClass& destination = expression->Destination;
    if (destination.IsIndirect) {
        HasIndirectAssignment = true;
    }
    // Indexes and the right side are checked before the destination becomes known, so $a = $a + 1
    // reports $a when nothing set it earlier.
    CheckArrayIndexes(destination);
    CheckExpression(expression->Expression);
    const std::vector<dabrin::VariablePropertyClass>& chain = destination.ChainList;
    // $a = ... and $list[] = ... give the variable a value; $a->b = ... does not.
    if (IsPlainVariable(destination) || (chain.size() >= 2 && chain[1].IsArrayAccess)) {
        ScopeVariables.insert(chain[0].Name);
    }
}

void PhpVariableLintClass::ExpressionAssignmentCompoundFound(dabrin::AssignmentCompoundExpressionClass* expression) {
    // The right operand comes first, so in $n += $n an unknown $n is still reported for the read
    // on the right.
    CheckExpression(expression->RightOperand);
    // The destination is not read here: a first compound assignment counts
    // as its initialisation.
    if (IsPlainVariable(expression->Destination)) {
        ScopeVariables.insert(expression->Destination.ChainList[0].Name);
    }
}

// Two passes over the destinations are needed: the indexes they read and the right side are
// checked against the old scope, and only then do the plain names become known. In list($a, $b) =
// f($a) an unknown $a is therefore reported.
void PhpVariableLintClass::ExpressionAssignmentListFound(dabrin::AssignmentListExpressionClass* expression) {
    for (const dabrin::VariableClass& destination : expression->Destinations) {
        CheckArrayIndexes(destination);
    }
    CheckExpression(expression->Expression);
    for (const dabrin::VariableClass& destination : expression->Destinations) {
        if (IsPlainVariable(destination)) {
            ScopeVariables.insert(destination.ChainList[0].Name);
        }
    }
}

// A parameter has its value from the caller, so its name is known from the start of the body.
void PhpVariableLintClass::ExpressionFunctionArgumentFound(dabrin::VariableClass* variable) {
    if (variable && !variable->ChainList.empty()) {
        ScopeVariables.insert(variable->ChainList[0].Name);
    }
}

// A global statement binds the local name whether or not the global was ever set, so the name
// counts as known afterwards.
void PhpVariableLintClass::StatementGlobalVariablesFound(dabrin::GlobalVariableStatementClass* variables) {
    for (dabrin::VariableClass* variable : variables->Variables) {
        if (variable && !variable->ChainList.empty()) {
            ScopeVariables.insert(variable->ChainList[0].Name);
        }
    }
}

void PhpVariableLintClass::StatementStaticVariablesFound(dabrin::StaticVariableStatementClass* variables) {
    for (dabrin::VariableClass* variable : variables->Variables) {
        if (variable && !variable->ChainList.empty()) {
            ScopeVariables.insert(variable->ChainList[0].Name);
        }
    }
}

// An included file runs in the scope of the include and may define variables there. The flag is
// set after the base call, so what that call checks is still judged without it;
// ExpressionEvalFound sets its flag first, which exempts whatever its base call reads.
void PhpVariableLintClass::ExpressionIncludeFound(dabrin::IncludeExpressionClass* expression) {
    AnyExpressionObserverClass::ExpressionIncludeFound(expression);
    HasInclude = true;
}

void PhpVariableLintClass::ExpressionEvalFound(dabrin::EvalExpressionClass* expression) {
    HasEval = true;
    AnyExpressionObserverClass::ExpressionEvalFound(expression);
}

void PhpVariableLintClass::ExpressionIssetFound(dabrin::IssetExpressionClass* expression) {
    // A variable tested by isset is never reported; only the keys it reads are.
    if (expression->Expressions.size() == 1 && expression->Expressions[0] &&
        expression->Expressions[0]->ExpressionType == dabrin::ExpressionClass::VARIABLE) {
        const dabrin::VariableClass& variable = *static_cast<dabrin::VariableClass*>(expression->Expressions[0]);
        // In isset($row[$key]) the chain has a second link, so $key is checked while $row is left
        // alone; isset($row) has no index to look at.
        if (variable.ChainList.size() > 1) {
            CheckArrayIndexes(variable);
        }
    }
}

// Walks a closure's body in statement order, so that a name declared or assigned by one statement
// is known to the next. TypeAt decides each cast and must match the node's class.
void PhpVariableLintClass::CheckStatements(const dabrin::StatementListClass& statements) {
    for (unsigned i = 0; i < statements.Size(); ++i) {
        switch (statements.TypeAt(i)) {
            case dabrin::StatementClass::EXPRESSION:
                CheckExpression(static_cast<dabrin::ExpressionClass*>(statements.At(i)));
                break;
            case dabrin::StatementClass::GLOBAL_VARIABLE_DECLARATION:
                StatementGlobalVariablesFound(static_cast<dabrin::GlobalVariableStatementClass*>(statements.At(i)));
                break;
            case dabrin::StatementClass::STATIC_VARIABLE_DECLARATION:
                StatementStaticVariablesFound(static_cast<dabrin::StaticVariableStatementClass*>(statements.At(i)));
                break;
            default: break;
        }
    }
}

void PhpVariableLintClass::ExpressionClosureFound(dabrin::ClosureExpressionClass* expression) {
    std::set<UnicodeString> closureVariables;
    // Parameters and the variables of the use clause are both known inside the body from its first
    // statement.
    for (const std::vector<dabrin::VariableClass*>* list : {&expression->Parameters, &expression->LexicalVars}) {
        for (dabrin::VariableClass* variable : *list) {
            if (!variable || variable->ChainList.empty()) {
                continue;
            }
            closureVariables.insert(variable->ChainList[0].Name);
            // With use (&$x) the closure shares $x with the enclosing scope and may set it, so the
            // name becomes known outside too. This must happen before ScopeVariables is saved
            // below, or restoring would lose it.
            if (variable->IsReference) {
                ScopeVariables.insert(variable->ChainList[0].Name);
            }
        }
    }
    // PHP 5.4 binds $this in a closure made inside a method; 5.3 does not.
    const UnicodeString self("$this");
    // $this is in ScopeVariables when the enclosing scope is a method, or a closure that was
    // itself given it, so nested closures inherit it step by step.
    if (Options.Version == dabrin::PHP_54 && ScopeVariables.count(self) > 0) {
        closureVariables.insert(self);
    }
    // A closure sees none of the enclosing variables except those it names, so the scope is
    // swapped for the body and restored afterwards. A $t assigned inside stays unknown outside,
    // and an extract on one side does not silence reports on the other.
    const std::set<UnicodeString> enclosing = ScopeVariables;
    const bool hadExtract = HasExtract;
    const bool hadEval = HasEval;
    const bool hadInclude = HasInclude;
    ScopeVariables = closureVariables;
    HasExtract = HasEval = HasInclude = false;
    CheckStatements(expression->Statements);
    ScopeVariables = enclosing;
    HasExtract = hadExtract;
    HasEval = hadEval;
    HasInclude = hadInclude;
}

}  // namespace qvn
