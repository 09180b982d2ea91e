#include "features/php_tag/php_tag_typing_tasks.h"

#include "project/state/heap_memory.h"

namespace qvn {

namespace {

// A typing task's text and the parse it fed are done with: the text goes,
// and the heap gives the freed pages back to the system (the parse of a
// large file frees hundreds of megabytes in this thread's arena, which
// would otherwise stay with the process).
void ReturnFreedMemory(UnicodeString& text) {
    UnicodeString().swap(text);
    ReturnFreedHeapMemory();
}

}  // namespace

void PendingTextClass::Take(UnicodeString& text, unsigned long& generation) {
    std::shared_ptr<const std::string> utf8;
    {
        std::lock_guard<std::mutex> lock(Mutex);
        // Taken out: the holder keeps no copy of a text nobody waits for.
        utf8 = std::move(Utf8);
        Utf8.reset();
        generation = Generation;
        Waiting = false;
    }
    text = utf8 ? UnicodeString::fromUTF8(icu::StringPiece(utf8->data(), static_cast<int32_t>(utf8->size())))
                : UnicodeString();
}

std::shared_ptr<PendingTextClass> PendingTextsClass::Offer(const wxString& fileIdentifier,
                                                           std::shared_ptr<const std::string> utf8) {
    std::shared_ptr<PendingTextClass>& pending = Texts[fileIdentifier];
    if (!pending) {
        pending = std::make_shared<PendingTextClass>();
    }
    std::lock_guard<std::mutex> lock(pending->Mutex);
    pending->Utf8 = std::move(utf8);
    ++pending->Generation;
    if (pending->Waiting) {
        return nullptr;
    }
    pending->Waiting = true;
    return pending;
}

void PendingTextsClass::Forget(const wxString& fileIdentifier) {
    Texts.erase(fileIdentifier);
}

PhpTagWorkingCacheBuilderClass::PhpTagWorkingCacheBuilderClass(int eventId,
                                                               std::shared_ptr<PendingTextClass> pending)
    : WorkingCacheBuilderClass(eventId), Pending(std::move(pending)) {}

void PhpTagWorkingCacheBuilderClass::BackgroundWork() {
    unsigned long generation = 0;
    Pending->Take(Code, generation);
    std::unique_ptr<WorkingCacheClass> cache = BuildHandedOverCache();
    ReturnFreedMemory(Code);
    if (!cache) {
        return;
    }
    // Posting under the lock keeps the order of delivery that of the texts.
    std::lock_guard<std::mutex> lock(Pending->Mutex);
    if (generation <= Pending->Delivered) {
        return;
    }
    Pending->Delivered = generation;
    PostCache(std::move(cache));
}

PhpTagContentsUpdateActionClass::PhpTagContentsUpdateActionClass(int eventId, IndexListClass* list,
                                                                 std::shared_ptr<PendingTextClass> pending)
    : ProjectTagFileContentsUpdatedIndexActionClass(eventId, list), Pending(std::move(pending)) {}

void PhpTagContentsUpdateActionClass::BackgroundWork() {
    unsigned long generation = 0;
    Pending->Take(Contents, generation);
    struct ReturnClass {
        UnicodeString& Text;
        ~ReturnClass() { ReturnFreedMemory(Text); }
    } returnAtEnd{Contents};
    ProjectTagFileContentsUpdatedIndexActionClass::BackgroundWork();
}

}  // namespace qvn
