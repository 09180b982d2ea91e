// Event types of the PHP tag tasks.
#pragma once

#include <wx/event.h>

namespace qvn {

class TagCacheSearchCompleteEventClass;   // tag search result (project_php/tag_cache_search_action_class.h)
class WorkingCacheCompleteEventClass;    // working cache built (project_php/working_cache_builder_class.h)

// ---------------------------------------------------------------------------
// Background tasks (posted through a task pool, queued; id = the task's event id)
// ---------------------------------------------------------------------------
// TagCacheSearchCompleteEventClass: a tag search ended; id = the searching view's id.
wxDECLARE_EVENT(EVENT_TAG_CACHE_SEARCH_COMPLETE, TagCacheSearchCompleteEventClass);
// WorkingCacheCompleteEventClass: an editor's working cache was built; id = the builder's event id.
wxDECLARE_EVENT(EVENT_WORKING_CACHE_COMPLETE, WorkingCacheCompleteEventClass);

}  // namespace qvn
