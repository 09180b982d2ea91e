// The full grammars' parse state: construction and ownership of the nodes, the
// token and error adapters, the scope bookkeeping, statement lists and the
// "@var" hints of plain comments.

#include "lexer/code_tokens.h"
#include "parser/full_parser_observer.h"
#include "tree/qualify.h"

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
      ExpressionObserver(expressionObserver) {
    // A first room within the allocator's quick sizes, so that a file's list
    // does not grow from one entry: the list goes to the expression observer
    // with the nodes, so each parse starts a new one.
    AstItems.reserve(kFirstItems);
}

FullParserObserverClass::~FullParserObserverClass() {
    SemanticValueFree();
    TokenPool.Recycle();
    ListPool.Recycle();
    NamePool.Recycle();
    PartPool.Recycle();
}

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

void Reset(QualifiedNameClass& name) {
    name.Clear();
    name.Comment.remove();
}

// The chain keeps its room for the next use.
void Reset(VariableClass& part) {
    part.Comment.remove();
    part.DeclaredType.remove();
    part.ChainList.clear();
    part.IsReference = false;
    part.IsIndirect = false;
    part.LineNumber = 0;
    part.Pos = 0;
}

}  // namespace

template <typename T>
T* FullParserObserverClass::PoolClass<T>::Next() {
    while (Cursor < Size()) {
        const size_t number = Cursor++;
        if (Marks[number] != LastSweep) {
            T& object = At(number);
            Reset(object);
            return &object;
        }
    }
    return nullptr;
}

template <typename T>
std::vector<std::unique_ptr<T[]>>& FullParserObserverClass::PoolClass<T>::Spares() {
    thread_local std::vector<std::unique_ptr<T[]>> spares;
    return spares;
}

template <typename T>
std::vector<unsigned>& FullParserObserverClass::PoolClass<T>::SpareMarks() {
    thread_local std::vector<unsigned> marks;
    return marks;
}

template <typename T>
void FullParserObserverClass::PoolClass<T>::Grow() {
    std::vector<std::unique_ptr<T[]>>& spares = Spares();
    // The marks of the last parse's pool, for their room.
    if (Marks.capacity() == 0) Marks.swap(SpareMarks());
    if (spares.empty()) {
        Blocks.emplace_back(new T[kBlock]);
    } else {
        Blocks.push_back(std::move(spares.back()));
        spares.pop_back();
    }
    Marks.resize(Size(), 0);
}

template <typename T>
void FullParserObserverClass::PoolClass<T>::Recycle() {
    std::vector<std::unique_ptr<T[]>>& spares = Spares();
    for (std::unique_ptr<T[]>& block : Blocks) {
        if (spares.size() >= kSpareBlocks) break;
        spares.push_back(std::move(block));
    }
    Blocks.clear();
    Marks.clear();
    if (Marks.capacity() > SpareMarks().capacity()) Marks.swap(SpareMarks());
}

template <typename T>
void FullParserObserverClass::PoolClass<T>::Mark(const void* entry, unsigned sweep) {
    const auto address = reinterpret_cast<std::uintptr_t>(entry);
    for (size_t block = 0; block < Blocks.size(); ++block) {
        const auto first = reinterpret_cast<std::uintptr_t>(Blocks[block].get());
        if (address < first || address >= first + kBlock * sizeof(T)) continue;
        const size_t number = block * kBlock + (address - first) / sizeof(T);
        if ((address - first) % sizeof(T) == 0 && Marks[number] != sweep) {
            Marks[number] = sweep;
            ++Live;
        }
        return;
    }
}

template <typename T>
void FullParserObserverClass::PoolClass<T>::Restart(unsigned sweep) {
    LastSweep = sweep;
    Cursor = 0;
    while (Size() < 2 * Live + kBlock) Grow();
    Live = 0;
}

template <typename T>
T* FullParserObserverClass::PoolClass<T>::Take() {
    T* object = Next();
    if (!object) {
        Grow();
        object = Next();
    }
    return object;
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
        NamePool.Mark(pointer, sweep);
        PartPool.Mark(pointer, sweep);
    }
    ListPool.Mark(TopStatements, sweep);
    TokenPool.Restart(sweep);
    ListPool.Restart(sweep);
    NamePool.Restart(sweep);
    PartPool.Restart(sweep);
}

QualifiedNameClass* FullParserObserverClass::NewName() { return NamePool.Take(); }

VariableClass* FullParserObserverClass::NewPart() { return PartPool.Take(); }

