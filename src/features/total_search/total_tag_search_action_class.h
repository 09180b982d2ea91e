// Razuv Urudav's search engine: one task per typed text that looks for
// classes, members, functions, files, file-cabinet items, database tables and
// directories of the enabled projects in the project tag database, in up to
// four passes, each looser than the one before and run only when the previous
// one found nothing: exact names, prefixes, close n-grams, then looser
// n-grams above a similarity threshold (nothing when nothing is close).
// Methods take part by their plain name in the exact and prefix passes. The
// sorted hits come back in one event.
//
// Threads: Init on the GUI thread before the task is queued; BackgroundWork
// on a worker, on the task's own tag cache and session (nothing shared with
// the GUI thread). A cancelled task posts nothing. A database that cannot be
// opened or read gives no hits; the event still arrives.
#pragma once

#include "project/tasks/action_class.h"
#include "project/db/database_table_tag_class.h"
#include "project/index/file_tags.h"
#include "project/index/ngram_result_class.h"
#include "project_php/php_tag_class.h"
#include "project_php/tag_cache_class.h"
#include "project_sql/sql_resource_finder_class.h"

#include <soci/soci.h>
#include <wx/event.h>
#include <wx/filename.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qvn {

class GlobalsClass;

// One hit; only the member named by Type is meaningful.
class TotalTagResultClass {
public:
    enum Types {
        FILE_TAG = 0,
        CLASS_TAG = 1,
        MEMBER_TAG = 2,
        FUNCTION_TAG = 3,
        TABLE_DATA_TAG = 4,
        TABLE_DEFINITION_TAG = 5,
        DIRECTORY_TAG = 6,
    };

    // A class, member or function hit, typed by the tag's Type.
    static TotalTagResultClass FromTag(const PhpTagClass& tag, double score);
    static TotalTagResultClass FromFile(const FileTagClass& file, double score);

    // The name hits sort by: the file's full name, the tag's identifier, the
    // table's name or the directory's name.
    UnicodeString SortName() const;
    // Higher score first, then the sort name without case.
    bool operator<(const TotalTagResultClass& other) const;

    FileTagClass FileTag;
    PhpTagClass PhpTag;
    DatabaseTableTagClass TableTag;
    DirectoryTagClass DirectoryTag;
    int Type = FILE_TAG;
    double Score = 1.0;
};

// The sorted hits of one search (type EVENT_TOTAL_TAG_SEARCH_COMPLETE; id =
// the task's event id). LineNumber: the number after "file.php:", else 0.
class TotalTagSearchCompleteEventClass : public wxEvent {
public:
    TotalTagSearchCompleteEventClass(int id, const UnicodeString& searchText, int lineNumber,
                                     const std::vector<TotalTagResultClass>& results);
    wxEvent* Clone() const override;

    UnicodeString SearchText;
    int LineNumber;
    std::vector<TotalTagResultClass> Results;
};

// TotalTagSearchCompleteEventClass: a Razuv Urudav search ended, with its sorted hits and line number.
wxDECLARE_EVENT(EVENT_TOTAL_TAG_SEARCH_COMPLETE, TotalTagSearchCompleteEventClass);

class TotalTagSearchActionClass : public ActionClass {
public:
    explicit TotalTagSearchActionClass(int eventId);
    ~TotalTagSearchActionClass() override;

    // GUI thread: copies the text and directories, opens the task's own
    // finders and session on the globals' tag database (when it exists). An
    // error while opening leaves them closed.
    void Init(GlobalsClass& globals, const wxString& searchText, const std::vector<wxFileName>& sourceDirs);

    void BackgroundWork() override;
    wxString GetLabel() const override;

    TagCacheClass TagCache;
    soci::session Session;
    SqlResourceFinderClass SqlResourceFinder;
    UnicodeString SearchText;
    std::vector<wxFileName> SourceDirs;

private:
    bool ExactPass(std::vector<TotalTagResultClass>& results);
    bool NearPass(std::vector<TotalTagResultClass>& results);
    bool NgramPass(std::vector<TotalTagResultClass>& results);
    // The methods whose name is the plain search text (exact) or begins with
    // it; none for a qualified, member or file text.
    bool AddMethods(std::vector<TotalTagResultClass>& results, bool exact);
    // The n-gram tag (file) matches of one kind and precision; true when any
    // hit was added.
    bool AddNgramTags(std::vector<TotalTagResultClass>& results, int kind, int precision);
    bool AddNgramFiles(std::vector<TotalTagResultClass>& results, int kind, int precision);
    // The smaller collectors of the passes; each returns whether it added.
    bool AddTags(std::vector<TotalTagResultClass>& results, TagResultClass* tags);
    bool AddFiles(std::vector<TotalTagResultClass>& results, FileTagResultClass* files);
    bool AddCabinetFiles(std::vector<TotalTagResultClass>& results, bool exact);
    bool AddTables(std::vector<TotalTagResultClass>& results, bool exact);
    bool AddDirectories(std::vector<TotalTagResultClass>& results, bool exact);
    bool IsSessionOpen();
    bool HasDot() const;
    // The n-gram rows of the table and kind counted for the search text, once
    // per task (every pass and precision reads the same counts); null when
    // there is no project database or the count failed.
    const NgramCountsClass* NgramCounts(const std::string& tableName, int kind);

    std::map<std::pair<std::string, int>, std::unique_ptr<NgramCountsClass>> CountedNgrams;
};

}  // namespace qvn
