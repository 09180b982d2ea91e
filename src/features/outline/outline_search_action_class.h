// The outline's tag lookups, in the background: each search string is a
// file's full path (it holds a ".") or a fully qualified class name, and
// gives one result with its tags grouped by class display name.
//
// Threads: Init on the GUI thread before queueing; BackgroundWork on a worker
// of the first pool, on sessions of its own. A cancelled task posts nothing.
#pragma once

#include "project/tasks/action_class.h"
#include "project_php/php_tag_class.h"
#include "project_php/tag_cache_class.h"

#include <wx/event.h>
#include <wx/filename.h>

#include <map>
#include <vector>

namespace qvn {

class GlobalsClass;

// One outlined file or class. Tags: the key "" holds what hangs directly
// below the item (a file's functions and defines, a class's members); a file
// has one more group per declared class, keyed by its display name.
class OutlineSearchResultClass {
public:
    // True when Label holds a ".": the label of a file, else of a class.
    bool IsFileLabel() const;

    wxString Label;
    std::map<wxString, std::vector<PhpTagClass>> Tags;
};

// The class name after its last backslash, with ": " and the namespace
// when it has one (the global namespace "\\" counts as none).
wxString OutlineClassDisplayName(const UnicodeString& className, const UnicodeString& namespaceName);
wxString OutlineClassDisplayName(const PhpTagClass& classTag);

// The results of one outline task, in the order of its search strings
// (type EVENT_OUTLINE_SEARCH_COMPLETE).
class OutlineSearchCompleteEventClass : public wxEvent {
public:
    OutlineSearchCompleteEventClass(int id, const std::vector<OutlineSearchResultClass>& results);
    wxEvent* Clone() const override;

    std::vector<OutlineSearchResultClass> Results;
};

// OutlineSearchCompleteEventClass: an outline lookup ended; carries one result per search string.
wxDECLARE_EVENT(EVENT_OUTLINE_SEARCH_COMPLETE, OutlineSearchCompleteEventClass);

class OutlineTagCacheSearchActionClass : public ActionClass {
public:
    explicit OutlineTagCacheSearchActionClass(int eventId);
    ~OutlineTagCacheSearchActionClass() override;

    // GUI thread: copies the strings, opens TagCache's own finders on the
    // project, native and detector databases, and copies the source roots of
    // the enabled projects.
    void Init(const std::vector<UnicodeString>& searchStrings, GlobalsClass& globals);

    void BackgroundWork() override;
    wxString GetLabel() const override;

    TagCacheClass TagCache;
    std::vector<UnicodeString> SearchStrings;
    std::vector<wxFileName> SourceDirectories;

private:
    void OutlineFile(const UnicodeString& fullPath, OutlineSearchResultClass& result);
    // False when the class has no tag (it left the cache): no result then.
    bool OutlineClass(const UnicodeString& className, OutlineSearchResultClass& result);
};

}  // namespace qvn
