#ifndef DABRIN_SCOPE_H
#define DABRIN_SCOPE_H

// Names and places of PHP code: a token's value as the grammars see it, a
// possibly namespaced name, and the scope in which code stands (namespace, class,
// method, anonymous function and the namespace aliases in force). ScopeClass turns
// a written class or function name into its fully qualified form.
//
// SemanticValueClass and QualifiedNameClass are tree items (see ast.h for the
// ownership rule). ScopeClass is a plain value: every copy owns its alias map.
// Nothing here reports errors or locks; an object belongs to one thread.

#include <dabrin/ast.h>
#include <dabrin/lexical_analyzer.h>

#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <vector>

namespace dabrin {

// What a grammar knows of one token.
class SemanticValueClass : public AstItemClass {
public:
    icu::UnicodeString Lexeme;   // the token's text as the lexer returned it
    icu::UnicodeString Comment;  // the doc comment before the token, or empty
    int Token = 0;               // token number, or a one-character token's code
    int Pos = 0;                 // UTF-16 offset of the token's first character
    int LineNumber = 0;          // the lexer's line when the token was read

    SemanticValueClass() = default;
    SemanticValueClass(const SemanticValueClass&) = default;
    SemanticValueClass& operator=(const SemanticValueClass&) = default;
    ~SemanticValueClass() override;
};

// A name as written (Foo, Lib\Foo, \Lib\Foo), built segment by segment.
class QualifiedNameClass : public AstItemClass {
public:
    icu::UnicodeString Comment;              // doc comment of the first token
    bool IsAbsolute = false;                 // written with a leading "\", or made so
    int LineNumber = 0;                      // line of the first token
    int Pos = 0;                             // position of the first token
    std::vector<icu::UnicodeString> Names;   // the segments, none containing "\"

    QualifiedNameClass() = default;
    QualifiedNameClass(const QualifiedNameClass&) = default;
    QualifiedNameClass& operator=(const QualifiedNameClass&) = default;
    ~QualifiedNameClass() override;

    // LineNumber and Pos become 0; a non-null value then gives its Comment, is
    // appended with AppendName, and gives its LineNumber and Pos.
    void Init(SemanticValueClass* value);

    // Appends name as one segment (taken as is) and sets LineNumber and Pos.
    void Init(const icu::UnicodeString& name, int lineNumber, int pos);

    // Appends the value's Lexeme as a segment. For the first segment a leading
    // "\" makes the name absolute and is dropped. Null ignored. Returns this.
    QualifiedNameClass* AppendName(SemanticValueClass* value);

    // Sets IsAbsolute; returns this.
    QualifiedNameClass* MakeAbsolute();

    // Names become prefix's segments then the own; IsAbsolute becomes prefix's.
    void PrependNamespace(const QualifiedNameClass& prefix);

    // For a name written as namespace\Foo: prepends declaredNamespace when it
    // is not null. Returns this.
    QualifiedNameClass* MakeFromDeclaredNamespace(const QualifiedNameClass* declaredNamespace);

    // "\" when absolute, then the segments joined by "\".
    icu::UnicodeString ToSignature() const;

    // Empties Names, IsAbsolute false, numbers 0; Comment is kept.
    void Clear();
};

// Alias -> fully qualified namespace name.
typedef std::map<icu::UnicodeString, icu::UnicodeString, UnicodeStringComparatorClass>
    NamespaceAliasMap;

// Where code stands, with the namespace aliases in force.
class ScopeClass {
public:
    icu::UnicodeString NamespaceName;  // \First\Second; empty or "\" when global
    icu::UnicodeString ClassName;      // class, interface or trait; empty outside
    icu::UnicodeString MethodName;     // method or function; empty outside
    // Created on the first AddNamespaceAlias (or by copying a scope that has
    // one), null until then; owned.
    std::unique_ptr<NamespaceAliasMap> NamespaceAliases;
    int AnonymousFunctionCount = -1;   // index of the closure code stands in, or -1

    ScopeClass() = default;
    ScopeClass(const ScopeClass& other);
    ScopeClass& operator=(const ScopeClass& other);
    ~ScopeClass();

    // Deep copy. When other has no alias map, this scope's map (if any) is
    // emptied and kept.
    void Copy(const ScopeClass& other);

    // Empties the names and the alias map (which stays allocated); count -1.
    void Clear();

    // Empties the alias map, if there is one.
    void ClearAliases();

    bool IsGlobalScope() const;      // no class and no method
    bool IsGlobalNamespace() const;  // NamespaceName empty or "\"
    bool IsAnonymousScope() const;   // AnonymousFunctionCount >= 0

    // Records that alias stands for namespaceName ("\" put in front when
    // missing), replacing an earlier value of the same alias (exact keys).
    void AddNamespaceAlias(const icu::UnicodeString& namespaceName, const icu::UnicodeString& alias);

    // The namespace recorded for exactly this alias; empty when none.
    icu::UnicodeString ResolveAlias(const icu::UnicodeString& alias) const;

    // A copy of the alias map; empty when there is none.
    NamespaceAliasMap GetNamespaceAliases() const;

    // The fully qualified form of a class or function name written in this
    // scope, under declaredNamespace (absolute, or empty in the global
    // namespace): keywords parent/self/static stay alone, imported aliases
    // replace the first segment, absolute names stay, other names get the
    // declared namespace in front. An empty name gives the empty text.
    icu::UnicodeString FullyQualify(const QualifiedNameClass& name,
                                    const QualifiedNameClass& declaredNamespace) const;

    // AnonymousFunctionCount becomes index when isAnonymous, else -1.
    void SetIsAnonymous(bool isAnonymous, int index);
    int GetAnonymousFunctionCount() const;
};

// The scope an expression node was made in. The nodes a builder makes between
// two changes of its scope all share one immutable copy of it, so a node costs
// a pointer instead of three names and an alias map. It behaves as a value:
// copying shares the copy, and every change (Edit, Clear, assigning a
// ScopeClass) gives this handle a copy of its own first, so no other node sees
// it. Read it through -> or * (or where a const ScopeClass& is expected).
// Threads: handles of one scope may be copied and read on several threads.
class SharedScopeClass {
public:
    SharedScopeClass();                        // the empty scope
    SharedScopeClass(const ScopeClass& scope);  // a copy of scope; implicit on purpose
    SharedScopeClass(const SharedScopeClass&) = default;
    SharedScopeClass& operator=(const SharedScopeClass&) = default;
    SharedScopeClass& operator=(const ScopeClass& scope);

    const ScopeClass& operator*() const { return *Value; }
    const ScopeClass* operator->() const { return Value.get(); }
    operator const ScopeClass&() const { return *Value; }

    // The scope, for changing it: copied first when other handles share it.
    ScopeClass& Edit();

    // Becomes the empty scope.
    void Clear();

    // Whether both handles read the same copy.
    bool SharesWith(const SharedScopeClass& other) const { return Value == other.Value; }

private:
    std::shared_ptr<ScopeClass> Value;  // never null
};

}  // namespace dabrin

#endif
