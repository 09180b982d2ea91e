/*
 * Looks up a typed text in the tag cache on a worker thread and reports the tags in one event.
 * SetSearch must run first: it stores the text and directories and opens the finders that
 * BackgroundWork queries. BackgroundWork then goes from the strictest query to the loosest and
 * posts the outcome, an empty one included.
 */
#include "project_php/tag_cache_search_action_class.h"

#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"

#include <wx/intl.h>

#include <memory>

namespace qvn {

TagCacheSearchCompleteEventClass::TagCacheSearchCompleteEventClass(int id, const UnicodeString& searchText,
                                                                   const std::vector<PhpTagClass>& tags)
    : wxEvent(id, EVENT_TAG_CACHE_SEARCH_COMPLETE), SearchText(searchText), Tags(tags) {}

// wxWidgets queues a clone of a posted event, so the copy must carry the text and tags after the
// worker's local event is gone.
wxEvent* TagCacheSearchCompleteEventClass::Clone() const {
    return new TagCacheSearchCompleteEventClass(*this);
}

TagCacheSearchActionClass::TagCacheSearchActionClass(int eventId) : ActionClass(eventId) {}

TagCacheSearchActionClass::~TagCacheSearchActionClass() = default;

void TagCacheSearchActionClass::SetSearch(GlobalsClass& globals, const wxString& search,
                                          const std::vector<wxFileName>& sourceDirs) {
    Search = WxToIcu(search);
    SourceDirs.clear();
    for (const wxFileName& dir : sourceDirs) {
        // Rebuilding each path from its characters gives the worker strings that share no buffer
        // with the caller's.
        SourceDirs.push_back(wxFileName::DirName(dir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR).c_str()));
    }
    auto* finders = new TagFinderListClass;
    if (globals.TagCacheDbFileName) {
        finders->InitGlobalTag(*globals.TagCacheDbFileName);
    }
    TagCache.RegisterGlobal(finders);
}

void TagCacheSearchActionClass::BackgroundWork() {
    bool isShort = Search.length() < 3;
    // Cancelling is tested here and before posting, so a query already started runs to its end and
    // its tags are dropped.
    if (IsCancelled()) {
        return;
    }
    // The query methods return objects the caller must delete, hence the unique_ptr around each.
    std::unique_ptr<TagResultClass> exact(TagCache.ExactTags(Search, SourceDirs));
    std::vector<PhpTagClass> tags = exact->Matches();
    if (tags.empty() && !isShort) {
        std::unique_ptr<TagResultClass> near(TagCache.NearMatchTags(Search, SourceDirs));
        tags = near->Matches();
        if (tags.empty()) {
            std::unique_ptr<FileTagResultClass> files(TagCache.ExactFileTags(Search, SourceDirs));
            tags = files->MatchesAsTags();
        }
        if (tags.empty()) {
            std::unique_ptr<FileTagResultClass> files(TagCache.NearMatchFileTags(Search, SourceDirs));
            tags = files->MatchesAsTags();
        }
    }
    if (!IsCancelled()) {
        TagCacheSearchCompleteEventClass event(GetEventId(), Search, tags);
        PostEvent(event);
    }
}

wxString TagCacheSearchActionClass::GetLabel() const {
    return _("Tag Cache Search");
}

}  // namespace qvn
