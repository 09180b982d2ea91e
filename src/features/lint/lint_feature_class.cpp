/*
 * Keeps the lint switches in step with the configuration and the suppression rules file in step
 * with the projects. The switches are loaded and saved through one key table. The project handlers
 * each load the rules file afresh, change the rules for "vendor" directories and write the file
 * back, so no rules are held in memory between events. The free functions hold logic that needs no
 * window: the summary text, the row to move to in the error list, and the suppression rule
 * proposed for an error.
 */
#include "features/lint/lint_feature_class.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/state/errors.h"
#include "project/app/app_events.h"
#include "project/files/projects.h"
#include "project_php/lint_suppression_class.h"

namespace qvn {

namespace {

// The switches with their keys, in the order they are read and written.
struct LintKeyClass {
    const char* Key;
    // A pointer to member lets one loop reach each switch as Options.*Field, both to read and to
    // write it. A switch without a row in the table below is neither loaded nor saved.
    bool LintOptionsClass::*Field;
};
constexpr LintKeyClass LINT_KEYS[] = {
    {"/LintCheck/CheckOnSave", &LintOptionsClass::CheckOnSave},
    {"/LintCheck/CheckUninitializedVariables", &LintOptionsClass::CheckUninitializedVariables},
    {"/LintCheck/CheckUnknownIdentifiers", &LintOptionsClass::CheckUnknownIdentifiers},
    {"/LintCheck/CheckGlobalScopeVariables", &LintOptionsClass::CheckGlobalScopeVariables},
    {"/LintCheck/CheckFunctionArgumentCount", &LintOptionsClass::CheckFunctionArgumentCount},
};

// Gives "/work/shop/vendor/" for the root "/work/shop/". AssignDir takes the whole root as a
// directory, whether or not it ends in a separator. Adding and removing rules both build the path
// here, so that they agree on it.
wxFileName VendorDirectory(const wxString& root) {
    wxFileName vendor;
    vendor.AssignDir(root);
    vendor.AppendDir("vendor");
    return vendor;
}

// Loads the rules file; false (logged) when it exists but cannot be read,
// so that the caller does not write over it. A missing file gives no rules.
bool LoadRules(LintSuppressionClass& rules, const wxFileName& file) {
    std::vector<UnicodeString> ignored;
    rules.Load(file, ignored);
    if (rules.LoadState == LintSuppressionClass::LOAD_UNREADABLE) {
        EditorLogWarning(ERR_FILE_LOAD, file.GetFullPath());
        return false;
    }
    return true;
}

void SaveRules(LintSuppressionClass& rules, const wxFileName& file) {
    if (!rules.Save(file)) {
        EditorLogWarning(ERR_FILE_LOAD, file.GetFullPath());
    }
}

}  // namespace

void CollectSourceDirectories(const std::vector<ProjectClass>& projects, std::set<wxString>& directories) {
    for (const ProjectClass& project : projects) {
        for (const SourceClass& source : project.Sources) {
            // Adds to what the set already holds; a root shared by two projects is kept once.
            directories.insert(source.RootDirectory.GetPathWithSep());
        }
    }
}

wxString LintSummaryText(int totalFiles, int errorFiles, int skippedFiles) {
    if (errorFiles == 0) {
        return wxString::Format(_("No errors found; checked %d files"), totalFiles);
    }
    // Tested before the skipped files, so a stopped check gets this text whatever was skipped. The
    // number matches the default MaxErrorFiles of LintActionClass; change both together.
    if (errorFiles > 100) {
        return wxString::Format(_("Found more than %d files with errors; stopping lint check"), 100);
    }
    if (skippedFiles <= 0) {
        return wxString::Format(_("Found %d files with errors; checked %d files"), errorFiles, totalFiles);
    }
    return wxString::Format(_("Found %d files with errors; checked %d files; skipped %d files"), errorFiles,
                            totalFiles, skippedFiles);
}

// With 5 rows, forward goes from 4 to 0 and from no selection to 0; backward goes from 0 to 4 and
// from no selection to 4. A selection left over from a longer list is brought back into range:
// from 9, forward gives 0 and backward gives 4.
int LintNextRow(int selected, int rowCount, bool forward) {
    if (rowCount <= 0) {
        return -1;
    }
    if (forward) {
        const int next = selected < 0 ? 0 : selected + 1;
        return next >= rowCount ? 0 : next;
    }
    const int previous = selected < 0 ? rowCount - 1 : selected - 1;
    return previous < 0 || previous >= rowCount ? rowCount - 1 : previous;
}

namespace {

// The checkers' message prefixes, tested in this order; a later match wins.
// A prefix that ends in a backquote takes the text up to the next backquote.
struct LintPrefixClass {
    const char* Prefix;
    int Type;
};
constexpr LintPrefixClass LINT_PREFIXES[] = {
    {"Unknown class ", LintSuppressionRuleClass::SKIP_UNKNOWN_CLASS},
    {"Unknown method ", LintSuppressionRuleClass::SKIP_UNKNOWN_METHOD},
    {"Unknown property ", LintSuppressionRuleClass::SKIP_UNKNOWN_PROPERTY},
    {"Unknown function ", LintSuppressionRuleClass::SKIP_UNKNOWN_FUNCTION},
    {"Uninitialized variable ", LintSuppressionRuleClass::SKIP_UNINITIALIZED_VAR},
    {"Missing arguments to function `", LintSuppressionRuleClass::SKIP_FUNCTION_ARGUMENT_MISMATCH},
    {"Too many arguments to function `", LintSuppressionRuleClass::SKIP_FUNCTION_ARGUMENT_MISMATCH},
};

}  // namespace

bool ProposeLintSuppression(const dabrin::LintResultsClass& record, const std::vector<ProjectClass>& projects,
                            LintSuppressionRuleClass& rule) {
    const wxString error = IcuToWx(record.Error);
    int type = LintSuppressionRuleClass::SKIP_ALL;
    wxString target;
    for (const LintPrefixClass& prefix : LINT_PREFIXES) {
        const wxString text(prefix.Prefix);
        if (!error.Contains(text)) {
            continue;
        }
        type = prefix.Type;
        // "Unknown class Cart" leaves "Cart". After a prefix that ends in a backquote, the rest
        // "total`" is cut to "total".
        target = error.Mid(text.length());
        if (text.EndsWith("`")) {
            target = target.BeforeFirst('`');
        }
    }
    // No prefix matched, or nothing followed it. The caller's rule has not been touched up to this
    // point.
    if (target.empty()) {
        return false;
    }
    const wxString file = IcuToWx(record.UnicodeFileName);
    rule = LintSuppressionRuleClass();
    rule.Type = type;
    rule.Target = WxToIcu(target);
    // A variable's rule covers just the file it was reported in; the other types go on to look for
    // a source directory that holds the file.
    if (type == LintSuppressionRuleClass::SKIP_UNINITIALIZED_VAR) {
        rule.Location.Assign(file);
        return true;
    }
    for (const ProjectClass& project : projects) {
        if (!project.IsEnabled) {
            continue;
        }
        for (const SourceClass& source : project.Sources) {
            if (source.IsInRootDirectory(file)) {
                rule.Location.AssignDir(source.RootDirectory.GetPathWithSep());
                return true;
            }
        }
    }
    // No enabled source holds the file: the rule is still proposed, with the empty location it was
    // reset to.
    return true;
}

LintFeatureClass::LintFeatureClass(AppClass& app, GlobalsClass& globals) : FeatureClass(app), Globals(globals) {
    Bind(EVENT_APP_PREFERENCES_SAVED, &LintFeatureClass::OnPreferencesSaved, this);
    Bind(EVENT_APP_PROJECTS_CREATED, &LintFeatureClass::OnProjectsCreated, this);
    Bind(EVENT_APP_PROJECTS_UPDATED, &LintFeatureClass::OnProjectsUpdated, this);
    Bind(EVENT_APP_PROJECTS_REMOVED, &LintFeatureClass::OnProjectsRemoved, this);
}

LintFeatureClass::~LintFeatureClass() {
    // Unbind finds a binding by its event type, method and handler, so these calls have to mirror
    // the ones in the constructor.
    Unbind(EVENT_APP_PREFERENCES_SAVED, &LintFeatureClass::OnPreferencesSaved, this);
    Unbind(EVENT_APP_PROJECTS_CREATED, &LintFeatureClass::OnProjectsCreated, this);
    Unbind(EVENT_APP_PROJECTS_UPDATED, &LintFeatureClass::OnProjectsUpdated, this);
    Unbind(EVENT_APP_PROJECTS_REMOVED, &LintFeatureClass::OnProjectsRemoved, this);
}

void LintFeatureClass::LoadPreferences(wxConfigBase* config) {
    if (!config) {
        // Without a configuration the switches keep their defaults.
        return;
    }
    for (const LintKeyClass& key : LINT_KEYS) {
        config->Read(key.Key, &(Options.*key.Field));
    }
}

void LintFeatureClass::OnPreferencesSaved(wxCommandEvent& event) {
    wxConfigBase* config = wxConfigBase::Get();
    if (config) {
        for (const LintKeyClass& key : LINT_KEYS) {
            config->Write(key.Key, Options.*key.Field);
        }
    }
    event.Skip();
}

void LintFeatureClass::OnProjectsCreated(ProjectEventClass& event) {
    // Skipped first, so that the early returns below still let other handlers see the event.
    event.Skip();
    if (!event.Projects || event.Projects->empty() || event.Projects->front().Sources.empty()) {
        return;
    }
    const wxFileName vendor = VendorDirectory(event.Projects->front().Sources.front().RootDirectory.GetPathWithSep());
    if (!vendor.DirExists()) {
        return;
    }
    const wxFileName file = LintSuppressionsFileAsset();
    LintSuppressionClass rules;
    // The file is written only when it could be read and AddSkipAllRule returned true; otherwise
    // it stays as it is on disk.
    if (LoadRules(rules, file) && rules.AddSkipAllRule(vendor)) {
        SaveRules(rules, file);
    }
}

void LintFeatureClass::OnProjectsUpdated(ProjectEventClass& event) {
    event.Skip();
    if (!event.Projects) {
        return;
    }
    std::set<wxString> roots;
    CollectSourceDirectories(*event.Projects, roots);
    std::vector<wxFileName> vendors;
    for (const wxString& root : roots) {
        const wxFileName vendor = VendorDirectory(root);
        if (vendor.DirExists() && vendor.IsDirReadable()) {
            vendors.push_back(vendor);
        }
    }
    const wxFileName file = LintSuppressionsFileAsset();
    LintSuppressionClass rules;
    if (!LoadRules(rules, file)) {
        return;
    }
    bool added = false;
    for (const wxFileName& vendor : vendors) {
        // The call stands to the left of || on purpose: with added first, the first true result
        // would short-circuit the rest, and of three new "vendor" directories only one would get
        // its rule.
        added = rules.AddSkipAllRule(vendor) || added;
    }
    if (added) {
        SaveRules(rules, file);
    }
}

void LintFeatureClass::OnProjectsRemoved(ProjectEventClass& event) {
    event.Skip();
    std::set<wxString> removed;
    std::set<wxString> remaining;
    if (event.Projects) {
        CollectSourceDirectories(*event.Projects, removed);
    }
    // Read from the application's current list, so the removed projects must already be gone from
    // it; a root still listed there counts as in use and keeps its rules.
    CollectSourceDirectories(App.AppState.Projects, remaining);
    const wxFileName file = LintSuppressionsFileAsset();
    LintSuppressionClass rules;
    if (!LoadRules(rules, file)) {
        return;
    }
    for (const wxString& root : removed) {
        if (remaining.count(root) == 0) {
            // There is no test that the directory exists, unlike when rules are added: the rules
            // of a project whose files were deleted from disk go too.
            rules.RemoveRulesAt(VendorDirectory(root));
        }
    }
    // Written even when no rule was taken away.
    SaveRules(rules, file);
}

}  // namespace qvn
