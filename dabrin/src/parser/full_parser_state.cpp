// The full grammars' parse state: construction and ownership of the nodes, the
// token and error adapters, the scope bookkeeping, statement lists and the
// "@var" hints of plain comments.

#include "parser/full_parser_observer.h"

#include <dabrin/phpdoc.h>
#include <dabrin/token.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace dabrin {

FullParserObserverClass::FullParserObserverClass(ClassObserverClass* classObserver,
                                                 ClassMemberObserverClass* memberObserver,
                                                 FunctionObserverClass* functionObserver,
                                                 VariableObserverClass* variableObserver,
                                                 ExpressionObserverClass* expressionObserver)
    : ClassObserver(classObserver),
      ClassMemberObserver(memberObserver),
      FunctionObserver(functionObserver),
      VariableObserver(variableObserver),
      ExpressionObserver(expressionObserver) {}

FullParserObserverClass::~FullParserObserverClass() { SemanticValueFree(); }

// ---------------------------------------------------------------- pools

namespace {

void Reset(SemanticValueClass& token) {
    token.Lexeme.remove();
    token.Comment.remove();
    token.Token = 0;
    token.Pos = 0;
    token.LineNumber = 0;
}

void Reset(StatementListClass& list) { list.Clear(); }

}  // namespace

template <typename T>
T* FullParserObserverClass::PoolClass<T>::Take() {
    unsigned number;
    if (!Free.empty()) {
        number = Free.back();
        Free.pop_back();
    } else {
        if (Made == Blocks.size() * kBlock) {
            Blocks.emplace_back(new T[kBlock]);
            Marks.resize(Blocks.size() * kBlock, 0);
        }
        number = static_cast<unsigned>(Made++);
    }
    InUse.push_back(number);
    return &At(number);
}

template <typename T>
void FullParserObserverClass::PoolClass<T>::Mark(const void* entry, unsigned sweep) {
    const auto address = reinterpret_cast<std::uintptr_t>(entry);
    for (size_t block = 0; block < Blocks.size(); ++block) {
        const auto first = reinterpret_cast<std::uintptr_t>(Blocks[block].get());
        if (address < first || address >= first + kBlock * sizeof(T)) continue;
        if ((address - first) % sizeof(T) == 0) {
            Marks[block * kBlock + (address - first) / sizeof(T)] = sweep;
        }
        return;
    }
}

template <typename T>
void FullParserObserverClass::PoolClass<T>::Recycle(unsigned sweep) {
    size_t kept = 0;
    for (unsigned number : InUse) {
        if (Marks[number] == sweep) {
            InUse[kept++] = number;
        } else {
            Reset(At(number));
            Free.push_back(number);
        }
    }
    InUse.resize(kept);
}

// Every stack entry is read as a pointer, whatever it holds: a flag or a
// pointer to another kind of node can only keep an object longer, never free
// one that is still referred to.
void FullParserObserverClass::Sweep(const FullParserValue* stackBottom, const FullParserValue* stackTop) {
    const unsigned sweep = ++Sweeps;
    for (const FullParserValue* entry = stackBottom; entry && entry <= stackTop; ++entry) {
        const void* pointer;
        std::memcpy(&pointer, entry, sizeof pointer);
        TokenPool.Mark(pointer, sweep);
        ListPool.Mark(pointer, sweep);
    }
    ListPool.Mark(TopStatements, sweep);
    TokenPool.Recycle(sweep);
    ListPool.Recycle(sweep);
    NextSweep = std::max<size_t>(kSweepFloor, 2 * (TokenPool.InUse.size() + ListPool.InUse.size()));
}

SemanticValueClass* FullParserObserverClass::SemanticValueInit(const FullParserValue* stackBottom,
                                                               const FullParserValue* stackTop) {
    if (TokenPool.InUse.size() + ListPool.InUse.size() >= NextSweep) {
        Sweep(stackBottom, stackTop);
    }
    return TokenPool.Take();
}

SemanticValueClass* FullParserObserverClass::SemanticValueInit() { return TokenPool.Take(); }

