#include "features/php_tag/php_tag_typing_tasks.h"

namespace qvn {

void PendingTextClass::Take(UnicodeString& text, unsigned long& generation) {
    std::lock_guard<std::mutex> lock(Mutex);
    text = Text;
    generation = Generation;
    Waiting = false;
}

std::shared_ptr<PendingTextClass> PendingTextsClass::Offer(const wxString& fileIdentifier, const UnicodeString& text) {
    std::shared_ptr<PendingTextClass>& pending = Texts[fileIdentifier];
    if (!pending) {
        pending = std::make_shared<PendingTextClass>();
    }
    std::lock_guard<std::mutex> lock(pending->Mutex);
    pending->Text = text;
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
    ProjectTagFileContentsUpdatedIndexActionClass::BackgroundWork();
}

}  // namespace qvn
