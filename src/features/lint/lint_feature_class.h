// The lint feature's logic: the five lint switches with their settings keys,
// and the automatic "vendor" suppression rules kept up to date as projects
// are created, updated and removed.
//
// Settings keys (booleans): "/LintCheck/CheckOnSave",
// "/LintCheck/CheckUninitializedVariables", "/LintCheck/CheckUnknownIdentifiers",
// "/LintCheck/CheckFunctionArgumentCount", "/LintCheck/CheckGlobalScopeVariables".
//
// Threads: GUI thread only. Tasks take a copy of Options.
#pragma once

#include <set>
#include <vector>

#include <wx/string.h>

#include <dabrin/lint_results_class.h>

#include "project/app/feature_class.h"

namespace qvn {

class GlobalsClass;
class LintSuppressionRuleClass;
class ProjectEventClass;

// The lint switches; copied by value into every lint task.
class LintOptionsClass {
public:
    bool CheckOnSave = true;
    bool CheckUninitializedVariables = true;
    bool CheckUnknownIdentifiers = false;
    // On by default: the argument counts of user functions are reliable enough.
    bool CheckFunctionArgumentCount = true;
    bool CheckGlobalScopeVariables = false;
};

// Inserts the root of every source of every project (enabled or not), each
// with a trailing separator.
void CollectSourceDirectories(const std::vector<ProjectClass>& projects, std::set<wxString>& directories);

// The results page's label for the counts of a project check (translated).
wxString LintSummaryText(int totalFiles, int errorFiles, int skippedFiles);

// The row that "next" (forward) or "previous" goes to from the selected row
// (-1 for none): the walk wraps at both ends; -1 only for an empty list.
int LintNextRow(int selected, int rowCount, bool forward);

// The rule that "Add Suppression" proposes for a listed error: type and
// target from the checker's message, the file itself as location for an
// uninitialised variable, else the root of the first enabled project's source
// that holds the file (empty when none does). False, leaving the rule as it
// was, when the message names no target (a syntax error).
bool ProposeLintSuppression(const dabrin::LintResultsClass& record, const std::vector<ProjectClass>& projects,
                            LintSuppressionRuleClass& rule);

class LintFeatureClass : public FeatureClass {
public:
    LintFeatureClass(AppClass& app, GlobalsClass& globals);
    ~LintFeatureClass() override;

    // Reads the five keys; a missing key leaves its switch as it is.
    void LoadPreferences(wxConfigBase* config) override;
    // Writes the five keys into the global configuration object (not flushed).
    void OnPreferencesSaved(wxCommandEvent& event);

    // The "vendor" rules in "lint_suppressions.csv": a rule for the first
    // source's "vendor" directory of a created project, for every existing
    // "vendor" directory of updated projects, and the rules of the removed
    // projects' "vendor" directories taken away (unless a remaining project
    // has the same source). A rules file that exists but cannot be read is
    // logged and left alone; a failed save is logged (ERR_FILE_LOAD).
    void OnProjectsCreated(ProjectEventClass& event);
    void OnProjectsUpdated(ProjectEventClass& event);
    void OnProjectsRemoved(ProjectEventClass& event);

    GlobalsClass& Globals;
    LintOptionsClass Options;
    // The errors the results page lists, row i showing element i; written by
    // the view on the GUI thread, kept here since closing the page destroys it.
    std::vector<dabrin::LintResultsClass> LintErrors;
};

}  // namespace qvn
