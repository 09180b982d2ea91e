#include "node_arena.h"

#include <dabrin/ast.h>

#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define DABRIN_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define DABRIN_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define DABRIN_POISON(address, size) ((void)(address), (void)(size))
#define DABRIN_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace dabrin {

namespace {

constexpr std::size_t kAlignment = 8;  // every tree item holds pointers, ints and ICU strings
constexpr std::size_t kHeader = sizeof(void*);
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kCachedChunks = 256;  // 16 MB kept for the next parses

static_assert(kHeader % kAlignment == 0, "the header keeps items aligned");

std::size_t RoundUp(std::size_t size) { return (size + kAlignment - 1) & ~(kAlignment - 1); }

NodeArenaClass::ChunksClass*& HeaderOf(void* item) {
    return *reinterpret_cast<NodeArenaClass::ChunksClass**>(static_cast<char*>(item) - kHeader);
}

// Chunks of finished parses wait here for the next ones, so that a run of
// parses does not give memory back to the system only to fault it in again.
// Never destroyed: items may still be deleted while the program exits.
class ChunkCacheClass {
public:
    void* Take() {
        {
            std::lock_guard<std::mutex> lock(Lock);
            if (!Chunks.empty()) {
                void* chunk = Chunks.back();
                Chunks.pop_back();
                DABRIN_UNPOISON(chunk, kChunk);
                return chunk;
            }
        }
        void* chunk = std::malloc(kChunk);
        if (!chunk) throw std::bad_alloc();
        return chunk;
    }

    void Give(void* chunk) {
        {
            std::lock_guard<std::mutex> lock(Lock);
            if (Chunks.size() < kCachedChunks) {
                DABRIN_POISON(chunk, kChunk);  // a stale item pointer is caught here too
                Chunks.push_back(chunk);
                return;
            }
        }
        std::free(chunk);
    }

private:
    std::mutex Lock;
    std::vector<void*> Chunks;
};

ChunkCacheClass& ChunkCache() {
    static ChunkCacheClass* cache = new ChunkCacheClass;
    return *cache;
}

}  // namespace

// The chunks, each starting with the address of the one before it, and the
// count of holders: every live item plus the builder's arena while it lives.
struct NodeArenaClass::ChunksClass {
    void* Newest = nullptr;
    std::size_t Holders = 1;

    // Once per item deleted: the common case stays a decrement and a test,
    // without the register saves the freeing part would bring along.
    void Release() {
        if (--Holders != 0) return;
        Free();
    }

#if defined(__GNUC__)
    __attribute__((noinline))
#endif
    void Free() {
        for (void* chunk = Newest; chunk;) {
            void* before = *static_cast<void**>(chunk);
            ChunkCache().Give(chunk);
            chunk = before;
        }
        delete this;
    }
};

NodeArenaClass::NodeArenaClass() : Chunks(new ChunksClass) {}

NodeArenaClass::~NodeArenaClass() { Chunks->Release(); }

void* NodeArenaClass::Allocate(std::size_t size) {
    const std::size_t room = kHeader + RoundUp(size);
    if (room > kChunk - sizeof(void*)) return AstItemClass::operator new(size);  // never a tree item
    if (static_cast<std::size_t>(End - Next) < room) {
        void* chunk = ChunkCache().Take();
        *static_cast<void**>(chunk) = Chunks->Newest;
        Chunks->Newest = chunk;
        Next = static_cast<char*>(chunk) + sizeof(void*);
        End = static_cast<char*>(chunk) + kChunk;
        DABRIN_POISON(Next, End - Next);
    }
    char* block = Next;
    Next += room;
    DABRIN_UNPOISON(block, room);
    void* item = block + kHeader;
    HeaderOf(item) = Chunks;
    ++Chunks->Holders;
    return item;
}

// ---------------------------------------------------------------- item memory

void* AstItemClass::operator new(std::size_t size) {
    void* block = std::malloc(kHeader + size);
    if (!block) throw std::bad_alloc();
    void* item = static_cast<char*>(block) + kHeader;
    HeaderOf(item) = nullptr;
    return item;
}

void* AstItemClass::operator new(std::size_t size, NodeArenaClass& arena) { return arena.Allocate(size); }

void AstItemClass::operator delete(void* item, std::size_t size) noexcept {
    if (!item) return;
    NodeArenaClass::ChunksClass* chunks = HeaderOf(item);
    if (!chunks) {
        std::free(static_cast<char*>(item) - kHeader);
        return;
    }
    // The item's room stays unused until the whole arena goes; poisoning it
    // lets the sanitizer catch a use after delete.
    DABRIN_POISON(static_cast<char*>(item) - kHeader, kHeader + RoundUp(size));
    chunks->Release();
}

// Only reached when a constructor throws; the room stays until the arena goes.
void AstItemClass::operator delete(void* item, NodeArenaClass&) noexcept {
    if (!item) return;
    if (NodeArenaClass::ChunksClass* chunks = HeaderOf(item)) {
        chunks->Release();
    } else {
        std::free(static_cast<char*>(item) - kHeader);
    }
}

}  // namespace dabrin
