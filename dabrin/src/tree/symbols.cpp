/*
 * Assembles class declarations, parameter lists and class members from the semantic values,
 * qualified names and token positions passed in. Partial facts are gathered in holder objects
 * first: one class object may carry flags, another the extends name, another the implements list,
 * and SetAll merges them. Members work the same way, with Make and SetModifier filling a modifier
 * holder and MakeBody a body holder, which MakeMethod or MakeVariables then copies from. A null
 * pointer stands for an absent part and generally leaves the matching fields as they were. Class
 * names are qualified against the scope when they are added, so the merging steps copy finished
 * strings.
 */
#include <dabrin/symbols.h>

#include <dabrin/phpdoc.h>
#include <dabrin/token.h>

namespace dabrin {

namespace {

const UChar kDollar = u'$';

// The qualified form of a type hint or class name written in scope.
icu::UnicodeString Qualify(const QualifiedNameClass& name, const ScopeClass& scope,
                           const QualifiedNameClass& declaredNamespace) {
    return scope.FullyQualify(name, declaredNamespace);
}

// An empty namespace text becomes a single backslash, so classes, methods and properties have a
// visible namespace even in global code. MakeFunction does not go through here and stores the
// plain ToSignature text.
icu::UnicodeString NamespaceOrGlobal(const QualifiedNameClass& declaredNamespace) {
    icu::UnicodeString text = declaredNamespace.ToSignature();
    return text.isEmpty() ? icu::UnicodeString(u'\\') : text;
}

// The separator goes in front of every entry but the first, so {A, B} gives "A, B" and one entry
// stands alone. An empty vector gives an empty string, which callers can test with isEmpty.
icu::UnicodeString Join(const std::vector<icu::UnicodeString>& texts) {
    icu::UnicodeString joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            joined.append(UNICODE_STRING_SIMPLE(", "));
        }
        joined.append(texts[i]);
    }
    return joined;
}

}  // namespace

// ---------------------------------------------------------------- classes

ClassSymbolClass::ClassSymbolClass() : StatementClass(StatementClass::CLASS_DECLARATION) {}

ClassSymbolClass::~ClassSymbolClass() = default;

// A null name keeps the earlier ClassName instead of clearing it.
void ClassSymbolClass::GrabClassName(SemanticValueClass* name) {
    if (name) {
        ClassName = name->Lexeme;
    }
}

// Comments accumulate with no separator between them; nothing already collected is replaced.
void ClassSymbolClass::AppendToComment(SemanticValueClass* value) {
    if (value) {
        Comment.append(value->Comment);
    }
}

// The comment is appended but the four flags are overwritten, so a second call adds to the comment
// and forgets the earlier flags. Returning this lets the result be passed on as the header
// argument of SetAll.
ClassSymbolClass* ClassSymbolClass::SetFlags(SemanticValueClass* commentSource, bool isAbstract, bool isFinal,
                                             bool isInterface, bool isTrait) {
    if (commentSource) {
        AppendToComment(commentSource);
    }
    IsAbstract = isAbstract;
    IsFinal = isFinal;
    IsInterface = isInterface;
    IsTrait = isTrait;
    return this;
}

// The name is resolved now, with the scope of the moment. SetAll has no scope argument and copies
// only the resulting string, so a name left unqualified here would stay that way.
ClassSymbolClass* ClassSymbolClass::SetExtends(QualifiedNameClass* name, const ScopeClass& scope,
                                               const QualifiedNameClass& declaredNamespace) {
    if (name) {
        ExtendsClassName = Qualify(*name, scope, declaredNamespace);
    }
    return this;
}

// Each call adds one entry, keeping the order of the calls and any duplicates. For an interface
// the same list holds its parents, which ToSignature takes into account.
ClassSymbolClass* ClassSymbolClass::AddToImplements(QualifiedNameClass* name, const ScopeClass& scope,
                                                    const QualifiedNameClass& declaredNamespace) {
    if (name) {
        ImplementsList.push_back(Qualify(*name, scope, declaredNamespace));
    }
    return this;
}

