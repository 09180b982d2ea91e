/*
 * Reports calls in a PHP file whose number of arguments does not fit the declaration. Init has to
 * supply the tag cache before Check is called. Check runs the parser, which hands each expression
 * back to AnyExpressionFound. That looks up the allowed range through FunctionCounts for a plain
 * call or MethodCounts for a call on an object or class, and collects mismatches in Errors. A
 * callee that cannot be pinned down is passed over, so that doubt gives no message.
 */
#include "project_php/php_function_call_lint_class.h"

#include "project/files/file_contents.h"

#include <cstdio>

#include <unicode/uchar.h>

#include <dabrin/lint_results_class.h>

#include "project_php/symbol_table_class.h"
#include "project_php/tag_cache_class.h"

namespace qvn {

namespace {

// The index after the "," that ends the parameter starting at start, the
// index of the ")" that closes the list, or the text's length.
int32_t ParameterEnd(const UnicodeString& signature, int32_t start) {
    // Counts parentheses opened within the parameter. In "$a = array())" the first ")" only brings
    // depth back to 0, the second makes it -1 and is the end of the list.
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

// A "@method name()" docblock line: its row says nothing of the arguments
// the magic method takes. The tag writer stores such a method with the
// docblock's return type as its whole comment.
bool IsMagicWithoutParameters(const PhpTagClass& method) {
    int total = 0;
    int required = 0;
    CountParameters(method.Signature, total, required);
    return total == 0 && method.Comment.startsWith(UNICODE_STRING_SIMPLE("/** @return ")) &&
           method.Comment.indexOf(u'\n') < 0;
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
    // For "function f($a, $b = 1)" open is 10 and end 14: the first piece has no default, so both
    // counts become 1. The next piece starts at 15 and holds "=", so only total rises. open then
    // reaches the length, 22, and the result is total 2, required 1.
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

// The parser calls this object back during ScanFile, so the registration must precede the first
// Check.
PhpFunctionCallLintClass::PhpFunctionCallLintClass() { Parser.SetExpressionObserver(this); }

PhpFunctionCallLintClass::~PhpFunctionCallLintClass() = default;

void PhpFunctionCallLintClass::Init(TagCacheClass& tagCache) {
    // Only the address is kept, so the cache has to outlive its use here.
    Cache = &tagCache;
    tagCache.GlobalPrepare(FunctionSignatureLookup, false);
    tagCache.NativePrepare(NativeFunctionSignatureLookup, false);
}

void PhpFunctionCallLintClass::SetVersion(int version) {
    Version = version == dabrin::PHP_54 ? dabrin::PHP_54 : dabrin::PHP_53;
    Parser.SetVersion(static_cast<dabrin::Versions>(version));
}

bool PhpFunctionCallLintClass::Check(const wxFileName& file, std::vector<PhpFunctionCallLintResultClass>& out) {
    Errors.clear();
    File = WxToIcu(file.GetFullPath());
    // Drops the previous file's symbols; MethodCounts rebuilds them when this file needs them.
    SymbolsBuilt = false;
    // Never a FIFO or device, which could block the check for good.
    if (FILE* stream = OpenRegularFile(std::string(file.GetFullPath().fn_str()))) {
        dabrin::LintResultsClass scratch;
        if (Parser.ScanFile(stream, File, scratch)) {
            // out is written only after a successful scan and otherwise keeps what the caller had
            // in it.
            out = Errors;
        }
        std::fclose(stream);
    }
    CleanupStatements();
    return !Errors.empty();
}

bool PhpFunctionCallLintClass::FunctionCounts(const UnicodeString& name, int& required, int& total) {
    FunctionSignatureLookup.Set(name);
    NativeFunctionSignatureLookup.Set(name);
    // A project function hides a native one of the same name: once a project row is found, the
    // native lookup is not consulted, even if the project row gives no usable count.
    if (Execute(FunctionSignatureLookup) && FunctionSignatureLookup.Found()) {
        FunctionSignatureLookup.Next();
        // Defined more than once in the project: which one is called is unknown.
        if (FunctionSignatureLookup.More() || FunctionSignatureLookup.Signature.isEmpty() ||
            FunctionSignatureLookup.HasVariableArgs) {
            return false;
        }
        // CountParameters takes total before required, the reverse of this method's own order.
        // Both are int references, so a mix-up would compile.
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
        // -1 marks that no form has been counted yet. Forms taking 1 to 2 and 2 to 3 arguments
        // combine to 1 to 3.
        required = required < 0 ? rowRequired : std::min(required, rowRequired);
        total = std::max(total, rowTotal);
        counted = true;
    }
    return counted;
}

bool PhpFunctionCallLintClass::MethodCounts(const dabrin::VariableClass& call, size_t link, int& required,
                                            int& total) {
    required = 0;
    total = 0;
    if (!Cache || !Cache->TagFinderList) {
        return false;
    }
    // The file's variables, for $obj->m(): built once, at the first method call.
    if (!SymbolsBuilt) {
        static const SymbolTableClass none;
        Symbols.SetVersion(Version);
        Symbols.CreateSymbolsFromFile(IcuToWx(File), none);
        SymbolsBuilt = true;
    }
    dabrin::VariableClass callee(call);
    // Cuts a copy of the chain after the call in question: for "$a->b()->c()" and link 1 only
    // "$a->b()" is resolved. The parser's own expression stays whole for the links that follow.
    callee.ChainList.resize(link + 1);
    // Without duck typing: an object of unknown class resolves to nothing.
    std::vector<PhpTagClass> matches;
    SymbolTableMatchErrorClass error;
    Symbols.ResourceMatches(callee, *call.Scope, {}, *Cache->TagFinderList, matches, false, true, error);
    // The callee must be one declaration: every match the same signature.
    const PhpTagClass* method = nullptr;
    for (const PhpTagClass& tag : matches) {
        if (tag.Type != PhpTagClass::METHOD) {
            continue;
        }
        if (method && (method->Signature != tag.Signature || method->HasVariableArgs != tag.HasVariableArgs)) {
            return false;
        }
        // Points into matches, so it is valid only while that vector is alive and unchanged.
        method = &tag;
    }
    if (!method || method->Signature.isEmpty() || method->HasVariableArgs || IsMagicWithoutParameters(*method)) {
        return false;
    }
    CountParameters(method->Signature, total, required);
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
        // The first link of a chain is called by its bare name; a later one needs the links before
        // it to find its class.
        if (link == 0) {
            found = FunctionCounts(property.Name, required, total);
        } else {
            found = MethodCounts(variable, link, required, total);
        }
        if (found && (actual < required || actual > total)) {
            PhpFunctionCallLintResultClass error;
            error.Identifier = property.Name;
            error.File = File;
            error.LineNumber = variable.LineNumber;
            error.Pos = variable.Pos;
            // Here actual lies outside required..total, and required is at most total, so being
            // below total means being below required. With 1 required of 3, no argument gives too
            // few with 1 expected, and 4 arguments give too many with 3 expected.
            error.Type = actual < total ? PhpFunctionCallLintResultClass::TOO_FEW_ARGUMENTS
                                        : PhpFunctionCallLintResultClass::TOO_MANY_ARGUMENTS;
            error.ExpectedCount = error.Type == PhpFunctionCallLintResultClass::TOO_FEW_ARGUMENTS ? required : total;
            error.ActualCount = actual;
            Errors.push_back(error);
        }
    }
}

}  // namespace qvn
