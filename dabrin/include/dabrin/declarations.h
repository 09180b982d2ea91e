#ifndef DABRIN_DECLARATIONS_H
#define DABRIN_DECLARATIONS_H

// The declaration statements besides classes and members: constants (define()
// calls and namespace-level const), namespace declarations, the imports of a use
// statement, and the trait rules of a class body (which traits are used, method
// aliases, insteadof rules).
//
// All are tree items (ownership rule in ast.h) with a default constructor, copy
// constructor and assignment that copy every field. scope and declaredNamespace
// are the builder's current scope and the name of the namespace declaration in
// force; names are qualified with ScopeClass::FullyQualify. A null pointer
// argument is ignored unless stated otherwise. Nothing here locks.

#include <dabrin/ast.h>
#include <dabrin/scope.h>

#include <unicode/unistr.h>

#include <vector>

namespace dabrin {

// A define() call or a namespace-level const.
class ConstantStatementClass : public StatementClass {
public:
    icu::UnicodeString Name;
    icu::UnicodeString NamespaceName;  // "\" for define(); the declared namespace for const
    icu::UnicodeString Comment;
    icu::UnicodeString Value;          // the literal value of define(); empty for const
    int LineNumber = 0;

    ConstantStatementClass();
    ConstantStatementClass(const ConstantStatementClass&) = default;
    ConstantStatementClass& operator=(const ConstantStatementClass&) = default;
    ~ConstantStatementClass() override;

    // A define() call: name and value are taken from scalar arguments 0 and 1;
    // arguments that are no plain literal leave the field empty.
    void Init(QualifiedNameClass* functionName, StatementListClass* arguments, int lineNumber);

    // A const declaration in declaredNamespace.
    void Init(SemanticValueClass* name, int lineNumber, const QualifiedNameClass& declaredNamespace);
};

class NamespaceDeclarationClass : public StatementClass {
public:
    icu::UnicodeString NamespaceName;  // absolute; "\" for the global namespace block
    int StartingPos = 0;               // offset of the namespace keyword

    NamespaceDeclarationClass();
    NamespaceDeclarationClass(const NamespaceDeclarationClass&) = default;
    NamespaceDeclarationClass& operator=(const NamespaceDeclarationClass&) = default;
    ~NamespaceDeclarationClass() override;

    // Marks name itself absolute and records it.
    void Init(QualifiedNameClass* name, const TokenPositionClass& namespaceKeyword);
    // The global namespace block "namespace { }".
    void Init(const TokenPositionClass& namespaceKeyword);
};

// One imported name of a use statement.
class NamespaceUseClass : public StatementClass {
public:
    icu::UnicodeString NamespaceName;  // absolute when made by Init
    icu::UnicodeString Alias;          // after "as", else the last segment
    int LineNumber = 0;
    int StartingPos = 0;               // offset of the statement's use keyword

    NamespaceUseClass();
    NamespaceUseClass(const NamespaceUseClass&) = default;
    NamespaceUseClass& operator=(const NamespaceUseClass&) = default;
    ~NamespaceUseClass() override;

    // Marks name itself absolute, then Set with the alias's text (empty when
    // alias is null); LineNumber becomes the name's.
    void Init(QualifiedNameClass* name, SemanticValueClass* alias);

    // NamespaceName = the name as written; Alias = alias, or, when it is empty
    // and the name has a "\", the text after the last "\". Returns Alias.
    icu::UnicodeString Set(QualifiedNameClass* name, icu::UnicodeString alias);

    // Gives every import of statements the keyword's position; other entries
    // are untouched. Returns statements.
    static StatementListClass* SetStartingPos(StatementListClass* statements, const TokenPositionClass& useKeyword);
};

class TraitUseClass : public StatementClass {
public:
    icu::UnicodeString NamespaceName;
    icu::UnicodeString ClassName;
    std::vector<icu::UnicodeString> UsedTraits;  // fully qualified, in order

    TraitUseClass();
    TraitUseClass(const TraitUseClass&) = default;
    TraitUseClass& operator=(const TraitUseClass&) = default;
    ~TraitUseClass() override;

    void Init(QualifiedNameClass* traitName, const ScopeClass& scope, const QualifiedNameClass& declaredNamespace);
    TraitUseClass* AppendUse(QualifiedNameClass* traitName, const ScopeClass& scope,
                             const QualifiedNameClass& declaredNamespace);
};

// "[Trait::]method as [visibility] [alias]"; also the method reference of an
// insteadof rule while it is parsed.
class TraitAliasClass : public StatementClass {
public:
    icu::UnicodeString NamespaceName;
    icu::UnicodeString ClassName;
    icu::UnicodeString TraitUsedClassName;  // fully qualified; empty when the method stands alone
    icu::UnicodeString TraitMethodName;
    icu::UnicodeString Alias;               // empty when only the visibility changes
    int Visibility = 1;                     // 1 public, 2 protected, 3 private

    TraitAliasClass();
    TraitAliasClass(const TraitAliasClass&) = default;
    TraitAliasClass& operator=(const TraitAliasClass&) = default;
    ~TraitAliasClass() override;

    void SetMethodReference(SemanticValueClass* methodName, QualifiedNameClass* traitName, const ScopeClass& scope,
                            const QualifiedNameClass& declaredNamespace);
    // T_PUBLIC, T_PROTECTED, T_PRIVATE set the visibility; other tokens do not.
    TraitAliasClass* SetModifiers(SemanticValueClass* modifier);
    TraitAliasClass* SetAlias(SemanticValueClass* alias);
    TraitAliasClass* SetScope(const ScopeClass& scope, const QualifiedNameClass& declaredNamespace);
};

// "Trait::method insteadof Other, ..."
class TraitInsteadOfClass : public StatementClass {
public:
    icu::UnicodeString NamespaceName;
    icu::UnicodeString ClassName;
    icu::UnicodeString TraitUsedClassName;  // the trait whose method wins, fully qualified
    icu::UnicodeString TraitMethodName;
    std::vector<icu::UnicodeString> InsteadOf;  // fully qualified, in order

    TraitInsteadOfClass();
    TraitInsteadOfClass(const TraitInsteadOfClass&) = default;
    TraitInsteadOfClass& operator=(const TraitInsteadOfClass&) = default;
    ~TraitInsteadOfClass() override;

    void Init(QualifiedNameClass* traitName, const ScopeClass& scope, const QualifiedNameClass& declaredNamespace);
    TraitInsteadOfClass* AppendInsteadOf(QualifiedNameClass* traitName, const ScopeClass& scope,
                                         const QualifiedNameClass& declaredNamespace);
    // Copies the trait and method names of reference.
    TraitInsteadOfClass* SetMethodReference(TraitAliasClass* reference);
};

}  // namespace dabrin

#endif
