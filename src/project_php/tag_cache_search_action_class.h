// The search of a typed text in the project tag cache, in the background:
// exact tags win; a text of three or more characters then tries near tags,
// exact file names and loose file names, each only when the one before found
// nothing. The task opens its own session on tags.db (never php.db nor the
// detector database) and hands the tags back in one event.
//
// Threads: SetSearch on the GUI thread before queueing; BackgroundWork on a
// worker of the pool. A cancelled task posts nothing.
#pragma once

#include "project/tasks/action_class.h"
#include "project_php/php_tag_class.h"
#include "project_php/tag_cache_class.h"
#include "project_php/tag_events.h"

#include <wx/event.h>
#include <wx/filename.h>

#include <vector>

namespace qvn {

class GlobalsClass;

// The tags found for a search text (type EVENT_TAG_CACHE_SEARCH_COMPLETE; id
// = the task's event id).
class TagCacheSearchCompleteEventClass : public wxEvent {
public:
    TagCacheSearchCompleteEventClass(int id, const UnicodeString& searchText, const std::vector<PhpTagClass>& tags);
    wxEvent* Clone() const override;

    UnicodeString SearchText;
    std::vector<PhpTagClass> Tags;
};

class TagCacheSearchActionClass : public ActionClass {
public:
    explicit TagCacheSearchActionClass(int eventId);
    ~TagCacheSearchActionClass() override;

    // GUI thread, before queueing: copies the text and directories and gives
    // TagCache a finder list opened on the globals' tag cache only.
    void SetSearch(GlobalsClass& globals, const wxString& search, const std::vector<wxFileName>& sourceDirs);

    void BackgroundWork() override;
    wxString GetLabel() const override;

    TagCacheClass TagCache;
    UnicodeString Search;
    std::vector<wxFileName> SourceDirs;
};

}  // namespace qvn
