/*
 * Holds qualified names and the scope they are resolved in, and turns a name as written into its
 * full form. A name is built up through Init and AppendName; FullyQualify then tries the unchanged
 * name, the keywords, the aliases, the absolute form and at last the declared namespace, and the
 * first that applies gives the text. A scope makes its alias map on first need, so null and empty
 * both mean no aliases. SharedScopeClass lets several holders use one scope and copies it when a
 * holder edits it.
 */
#include <dabrin/scope.h>

#include "tree/qualify.h"

#include <utility>

namespace dabrin {

namespace {

const UChar kBackslash = u'\\';

}  // namespace

SemanticValueClass::~SemanticValueClass() = default;

QualifiedNameClass::~QualifiedNameClass() = default;

// Adds to Names without emptying it, so a name used again needs Clear first. A null value only
// resets the position and leaves the segments alone.
void QualifiedNameClass::Init(SemanticValueClass* value) {
    LineNumber = 0;
    Pos = 0;
    if (!value) {
        return;
    }
    // Most names have no comment and come with none: nothing to copy then.
    if (!Comment.isEmpty() || !value->Comment.isEmpty()) Comment = value->Comment;
    AppendName(value);
    LineNumber = value->LineNumber;
    Pos = value->Pos;
}

// Takes the name as one segment exactly as given: unlike in AppendName, a leading backslash stays
// in the text and IsAbsolute is not touched.
void QualifiedNameClass::Init(const icu::UnicodeString& name, int lineNumber, int pos) {
    Names.push_back(name);
    LineNumber = lineNumber;
    Pos = pos;
}

QualifiedNameClass* QualifiedNameClass::AppendName(SemanticValueClass* value) {
    if (!value) {
        return this;
    }
    const bool first = Names.empty();
    icu::UnicodeString& segment = Names.emplace_back(value->Lexeme);
    // Only the first segment decides IsAbsolute: \Foo is kept as Foo with the flag set, and
    // ToSignature puts the backslash back. The flag is overwritten here, so MakeAbsolute has to
    // come after the first segment.
    if (first) {
        IsAbsolute = segment.length() > 0 && segment.charAt(0) == kBackslash;
        if (IsAbsolute) {
            segment.remove(0, 1);
        }
    }
    return this;
}

QualifiedNameClass* QualifiedNameClass::MakeAbsolute() {
    IsAbsolute = true;
    return this;
}

void QualifiedNameClass::PrependNamespace(const QualifiedNameClass& prefix) {
    std::vector<icu::UnicodeString> names = prefix.Names;
    names.insert(names.end(), Names.begin(), Names.end());
    Names.swap(names);
    // The prefix now starts the name, so its flag replaces the name's own: an absolute A\B before
    // C gives \A\B\C.
    IsAbsolute = prefix.IsAbsolute;
}

QualifiedNameClass* QualifiedNameClass::MakeFromDeclaredNamespace(const QualifiedNameClass* declaredNamespace) {
    if (declaredNamespace) {
        PrependNamespace(*declaredNamespace);
    }
    return this;
}

icu::UnicodeString QualifiedNameClass::ToSignature() const {
    icu::UnicodeString text;
    if (IsAbsolute) {
        text.append(kBackslash);
    }
    for (size_t i = 0; i < Names.size(); ++i) {
        if (i > 0) {
            text.append(kBackslash);
        }
        text.append(Names[i]);
    }
    return text;
}

// Comment is kept; the next Init with a value replaces it, even by an empty one.
void QualifiedNameClass::Clear() {
    Names.clear();
    IsAbsolute = false;
    LineNumber = 0;
    Pos = 0;
}

// Member by member: every node copies the builder's scope, and a fresh scope
// has no alias map to empty.
ScopeClass::ScopeClass(const ScopeClass& other)
    : NamespaceName(other.NamespaceName), ClassName(other.ClassName), MethodName(other.MethodName),
      NamespaceAliases(other.NamespaceAliases ? std::make_unique<NamespaceAliasMap>(*other.NamespaceAliases)
                                              : nullptr),
      AnonymousFunctionCount(other.AnonymousFunctionCount) {}

ScopeClass& ScopeClass::operator=(const ScopeClass& other) {
    if (this != &other) {
        Copy(other);
    }
    return *this;
}

ScopeClass::~ScopeClass() = default;

void ScopeClass::Copy(const ScopeClass& other) {
    if (this == &other) {
        return;
    }
    NamespaceName = other.NamespaceName;
    ClassName = other.ClassName;
    MethodName = other.MethodName;
    AnonymousFunctionCount = other.AnonymousFunctionCount;
    if (!other.NamespaceAliases) {
        ClearAliases();
    } else if (NamespaceAliases) {
        *NamespaceAliases = *other.NamespaceAliases;
    } else {
        NamespaceAliases.reset(new NamespaceAliasMap(*other.NamespaceAliases));
    }
}

void ScopeClass::Clear() {
    NamespaceName.remove();
    ClassName.remove();
    MethodName.remove();
    ClearAliases();
    // -1 means no anonymous function; from 0 up it is the index given to SetIsAnonymous.
    AnonymousFunctionCount = -1;
}

void ScopeClass::ClearAliases() {
    if (NamespaceAliases) {
        NamespaceAliases->clear();
    }
}

bool ScopeClass::IsGlobalScope() const { return ClassName.isEmpty() && MethodName.isEmpty(); }

bool ScopeClass::IsGlobalNamespace() const {
    return NamespaceName.isEmpty() || NamespaceName == icu::UnicodeString(kBackslash);
}

bool ScopeClass::IsAnonymousScope() const { return AnonymousFunctionCount >= 0; }

void ScopeClass::AddNamespaceAlias(const icu::UnicodeString& namespaceName, const icu::UnicodeString& alias) {
    if (!NamespaceAliases) {
        NamespaceAliases.reset(new NamespaceAliasMap());
    }
    icu::UnicodeString value = namespaceName;
    // Stored values start with a backslash: A\B becomes \A\B, and an empty name a lone backslash.
    // They are thus never empty, which lets ResolveAlias return an empty string for an unknown
    // alias.
    if (value.isEmpty() || value.charAt(0) != kBackslash) {
        value.insert(0, kBackslash);
    }
    (*NamespaceAliases)[alias] = value;
}

icu::UnicodeString ScopeClass::ResolveAlias(const icu::UnicodeString& alias) const {
    if (!NamespaceAliases) {
        return icu::UnicodeString();
    }
    NamespaceAliasMap::const_iterator it = NamespaceAliases->find(alias);
    return it == NamespaceAliases->end() ? icu::UnicodeString() : it->second;
}

NamespaceAliasMap ScopeClass::GetNamespaceAliases() const {
    return NamespaceAliases ? *NamespaceAliases : NamespaceAliasMap();
}

namespace {

// indexOf(kBackslash) >= 0 for the short texts of names, in a plain loop.
bool HasBackslash(const icu::UnicodeString& text) {
    const UChar* units = text.getBuffer();
    const int32_t length = text.length();
    for (int32_t i = 0; i < length; ++i) {
        if (units[i] == kBackslash) return true;
    }
    return false;
}

}  // namespace

// One name in the global namespace without aliases is its own full name
// (the usual case of application code: every call and class name).
const icu::UnicodeString* OwnFullName(const ScopeClass& scope, const QualifiedNameClass& name,
                                      const QualifiedNameClass& declaredNamespace) {
    // The result points into name, so it is good only while name lives unchanged.
    if (!name.IsAbsolute && name.Names.size() == 1 && declaredNamespace.Names.empty() &&
        !declaredNamespace.IsAbsolute && (!scope.NamespaceAliases || scope.NamespaceAliases->empty()) &&
        !HasBackslash(name.Names.front())) {
        return &name.Names.front();
    }
    return nullptr;
}

icu::UnicodeString ScopeClass::FullyQualify(const QualifiedNameClass& name,
                                            const QualifiedNameClass& declaredNamespace) const {
    if (const icu::UnicodeString* own = OwnFullName(*this, name, declaredNamespace)) {
        return *own;
    }
    icu::UnicodeString text = name.ToSignature();
    if (text.isEmpty()) {
        return text;
    }
    int32_t separator = text.indexOf(kBackslash);
    // For C\D the separator is at 1 and first is C. An absolute name has it at 0, so first is the
    // whole text, backslash included, and matches no keyword.
    icu::UnicodeString first = separator <= 0 ? text : icu::UnicodeString(text, 0, separator);
    if (first == UNICODE_STRING_SIMPLE("parent") || first == UNICODE_STRING_SIMPLE("static") ||
        first == UNICODE_STRING_SIMPLE("self")) {
        return first;
    }
    icu::UnicodeString alias = ResolveAlias(first);
    if (!alias.isEmpty()) {
        if (separator >= 0) {
            // With C standing for \A\B, the name C\D becomes \A\B\D: what follows the separator is
            // added to the alias.
            alias.append(kBackslash).append(text, separator + 1, text.length() - separator - 1);
        }
        return alias;
    }
    if (name.IsAbsolute) {
        return text;
    }
    QualifiedNameClass qualified;
    qualified.Names = declaredNamespace.Names;
    qualified.Names.insert(qualified.Names.end(), name.Names.begin(), name.Names.end());
    qualified.IsAbsolute = declaredNamespace.IsAbsolute;
    // Without a declared namespace A\B becomes \A\B, while a single Foo stays Foo, just as
    // OwnFullName would give it.
    if (declaredNamespace.ToSignature().isEmpty() && separator > 0) {
        qualified.IsAbsolute = true;
    }
    return qualified.ToSignature();
}

void ScopeClass::SetIsAnonymous(bool isAnonymous, int index) {
    AnonymousFunctionCount = isAnonymous ? index : -1;
}

int ScopeClass::GetAnonymousFunctionCount() const { return AnonymousFunctionCount; }

// ---------------------------------------------------------------- shared scopes

namespace {

// One empty scope for every node made without one; never changed.
const std::shared_ptr<ScopeClass>& EmptyScope() {
    static const std::shared_ptr<ScopeClass> empty = std::make_shared<ScopeClass>();
    return empty;
}

}  // namespace

SharedScopeClass::SharedScopeClass() : Value(EmptyScope()) {}

SharedScopeClass::SharedScopeClass(const ScopeClass& scope) : Value(std::make_shared<ScopeClass>(scope)) {}

SharedScopeClass& SharedScopeClass::operator=(const ScopeClass& scope) {
    if (&scope != Value.get()) {
        Value = std::make_shared<ScopeClass>(scope);
    }
    return *this;
}

// Gives a scope that no other handle holds: with two holders the count is 2, so this one gets a
// copy and the other keeps the old scope. A handle copied afterwards shares it again, so call Edit
// for each change instead of keeping the reference.
ScopeClass& SharedScopeClass::Edit() {
    // The empty scope is always shared (EmptyScope holds it), so it is copied too.
    if (Value.use_count() != 1) {
        Value = std::make_shared<ScopeClass>(*Value);
    }
    return *Value;
}

// Other holders keep their scope; only this handle moves to the empty one.
void SharedScopeClass::Clear() { Value = EmptyScope(); }

}  // namespace dabrin
