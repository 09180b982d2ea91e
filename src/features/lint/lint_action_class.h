// The lint tasks: every PHP file of the enabled projects' sources, or one
// saved file. Each posts one EVENT_LINT_RESULTS per file with errors (the
// task's event id), and the project task one EVENT_LINT_SUMMARY at the end
// unless it was cancelled.
//
// Threads: built and initialised on the GUI thread, then owned by the pool;
// BackgroundWork runs on a worker. Options and sources are copies.
#pragma once

#include <vector>

#include <wx/filename.h>

#include "features/lint/parser_directory_walker_class.h"
#include "project/tasks/action_class.h"
#include "project/files/directory.h"
#include "project/files/projects.h"
#include "project_php/tag_cache_class.h"

namespace qvn {

class GlobalsClass;

// The databases a lint task reads: copied on the GUI thread, opened on the
// task's worker when its work starts, so that a queued task holds no
// connection.
class LintDatabasesClass {
public:
    void CopyFrom(GlobalsClass& globals);
    // Opens the databases that can be opened into the cache and prepares the
    // walker's lookups on them.
    void Open(TagCacheClass& tagCache, ParserDirectoryWalkerClass& walker) const;

    wxFileName TagDbFile;
    wxFileName NativeDbFile;
    wxFileName DetectorDbFile;
};

class LintActionClass : public ActionClass {
public:
    LintActionClass(int eventId, const LintOptionsClass& options, const wxFileName& suppressionFile);

    // Copies the sources and prepares the walker for the environment's PHP
    // version. Always true.
    bool Init(std::vector<SourceClass> sources, GlobalsClass& globals);

    void BackgroundWork() override;
    wxString GetLabel() const override;

    // Declared before the walker, so that its lookups go before the sessions.
    TagCacheClass TagCache;
    LintDatabasesClass Databases;
    ParserDirectoryWalkerClass Walker;
    std::vector<SourceClass> Sources;
    DirectorySearchClass Search;
    int FilesDone = 0;
    int TotalFiles = 0;
    // The check stops after more than this many files with errors.
    int MaxErrorFiles = 100;
};

class LintBackgroundSingleFileClass : public ActionClass {
public:
    LintBackgroundSingleFileClass(int eventId, const LintOptionsClass& options, const wxFileName& suppressionFile);

    // False, doing nothing, when the name has no PHP extension. A file in no
    // project source gets no unknown-identifier check.
    bool Init(const wxFileName& fileName, GlobalsClass& globals);

    void BackgroundWork() override;
    wxString GetLabel() const override;

    wxFileName FileName;
    TagCacheClass TagCache;
    LintDatabasesClass Databases;
    ParserDirectoryWalkerClass Walker;
};

}  // namespace qvn