SemanticValueClass* FullParserObserverClass::SemanticValueInit(const FullParserValue* stackBottom,
                                                               const FullParserValue* stackTop) {
    if (SemanticValueClass* token = TokenPool.Next()) return token;
    Sweep(stackBottom, stackTop);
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

bool FullParserObserverClass::QualifyInto(const QualifiedNameClass& name, icu::UnicodeString& out) const {
    if (const icu::UnicodeString* own = OwnFullName(*Scope, name, DeclaredNamespace)) {
        out = *own;
        return true;
    }
    out = Qualify(name);
    return false;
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
    // Without an "@" the comment holds no "@var": most comments are not split into words.
    if (!VariableObserver || comment.indexOf(u'@') < 0) {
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

std::atomic<bool> FullParserReadsLiteralRuns{true};

int FullParserObserverClass::ReadToken(LexicalAnalyzerClass& lexer, SemanticValueClass& value) {
    SemanticValueClass* semantic = &value;
    int token = LexicalAnalyzerInsideClass::NextToken(lexer);
    // Only one open tag in a row is dropped; a second one is a syntax error.
    if (token == TokenClass::T_OPEN_TAG || token == TokenClass::T_OPEN_TAG_WITH_ECHO) {
        token = LexicalAnalyzerInsideClass::NextToken(lexer);
    }
    // A plain comment's text goes to the hints only when it is the last of a
    // run; most tokens have none, so no string is made for them.
    bool hasPlainComment = false;
    while (token == TokenClass::T_DOC_COMMENT || token == TokenClass::T_COMMENT) {
        if (token == TokenClass::T_DOC_COMMENT) {
            LexicalAnalyzerInsideClass::LexemeAlias(lexer, semantic->Comment);
        } else {
            LexicalAnalyzerInsideClass::LexemeAlias(lexer, PlainComment);
            hasPlainComment = true;
        }
        token = LexicalAnalyzerInsideClass::NextToken(lexer);
    }
    if (hasPlainComment && !PlainComment.isEmpty()) {
        NotifyLocalVariableTypeHint(PlainComment);
    }
    if (token == TokenClass::T_CLOSE_TAG) {
        token = ';';
    }
    semantic->Token = token;
    // Token texts point into the input, which outlives the parse; nodes copy
    // what they keep. The other tokens keep the empty text of a fresh value:
    // no action reads it.
    if (FullParserReadsTokenText(token)) {
        LexicalAnalyzerInsideClass::LexemeAlias(lexer, semantic->Lexeme);
    }
    semantic->Pos = LexicalAnalyzerInsideClass::Position(lexer);
    semantic->LineNumber = LexicalAnalyzerInsideClass::Line(lexer);
    return token;
}

namespace {

bool IsSign(int token) { return token == '-' || token == '+'; }

}  // namespace

int FullParserObserverClass::NextToken(FullParserValue* value, LexicalAnalyzerClass& lexer,
                                       const FullParserValue* stackBottom, const FullParserValue* stackTop) {
    int token;
    if (!HasPending && (LastToken == '(' || LastToken == ',') && !ArrayBrackets.empty() && ArrayBrackets.back() &&
        lexer.HasWholeInput() && FullParserReadsLiteralRuns.load(std::memory_order_relaxed)) {
        token = ReadLiteralRun(value, lexer, stackBottom, stackTop);
        if (token != 0) {
            TrackToken(token);
            return token;
        }
    }
    SemanticValueClass* semantic = SemanticValueInit(stackBottom, stackTop);
    if (HasPending) {
        token = Pending.Token;
        semantic->Token = token;
        semantic->Pos = Pending.Pos;
        semantic->LineNumber = Pending.LineNumber;
        HasPending = false;
    } else {
        token = ReadToken(lexer, *semantic);
    }
    value->token = semantic;
    TrackToken(token);
    return token;
}

// Grammar state and tokens agree here: the tokens handed out so far were
// accepted (a syntax error ends the parse), so after the '(' of array(...) or
// a ',' directly inside it the grammar expects an element (or the closing
// ')'). An element is taken only when ',' or ')' ends it, so no operator can
// bind to it. An element that is anything else (a comment or a close tag
// included) is read again by the plain feed, from where it starts.
int FullParserObserverClass::ReadLiteralRun(FullParserValue* value, LexicalAnalyzerClass& lexer,
                                            const FullParserValue* stackBottom, const FullParserValue* stackTop) {
    const int room = kParserStackRoom - static_cast<int>(stackTop - stackBottom + 1);
    if (room < kLevelEntries) return 0;
    RunPairs.clear();
    for (;;) {
        const LexicalAnalyzerClass::ScanMarkClass mark = lexer.MarkScan();
        const size_t items = AstItems.size();
        const size_t pairs = RunPairs.size();
        ExpressionClass* pair = nullptr;
        const int end = ReadLiteralElement(lexer, lexer.NextLiteralToken(), room, pair);
        if (end == 0) {
            // The plain feed reads the element again and makes its own nodes.
            for (size_t i = items; i < AstItems.size(); ++i) delete AstItems[i];
            AstItems.resize(items);
            RunPairs.resize(pairs);
            lexer.RewindScan(mark);
            break;
        }
        RunPairs.push_back(pair);
        Pending.Token = end;
        if (end != ',') break;
    }
    if (RunPairs.empty()) return 0;
    StatementListClass* run = StatementListMake();
    run->Reserve(static_cast<unsigned>(RunPairs.size()));
    for (StatementClass* pair : RunPairs) run->Push(pair);
    // The ',' or ')' that ended the last element goes out after the run. The
    // scan stands right after it (back at the mark after a ','), so the
    // lexer still tells its place.
    Pending.Pos = LexicalAnalyzerInsideClass::Position(lexer);
    Pending.LineNumber = LexicalAnalyzerInsideClass::Line(lexer);
    HasPending = true;
    value->list = run;
    return kLiteralPairsToken;
}

// The text and place the plain feed would give the literal's token; false
// for other tokens.
bool FullParserObserverClass::ReadLiteral(LexicalAnalyzerClass& lexer, int token, LiteralClass& literal) {
    if (!IsLiteralDataToken(token)) return false;
    if (LexicalAnalyzerInsideClass::LexemeRange(lexer, literal.Text, literal.Length) <= 0) {
        literal.Text = nullptr;
        LexicalAnalyzerInsideClass::LexemeAlias(lexer, literal.Made);
    }
    literal.Pos = LexicalAnalyzerInsideClass::Position(lexer);
    literal.LineNumber = LexicalAnalyzerInsideClass::Line(lexer);
    return true;
}

// A number or a string as ExpressionMakeScalar makes it of its token, a name
// as ExpressionMakeScalarFromConstant makes it of the name (a single segment
// is its own signature).
ExpressionClass* FullParserObserverClass::NewScalar(const LiteralClass& literal) {
    ScalarExpressionClass* scalar = NewNode<ScalarExpressionClass>();
    scalar->LineNumber = literal.LineNumber;
    scalar->Pos = literal.Pos;
    // The node outlives the input (observers keep it), so it holds a copy of
    // the text, never an alias of the input.
    if (!literal.Text) {
        scalar->Value = literal.Made;
    } else {
        // Copy-assigned from an alias: one room of the exact size, where
        // setTo(text, length) would make room twice.
        const icu::UnicodeString text(false, literal.Text, literal.Length);
        scalar->Value = text;
    }
    return scalar;
}

// The nodes are made in the order of the grammar's actions: the key's before
// the value is read, an array's pairs before the array.
int FullParserObserverClass::ReadLiteralElement(LexicalAnalyzerClass& lexer, int token, int room,
                                                ExpressionClass*& pair) {
    ExpressionClass* first = ReadLiteralOperand(lexer, token, room);
    if (!first) return 0;
    token = lexer.NextLiteralToken();
    ExpressionClass* second = nullptr;
    if (token == TokenClass::T_DOUBLE_ARROW) {
        second = ReadLiteralOperand(lexer, lexer.NextLiteralToken(), room);
        if (!second) return 0;
        token = lexer.NextLiteralToken();
    }
    if (token != ',' && token != ')') return 0;
    pair = second ? NewArrayPair(first, second) : NewArrayPair(nullptr, first);
    return token;
}

ExpressionClass* FullParserObserverClass::ReadLiteralOperand(LexicalAnalyzerClass& lexer, int token, int room) {
    if (token == TokenClass::T_ARRAY) {
        // Only as deep as the plain parse would still find room on its stack.
        if (room < 2 * kLevelEntries || lexer.NextLiteralToken() != '(') return nullptr;
        const size_t first = RunPairs.size();
        token = lexer.NextLiteralToken();
        while (token != ')') {
            ExpressionClass* pair = nullptr;
            const int end = ReadLiteralElement(lexer, token, room - kLevelEntries, pair);
            if (end == 0) return nullptr;
            RunPairs.push_back(pair);
            if (end == ')') break;
            token = lexer.NextLiteralToken();
        }
        ExpressionClass* array = ExpressionMakeArray(RunPairs, first);
        RunPairs.resize(first);
        return array;
    }
    int sign = 0;
    if (IsSign(token)) {
        sign = token;
        token = lexer.NextLiteralToken();
    }
    if (!ReadLiteral(lexer, token, Literal)) return nullptr;
    ExpressionClass* scalar = NewScalar(Literal);
    return sign == 0 ? scalar : ExpressionUnaryOperation(sign, scalar);
}

void FullParserObserverClass::TrackBracket(int token) {
    switch (token) {
        case '(':
            ArrayBrackets.push_back(LastToken == TokenClass::T_ARRAY);
            break;
        case '[':
        case '{':
        case TokenClass::T_CURLY_OPEN:
        case TokenClass::T_DOLLAR_OPEN_CURLY_BRACES:
            ArrayBrackets.push_back(false);
            break;
        default:  // ')', ']' and '}'
            if (!ArrayBrackets.empty()) ArrayBrackets.pop_back();
            break;
    }
}

void FullParserError(LexicalAnalyzerClass& lexer, FullParserObserverClass& observer, const char* message) {
    // Bison's messages are ASCII: token names and fixed words.
    lexer.ParserError = icu::UnicodeString::fromUTF8(message);
    observer.SemanticValueFree();
}

}  // namespace dabrin
