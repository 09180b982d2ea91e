#include "project_php/php_function_call_lint_class.h"

#include <unicode/uchar.h>
#include <wx/ffile.h>

#include <dabrin/lint_results_class.h>

#include "project_php/tag_cache_class.h"

namespace qvn {

namespace {

// The index after the "," that ends the parameter starting at start, the
// index of the ")" that closes the list, or the text's length.
int32_t ParameterEnd(const UnicodeString& signature, int32_t start) {
    int depth = 0;
    for (int32_t i = start; i < signature.length(); ++i) {
        const char16_t c = signature.charAt(i);
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (--depth < 0) {
                return i;
            }
        } else if (c == u',') {
            return i + 1;
        }
    }
    return signature.length();
}

bool Execute(SqliteResultClass& lookup) {
    wxString error;
    return lookup.IsOk() && lookup.ReExec(error);
}

}  // namespace

void CountParameters(const UnicodeString& signature, int& total, int& required) {
    total = 0;
    required = 0;
    int32_t open = signature.indexOf(u'(');
    if (open < 0) {
        return;
    }
    int32_t end = ParameterEnd(signature, open + 1);
    if (end <= open + 1) {
        return;  // "()"
    }
    while (open >= 0 && open < signature.length()) {
        const UnicodeString piece(signature, open, end - open + 1);
        if (piece.indexOf(u'=') < 0 && piece.indexOf(u'[') < 0) {
            ++required;
        }
        ++total;
        open = end + 1;
        end = ParameterEnd(signature, open);
    }
}

PhpFunctionCallLintClass::PhpFunctionCallLintClass() { Parser.SetExpressionObserver(this); }

PhpFunctionCallLintClass::~PhpFunctionCallLintClass() = default;

void PhpFunctionCallLintClass::Init(TagCacheClass& tagCache) {
    tagCache.GlobalPrepare(FunctionSignatureLookup, false);
    tagCache.GlobalPrepare(MethodSignatureLookup, false);
    tagCache.NativePrepare(NativeFunctionSignatureLookup, false);
    tagCache.NativePrepare(NativeMethodSignatureLookup, false);
}

void PhpFunctionCallLintClass::SetVersion(int version) {
    Parser.SetVersion(static_cast<dabrin::Versions>(version));
}

bool PhpFunctionCallLintClass::Check(const wxFileName& file, std::vector<PhpFunctionCallLintResultClass>& out) {
    Errors.clear();
    File = WxToIcu(file.GetFullPath());
    wxFFile stream;
    if (wxFileName::FileExists(file.GetFullPath()) && stream.Open(file.GetFullPath(), "rb")) {
        dabrin::LintResultsClass scratch;
        if (Parser.ScanFile(stream.fp(), File, scratch)) {
            out = Errors;
        }
    }
    CleanupStatements();
    return !Errors.empty();
}

bool PhpFunctionCallLintClass::FunctionCounts(const UnicodeString& name, int& required, int& total) {
    FunctionSignatureLookup.Set(name);
    NativeFunctionSignatureLookup.Set(name);
    if (Execute(FunctionSignatureLookup) && FunctionSignatureLookup.Found()) {
        FunctionSignatureLookup.Next();
        // Defined more than once in the project: which one is called is unknown.
        if (FunctionSignatureLookup.More() || FunctionSignatureLookup.Signature.isEmpty() ||
            FunctionSignatureLookup.HasVariableArgs) {
            return false;
        }
        CountParameters(FunctionSignatureLookup.Signature, total, required);
        return true;
    }
    if (!Execute(NativeFunctionSignatureLookup) || !NativeFunctionSignatureLookup.Found()) {
        return false;
    }
    // Several documented forms: the loosest combination counts.
    required = -1;
    total = 0;
    bool counted = false;
    while (NativeFunctionSignatureLookup.More()) {
        NativeFunctionSignatureLookup.Next();
        if (NativeFunctionSignatureLookup.HasVariableArgs || NativeFunctionSignatureLookup.Signature.isEmpty()) {
            continue;
        }
        int rowTotal = 0;
        int rowRequired = 0;
        CountParameters(NativeFunctionSignatureLookup.Signature, rowTotal, rowRequired);
        required = required < 0 ? rowRequired : std::min(required, rowRequired);
        total = std::max(total, rowTotal);
        counted = true;
    }
    return counted;
}

bool PhpFunctionCallLintClass::MethodCounts(const UnicodeString& name, bool isStatic, int& required, int& total) {
    required = 0;
    total = 0;
    MethodSignatureLookup.Set(name, isStatic);
    NativeMethodSignatureLookup.Set(name, isStatic);
    // Only a method the project defines exactly once, and the native
    // database not at all, is checked.
    if (!Execute(MethodSignatureLookup) || !MethodSignatureLookup.Found()) {
        return false;
    }
    MethodSignatureLookup.Next();
    if (MethodSignatureLookup.More()) {
        return false;
    }
    if (Execute(NativeMethodSignatureLookup) && NativeMethodSignatureLookup.Found()) {
        return false;
    }
    if (MethodSignatureLookup.Signature.isEmpty() || MethodSignatureLookup.HasVariableArgs) {
        return false;
    }
    CountParameters(MethodSignatureLookup.Signature, total, required);
    return true;
}

void PhpFunctionCallLintClass::AnyExpressionFound(dabrin::ExpressionClass* expression) {
    if (!expression || expression->ExpressionType != dabrin::ExpressionClass::VARIABLE ||
        Errors.size() > MAX_ERRORS) {
        return;
    }
    const dabrin::VariableClass& variable = *static_cast<dabrin::VariableClass*>(expression);
    const std::vector<dabrin::VariablePropertyClass>& chain = variable.ChainList;
    for (size_t link = 0; link < chain.size(); ++link) {
        const dabrin::VariablePropertyClass& property = chain[link];
        if (!property.IsFunction) {
            continue;
        }
        const int actual = static_cast<int>(property.CallArguments.size());
        int required = 0;
        int total = 0;
        bool found = false;
        if (link == 0) {
            found = FunctionCounts(property.Name, required, total);
        } else {
            const UnicodeString& first = chain[0].Name;
            const bool throughSelf = first.caseCompare(UnicodeString("parent"), U_FOLD_CASE_DEFAULT) == 0 ||
                                     first.caseCompare(UnicodeString("self"), U_FOLD_CASE_DEFAULT) == 0;
            found = MethodCounts(property.Name, property.IsStatic && !throughSelf, required, total);
        }
        if (found && (actual < required || actual > total)) {
            PhpFunctionCallLintResultClass error;
            error.Identifier = property.Name;
            error.File = File;
            error.LineNumber = variable.LineNumber;
            error.Pos = variable.Pos;
            error.Type = actual < total ? PhpFunctionCallLintResultClass::TOO_FEW_ARGUMENTS
                                        : PhpFunctionCallLintResultClass::TOO_MANY_ARGUMENTS;
            error.ExpectedCount = error.Type == PhpFunctionCallLintResultClass::TOO_FEW_ARGUMENTS ? required : total;
            error.ActualCount = actual;
            Errors.push_back(error);
        }
    }
}

}  // namespace qvn
