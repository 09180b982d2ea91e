/*
 * Defines the two event types that the header declares, once for the program.
 */
#include "project_php/tag_events.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_TAG_CACHE_SEARCH_COMPLETE, TagCacheSearchCompleteEventClass);
wxDEFINE_EVENT(EVENT_WORKING_CACHE_COMPLETE, WorkingCacheCompleteEventClass);

}  // namespace qvn
