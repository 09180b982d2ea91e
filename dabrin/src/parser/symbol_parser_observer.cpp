#include "parser/symbol_parser_observer.h"

#include <dabrin/phpdoc.h>
#include <dabrin/token.h>

#include <algorithm>
#include <set>

namespace dabrin {

namespace {

int Visibility(const ClassMemberSymbolClass& member) {
    if (member.IsProtected) return TokenClass::PROTECTED;
    if (member.IsPrivate) return TokenClass::PRIVATE;
    return TokenClass::PUBLIC;
}

// What ClassMemberSymbolClass::ToMethodSignature gives for the member's
// ParametersListClass::ToSignature (withModifiers), or that text without the
// modifier words in front of "function", written into one string made at its
// final size: the pieces' own strings would each be made and copied again.
icu::UnicodeString Signature(const ClassMemberSymbolClass& member, bool withModifiers) {
    struct Word {
        bool On;
        const char16_t* Text;
        int32_t Length;
    };
#define DABRIN_WORD(on, text) {on, u"" text, static_cast<int32_t>(sizeof(u"" text) / sizeof(char16_t) - 1)}
    const Word words[] = {
        DABRIN_WORD(withModifiers && member.IsPublic, "public "),
        DABRIN_WORD(withModifiers && member.IsProtected, "protected "),
        DABRIN_WORD(withModifiers && member.IsPrivate, "private "),
        DABRIN_WORD(withModifiers && member.IsStatic, "static "),
        DABRIN_WORD(withModifiers && member.IsAbstract, "abstract "),
        DABRIN_WORD(withModifiers && member.IsFinal, "final "),
        DABRIN_WORD(member.ReturnsReference, "function& "),
        DABRIN_WORD(!member.ReturnsReference, "function "),
    };
#undef DABRIN_WORD
    const ParametersListClass& parameters = member.Parameters;
    int32_t length = member.MemberName.length() + 2;
    for (const Word& word : words) length += word.On ? word.Length : 0;
    for (size_t i = 0; i < parameters.Names.size(); ++i) {
        if (i > 0) length += 2;
        if (!parameters.Types[i].isEmpty()) length += parameters.Types[i].length() + 1;
        length += parameters.Names[i].length();
        if (!parameters.Defaults[i].isEmpty()) length += parameters.Defaults[i].length() + 1;
    }
    icu::UnicodeString text;
    UChar* const start = text.getBuffer(length);
    if (!start) return text;
    UChar* out = start;
    const auto put = [&out](const UChar* units, int32_t count) {
        if (count > 0) out = std::copy(units, units + count, out);
    };
    const auto putString = [&put](const icu::UnicodeString& piece) { put(piece.getBuffer(), piece.length()); };
    for (const Word& word : words) {
        if (word.On) put(word.Text, word.Length);
    }
    putString(member.MemberName);
    *out++ = u'(';
    for (size_t i = 0; i < parameters.Names.size(); ++i) {
        if (i > 0) put(u", ", 2);
        if (!parameters.Types[i].isEmpty()) {
            putString(parameters.Types[i]);
            *out++ = u' ';
        }
        putString(parameters.Names[i]);
        if (!parameters.Defaults[i].isEmpty()) {
            *out++ = u'=';
            putString(parameters.Defaults[i]);
        }
    }
    *out++ = u')';
    text.releaseBuffer(static_cast<int32_t>(out - start));
    return text;
}

}  // namespace

std::atomic<bool> SymbolParserSkipsLiteralArrays{true};

// Passes over the rest of an array literal whose "array (" the parser has
// just taken, when that rest is literal data only (see
// LexicalAnalyzerClass::SkipLiteralArrayRest). Such a rest reads alike as
// expression and as static scalar, no action of the grammars keeps anything
// of it, and it cannot be wrong where "array ( )" is right; so then the scan
// stands after its ")" and true is returned, and the parser is given the ")"
// alone. Otherwise (any other token, an error of the lexer, or nesting the
// parser's stack of `depth` entries might not hold) the scan goes back to
// where it stood and false is returned.
bool SymbolParserSkipLiteralArrayRest(LexicalAnalyzerClass& lexer, int depth, int& failedAt) {
    // Stack entries a level of nesting and a sign may take at most, and the
    // most the parser holds (YYMAXDEPTH) less a margin.
    constexpr int LEVEL_ENTRIES = 6, SPARE_ENTRIES = 4, STACK_LIMIT = 195;
    return lexer.SkipLiteralArrayRest(STACK_LIMIT - SPARE_ENTRIES - LEVEL_ENTRIES - depth, LEVEL_ENTRIES, failedAt);
}

void SymbolParserError(LexicalAnalyzerClass& lexer, SymbolParserObserverClass&, const char* message) {
    // The runtime's messages are ASCII: token names and fixed words.
    lexer.ParserError = icu::UnicodeString(message, -1, US_INV);
}

SymbolParserObserverClass::SymbolParserObserverClass(ClassObserverClass* classObserver,
                                                     ClassMemberObserverClass* memberObserver,
                                                     FunctionObserverClass* functionObserver)
    : ClassObserver(classObserver), ClassMemberObserver(memberObserver), FunctionObserver(functionObserver) {
    ThisMarkerSymbol.Type = StatementClass::PROPERTY_DECLARATION;
}

namespace {

// Blocks of the last scans on this thread, for the next ones: a fresh block
// costs fresh pages, and a block of values building and destroying its
// values. At most this many of each are kept.
constexpr size_t kSpareBlocks = 16;

template <class T>
std::vector<std::unique_ptr<T[]>>& SpareBlocks() {
    thread_local std::vector<std::unique_ptr<T[]>> spares;
    return spares;
}

// Appends a block to blocks, a spare one when there is one.
template <class T>
T* TakeBlock(std::vector<std::unique_ptr<T[]>>& blocks, size_t size) {
    std::vector<std::unique_ptr<T[]>>& spares = SpareBlocks<T>();
    if (spares.empty()) {
        blocks.emplace_back(new T[size]);
    } else {
        blocks.push_back(std::move(spares.back()));
        spares.pop_back();
    }
    return &blocks.back()[0];
}

template <class T>
void KeepBlocks(std::vector<std::unique_ptr<T[]>>& blocks) {
    std::vector<std::unique_ptr<T[]>>& spares = SpareBlocks<T>();
    for (std::unique_ptr<T[]>& block : blocks) {
        if (spares.size() >= kSpareBlocks) break;
        spares.push_back(std::move(block));
    }
}

}  // namespace

SymbolRecordClass* SymbolParserObserverClass::NewRecordBlock() {
    RecordsUsed = 1;
    return TakeBlock(RecordBlocks, RECORD_BLOCK_SIZE);
}

SemanticValueClass* SymbolParserObserverClass::MakeValue(SymbolRecordClass& record) {
    // A value of a spare block still holds what an earlier scan gave it:
    // every field is written.
    SemanticValueClass* value = nullptr;
    if (ValuesUsed < VALUE_BLOCK_SIZE) {
        value = &ValueBlocks.back()[ValuesUsed++];
    } else {
        value = TakeBlock(ValueBlocks, VALUE_BLOCK_SIZE);
        ValuesUsed = 1;
    }
    value->Token = record.Token;
    value->Pos = record.Pos;
    value->LineNumber = record.LineNumber;
    if (record.Length > 0) {
        value->Lexeme.setTo(false, record.Text, record.Length);
    } else {
        value->Lexeme.remove();
    }
    if (record.CommentText) {
        value->Comment.setTo(false, record.CommentText, record.CommentLength);
    } else if (!value->Comment.isEmpty()) {
        value->Comment.remove();
    }
    record.Value = value;
    return value;
}

void SymbolParserObserverClass::MakeLexeme(SymbolRecordClass* record, const LexicalAnalyzerClass& lexer) {
    SemanticValueClass* value = MakeValue(*record);
    lexer.GetLexeme(value->Lexeme);
    record->Text = value->Lexeme.getBuffer();
    record->Length = value->Lexeme.length();
}

namespace {

// Emptied string lists of the parameter lists of the last scans on this
// thread, with their room, for the next ones: most functions and methods
// have a few parameters, and a list of each kind for each costs three blocks.
constexpr size_t kSpareStringLists = 3 * 512;
constexpr size_t kUsualParameters = 4;

std::vector<std::vector<icu::UnicodeString>>& SpareStringLists() {
    thread_local std::vector<std::vector<icu::UnicodeString>> spares;
    return spares;
}

// Gives list a spare (or a new) string list with room for the usual few.
void TakeStringList(std::vector<icu::UnicodeString>& list) {
    std::vector<std::vector<icu::UnicodeString>>& spares = SpareStringLists();
    if (spares.empty()) {
        list.reserve(kUsualParameters);
    } else {
        list.swap(spares.back());
        spares.pop_back();
    }
}

void KeepStringList(std::vector<icu::UnicodeString>& list) {
    std::vector<std::vector<icu::UnicodeString>>& spares = SpareStringLists();
    if (list.capacity() == 0 || spares.size() >= kSpareStringLists) return;
    list.clear();
    spares.push_back(std::move(list));
}

}  // namespace

void SymbolParserObserverClass::TakeStringLists(ParametersListClass& list) {
    TakeStringList(list.Names);
    TakeStringList(list.Types);
    TakeStringList(list.Defaults);
}

SymbolParserObserverClass::~SymbolParserObserverClass() {
    // The parameters' string lists go back to the spares before their owners
    // are deleted.
    for (ParametersListClass* list : ParameterLists) {
        KeepStringList(list->Names);
        KeepStringList(list->Types);
        KeepStringList(list->Defaults);
    }
    for (AstItemClass* item : OwnedItems) delete item;
    OwnedItems.clear();
    ReturnNames();
    ReturnLists();
    KeepBlocks(RecordBlocks);
    KeepBlocks(ValueBlocks);
}

void SymbolParserObserverClass::SetDeclaredNamespace(QualifiedNameClass* name) {
    SettlePending();
    Scope.ClearAliases();
    if (name) {
        name->MakeAbsolute();
        DeclaredNamespace = *name;
        Scope.NamespaceName = name->ToSignature();
    } else {
        DeclaredNamespace.Clear();
        DeclaredNamespace.MakeAbsolute();
        Scope.NamespaceName.remove();
    }
}

void SymbolParserObserverClass::NamespaceAliasAdd(NamespaceUseClass* use) {
    if (use) Scope.AddNamespaceAlias(use->NamespaceName, use->Alias);
}

void SymbolParserObserverClass::SetCurrentClassName(SymbolRecordClass* name) {
    SettlePending();
    if (name) {
        Scope.ClassName = Value(name)->Lexeme;
    } else {
        Scope.ClassName.remove();
    }
    AnonymousFunctionCount = -1;
    Scope.SetIsAnonymous(false, -1);
}

void SymbolParserObserverClass::SetCurrentMemberName(SymbolRecordClass* name) {
    if (name) {
        Scope.MethodName = Value(name)->Lexeme;
    } else {
        Scope.MethodName.remove();
    }
    AnonymousFunctionCount = -1;
    Scope.SetIsAnonymous(false, -1);
}

void SymbolParserObserverClass::IncrementAnonymousFunctionCount() {
    ++AnonymousFunctionCount;
    Scope.SetIsAnonymous(true, AnonymousFunctionCount);
}

void SymbolParserObserverClass::EndAnonymousFunction() { Scope.SetIsAnonymous(false, -1); }

void SymbolParserObserverClass::RemoveDuplicateProperties(StatementListClass* body) {
    if (!body || body->Size() == 0) return;
    // Kept in code-unit order; the first declaration of a name wins.
    std::set<icu::UnicodeString, UnicodeStringComparatorClass> names;
    StatementListClass kept;
    for (unsigned i = 0; i < body->Size(); ++i) {
        StatementClass* statement = body->At(i);
        if (statement->Type == StatementClass::PROPERTY_DECLARATION) {
            PendingPropertyClass* property = AsPending(statement);
            if (!property) {
                if (!names.insert(static_cast<ClassMemberSymbolClass*>(statement)->MemberName).second) continue;
            } else if (property->Settled) {
                if (!names.insert(property->Settled->MemberName).second) continue;
                statement = property->Settled;
            } else {
                // The name it will have (as MakeVariable gives it); only a
                // first one is built, and the list keeps its member node.
                const icu::UnicodeString& lexeme = Value(property->Member)->Lexeme;
                icu::UnicodeString name;
                if (!lexeme.isEmpty() && lexeme.charAt(0) != u'$') {
                    name = icu::UnicodeString(u'$').append(lexeme);
                } else {
                    name = lexeme;
                }
                if (!names.insert(name).second) continue;
                statement = Settle(property);
            }
        }
        kept.Push(statement);
    }
    *body = kept;
}

void SymbolParserObserverClass::CreateMagicMethodsAndProperties(StatementListClass* body,
                                                                ClassSymbolClass* classSymbol) {
    if (!body || !classSymbol) return;
    PhpDocAddMagicMembers(OwnedItems, body, Scope, DeclaredNamespace, classSymbol->Comment);
}

void SymbolParserObserverClass::NotifyClass(const ClassSymbolClass& symbol) {
    ClassObserver->ClassFound(symbol.NamespaceName, symbol.ClassName, symbol.ToSignature(), symbol.ExtendsClassName,
                              symbol.ImplementsString(), symbol.Comment, symbol.LineNumber);
    ClassObserver->ClassEnd(symbol.NamespaceName, symbol.ClassName, symbol.EndLineNumber);
}

void SymbolParserObserverClass::NotifyMethod(const ClassMemberSymbolClass& method) {
    ClassMemberObserver->MethodFound(method.NamespaceName, method.ClassName, method.MemberName,
                                     Signature(method, true),
                                     method.ReturnType, method.Comment, Visibility(method),
                                     method.IsStatic, method.LineNumber, method.HasVariableArguments);
    ClassMemberObserver->MethodScope(method.NamespaceName, method.ClassName, method.MemberName, method.StartingPos,
                                     method.EndingPos);
}

void SymbolParserObserverClass::NotifyProperty(const ClassMemberSymbolClass& property) {
    ClassMemberObserver->PropertyFound(property.NamespaceName, property.ClassName, property.MemberName,
                                       property.ReturnType, property.Comment, Visibility(property),
                                       property.IsConst, property.IsStatic, property.LineNumber);
}

void SymbolParserObserverClass::NotifyFunction(const ClassMemberSymbolClass& function) {
    FunctionObserver->FunctionFound(function.NamespaceName, function.MemberName, Signature(function, false),
                                    function.ReturnType, function.Comment, function.LineNumber,
                                    function.HasVariableArguments);
    FunctionObserver->FunctionScope(function.NamespaceName, function.MemberName, function.StartingPos,
                                    function.EndingPos);
}

void SymbolParserObserverClass::NotifyFileStatement(StatementClass* statement) {
    switch (statement->Type) {
        case StatementClass::CLASS_DECLARATION:
            NotifyClass(*static_cast<ClassSymbolClass*>(statement));
            break;
        case StatementClass::DEFINE_DECLARATION: {
            auto* constant = static_cast<ConstantStatementClass*>(statement);
            ClassObserver->DefineDeclarationFound(constant->NamespaceName, constant->Name, constant->Value,
                                                  constant->Comment, constant->LineNumber);
            break;
        }
        case StatementClass::NAMESPACE_DECLARATION: {
            auto* declaration = static_cast<NamespaceDeclarationClass*>(statement);
            ClassObserver->NamespaceDeclarationFound(declaration->NamespaceName, declaration->StartingPos);
            break;
        }
        case StatementClass::NAMESPACE_USE: {
            auto* use = static_cast<NamespaceUseClass*>(statement);
            ClassObserver->NamespaceUseFound(use->NamespaceName, use->Alias, use->LineNumber, use->StartingPos);
            break;
        }
        case StatementClass::EXPRESSION:
            if (static_cast<ExpressionClass*>(statement)->ExpressionType == ExpressionClass::INCLUDE) {
                auto* include = static_cast<IncludeExpressionClass*>(statement);
                ClassObserver->IncludeFound(include->File, include->IncludeLineNumber);
            }
            break;
        default:
            break;
    }
}

void SymbolParserObserverClass::NotifyMemberStatement(StatementClass* statement) {
    switch (statement->Type) {
        case StatementClass::METHOD_DECLARATION:
            NotifyMethod(*static_cast<ClassMemberSymbolClass*>(statement));
            break;
        case StatementClass::PROPERTY_DECLARATION:
            if (PendingPropertyClass* property = AsPending(statement)) {
                NotifyProperty(*Settle(property));
            } else {
                NotifyProperty(*static_cast<ClassMemberSymbolClass*>(statement));
            }
            break;
        case StatementClass::TRAIT_USE: {
            auto* use = static_cast<TraitUseClass*>(statement);
            for (const icu::UnicodeString& trait : use->UsedTraits) {
                ClassMemberObserver->TraitUseFound(use->NamespaceName, use->ClassName, trait);
            }
            break;
        }
        case StatementClass::TRAIT_ALIAS: {
            auto* alias = static_cast<TraitAliasClass*>(statement);
            ClassMemberObserver->TraitAliasFound(alias->NamespaceName, alias->ClassName, alias->TraitUsedClassName,
                                                 alias->TraitMethodName, alias->Alias, alias->Visibility);
            break;
        }
        case StatementClass::TRAIT_INSTEADOF: {
            auto* rule = static_cast<TraitInsteadOfClass*>(statement);
            ClassMemberObserver->TraitInsteadOfFound(rule->NamespaceName, rule->ClassName, rule->TraitUsedClassName,
                                                     rule->TraitMethodName, rule->InsteadOf);
            break;
        }
        default:
            break;
    }
}

void SymbolParserObserverClass::NotifyStatement(StatementClass* statement) {
    switch (statement->Type) {
        case StatementClass::METHOD_DECLARATION:
        case StatementClass::PROPERTY_DECLARATION:
        case StatementClass::TRAIT_USE:
        case StatementClass::TRAIT_ALIAS:
        case StatementClass::TRAIT_INSTEADOF:
            if (ClassMemberObserver) NotifyMemberStatement(statement);
            break;
        case StatementClass::FUNCTION_DECLARATION:
            if (FunctionObserver) NotifyFunction(*static_cast<ClassMemberSymbolClass*>(statement));
            break;
        default:
            // Classes, constants, namespaces, imports and includes; global and
            // static variable lists report nothing.
            if (ClassObserver) NotifyFileStatement(statement);
            break;
    }
}

void SymbolParserObserverClass::NotifySymbols(StatementListClass* list) {
    if (!list) return;
    for (unsigned i = 0; i < list->Size(); ++i) NotifyStatement(list->At(i));
}

}  // namespace dabrin
