#ifndef DABRIN_PARSER_SYMBOL_PARSER_OBSERVER_H
#define DABRIN_PARSER_SYMBOL_PARSER_OBSERVER_H

// The context of the symbols-only grammars: their token source and error hook,
// the owner of every node their actions make, the running scope, and the walk
// that reports the finished declaration list to the class, class-member and
// function observers. Internal to the library: ParserClass::ScanFile and
// ScanString make one per scan when no variable or expression observer is set.
//
// Ownership: every node an action makes is registered at once in OwnedItems and
// deleted with this object, except the names of Name and the lists of
// NewListOf, which are lent from pools of this thread and go back to them with
// this object (so that a name's segments and a list's entries keep their room
// for the next scan); nodes only point at each other. The observers are not
// owned; null ones are not notified.
//
// Threads: one object serves one scan on one thread and is never copied.

#include <dabrin/ast.h>
#include <dabrin/declarations.h>
#include <dabrin/expression.h>
#include <dabrin/lexical_analyzer.h>
#include <dabrin/observers.h>
#include <dabrin/scope.h>
#include <dabrin/symbols.h>

#include "lint_parsers.h"
#include "../tree/node_arena.h"

#include <atomic>
#include <memory>
#include <typeinfo>
#include <vector>

namespace dabrin {

// A text record of the symbols-only parsers: what the token source keeps of a
// token that carries text. Its text and doc comment stay ranges of the input
// (which is open while the context lives), and the record is trivial and small,
// so that the many records no action reads cost a few stores each; an action
// that hands a record to the tree's builders asks the context for its
// SemanticValueClass (Value), which is made once, on the first such request.
struct SymbolRecordClass {
    const UChar* Text;         // the lexeme (null when empty)
    int32_t Length;
    int Token;
    int Pos;                   // UTF-16 offset of the token's first character
    int LineNumber;            // the lexer's line when the token was read
    int32_t CommentLength;
    const UChar* CommentText;  // the doc comment before the token; null when none
    SemanticValueClass* Value;  // null until made
};

// Where a token stands, as the value stack keeps it (TokenPositionClass
// without the token number, so that a value fits in one machine word).
struct SymbolTokenPlaceClass {
    int Pos;
    int LineNumber;
    operator TokenPositionClass() const { return TokenPositionClass(0, Pos, LineNumber); }
};

// A property of "$this->name" whose building waits until something reads it
// (see SymbolParserObserverClass::MemberAccess): a statement of the property
// kind that stands in the lists for the member node it is settled into.
class PendingPropertyClass final : public StatementClass {
public:
    SymbolRecordClass* Member;
    ClassMemberSymbolClass* Settled = nullptr;  // null until settled

    explicit PendingPropertyClass(SymbolRecordClass* member)
        : StatementClass(StatementClass::PROPERTY_DECLARATION), Member(member) {}
};

// One value of the symbols-only parsers' value stack: a node pointer (seen
// through the member of its kind; null for "nothing"), a flag, or where a token
// stands. Which grammar symbol carries which member is declared in the grammar.
// One machine word, so that the parser moves values in one register.
union SymbolParserValueClass {
    AstItemClass* Item;
    SymbolRecordClass* Record;
    QualifiedNameClass* Name;
    StatementListClass* List;
    StatementClass* Node;
    ClassSymbolClass* Class;
    ClassMemberSymbolClass* Member;
    ParametersListClass* Params;
    NamespaceUseClass* Use;
    TraitUseClass* TraitUse;
    TraitInsteadOfClass* InsteadOf;
    TraitAliasClass* Alias;
    bool Flag;
    SymbolTokenPlaceClass Position;

    SymbolParserValueClass() : Item(nullptr) {}
};

// Objects a scan lends and takes back whole, for nodes it makes by the
// thousand: the first Lend of a scan takes this thread's spares (a thread's
// own variable costs a call in a shared library), Return resets the used ones
// and gives the larger set back, keeping at most Spares of them. A scan that
// runs while another holds the spares (from an observer) starts with none.
template <typename T, size_t Spares>
class LentPoolClass {
public:
    T* Lend() {
        if (!Taken) {
            Items.swap(ThreadSpares());
            Taken = true;
        }
        if (Used == Items.size()) Items.push_back(std::make_unique<T>());
        return Items[Used++].get();
    }

