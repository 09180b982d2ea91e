#ifndef DABRIN_PARSER_FULL_PARSER_OBSERVER_H
#define DABRIN_PARSER_FULL_PARSER_OBSERVER_H

// The builder behind the two full grammars. Every semantic action of the PHP
// 5.3 and 5.4 full grammars is one call of an operation of this class: the
// operations make the nodes of the syntax tree and keep the scope of the parse
// (declared namespace, current class and member, closure numbering). When the
// whole input has been accepted, MakeAst walks the finished tree and notifies
// the observers, then hands the nodes to the expression observer.
//
// Ownership: every node an operation makes is registered at once in AstItems,
// which owns it. Nodes only point at each other; they are deleted all together
// by SemanticValueFree (after a syntax error, and in the destructor), or, after
// a successful parse with an expression observer, by that observer. Pointers
// handed to the observers stay valid until the nodes are deleted.
//
// Token values, qualified names, statement lists and the variables that only
// carry links into a chain (a member's name, a call's arguments) are the
// exception: no node points at them (nodes copy or take over what they need),
// only the grammar's value stack does. They live
// in pools of this object, and the token adapter hands back to the pools those
// that no stack entry refers to any more, so a large file needs only as many
// of them as its deepest nesting.
//
// Arguments: node pointers may be null only where the comment says so; the
// grammars always pass the others. Nothing here reports errors; a failed
// allocation ends the parse with the standard exception.
//
// Threads: one object serves one parse on one thread; nothing locks.
//
// Library internal: ParserClass is the public way in.

#include <dabrin/ast.h>
#include <dabrin/declarations.h>
#include <dabrin/expression.h>
#include <dabrin/lexical_analyzer.h>
#include <dabrin/observers.h>
#include <dabrin/scope.h>
#include <dabrin/symbols.h>

#include "lint_parsers.h"
#include "../tree/node_arena.h"

#include <unicode/unistr.h>

#include <array>
#include <atomic>
#include <memory>
#include <unordered_set>
#include <vector>

