#include "project/events.h"

#include <wx/utils.h>

namespace qvn {

wxDEFINE_EVENT(EVENT_OUTLINE_SEARCH_COMPLETE, OutlineSearchCompleteEventClass);
wxDEFINE_EVENT(EVENT_TOTAL_TAG_SEARCH_COMPLETE, TotalTagSearchCompleteEventClass);
wxDEFINE_EVENT(EVENT_FIND_IN_FILES_HITS, FindInFilesHitEventClass);
wxDEFINE_EVENT(EVENT_LINT_RESULTS, LintResultsEventClass);
wxDEFINE_EVENT(EVENT_FINDER_HIT, FinderHitEventClass);
wxDEFINE_EVENT(EVENT_LINT_SUMMARY, LintResultsSummaryEventClass);

wxDEFINE_EVENT(EVENT_VERSION_CHECK_COMPLETE, wxCommandEvent);

const int ID_FINDER_ACTION = wxNewId();

}  // namespace qvn
