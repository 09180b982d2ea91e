// The builders behind the symbols-only grammars' actions. A statement-level
// value is a list or null: null and an empty list mean the same (the list
// operations skip null), so the builders make a list only when something goes
// into it. Lists are values of one grammar symbol each, so a builder may grow
// a list it was given instead of copying it.
#include "parser/symbol_parser_observer.h"

#include <dabrin/token.h>

#include <algorithm>

#include <unicode/uchar.h>

namespace dabrin {

namespace {

// The length units at text equal word (lower-case ASCII) under Unicode case
// folding, for text that holds a unit past ASCII.
__attribute__((noinline)) bool EqualsFoldedPastAscii(const UChar* text, int32_t length, const char16_t* word) {
    return icu::UnicodeString(false, text, length).caseCompare(icu::UnicodeString(word), U_FOLD_CASE_DEFAULT) == 0;
}

// The length units at text equal word (lower-case ASCII) under Unicode case
// folding. ASCII folds by A-Z alone, so ICU's folding is needed only from the
// first other character on; a differing ASCII character before that settles
// it. Inlined: the actions ask it of most names and variables, and the first
// unit mostly settles it.
__attribute__((always_inline)) inline bool EqualsFolded(const UChar* units, int32_t length, const char16_t* word) {
    const char16_t* p = word;
    for (int32_t i = 0; i < length; ++i, ++p) {
        char16_t c = units[i];
        if (c >= 0x80) return EqualsFoldedPastAscii(units, length, word);
        if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c - 'A' + 'a');
        if (*p == 0 || c != *p) return false;
    }
    return *p == 0;
}

__attribute__((always_inline)) inline bool EqualsFolded(const icu::UnicodeString& text, const char16_t* word) {
    const char16_t* units = text.getBuffer();
    return EqualsFolded(units, units ? text.length() : 0, word);
}

// name is one unqualified segment equal to word, ignoring case.
bool IsPlainName(const QualifiedNameClass* name, const char16_t* word) {
    return name && !name->IsAbsolute && name->Names.size() == 1 && EqualsFolded(name->Names[0], word);
}


// Hands the entries of a finished parameter list to the member that declares
// them instead of copying them: the list is the value of one grammar symbol,
// which nothing reads after the declaration.
void TakeParameters(ClassMemberSymbolClass& member, ParametersListClass* parameters) {
    if (!parameters) return;
    member.Parameters.Names.swap(parameters->Names);
    member.Parameters.Types.swap(parameters->Types);
    member.Parameters.Defaults.swap(parameters->Defaults);
}

// The tree's member builders copy the doc comments they take in (with
// Comment.append); in the symbols scan a comment is text of the input, open
// while the parse's nodes live, so the builders below are handed it as an
// alias instead, with the same outcome.

// Hides a comment for the length of a builder call (null or empty: none);
// Text is what it held.
class CommentHideClass {
public:
    explicit CommentHideClass(icu::UnicodeString* comment) {
        if (!comment || comment->isEmpty()) return;
        Held.fastCopyFrom(*comment);
        comment->remove();
        Comment = comment;
    }
    ~CommentHideClass() {
        if (Comment) Comment->fastCopyFrom(Held);
    }
    CommentHideClass(const CommentHideClass&) = delete;
    CommentHideClass& operator=(const CommentHideClass&) = delete;
    const icu::UnicodeString& Text() const { return Held; }

private:
    icu::UnicodeString* Comment = nullptr;
    icu::UnicodeString Held;
};

// For a builder whose first step with comments appends source's to the new
// member's (AppendToComment): the member's empty Comment aliases it already
// and source shows none, so the append adds nothing and the type is read from
// the same text.
class CommentLendClass : public CommentHideClass {
public:
    CommentLendClass(ClassMemberSymbolClass& member, SemanticValueClass* source)
        : CommentHideClass(source && member.Comment.isEmpty() ? &source->Comment : nullptr) {
        if (!Text().isEmpty()) member.Comment.fastCopyFrom(Text());
    }
};

bool IsPropertySymbol(const StatementClass* node) {
    return node && node->Type == StatementClass::PROPERTY_DECLARATION;
}


}  // namespace

StatementListClass* SymbolParserObserverClass::NewListOf(StatementClass* statement) {
    return LentLists.Lend()->Push(statement);
}

void SymbolParserObserverClass::ReturnLists() {
    LentLists.Return([](StatementListClass& list) { list.Clear(); });
}

StatementListClass* SymbolParserObserverClass::Push(StatementListClass* list, StatementClass* statement) {
    if (statement == &ThisMarkerSymbol) return list;
    if (!list) return ListOf(statement);
    return list->Push(statement);
}

