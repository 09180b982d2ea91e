/*
 * Makes, copies and clears the expression nodes of the syntax tree, and recycles the vectors
 * behind variable chains through a cache per thread. A variable's first link asks the cache for a
 * room, and the variable's destructor offers the rooms of its chain and of the calls in it back.
 * In the derived kinds, copy construction and assignment both go through Copy, which copies the
 * base fields first and then the kind's own. Expressions held by pointer are shared between a node
 * and its copy, not cloned.
 */
#include <dabrin/expression.h>

#include "tree/rooms.h"

#include <utility>

namespace dabrin {

namespace {

// The room a chain gets at its first link: enough for the usual chain
// ($a->b(), A::c()); and the room of a call's arguments, for most calls.
constexpr size_t kFirstChainRoom = 3;
constexpr size_t kArgumentRoom = 4;

// The first rooms of the chains, and the argument rooms of their calls, of
// deleted variables, handed to the next chains and calls made on the same
// thread. A parse makes, and its observer later deletes, a variable for nearly
// every name in the code, almost all with just these rooms; passing them on
// spares a heap allocation and a release for each. At most kCachedRooms of
// each kind are kept per thread.
constexpr size_t kCachedRooms = 4096;

// Two stacks of vectors that are empty but still own their memory. Each thread uses its own pair,
// so no lock is needed; a variable deleted on another thread than the one that made it leaves its
// rooms with the deleting thread.
struct RoomCacheClass {
    std::vector<std::vector<VariablePropertyClass>> Chains;
    std::vector<std::vector<ExpressionClass*>> Arguments;
    ~RoomCacheClass();
};

// This thread's cache, made on first use (a plain pointer: one thread-local
// read per use). Once it is gone, variables destroyed later (at thread or
// program exit) release their rooms to the heap. The library is loaded with
// the program, never opened later, so the two words sit in the thread's static
// block and each read is one load instead of a call of __tls_get_addr.
#if defined(__GNUC__) && !defined(_WIN32)
#define DABRIN_STATIC_TLS __attribute__((tls_model("initial-exec")))
#else
#define DABRIN_STATIC_TLS
#endif
// Null has two meanings, not made yet and already destroyed; RoomCacheGone tells them apart.
thread_local RoomCacheClass* RoomCache DABRIN_STATIC_TLS = nullptr;
thread_local bool RoomCacheGone DABRIN_STATIC_TLS = false;

// This body runs before the two vectors are destroyed, so from here on Rooms answers null and no
// room can be pushed into a cache that is being taken down.
RoomCacheClass::~RoomCacheClass() {
    RoomCache = nullptr;
    RoomCacheGone = true;
}

// Returns this thread's cache, or null once it has been destroyed, so each caller must check. The
// pointer is tested first because it settles all calls but the first while the cache lives.
RoomCacheClass* Rooms() {
    if (RoomCacheClass* cache = RoomCache) return cache;
    // Must stand before the declaration of made: after thread cleanup that object is dead, and its
    // address must not be handed out again.
    if (RoomCacheGone) return nullptr;
    thread_local RoomCacheClass made;
    RoomCache = &made;
    return &made;
}

// Gives an empty vector a room of `room`: a cached one when there is one.
template <typename T>
void TakeRoom(std::vector<T>& vector, std::vector<std::vector<T>> RoomCacheClass::*kind, size_t room) {
    // Only a vector that owns no memory may be swapped for a cached one. One that was merely
    // cleared still has its room, and the reserve at the end does nothing if that is large enough.
    if (vector.capacity() == 0) {
        if (RoomCacheClass* cache = Rooms()) {
            std::vector<std::vector<T>>& rooms = cache->*kind;
            if (!rooms.empty()) {
                // The swap leaves the vector without memory in the cache, and pop_back then
                // removes it, so nothing is allocated or released on this path.
                vector.swap(rooms.back());
                rooms.pop_back();
                return;
            }
        }
    }
    vector.reserve(room);
}

// Keeps the room of a vector that is going away, emptied, when it is one of
// `room`.
template <typename T>
void GiveRoom(std::vector<T>& vector, std::vector<std::vector<T>>& rooms, size_t room) {
    // The capacity must match exactly, so that each cached vector of a kind has the same known
    // room. A chain that grew past its first three links has a larger capacity and goes back to
    // the heap, as does any room offered when the stack already holds 4096.
    if (vector.capacity() != room || rooms.size() >= kCachedRooms) return;
    // Destroys the elements now, so that a cached room holds on to no names or arguments and the
    // next user starts with an empty vector.
    vector.clear();
    rooms.push_back(std::move(vector));
}

// Offers the rooms of a dying variable to the cache. A chain without exactly the first room is
// left alone as a whole: its calls' argument rooms are then released together with it.
void GiveChainRoom(std::vector<VariablePropertyClass>& chain) {
    if (chain.capacity() != kFirstChainRoom) return;
    RoomCacheClass* cache = Rooms();
    if (!cache) return;
    // The argument rooms have to be taken out first, because giving away the chain clears it and
    // so destroys the links that own them.
    for (VariablePropertyClass& link : chain) GiveRoom(link.CallArguments, cache->Arguments, kArgumentRoom);
    GiveRoom(chain, cache->Chains, kFirstChainRoom);
}

}  // namespace

// Prepares the vector for size arguments. None needs no memory; one to four get a room of four,
// from the cache if possible; more get a reserve of their own, so six arguments reserve six, and
// such a vector is not taken into the cache later.
void TakeArgumentRoom(std::vector<ExpressionClass*>& arguments, size_t size) {
    if (size == 0) return;
    if (size > kArgumentRoom) {
        arguments.reserve(size);
    } else {
        TakeRoom(arguments, &RoomCacheClass::Arguments, kArgumentRoom);
    }
}

ExpressionClass::ExpressionClass(const SharedScopeClass& scope) : ExpressionClass(scope, UNKNOWN) {}

ExpressionClass::ExpressionClass(const SharedScopeClass& scope, ExpressionTypes type)
    : StatementClass(StatementClass::EXPRESSION), Scope(scope), ExpressionType(type) {}

ExpressionClass::ExpressionClass(const ExpressionClass& other)
    : StatementClass(other), Scope(other.Scope), ExpressionType(other.ExpressionType),
      LineNumber(other.LineNumber), Pos(other.Pos) {}

ExpressionClass& ExpressionClass::operator=(const ExpressionClass& other) {
    Copy(other);
    return *this;
}

ExpressionClass::~ExpressionClass() = default;

// Assigns the fields common to all expressions. Derived kinds call it first in their own Copy, so
// the kind and statement type follow the source as well.
void ExpressionClass::Copy(const ExpressionClass& other) {
    if (this == &other) {
        return;
    }
    Scope = other.Scope;
    ExpressionType = other.ExpressionType;
    Type = other.Type;
    LineNumber = other.LineNumber;
    Pos = other.Pos;
}

// Copies the whole link. CallArguments holds pointers, so both links then refer to the same
// argument expressions.
void VariablePropertyClass::Copy(const VariablePropertyClass& other) { *this = other; }

// ---------------------------------------------------------------- variables

VariableClass::VariableClass(const SharedScopeClass& scope) : ExpressionClass(scope, VARIABLE) {}

VariableClass::VariableClass(const VariableClass& other) : ExpressionClass(other.Scope, VARIABLE) {
    Copy(other);
}

VariableClass& VariableClass::operator=(const VariableClass& other) {
    Copy(other);
    return *this;
}

// Runs before ChainList itself is destroyed. Whatever the cache does not take is released by the
// vector's own destructor.
VariableClass::~VariableClass() { GiveChainRoom(ChainList); }

void VariableClass::Copy(const VariableClass& other) {
    if (this == &other) {
        return;
    }
    ExpressionClass::Copy(other);
    Comment = other.Comment;
    DeclaredType = other.DeclaredType;
    // The links are copied, so either chain can grow or be cleared without changing the other,
    // while the argument expressions inside them stay shared.
    ChainList = other.ChainList;
    Type = other.Type;
    IsReference = other.IsReference;
    IsIndirect = other.IsIndirect;
}

void VariableClass::AppendToComment(SemanticValueClass* value) {
    if (value) {
        Comment.append(value->Comment);
    }
}

void VariableClass::Clear() {
    Comment.remove();
    DeclaredType.remove();
    // Removes the links but keeps the vector's memory, so a variable that is filled again needs no
    // new room for a chain of the same length.
    ChainList.clear();
    Scope.Clear();
    LineNumber = 0;
    IsReference = false;
}

namespace {

// A new link at the end of the chain, made in place.
VariablePropertyClass& NewLink(std::vector<VariablePropertyClass>& chain) {
    // Only the first link asks for a room. Later growth is left to the vector, so a fourth link in
    // a room of three moves the chain to a larger block.
    if (chain.empty()) TakeRoom(chain, &RoomCacheClass::Chains, kFirstChainRoom);
    return chain.emplace_back();
}

}  // namespace

// The reference is good only until the chain grows beyond its capacity or is cleared, so the link
// should be filled in before another one is added.
VariablePropertyClass& AppendLink(VariableClass& variable) { return NewLink(variable.ChainList); }

void VariableClass::AppendToChain(const icu::UnicodeString& name) {
    // The name may be a link's own: a new link that moves the links takes a copy.
    if (ChainList.size() == ChainList.capacity() && !ChainList.empty()) {
        // With three links in a room of three, the new link makes the vector move and frees the
        // old links. If name belonged to one of them it would be gone before the assignment, hence
        // the copy beforehand.
        icu::UnicodeString copy(name);
        NewLink(ChainList).Name = std::move(copy);
        return;
    }
    // Here the links stay where they are, or there are none yet, so name can be read after the new
    // link is made.
    NewLink(ChainList).Name = name;
}

// Copies first: the name and the arguments may be a link's own.
void VariableClass::AppendToChain(const icu::UnicodeString& name, const std::vector<ExpressionClass*>& arguments,
                                  bool isFunction, bool isStatic) {
    // The temporary vector selects the overload that takes an rvalue; passing arguments on
    // directly would call this overload again without end.
    AppendToChain(icu::UnicodeString(name), std::vector<ExpressionClass*>(arguments), isFunction, isStatic);
}

void VariableClass::AppendToChain(icu::UnicodeString name, std::vector<ExpressionClass*>&& arguments,
                                  bool isFunction, bool isStatic) {
    VariablePropertyClass& link = NewLink(ChainList);
    link.Name = std::move(name);
    // The move hands over the vector's memory too, so a room obtained through TakeArgumentRoom now
    // belongs to the link and can return to the cache with the variable.
    link.CallArguments = std::move(arguments);
    link.IsFunction = isFunction;
    link.IsStatic = isStatic;
}

// Rebuilds the chain as a static access: Foo, bar and true give a link Foo followed by a link bar
// marked as function and static. An empty text adds no link. Clear runs before the texts are read,
// so they must not belong to this variable's own chain, and line number and comment have to be set
// after this call.
void VariableClass::ToStaticFunctionCall(const icu::UnicodeString& className, const icu::UnicodeString& memberName,
                                         bool isMethodCall) {
    Clear();
    if (!className.isEmpty()) {
        AppendToChain(className);
    }
    if (!memberName.isEmpty()) {
        AppendToChain(memberName, std::vector<ExpressionClass*>(), isMethodCall, true);
    }
}

// ---------------------------------------------------------------- the expression kinds

// The four copy operations every expression kind has. COPY_FIELDS copies the
// kind's own fields from `other` after the base fields.
#define DABRIN_EXPRESSION_COPIES(CLASS, KIND, COPY_FIELDS)          \
    CLASS::CLASS(const CLASS& other) : ExpressionClass(other.Scope, KIND) { \
        Copy(other);                                                 \
    }                                                                \
    CLASS& CLASS::operator=(const CLASS& other) {                    \
        Copy(other);                                                 \
        return *this;                                                \
    }                                                                \
    CLASS::~CLASS() = default;                                       \
    void CLASS::Copy(const CLASS& other) {                           \
        if (this == &other) {                                        \
            return;                                                  \
        }                                                            \
        ExpressionClass::Copy(other);                                \
        COPY_FIELDS                                                  \
    }

ScalarExpressionClass::ScalarExpressionClass() : ExpressionClass(SharedScopeClass(), SCALAR) {}

ScalarExpressionClass::ScalarExpressionClass(const SharedScopeClass& scope) : ExpressionClass(scope, SCALAR) {}

// The last macro argument is pasted in after the base copy and refers to the source as other. A
// field added to a class must be added to its list as well, or copies will silently lack it; the
// same holds for the other uses of the macro.
DABRIN_EXPRESSION_COPIES(ScalarExpressionClass, SCALAR, Value = other.Value;)

void ScalarExpressionClass::Init(SemanticValueClass* value) {
    if (value) {
        Value = value->Lexeme;
    }
}

ArrayPairExpressionClass::ArrayPairExpressionClass(const SharedScopeClass& scope) : ExpressionClass(scope, ARRAY_PAIR) {}

DABRIN_EXPRESSION_COPIES(ArrayPairExpressionClass, ARRAY_PAIR, Key = other.Key; Value = other.Value;)

ArrayExpressionClass::ArrayExpressionClass(const SharedScopeClass& scope) : ExpressionClass(scope, ARRAY) {}

DABRIN_EXPRESSION_COPIES(ArrayExpressionClass, ARRAY, ArrayPairs = other.ArrayPairs;)

NewInstanceExpressionClass::NewInstanceExpressionClass(const SharedScopeClass& scope)
    : ExpressionClass(scope, NEW_INSTANCE) {}

// The fields are separated by semicolons because a bare comma would be taken as the start of
// another macro argument.
DABRIN_EXPRESSION_COPIES(NewInstanceExpressionClass, NEW_INSTANCE, ClassName = other.ClassName;
                         ChainList = other.ChainList; CallArguments = other.CallArguments;)

void NewInstanceExpressionClass::AddStatementsAsArguments(StatementListClass* list) {
    if (!list) {
        return;
    }
    for (unsigned i = 0; i < list->Size(); ++i) {
        // The type is checked before the cast, so entries that are not expressions are dropped and
        // later arguments move up.
        if (list->TypeAt(i) == StatementClass::EXPRESSION) {
            CallArguments.push_back(static_cast<ExpressionClass*>(list->At(i)));
        }
    }
}

// Appends copies of the variable's links behind the ones already present. The variable keeps its
// chain, and the call arguments are shared by both.
void NewInstanceExpressionClass::AddToChain(VariableClass* variable) {
    if (variable) {
        ChainList.insert(ChainList.end(), variable->ChainList.begin(), variable->ChainList.end());
    }
}

AssignmentExpressionClass::AssignmentExpressionClass(const SharedScopeClass& scope)
    : ExpressionClass(scope, ASSIGNMENT), Destination(scope) {}

// A copy builds Destination on the other node's scope before Copy runs.
AssignmentExpressionClass::AssignmentExpressionClass(const AssignmentExpressionClass& other)
    : ExpressionClass(other.Scope, ASSIGNMENT), Destination(other.Scope) {
    Copy(other);
}

AssignmentExpressionClass& AssignmentExpressionClass::operator=(const AssignmentExpressionClass& other) {
    Copy(other);
    return *this;
}

AssignmentExpressionClass::~AssignmentExpressionClass() = default;

// Destination is part of the node itself, so it is copied through its own Copy and can later be
// changed without affecting the source.
void AssignmentExpressionClass::Copy(const AssignmentExpressionClass& other) {
    if (this == &other) {
        return;
    }
    ExpressionClass::Copy(other);
    Destination.Copy(other.Destination);
    Expression = other.Expression;
    ElementOf = other.ElementOf;
}

AssignmentListExpressionClass::AssignmentListExpressionClass(const SharedScopeClass& scope)
    : ExpressionClass(scope, ASSIGNMENT_LIST) {}

DABRIN_EXPRESSION_COPIES(AssignmentListExpressionClass, ASSIGNMENT_LIST, Destinations = other.Destinations;
                         Expression = other.Expression;)

AssignmentCompoundExpressionClass::AssignmentCompoundExpressionClass(const SharedScopeClass& scope)
    : ExpressionClass(scope, ASSIGNMENT_COMPOUND), Destination(scope) {}

AssignmentCompoundExpressionClass::AssignmentCompoundExpressionClass(const AssignmentCompoundExpressionClass& other)
    : ExpressionClass(other.Scope, ASSIGNMENT_COMPOUND), Destination(other.Scope) {
    // As in the plain assignment, Destination has no links yet at this point; Copy fills it.
    Copy(other);
}

AssignmentCompoundExpressionClass& AssignmentCompoundExpressionClass::operator=(
    const AssignmentCompoundExpressionClass& other) {
    Copy(other);
    return *this;
}

AssignmentCompoundExpressionClass::~AssignmentCompoundExpressionClass() = default;

void AssignmentCompoundExpressionClass::Copy(const AssignmentCompoundExpressionClass& other) {
    if (this == &other) {
        return;
    }
    ExpressionClass::Copy(other);
    Destination.Copy(other.Destination);
    Operator = other.Operator;
    RightOperand = other.RightOperand;
}

BinaryOperationClass::BinaryOperationClass(const SharedScopeClass& scope) : ExpressionClass(scope, BINARY_OPERATION) {}

DABRIN_EXPRESSION_COPIES(BinaryOperationClass, BINARY_OPERATION, LeftOperand = other.LeftOperand;
                         Operator = other.Operator; RightOperand = other.RightOperand;)

UnaryOperationClass::UnaryOperationClass(const SharedScopeClass& scope) : ExpressionClass(scope, UNARY_OPERATION) {}

DABRIN_EXPRESSION_COPIES(UnaryOperationClass, UNARY_OPERATION, Operator = other.Operator;
                         Operand = other.Operand;)

UnaryVariableOperationClass::UnaryVariableOperationClass(const SharedScopeClass& scope)
    : ExpressionClass(scope, UNARY_VARIABLE_OPERATION), Variable(scope) {}

UnaryVariableOperationClass::UnaryVariableOperationClass(const UnaryVariableOperationClass& other)
    : ExpressionClass(other.Scope, UNARY_VARIABLE_OPERATION), Variable(other.Scope) {
    Copy(other);
}

UnaryVariableOperationClass& UnaryVariableOperationClass::operator=(const UnaryVariableOperationClass& other) {
    Copy(other);
    return *this;
}

UnaryVariableOperationClass::~UnaryVariableOperationClass() = default;

// Variable is embedded like a Destination, so the copy gets its own chain.
void UnaryVariableOperationClass::Copy(const UnaryVariableOperationClass& other) {
    if (this == &other) {
        return;
    }
    ExpressionClass::Copy(other);
    Operator = other.Operator;
    Variable.Copy(other.Variable);
}

TernaryOperationClass::TernaryOperationClass(const SharedScopeClass& scope) : ExpressionClass(scope, TERNARY_OPERATION) {}

DABRIN_EXPRESSION_COPIES(TernaryOperationClass, TERNARY_OPERATION, Condition = other.Condition;
                         TrueValue = other.TrueValue; FalseValue = other.FalseValue;)

InstanceOfOperationClass::InstanceOfOperationClass(const SharedScopeClass& scope)
    : ExpressionClass(scope, INSTANCEOF_OPERATION) {}

DABRIN_EXPRESSION_COPIES(InstanceOfOperationClass, INSTANCEOF_OPERATION, Expression = other.Expression;
                         ClassName = other.ClassName;)

ClosureExpressionClass::ClosureExpressionClass(const SharedScopeClass& scope) : ExpressionClass(scope, CLOSURE) {}

// PushAll appends, so the old statements have to be cleared first. The check for self-copy in the
// macro matters here: without it Clear would empty the very list that is to be copied. The
// statements themselves are shared by both closures.
DABRIN_EXPRESSION_COPIES(ClosureExpressionClass, CLOSURE, Parameters = other.Parameters;
                         LexicalVars = other.LexicalVars; Statements.Clear();
                         Statements.PushAll(&other.Statements); StartingPos = other.StartingPos;
                         EndingPos = other.EndingPos;)

IncludeExpressionClass::IncludeExpressionClass(const SharedScopeClass& scope)
    : ExpressionClass(scope, INCLUDE), IncludeScope(scope) {}

IncludeExpressionClass::IncludeExpressionClass(const IncludeExpressionClass& other)
    : ExpressionClass(other.IncludeScope, INCLUDE), IncludeScope(other.IncludeScope) {
    // The base was started with the other node's IncludeScope; Copy now sets Scope to that of the
    // other node.
    Copy(other);
}

IncludeExpressionClass& IncludeExpressionClass::operator=(const IncludeExpressionClass& other) {
    Copy(other);
    return *this;
}

IncludeExpressionClass::~IncludeExpressionClass() = default;

void IncludeExpressionClass::Copy(const IncludeExpressionClass& other) {
    if (this == &other) {
        return;
    }
    ExpressionClass::Copy(other);
    File = other.File;
    IncludeLineNumber = other.IncludeLineNumber;
    Expression = other.Expression;
}

// Records the line in every case, then the operand if it is an expression. With a null or other
// statement, Expression and File keep their values.
void IncludeExpressionClass::Init(StatementClass* argument, int lineNumber) {
    IncludeLineNumber = lineNumber;
    if (!argument || argument->Type != StatementClass::EXPRESSION) {
        return;
    }
    Expression = static_cast<ExpressionClass*>(argument);
    // Only a literal operand gives a file name: include 'a.php' sets File to a.php, while for a
    // computed path File is left as it was and only Expression describes the operand.
    if (Expression->ExpressionType == SCALAR) {
        File = static_cast<ScalarExpressionClass*>(Expression)->Value;
    }
}

IssetExpressionClass::IssetExpressionClass(const SharedScopeClass& scope) : ExpressionClass(scope, ISSET) {}

DABRIN_EXPRESSION_COPIES(IssetExpressionClass, ISSET, Expressions = other.Expressions;)

EvalExpressionClass::EvalExpressionClass(const SharedScopeClass& scope) : ExpressionClass(scope, EVAL) {}

DABRIN_EXPRESSION_COPIES(EvalExpressionClass, EVAL, Expression = other.Expression;)

#undef DABRIN_EXPRESSION_COPIES

// ---------------------------------------------------------------- variable lists

GlobalVariableStatementClass::GlobalVariableStatementClass()
    : StatementClass(StatementClass::GLOBAL_VARIABLE_DECLARATION) {}

GlobalVariableStatementClass::~GlobalVariableStatementClass() = default;

StaticVariableStatementClass::StaticVariableStatementClass()
    : StatementClass(StatementClass::STATIC_VARIABLE_DECLARATION) {}

StaticVariableStatementClass::~StaticVariableStatementClass() = default;

}  // namespace dabrin
