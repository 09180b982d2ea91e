// The lint view: the View menu's lint commands (check the enabled projects,
// the suppression rules, the next and previous error), the check of every
// saved PHP file, the "Lint Check" results page and the "Lint Suppressions"
// page of the Tools notebook, the marks and the error popup in the editors,
// and the "PHP Lint Check" preferences page.
//
// A project check is refused while one runs; only the events of the check in
// progress (by the pool's action id) reach the page, so that a cancelled
// check's late events change nothing.
//
// Threads: GUI thread only. The tasks run on the first task pool.
#pragma once

#include <vector>

#include <dabrin/lint_results_class.h>

#include "features/lint/lint_feature_class.h"
#include "project/view/feature_view_class.h"
#include "project/files/projects.h"

class wxAuiNotebookEvent;

namespace qvn {

class ActionEventClass;
class ActionProgressEventClass;
class CodeControlEventClass;
class LintResultsEventClass;
class LintResultsPanelClass;
class LintResultsSummaryEventClass;
class LintSuppressionsPanelClass;

// The menu commands' fixed numbers.
enum {
    ID_LINT_MENU_CHECK = 16699,
    ID_LINT_MENU_SUPPRESSIONS = 16700,
    ID_LINT_MENU_NEXT_ERROR = 16701,
    ID_LINT_MENU_PREVIOUS_ERROR = 16702,
};

// Allocated at start-up.
extern const int ID_LINT_PROJECT_ACTION;      // the project task and its events
extern const int ID_LINT_FILE_ACTION;         // the single-file task and its events
extern const int ID_LINT_RESULTS_PANEL;       // the results page
extern const int ID_LINT_SUPPRESSIONS_PANEL;  // the suppressions page
extern const int ID_LINT_GAUGE;               // the status-bar gauge of the project check
extern const int ID_LINT_ERROR_POPUP;         // the popup, a child of the code control

// The record as the editor places it: the checkers report unknown base
// classes and interfaces with offset 0, which on a later line stands for
// that line's start.
dabrin::LintResultsClass PlaceLintRecord(CodeControlClass* control, const dabrin::LintResultsClass& record);

class LintViewClass : public FeatureViewClass {
public:
    explicit LintViewClass(LintFeatureClass& feature);
    ~LintViewClass() override;

    void AddViewMenuItems(wxMenu* viewMenu) override;
    void AddPreferenceWindow(wxBookCtrlBase* book) override;
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // Starts a check of the enabled projects into the results page; refused
    // ("You must have an open project.") without a source.
    void StartProjectLint();
    // Opens the suppressions page, or brings it forward.
    void ShowSuppressions();
    // An open suppressions page reads the rules file again.
    void RefreshSuppressions();

    // The pages when they exist, else null.
    LintResultsPanelClass* GetResultsPanel() const;
    LintSuppressionsPanelClass* GetSuppressionsPanel() const;

    LintFeatureClass& Feature;
    // The pool's id of the project check in progress; meaningful only while
    // IsProjectLintRunning (the pool's first id is 0).
    int RunningActionId = 0;
    bool IsProjectLintRunning = false;

private:
    void OnLintProject(wxCommandEvent& event);
    void OnShowSuppressions(wxCommandEvent& event);
    void OnNextError(wxCommandEvent& event);
    void OnPreviousError(wxCommandEvent& event);
    void OnBackgroundFileRead(wxThreadEvent& event);
    void OnProjectLintProgress(ActionProgressEventClass& event);
    void OnProjectLintComplete(ActionEventClass& event);
    void OnFileSaved(CodeControlEventClass& event);
    void OnToolsPageClose(wxAuiNotebookEvent& event);
    void OnProjectLintResults(LintResultsEventClass& event);
    void OnFileLintResults(LintResultsEventClass& event);
    void OnLintSummary(LintResultsSummaryEventClass& event);
    // The sources to check: those whose root exists; the others are logged.
    std::vector<SourceClass> ExistingSources() const;
    // The first error of a saved file in its editor: marked when in view,
    // else announced by the popup (only in the current editor).
    void ShowFileError(CodeControlClass* control, const std::vector<dabrin::LintResultsClass>& errors);
    void StopProjectLint();
};

}  // namespace qvn
