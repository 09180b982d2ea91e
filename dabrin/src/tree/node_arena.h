#ifndef DABRIN_TREE_NODE_ARENA_H
#define DABRIN_TREE_NODE_ARENA_H

// Memory for the items of one parse. A builder makes millions of small items
// that all die together, so it takes them from growing chunks by moving a
// pointer instead of asking the heap for each one; each item carries the
// address of its arena's chunk list, and AstItemClass::operator delete finds
// it there. The chunks go back when the builder has dropped its arena and the
// last item has been deleted, whoever owns the items by then: to a small
// process-wide cache that the next parses take from, the rest to the heap.
//
// Threads: the items of one arena are deleted on one thread at a time and not
// while the builder still makes items on another (the tree's own rule: a tree
// belongs to one thread at a time); nothing locks.
//
// Library internal: the builders use it.

#include <cstddef>

namespace dabrin {

class NodeArenaClass {
public:
    NodeArenaClass();
    NodeArenaClass(const NodeArenaClass&) = delete;
    NodeArenaClass& operator=(const NodeArenaClass&) = delete;
    // Drops the builder's hold: the chunks go now when no item is left, else
    // with the last item.
    ~NodeArenaClass();

    // Room for an item of `size` bytes, aligned for any tree item (8 bytes),
    // preceded by its header. Throws std::bad_alloc when memory runs out.
    void* Allocate(std::size_t size);

    // What an item's header holds: the shared chunk list, or null for an item
    // that lives on the heap.
    struct ChunksClass;

private:
    ChunksClass* Chunks;
    char* Next = nullptr;  // the free room of the newest chunk
    char* End = nullptr;
};

}  // namespace dabrin

#endif
