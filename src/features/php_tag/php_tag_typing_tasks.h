// The tasks that follow an editor's text while the user types: the working
// cache builder (on the features' pool) and the contents update of the tag
// cache (on the sequence pool). Per file identifier at most one of each kind
// waits in its queue; a tick meanwhile only replaces the text that the
// waiting task will take when it starts, so a burst of ticks behind a long
// index costs one task, which then parses the newest text.
//
// Threads: PendingTextsClass belongs to the GUI thread; a PendingTextClass is
// shared with the task that waits for it and guarded by its mutex.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <unicode/unistr.h>
#include <wx/string.h>

#include "project/index/project_tag_actions.h"
#include "project_php/working_cache_builder_class.h"

namespace qvn {

// The newest text of one identifier for one kind of task, as the editor's
// UTF-8 bytes: the GUI thread only copies them, the task converts them.
struct PendingTextClass {
    std::mutex Mutex;
    std::shared_ptr<const std::string> Utf8;
    // Counts the texts offered; the one in Text has this number.
    unsigned long Generation = 0;
    // A task is queued and has not taken the text yet.
    bool Waiting = false;
    // The newest generation whose result was handed on (builders only).
    unsigned long Delivered = 0;

    // Worker thread: takes the newest text (converted) and its generation;
    // from then on the next offer queues a new task.
    void Take(UnicodeString& text, unsigned long& generation);
};

class PendingTextsClass {
public:
    // Makes the text the identifier's newest. Returns the holder when no task
    // waits for it (the caller queues one that holds it), else null.
    std::shared_ptr<PendingTextClass> Offer(const wxString& fileIdentifier, std::shared_ptr<const std::string> utf8);
    // The identifier's page closed; a task holding its text goes on alone.
    void Forget(const wxString& fileIdentifier);

    std::map<wxString, std::shared_ptr<PendingTextClass>> Texts;
};

// Builds the working cache of the newest text when it starts. A result of an
// older text than one already handed on is dropped, so the GUI thread receives
// an identifier's caches in the order of their texts.
class PhpTagWorkingCacheBuilderClass : public WorkingCacheBuilderClass {
public:
    PhpTagWorkingCacheBuilderClass(int eventId, std::shared_ptr<PendingTextClass> pending);

    void BackgroundWork() override;

    std::shared_ptr<PendingTextClass> Pending;
};

// Indexes the newest text as the file's contents when it starts.
class PhpTagContentsUpdateActionClass : public ProjectTagFileContentsUpdatedIndexActionClass {
public:
    PhpTagContentsUpdateActionClass(int eventId, IndexListClass* list, std::shared_ptr<PendingTextClass> pending);

    void BackgroundWork() override;

    std::shared_ptr<PendingTextClass> Pending;
};

}  // namespace qvn