// Joins the holders into this object. The values are assigned, not appended, so a header's comment
// replaces whatever comment this object had. Each part may be null on its own: without
// extendsPart, for instance, ExtendsClassName keeps its current value, so a reused object needs
// Clear first.
ClassSymbolClass* ClassSymbolClass::SetAll(SemanticValueClass* name, ClassSymbolClass* header,
                                           ClassSymbolClass* extendsPart, ClassSymbolClass* implementsPart,
                                           const TokenPositionClass& closingBrace,
                                           const QualifiedNameClass& declaredNamespace) {
    if (name) {
        ClassName = name->Lexeme;
        // The start line is that of the name token and the end line that of the closing brace, so
        // modifiers written on an earlier line are not part of the range.
        LineNumber = name->LineNumber;
    }
    NamespaceName = NamespaceOrGlobal(declaredNamespace);
    if (header) {
        Comment = header->Comment;
        IsAbstract = header->IsAbstract;
        IsFinal = header->IsFinal;
        IsInterface = header->IsInterface;
        IsTrait = header->IsTrait;
    }
    if (extendsPart) {
        ExtendsClassName = extendsPart->ExtendsClassName;
    }
    if (implementsPart) {
        ImplementsList = implementsPart->ImplementsList;
    }
    EndLineNumber = closingBrace.LineNumber;
    return this;
}

// Interface is tested before abstract, so an object with both flags reads as an interface. Final
// and trait do not alter the text; they have to be read from their flags.
icu::UnicodeString ClassSymbolClass::ToSignature() const {
    icu::UnicodeString text;
    if (IsInterface) {
        text = UNICODE_STRING_SIMPLE("interface ");
    } else if (IsAbstract) {
        text = UNICODE_STRING_SIMPLE("abstract class ");
    } else {
        text = UNICODE_STRING_SIMPLE("class ");
    }
    text.append(ClassName);
    if (!ExtendsClassName.isEmpty()) {
        text.append(UNICODE_STRING_SIMPLE(" extends ")).append(ExtendsClassName);
    }
    if (!ImplementsList.empty()) {
        // PHP interfaces list their parents after "extends", so the keyword depends on the flag.
        // With ImplementsList {\A, \B} an interface X gives "interface X extends \A, \B", while a
        // class X gives "class X implements \A, \B".
        text.append(IsInterface ? UNICODE_STRING_SIMPLE(" extends ") : UNICODE_STRING_SIMPLE(" implements "));
        text.append(Join(ImplementsList));
    }
    return text;
}

icu::UnicodeString ClassSymbolClass::ImplementsString() const { return Join(ImplementsList); }

// The inherited statement type is left alone, so a cleared object is still a class declaration and
// can be filled again.
void ClassSymbolClass::Clear() {
    ClassName.remove();
    NamespaceName.remove();
    Comment.remove();
    ExtendsClassName.remove();
    ImplementsList.clear();
    LineNumber = 0;
    EndLineNumber = 0;
    IsAbstract = IsFinal = IsInterface = IsTrait = false;
}

// ---------------------------------------------------------------- parameters

ParametersListClass::~ParametersListClass() = default;

void ParametersListClass::Create() { CreateWithOptionalType(icu::UnicodeString()); }

// A null type means no type hint and is stored as an empty string, the value ToSignature tests
// for.
void ParametersListClass::CreateWithOptionalType(SemanticValueClass* type) {
    CreateWithOptionalType(type ? type->Lexeme : icu::UnicodeString());
}

// Names, Types and Defaults are parallel: index i in all three describes one parameter. They must
// grow together, because Param and ToSignature check only the size of Names before reading the
// others.
void ParametersListClass::CreateWithOptionalType(const icu::UnicodeString& type) {
    Names.push_back(icu::UnicodeString());
    Types.push_back(type);
    Defaults.push_back(icu::UnicodeString());
}

// Fills in the parameter added last, so one of the Create methods has to run first. With an empty
// list or a null name the call does nothing, which also protects the calls to back().
void ParametersListClass::SetName(SemanticValueClass* name, bool isReference, bool hasDefault) {
    if (!name || Names.empty()) {
        return;
    }
    icu::UnicodeString text = name->Lexeme;
    // The reference mark becomes part of the stored name, so Param hands out "&$x" and not "$x".
    // It is inserted into a local copy, leaving the token's own text unchanged.
    if (isReference) {
        text.insert(0, u'&');
    }
    Names.back() = text;
    if (hasDefault) {
        // Only the presence of a default is recorded; the value itself is not available from this
        // list.
        Defaults.back() = UNICODE_STRING_SIMPLE("...");
    }
}

