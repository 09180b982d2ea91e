/*
 * Fills the tree nodes for constants, namespaces, use statements and trait rules from the names
 * and tokens handed to them. Texts and positions are copied into the node, and the pointers passed
 * in may be null. Trait names are qualified against the scope and the declared namespace at the
 * time of the call, so both must already be up to date. Nodes that hold several traits take the
 * first one in Init and the others through their Append method, while a use statement gets its
 * position separately, through SetStartingPos.
 */
#include <dabrin/declarations.h>

#include <dabrin/expression.h>
#include <dabrin/token.h>

namespace dabrin {

namespace {

// The Value of entry index of arguments when it is a scalar expression.
bool ScalarArgument(const StatementListClass& arguments, unsigned index, icu::UnicodeString& value) {
    // TypeAt answers NO_STATEMENT past the end, so a missing argument ends here too, and value
    // keeps what it had.
    if (arguments.TypeAt(index) != StatementClass::EXPRESSION) {
        return false;
    }
    ExpressionClass* expression = static_cast<ExpressionClass*>(arguments.At(index));
    // The cast below is valid only for the scalar kind; a computed argument, such as a function
    // call, is turned away here.
    if (expression->ExpressionType != ExpressionClass::SCALAR) {
        return false;
    }
    value = static_cast<ScalarExpressionClass*>(expression)->Value;
    return true;
}

}  // namespace

ConstantStatementClass::ConstantStatementClass() : StatementClass(StatementClass::DEFINE_DECLARATION) {}

ConstantStatementClass::~ConstantStatementClass() = default;

void ConstantStatementClass::Init(QualifiedNameClass* functionName, StatementListClass* arguments, int lineNumber) {
    if (functionName) {
        Comment = functionName->Comment;
    }
    if (arguments) {
        // For define('A', 1) Name becomes A and Value becomes 1. The two are filled independently:
        // if the second argument is computed, Name is still set and Value stays as it was.
        ScalarArgument(*arguments, 0, Name);
        ScalarArgument(*arguments, 1, Value);
    }
    LineNumber = lineNumber;
    // A constant made through a call is recorded in the root namespace, whatever namespace the
    // call stands in. The other Init records the declared namespace instead.
    NamespaceName = UNICODE_STRING_SIMPLE("\\");
}

void ConstantStatementClass::Init(SemanticValueClass* name, int lineNumber,
                                  const QualifiedNameClass& declaredNamespace) {
    if (name) {
        Name = name->Lexeme;
        Comment = name->Comment;
    }
    LineNumber = lineNumber;
    NamespaceName = declaredNamespace.ToSignature();
}

NamespaceDeclarationClass::NamespaceDeclarationClass() : StatementClass(StatementClass::NAMESPACE_DECLARATION) {}

NamespaceDeclarationClass::~NamespaceDeclarationClass() = default;

void NamespaceDeclarationClass::Init(QualifiedNameClass* name, const TokenPositionClass& namespaceKeyword) {
    if (name) {
        NamespaceName = name->MakeAbsolute()->ToSignature();
    }
    StartingPos = namespaceKeyword.Pos;
}

void NamespaceDeclarationClass::Init(const TokenPositionClass& namespaceKeyword) {
    NamespaceName = UNICODE_STRING_SIMPLE("\\");
    StartingPos = namespaceKeyword.Pos;
}

NamespaceUseClass::NamespaceUseClass() : StatementClass(StatementClass::NAMESPACE_USE) {}

NamespaceUseClass::~NamespaceUseClass() = default;

void NamespaceUseClass::Init(QualifiedNameClass* name, SemanticValueClass* alias) {
    if (!name) {
        return;
    }
    // Must come before Set, which takes the stored name and the default alias from the text of
    // this same object.
    name->MakeAbsolute();
    Set(name, alias ? alias->Lexeme : icu::UnicodeString());
    LineNumber = name->LineNumber;
}

// Without an alias the last part of the name serves as one: for \Foo\Bar the last backslash is at
// index 4, so the alias is the text from index 5, Bar. A given alias is kept, and a name without a
// backslash leaves an empty alias empty.
icu::UnicodeString NamespaceUseClass::Set(QualifiedNameClass* name, icu::UnicodeString alias) {
    icu::UnicodeString text = name ? name->ToSignature() : icu::UnicodeString();
    int32_t last = text.lastIndexOf(u'\\');
    if (alias.isEmpty() && last >= 0) {
        alias = icu::UnicodeString(text, last + 1);
    }
    NamespaceName = text;
    Alias = alias;
    return Alias;
}

// One use keyword can introduce several names, so its position goes to each use node in the list;
// entries of other types are passed over. The list comes back unchanged otherwise, null included.
StatementListClass* NamespaceUseClass::SetStartingPos(StatementListClass* statements,
                                                      const TokenPositionClass& useKeyword) {
    if (!statements) {
        return statements;
    }
    for (unsigned i = 0; i < statements->Size(); ++i) {
        if (statements->TypeAt(i) == StatementClass::NAMESPACE_USE) {
            static_cast<NamespaceUseClass*>(statements->At(i))->StartingPos = useKeyword.Pos;
        }
    }
    return statements;
}

TraitUseClass::TraitUseClass() : StatementClass(StatementClass::TRAIT_USE) {}

TraitUseClass::~TraitUseClass() = default;

void TraitUseClass::Init(QualifiedNameClass* traitName, const ScopeClass& scope,
                         const QualifiedNameClass& declaredNamespace) {
    AppendUse(traitName, scope, declaredNamespace);
    NamespaceName = declaredNamespace.ToSignature();
    ClassName = scope.ClassName;
}

// Adds one more trait to the same node. Only UsedTraits grows; the class and namespace are set
// once, by Init.
TraitUseClass* TraitUseClass::AppendUse(QualifiedNameClass* traitName, const ScopeClass& scope,
                                        const QualifiedNameClass& declaredNamespace) {
    if (traitName) {
        UsedTraits.push_back(scope.FullyQualify(*traitName, declaredNamespace));
    }
    return this;
}

TraitAliasClass::TraitAliasClass() : StatementClass(StatementClass::TRAIT_ALIAS) {}

TraitAliasClass::~TraitAliasClass() = default;

// A reference may name the method alone. Without traitName, TraitUsedClassName is left as it was,
// so the trait is not resolved here.
void TraitAliasClass::SetMethodReference(SemanticValueClass* methodName, QualifiedNameClass* traitName,
                                         const ScopeClass& scope, const QualifiedNameClass& declaredNamespace) {
    if (methodName) {
        TraitMethodName = methodName->Lexeme;
    }
    if (traitName) {
        TraitUsedClassName = scope.FullyQualify(*traitName, declaredNamespace);
    }
}

TraitAliasClass* TraitAliasClass::SetModifiers(SemanticValueClass* modifier) {
    if (!modifier) {
        return this;
    }
    switch (modifier->Token) {
        case TokenClass::T_PUBLIC: Visibility = TokenClass::PUBLIC; break;
        case TokenClass::T_PROTECTED: Visibility = TokenClass::PROTECTED; break;
        case TokenClass::T_PRIVATE: Visibility = TokenClass::PRIVATE; break;
        // A modifier that is not a visibility leaves Visibility unchanged.
        default: break;
    }
    return this;
}

TraitAliasClass* TraitAliasClass::SetAlias(SemanticValueClass* alias) {
    if (alias) {
        Alias = alias->Lexeme;
    }
    return this;
}

TraitAliasClass* TraitAliasClass::SetScope(const ScopeClass& scope, const QualifiedNameClass& declaredNamespace) {
    ClassName = scope.ClassName;
    NamespaceName = declaredNamespace.ToSignature();
    return this;
}

TraitInsteadOfClass::TraitInsteadOfClass() : StatementClass(StatementClass::TRAIT_INSTEADOF) {}

TraitInsteadOfClass::~TraitInsteadOfClass() = default;

void TraitInsteadOfClass::Init(QualifiedNameClass* traitName, const ScopeClass& scope,
                               const QualifiedNameClass& declaredNamespace) {
    AppendInsteadOf(traitName, scope, declaredNamespace);
    ClassName = scope.ClassName;
    NamespaceName = declaredNamespace.ToSignature();
}

TraitInsteadOfClass* TraitInsteadOfClass::AppendInsteadOf(QualifiedNameClass* traitName, const ScopeClass& scope,
                                                          const QualifiedNameClass& declaredNamespace) {
    if (traitName) {
        InsteadOf.push_back(scope.FullyQualify(*traitName, declaredNamespace));
    }
    return this;
}

// Takes over the trait and method that SetMethodReference stored in an alias node. The texts are
// copied, with the trait name already qualified, so no scope is needed here.
TraitInsteadOfClass* TraitInsteadOfClass::SetMethodReference(TraitAliasClass* reference) {
    if (reference) {
        TraitUsedClassName = reference->TraitUsedClassName;
        TraitMethodName = reference->TraitMethodName;
    }
    return this;
}

}  // namespace dabrin