namespace dabrin {

class FullParserObserverClass;

// One entry of the full grammars' value stack: a node pointer or a flag.
union FullParserValue {
    SemanticValueClass* token;
    StatementListClass* list;
    QualifiedNameClass* name;
    ClassSymbolClass* cls;
    ClassMemberSymbolClass* member;
    ParametersListClass* params;
    ExpressionClass* expr;
    VariableClass* var;
    IssetExpressionClass* isset;
    TraitUseClass* traitUse;
    TraitInsteadOfClass* insteadOf;
    TraitAliasClass* alias;
    NewInstanceExpressionClass* newExpr;
    bool flag;
};

// Parse the lexer's open input with the PHP 5.3 or 5.4 full grammar. 0 when
// the input was accepted (the observers have been notified), 1 after a syntax
// error, 2 when the 200-entry parser stack was exhausted; the message is then
// in lexer.ParserError.
int Php53FullParse(LexicalAnalyzerClass& lexer, FullParserObserverClass& observer);
int Php54FullParse(LexicalAnalyzerClass& lexer, FullParserObserverClass& observer);

// The sizes bison reports for the generated full grammars.
GrammarSizesClass Php53FullSizes();
GrammarSizesClass Php54FullSizes();

// The entries of the full grammars' stack (YYMAXDEPTH): deeper nesting ends
// the parse with "memory exhausted".
constexpr int kFullParserStackDepth = 200;

// The token number of a run of literal array elements (T_LITERAL_PAIRS): the
// full grammars' own, never the lexer's.
constexpr int kLiteralPairsToken = 1000;

// Whether the token feed reads runs of literal array elements; on, except
// while a test compares the outcome with the plain feed's.
extern std::atomic<bool> FullParserReadsLiteralRuns;

// The lexer's tokens whose text (SemanticValueClass::Lexeme) some action of
// the full grammars reads: names, variables, literals, magic constants, the
// type hints array and callable, and "var" (the member holder's name). The
// actions read no other token's text, only its number, position, line or doc
// comment, so the token feed makes no text for them. full_grammar_test checks
// this list against the grammars' actions.
constexpr int kFullParserTextTokens[] = {
    TokenClass::T_STRING,        TokenClass::T_VARIABLE,      TokenClass::T_CONSTANT_ENCAPSED_STRING,
    TokenClass::T_LNUMBER,       TokenClass::T_DNUMBER,       TokenClass::T_ENCAPSED_AND_WHITESPACE,
    TokenClass::T_STRING_VARNAME, TokenClass::T_START_HEREDOC, TokenClass::T_CLASS_C,
    TokenClass::T_TRAIT_C,       TokenClass::T_FUNC_C,        TokenClass::T_METHOD_C,
    TokenClass::T_LINE,          TokenClass::T_FILE,          TokenClass::T_DIR,
    TokenClass::T_NS_C,          TokenClass::T_ARRAY,         TokenClass::T_CALLABLE,
    TokenClass::T_VAR,
};

namespace full_parser_detail {
// kFullParserTextTokens as one flag per named token.
constexpr std::array<bool, TOKEN_NAMED_COUNT> kTextTokenFlags = [] {
    std::array<bool, TOKEN_NAMED_COUNT> flags{};
    for (const int token : kFullParserTextTokens) flags[token - TOKEN_FIRST_NAMED] = true;
    return flags;
}();
}  // namespace full_parser_detail

// Whether token is one of kFullParserTextTokens.
inline bool FullParserReadsTokenText(int token) {
    const unsigned index = static_cast<unsigned>(token - TOKEN_FIRST_NAMED);
    return index < static_cast<unsigned>(TOKEN_NAMED_COUNT) && full_parser_detail::kTextTokenFlags[index];
}

// The full grammars' error report: the message replaces lexer.ParserError and
// every node built so far is deleted.
void FullParserError(LexicalAnalyzerClass& lexer, FullParserObserverClass& observer, const char* message);

class FullParserObserverClass {
public:
    // The five observers are not owned; any may be null.
    FullParserObserverClass(ClassObserverClass* classObserver, ClassMemberObserverClass* memberObserver,
                            FunctionObserverClass* functionObserver, VariableObserverClass* variableObserver,
                            ExpressionObserverClass* expressionObserver);
    FullParserObserverClass(const FullParserObserverClass&) = delete;
    FullParserObserverClass& operator=(const FullParserObserverClass&) = delete;
    ~FullParserObserverClass();

    // ---- parse state and ownership (full_parser_state.cpp)
    // A fresh token value; the first form first recycles every pooled token
    // value and list that no entry of the value stack refers to.
    SemanticValueClass* SemanticValueInit(const FullParserValue* stackBottom, const FullParserValue* stackTop);
    SemanticValueClass* SemanticValueInit();
    SemanticValueClass* SemanticValueNil();
    // Deletes every registered node and empties AstItems.
    void SemanticValueFree();
    // The start rule's value: the statements of the whole input.
    void SetTopStatements(StatementListClass* top) { TopStatements = top; }
    StatementListClass* GetTopStatements() const { return TopStatements; }
    // After the input was accepted: walks top and notifies the observers, then
    // hands every node to the expression observer when there is one.
    void MakeAst(StatementListClass* top);
    // The scope where the parse stands (or stopped).
    ScopeClass CurrentScope() const { return *Scope; }

    void SetCurrentClassName(SemanticValueClass* name);   // null: leaves the class
    void SetCurrentMemberName(SemanticValueClass* name);  // null: leaves the member
    void IncrementAnonymousFunctionCount();
    void EndAnonymousFunction();
    void SetDeclaredNamespace(QualifiedNameClass* name);  // null: "namespace { }"
    void NamespaceAliasClear();