StatementListClass* SymbolParserObserverClass::ConcatToList(StatementListClass* first,
                                                            StatementListClass* second) {
    if (first->Size() == 0) return second;
    if (second) first->PushAll(second);
    return first;
}

StatementListClass* SymbolParserObserverClass::Join(StatementListClass* a, StatementListClass* b,
                                                    StatementListClass* c) {
    return Concat(Concat(a, b), c);
}

StatementListClass* SymbolParserObserverClass::ElseIf(StatementListClass* list, StatementClass* condition,
                                                      StatementListClass* body) {
    return Concat(Push(list, condition), body);
}

QualifiedNameClass* SymbolParserObserverClass::Name(SymbolRecordClass* segment) {
    QualifiedNameClass* name = LentNames.Lend();
    // As name->Init(Value(segment)), but the segment aliases the record's
    // text instead of copying it: a lent name lives only as long as this parse,
    // and whatever keeps a name copies it (copying an alias copies its text).
    // Most names are those of called functions, which only BeginCall reads.
    // A returned name keeps its segments (see ReturnNames): the first is set
    // anew and the others dropped, which costs less than a new segment.
    std::vector<icu::UnicodeString>& segments = name->Names;
    if (!segment) {
        segments.clear();
        return name;
    }
    if (segment->CommentText) name->Comment.setTo(segment->CommentText, segment->CommentLength);
    const UChar* text = segment->Text;
    const int32_t length = segment->Length;
    const bool absolute = length > 0 && text[0] == u'\\';
    if (segments.size() > 1) segments.resize(1);
    if (absolute) {
        name->IsAbsolute = true;
        if (segments.empty()) {
            segments.emplace_back(text + 1, length - 1);
        } else {
            segments[0].setTo(text + 1, length - 1);
        }
    } else if (segments.empty()) {
        segments.emplace_back(false, text, length);
    } else {
        segments[0].setTo(false, text, length);
    }
    name->LineNumber = segment->LineNumber;
    name->Pos = segment->Pos;
    return name;
}

void SymbolParserObserverClass::ReturnNames() {
    LentNames.Return([](QualifiedNameClass& name) {
        // As a new one but for the segments, which Name sets or clears before
        // anything reads them (they may alias a closed input until then).
        name.IsAbsolute = false;
        name.LineNumber = 0;
        name.Pos = 0;
        name.Comment.remove();
    });
}

QualifiedNameClass* SymbolParserObserverClass::TypeName(const char16_t* word) {
    QualifiedNameClass* name = Own(new (Arena) QualifiedNameClass());
    name->Init(icu::UnicodeString(word), 0, 0);
    return name;
}

StatementListClass* SymbolParserObserverClass::NamespaceStatement(QualifiedNameClass* name,
                                                                  const TokenPositionClass& keyword) {
    NamespaceDeclarationClass* declaration = Own(new (Arena) NamespaceDeclarationClass());
    declaration->Init(name, keyword);
    SetDeclaredNamespace(name);
    return ListOf(declaration);
}

StatementListClass* SymbolParserObserverClass::NamespaceBlock(QualifiedNameClass* name,
                                                              const TokenPositionClass& keyword,
                                                              StatementListClass* body) {
    NamespaceDeclarationClass* declaration = Own(new (Arena) NamespaceDeclarationClass());
    if (name) {
        declaration->Init(name, keyword);
    } else {
        declaration->Init(keyword);
    }
    if (!body) return ListOf(declaration);
    return body->PushFront(declaration);
}

NamespaceUseClass* SymbolParserObserverClass::UseDeclaration(QualifiedNameClass* name, SymbolRecordClass* alias) {
    NamespaceUseClass* use = Own(new (Arena) NamespaceUseClass());
    use->Init(name, Value(alias));
    NamespaceAliasAdd(use);
    return use;
}

StatementClass* SymbolParserObserverClass::Constant(SymbolRecordClass* name, int lineNumber) {
    ConstantStatementClass* constant = Own(new (Arena) ConstantStatementClass());
    constant->Init(Value(name), lineNumber, DeclaredNamespace);
    return constant;
}

void SymbolParserObserverClass::BeginCallOfNote(QualifiedNameClass* name) {
    const char16_t start = PlainNameStart(name);
    if (IsDefineCall(name)) {
        CollectScalars = true;
        CollectCallArguments = true;
    } else if ((start == u'f' || start >= 0x80) &&
               (IsPlainName(name, u"func_get_arg") || IsPlainName(name, u"func_get_args"))) {
        HasVariableArguments = true;
    }
}

