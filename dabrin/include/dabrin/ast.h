#ifndef DABRIN_AST_H
#define DABRIN_AST_H

// Roots of the syntax tree: the item every node derives from, the statement base
// with its kinds, the non-owning statement list and the token position record.
//
// Ownership, for every node of the tree: the builder that makes a node allocates it
// on the heap and registers it at once in its own list of owned items; all items of
// a parse are deleted together through the virtual destructor of AstItemClass. No
// node owns another node through a pointer: lists and pointer fields only point at
// nodes of the same builder, and copying a node copies those pointers. What a node
// holds by value (texts, scopes, embedded variables, lists of values) is its own and
// is copied deeply.
//
// Threads: a tree belongs to the one parse that made it; nothing here locks.

#include <cstddef>
#include <vector>

namespace dabrin {

class NodeArenaClass;

// The root of every tree item. Has no fields; the virtual destructor lets the
// owner delete any node through a pointer to this base.
class AstItemClass {
public:
    AstItemClass() = default;
    AstItemClass(const AstItemClass&) = default;
    AstItemClass& operator=(const AstItemClass&) = default;
    virtual ~AstItemClass();

    // Where items live: an item made with new (arena) sits in that parse's
    // node arena (node_arena.h), any other on the heap. delete serves both, so
    // owners need not know which; an arena's memory goes back when its last
    // item is deleted and its builder is done.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, NodeArenaClass& arena);
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void* item, std::size_t size) noexcept;
    static void operator delete(void* item, NodeArenaClass&) noexcept;
    static void operator delete(void*, void*) noexcept {}
};

// Every statement: declarations, variable-list statements and expressions.
class StatementClass : public AstItemClass {
public:
    // Kind of a statement. NO_STATEMENT (0) is what StatementListClass::TypeAt
    // answers for a position that holds nothing; no statement has it.
    enum Types {
        NO_STATEMENT = 0,
        CLASS_DECLARATION = 1,
        DEFINE_DECLARATION = 2,
        NAMESPACE_DECLARATION = 3,
        NAMESPACE_USE = 4,
        METHOD_DECLARATION = 5,
        PROPERTY_DECLARATION = 6,
        TRAIT_USE = 7,
        TRAIT_ALIAS = 8,
        TRAIT_INSTEADOF = 9,
        FUNCTION_DECLARATION = 10,
        GLOBAL_VARIABLE_DECLARATION = 11,
        STATIC_VARIABLE_DECLARATION = 12,
        EXPRESSION = 13
    };

    // Set by the constructor; only the member-symbol operations switch it later
    // (between method, property and function).
    Types Type;

    StatementClass(const StatementClass&) = default;
    StatementClass& operator=(const StatementClass&) = default;
    ~StatementClass() override;

protected:
    explicit StatementClass(Types type);
};

// An ordered list of statement pointers. It never holds null (the adding
// operations skip null) and owns nothing: Clear and the destructor delete no
// statement. Copying copies the pointers.
class StatementListClass : public AstItemClass {
public:
    StatementListClass() = default;
    StatementListClass(const StatementListClass&) = default;
    StatementListClass& operator=(const StatementListClass&) = default;
    ~StatementListClass() override;

    // Appends statement (null ignored); returns this list.
    StatementListClass* Push(StatementClass* statement);

    // Inserts statement before the first entry (null ignored); returns this list.
    StatementListClass* PushFront(StatementClass* statement);

    // Appends every entry of other in its order (null ignored; other is left
    // unchanged). Passing the list itself appends a copy of its current entries.
    StatementListClass* PushAll(const StatementListClass* other);

    // Push and PushAll without a result.
    void Init(StatementClass* statement);
    void Init(StatementListClass* other);

    unsigned Size() const;

    // Makes room for count entries in all.
    void Reserve(unsigned count);

    // Type of the entry at index; NO_STATEMENT when index is not below Size().
    StatementClass::Types TypeAt(unsigned index) const;

    // The entry at index, null when index is not below Size(). Cast it by TypeAt
    // (and, for expressions, by ExpressionClass::ExpressionType).
    StatementClass* At(unsigned index) const;

    // Empties the list; deletes nothing.
    void Clear();

private:
    std::vector<StatementClass*> Statements;
};

// Where a token stands, as the symbols-only grammars record it: its number, the
// character position and the line the lexer reported for it. A plain value.
class TokenPositionClass {
public:
    int Token = 0;
    int Pos = 0;
    int LineNumber = 0;

    TokenPositionClass() = default;
    TokenPositionClass(int token, int pos, int lineNumber)
        : Token(token), Pos(pos), LineNumber(lineNumber) {}
};

}  // namespace dabrin

#endif