    StatementListClass* StatementListMake();
    StatementListClass* StatementListNil();
    StatementListClass* StatementListMakeAndAppend(StatementClass* statement);
    StatementListClass* StatementListAppend(StatementListClass* list, StatementClass* statement);
    StatementListClass* StatementListMerge(StatementListClass* list, StatementListClass* other);
    // Merges the others in their order.
    StatementListClass* StatementListMerge(StatementListClass* list, StatementListClass* first,
                                           StatementListClass* second);
    StatementListClass* StatementListMerge(StatementListClass* list, StatementListClass* first,
                                           StatementListClass* second, StatementListClass* third);
    // Appends the statements in their order (null skipped).
    StatementListClass* StatementListAppend(StatementListClass* list, StatementClass* first,
                                            StatementClass* second, StatementClass* third);

    // The "@var" annotations of a plain comment, reported while reading.
    void NotifyLocalVariableTypeHint(const icu::UnicodeString& comment);
    // The token feed's room for the text of the last plain comment it read.
    icu::UnicodeString PlainComment;
    // The full grammars' token source: drops one open tag and every comment
    // (passing the last plain comment of a run to NotifyLocalVariableTypeHint),
    // reads a close tag as ';', stores a new pooled token value in `value`
    // (only the tokens of kFullParserTextTokens get a Lexeme) and returns the
    // token number (0 or negative ends the input). A run of elements of
    // array(...) made of literal data alone comes as one T_LITERAL_PAIRS whose
    // value is the list of their array pairs. stackBottom..stackTop
    // (inclusive) is the grammar's value stack at the call.
    int NextToken(FullParserValue* value, LexicalAnalyzerClass& lexer, const FullParserValue* stackBottom,
                  const FullParserValue* stackTop);

    // ---- names, namespaces, classes, members, traits (full_parser_names.cpp)
    QualifiedNameClass* QualifiedNameCreate(SemanticValueClass* token);
    QualifiedNameClass* NamespaceNameMake(SemanticValueClass* token);
    QualifiedNameClass* QualifiedNameNil();
    // "static" of late static binding (static::m(), new static): a name of its own.
    QualifiedNameClass* QualifiedNameStatic(SemanticValueClass* keyword);
    QualifiedNameClass* NamespaceNameAppend(QualifiedNameClass* name, SemanticValueClass* token);
    QualifiedNameClass* QualifiedNameMakeAbsolute(QualifiedNameClass* name);
    QualifiedNameClass* QualifiedNameMakeFromDeclaredNamespace(QualifiedNameClass* name);

    StatementListClass* NamespaceDeclarationFound(QualifiedNameClass* name, SemanticValueClass* keyword);
    StatementListClass* NamespaceGlobalDeclarationFound(SemanticValueClass* keyword);
    StatementListClass* NamespaceUse(QualifiedNameClass* name);
    StatementListClass* NamespaceUseAbsolute(QualifiedNameClass* name);
    StatementListClass* NamespaceUseAlias(QualifiedNameClass* name, SemanticValueClass* alias);
    StatementListClass* NamespaceUseAbsoluteAlias(QualifiedNameClass* name, SemanticValueClass* alias);
    StatementListClass* NamespaceUseSetStartingPos(StatementListClass* list, SemanticValueClass* useKeyword);
    StatementListClass* ConstantMake(SemanticValueClass* name, int line);

