/*
 * Defines the two event types that carry lint results to the GUI thread, with constructors that
 * fill in their whole payload.
 */
#include "features/lint/lint_results_event_class.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_LINT_RESULTS, LintResultsEventClass);
wxDEFINE_EVENT(EVENT_LINT_SUMMARY, LintResultsSummaryEventClass);

LintResultsEventClass::LintResultsEventClass(int id, const std::vector<dabrin::LintResultsClass>& results,
                                             int actionId)
    : wxEvent(id, EVENT_LINT_RESULTS), LintResults(results), ActionId(actionId) {}

// AddPendingEvent and wxPostEvent queue a clone, not the event itself, so a field added to the
// class must be passed on here too, or handlers see only its initial value.
wxEvent* LintResultsEventClass::Clone() const { return new LintResultsEventClass(GetId(), LintResults, ActionId); }

LintResultsSummaryEventClass::LintResultsSummaryEventClass(int id, int totalFiles, int errorFiles, int skippedFiles,
                                                           int actionId)
    : wxEvent(id, EVENT_LINT_SUMMARY),
      TotalFiles(totalFiles),
      ErrorFiles(errorFiles),
      SkippedFiles(skippedFiles),
      ActionId(actionId) {}

wxEvent* LintResultsSummaryEventClass::Clone() const {
    return new LintResultsSummaryEventClass(GetId(), TotalFiles, ErrorFiles, SkippedFiles, ActionId);
}

}  // namespace qvn
