// The full grammars' declaration nodes: qualified names, namespace
// declarations and imports, constants, classes, members, parameter lists and
// trait adaptations.

#include "parser/full_parser_observer.h"

#include <dabrin/phpdoc.h>
#include <dabrin/token.h>

#include <set>

namespace dabrin {

namespace {

// A null token gives a default-constructed position, so callers can pass on an absent brace or
// keyword without a test of their own.
TokenPositionClass PositionOf(const SemanticValueClass* token) {
    return token ? TokenPositionClass(token->Token, token->Pos, token->LineNumber) : TokenPositionClass();
}

// Pooled names live on the value stack only, while the input is open, so a
// segment shares the token's text instead of copying it; a node never keeps a
// name itself, only texts copied from it (FullyQualify, ToSignature).
// Otherwise as QualifiedNameClass::AppendName.
void AppendSharedSegment(QualifiedNameClass& name, const SemanticValueClass& token) {
    // Must be read before emplace_back, after which Names is no longer empty and a leading
    // backslash would go unnoticed.
    const bool first = name.Names.empty();
    icu::UnicodeString& segment = name.Names.emplace_back();
    // Unlike plain assignment, fastCopyFrom also shares a buffer that the source merely aliases,
    // so that text has to outlive the name.
    segment.fastCopyFrom(token.Lexeme);
    if (first) {
        // Just the first segment is tested: "\Foo" gives IsAbsolute true and the segment "Foo",
        // while "Foo" stays relative. A later segment is stored as it comes.
        name.IsAbsolute = segment.length() > 0 && segment.charAt(0) == u'\\';
        if (name.IsAbsolute) {
            // Changes this string alone; the token's Lexeme keeps its backslash although both
            // shared the text until now.
            segment.remove(0, 1);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- names

// QualifiedNameClass::Init on a pooled name (emptied, without comment).
QualifiedNameClass* FullParserObserverClass::QualifiedNameCreate(SemanticValueClass* token) {
    // With a null token the result is a name without segments, not a null pointer.
    QualifiedNameClass* name = NewName();
    if (token) {
        if (!token->Comment.isEmpty()) name->Comment = token->Comment;
        AppendSharedSegment(*name, *token);
        // The place is that of the first token. NamespaceNameAppend leaves it alone, so a name
        // spread over several lines reports the line where it begins.
        name->LineNumber = token->LineNumber;
        name->Pos = token->Pos;
    }
    return name;
}

// Starts a name that NamespaceNameAppend extends: tokens A, B and C end up as the three segments
// A, B, C of one object.
QualifiedNameClass* FullParserObserverClass::NamespaceNameMake(SemanticValueClass* token) {
    return QualifiedNameCreate(token);
}

// Comes from the pool, so it is not registered in AstItems and no node may point at it.
QualifiedNameClass* FullParserObserverClass::QualifiedNameNil() { return NewName(); }

QualifiedNameClass* FullParserObserverClass::QualifiedNameStatic(SemanticValueClass* keyword) {
    QualifiedNameClass* name = NewName();
    // Pushed directly rather than through AppendSharedSegment: there is no token text to share and
    // no leading backslash to look for.
    name->Names.emplace_back(UNICODE_STRING_SIMPLE("static"));
    if (keyword) {
        name->LineNumber = keyword->LineNumber;
        name->Pos = keyword->Pos;
    }
    return name;
}

// Extends the name in place and returns the same pointer; a null token leaves it as it was. On a
// name still without segments, this token counts as the first and may make it absolute.
QualifiedNameClass* FullParserObserverClass::NamespaceNameAppend(QualifiedNameClass* name, SemanticValueClass* token) {
    if (token) AppendSharedSegment(*name, *token);
    return name;
}

QualifiedNameClass* FullParserObserverClass::QualifiedNameMakeAbsolute(QualifiedNameClass* name) {
    return name->MakeAbsolute();
}

QualifiedNameClass* FullParserObserverClass::QualifiedNameMakeFromDeclaredNamespace(QualifiedNameClass* name) {
    // Uses the namespace in force at this moment, so SetDeclaredNamespace must already have run
    // for the enclosing declaration. The name is changed in place.
    name->PrependNamespace(DeclaredNamespace);
    return name;
}

// ---------------------------------------------------------------- namespaces and imports

StatementListClass* FullParserObserverClass::NamespaceDeclarationFound(QualifiedNameClass* name,
                                                                       SemanticValueClass* keyword) {
    NamespaceDeclarationClass* declaration = Own(new (Arena) NamespaceDeclarationClass());
    // The node keeps the text, not the name, because the pooled name is reused once the value
    // stack drops it. DeclaredNamespace is not touched here; SetDeclaredNamespace is the operation
    // for that.
    declaration->NamespaceName = name->ToSignature();
    declaration->StartingPos = keyword->Pos;
    return InList(declaration);
}

StatementListClass* FullParserObserverClass::NamespaceGlobalDeclarationFound(SemanticValueClass* keyword) {
    NamespaceDeclarationClass* declaration = Own(new (Arena) NamespaceDeclarationClass());
    // No name is set on this node. A null keyword is accepted here, unlike in
    // NamespaceDeclarationFound, because PositionOf turns it into a default position.
    declaration->Init(PositionOf(keyword));
    return InList(declaration);
}

StatementListClass* FullParserObserverClass::NamespaceUse(QualifiedNameClass* name) {
    // PHP reads imported names from the global namespace, with or without a leading backslash.
    // This comes first so that both the node and the scope's alias table get the absolute form.
    name->MakeAbsolute();
    NamespaceUseClass* use = Own(new (Arena) NamespaceUseClass());
    // An empty alias argument means that none was written; Set returns the alias to use instead,
    // and that same text is registered in the scope below.
    const icu::UnicodeString alias = use->Set(name, icu::UnicodeString());
    use->LineNumber = name->LineNumber;
    // The alias is registered during the parse, so declarations read later are built with it. Edit
    // copies a scope that nodes already share, which keeps this import out of the nodes made
    // before it.
    Scope.Edit().AddNamespaceAlias(name->ToSignature(), alias);
    return InList(use);
}

// Needs no work of its own, since NamespaceUse makes every name absolute anyway.
StatementListClass* FullParserObserverClass::NamespaceUseAbsolute(QualifiedNameClass* name) {
    return NamespaceUse(name);
}

StatementListClass* FullParserObserverClass::NamespaceUseAlias(QualifiedNameClass* name, SemanticValueClass* alias) {
    name->MakeAbsolute();
    NamespaceUseClass* use = Own(new (Arena) NamespaceUseClass());
    // Without an alias token the node still goes into the list, but with no name set and nothing
    // added to the scope.
    if (alias) {
        use->Set(name, alias->Lexeme);
        use->LineNumber = name->LineNumber;
        // For "use A\B as C" the scope maps C to the signature of the absolute A\B. The node and
        // the scope are given the same alias text.
        Scope.Edit().AddNamespaceAlias(name->ToSignature(), alias->Lexeme);
    }
    return InList(use);
}

StatementListClass* FullParserObserverClass::NamespaceUseAbsoluteAlias(QualifiedNameClass* name,
                                                                       SemanticValueClass* alias) {
    return NamespaceUseAlias(name, alias);
}

StatementListClass* FullParserObserverClass::NamespaceUseSetStartingPos(StatementListClass* list,
                                                                        SemanticValueClass* useKeyword) {
    for (unsigned i = 0; i < list->Size(); ++i) {
        if (list->TypeAt(i) == StatementClass::NAMESPACE_USE) {
            NamespaceUseClass* use = static_cast<NamespaceUseClass*>(list->At(i));
            use->LineNumber = useKeyword->LineNumber;
            use->StartingPos = useKeyword->Pos;
        }
    }
    return list;
}

StatementListClass* FullParserObserverClass::ConstantMake(SemanticValueClass* name, int line) {
    ConstantStatementClass* constant = Own(new (Arena) ConstantStatementClass());
    // The declared namespace is passed as it stands now, so a constant has to be made before a
    // following namespace declaration changes it.
    constant->Init(name, line, DeclaredNamespace);
    return InList(constant);
}

// ---------------------------------------------------------------- classes

ClassSymbolClass* FullParserObserverClass::ClassSymbolStart(SemanticValueClass* keyword, bool isAbstract,
                                                            bool isFinal, bool isInterface, bool isTrait) {
    // A class is gathered in parts: this holder carries the flags, others carry the extends and
    // implements names, and ClassSymbolMake combines them. The holders are registered in AstItems
    // too, so they are freed with the rest although they enter no statement list.
    return Own(new (Arena) ClassSymbolClass())->SetFlags(keyword, isAbstract, isFinal, isInterface, isTrait);
}

ClassSymbolClass* FullParserObserverClass::ClassSymbolExtends(QualifiedNameClass* name) {
    // The current scope and namespace go along with the name, so imports made up to this point are
    // the ones that count.
    return Own(new (Arena) ClassSymbolClass())->SetExtends(name, Scope, DeclaredNamespace);
}

ClassSymbolClass* FullParserObserverClass::ClassSymbolAddToImplements(QualifiedNameClass* name) {
    return Own(new (Arena) ClassSymbolClass())->AddToImplements(name, Scope, DeclaredNamespace);
}

ClassSymbolClass* FullParserObserverClass::ClassSymbolAddToImplements(ClassSymbolClass* holder,
                                                                      QualifiedNameClass* name) {
    // Adds to the holder that the one-argument form made: for "implements A, B" that form takes A
    // and this one adds B to the same node.
    return holder->AddToImplements(name, Scope, DeclaredNamespace);
}

StatementListClass* FullParserObserverClass::ClassSymbolMake(SemanticValueClass* name, ClassSymbolClass* start,
                                                             ClassSymbolClass* extends, ClassSymbolClass* implements,
                                                             SemanticValueClass* closingBrace) {
    ClassSymbolClass* cls = Own(new (Arena) ClassSymbolClass());
    cls->SetAll(name, start, extends, implements, PositionOf(closingBrace), DeclaredNamespace);
    // The declared namespace as it is: empty in the global namespace.
    cls->NamespaceName = DeclaredNamespace.ToSignature();
    // The class symbol is the first entry of a new list; ClassDeclarationMake relies on finding it
    // at index 0.
    return InList(cls);
}

void FullParserObserverClass::CreateMagicMethodsAndProperties(StatementListClass* list, ClassSymbolClass* cls) {
    // AstItems is passed along with the list because the members made from the doc comment need an
    // owner as well as a place in the tree.
    PhpDocAddMagicMembers(AstItems, list, Scope, DeclaredNamespace, cls->Comment);
}

// The order of the steps fixes the order of the result: class symbol, members from the doc
// comment, written body, and last the properties found in assignments, which were appended to the
// body before the merge.
StatementListClass* FullParserObserverClass::ClassDeclarationMake(SemanticValueClass* name, ClassSymbolClass* start,
                                                                  ClassSymbolClass* extends,
                                                                  ClassSymbolClass* implements,
                                                                  StatementListClass* body,
                                                                  SemanticValueClass* closingBrace) {
    StatementListClass* list = ClassSymbolMake(name, start, extends, implements, closingBrace);
    // Has to come before SetCurrentClassName(nullptr), since the new properties take their class
    // name from the scope, and before the merge, since they are added to body.
    DeclareAssignedPropertiesFromAssignments(body);
    CreateMagicMethodsAndProperties(list, static_cast<ClassSymbolClass*>(list->At(0)));
    StatementListMerge(list, body);
    SetCurrentClassName(nullptr);
    return list;
}

// Unlike a class, an interface gets neither properties from assignments nor members from its doc
// comment: just the symbol followed by the body.
StatementListClass* FullParserObserverClass::InterfaceDeclarationMake(SemanticValueClass* name,
                                                                      ClassSymbolClass* start,
                                                                      ClassSymbolClass* extends,
                                                                      StatementListClass* body,
                                                                      SemanticValueClass* closingBrace) {
    // An interface's "extends" list is its implements part.
    StatementListClass* list = ClassSymbolMake(name, start, nullptr, extends, closingBrace);
    StatementListMerge(list, body);
    SetCurrentClassName(nullptr);
    return list;
}

namespace {

// A "$this->name" destination: two links, "$this" first, no call. A member
// named by an expression ("$this->{$e}") has no name and declares nothing.
bool AssignsThisProperty(const StatementClass* statement, icu::UnicodeString& property) {
    // The type tests here and below guard the static_casts: the statement must be an expression,
    // and the expression an assignment, before Destination may be read.
    if (statement->Type != StatementClass::EXPRESSION) {
        return false;
    }
    const ExpressionClass* expression = static_cast<const ExpressionClass*>(statement);
    if (expression->ExpressionType != ExpressionClass::ASSIGNMENT) {
        return false;
    }
    const std::vector<VariablePropertyClass>& chain =
        static_cast<const AssignmentExpressionClass*>(expression)->Destination.ChainList;
    // "$this->a = 1" has the links "$this" and "a" and passes. "$this->a->b = 1" has three links
    // and is refused, as it assigns to a property of another object.
    if (chain.size() != 2 || chain[0].Name != UNICODE_STRING_SIMPLE("$this") || chain[0].IsFunction ||
        chain[1].IsFunction || chain[1].Name.isEmpty()) {
        return false;
    }
    // The link's name has no "$", while declared properties are recorded with it. Adding it turns
    // "a" into "$a", so that the two can be compared in one set.
    property = icu::UnicodeString(u'$').append(chain[1].Name);
    return true;
}

void CollectPropertyNames(const StatementListClass& list, std::set<icu::UnicodeString>& names) {
    for (unsigned i = 0; i < list.Size(); ++i) {
        if (list.TypeAt(i) == StatementClass::PROPERTY_DECLARATION) {
            names.insert(static_cast<ClassMemberSymbolClass*>(list.At(i))->MemberName);
        }
    }
}

}  // namespace

// Works in two passes: first it collects the declared names from the body and the methods, then it
// looks for assignments to names not among them. A property declared below the method that assigns
// it is therefore not declared twice.
void FullParserObserverClass::DeclareAssignedPropertiesFromAssignments(StatementListClass* body) {
    if (!body || body->Size() == 0) {
        return;
    }
    std::set<icu::UnicodeString> known;
    // The body itself is searched first, then the methods in source order, which decides whose
    // assignment gives a property its line number.
    std::vector<const StatementListClass*> searched{body};
    CollectPropertyNames(*body, known);
    for (unsigned i = 0; i < body->Size(); ++i) {
        if (body->TypeAt(i) == StatementClass::METHOD_DECLARATION) {
            const StatementListClass& statements = static_cast<ClassMemberSymbolClass*>(body->At(i))->Statements;
            CollectPropertyNames(statements, known);
            searched.push_back(&statements);
        }
    }
    // Collected apart because body is one of the lists being searched; pushing into it at once
    // would change a list during its own walk.
    std::vector<ClassMemberSymbolClass*> found;
    for (const StatementListClass* list : searched) {
        for (unsigned i = 0; i < list->Size(); ++i) {
            icu::UnicodeString property;
            // The insert both tests and records, so the first assignment wins. With $a declared
            // and assignments to a, b and b again, one member results: $b, with the line of its
            // first assignment.
            if (!AssignsThisProperty(list->At(i), property) || !known.insert(property).second) {
                continue;
            }
            // MakeVariable expects tokens, so local ones stand in: this one carries the name, and
            // the empty one below means that the member has no doc comment.
            SemanticValueClass token;
            token.Lexeme = property;
            SemanticValueClass noComment;
            const ScopeClass scope(Scope);
            ClassMemberSymbolClass* member = Own(new (Arena) ClassMemberSymbolClass());
            // The false says that this is no constant; the line is that of the assignment, there
            // being no declaration to point to.
            member->MakeVariable(&token, &noComment, false, static_cast<ExpressionClass*>(list->At(i))->LineNumber,
                                 scope, DeclaredNamespace);
            // The scope still names the enclosing class here, because ClassDeclarationMake leaves
            // it later.
            member->ClassName = Scope->ClassName;
            found.push_back(member);
        }
    }
    for (ClassMemberSymbolClass* member : found) {
        body->Push(member);
    }
}

// ---------------------------------------------------------------- members

ClassMemberSymbolClass* FullParserObserverClass::ClassMemberSymbolMake(SemanticValueClass* modifier) {
    // Makes a holder for modifiers, not a finished member. For "public static" it starts with the
    // first modifier, and ClassMemberSymbolSetModifier adds the second to the same node.
    return Own(new (Arena) ClassMemberSymbolClass())->Make(modifier, Scope, DeclaredNamespace);
}

ClassMemberSymbolClass* FullParserObserverClass::ClassMemberSymbolSetModifier(ClassMemberSymbolClass* member,
                                                                              SemanticValueClass* modifier) {
    return member->SetModifier(modifier);
}

ClassMemberSymbolClass* FullParserObserverClass::ClassMemberSymbolMakeAsPublicVariable(
    SemanticValueClass* varKeyword) {
    // In PHP "var" is an older spelling of "public", so this holder needs no further modifier for
    // its visibility.
    return Own(new (Arena) ClassMemberSymbolClass())->MakeAsPublicVariable(varKeyword, Scope, DeclaredNamespace);
}

StatementListClass* FullParserObserverClass::ClassMemberSymbolMakeVariable(SemanticValueClass* name,
                                                                           SemanticValueClass* commentSource,
                                                                           bool isConst, int line) {
    ClassMemberSymbolClass* member = Own(new (Arena) ClassMemberSymbolClass());
    member->MakeVariable(name, commentSource, isConst, line, Scope, DeclaredNamespace);
    // The member has no modifiers yet. Each name of a declaration such as "private $a, $b" is made
    // alone, and ClassMemberSymbolMakeVariables is given the whole list with the shared modifiers.
    return InList(member);
}

StatementListClass* FullParserObserverClass::ClassMemberSymbolMakeVariables(StatementListClass* list,
                                                                            ClassMemberSymbolClass* modifiers) {
    return ClassMemberSymbolClass::MakeVariables(list, modifiers, Scope, DeclaredNamespace);
}

ClassMemberSymbolClass* FullParserObserverClass::ClassMemberMakeBody(StatementListClass* statements,
                                                                     SemanticValueClass* open,
                                                                     SemanticValueClass* close) {
    // Another holder: it keeps the statements and the brace positions together until
    // ClassMemberSymbolMakeMethod combines them with name, modifiers and parameters. Null braces
    // give default positions.
    return Own(new (Arena) ClassMemberSymbolClass())->MakeBody(statements, PositionOf(open), PositionOf(close));
}

StatementListClass* FullParserObserverClass::ClassMemberSymbolMakeMethod(SemanticValueClass* name,
                                                                         ClassMemberSymbolClass* modifiers,
                                                                         bool returnsReference,
                                                                         SemanticValueClass* functionKeyword,
                                                                         ParametersListClass* params,
                                                                         ClassMemberSymbolClass* body) {
    // Worked out before MakeMethod is handed the body, so the answer does not depend on what that
    // call does with the statements. The body must not be null.
    const bool variableArguments = HasVariableArguments(&body->Statements);
    ClassMemberSymbolClass* method = Own(new (Arena) ClassMemberSymbolClass());
    method->MakeMethod(name, modifiers, returnsReference, functionKeyword, params, body, Scope, DeclaredNamespace,
                       variableArguments);
    return InList(method);
}

StatementListClass* FullParserObserverClass::ClassMemberSymbolMakeFunction(
    SemanticValueClass* name, bool returnsReference, SemanticValueClass* functionKeyword,
    ParametersListClass* params, StatementListClass* statements, SemanticValueClass* open,
    SemanticValueClass* close) {
    const bool variableArguments = HasVariableArguments(statements);
    ClassMemberSymbolClass* function = Own(new (Arena) ClassMemberSymbolClass());
    function->MakeFunction(name, returnsReference, functionKeyword, params, PositionOf(open), PositionOf(close),
                           Scope, DeclaredNamespace, variableArguments);
    // MakeFunction is not given the statements, unlike MakeMethod, which receives them inside the
    // body holder. The function needs its own list, as the one passed in is pooled and will be
    // reused.
    function->Statements.PushAll(statements);
    return InList(function);
}

StatementListClass* FullParserObserverClass::MethodDeclarationMake(SemanticValueClass* name,
                                                                   ClassMemberSymbolClass* modifiers,
                                                                   bool returnsReference,
                                                                   SemanticValueClass* functionKeyword,
                                                                   ParametersListClass* params,
                                                                   ClassMemberSymbolClass* body) {
    StatementListClass* list = ClassMemberSymbolMakeMethod(name, modifiers, returnsReference, functionKeyword,
                                                           params, body);
    // Left only after the method is built, since MakeMethod receives the scope and should see it
    // with this method still current.
    SetCurrentMemberName(nullptr);
    return list;
}

StatementListClass* FullParserObserverClass::FunctionDeclarationMake(SemanticValueClass* name,
                                                                     bool returnsReference,
                                                                     SemanticValueClass* functionKeyword,
                                                                     ParametersListClass* params,
                                                                     StatementListClass* statements,
                                                                     SemanticValueClass* open,
                                                                     SemanticValueClass* close) {
    StatementListClass* list = ClassMemberSymbolMakeFunction(name, returnsReference, functionKeyword, params,
                                                             statements, open, close);
    // As with methods, the name is cleared last; otherwise the code after the function would still
    // count as part of it.
    SetCurrentMemberName(nullptr);
    return list;
}

// ---------------------------------------------------------------- parameters

ParametersListClass* FullParserObserverClass::ParametersListCreate(QualifiedNameClass* type, SemanticValueClass* name,
                                                                   bool isReference, bool hasDefault) {
    // The first parameter takes the same path as later ones. Of a default value just its presence
    // is passed on, not the expression.
    return ParametersListAppend(ParametersListNil(), type, name, isReference, hasDefault);
}

ParametersListClass* FullParserObserverClass::ParametersListAppend(ParametersListClass* list,
                                                                   QualifiedNameClass* type,
                                                                   SemanticValueClass* name, bool isReference,
                                                                   bool hasDefault) {
    return list->Append(type, name, isReference, hasDefault, Scope, DeclaredNamespace);
}

// Registered in AstItems and not pooled, unlike a statement list. A function without parameters
// gets this empty list instead of null.
ParametersListClass* FullParserObserverClass::ParametersListNil() { return Own(new (Arena) ParametersListClass()); }

// ---------------------------------------------------------------- traits

TraitUseClass* FullParserObserverClass::TraitUseStart(QualifiedNameClass* name) {
    return Own(new (Arena) TraitUseClass())->AppendUse(name, Scope, DeclaredNamespace);
}

TraitUseClass* FullParserObserverClass::TraitUseAppend(TraitUseClass* use, QualifiedNameClass* name) {
    // "use A, B;" yields one node holding both traits; TraitUseStart makes it and this adds to it.
    return use->AppendUse(name, Scope, DeclaredNamespace);
}

TraitAliasClass* FullParserObserverClass::TraitAliasMakeMethodReferenceList(QualifiedNameClass* trait,
                                                                            SemanticValueClass* method) {
    TraitAliasClass* alias = Own(new (Arena) TraitAliasClass());
    // For "A::foo" the trait is A. For a plain "foo" the other overload passes null, which is the
    // one case where trait is missing.
    alias->SetMethodReference(method, trait, Scope, DeclaredNamespace);
    return alias;
}

TraitAliasClass* FullParserObserverClass::TraitAliasMakeMethodReferenceList(SemanticValueClass* method) {
    return TraitAliasMakeMethodReferenceList(nullptr, method);
}

TraitAliasClass* FullParserObserverClass::TraitAliasMake(TraitAliasClass* reference,
                                                         ClassMemberSymbolClass* modifiers) {
    // The names are copied into a new node; the reference served merely to carry them and does not
    // enter the list.
    TraitAliasClass* alias = Own(new (Arena) TraitAliasClass());
    alias->TraitUsedClassName = reference->TraitUsedClassName;
    alias->TraitMethodName = reference->TraitMethodName;
    // Without modifiers, or with none that sets access, Visibility keeps its initial value. That
    // is the case of "foo as bar", which renames and leaves access alone.
    if (modifiers) {
        if (modifiers->IsPublic) {
            alias->Visibility = TokenClass::PUBLIC;
        } else if (modifiers->IsProtected) {
            alias->Visibility = TokenClass::PROTECTED;
        } else if (modifiers->IsPrivate) {
            alias->Visibility = TokenClass::PRIVATE;
        }
    }
    return alias;
}

TraitAliasClass* FullParserObserverClass::TraitAliasMake(TraitAliasClass* reference,
                                                         ClassMemberSymbolClass* modifiers,
                                                         SemanticValueClass* alias) {
    // "foo as protected bar" gets its visibility from the shorter form and then the alias bar on
    // the same node.
    return TraitAliasMake(reference, modifiers)->SetAlias(alias);
}

TraitInsteadOfClass* FullParserObserverClass::TraitInsteadOfMakeReferenceList(QualifiedNameClass* name) {
    return Own(new (Arena) TraitInsteadOfClass())->AppendInsteadOf(name, Scope, DeclaredNamespace);
}

TraitInsteadOfClass* FullParserObserverClass::TraitInsteadOfAppendReferenceList(TraitInsteadOfClass* holder,
                                                                                QualifiedNameClass* name) {
    // Collects the excluded traits in one holder: for "A::foo insteadof B, C" it ends up with B
    // and C.
    return holder->AppendInsteadOf(name, Scope, DeclaredNamespace);
}

TraitInsteadOfClass* FullParserObserverClass::TraitInsteadOfMake(TraitAliasClass* reference,
                                                                 TraitInsteadOfClass* list) {
    TraitInsteadOfClass* rule = Own(new (Arena) TraitInsteadOfClass())->SetMethodReference(reference);
    // The rule joins two holders: the chosen method comes from the reference, the excluded traits
    // from the list. Both are copied, so neither holder enters the tree.
    rule->InsteadOf = list->InsteadOf;
    return rule;
}

// Stamps the namespace and class on the nodes, which their builders above did not do. It must run
// while the class is still current, before SetCurrentClassName(nullptr). An empty adaptation list
// is fine, a null one is not.
StatementListClass* FullParserObserverClass::TraitUseMake(TraitUseClass* use, StatementListClass* adaptations) {
    const icu::UnicodeString namespaceName = DeclaredNamespace.ToSignature();
    StatementListClass* list = StatementListMake();
    use->NamespaceName = namespaceName;
    use->ClassName = Scope->ClassName;
    // The trait use comes first and its adaptations follow in source order.
    list->Push(use);
    for (unsigned i = 0; i < adaptations->Size(); ++i) {
        StatementClass* statement = adaptations->At(i);
        // Entries that are neither an alias nor an insteadof rule are not carried over into the
        // new list.
        if (statement->Type == StatementClass::TRAIT_ALIAS) {
            TraitAliasClass* alias = static_cast<TraitAliasClass*>(statement);
            alias->NamespaceName = namespaceName;
            alias->ClassName = Scope->ClassName;
            list->Push(alias);
        } else if (statement->Type == StatementClass::TRAIT_INSTEADOF) {
            TraitInsteadOfClass* rule = static_cast<TraitInsteadOfClass*>(statement);
            rule->NamespaceName = namespaceName;
            rule->ClassName = Scope->ClassName;
            list->Push(rule);
        }
    }
    return list;
}

}  // namespace dabrin