    // Calls reset(item) for each item lent since the last Return.
    template <typename Reset>
    void Return(Reset reset) {
        if (Used > Spares) Used = Spares;
        if (Items.size() > Spares) Items.resize(Spares);
        for (size_t i = 0; i < Used; ++i) reset(*Items[i]);
        Used = 0;
        if (Taken) {
            std::vector<std::unique_ptr<T>>& spares = ThreadSpares();
            if (Items.size() > spares.size()) spares.swap(Items);
            Taken = false;
        }
        Items.clear();
    }

private:
    static std::vector<std::unique_ptr<T>>& ThreadSpares() {
        thread_local std::vector<std::unique_ptr<T>> spares;
        return spares;
    }

    std::vector<std::unique_ptr<T>> Items;  // the first Used are lent
    size_t Used = 0;
    bool Taken = false;  // Items holds this thread's spares
};

class SymbolParserObserverClass {
public:
    // While true, numbers and quoted strings become ScalarExpressionClass nodes
    // (inside the arguments of define() and inside include/require).
    bool CollectScalars = false;
    // While true, the arguments of function calls are listed (inside define()).
    bool CollectCallArguments = false;
    // True from the "->" after "$this" to the end of that member access.
    bool IsThisPropertyAccess = false;
    // The function or method being parsed calls func_get_arg(s).
    bool HasVariableArguments = false;
    // The token source's memory of the last two tokens it gave: 1 after
    // T_ARRAY, 2 after T_ARRAY '(' (where a literal rest may be passed over),
    // 0 otherwise.
    int ArrayOpening = 0;
    // Where the last failed pass over a literal array stopped.
    int ArrayPassFailedAt = -1;

    SymbolParserObserverClass(ClassObserverClass* classObserver, ClassMemberObserverClass* memberObserver,
                              FunctionObserverClass* functionObserver);
    ~SymbolParserObserverClass();
    SymbolParserObserverClass(const SymbolParserObserverClass&) = delete;
    SymbolParserObserverClass& operator=(const SymbolParserObserverClass&) = delete;

    // Registers item (null skipped at deletion) and returns it.
    template <class T>
    T* Own(T* item) {
        AstItemOwnership(item);
        return item;
    }
    void AstItemOwnership(AstItemClass* item) { OwnedItems.push_back(item); }

    // A new text record, owned by the context; records are made in
    // blocks because the token source makes one for most tokens. A record of
    // a spare block still holds what an earlier scan gave it: the token
    // source writes every field.
    SymbolRecordClass* NewRecord() {
        return RecordsUsed < RECORD_BLOCK_SIZE ? &RecordBlocks.back()[RecordsUsed++] : NewRecordBlock();
    }

    // The record as the tree's builders take it (null for null): its text
    // and doc comment alias the input, as the record's ranges do. Made on the
    // first call and the same object on every later one.
    SemanticValueClass* Value(SymbolRecordClass* record) {
        return !record ? nullptr : record->Value ? record->Value : MakeValue(*record);
    }
    // For a lexeme that is not a range of the input (a literal with escapes,
    // a heredoc): makes the record's value now, with the lexeme the lexer
    // builds, and points the record's text at it.
    void MakeLexeme(SymbolRecordClass* record, const LexicalAnalyzerClass& lexer);

    // The scope where the parse stands: also after a syntax error.
    ScopeClass& GetScope() { return Scope; }
    QualifiedNameClass& GetDeclaredNamespace() { return DeclaredNamespace; }

    // ---- Scope bookkeeping (called at the points the grammars name) ----
    // Forgets every alias; name (null: the global namespace) becomes the
    // declared namespace, made absolute.
    void SetDeclaredNamespace(QualifiedNameClass* name);
    void NamespaceAliasAdd(NamespaceUseClass* use);
    // The class or member name (empty for null); also ends any anonymous
    // function mark and restarts the closure numbering.
    void SetCurrentClassName(SymbolRecordClass* name);
    void SetCurrentMemberName(SymbolRecordClass* name);
    void IncrementAnonymousFunctionCount();
    void EndAnonymousFunction();

