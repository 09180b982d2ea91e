#include "features/lint/lint_results_event_class.h"

namespace qvn {

LintResultsEventClass::LintResultsEventClass(int id, const std::vector<dabrin::LintResultsClass>& results)
    : wxEvent(id, EVENT_LINT_RESULTS), LintResults(results) {}

wxEvent* LintResultsEventClass::Clone() const { return new LintResultsEventClass(GetId(), LintResults); }

LintResultsSummaryEventClass::LintResultsSummaryEventClass(int id, int totalFiles, int errorFiles, int skippedFiles)
    : wxEvent(id, EVENT_LINT_SUMMARY), TotalFiles(totalFiles), ErrorFiles(errorFiles), SkippedFiles(skippedFiles) {}

wxEvent* LintResultsSummaryEventClass::Clone() const {
    return new LintResultsSummaryEventClass(GetId(), TotalFiles, ErrorFiles, SkippedFiles);
}

}  // namespace qvn