// Adds one complete parameter to the end of the list. Despite the name it does not empty the list
// first; that is the job of Clear.
void ParametersListClass::Init(QualifiedNameClass* typeName, SemanticValueClass* name, bool isReference,
                               bool hasDefault, const ScopeClass& scope,
                               const QualifiedNameClass& declaredNamespace) {
    icu::UnicodeString type;
    if (typeName) {
        icu::UnicodeString written = typeName->ToSignature();
        // A type written as a lone backslash counts as no type. The words array and callable are
        // PHP type keywords, so qualifying them would turn them into class names; any other text
        // is taken as a class and qualified. The comparison is exact, so letter case matters.
        if (written == UNICODE_STRING_SIMPLE("\\")) {
            type.remove();
        } else if (written == UNICODE_STRING_SIMPLE("array") || written == UNICODE_STRING_SIMPLE("callable")) {
            type = written;
        } else {
            type = Qualify(*typeName, scope, declaredNamespace);
        }
    }
    CreateWithOptionalType(type);
    SetName(name, isReference, hasDefault);
}

ParametersListClass* ParametersListClass::Append(QualifiedNameClass* typeName, SemanticValueClass* name,
                                                 bool isReference, bool hasDefault, const ScopeClass& scope,
                                                 const QualifiedNameClass& declaredNamespace) {
    Init(typeName, name, isReference, hasDefault, scope, declaredNamespace);
    return this;
}

void ParametersListClass::Clear() {
    Names.clear();
    Types.clear();
    Defaults.clear();
}

unsigned ParametersListClass::GetCount() const { return static_cast<unsigned>(Names.size()); }

// An index past the end leaves both output strings as the caller passed them, so the caller should
// compare with GetCount or clear them beforehand.
void ParametersListClass::Param(unsigned index, icu::UnicodeString& name, icu::UnicodeString& type) const {
    if (index < Names.size()) {
        name = Names[index];
        type = Types[index];
    }
}

// Types {array, empty}, Names {$a, &$b} and Defaults {empty, ...} give "(array $a, &$b=...)". A
// list without parameters still gives "()", so the result can directly follow a function name.
icu::UnicodeString ParametersListClass::ToSignature() const {
    icu::UnicodeString text(u'(');
    for (size_t i = 0; i < Names.size(); ++i) {
        if (i > 0) {
            text.append(UNICODE_STRING_SIMPLE(", "));
        }
        if (!Types[i].isEmpty()) {
            text.append(Types[i]).append(u' ');
        }
        text.append(Names[i]);
        if (!Defaults[i].isEmpty()) {
            text.append(u'=').append(Defaults[i]);
        }
    }
    text.append(u')');
    return text;
}

// ---------------------------------------------------------------- members

ClassMemberSymbolClass::ClassMemberSymbolClass() : StatementClass(StatementClass::METHOD_DECLARATION) {}

ClassMemberSymbolClass::~ClassMemberSymbolClass() = default;

void ClassMemberSymbolClass::Clear() {
    // The constructor sets the type to METHOD_DECLARATION, so the assignment below would turn a
    // property or function into a method. Saving the type and putting it back limits the reset to
    // the other fields.
    Types type = Type;
    *this = ClassMemberSymbolClass();
    Type = type;
}

// The three visibility setters each write all three flags, so exactly one is true afterwards.
// Setting a flag directly would break that and make ToMethodSignature print two keywords.
void ClassMemberSymbolClass::SetAsPublic() {
    IsPublic = true;
    IsProtected = false;
    IsPrivate = false;
}

void ClassMemberSymbolClass::SetAsProtected() {
    IsPublic = false;
    IsProtected = true;
    IsPrivate = false;
}

void ClassMemberSymbolClass::SetAsPrivate() {
    IsPublic = false;
    IsProtected = false;
    IsPrivate = true;
}