    // ---- Rework of a finished class body ----
    // Drops every property or class constant whose name (exact) an earlier
    // one already has; keeps the order of the rest.
    void RemoveDuplicateProperties(StatementListClass* body);
    // Appends the members the class's doc comment declares.
    void CreateMagicMethodsAndProperties(StatementListClass* body, ClassSymbolClass* classSymbol);

    // The list of the start rule, kept until the parse has ended.
    void SetAcceptedList(StatementListClass* list) { AcceptedList = list; }
    StatementListClass* GetAcceptedList() const { return AcceptedList; }

    // Reports the statements of list (null: nothing) to the observers, in order.
    void NotifySymbols(StatementListClass* list);

    // ---- Builders the grammar actions call (symbol_actions.cpp) ----
    // The generated parsers are compiled apart from the library's other files
    // (see dabrin/CMakeLists.txt), so the builders the grammar calls for most
    // statements, calls and literals settle their usual case here, inline, and
    // call out only for the rest.
    StatementListClass* ListOf(StatementClass* statement) {
        return statement && statement != &ThisMarkerSymbol ? NewListOf(statement) : nullptr;
    }
    StatementListClass* Push(StatementListClass* list, StatementClass* statement);
    StatementListClass* Concat(StatementListClass* first, StatementListClass* second) {
        return first ? ConcatToList(first, second) : second;
    }
    StatementListClass* Join(StatementListClass* a, StatementListClass* b, StatementListClass* c);
    StatementListClass* ElseIf(StatementListClass* list, StatementClass* condition, StatementListClass* body);

    QualifiedNameClass* Name(SymbolRecordClass* segment);
    // Hands the names of Name back to the pool (the destructor does).
    void ReturnNames();
    // The same for the lists of NewListOf.
    void ReturnLists();
    QualifiedNameClass* TypeName(const char16_t* name);
    StatementListClass* NamespaceStatement(QualifiedNameClass* name, const TokenPositionClass& keyword);
    StatementListClass* NamespaceBlock(QualifiedNameClass* name, const TokenPositionClass& keyword,
                                       StatementListClass* body);
    NamespaceUseClass* UseDeclaration(QualifiedNameClass* name, SymbolRecordClass* alias);
    StatementClass* Constant(SymbolRecordClass* name, int lineNumber);

    // A call's name: define() collects its literal arguments, func_get_arg(s)
    // marks the function.
    void BeginCall(QualifiedNameClass* name) {
        if (MayNameCallOfNote(name)) BeginCallOfNote(name);
    }
    StatementClass* EndCall(QualifiedNameClass* name, StatementListClass* arguments, int lineNumber) {
        StatementClass* constant = MayNameCallOfNote(name) ? DefineConstant(name, arguments, lineNumber) : nullptr;
        CollectScalars = false;
        CollectCallArguments = false;
        return constant;
    }
    // A define() whose name is no literal (define($prefix . '_X', ...))
    // names nothing: its arguments are not collected.
    StatementListClass* FirstArgument(StatementClass* argument) {
        if (CollectCallArguments && !argument) {
            CollectCallArguments = false;
        }
        return CollectCallArguments ? NewListOf(argument) : nullptr;
    }
    StatementClass* Scalar(SymbolRecordClass* literal) { return CollectScalars ? NewScalar(literal) : nullptr; }
    void BeginInclude() { CollectScalars = true; }
    StatementClass* Include(StatementClass* argument, int lineNumber);

    // The grammar asks this of every variable, so the test that settles most
    // is inlined: no text but one of five units folds to "$this" (no case
    // folding turns one unit into several of its letters, or one into none).
    StatementClass* ThisMarker(SymbolRecordClass* variable) {
        return variable && variable->Length == 5 ? ThisMarkerOfFiveUnits(variable) : nullptr;
    }
    void BeginMemberAccess(StatementClass* base);
    void EndMemberAccess() { IsThisPropertyAccess = false; }
    SymbolRecordClass* MemberName(SymbolRecordClass* name) { return IsThisPropertyAccess ? name : nullptr; }
    StatementClass* MemberAccess(StatementClass* base, SymbolRecordClass* member, bool isCall);
    StatementClass* Assigned(StatementClass* destination, StatementClass* value);