bool SymbolParserObserverClass::IsDefineCall(const QualifiedNameClass* name) {
    const char16_t start = PlainNameStart(name);
    return (start == u'd' || start >= 0x80) && IsPlainName(name, u"define");
}

StatementClass* SymbolParserObserverClass::DefineConstant(QualifiedNameClass* name, StatementListClass* arguments,
                                                          int lineNumber) {
    if (!IsDefineCall(name)) return nullptr;
    ConstantStatementClass* constant = Own(new (Arena) ConstantStatementClass());
    constant->Init(name, arguments, lineNumber);
    return constant;
}

StatementClass* SymbolParserObserverClass::NewScalar(SymbolRecordClass* literal) {
    ScalarExpressionClass* scalar = Own(new (Arena) ScalarExpressionClass(Scope));
    scalar->Init(Value(literal));
    return scalar;
}

StatementClass* SymbolParserObserverClass::Include(StatementClass* argument, int lineNumber) {
    IncludeExpressionClass* include = Own(new (Arena) IncludeExpressionClass(Scope));
    include->Init(argument, lineNumber);
    CollectScalars = false;
    return include;
}

StatementClass* SymbolParserObserverClass::ThisMarkerOfFiveUnits(SymbolRecordClass* variable) {
    const UChar* u = variable->Text;
    // ASCII folds by A-Z alone, and c | 0x20 is a lower-case letter only for
    // that letter in either case; ICU settles any other text.
    if ((u[0] | u[1] | u[2] | u[3] | u[4]) < 0x80) {
        const bool isThis = u[0] == u'$' && (u[1] | 0x20) == u't' && (u[2] | 0x20) == u'h' &&
                            (u[3] | 0x20) == u'i' && (u[4] | 0x20) == u's';
        return isThis ? &ThisMarkerSymbol : nullptr;
    }
    return EqualsFolded(u, variable->Length, u"$this") ? &ThisMarkerSymbol : nullptr;
}

void SymbolParserObserverClass::BeginMemberAccess(StatementClass* base) {
    if (IsPropertySymbol(base)) IsThisPropertyAccess = true;
}

StatementClass* SymbolParserObserverClass::MemberAccess(StatementClass* base, SymbolRecordClass* member,
                                                        bool isCall) {
    // A member named by a variable ($this->$name) declares nothing.
    if (!IsPropertySymbol(base) || !member || isCall || member->Token == TokenClass::T_VARIABLE) return nullptr;
    if (member->CommentText) {
        // Its type is read from the comment in this scope: built at once.
        SemanticValueClass* value = Value(member);
        ClassMemberSymbolClass* property = Own(new (Arena) ClassMemberSymbolClass());
        const CommentLendClass lend(*property, value);
        return property->MakeVariable(value, value, false, member->LineNumber, Scope, DeclaredNamespace);
    }
    // Most of these are read only, passed to calls or repeated, and never
    // become a declaration: the fields wait until a class's end or the report
    // reads the node, or the class name or namespace they take is about to
    // change (SettlePending).
    PendingPropertyClass* property = Own(new (Arena) PendingPropertyClass(member));
    PendingProperties.push_back(property);
    return property;
}

ClassMemberSymbolClass* SymbolParserObserverClass::Settle(PendingPropertyClass* property) {
    if (property->Settled) return property->Settled;
    SemanticValueClass* value = Value(property->Member);
    property->Settled = Own(new (Arena) ClassMemberSymbolClass())
                            ->MakeVariable(value, value, false, property->Member->LineNumber, Scope, DeclaredNamespace);
    return property->Settled;
}

void SymbolParserObserverClass::SettlePending() {
    for (PendingPropertyClass* property : PendingProperties) Settle(property);
    PendingProperties.clear();
}

StatementClass* SymbolParserObserverClass::Assigned(StatementClass* destination, StatementClass* value) {
    return IsPropertySymbol(destination) && destination != &ThisMarkerSymbol ? destination : value;
}

ParametersListClass* SymbolParserObserverClass::Parameter(ParametersListClass* list, QualifiedNameClass* type,
                                                          SymbolRecordClass* name, bool isReference,
                                                          bool hasDefault) {
    if (!list) {
        list = Own(new (Arena) ParametersListClass());
        TakeStringLists(*list);
        ParameterLists.push_back(list);
    }
    list->Append(type, Value(name), isReference, hasDefault, Scope, DeclaredNamespace);
    return list;
}

void SymbolParserObserverClass::BeginFunction(SymbolRecordClass* name) {
    // The class name stays: a function declared in a method leaves the rest
    // of the class where it was, as the full grammars do.
    SetCurrentMemberName(name);
    HasVariableArguments = false;
}

