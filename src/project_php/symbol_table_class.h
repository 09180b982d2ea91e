// The variables of every scope of one PHP text, with what each was first
// assigned from, and the resolution of a typed expression ($this->order->,
// Foo::, parent::) into the tags it may denote.
//
// A symbol keeps only the names and flags of its chain links: the parse tree
// that the parser hands to the callbacks is freed at the next parse, so call
// arguments and array indexes are never kept.
// Threads: built on one thread, read afterwards on another, never both at once.
#pragma once

#include "project/text/string_conversions.h"
#include "project_php/php_tag_class.h"

#include <dabrin/expression.h>
#include <dabrin/lexical_analyzer.h>
#include <dabrin/observers.h>
#include <dabrin/parser_class.h>
#include <dabrin/php_versions.h>
#include <dabrin/scope.h>

#include <wx/filename.h>
#include <wx/string.h>

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace qvn {

class TagFinderListClass;

class SymbolClass {
public:
    enum Types { UNKNOWN = 0, PRIMITIVE = 1, ARRAY = 2, OBJECT = 3 };

    UnicodeString Lexeme;
    UnicodeString PhpDocType;
    std::vector<dabrin::VariablePropertyClass> ChainList;
    std::vector<UnicodeString> ArrayKeys;
    Types Type = UNKNOWN;

    SymbolClass(const UnicodeString& lexeme, Types type) : Lexeme(lexeme), Type(type) {}
};

// Why a resolution found nothing.
class SymbolTableMatchErrorClass {
public:
    enum Types {
        NONE = 0,
        TYPE_NOT_RESOLVED = 1,
        VISIBILITY = 2,
        STATIC_VISIBILITY = 3,
        PARENT_NOT_VALID = 4,
        UNKNOWN_MEMBER = 5,
        UNKNOWN_STATIC_MEMBER = 6,
        PRIMITIVE = 7,
        ARRAY = 8,
        SCOPE_NOT_FOUND = 9,
        NO_WORKING_CACHE = 10
    };

    UnicodeString ErrorLexeme;
    UnicodeString ErrorClass;
    int Type = NONE;

    void Clear();
    bool HasError() const { return Type != NONE; }
    void SetError(Types type, const UnicodeString& className, const UnicodeString& lexeme);
    void SetVisibilityError(const dabrin::VariableClass& variable, const UnicodeString& className);
    void SetUnknownError(const dabrin::VariableClass& variable, const UnicodeString& className);
};

// "Shop::run", "::f", "::" for file level.
UnicodeString ScopeKey(const UnicodeString& className, const UnicodeString& methodName);
// "run@@anonymousFunction_0".
UnicodeString AnonymousFunctionScopeName(const UnicodeString& methodName, int index);
// True for self::x, static::x and Foo::x; false for parent::x.
bool IsStaticExpression(const dabrin::VariableClass& variable);

class SymbolTableClass : public dabrin::ClassObserverClass,
                         public dabrin::ClassMemberObserverClass,
                         public dabrin::FunctionObserverClass,
                         public dabrin::VariableObserverClass,
                         public dabrin::AnyExpressionObserverClass {
public:
    using SymbolMap = std::map<UnicodeString, std::vector<SymbolClass>, dabrin::UnicodeStringComparatorClass>;

    SymbolTableClass();
    ~SymbolTableClass() override;
    SymbolTableClass(const SymbolTableClass&) = delete;
    SymbolTableClass& operator=(const SymbolTableClass&) = delete;

    void SetVersion(dabrin::Versions version);

    // True when the text parsed; on a syntax error the token fallback keeps
    // the symbols of previous and adds the variable names it sees. When
    // previous has no symbols (or is this table), the fallback starts instead
    // from the text before the error: up to the last statement end or block
    // opening before the failing token, with the blocks open there closed,
    // when that parses.
    bool CreateSymbols(const UnicodeString& code, const SymbolTableClass& previous);
    // The same from a file; false and an empty table when there is no file.
    bool CreateSymbolsFromFile(const wxString& fullPath, const SymbolTableClass& previous);

    // Shares other's symbols until either table changes: no copy of the map,
    // so that the GUI thread can hand a table to a builder for the price of
    // a pointer.
    void Copy(const SymbolTableClass& other);

    // The scope's symbols, created (with the superglobals) when missing.
    std::vector<SymbolClass>& ScopeSymbols(const UnicodeString& className, const UnicodeString& methodName);

    const SymbolMap& GetSymbols() const;
    // Whether the table holds the scope's symbols.
    bool HasScope(const dabrin::ScopeClass& scope) const { return FindScopeSymbols(scope) != nullptr; }

    // Appends the tags the expression may denote; sets error when none.
    void ResourceMatches(dabrin::VariableClass parsedVariable, const dabrin::ScopeClass& scope,
                         const std::vector<wxFileName>& sourceDirs, TagFinderListClass& finders,
                         std::vector<PhpTagClass>& matches, bool doDuckTyping, bool doExactMatch,
                         SymbolTableMatchErrorClass& error) const;

    // Completes a lone variable name from the scope's symbols into
    // variableMatches; anything else goes to ResourceMatches (prefix matching).
    void VariableMatches(dabrin::VariableClass parsedVariable, const dabrin::ScopeClass& scope,
                         const std::vector<wxFileName>& sourceDirs, TagFinderListClass& finders,
                         std::vector<UnicodeString>& variableMatches, std::vector<PhpTagClass>& resourceMatches,
                         bool doDuckTyping, SymbolTableMatchErrorClass& error) const;

    void DefineDeclarationFound(const UnicodeString& namespaceName, const UnicodeString& constantName,
                                const UnicodeString& value, const UnicodeString& comment, int lineNumber) override;
    void MethodFound(const UnicodeString& namespaceName, const UnicodeString& className,
                     const UnicodeString& methodName, const UnicodeString& signature,
                     const UnicodeString& returnType, const UnicodeString& comment, int visibility, bool isStatic,
                     int lineNumber, bool hasVariableArguments) override;
    void FunctionFound(const UnicodeString& namespaceName, const UnicodeString& functionName,
                       const UnicodeString& signature, const UnicodeString& returnType,
                       const UnicodeString& comment, int lineNumber, bool hasVariableArguments) override;
    void VariableFound(const UnicodeString& namespaceName, const UnicodeString& className,
                       const UnicodeString& methodName, const dabrin::VariableClass& variable,
                       dabrin::ExpressionClass* expression, const UnicodeString& comment) override;
    void AnyExpressionFound(dabrin::ExpressionClass* expression) override;

    // How deep a resolution may follow variables' chains and member types
    // before it gives up with an empty type.
    static constexpr int MaxResolveDepth = 32;

private:
    // What one resolution has followed so far: (scope key, variable) pairs
    // and the depth, so that cyclic chains end.
    struct GuardClass {
        std::set<std::pair<UnicodeString, UnicodeString>> Visited;
        int Depth = 0;
    };

    void CreateSymbolsFromTokens(const SymbolTableClass& previous);
    // Fills the table from the text before the error of a failed scan; false
    // (table empty) when nothing of it parses.
    bool ScanBeforeError(const UnicodeString& code, const dabrin::LintResultsClass& failed);
    static void AddSuperGlobals(std::vector<SymbolClass>& symbols);
    const std::vector<SymbolClass>* FindScopeSymbols(const dabrin::ScopeClass& scope) const;

    void Resolve(dabrin::VariableClass& parsedVariable, const dabrin::ScopeClass& scope,
                 const std::vector<wxFileName>& sourceDirs, TagFinderListClass& finders,
                 std::vector<PhpTagClass>& matches, bool doDuckTyping, bool doExactMatch,
                 SymbolTableMatchErrorClass& error, GuardClass& guard) const;
    UnicodeString ResolveFirstLink(const dabrin::ScopeClass& scope, const dabrin::VariableClass& variable,
                                   const std::vector<SymbolClass>& symbols, const std::vector<wxFileName>& sourceDirs,
                                   TagFinderListClass& finders, bool doDuckTyping, SymbolTableMatchErrorClass& error,
                                   GuardClass& guard) const;
    UnicodeString ResolveVariableType(const UnicodeString& name, const dabrin::ScopeClass& scope,
                                      const std::vector<SymbolClass>& symbols,
                                      const std::vector<wxFileName>& sourceDirs, TagFinderListClass& finders,
                                      bool doDuckTyping, SymbolTableMatchErrorClass& error, GuardClass& guard) const;
    // The type of the variable whose chain ends in array accesses ($list[0],
    // a foreach value): the array's type with one "[]" taken off per access;
    // empty when the array's elements have no known type.
    UnicodeString ResolveElementType(const UnicodeString& name, const SymbolClass& symbol,
                                     const dabrin::ScopeClass& scope, const std::vector<SymbolClass>& symbols,
                                     const std::vector<wxFileName>& sourceDirs, TagFinderListClass& finders,
                                     bool doDuckTyping, SymbolTableMatchErrorClass& error, GuardClass& guard) const;

    // The map to change: a copy first while another table shares it.
    SymbolMap& WritableSymbols();

    dabrin::ParserClass Parser;
    dabrin::LexicalAnalyzerClass Lexer;
    // Shared by the tables copied from one another; null while empty. A
    // table changes it only when no other table holds it (a count of one:
    // no other thread can take a share meanwhile).
    std::shared_ptr<SymbolMap> Symbols;
};

// Rewrites a first link written with a "use" alias into its qualified name.
void ResolveNamespaceAlias(dabrin::VariableClass& variable, const dabrin::ScopeClass& scope);
// The reverse, for showing a found identifier as the user typed it.
void UnresolveNamespaceAlias(const dabrin::VariableClass& variable, const dabrin::ScopeClass& scope,
                             UnicodeString& identifier);

}  // namespace qvn