// Adds the comment and tries to derive ReturnType from it. The search covers all comment text
// gathered so far, not just the new piece, and a type found earlier is never replaced.
void ClassMemberSymbolClass::AppendToComment(SemanticValueClass* value, const ScopeClass& scope,
                                             const QualifiedNameClass& declaredNamespace) {
    if (value) {
        Comment.append(value->Comment);
    }
    // An empty comment names no type (most members and accesses have none).
    if (Comment.isEmpty()) {
        return;
    }
    if (ReturnType.isEmpty()) {
        ReturnType = PhpDocTypeFromComment(Comment, false, scope, declaredNamespace);
    }
    // The second lookup, with the flag switched, is a fallback and runs only if the first produced
    // nothing. Swapping the two would change which type wins when a comment satisfies both.
    if (ReturnType.isEmpty()) {
        ReturnType = PhpDocTypeFromComment(Comment, true, scope, declaredNamespace);
    }
}

void ClassMemberSymbolClass::SetNameAndReturnReference(SemanticValueClass* name, bool returnsReference,
                                                       SemanticValueClass* commentSource, const ScopeClass& scope,
                                                       const QualifiedNameClass& declaredNamespace) {
    if (name) {
        MemberName = name->Lexeme;
    }
    ReturnsReference = returnsReference;
    AppendToComment(commentSource, scope, declaredNamespace);
}

// A constant is recorded as a public static member. Its name is stored as written, without the
// dollar sign that MakeVariable adds to properties.
void ClassMemberSymbolClass::SetAsConst(SemanticValueClass* name, SemanticValueClass* commentSource,
                                        const ScopeClass& scope, const QualifiedNameClass& declaredNamespace) {
    SetAsPublic();
    IsStatic = true;
    IsConst = true;
    IsAbstract = false;
    IsFinal = false;
    ReturnsReference = false;
    if (name) {
        MemberName = name->Lexeme;
    }
    AppendToComment(commentSource, scope, declaredNamespace);
}

// Starts a modifier holder from the first modifier; later ones are added with SetModifier. For
// "final protected", Make sees T_FINAL and sets IsFinal, then SetModifier sees T_PROTECTED and
// changes only the visibility. A null modifier sets nothing but the type.
ClassMemberSymbolClass* ClassMemberSymbolClass::Make(SemanticValueClass* modifier, const ScopeClass& scope,
                                                     const QualifiedNameClass& declaredNamespace) {
    Type = StatementClass::METHOD_DECLARATION;
    if (!modifier) {
        return this;
    }
    AppendToComment(modifier, scope, declaredNamespace);
    LineNumber = modifier->LineNumber;
    // These four assignments also clear flags left from earlier use, since at most one can match
    // the token. Visibility is not touched here, so SetModifier is still needed for a first
    // modifier such as T_PUBLIC.
    IsAbstract = modifier->Token == TokenClass::T_ABSTRACT;
    IsFinal = modifier->Token == TokenClass::T_FINAL;
    IsConst = modifier->Token == TokenClass::T_CONST;
    IsStatic = modifier->Token == TokenClass::T_STATIC;
    return SetModifier(modifier);
}

// Only adds to the holder: abstract, final, const and static pile up, while a later visibility
// replaces an earlier one. Other tokens are ignored, and neither the comment nor the line number
// of the modifier is taken.
ClassMemberSymbolClass* ClassMemberSymbolClass::SetModifier(SemanticValueClass* modifier) {
    if (!modifier) {
        return this;
    }
    switch (modifier->Token) {
        case TokenClass::T_PUBLIC: SetAsPublic(); break;
        case TokenClass::T_PROTECTED: SetAsProtected(); break;
        case TokenClass::T_PRIVATE: SetAsPrivate(); break;
        case TokenClass::T_ABSTRACT: IsAbstract = true; break;
        case TokenClass::T_FINAL: IsFinal = true; break;
        case TokenClass::T_CONST: IsConst = true; break;
        case TokenClass::T_STATIC: IsStatic = true; break;
        default: break;
    }
    return this;
}

