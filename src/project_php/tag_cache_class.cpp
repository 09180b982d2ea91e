/*
 * Sends lookups to whichever tag databases are open and resolves expressions against the symbols
 * of the page being edited. A name query builds a result from a TagSearchClass, runs it on the
 * project or native finder and hands it to the caller. A position lookup goes from the text before
 * the caret through lexer, scope finder and parser to ResourceMatches, which lets CaretSymbols
 * choose a symbol table and passes the finder list along. The queries share that list, the map of
 * working caches and the last caret scan. A working cache must be stored under the identifier
 * before a position lookup can find anything.
 */
#include "project_php/tag_cache_class.h"

#include "project/files/assets.h"
#include "project/files/projects.h"
#include "project_php/detected_tag_result_class.h"
#include "project_php/globals_class.h"
#include "project_php/scope_finder_class.h"
#include "project_php/tag_search_class.h"

#include <wx/intl.h>

#include <algorithm>

namespace qvn {

namespace {

// The directories that limit the lookups of one page (see the header).
std::vector<wxFileName> PageSourceDirs(const WorkingCacheClass& cache, const std::vector<wxFileName>& sourceDirs) {
    // One hit returns the whole list, not just the directory that matched: with sources /a and /b,
    // a page /b/x.php is searched over both. An empty list means no limit.
    if (!cache.IsANewFile) {
        SourceClass source;
        for (const wxFileName& dir : sourceDirs) {
            source.RootDirectory = dir;
            if (source.IsInRootDirectory(cache.FileName)) {
                return sourceDirs;
            }
        }
    }
    return {};
}

}  // namespace

TagCacheClass::TagCacheClass() = default;

TagCacheClass::~TagCacheClass() {
    Clear();
}

// An earlier list is deleted here, so pointers that AllFinders gave out before this call must not
// be used after it.
void TagCacheClass::RegisterGlobal(TagFinderListClass* finders) {
    TagFinderList.reset(finders);
}

// Without a tag cache file name the project finder is left out while the native and detector
// finders are still set up, so HasNative can hold when HasProject does not.
void TagCacheClass::RegisterDefault(GlobalsClass& globals) {
    auto* finders = new TagFinderListClass;
    if (globals.TagCacheDbFileName) {
        finders->InitGlobalTag(*globals.TagCacheDbFileName);
    }
    finders->InitNativeTag(NativeFunctionsAsset());
    finders->InitDetectorTag(globals.DetectorCacheDbFileName);
    RegisterGlobal(finders);
}

// Working caches go as well, so symbol table pointers from GetWorking end here together with the
// finder pointers.
void TagCacheClass::Clear() {
    TagFinderList.reset();
    WorkingCaches.clear();
}

// The test comes before operator[], which would otherwise create an entry holding null. No entry
// in the map may hold null, since GetWorking and the match methods dereference what they find.
bool TagCacheClass::RegisterWorking(const wxString& fileIdentifier, WorkingCacheClass* cache) {
    if (!cache || WorkingCaches.count(fileIdentifier)) {
        return false;
    }
    WorkingCaches[fileIdentifier].reset(cache);
    return true;
}

void TagCacheClass::RemoveWorking(const wxString& fileIdentifier) { WorkingCaches.erase(fileIdentifier); }

std::unique_ptr<WorkingCacheClass> TagCacheClass::TakeWorking(const wxString& fileIdentifier) {
    std::unique_ptr<WorkingCacheClass> cache;
    auto found = WorkingCaches.find(fileIdentifier);
    if (found != WorkingCaches.end()) {
        cache = std::move(found->second);
        // The move leaves a null pointer in the entry, so the entry must go too; a later
        // GetWorking would dereference it.
        WorkingCaches.erase(found);
    }
    return cache;
}

// Once the old entry is gone, registering can fail only for a null cache, and the identifier then
// has no cache at all.
bool TagCacheClass::ReplaceWorking(const wxString& fileIdentifier, WorkingCacheClass* cache) {
    RemoveWorking(fileIdentifier);
    return RegisterWorking(fileIdentifier, cache);
}

// The table is a part of the cache object, not a copy: the pointer is good only as long as that
// cache lives, so fetch it again after a replace or removal.
SymbolTableClass* TagCacheClass::GetWorking(const wxString& fileIdentifier) {
    auto found = WorkingCaches.find(fileIdentifier);
    return found == WorkingCaches.end() ? nullptr : &found->second->SymbolTable;
}

// The list may be registered while its project database is not open, so both are tested; the null
// test must come first.
bool TagCacheClass::HasProject() const {
    return TagFinderList && TagFinderList->IsTagFinderInit;
}

bool TagCacheClass::HasNative() const {
    return TagFinderList && TagFinderList->IsNativeTagFinderInit;
}

// The order matters to callers: AllClassesFunctionsDefines stops at the first finder with tags, so
// native tags win there, and the stable sorts keep native before project for equal keys. The
// pointers stay owned by TagFinderList.
std::vector<ParsedTagFinderClass*> TagCacheClass::AllFinders() {
    std::vector<ParsedTagFinderClass*> finders;
    if (HasNative()) {
        finders.push_back(&TagFinderList->NativeTagFinder);
    }
    if (HasProject()) {
        finders.push_back(&TagFinderList->TagFinder);
    }
    return finders;
}

// Passes the same pointer through whether or not it was executed, which is why the queries never
// return null: with no project database the caller gets a result that was never run and holds no
// rows.
template <class Result>
Result* TagCacheClass::RunOnProject(Result* result) {
    if (HasProject()) {
        TagFinderList->TagFinder.Exec(*result);
    }
    return result;
}

TagResultClass* TagCacheClass::ExactTags(const UnicodeString& search, const std::vector<wxFileName>& sourceDirs) {
    TagSearchClass tagSearch(search);
    // The directories are set before the result is created, because the result is made from the
    // state of the search at that moment.
    tagSearch.SetSourceDirs(sourceDirs);
    return RunOnProject(tagSearch.CreateExactResults());
}

TagResultClass* TagCacheClass::NearMatchTags(const UnicodeString& search, const std::vector<wxFileName>& sourceDirs) {
    TagSearchClass tagSearch(search);
    tagSearch.SetSourceDirs(sourceDirs);
    return RunOnProject(tagSearch.CreateNearMatchResults());
}

FileTagResultClass* TagCacheClass::ExactFileTags(const UnicodeString& search,
                                                 const std::vector<wxFileName>& sourceDirs) {
    TagSearchClass tagSearch(search);
    tagSearch.SetSourceDirs(sourceDirs);
    return RunOnProject(tagSearch.CreateExactFileResults());
}

FileTagResultClass* TagCacheClass::NearMatchFileTags(const UnicodeString& search,
                                                     const std::vector<wxFileName>& sourceDirs) {
    TagSearchClass tagSearch(search);
    tagSearch.SetSourceDirs(sourceDirs);
    return RunOnProject(tagSearch.CreateNearMatchFileResults());
}

// Bypasses RunOnProject to use the native finder, and takes no source directories because built-in
// functions and classes belong to no project.
TagResultClass* TagCacheClass::ExactNativeTags(const UnicodeString& search) {
    TagSearchClass tagSearch(search);
    TagResultClass* result = tagSearch.CreateExactResults();
    if (HasNative()) {
        TagFinderList->NativeTagFinder.Exec(*result);
    }
    return result;
}

// Runs two searches that append to one result: for a class Admin extending User, first "Admin::"
// and then "User::" with the ancestors of User. Only the first is tied to fileItemId; the parent's
// search carries no file restriction. A class without a parent stops after the first.
std::vector<PhpTagClass> TagCacheClass::AllMemberTags(const UnicodeString& className, int fileItemId,
                                                      const std::vector<wxFileName>& sourceDirs) {
    std::vector<PhpTagClass> result;
    // HasProject is not enough of a test here, since the calls below go to the list itself, which
    // spans several finders.
    if (!TagFinderList) {
        return result;
    }
    TagSearchClass search(className + UNICODE_STRING_SIMPLE("::"));
    search.SetFileItemId(fileItemId);
    search.SetTraits(TagFinderList->ClassUsedTraits(className, {}, sourceDirs));
    TagFinderList->NearMatchesFromAll(search, result, sourceDirs);
    UnicodeString parent = TagFinderList->ParentClassName(className);
    if (!parent.isEmpty()) {
        TagSearchClass parentSearch(parent + UNICODE_STRING_SIMPLE("::"));
        // These are the ancestors of the parent, not of className; they widen the parent search
        // beyond one level and also serve to collect the traits used along that line.
        std::vector<UnicodeString> parents = TagFinderList->ClassParents(parent);
        parentSearch.SetParentClasses(parents);
        parentSearch.SetTraits(TagFinderList->ClassUsedTraits(parent, parents, sourceDirs));
        parentSearch.SetSourceDirs(sourceDirs);
        TagFinderList->NearMatchesFromAll(parentSearch, result, sourceDirs);
        TagFinderList->NearMatchTraitAliasesFromAll(parentSearch, result);
    }
    return result;
}

std::vector<PhpTagClass> TagCacheClass::AllClassesFunctionsDefines(const wxString& fullPath) {
    std::vector<PhpTagClass> tags;
    for (ParsedTagFinderClass* finder : AllFinders()) {
        // Each round overwrites the last, which loses nothing because the loop goes on only after
        // an empty answer.
        tags = finder->AllClassesFunctionsDefines(fullPath);
        if (!tags.empty()) {
            break;
        }
    }
    return tags;
}

std::vector<PhpTagClass> TagCacheClass::ExactClassOrFile(const UnicodeString& search) {
    TagSearchClass tagSearch(search);
    std::vector<PhpTagClass> tags;
    for (ParsedTagFinderClass* finder : AllFinders()) {
        std::vector<PhpTagClass> found = finder->ExactClassOrFile(tagSearch);
        tags.insert(tags.end(), found.begin(), found.end());
    }
    // Each finder's matches arrive as one block, so the sort is what mixes native and project tags
    // into one order.
    std::stable_sort(tags.begin(), tags.end());
    return tags;
}

std::vector<PhpTagClass> TagCacheClass::NearMatchClassesOrFiles(const UnicodeString& search) {
    TagSearchClass tagSearch(search);
    std::vector<PhpTagClass> tags;
    for (ParsedTagFinderClass* finder : AllFinders()) {
        std::vector<PhpTagClass> found = finder->NearMatchClassesOrFiles(tagSearch);
        tags.insert(tags.end(), found.begin(), found.end());
    }
    std::stable_sort(tags.begin(), tags.end());
    return tags;
}

// Ids are looked up in the project database alone; a native tag's id must not be passed here, as
// it could only match an unrelated row. Without a project database, tag is left as it was.
bool TagCacheClass::FindById(int id, PhpTagClass& tag) {
    return HasProject() && TagFinderList->TagFinder.FindById(id, tag);
}

bool TagCacheClass::HasFullPath(const wxString& fullPath) {
    return HasProject() && TagFinderList->TagFinder.HasFullPath(fullPath);
}

bool TagCacheClass::HasDir(const wxString& dir) {
    return HasProject() && TagFinderList->TagFinder.HasDir(dir);
}

bool TagCacheClass::IsFileCacheEmpty() {
    return !HasProject() || TagFinderList->TagFinder.IsFileCacheEmpty();
}

bool TagCacheClass::IsResourceCacheEmpty() {
    if (HasNative() && !TagFinderList->NativeTagFinder.IsResourceCacheEmpty()) {
        return false;
    }
    if (HasProject() && !TagFinderList->TagFinder.IsResourceCacheEmpty()) {
        return false;
    }
    if (TagFinderList && TagFinderList->IsDetectedTagFinderInit) {
        DetectedTagTotalCountResultClass count;
        // A count that cannot be run is treated like a count of zero, so a failing detector query
        // leaves the cache reported as empty.
        if (TagFinderList->DetectedTagFinder.Exec(count) && count.GetTotalCount() >= 1) {
            return false;
        }
    }
    return true;
}

bool TagCacheClass::GlobalPrepare(SqliteResultClass& result, bool doLimit) {
    return HasProject() && TagFinderList->TagFinder.Prepare(result, doLimit);
}

bool TagCacheClass::NativePrepare(SqliteResultClass& result, bool doLimit) {
    return HasNative() && TagFinderList->NativeTagFinder.Prepare(result, doLimit);
}

void TagCacheClass::VariableMatches(const wxString& fileIdentifier, const dabrin::VariableClass& parsedVariable,
                                    const dabrin::ScopeClass& scope, const std::vector<wxFileName>& sourceDirs,
                                    std::vector<UnicodeString>& variableMatches,
                                    std::vector<PhpTagClass>& resourceMatches, bool doDuckTyping,
                                    SymbolTableMatchErrorClass& error, const UnicodeString& textUpToCaret) {
    auto found = WorkingCaches.find(fileIdentifier);
    if (found == WorkingCaches.end()) {
        // Only the type is set; the lexeme and class stay as the caller passed them, and neither
        // match list is touched.
        error.Type = SymbolTableMatchErrorClass::NO_WORKING_CACHE;
        return;
    }
    // An empty list replaces a missing one so that the symbol table can still resolve what the
    // page itself declares. It must outlive the call below, which takes it by reference.
    TagFinderListClass none;
    CaretSymbols(*found->second, textUpToCaret, scope).VariableMatches(parsedVariable, scope, PageSourceDirs(*found->second, sourceDirs),
                                               TagFinderList ? *TagFinderList : none, variableMatches,
                                               resourceMatches, doDuckTyping, error);
}

void TagCacheClass::ResourceMatches(const wxString& fileIdentifier, const dabrin::VariableClass& parsedVariable,
                                    const dabrin::ScopeClass& scope, const std::vector<wxFileName>& sourceDirs,
                                    std::vector<PhpTagClass>& matches, bool doDuckTyping, bool doExactMatch,
                                    SymbolTableMatchErrorClass& error, const UnicodeString& textUpToCaret) {
    auto found = WorkingCaches.find(fileIdentifier);
    if (found == WorkingCaches.end()) {
        error.Type = SymbolTableMatchErrorClass::NO_WORKING_CACHE;
        return;
    }
    // Needed for the same reason as in VariableMatches: symbols of the page resolve even before
    // finders are registered.
    TagFinderListClass none;
    CaretSymbols(*found->second, textUpToCaret, scope).ResourceMatches(parsedVariable, scope, PageSourceDirs(*found->second, sourceDirs),
                                               TagFinderList ? *TagFinderList : none, matches, doDuckTyping,
                                               doExactMatch, error);
}

// Whether text is prefix followed by name characters only.
bool ExtendsByNameCharacters(const UnicodeString& text, const UnicodeString& prefix) {
    // For the prefix "$a->g", the text "$a->get" passes because "et" is all name characters, while
    // "$a->get(" and the shorter "$a->" fail. Equal texts pass, as nothing is left to check. The
    // test works on UTF-16 units, so both halves of a surrogate pair count as name characters
    // through the 0x80 limit.
    const int32_t length = prefix.length();
    if (length == 0 || text.length() < length || text.compare(0, length, prefix) != 0) {
        return false;
    }
    for (int32_t i = length; i < text.length(); ++i) {
        const UChar c = text[i];
        const bool name = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                          c >= 0x80;
        if (!name) {
            return false;
        }
    }
    return true;
}

// Chooses between the cache's table and a fresh scan of the text before the caret. The reference
// returned points into the cache or into CaretTable, and a later call may rebuild CaretTable, so
// it must be used at once and not kept.
const SymbolTableClass& TagCacheClass::CaretSymbols(const WorkingCacheClass& cache,
                                                    const UnicodeString& textUpToCaret,
                                                    const dabrin::ScopeClass& scope) {
    // A matching beginning is enough, since text after the caret may differ without harm here; the
    // scope must be known too, because a lookup in a table without it could resolve nothing local.
    const bool current = cache.Text.startsWith(textUpToCaret) && cache.SymbolTable.HasScope(scope);
    if (textUpToCaret.isEmpty() || current) {
        return cache.SymbolTable;
    }
    // After a scan for "$a->g", typing on to "$a->get" reuses the table, while "$a->get(" or
    // deleting back to "$a->" scans again. The identifier is compared as well, because two pages
    // may hold the same text.
    if (CaretTableIdentifier != cache.FileIdentifier || (CaretTableText != textUpToCaret &&
                                                          !ExtendsByNameCharacters(textUpToCaret, CaretTableText))) {
        // The text up to the caret ends in the expression being typed: the
        // scan keeps what parses before it, the caret's scope among it.
        static const SymbolTableClass none;
        CaretTable.SetVersion(cache.Version == dabrin::PHP_54 ? dabrin::PHP_54 : dabrin::PHP_53);
        CaretTable.CreateSymbols(textUpToCaret, none);
        // This stays the text of the scan and is not moved forward on reuse, so going back from
        // "$a->get" to "$a->g" still matches without a new scan.
        CaretTableText = textUpToCaret;
        CaretTableIdentifier = cache.FileIdentifier;
    }
    // Unfinished code can hide the scope from the scan; the older table then serves better than
    // one that does not know where the caret is.
    return CaretTable.HasScope(scope) ? CaretTable : cache.SymbolTable;
}

// Works only on the text before posToCheck, so code after it cannot influence the expression or
// scope. An empty expression returns at once and leaves status unchanged.
std::vector<PhpTagClass> TagCacheClass::GetTagsAtPosition(const wxString& fileIdentifier, const UnicodeString& code,
                                                          int posToCheck, const std::vector<wxFileName>& sourceDirs,
                                                          GlobalsClass& globals, wxString& status) {
    std::vector<PhpTagClass> result;
    dabrin::Versions version = globals.Environment.Php.Version;
    dabrin::LexicalAnalyzerClass lexer;
    // Lexer, scope finder and parser must all get the same version, or they could disagree on what
    // is a keyword or valid syntax in the same text.
    lexer.SetVersion(version);
    dabrin::ParserClass parser;
    parser.SetVersion(version);
    ScopeFinderClass scopeFinder;
    scopeFinder.SetVersion(version);
    dabrin::ScopeClass scope;
    dabrin::VariableClass parsedVariable{dabrin::SharedScopeClass()};

    // Clamps to the text: with 20 characters, -1 becomes 0 and 50 becomes 20.
    int end = std::max(0, std::min(posToCheck, code.length()));
    UnicodeString text(code, 0, end);
    UnicodeString expression = lexer.LastExpression(text);
    if (expression.isEmpty()) {
        return result;
    }
    scopeFinder.GetScopeString(text, end, scope);
    // A qualified name typed at file level is taken as fully qualified.
    if (expression.indexOf(u'\\', 1) > 0 && scope.ClassName.isEmpty() && scope.MethodName.isEmpty()) {
        expression.insert(0, u'\\');
    }
    parser.ParseExpression(expression, parsedVariable);
    SymbolTableMatchErrorClass error;
    // Exact matching asks for the tags this expression names, not for completions of it. Passing
    // the text lets CaretSymbols cover code typed since the cache was built.
    ResourceMatches(fileIdentifier, parsedVariable, scope, sourceDirs, result, true, true, error, text);
    if (result.empty()) {
        CompletionErrorMessage(status, error, expression, parsedVariable, scope, result);
    }
    return result;
}

// The shape of the expression is tested before error and matches, so the first three branches give
// their message whatever those two hold. Call it only after a lookup that found nothing.
void CompletionErrorMessage(wxString& message, const SymbolTableMatchErrorClass& error,
                            const UnicodeString& expression, const dabrin::VariableClass& parsedVariable,
                            const dabrin::ScopeClass& scope, const std::vector<PhpTagClass>& matches) {
    const wxString quote = "\"";
    const wxString scopeName = IcuToWx(scope.ClassName) + wxGetTranslation("::") + IcuToWx(scope.MethodName);
    // A member not typed yet is named by the whole expression.
    const wxString lexeme = error.ErrorLexeme.isEmpty() ? IcuToWx(expression) : IcuToWx(error.ErrorLexeme);
    const wxString className = IcuToWx(error.ErrorClass);
    const size_t links = parsedVariable.ChainList.size();
    if (expression.isEmpty()) {
        message = wxGetTranslation("Nothing to complete");
        return;
    }
    // "$us" alone is a failed variable lookup and is explained by its scope; a longer chain such
    // as "$user->na" goes on to the error types below.
    if (expression.startsWith(UNICODE_STRING_SIMPLE("$")) && links <= 1) {
        message = wxGetTranslation("No matching variables for: ") + IcuToWx(expression) +
                  wxGetTranslation(" in scope: ") + scopeName;
        return;
    }
    if (links == 1) {
        message = wxGetTranslation("No matching class, function, define, or keyword for: ") + quote +
                  IcuToWx(expression) + quote;
        return;
    }
    if (!matches.empty()) {
        return;
    }
    // Shared ending of the member messages: for lexeme nam and class User it reads "nam" in class:
    // User, with the quotes around the lexeme only.
    const wxString inClass = quote + lexeme + quote + wxGetTranslation(" in class: ") + className;
    switch (error.Type) {
    case SymbolTableMatchErrorClass::TYPE_NOT_RESOLVED:
    case SymbolTableMatchErrorClass::SCOPE_NOT_FOUND:
        message = wxGetTranslation("Could not resolve type for ") + quote + lexeme + quote;
        break;
    case SymbolTableMatchErrorClass::NO_WORKING_CACHE:
        // With no working cache the lookup ended before any lexeme or class was recorded, so the
        // start of the chain is named instead.
        message = wxGetTranslation("Could not resolve type for ") + quote +
                  IcuToWx(parsedVariable.ChainList.front().Name) + quote;
        break;
    case SymbolTableMatchErrorClass::VISIBILITY:
        message = wxGetTranslation("Cannot access protected or private member ") + inClass;
        break;
    case SymbolTableMatchErrorClass::STATIC_VISIBILITY:
        message = wxGetTranslation("Cannot access protected or private static member ") + inClass;
        break;
    case SymbolTableMatchErrorClass::PARENT_NOT_VALID:
        message = wxGetTranslation("parent not valid for scope: ") + scopeName;
        break;
    case SymbolTableMatchErrorClass::UNKNOWN_MEMBER:
        // Inside the class, through $this, every visibility was open to the search, so the message
        // says so; from any other variable only public members could have matched.
        message = (links && parsedVariable.ChainList.front().Name == UNICODE_STRING_SIMPLE("$this")
                       ? wxGetTranslation("No public, protected, or private member matches for ")
                       : wxGetTranslation("No public member matches for ")) +
                  inClass;
        break;
    case SymbolTableMatchErrorClass::UNKNOWN_STATIC_MEMBER:
        message = wxGetTranslation("No static member matches for ") + inClass;
        break;
    case SymbolTableMatchErrorClass::PRIMITIVE:
        // An empty class means the value came from a variable; otherwise a member returned it, and
        // the message names it in the form "User::getName". The array case below makes the same
        // choice.
        message = className.empty()
                      ? wxGetTranslation("Cannot use object operator for primitive variable ") + quote + lexeme + quote
                      : wxGetTranslation("Cannot use object operator for primitive returned by ") + quote +
                            className + wxGetTranslation("::") + lexeme + quote;
        break;
    case SymbolTableMatchErrorClass::ARRAY:
        message = className.empty()
                      ? wxGetTranslation("Cannot use object operator for array variable ") + lexeme
                      : wxGetTranslation("Cannot use object operator for array returned by ") + quote + className +
                            wxGetTranslation("::") + lexeme + quote;
        break;
    // Types without a case leave message as the caller passed it, so a caller that reuses the
    // string should clear it first.
    default:
        break;
    }
}

}  // namespace qvn
