// The background task that builds the call stack of one controller method
// (CallStackClass) and writes it into a database file, normally the detector
// database, where the template-file detector scripts that run next read it.
//
// Every run leaves the table describing this method alone: a successful build
// replaces every row; a failed one (no such method, a syntax error, an
// unreadable file, an empty tag cache) empties the table and logs one warning
// with its reason, so that the templates of an earlier action are never shown
// for this one. The write opens its database with the program's busy timeout,
// so that it waits for a reader instead of failing.
//
// Threads: SetCallStackStart and Init on the GUI thread before the task is
// queued; BackgroundWork on one worker thread, touching only the task's own
// members, tag cache and session.
#pragma once

#include <wx/filename.h>

#include "project/tasks/action_class.h"
#include "project_php/call_stack_class.h"
#include "project_php/tag_cache_class.h"

namespace qvn {

class GlobalsClass;

enum {
    ID_EVENT_ACTION_CALL_STACK = 26005,
};

class CallStackActionClass : public ActionClass {
public:
    explicit CallStackActionClass(int eventId);
    ~CallStackActionClass() override;

    // Stores the start and the output file; true when the start file exists.
    bool SetCallStackStart(const wxFileName& startFileName, const UnicodeString& className,
                           const UnicodeString& methodName, const wxFileName& callStackFileName);
    // Takes the PHP version and opens the task's own finders on the tag cache
    // and the detector database named by globals. Always true.
    bool Init(GlobalsClass& globals);

    void BackgroundWork() override;
    wxString GetLabel() const override;

    // Why a build failed, for the warning.
    wxString FailureReason(CallStackClass::Errors error) const;

    TagCacheClass TagCache;
    CallStackClass CallStack;
    wxFileName CallStackFileName;
    wxFileName StartFileName;
    UnicodeString StartClassName;
    UnicodeString StartMethodName;
    int Version = 0;

private:
    // Persists CallStack's steps; false (logged) when the write fails.
    bool Write();
};

}  // namespace qvn
