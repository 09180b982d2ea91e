// Builds the working cache of one editor's text on a worker thread and
// hands it to the GUI thread in a WorkingCacheCompleteEventClass.
//
// The pool delivers one copy of the event per handler; all copies share one
// holder, from which exactly one receiver takes the cache. A cache nobody
// takes is freed with the last copy.
#pragma once

#include "project/tasks/action_class.h"
#include "project_php/tag_events.h"
#include "project_php/working_cache_class.h"

#include <wx/event.h>
#include <wx/filename.h>

#include <memory>
#include <mutex>

namespace qvn {

class GlobalsClass;

class WorkingCacheCompleteEventClass : public wxEvent {
public:
    // parsed: the cache's text parsed; false for the table of the text before
    // a syntax error.
    WorkingCacheCompleteEventClass(int id, const wxString& fileName, const wxString& fileIdentifier,
                                   WorkingCacheClass* cache, bool parsed = true);
    ~WorkingCacheCompleteEventClass() override;

    wxEvent* Clone() const override;
    wxString GetFileIdentifier() const { return FileIdentifier; }

    // The cache, for the first caller only; null afterwards.
    WorkingCacheClass* TakeWorkingCache();

    wxString FileName;
    wxString FileIdentifier;
    bool Parsed;

private:
    struct HolderClass {
        std::mutex Mutex;
        std::unique_ptr<WorkingCacheClass> Cache;
    };
    std::shared_ptr<HolderClass> Holder;
};

class WorkingCacheBuilderClass : public ActionClass {
public:
    explicit WorkingCacheBuilderClass(int eventId);
    ~WorkingCacheBuilderClass() override;

    // GUI thread, before the task is queued: copies the values and the
    // editor's current working symbol table.
    void Update(GlobalsClass& globals, const wxString& fileName, const wxString& fileIdentifier,
                const UnicodeString& code, bool isNew, int version);

    // Whether a build is handed over: a text that parsed always; one with a
    // syntax error only while the editor has no working cache at all, so that
    // a page opened with an unfinished statement still completes (the table
    // keeps what the parser saw before the error). Worker thread.
    bool IsHandedOver(bool parsed);

    void BackgroundWork() override;
    wxString GetLabel() const override;

    wxFileName TagCacheDbFileName;
    UnicodeString Code;
    wxString FileName;
    wxString FileIdentifier;
    int Version = 0;
    bool IsNew = true;
    SymbolTableClass PreviousSymbolTable;
    // The editor had a working cache when the task was queued.
    bool HadWorkingCache = false;
    // The text of the last build parsed.
    bool Parsed = false;

protected:
    // Worker thread: builds the working cache of Code; null without an
    // identifier or a tag database file, or when the build is not handed
    // over (IsHandedOver). Sets Parsed.
    std::unique_ptr<WorkingCacheClass> BuildHandedOverCache();
    // Worker thread: posts the completion event with the cache.
    void PostCache(std::unique_ptr<WorkingCacheClass> cache);
};

}  // namespace qvn
