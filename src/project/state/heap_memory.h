// Giving the heap's freed pages back to the system, and the allocator's
// settings for the program's threads and large blocks. Under the address
// sanitizer the allocator is the sanitizer's: both do nothing there.
#pragma once

#include <malloc.h>

namespace qvn {

// Any thread; takes a few milliseconds on a large heap.
inline void ReturnFreedHeapMemory() {
#ifndef __SANITIZE_ADDRESS__
    malloc_trim(0);
#endif
}

// Once, before the toolkit starts its threads: every thread would otherwise
// get a heap arena of its own, and a parse of a large file leaves each arena
// it ran in full of freed pages that stay with the process, so the other
// threads share one arena beside the GUI thread's. Blocks of a quarter
// megabyte and more (copies of a large text, a parse's arrays) are mapped on
// their own and go back to the system when freed; left to itself the
// allocator raises that bound to the largest block freed and carves the next
// texts out of the arenas, which then stay fragmented.
inline void SetHeapLimits() {
#ifndef __SANITIZE_ADDRESS__
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace qvn
