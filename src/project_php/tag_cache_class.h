// The front end of the tag cache: the global finders (a TagFinderListClass
// over tags.db, php.db and detectors.db) and the queries and checks that the
// features ask of them. The working caches of open editors and resolution at
// a position join it elsewhere.
//
// Without registered finders, or with the needed database not open, every
// check and prepare returns false (the emptiness checks true) and every query
// comes back empty. Threads: one object belongs to one thread; each task
// builds its own with its own finders.
#pragma once

#include "project_php/file_tag_result_class.h"
#include "project_php/parsed_tag_finder_class.h"
#include "project_php/tag_finder_list_class.h"
#include "project_php/tag_result_class.h"
#include "project_php/working_cache_class.h"

#include <map>

#include <memory>
#include <vector>

namespace qvn {

class GlobalsClass;

class TagCacheClass {
public:
    TagCacheClass();
    ~TagCacheClass();

    TagCacheClass(const TagCacheClass&) = delete;
    TagCacheClass& operator=(const TagCacheClass&) = delete;

    // Takes ownership of finders as the global finders (once, or after Clear).
    void RegisterGlobal(TagFinderListClass* finders);
    // A new list on the globals' tag cache, the php.db asset and the detector
    // database, registered as the global finders.
    void RegisterDefault(GlobalsClass& globals);
    // Deletes the global finders (closing their sessions).
    void Clear();
    // The native finder when open, then the project finder when open.
    std::vector<ParsedTagFinderClass*> AllFinders();

    // Queries: new results, already executed with the limit; the caller reads
    // and deletes them. Never null.
    TagResultClass* ExactTags(const UnicodeString& search, const std::vector<wxFileName>& sourceDirs);
    TagResultClass* NearMatchTags(const UnicodeString& search, const std::vector<wxFileName>& sourceDirs);
    FileTagResultClass* ExactFileTags(const UnicodeString& search, const std::vector<wxFileName>& sourceDirs);
    FileTagResultClass* NearMatchFileTags(const UnicodeString& search, const std::vector<wxFileName>& sourceDirs);
    TagResultClass* ExactNativeTags(const UnicodeString& search);

    // Every member of the class, its traits and its parents (own first).
    std::vector<PhpTagClass> AllMemberTags(const UnicodeString& className, int fileItemId,
                                           const std::vector<wxFileName>& sourceDirs);
    // The top-level tags of a file, from the first finder that has any.
    std::vector<PhpTagClass> AllClassesFunctionsDefines(const wxString& fullPath);
    // Over every finder, merged and sorted (a stable sort: equal keys keep
    // their query order).
    std::vector<PhpTagClass> ExactClassOrFile(const UnicodeString& search);
    std::vector<PhpTagClass> NearMatchClassesOrFiles(const UnicodeString& search);

    // Checks on the project database.
    bool FindById(int id, PhpTagClass& tag);
    bool HasFullPath(const wxString& fullPath);
    bool HasDir(const wxString& dir);
    bool IsFileCacheEmpty();
    // False as soon as the native, the project or the detector database holds
    // a tag.
    bool IsResourceCacheEmpty();
    // Prepare a caller's result on the project or the native database.
    bool GlobalPrepare(SqliteResultClass& result, bool doLimit);
    bool NativePrepare(SqliteResultClass& result, bool doLimit);

    // The global finders; null until registered.
    // Working caches, on the GUI thread. RegisterWorking takes the cache
    // only when the identifier has none yet (false otherwise: the caller
    // still owns it); ReplaceWorking frees the old one first.
    // TakeWorking hands the identifier's cache (or null) to the caller and
    // forgets it, so that the caller can free it elsewhere.
    bool RegisterWorking(const wxString& fileIdentifier, WorkingCacheClass* cache);
    void RemoveWorking(const wxString& fileIdentifier);
    bool ReplaceWorking(const wxString& fileIdentifier, WorkingCacheClass* cache);
    std::unique_ptr<WorkingCacheClass> TakeWorking(const wxString& fileIdentifier);
    // The identifier's symbol table, null when it has no cache.
    SymbolTableClass* GetWorking(const wxString& fileIdentifier);

    // Resolution against the identifier's working cache; without one the
    // error is NO_WORKING_CACHE and nothing is found. The source directories
    // limit the search only for a saved file that lies in one of them: an
    // untitled page or a file outside every project searches everything, as
    // without projects, since the rows its editor stored carry no source.
    // textUpToCaret, when not empty, is the editor's text up to the caret:
    // when the working cache was built from another text (typed since) or
    // lacks the caret's scope, the symbols of that text are scanned now and
    // used when they hold the scope; else the cache's (its last good build).
    void VariableMatches(const wxString& fileIdentifier, const dabrin::VariableClass& parsedVariable,
                         const dabrin::ScopeClass& scope, const std::vector<wxFileName>& sourceDirs,
                         std::vector<UnicodeString>& variableMatches, std::vector<PhpTagClass>& resourceMatches,
                         bool doDuckTyping, SymbolTableMatchErrorClass& error,
                         const UnicodeString& textUpToCaret = UnicodeString());
    void ResourceMatches(const wxString& fileIdentifier, const dabrin::VariableClass& parsedVariable,
                         const dabrin::ScopeClass& scope, const std::vector<wxFileName>& sourceDirs,
                         std::vector<PhpTagClass>& matches, bool doDuckTyping, bool doExactMatch,
                         SymbolTableMatchErrorClass& error, const UnicodeString& textUpToCaret = UnicodeString());
    // The tags that the expression ending at posToCheck (taken into the
    // text) denotes; when none, status receives the reason.
    std::vector<PhpTagClass> GetTagsAtPosition(const wxString& fileIdentifier, const UnicodeString& code,
                                               int posToCheck, const std::vector<wxFileName>& sourceDirs,
                                               GlobalsClass& globals, wxString& status);

    std::unique_ptr<TagFinderListClass> TagFinderList;
    std::map<wxString, std::unique_ptr<WorkingCacheClass>> WorkingCaches;

private:
    // The table a resolution at the caret reads (see VariableMatches).
    const SymbolTableClass& CaretSymbols(const WorkingCacheClass& cache, const UnicodeString& textUpToCaret,
                                         const dabrin::ScopeClass& scope);

    // The last scan of a text up to a caret, kept while the same text is
    // asked again (completion, then its call tip) and while the text only
    // adds name characters to it: the scan drops the name still being typed
    // at the end, so typing a name changes nothing in it.
    SymbolTableClass CaretTable;
    UnicodeString CaretTableText;
    wxString CaretTableIdentifier;

    bool HasProject() const;
    bool HasNative() const;
    template <class Result>
    Result* RunOnProject(Result* result);
};

// Whether text is prefix followed by name characters only (letters, digits,
// "_" and anything beyond ASCII); false for an empty prefix.
bool ExtendsByNameCharacters(const UnicodeString& text, const UnicodeString& prefix);

// Explains an empty lookup at a position; message untouched when there is
// nothing to explain.
void CompletionErrorMessage(wxString& message, const SymbolTableMatchErrorClass& error,
                            const UnicodeString& expression, const dabrin::VariableClass& parsedVariable,
                            const dabrin::ScopeClass& scope, const std::vector<PhpTagClass>& matches);

}  // namespace qvn