    ParametersListClass* Parameter(ParametersListClass* list, QualifiedNameClass* type, SymbolRecordClass* name,
                                   bool isReference, bool hasDefault);
    void BeginFunction(SymbolRecordClass* name);
    StatementListClass* FunctionDeclaration(SymbolRecordClass* name, bool isReference, SymbolRecordClass* keyword,
                                            ParametersListClass* parameters, const TokenPositionClass& open,
                                            const TokenPositionClass& close, StatementListClass* body);

    ClassSymbolClass* ClassHeader(SymbolRecordClass* keyword, bool isAbstract, bool isFinal, bool isInterface,
                                  bool isTrait);
    ClassSymbolClass* Extends(QualifiedNameClass* name);
    ClassSymbolClass* Implements(ClassSymbolClass* list, QualifiedNameClass* name);
    StatementListClass* ClassDeclaration(SymbolRecordClass* name, ClassSymbolClass* header,
                                         ClassSymbolClass* extendsPart, ClassSymbolClass* implementsPart,
                                         const TokenPositionClass& close, StatementListClass* body);
    StatementListClass* InterfaceDeclaration(SymbolRecordClass* name, ClassSymbolClass* header,
                                             ClassSymbolClass* extendsList, const TokenPositionClass& close,
                                             StatementListClass* body);

    ClassMemberSymbolClass* Modifiers(SymbolRecordClass* modifier);
    ClassMemberSymbolClass* VarModifier(SymbolRecordClass* keyword);
    StatementListClass* Properties(StatementListClass* properties, ClassMemberSymbolClass* modifiers);
    StatementClass* Property(SymbolRecordClass* name, int lineNumber);
    StatementClass* ClassConstant(SymbolRecordClass* name, SymbolRecordClass* commentSource, int lineNumber);
    void BeginMethod(SymbolRecordClass* name);
    ClassMemberSymbolClass* Body(StatementListClass* statements, const TokenPositionClass& open,
                                 const TokenPositionClass& close);
    StatementListClass* MethodDeclaration(SymbolRecordClass* name, ClassMemberSymbolClass* modifiers,
                                          bool isReference, SymbolRecordClass* keyword,
                                          ParametersListClass* parameters, ClassMemberSymbolClass* body);

    TraitUseClass* TraitUse(TraitUseClass* list, QualifiedNameClass* trait);
    TraitInsteadOfClass* InsteadOfList(TraitInsteadOfClass* list, QualifiedNameClass* trait);
    TraitAliasClass* MethodReference(SymbolRecordClass* method, QualifiedNameClass* trait);
    TraitAliasClass* TraitAlias(TraitAliasClass* reference, SymbolRecordClass* modifier, SymbolRecordClass* alias);

private:
    static constexpr size_t RECORD_BLOCK_SIZE = 256;
    static constexpr size_t VALUE_BLOCK_SIZE = 64;

    NodeArenaClass Arena;  // where the actions' nodes live
    std::vector<AstItemClass*> OwnedItems;
    std::vector<std::unique_ptr<SymbolRecordClass[]>> RecordBlocks;
    size_t RecordsUsed = RECORD_BLOCK_SIZE;  // of the last block
    std::vector<std::unique_ptr<SemanticValueClass[]>> ValueBlocks;
    size_t ValuesUsed = VALUE_BLOCK_SIZE;  // of the last block
    // The names Name lends, blank when returned but for stale segments (which
    // Name replaces): the most a scan makes of nodes, and a fresh one costs a
    // block for its segment list.
    LentPoolClass<QualifiedNameClass, 4096> LentNames;
    // The lists NewListOf lends, empty when returned: their entries keep
    // their room, where a new list grows it entry by entry.
    LentPoolClass<StatementListClass, 4096> LentLists;
    // Every parameter list Parameter made and every member that took one's
    // entries: their string lists go back to this thread's spares.
    std::vector<ParametersListClass*> ParameterLists;
    // The stand-in for "$this" at the start of a member access: shaped like a
    // property so that the access can tell it, but never a declaration (the
    // list builders drop it).
    ClassMemberSymbolClass ThisMarkerSymbol;
    // The modifier holder of a method without modifiers (never changed), and
    // the holder of the body of the method being reduced.
    ClassMemberSymbolClass NoModifiers;
    ClassMemberSymbolClass MethodBody;
    ScopeClass Scope;
    QualifiedNameClass DeclaredNamespace;
    ClassObserverClass* ClassObserver;
    ClassMemberObserverClass* ClassMemberObserver;
    FunctionObserverClass* FunctionObserver;
    int AnonymousFunctionCount = -1;
    StatementListClass* AcceptedList = nullptr;