    ClassSymbolClass* ClassSymbolStart(SemanticValueClass* keyword, bool isAbstract, bool isFinal, bool isInterface,
                                       bool isTrait);  // keyword may be null
    ClassSymbolClass* ClassSymbolExtends(QualifiedNameClass* name);
    ClassSymbolClass* ClassSymbolAddToImplements(QualifiedNameClass* name);
    ClassSymbolClass* ClassSymbolAddToImplements(ClassSymbolClass* holder, QualifiedNameClass* name);
    // extends may be null (interfaces).
    StatementListClass* ClassSymbolMake(SemanticValueClass* name, ClassSymbolClass* start, ClassSymbolClass* extends,
                                        ClassSymbolClass* implements, SemanticValueClass* closingBrace);
    void DeclareAssignedPropertiesFromAssignments(StatementListClass* body);
    void CreateMagicMethodsAndProperties(StatementListClass* list, ClassSymbolClass* cls);
    // The whole action of a class and of an interface declaration: the class
    // symbol, the properties assigned through $this and the doc comment's
    // members (classes only), then the body; leaves the class.
    StatementListClass* ClassDeclarationMake(SemanticValueClass* name, ClassSymbolClass* start,
                                             ClassSymbolClass* extends, ClassSymbolClass* implements,
                                             StatementListClass* body, SemanticValueClass* closingBrace);
    StatementListClass* InterfaceDeclarationMake(SemanticValueClass* name, ClassSymbolClass* start,
                                                 ClassSymbolClass* extends, StatementListClass* body,
                                                 SemanticValueClass* closingBrace);

    ClassMemberSymbolClass* ClassMemberSymbolMake(SemanticValueClass* modifier);  // modifier may be null
    ClassMemberSymbolClass* ClassMemberSymbolSetModifier(ClassMemberSymbolClass* member,
                                                         SemanticValueClass* modifier);
    ClassMemberSymbolClass* ClassMemberSymbolMakeAsPublicVariable(SemanticValueClass* varKeyword);
    StatementListClass* ClassMemberSymbolMakeVariable(SemanticValueClass* name, SemanticValueClass* commentSource,
                                                      bool isConst, int line);
    StatementListClass* ClassMemberSymbolMakeVariables(StatementListClass* list, ClassMemberSymbolClass* modifiers);
    ClassMemberSymbolClass* ClassMemberMakeBody(StatementListClass* statements, SemanticValueClass* open,
                                                SemanticValueClass* close);
    StatementListClass* ClassMemberSymbolMakeMethod(SemanticValueClass* name, ClassMemberSymbolClass* modifiers,
                                                    bool returnsReference, SemanticValueClass* functionKeyword,
                                                    ParametersListClass* params, ClassMemberSymbolClass* body);
    StatementListClass* ClassMemberSymbolMakeFunction(SemanticValueClass* name, bool returnsReference,
                                                      SemanticValueClass* functionKeyword,
                                                      ParametersListClass* params, StatementListClass* statements,
                                                      SemanticValueClass* open, SemanticValueClass* close);
    // The method and function actions followed by SetCurrentMemberName(null).
    StatementListClass* MethodDeclarationMake(SemanticValueClass* name, ClassMemberSymbolClass* modifiers,
                                              bool returnsReference, SemanticValueClass* functionKeyword,
                                              ParametersListClass* params, ClassMemberSymbolClass* body);
    StatementListClass* FunctionDeclarationMake(SemanticValueClass* name, bool returnsReference,
                                                SemanticValueClass* functionKeyword, ParametersListClass* params,
                                                StatementListClass* statements, SemanticValueClass* open,
                                                SemanticValueClass* close);

    ParametersListClass* ParametersListCreate(QualifiedNameClass* type, SemanticValueClass* name, bool isReference,
                                              bool hasDefault);
    ParametersListClass* ParametersListAppend(ParametersListClass* list, QualifiedNameClass* type,
                                              SemanticValueClass* name, bool isReference, bool hasDefault);
    ParametersListClass* ParametersListNil();