// The one token supplies name, comment and line number. When the result serves as the holder for
// MakeVariables, its name goes no further, because only flags, comment and return type are copied
// from a holder.
ClassMemberSymbolClass* ClassMemberSymbolClass::MakeAsPublicVariable(SemanticValueClass* varToken,
                                                                     const ScopeClass& scope,
                                                                     const QualifiedNameClass& declaredNamespace) {
    Type = StatementClass::PROPERTY_DECLARATION;
    SetNameAndReturnReference(varToken, false, varToken, scope, declaredNamespace);
    SetAsPublic();
    if (varToken) {
        LineNumber = varToken->LineNumber;
    }
    return this;
}

// Makes a body holder whose statements and positions are read by MakeMethod. The type is not set
// here, so this object is not meant to be told apart by it.
ClassMemberSymbolClass* ClassMemberSymbolClass::MakeBody(StatementListClass* statements,
                                                         const TokenPositionClass& start,
                                                         const TokenPositionClass& end) {
    if (statements) {
        Statements = *statements;
    }
    StartingPos = start.Pos;
    EndingPos = end.Pos;
    return this;
}

ClassMemberSymbolClass* ClassMemberSymbolClass::MakeFunction(SemanticValueClass* name, bool returnsReference,
                                                             SemanticValueClass* commentSource,
                                                             ParametersListClass* parameters,
                                                             const TokenPositionClass& start,
                                                             const TokenPositionClass& end, const ScopeClass& scope,
                                                             const QualifiedNameClass& declaredNamespace,
                                                             bool hasVariableArguments) {
    Type = StatementClass::FUNCTION_DECLARATION;
    SetNameAndReturnReference(name, returnsReference, commentSource, scope, declaredNamespace);
    NamespaceName = declaredNamespace.ToSignature();
    ClassName = scope.ClassName;
    if (parameters) {
        Parameters = *parameters;
    }
    if (name) {
        LineNumber = name->LineNumber;
    }
    StartingPos = start.Pos;
    EndingPos = end.Pos;
    HasVariableArguments = hasVariableArguments;
    return this;
}

// The flags a holder hands over besides visibility. Visibility is applied by the
// callers in the order public, protected, private, so the last one set wins.
void ClassMemberSymbolClass::CopyModifiersFrom(const ClassMemberSymbolClass& holder) {
    // Plain assignment, so a flag that the receiver had and the holder lacks is cleared.
    IsAbstract = holder.IsAbstract;
    IsFinal = holder.IsFinal;
    IsConst = holder.IsConst;
    IsStatic = holder.IsStatic;
}

ClassMemberSymbolClass* ClassMemberSymbolClass::MakeMethod(SemanticValueClass* name,
                                                           ClassMemberSymbolClass* modifiers, bool returnsReference,
                                                           SemanticValueClass* commentSource,
                                                           ParametersListClass* parameters,
                                                           ClassMemberSymbolClass* body, const ScopeClass& scope,
                                                           const QualifiedNameClass& declaredNamespace,
                                                           bool hasVariableArguments) {
    Type = StatementClass::METHOD_DECLARATION;
    SetNameAndReturnReference(name, returnsReference, commentSource, scope, declaredNamespace);
    NamespaceName = NamespaceOrGlobal(declaredNamespace);
    ClassName = scope.ClassName;
    if (parameters) {
        Parameters = *parameters;
    }
    if (modifiers) {
        CopyModifiersFrom(*modifiers);
        // The comment and type found through commentSource take precedence; those of the modifiers
        // only fill a gap. If both carry a comment, the one on the modifiers is dropped, unlike in
        // MakeVariables, which appends it.
        if (Comment.isEmpty() && !modifiers->Comment.isEmpty()) {
            Comment.append(modifiers->Comment);
        }
        if (ReturnType.isEmpty() && !modifiers->ReturnType.isEmpty()) {
            ReturnType = modifiers->ReturnType;
        }
        if (modifiers->IsPublic) SetAsPublic();
        if (modifiers->IsProtected) SetAsProtected();
        if (modifiers->IsPrivate) SetAsPrivate();
    }
    if (body) {
        Statements.PushAll(&body->Statements);
        StartingPos = body->StartingPos;
        EndingPos = body->EndingPos;
    }
    if (name) {
        LineNumber = name->LineNumber;
    }
    HasVariableArguments = hasVariableArguments;
    return this;
}