    // The properties of "$this->name" made since the last scope change and not
    // settled yet.
    std::vector<PendingPropertyClass*> PendingProperties;
    // The pending property statement is, or null (for a statement of the
    // property kind: the others are member nodes).
    static PendingPropertyClass* AsPending(StatementClass* statement) {
        return typeid(*statement) == typeid(PendingPropertyClass) ? static_cast<PendingPropertyClass*>(statement)
                                                                  : nullptr;
    }
    // The member node of a pending property, built on the first call as
    // MemberAccess would have built it at once.
    ClassMemberSymbolClass* Settle(PendingPropertyClass* property);
    // Settles every pending property: the scope they read is about to change.
    void SettlePending();

    // ThisMarker for a variable of five units.
    StatementClass* ThisMarkerOfFiveUnits(SymbolRecordClass* variable);

    // The first unit of a name of one unqualified segment, lower-cased when it
    // is A-Z; 0 for any other name. A plain name can be a given word only when
    // this is the word's first letter or a unit past ASCII (which only case
    // folding settles).
    static char16_t PlainNameStart(const QualifiedNameClass* name) {
        if (!name || name->IsAbsolute || name->Names.size() != 1 || name->Names[0].isEmpty()) return 0;
        const char16_t c = name->Names[0].charAt(0);
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    // Whether name may be define, func_get_arg or func_get_args. Most called
    // names start otherwise.
    static bool MayNameCallOfNote(const QualifiedNameClass* name) {
        const char16_t c = PlainNameStart(name);
        return c == u'd' || c == u'f' || c >= 0x80;
    }
    // Whether name is the plain name define, in any case.
    static bool IsDefineCall(const QualifiedNameClass* name);
    void BeginCallOfNote(QualifiedNameClass* name);
    // The constant a call of define() declares; null for any other call.
    StatementClass* DefineConstant(QualifiedNameClass* name, StatementListClass* arguments, int lineNumber);
    // A new list holding statement (empty for null).
    StatementListClass* NewListOf(StatementClass* statement);
    StatementListClass* ConcatToList(StatementListClass* first, StatementListClass* second);
    StatementClass* NewScalar(SymbolRecordClass* literal);

    // Gives a new parameter list's three string lists room (spare ones).
    static void TakeStringLists(ParametersListClass& list);
    // Starts a block of records and returns its first.
    SymbolRecordClass* NewRecordBlock();
    // A new value (from blocks like the records') made from record.
    SemanticValueClass* MakeValue(SymbolRecordClass& record);

    void NotifyClass(const ClassSymbolClass& symbol);
    void NotifyMethod(const ClassMemberSymbolClass& method);
    void NotifyProperty(const ClassMemberSymbolClass& property);
    void NotifyFunction(const ClassMemberSymbolClass& function);
    void NotifyFileStatement(StatementClass* statement);    // to the class observer
    void NotifyMemberStatement(StatementClass* statement);  // to the class-member observer
    void NotifyStatement(StatementClass* statement);
};

// The symbols-only parsers: 0 when the lexer's whole input was accepted (the
// observers have then been called), 1 after a syntax error and 2 when the
// 200-entry parser stack was exhausted; on 1 and 2 the message is in
// lexer.ParserError and nothing was reported.
int Php53SymbolParse(LexicalAnalyzerClass& lexer, SymbolParserObserverClass& context);
int Php54SymbolParse(LexicalAnalyzerClass& lexer, SymbolParserObserverClass& context);

// The sizes of the generated symbols-only tables (see GrammarSizesClass).
GrammarSizesClass Php53SymbolSizes();
GrammarSizesClass Php54SymbolSizes();

// Whether the token source passes over the literal-only rest of an array
// literal; on, except while a test compares the outcome with the plain scan's.
extern std::atomic<bool> SymbolParserSkipsLiteralArrays;

// The token source is SymbolParserNextToken (symbol_token_source.h).

// The error hook: the message replaces lexer.ParserError.
void SymbolParserError(LexicalAnalyzerClass& lexer, SymbolParserObserverClass& context, const char* message);

}  // namespace dabrin

#endif