StatementListClass* SymbolParserObserverClass::FunctionDeclaration(SymbolRecordClass* name, bool isReference,
                                                                   SymbolRecordClass* keyword,
                                                                   ParametersListClass* parameters,
                                                                   const TokenPositionClass& open,
                                                                   const TokenPositionClass& close,
                                                                   StatementListClass* body) {
    ClassMemberSymbolClass* function = Own(new (Arena) ClassMemberSymbolClass());
    {
        const CommentLendClass lend(*function, Value(keyword));
        function->MakeFunction(Value(name), isReference, Value(keyword), nullptr, open, close, Scope,
                               DeclaredNamespace, HasVariableArguments);
    }
    TakeParameters(*function, parameters);
    if (parameters) ParameterLists.push_back(&function->Parameters);
    SetCurrentMemberName(nullptr);
    if (!body) return ListOf(function);
    return body->PushFront(function);
}

ClassSymbolClass* SymbolParserObserverClass::ClassHeader(SymbolRecordClass* keyword, bool isAbstract, bool isFinal,
                                                         bool isInterface, bool isTrait) {
    return Own(new (Arena) ClassSymbolClass())->SetFlags(Value(keyword), isAbstract, isFinal, isInterface, isTrait);
}

ClassSymbolClass* SymbolParserObserverClass::Extends(QualifiedNameClass* name) {
    return Own(new (Arena) ClassSymbolClass())->SetExtends(name, Scope, DeclaredNamespace);
}

ClassSymbolClass* SymbolParserObserverClass::Implements(ClassSymbolClass* list, QualifiedNameClass* name) {
    if (!list) list = Own(new (Arena) ClassSymbolClass());
    return list->AddToImplements(name, Scope, DeclaredNamespace);
}

StatementListClass* SymbolParserObserverClass::ClassDeclaration(SymbolRecordClass* name, ClassSymbolClass* header,
                                                                ClassSymbolClass* extendsPart,
                                                                ClassSymbolClass* implementsPart,
                                                                const TokenPositionClass& close,
                                                                StatementListClass* body) {
    ClassSymbolClass* symbol = Own(new (Arena) ClassSymbolClass());
    symbol->SetAll(Value(name), header, extendsPart, implementsPart, close, DeclaredNamespace);
    if (!body) body = Own(new (Arena) StatementListClass());
    body->PushFront(symbol);
    RemoveDuplicateProperties(body);
    // What is pending and not in the body was dropped by the grammar: the
    // class's values are all in the body now.
    PendingProperties.clear();
    CreateMagicMethodsAndProperties(body, symbol);
    SetCurrentClassName(nullptr);
    return body;
}

StatementListClass* SymbolParserObserverClass::InterfaceDeclaration(SymbolRecordClass* name,
                                                                    ClassSymbolClass* header,
                                                                    ClassSymbolClass* extendsList,
                                                                    const TokenPositionClass& close,
                                                                    StatementListClass* body) {
    ClassSymbolClass* symbol = Own(new (Arena) ClassSymbolClass());
    symbol->SetAll(Value(name), header, nullptr, extendsList, close, DeclaredNamespace);
    SetCurrentClassName(nullptr);
    if (!body) return ListOf(symbol);
    return body->PushFront(symbol);
}

ClassMemberSymbolClass* SymbolParserObserverClass::Modifiers(SymbolRecordClass* modifier) {
    // A method without modifiers gets the one blank holder, which nothing
    // changes (only a holder made from a modifier takes more of them).
    if (!modifier) return &NoModifiers;
    ClassMemberSymbolClass* holder = Own(new (Arena) ClassMemberSymbolClass());
    const CommentLendClass lend(*holder, Value(modifier));
    return holder->Make(Value(modifier), Scope, DeclaredNamespace);
}

ClassMemberSymbolClass* SymbolParserObserverClass::VarModifier(SymbolRecordClass* keyword) {
    ClassMemberSymbolClass* holder = Own(new (Arena) ClassMemberSymbolClass());
    const CommentLendClass lend(*holder, Value(keyword));
    return holder->MakeAsPublicVariable(Value(keyword), Scope, DeclaredNamespace);
}

