/*
 * Turns an offset in a PHP text into the namespace, class and method around it. GetScopeString
 * stores the offset and its line first, because the parser calls back into this object while it
 * scans and the callbacks compare what they are told with those two values. What passes is written
 * to Scope, which a failed scan then overwrites with the parser's own scope before the caller gets
 * a copy.
 */
#include "project_php/scope_finder_class.h"

#include <dabrin/lint_results_class.h>

#include <unicode/uchar.h>

#include <algorithm>

namespace qvn {

ScopeFinderClass::ScopeFinderClass() {
    Parser.SetClassObserver(this);
    Parser.SetClassMemberObserver(this);
    Parser.SetFunctionObserver(this);
}

void ScopeFinderClass::SetVersion(dabrin::Versions version) { Parser.SetVersion(version); }

void ScopeFinderClass::GetScopeString(const icu::UnicodeString& code, int posToCheck, dabrin::ScopeClass& scope) {
    Scope.Clear();
    LastNamespace.remove();
    PosToCheck = std::max(0, std::min(posToCheck, code.length()));
    LineToCheck = 1;
    const char16_t* buffer = code.getBuffer();
    for (int i = 0; i < PosToCheck; ++i) {
        if (buffer[i] == u'\n') {
            ++LineToCheck;
        }
    }
    dabrin::LintResultsClass results;
    if (!Parser.ScanString(code, results)) {
        Scope.Copy(results.Scope);
    }
    scope.Copy(Scope);
}

void ScopeFinderClass::TakeNamespace(const icu::UnicodeString& namespaceName) {
    if (namespaceName.caseCompare(LastNamespace, U_FOLD_CASE_DEFAULT) != 0) {
        Scope.NamespaceName = namespaceName;
        LastNamespace = namespaceName;
    }
}

void ScopeFinderClass::ClassEnd(const icu::UnicodeString&, const icu::UnicodeString&, int endLineNumber) {
    // A class that closes on the line of the offset keeps its method name, as a line number cannot
    // tell which of the two comes first.
    if (endLineNumber < LineToCheck) {
        Scope.MethodName.remove();
    }
}

void ScopeFinderClass::NamespaceDeclarationFound(const icu::UnicodeString& namespaceName, int startingPos) {
    if (startingPos >= PosToCheck) {
        return;
    }
    TakeNamespace(namespaceName);
    // Maps the word namespace to the current one, so that namespace\Row can be resolved like an
    // import.
    if (namespaceName != UNICODE_STRING_SIMPLE("\\")) {
        Scope.AddNamespaceAlias(namespaceName, UNICODE_STRING_SIMPLE("namespace"));
    }
}

void ScopeFinderClass::NamespaceUseFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& alias,
                                         int, int startingPos) {
    if (startingPos < PosToCheck) {
        Scope.AddNamespaceAlias(namespaceName, alias);
    }
}

void ScopeFinderClass::MethodScope(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                                   const icu::UnicodeString& methodName, int startingPos, int endingPos) {
    if (startingPos <= PosToCheck && PosToCheck <= endingPos) {
        TakeNamespace(namespaceName);
        Scope.ClassName = className;
        Scope.MethodName = methodName;
    }
}

void ScopeFinderClass::FunctionScope(const icu::UnicodeString& namespaceName, const icu::UnicodeString& functionName,
                                     int startingPos, int endingPos) {
    if (startingPos <= PosToCheck && PosToCheck <= endingPos) {
        TakeNamespace(namespaceName);
        // A function has no class; without this, a class name taken earlier would stay beside it.
        Scope.ClassName.remove();
        Scope.MethodName = functionName;
    }
}

}  // namespace qvn