    TraitUseClass* TraitUseStart(QualifiedNameClass* name);
    TraitUseClass* TraitUseAppend(TraitUseClass* use, QualifiedNameClass* name);
    TraitAliasClass* TraitAliasMakeMethodReferenceList(QualifiedNameClass* trait, SemanticValueClass* method);
    TraitAliasClass* TraitAliasMakeMethodReferenceList(SemanticValueClass* method);
    TraitAliasClass* TraitAliasMake(TraitAliasClass* reference, ClassMemberSymbolClass* modifiers);
    TraitAliasClass* TraitAliasMake(TraitAliasClass* reference, ClassMemberSymbolClass* modifiers,
                                    SemanticValueClass* alias);
    TraitInsteadOfClass* TraitInsteadOfMakeReferenceList(QualifiedNameClass* name);
    TraitInsteadOfClass* TraitInsteadOfAppendReferenceList(TraitInsteadOfClass* holder, QualifiedNameClass* name);
    TraitInsteadOfClass* TraitInsteadOfMake(TraitAliasClass* reference, TraitInsteadOfClass* list);
    StatementListClass* TraitUseMake(TraitUseClass* use, StatementListClass* adaptations);

    // ---- variables and expressions (full_parser_expressions.cpp)
    VariableClass* VariableStart(SemanticValueClass* name, bool isReference);  // name may be null
    VariableClass* VariableNil();
    // An empty variable whose links, if any come, go to the chain it follows.
    VariableClass* VariablePartNil();
    VariableClass* VariableMakeIndirect(VariableClass* variable);
    VariableClass* VariableAppendArrayOffset(VariableClass* variable, ExpressionClass* index);
    VariableClass* VariableAppendToChain(VariableClass* variable, VariableClass* tail);
    VariableClass* VariableAppendToChain(VariableClass* variable, VariableClass* callPart, SemanticValueClass* token);
    // property, callPart and rest may be null.
    VariableClass* VariableMake(VariableClass* base, VariableClass* property, VariableClass* callPart,
                                VariableClass* rest);
    VariableClass* VariableMakeAndAppendFunctionCall(StatementListClass* args, bool isFunction);
    VariableClass* VariableMakeFunctionCall(QualifiedNameClass* name, StatementListClass* args, int line);
    VariableClass* VariableMakeFunctionCallFromAbsoluteNamespace(QualifiedNameClass* name, StatementListClass* args,
                                                                 int line);
    VariableClass* VariableMakeFunctionCallFromDeclaredNamespace(QualifiedNameClass* name, StatementListClass* args,
                                                                 int line);
    VariableClass* VariableMakeStaticMethodCall(QualifiedNameClass* cls, SemanticValueClass* method,
                                                StatementListClass* args, int line);
    VariableClass* VariableMakeStaticMethodCall(QualifiedNameClass* cls, VariableClass* method,
                                                StatementListClass* args, int line);
    VariableClass* VariableStartStaticMember(QualifiedNameClass* cls, VariableClass* member);
    VariableClass* ExpressionMakeClassConstant(QualifiedNameClass* cls, SemanticValueClass* constant);
    VariableClass* ExpressionMakeGlobalVariable(SemanticValueClass* name);
    VariableClass* ExpressionMakeStaticVariable(SemanticValueClass* name);
    StatementListClass* GlobalVariablesStatementMake(StatementListClass* vars);
    StatementListClass* StaticVariablesStatementMake(StatementListClass* vars);