StatementListClass* SymbolParserObserverClass::Properties(StatementListClass* properties,
                                                          ClassMemberSymbolClass* modifiers) {
    if (!properties || !modifiers) return properties;
    // Each property appends the holder's comment to its own: an alias where
    // it has none.
    const CommentHideClass hide(&modifiers->Comment);
    ClassMemberSymbolClass::MakeVariables(properties, modifiers, Scope, DeclaredNamespace);
    if (hide.Text().isEmpty()) return properties;
    for (unsigned i = 0; i < properties->Size(); ++i) {
        if (properties->TypeAt(i) != StatementClass::PROPERTY_DECLARATION) continue;
        icu::UnicodeString& comment = static_cast<ClassMemberSymbolClass*>(properties->At(i))->Comment;
        if (comment.isEmpty()) {
            comment.fastCopyFrom(hide.Text());
        } else {
            comment.append(hide.Text());
        }
    }
    return properties;
}

StatementClass* SymbolParserObserverClass::Property(SymbolRecordClass* name, int lineNumber) {
    SemanticValueClass* value = Value(name);
    ClassMemberSymbolClass* property = Own(new (Arena) ClassMemberSymbolClass());
    const CommentLendClass lend(*property, value);
    return property->MakeVariable(value, value, false, lineNumber, Scope, DeclaredNamespace);
}

StatementClass* SymbolParserObserverClass::ClassConstant(SymbolRecordClass* name, SymbolRecordClass* commentSource,
                                                         int lineNumber) {
    ClassMemberSymbolClass* constant = Own(new (Arena) ClassMemberSymbolClass());
    const CommentLendClass lend(*constant, Value(commentSource));
    return constant->MakeVariable(Value(name), Value(commentSource), true, lineNumber, Scope, DeclaredNamespace);
}

void SymbolParserObserverClass::BeginMethod(SymbolRecordClass* name) {
    SetCurrentMemberName(name);
    HasVariableArguments = false;
}

ClassMemberSymbolClass* SymbolParserObserverClass::Body(StatementListClass* statements,
                                                        const TokenPositionClass& open,
                                                        const TokenPositionClass& close) {
    // The body ends its method's rule, so MethodDeclaration takes it before
    // any other body is read: one holder serves every method.
    MethodBody.Statements = StatementListClass();
    return MethodBody.MakeBody(statements, open, close);
}

StatementListClass* SymbolParserObserverClass::MethodDeclaration(SymbolRecordClass* name,
                                                                 ClassMemberSymbolClass* modifiers,
                                                                 bool isReference, SymbolRecordClass* keyword,
                                                                 ParametersListClass* parameters,
                                                                 ClassMemberSymbolClass* body) {
    ClassMemberSymbolClass* method = Own(new (Arena) ClassMemberSymbolClass());
    {
        // The holder's comment goes to a method whose keyword brought none.
        const CommentLendClass lend(*method, Value(keyword));
        const CommentHideClass hide(modifiers ? &modifiers->Comment : nullptr);
        method->MakeMethod(Value(name), modifiers, isReference, Value(keyword), nullptr, body, Scope,
                           DeclaredNamespace, HasVariableArguments);
        if (method->Comment.isEmpty() && !hide.Text().isEmpty()) method->Comment.fastCopyFrom(hide.Text());
    }
    TakeParameters(*method, parameters);
    if (parameters) ParameterLists.push_back(&method->Parameters);
    StatementListClass* list = ListOf(method);
    list->PushAll(&method->Statements);
    SetCurrentMemberName(nullptr);
    return list;
}

TraitUseClass* SymbolParserObserverClass::TraitUse(TraitUseClass* list, QualifiedNameClass* trait) {
    if (list) return list->AppendUse(trait, Scope, DeclaredNamespace);
    list = Own(new (Arena) TraitUseClass());
    list->Init(trait, Scope, DeclaredNamespace);
    return list;
}

TraitInsteadOfClass* SymbolParserObserverClass::InsteadOfList(TraitInsteadOfClass* list, QualifiedNameClass* trait) {
    if (list) return list->AppendInsteadOf(trait, Scope, DeclaredNamespace);
    list = Own(new (Arena) TraitInsteadOfClass());
    list->Init(trait, Scope, DeclaredNamespace);
    return list;
}

TraitAliasClass* SymbolParserObserverClass::MethodReference(SymbolRecordClass* method, QualifiedNameClass* trait) {
    TraitAliasClass* reference = Own(new (Arena) TraitAliasClass());
    reference->SetMethodReference(Value(method), trait, Scope, DeclaredNamespace);
    return reference;
}

TraitAliasClass* SymbolParserObserverClass::TraitAlias(TraitAliasClass* reference, SymbolRecordClass* modifier,
                                                       SymbolRecordClass* alias) {
    reference->SetModifiers(Value(modifier));
    if (alias) reference->SetAlias(Value(alias));
    return reference->SetScope(Scope, DeclaredNamespace);
}

}  // namespace dabrin
