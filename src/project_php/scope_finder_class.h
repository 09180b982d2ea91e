// Finds the namespace, class, method and namespace imports in force at a
// position of a PHP text, by scanning the text with the symbols grammar.
//
// The text usually ends at the caret, so the scan usually stops at a syntax
// error; the parser's own scope at that point is then the answer. When the
// text parses, the declarations the parser reports decide it.
// Threads: the owner's only; one finder serves any number of calls.
#pragma once

#include <dabrin/observers.h>
#include <dabrin/parser_class.h>
#include <dabrin/php_versions.h>
#include <dabrin/scope.h>

#include <unicode/unistr.h>

namespace qvn {

class ScopeFinderClass : public dabrin::ClassObserverClass,
                         public dabrin::ClassMemberObserverClass,
                         public dabrin::FunctionObserverClass {
public:
    ScopeFinderClass();
    ScopeFinderClass(const ScopeFinderClass&) = delete;
    ScopeFinderClass& operator=(const ScopeFinderClass&) = delete;

    void SetVersion(dabrin::Versions version);

    // Fills scope with the scope that encloses posToCheck (a UTF-16 offset;
    // taken into [0, length]) in code.
    void GetScopeString(const icu::UnicodeString& code, int posToCheck, dabrin::ScopeClass& scope);

    void ClassEnd(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                  int endLineNumber) override;
    void NamespaceDeclarationFound(const icu::UnicodeString& namespaceName, int startingPos) override;
    void NamespaceUseFound(const icu::UnicodeString& namespaceName, const icu::UnicodeString& alias,
                           int lineNumber, int startingPos) override;
    void MethodScope(const icu::UnicodeString& namespaceName, const icu::UnicodeString& className,
                     const icu::UnicodeString& methodName, int startingPos, int endingPos) override;
    void FunctionScope(const icu::UnicodeString& namespaceName, const icu::UnicodeString& functionName,
                       int startingPos, int endingPos) override;

private:
    void TakeNamespace(const icu::UnicodeString& namespaceName);

    dabrin::ScopeClass Scope;
    icu::UnicodeString LastNamespace;
    dabrin::ParserClass Parser;
    int PosToCheck = 0;
    // The 1-based line of PosToCheck: the parser reports a class's end as
    // the line of its closing brace.
    int LineToCheck = 1;
};

}  // namespace qvn