    ExpressionClass* ExpressionNil();
    ExpressionClass* ExpressionMakeScalar(SemanticValueClass* token);  // token may be null
    ExpressionClass* ExpressionMakeScalar(ExpressionClass* expression);
    ExpressionClass* ExpressionMakeScalarFromConstant(QualifiedNameClass* name);
    StatementListClass* ExpressionMakeArrayPair(ExpressionClass* key, ExpressionClass* value);  // key may be null
    // Appends the pair to the list of the array's elements; key may be null.
    StatementListClass* ArrayPairAppend(StatementListClass* list, ExpressionClass* key, ExpressionClass* value);
    ExpressionClass* ExpressionMakeArray(StatementListClass* pairs);
    // The array of the elements from elements[first] to the end.
    ExpressionClass* ExpressionMakeArray(const std::vector<StatementClass*>& elements, size_t first);
    NewInstanceExpressionClass* ExpressionMakeNewInstanceCall(QualifiedNameClass* cls, StatementListClass* args);
    ExpressionClass* NewInstanceAppendToChain(ExpressionClass* expression, VariableClass* variable);
    ExpressionClass* AssignmentExpressionFromExpressionFound(VariableClass* destination, ExpressionClass* value);
    ExpressionClass* AssignmentExpressionFromVariableFound(VariableClass* destination, VariableClass* source);
    // args may be null (the variable of a catch clause).
    ExpressionClass* AssignmentExpressionFromNewFound(VariableClass* destination, QualifiedNameClass* cls,
                                                      StatementListClass* args);
    ExpressionClass* ExpressionMakeAsAssignmentExpression(VariableClass* variable);
    // foreach ($source as key => value): marks the value's assignment (the
    // key's when there is no "=>") as taking the elements of source; returns
    // value.
    ExpressionClass* ForeachValueOf(VariableClass* source, ExpressionClass* key, ExpressionClass* value);
    ExpressionClass* ExpressionMakeAssignmentList(StatementListClass* vars, ExpressionClass* value);
    ExpressionClass* ExpressionAssignmentCompoundOperation(int op, VariableClass* destination,
                                                           ExpressionClass* value);
    ExpressionClass* ExpressionBinaryOperation(int op, ExpressionClass* left, ExpressionClass* right);
    ExpressionClass* ExpressionUnaryOperation(int op, ExpressionClass* operand);
    ExpressionClass* ExpressionUnaryVariableOperation(int op, VariableClass* variable);
    // whenFalse may be null ("a ?: b").
    ExpressionClass* ExpressionTernaryOperation(ExpressionClass* condition, ExpressionClass* whenTrue,
                                                ExpressionClass* whenFalse);
    ExpressionClass* ExpressionInstanceOfOperation(ExpressionClass* expression, QualifiedNameClass* cls);
    ExpressionClass* ExpressionMakeClosure(ParametersListClass* params, StatementListClass* lexicalVars,
                                           StatementListClass* body, SemanticValueClass* open,
                                           SemanticValueClass* close);
    // The closure action followed by EndAnonymousFunction.
    ExpressionClass* ClosureMake(ParametersListClass* params, StatementListClass* lexicalVars,
                                 StatementListClass* body, SemanticValueClass* open, SemanticValueClass* close);
    IssetExpressionClass* ExpressionIsset(ExpressionClass* expression);
    IssetExpressionClass* ExpressionIssetMerge(IssetExpressionClass* isset, ExpressionClass* expression);
    ExpressionClass* ExpressionEval(ExpressionClass* expression);
    ExpressionClass* IncludeFound(ExpressionClass* expression, int line);

    // Whether the variable is a call of the global function `name` (compared
    // ignoring case): "\name()" anywhere, "name()" in the global namespace,
    // and a call written as the unqualified "name()" inside a namespace, which
    // PHP resolves to the global function when the namespace has none.
    bool CallsGlobalFunction(const VariableClass* variable, const icu::UnicodeString& name) const;

private:
    SharedScopeClass Scope;  // copied on change once nodes share it
    QualifiedNameClass DeclaredNamespace;
    ClassObserverClass* ClassObserver;
    ClassMemberObserverClass* ClassMemberObserver;
    FunctionObserverClass* FunctionObserver;
    VariableObserverClass* VariableObserver;
    ExpressionObserverClass* ExpressionObserver;
    NodeArenaClass Arena;  // where the nodes of this parse live
    std::vector<AstItemClass*> AstItems;
    static constexpr size_t kFirstItems = 512;
    int AnonymousFunctionCount = -1;
    StatementListClass* TopStatements = nullptr;  // not owned; in AstItems
    // Calls written as one unqualified name (not owned): PHP falls back to the
    // global function of that name, so define() and func_get_args() are found
    // inside a namespace too.
    std::unordered_set<const VariableClass*> UnqualifiedCalls;
    // Calls made so far whose name ends in func_get_arg or func_get_args: while
    // there are none, no body has variable arguments and none is walked.
    int ArgumentListCalls = 0;
    void NoteArgumentListCall(const VariableClass& call);

