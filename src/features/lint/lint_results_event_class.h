// The events of the lint tasks: the errors of one file, and the counts of a
// project lint. Posted from a task's worker thread through its pool; the
// records are copied, so the GUI thread shares nothing with the task.
#pragma once

#include <vector>

#include <wx/event.h>

#include <dabrin/lint_results_class.h>


namespace qvn {

class LintResultsEventClass : public wxEvent {
public:
    LintResultsEventClass(int id, const std::vector<dabrin::LintResultsClass>& results, int actionId = -1);
    wxEvent* Clone() const override;

    std::vector<dabrin::LintResultsClass> LintResults;
    // The pool's id of the task that posted it (-1 when not known), so that
    // the view can drop what a cancelled check sends late.
    int ActionId;
};

class LintResultsSummaryEventClass : public wxEvent {
public:
    LintResultsSummaryEventClass(int id, int totalFiles, int errorFiles, int skippedFiles, int actionId = -1);
    wxEvent* Clone() const override;

    // Files checked (with or without errors), files with errors, files
    // skipped for their size.
    int TotalFiles;
    int ErrorFiles;
    int SkippedFiles;
    // The pool's id of the task that posted it (-1 when not known).
    int ActionId;
};

// LintResultsEventClass: the errors of one linted file, in order (id = the task's event id).
wxDECLARE_EVENT(EVENT_LINT_RESULTS, LintResultsEventClass);
// LintResultsSummaryEventClass: files checked, with errors and skipped, at the end of a project lint.
wxDECLARE_EVENT(EVENT_LINT_SUMMARY, LintResultsSummaryEventClass);

}  // namespace qvn