SemanticValueClass* FullParserObserverClass::SemanticValueNil() { return TokenPool.Take(); }

void FullParserObserverClass::SemanticValueFree() {
    for (AstItemClass* item : AstItems) {
        delete item;
    }
    AstItems.clear();
    UnqualifiedCalls.clear();
    TopStatements = nullptr;
}

void FullParserObserverClass::MakeAst(StatementListClass* top) {
    RecurseAst(top);
    if (ExpressionObserver) {
        // The observer keeps the list itself; a copy would only cost time.
        ExpressionObserver->AdoptDistinctStatements(std::move(AstItems));
        AstItems.clear();
        UnqualifiedCalls.clear();
        TopStatements = nullptr;
    }
}

// ---------------------------------------------------------------- scopes

void FullParserObserverClass::SetCurrentClassName(SemanticValueClass* name) {
    Scope.Edit().ClassName = name ? name->Lexeme : icu::UnicodeString();
    AnonymousFunctionCount = -1;
    Scope.Edit().SetIsAnonymous(false, -1);
}

void FullParserObserverClass::SetCurrentMemberName(SemanticValueClass* name) {
    Scope.Edit().MethodName = name ? name->Lexeme : icu::UnicodeString();
    AnonymousFunctionCount = -1;
    Scope.Edit().SetIsAnonymous(false, -1);
}

void FullParserObserverClass::IncrementAnonymousFunctionCount() {
    ++AnonymousFunctionCount;
    Scope.Edit().SetIsAnonymous(true, AnonymousFunctionCount);
}

void FullParserObserverClass::EndAnonymousFunction() { Scope.Edit().SetIsAnonymous(false, -1); }

void FullParserObserverClass::SetDeclaredNamespace(QualifiedNameClass* name) {
    Scope.Edit().ClearAliases();
    if (name) {
        DeclaredNamespace = *name;
        DeclaredNamespace.IsAbsolute = true;
        Scope.Edit().NamespaceName = DeclaredNamespace.ToSignature();
    } else {
        DeclaredNamespace.Clear();
        DeclaredNamespace.IsAbsolute = true;
        Scope.Edit().NamespaceName.remove();
    }
}

void FullParserObserverClass::NamespaceAliasClear() { Scope.Edit().ClearAliases(); }

icu::UnicodeString FullParserObserverClass::Qualify(const QualifiedNameClass& name) const {
    return Scope->FullyQualify(name, DeclaredNamespace);
}

// ---------------------------------------------------------------- statement lists

StatementListClass* FullParserObserverClass::StatementListMake() { return ListPool.Take(); }

StatementListClass* FullParserObserverClass::StatementListNil() { return ListPool.Take(); }

StatementListClass* FullParserObserverClass::StatementListMakeAndAppend(StatementClass* statement) {
    return StatementListMake()->Push(statement);
}

StatementListClass* FullParserObserverClass::StatementListAppend(StatementListClass* list, StatementClass* statement) {
    return list->Push(statement);
}

StatementListClass* FullParserObserverClass::StatementListAppend(StatementListClass* list, StatementClass* first,
                                                                 StatementClass* second, StatementClass* third) {
    return list->Push(first)->Push(second)->Push(third);
}

StatementListClass* FullParserObserverClass::StatementListMerge(StatementListClass* list,
                                                                StatementListClass* other) {
    return list->PushAll(other);
}

StatementListClass* FullParserObserverClass::StatementListMerge(StatementListClass* list, StatementListClass* first,
                                                                StatementListClass* second) {
    return list->PushAll(first)->PushAll(second);
}

StatementListClass* FullParserObserverClass::StatementListMerge(StatementListClass* list, StatementListClass* first,
                                                                StatementListClass* second,
                                                                StatementListClass* third) {
    return list->PushAll(first)->PushAll(second)->PushAll(third);
}

// ---------------------------------------------------------------- "@var" hints