    // Objects handed out again once nothing refers to them. They are made in
    // blocks and handed out in order; when the token feed reaches the end, a
    // sweep marks what the value stack still points at (an address alone tells
    // whether and which) and the hand-out starts over, passing the marked ones.
    template <typename T>
    struct PoolClass {
        static constexpr size_t kBlock = 256;
        std::vector<std::unique_ptr<T[]>> Blocks;  // owns every object
        std::vector<unsigned> Marks;               // per object: the last sweep that found it live
        size_t Cursor = 0;                         // the next object to consider
        unsigned LastSweep = ~0u;                  // none yet
        size_t Live = 0;                           // objects the last sweep found live

        size_t Size() const { return Blocks.size() * kBlock; }
        T& At(size_t number) { return Blocks[number / kBlock][number % kBlock]; }
        // The next object not found live, emptied; null at the end.
        T* Next();
        // Adds a block at the end.
        void Grow();
        // Marks the object that `entry` points at, when it is one of the pool's.
        void Mark(const void* entry, unsigned sweep);
        // After the marks of this sweep: the hand-out starts over, with room
        // for at least as many objects as were found live.
        void Restart(unsigned sweep);
        // Next, growing the pool at the end.
        T* Take();
        // Hands the blocks to this thread's spares, which Grow takes first,
        // so that the next parse neither builds nor destroys them again (up to
        // kSpareBlocks; a block's objects are emptied when handed out again).
        void Recycle();
        static constexpr size_t kSpareBlocks = 8;
        static std::vector<std::unique_ptr<T[]>>& Spares();
        // This thread's room for Marks between parses.
        static std::vector<unsigned>& SpareMarks();
    };
    PoolClass<SemanticValueClass> TokenPool;
    PoolClass<StatementListClass> ListPool;
    PoolClass<QualifiedNameClass> NamePool;
    // A variable that only carries links: made on the empty scope, which no
    // one reads of it.
    class PartClass : public VariableClass {
    public:
        PartClass() : VariableClass(SharedScopeClass()) {}
    };
    PoolClass<PartClass> PartPool;
    unsigned Sweeps = 0;
    // An empty name from the pool.
    QualifiedNameClass* NewName();
    // An empty variable from the pool, for links that a chain takes over.
    VariableClass* NewPart();

    void Sweep(const FullParserValue* stackBottom, const FullParserValue* stackTop);

    // ---- the token feed (full_parser_state.cpp)
    // Where an element of array(...) starts, the feed reads ahead: a run of
    // whole elements of literal data (numbers, strings without variables,
    // names, signs, arrays of such elements) becomes one T_LITERAL_PAIRS with
    // the nodes built as the grammar's actions would build them. The ',' or
    // ')' after the run is handed out next.
    struct PendingTokenClass {
        int Token = 0;
        int Pos = 0;
        int LineNumber = 0;
    };
    PendingTokenClass Pending;
    bool HasPending = false;
    // A literal of the element being read: where its text stands in the
    // input, or the text made for it (escapes), and its place.
    struct LiteralClass {
        const UChar* Text = nullptr;  // null: the text is in Made
        int32_t Length = 0;
        icu::UnicodeString Made;
        int Pos = 0;
        int LineNumber = 0;
    };
    LiteralClass Literal;  // the one being read
    // The pairs of the run and of the arrays open inside it, innermost last.
    std::vector<StatementClass*> RunPairs;
    // The parser's stack holds kFullParserStackDepth entries; some are kept
    // for what follows a run. One level of literal data (an element, or an
    // array and its first entries) takes at most kLevelEntries in the plain
    // parse.
    static constexpr int kParserStackRoom = kFullParserStackDepth - 10;
    static constexpr int kLevelEntries = 8;
    bool ReadLiteral(LexicalAnalyzerClass& lexer, int token, LiteralClass& literal);
    // The literal's scalar node.
    ExpressionClass* NewScalar(const LiteralClass& literal);

