/*
 * Runs the PHP lint checks on a worker thread, either over whole source directories or over one
 * file. Init first copies what the work needs out of the globals: the database paths, the PHP
 * version and the sources or file name. BackgroundWork then opens the databases into the task's
 * own tag cache, has the walker check the files and posts the errors found as events that carry
 * the task's id. The directory task also reports progress and ends with a summary of the walker's
 * counts.
 */
#include "features/lint/lint_action_class.h"

#include <wx/intl.h>

#include <cmath>

#include "features/lint/lint_results_event_class.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project_php/globals_class.h"

namespace qvn {

void LintDatabasesClass::CopyFrom(GlobalsClass& globals) {
    // Without a usable global tag cache the name stays cleared; Open sees that through IsOk and
    // leaves this database out.
    TagDbFile.Clear();
    if (globals.TagCacheDbFileName && globals.TagCacheDbFileName->IsOk()) {
        TagDbFile.Assign(globals.TagCacheDbFileName->GetFullPath());
    }
    NativeDbFile.Assign(NativeFunctionsAsset().GetFullPath());
    DetectorDbFile.Assign(globals.DetectorCacheDbFileName.GetFullPath());
}

void LintDatabasesClass::Open(TagCacheClass& tagCache, ParserDirectoryWalkerClass& walker) const {
    // Only databases that exist are opened: a lint task never creates one.
    auto* finders = new TagFinderListClass;
    if (TagDbFile.IsOk() && TagDbFile.FileExists()) {
        finders->InitGlobalTag(TagDbFile);
    }
    finders->InitNativeTag(NativeDbFile);
    if (DetectorDbFile.FileExists()) {
        finders->InitDetectorTag(DetectorDbFile);
    }
    // The walker's lookups are prepared on this cache, so the finders have to be registered in it
    // first.
    tagCache.RegisterGlobal(finders);
    walker.InitLookups(tagCache);
}

LintActionClass::LintActionClass(int eventId, const LintOptionsClass& options, const wxFileName& suppressionFile)
    : ActionClass(eventId), Walker(options, suppressionFile) {}

bool LintActionClass::Init(std::vector<SourceClass> sources, GlobalsClass& globals) {
    Sources = std::move(sources);
    Databases.CopyFrom(globals);
    Walker.Init(globals.Environment.Php.Version);
    SetStatus(_("Lint Check"));
    SetProgressMode(PROGRESS_DETERMINATE);
    return true;
}

wxString LintActionClass::GetLabel() const { return "Lint Directories"; }

void LintActionClass::BackgroundWork() {
    Databases.Open(TagCache, Walker);
    if (Search.Init(Sources, DirectorySearchClass::PRECACHE, false)) {
        FilesDone = 0;
        TotalFiles = Search.GetTotalFileCount();
        SetStatus(_("Lint Check"));
        std::vector<dabrin::LintResultsClass> errors;
        while (!IsCancelled() && Search.More()) {
            const bool hasErrors = Search.Walk(Walker);
            Walker.GetLastErrors(errors);
            if (hasErrors && !errors.empty()) {
                LintResultsEventClass event(wxID_ANY, errors, GetActionId());
                PostEvent(event);
            }
            ++FilesDone;
            // Rounded down, then raised to at least 1: the first of 250 files gives 0.4, so 0, and
            // is reported as 1.
            int percent = TotalFiles > 0 ? static_cast<int>(std::floor(FilesDone * 100.0 / TotalFiles)) : 100;
            SetPercentComplete(percent < 1 ? 1 : percent);
            // With the default limit the walk ends at the 101st file with errors. The summary is
            // still posted, and LintSummaryText words a count above 100 as a stopped check.
            if (Walker.WithErrors > MaxErrorFiles) {
                break;
            }
        }
    }
    // Also reached when Search.Init returns false; the summary then carries the walker's counts
    // without any file having been walked here.
    if (!IsCancelled()) {
        LintResultsSummaryEventClass summary(wxID_ANY, Walker.WithErrors + Walker.WithNoErrors, Walker.WithErrors,
                                             Walker.WithSkip, GetActionId());
        PostEvent(summary);
    }
}

LintBackgroundSingleFileClass::LintBackgroundSingleFileClass(int eventId, const LintOptionsClass& options,
                                                             const wxFileName& suppressionFile)
    : ActionClass(eventId), Walker(options, suppressionFile) {}

bool LintBackgroundSingleFileClass::Init(const wxFileName& fileName, GlobalsClass& globals) {
    if (!globals.AppState || !globals.AppState->FileTypes.HasAPhpExtension(fileName.GetFullPath())) {
        return false;
    }
    FileName.Assign(fileName.GetFullPath());
    Databases.CopyFrom(globals);
    Walker.Init(globals.Environment.Php.Version);
    if (!globals.AppState->IsAPhpSourceFile(fileName.GetFullPath())) {
        // Set before the work starts, and on this task's walker alone: the feature's own switches
        // stay as the user left them.
        Walker.Options.CheckUnknownIdentifiers = false;
    }
    return true;
}

wxString LintBackgroundSingleFileClass::GetLabel() const { return "Lint Single File"; }

void LintBackgroundSingleFileClass::BackgroundWork() {
    Databases.Open(TagCache, Walker);
    const bool hasErrors = Walker.Walk(FileName.GetFullPath());
    std::vector<dabrin::LintResultsClass> errors;
    Walker.GetLastErrors(errors);
    if (hasErrors && !errors.empty()) {
        LintResultsEventClass event(wxID_ANY, errors, GetActionId());
        PostEvent(event);
    }
}

}  // namespace qvn