void FullParserObserverClass::NotifyLocalVariableTypeHint(const icu::UnicodeString& comment) {
    if (ClassObserver || ClassMemberObserver || FunctionObserver || VariableObserver || ExpressionObserver) {
        NotifyLocalVariableFromPhpDoc(comment);
    }
}

// "@var Type $name" and "@var $name Type" anywhere in a plain comment: each
// annotation reads the next two words; a word starting with '$' is the name,
// another one the type (the later of two of a kind wins).
void FullParserObserverClass::NotifyLocalVariableFromPhpDoc(const icu::UnicodeString& comment) {
    if (!VariableObserver || comment.isEmpty()) {
        return;
    }
    static const icu::UnicodeString varTag = UNICODE_STRING_SIMPLE("@var");
    PhpDocTokenizerClass words(comment);
    icu::UnicodeString word;
    bool haveWord = words.Next(word);
    while (haveWord) {
        if (word.caseCompare(varTag, U_FOLD_CASE_DEFAULT) != 0) {
            haveWord = words.Next(word);
            continue;
        }
        // The value stands for nothing known: a scalar without text.
        VariableClass variable(Scope);
        ScalarExpressionClass expression(Scope);
        icu::UnicodeString name, type;
        haveWord = words.Next(word);
        for (int read = 0; haveWord && read < 2; ++read) {
            PhpDocSplitNameOrType(word, name, type);
            haveWord = read == 0 ? words.Next(word) : haveWord;
        }
        if (!name.isEmpty() && !type.isEmpty()) {
            variable.DeclaredType = PhpDocNormalizeType(type, Scope, DeclaredNamespace);
            variable.AppendToChain(name);
            VariableObserver->VariableFound(DeclaredNamespace.ToSignature(), Scope->ClassName, Scope->MethodName,
                                            variable, &expression, comment);
            // Otherwise the last word read is looked at again: it may be "@var".
            if (haveWord) {
                haveWord = words.Next(word);
            }
        }
    }
}

// ---------------------------------------------------------------- adapters

int FullParserNextToken(FullParserValue* value, LexicalAnalyzerClass& lexer, FullParserObserverClass& observer,
                        const FullParserValue* stackBottom, const FullParserValue* stackTop) {
    int token = lexer.NextToken();
    SemanticValueClass* semantic = observer.SemanticValueInit(stackBottom, stackTop);
    value->token = semantic;
    // Only one open tag in a row is dropped; a second one is a syntax error.
    if (token == TokenClass::T_OPEN_TAG || token == TokenClass::T_OPEN_TAG_WITH_ECHO) {
        token = lexer.NextToken();
    }
    // A plain comment's text goes to the hints only when it is the last of a
    // run; most tokens have none, so no string is made for them.
    bool hasPlainComment = false;
    while (token == TokenClass::T_DOC_COMMENT || token == TokenClass::T_COMMENT) {
        if (token == TokenClass::T_DOC_COMMENT) {
            lexer.GetLexemeAlias(semantic->Comment);
        } else {
            lexer.GetLexemeAlias(observer.PlainComment);
            hasPlainComment = true;
        }
        token = lexer.NextToken();
    }
    if (hasPlainComment && !observer.PlainComment.isEmpty()) {
        observer.NotifyLocalVariableTypeHint(observer.PlainComment);
    }
    if (token == TokenClass::T_CLOSE_TAG) {
        token = ';';
    }
    semantic->Token = token;
    // Token texts point into the input, which outlives the parse; nodes copy
    // what they keep. No action reads the text of a one-character token, so
    // those keep the empty text of a fresh value.
    if (token >= 256) {
        lexer.GetLexemeAlias(semantic->Lexeme);
    }
    semantic->Pos = lexer.GetCharacterPosition();
    semantic->LineNumber = lexer.GetLineNumber();
    return token;
}

void FullParserError(LexicalAnalyzerClass& lexer, FullParserObserverClass& observer, const char* message) {
    // Bison's messages are ASCII: token names and fixed words.
    lexer.ParserError = icu::UnicodeString::fromUTF8(message);
    observer.SemanticValueFree();
}

}  // namespace dabrin