    // One token from the lexer into an empty value: drops one open tag and
    // the comments, reads a close tag as ';'.
    int ReadToken(LexicalAnalyzerClass& lexer, SemanticValueClass& semantic);
    // Reads the elements that start here: T_LITERAL_PAIRS with the list of
    // their pairs in value when at least the first one is literal data, else
    // 0 (the lexer then stands where it stood, and no node is left).
    int ReadLiteralRun(FullParserValue* value, LexicalAnalyzerClass& lexer, const FullParserValue* stackBottom,
                       const FullParserValue* stackTop);
    // Reads one element from its first token on: the ',' or ')' that ends it,
    // with its pair, when it is literal data; else 0 (the lexer is then
    // somewhere inside it). Nested arrays take `room` stack entries at most.
    int ReadLiteralElement(LexicalAnalyzerClass& lexer, int token, int room, ExpressionClass*& pair);
    // Reads a key or a value from its first token on: [sign] literal, or an
    // array of literal data. Null for anything else.
    ExpressionClass* ReadLiteralOperand(LexicalAnalyzerClass& lexer, int token, int room);
    // Per open bracket of the tokens handed out: whether it is the '(' of array(...).
    std::vector<char> ArrayBrackets;
    int LastToken = 0;  // the token handed out last
    // Keeps ArrayBrackets and LastToken up to date with a token handed out;
    // most tokens are no bracket and only become LastToken.
    void TrackToken(int token) {
        switch (token) {
            case '(':
            case ')':
            case '[':
            case ']':
            case '{':
            case '}':
            case TokenClass::T_CURLY_OPEN:
            case TokenClass::T_DOLLAR_OPEN_CURLY_BRACES:
                TrackBracket(token);
                break;
            default:
                break;
        }
        LastToken = token;
    }
    // TrackToken's part for an opening or closing bracket.
    void TrackBracket(int token);

    // Registers a node in AstItems and returns it.
    template <typename T>
    T* Own(T* node) {
        AstItems.push_back(node);
        return node;
    }
    // A new node built on the current scope, registered.
    template <typename T>
    T* NewNode() {
        return Own(new (Arena) T(Scope));
    }
    StatementListClass* InList(StatementClass* statement) { return StatementListMakeAndAppend(statement); }
    ArrayPairExpressionClass* NewArrayPair(ExpressionClass* key, ExpressionClass* value);
    icu::UnicodeString Qualify(const QualifiedNameClass& name) const;
    // Qualify's text written into out, copied once in the usual case; true
    // when the name was its own full name (so it holds no "\").
    bool QualifyInto(const QualifiedNameClass& name, icu::UnicodeString& out) const;
    bool HasVariableArguments(StatementListClass* statements);

    void NotifyLocalVariableFromPhpDoc(const icu::UnicodeString& comment);

    // ---- the walk (full_parser_walk.cpp)
    void RecurseAst(StatementListClass* list);
    void NotifyVariablesFromParameterList(const ClassMemberSymbolClass& member);
    void NotifyClass(ClassSymbolClass& cls);
    void NotifyMethod(ClassMemberSymbolClass& method);
    void NotifyFunction(ClassMemberSymbolClass& function);
    void NotifyVariableList(const std::vector<VariableClass*>& variables);
    void NotifyExpression(ExpressionClass* expression);
    void NotifyDefineOrInclude(ExpressionClass* expression);
};

}  // namespace dabrin

#endif