ClassMemberSymbolClass* ClassMemberSymbolClass::MakeVariable(SemanticValueClass* name,
                                                             SemanticValueClass* commentSource, bool isConst,
                                                             int lineNumber, const ScopeClass& scope,
                                                             const QualifiedNameClass& declaredNamespace) {
    Type = StatementClass::PROPERTY_DECLARATION;
    if (isConst) {
        SetAsConst(name, commentSource, scope, declaredNamespace);
    } else {
        SetNameAndReturnReference(name, false, commentSource, scope, declaredNamespace);
        // Property names are kept with a leading dollar sign: "count" becomes "$count" and
        // "$count" stays as it is. The isEmpty test comes first so that charAt is not asked for a
        // character of an empty name.
        if (name && !name->Lexeme.isEmpty() && name->Lexeme.charAt(0) != kDollar) {
            MemberName = icu::UnicodeString(kDollar).append(name->Lexeme);
        }
    }
    NamespaceName = NamespaceOrGlobal(declaredNamespace);
    ClassName = scope.ClassName;
    // Public is only the starting value; MakeVariables replaces it if the modifiers name another
    // visibility.
    SetAsPublic();
    LineNumber = lineNumber;
    if (name) {
        // Uses the lexeme as written, so an added dollar sign does not count. A name at position
        // 10 with 3 UTF-16 units ends at 13.
        EndingPos = name->Pos + name->Lexeme.length();
    }
    return this;
}

// Applies one modifier holder to every property of a declaration such as "private $a, $b",
// changing the list in place and returning the same pointer. If either argument is null, nothing
// is changed.
StatementListClass* ClassMemberSymbolClass::MakeVariables(StatementListClass* properties,
                                                          ClassMemberSymbolClass* modifiers, const ScopeClass&,
                                                          const QualifiedNameClass&) {
    if (!properties || !modifiers) {
        return properties;
    }
    for (unsigned i = 0; i < properties->Size(); ++i) {
        // The cast below is not checked at run time, so entries of another type have to be skipped
        // before it.
        if (properties->TypeAt(i) != StatementClass::PROPERTY_DECLARATION) {
            continue;
        }
        ClassMemberSymbolClass* property = static_cast<ClassMemberSymbolClass*>(properties->At(i));
        property->CopyModifiersFrom(*modifiers);
        property->Comment.append(modifiers->Comment);
        if (property->ReturnType.isEmpty() && !modifiers->ReturnType.isEmpty()) {
            property->ReturnType = modifiers->ReturnType;
        }
        if (modifiers->IsPublic) property->SetAsPublic();
        if (modifiers->IsProtected) property->SetAsProtected();
        if (modifiers->IsPrivate) property->SetAsPrivate();
    }
    return properties;
}

// The caller supplies the parameter text, so it can pass Parameters.ToSignature() or something
// else. Modifiers come in a fixed order, not the order of the source: a protected static member
// find returning by reference, with "($id)", gives "protected static function& find($id)".
icu::UnicodeString ClassMemberSymbolClass::ToMethodSignature(const icu::UnicodeString& parametersText) const {
    icu::UnicodeString text;
    if (IsPublic) text.append(UNICODE_STRING_SIMPLE("public "));
    if (IsProtected) text.append(UNICODE_STRING_SIMPLE("protected "));
    if (IsPrivate) text.append(UNICODE_STRING_SIMPLE("private "));
    if (IsStatic) text.append(UNICODE_STRING_SIMPLE("static "));
    if (IsAbstract) text.append(UNICODE_STRING_SIMPLE("abstract "));
    if (IsFinal) text.append(UNICODE_STRING_SIMPLE("final "));
    text.append(ReturnsReference ? UNICODE_STRING_SIMPLE("function& ") : UNICODE_STRING_SIMPLE("function "));
    text.append(MemberName).append(parametersText);
    return text;
}

icu::UnicodeString ClassMemberSymbolClass::GetComment() const { return Comment; }

icu::UnicodeString ClassMemberSymbolClass::GetReturnType() const { return ReturnType; }

}  // namespace dabrin
