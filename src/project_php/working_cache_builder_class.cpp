/*
 * Carries one editor's text from the GUI thread to a worker and the finished symbol table back.
 * Update copies what the build needs into the task and has to run before queueing, since the
 * worker reads those members without a lock. BackgroundWork then builds the cache and, unless the
 * build is dropped, passes its ownership through the event to the first receiver that takes it.
 */
#include "project_php/working_cache_builder_class.h"

#include "project_php/globals_class.h"

#include <wx/filefn.h>

namespace qvn {

namespace {

// A copy built from the characters, sharing no buffer across threads.
wxString DeepCopy(const wxString& text) { return wxString(text.wc_str(), text.length()); }

}  // namespace

WorkingCacheCompleteEventClass::WorkingCacheCompleteEventClass(int id, const wxString& fileName,
                                                               const wxString& fileIdentifier,
                                                               WorkingCacheClass* cache, bool parsed)
    : wxEvent(id, EVENT_WORKING_CACHE_COMPLETE),
      FileName(DeepCopy(fileName)),
      FileIdentifier(DeepCopy(fileIdentifier)),
      Parsed(parsed),
      Holder(std::make_shared<HolderClass>()) {
    Holder->Cache.reset(cache);
}

WorkingCacheCompleteEventClass::~WorkingCacheCompleteEventClass() = default;

wxEvent* WorkingCacheCompleteEventClass::Clone() const {
    // The clone is made with a null cache and then joins the shared holder. Giving it the raw
    // pointer would leave two unique_ptrs owning one cache, which would be deleted twice.
    auto* clone = new WorkingCacheCompleteEventClass(GetId(), FileName, FileIdentifier, nullptr, Parsed);
    clone->Holder = Holder;
    return clone;
}

WorkingCacheClass* WorkingCacheCompleteEventClass::TakeWorkingCache() {
    // The lock orders competing receivers: release() leaves null behind, so a second call gets
    // null. The caller that gets the pointer must delete it.
    std::lock_guard<std::mutex> lock(Holder->Mutex);
    return Holder->Cache.release();
}

WorkingCacheBuilderClass::WorkingCacheBuilderClass(int eventId) : ActionClass(eventId) {}

WorkingCacheBuilderClass::~WorkingCacheBuilderClass() = default;

void WorkingCacheBuilderClass::Update(GlobalsClass& globals, const wxString& fileName, const wxString& fileIdentifier,
                                      const UnicodeString& code, bool isNew, int version) {
    FileName = DeepCopy(fileName);
    FileIdentifier = DeepCopy(fileIdentifier);
    Code = code;
    IsNew = isNew;
    Version = version;
    if (globals.TagCacheDbFileName) {
        TagCacheDbFileName.Assign(DeepCopy(globals.TagCacheDbFileName->GetFullPath()));
    }
    HadWorkingCache = false;
    // The worker parses against its own copy of the table, so it does not touch the one the tag
    // cache holds.
    if (SymbolTableClass* current = globals.TagCache.GetWorking(fileIdentifier)) {
        PreviousSymbolTable.Copy(*current);
        HadWorkingCache = true;
    }
}

bool WorkingCacheBuilderClass::IsHandedOver(bool parsed) {
    return (parsed || !HadWorkingCache) && !IsCancelled();
}

std::unique_ptr<WorkingCacheClass> WorkingCacheBuilderClass::BuildHandedOverCache() {
    if (FileIdentifier.empty() || !TagCacheDbFileName.IsOk() || !wxFileExists(TagCacheDbFileName.GetFullPath())) {
        return nullptr;
    }
    // For a new file the identifier serves as the name, both in the cache and in the event that
    // PostCache sends.
    if (IsNew) {
        FileName = FileIdentifier;
    }
    auto cache = std::make_unique<WorkingCacheClass>();
    // Init fills the table from the file first. If Code is empty, the Update below reports success
    // without a rebuild, so that table is the one handed over.
    cache->Init(FileName, FileIdentifier, IsNew, Version, true, PreviousSymbolTable);
    Parsed = cache->Update(Code, PreviousSymbolTable);
    if (!IsHandedOver(Parsed)) {
        return nullptr;
    }
    return cache;
}

void WorkingCacheBuilderClass::PostCache(std::unique_ptr<WorkingCacheClass> cache) {
    // The event's holder owns the cache from here on, so it is freed even if no receiver takes it.
    WorkingCacheCompleteEventClass event(-1, FileName, FileIdentifier, cache.release(), Parsed);
    PostEvent(event);
}

void WorkingCacheBuilderClass::BackgroundWork() {
    if (std::unique_ptr<WorkingCacheClass> cache = BuildHandedOverCache()) {
        PostCache(std::move(cache));
    }
}

wxString WorkingCacheBuilderClass::GetLabel() const { return "Working Tag Cache"; }

}  // namespace qvn
