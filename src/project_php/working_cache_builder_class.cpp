#include "project_php/working_cache_builder_class.h"

#include "project/events.h"
#include "project_php/globals_class.h"

#include <wx/filefn.h>

namespace qvn {

namespace {

// A copy built from the characters, sharing no buffer across threads.
wxString DeepCopy(const wxString& text) { return wxString(text.wc_str(), text.length()); }

}  // namespace

WorkingCacheCompleteEventClass::WorkingCacheCompleteEventClass(int id, const wxString& fileName,
                                                               const wxString& fileIdentifier,
                                                               WorkingCacheClass* cache)
    : wxEvent(id, EVENT_WORKING_CACHE_COMPLETE),
      FileName(DeepCopy(fileName)),
      FileIdentifier(DeepCopy(fileIdentifier)),
      Holder(std::make_shared<HolderClass>()) {
    Holder->Cache.reset(cache);
}

WorkingCacheCompleteEventClass::~WorkingCacheCompleteEventClass() = default;

wxEvent* WorkingCacheCompleteEventClass::Clone() const {
    auto* clone = new WorkingCacheCompleteEventClass(GetId(), FileName, FileIdentifier, nullptr);
    clone->Holder = Holder;
    return clone;
}

WorkingCacheClass* WorkingCacheCompleteEventClass::TakeWorkingCache() {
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
    if (SymbolTableClass* current = globals.TagCache.GetWorking(fileIdentifier)) {
        PreviousSymbolTable.Copy(*current);
        HadWorkingCache = true;
    }
}

bool WorkingCacheBuilderClass::IsHandedOver(bool parsed) {
    return (parsed || !HadWorkingCache) && !IsCancelled();
}

void WorkingCacheBuilderClass::BackgroundWork() {
    if (FileIdentifier.empty() || !TagCacheDbFileName.IsOk() || !wxFileExists(TagCacheDbFileName.GetFullPath())) {
        return;
    }
    if (IsNew) {
        FileName = FileIdentifier;
    }
    auto cache = std::make_unique<WorkingCacheClass>();
    cache->Init(FileName, FileIdentifier, IsNew, Version, true, PreviousSymbolTable);
    if (IsHandedOver(cache->Update(Code, PreviousSymbolTable))) {
        WorkingCacheCompleteEventClass event(-1, FileName, FileIdentifier, cache.release());
        PostEvent(event);
    }
}

wxString WorkingCacheBuilderClass::GetLabel() const { return "Working Tag Cache"; }

}  // namespace qvn
