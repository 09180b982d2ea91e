/*
 * Runs one search over the project's tag database and posts the sorted hits as an event. Init
 * copies the input and opens the database, and must come before BackgroundWork, which tries the
 * exact, prefix and n-gram passes in turn until one yields something. Each pass calls small
 * collectors that append to the same result vector and report whether they added anything. Tag,
 * file and n-gram lookups go through TagCache; cabinet items, tables and directories use Session.
 * With no database open, the Session collectors return early and the search ends with whatever the
 * others found.
 */
#include "features/total_search/total_tag_search_action_class.h"

#include "project/db/file_cabinet_item_class.h"
#include "project/state/app_services.h"
#include "project/index/directory_name_index_class.h"
#include "project/index/ngram_index_class.h"
#include "project/index/ngram_result_class.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"
#include "project_php/ngram_resource_result_class.h"
#include "project_php/tag_search_class.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <memory>

namespace qvn {

wxDEFINE_EVENT(EVENT_TOTAL_TAG_SEARCH_COMPLETE, TotalTagSearchCompleteEventClass);

// ---- one hit --------------------------------------------------------------------

TotalTagResultClass TotalTagResultClass::FromTag(const PhpTagClass& tag, double score) {
    TotalTagResultClass hit;
    hit.PhpTag = tag;
    hit.Score = score;
    // Methods, properties and class constants become member hits, and a define is grouped with
    // functions. Every other tag type falls through to a class hit, so a newly added tag type
    // lands there unless it is listed here.
    if (tag.Type == PhpTagClass::METHOD || tag.Type == PhpTagClass::MEMBER || tag.Type == PhpTagClass::CLASS_CONSTANT) {
        hit.Type = MEMBER_TAG;
    } else if (tag.Type == PhpTagClass::FUNCTION || tag.Type == PhpTagClass::DEFINE) {
        hit.Type = FUNCTION_TAG;
    } else {
        hit.Type = CLASS_TAG;
    }
    return hit;
}

TotalTagResultClass TotalTagResultClass::FromFile(const FileTagClass& file, double score) {
    TotalTagResultClass hit;
    hit.FileTag = file;
    hit.Type = FILE_TAG;
    hit.Score = score;
    return hit;
}

UnicodeString TotalTagResultClass::SortName() const {
    switch (Type) {
        case FILE_TAG:
            return WxToIcu(FileTag.GetFullName());
        case TABLE_DATA_TAG:
        case TABLE_DEFINITION_TAG:
            return WxToIcu(TableTag.TableName);
        case DIRECTORY_TAG:
            return DirectoryTag.Name;
        // Class, member and function hits all keep their data in PhpTag, so they share this
        // branch.
        default:
            return PhpTag.Identifier;
    }
}

bool TotalTagResultClass::operator<(const TotalTagResultClass& other) const {
    // The comparison is reversed for scores, so 0.8 sorts before 0.5. Exact and prefix hits all
    // carry 1.0 and are therefore ordered by name alone.
    if (Score != other.Score) {
        return Score > other.Score;
    }
    return SortName().caseCompare(other.SortName(), U_FOLD_CASE_DEFAULT) < 0;
}

TotalTagSearchCompleteEventClass::TotalTagSearchCompleteEventClass(int id, const UnicodeString& searchText,
                                                                   int lineNumber,
                                                                   const std::vector<TotalTagResultClass>& results)
    : wxEvent(id, EVENT_TOTAL_TAG_SEARCH_COMPLETE), SearchText(searchText), LineNumber(lineNumber), Results(results) {}

wxEvent* TotalTagSearchCompleteEventClass::Clone() const {
    // wxWidgets clones an event when it is queued, so any field added to the class must be passed
    // on here or the receiver will not see it.
    return new TotalTagSearchCompleteEventClass(GetId(), SearchText, LineNumber, Results);
}

// ---- the task -------------------------------------------------------------------

TotalTagSearchActionClass::TotalTagSearchActionClass(int eventId)
    : ActionClass(eventId), SqlResourceFinder(Session) {}

// The tag cache is emptied and the session closed here, before the members themselves are
// destroyed.
TotalTagSearchActionClass::~TotalTagSearchActionClass() {
    TagCache.Clear();
    CloseSession(Session);
}

void TotalTagSearchActionClass::Init(GlobalsClass& globals, const wxString& searchText,
                                     const std::vector<wxFileName>& sourceDirs) {
    SearchText = WxToIcu(searchText);
    SourceDirs.clear();
    for (const wxFileName& dir : sourceDirs) {
        SourceDirs.emplace_back(wxFileName(dir.GetFullPath()));
    }
    // A missing file is not created here; an unreadable one is opened and
    // every query on it fails, which gives no hits.
    if (!globals.TagCacheDbFileName || !globals.TagCacheDbFileName->FileExists()) {
        return;
    }
    // The same file is used through two handles: the finder list serves tag and n-gram lookups,
    // while Session serves cabinet items, tables and directories.
    wxFileName dbFile(globals.TagCacheDbFileName->GetFullPath());
    auto* finders = new TagFinderListClass;
    finders->InitGlobalTag(dbFile);
    TagCache.RegisterGlobal(finders);
    SqliteOpen(Session, dbFile.GetFullPath());
}

wxString TotalTagSearchActionClass::GetLabel() const {
    return wxT("Total Tag Search");
}

void TotalTagSearchActionClass::BackgroundWork() {
    if (IsCancelled()) {
        return;
    }
    // Exact matches, else prefix matches, else near matches: the obvious
    // first, and nothing when nothing is close.
    std::vector<TotalTagResultClass> results;
    if (!ExactPass(results) && !NearPass(results)) {
        NgramPass(results);
    }
    // Hits gathered for a search that was cancelled during the passes are dropped here, before the
    // cost of sorting and posting them.
    if (IsCancelled()) {
        return;
    }
    // Stability matters for equal hits: a table's data hit and definition hit have the same score
    // and name, and they keep the order in which AddTables pushed them.
    std::stable_sort(results.begin(), results.end());
    TagSearchClass tagSearch(SearchText);
    TotalTagSearchCompleteEventClass event(GetEventId(), SearchText, tagSearch.GetLineNumber(), results);
    PostEvent(event);
}

bool TotalTagSearchActionClass::IsSessionOpen() {
    // The session has no backend until it is opened, which is the case when Init returned early
    // for want of a database file.
    return Session.get_backend() != nullptr;
}

bool TotalTagSearchActionClass::HasDot() const {
    return SearchText.indexOf(static_cast<UChar>('.')) >= 0;
}

bool TotalTagSearchActionClass::AddTags(std::vector<TotalTagResultClass>& results, TagResultClass* tags) {
    // Takes ownership of the result object, which must not be null, and frees it on return. Tags
    // whose file is marked new are skipped, so a result holding nothing else counts as no hit.
    std::unique_ptr<TagResultClass> owned(tags);
    bool added = false;
    while (owned->More()) {
        owned->Next();
        if (!owned->Tag.FileIsNew) {
            results.push_back(TotalTagResultClass::FromTag(owned->Tag, 1.0));
            added = true;
        }
    }
    return added;
}

bool TotalTagSearchActionClass::AddMethods(std::vector<TotalTagResultClass>& results, bool exact) {
    // Only a plain name ("fetch") is a method's name too.
    TagSearchClass search(SearchText);
    if (HasDot() || search.GetSearchType() != TagSearchClass::CLASS_NAME || !search.GetNamespaceName().isEmpty() ||
        !TagCache.TagFinderList || !TagCache.TagFinderList->IsTagFinderInit) {
        return false;
    }
    // The prefix variant is held through the exact class's pointer, so the setup and execution
    // below serve both modes.
    std::unique_ptr<ExactMemberOnlyTagResultClass> methods(exact ? new ExactMemberOnlyTagResultClass
                                                                 : new NearMatchMemberOnlyTagResultClass);
    methods->Types = {PhpTagClass::METHOD};
    methods->Set(SearchText, SourceDirs);
    if (!TagCache.TagFinderList->TagFinder.Exec(*methods)) {
        return false;
    }
    // Ownership passes to AddTags here; on the failure path above, the unique_ptr frees the object
    // itself.
    return AddTags(results, methods.release());
}

bool TotalTagSearchActionClass::AddFiles(std::vector<TotalTagResultClass>& results, FileTagResultClass* files) {
    // Follows the same contract as AddTags: the object must not be null, is freed here, and
    // entries marked new are left out.
    std::unique_ptr<FileTagResultClass> owned(files);
    bool added = false;
    while (owned->More()) {
        owned->Next();
        if (!owned->FileTag.IsNew) {
            results.push_back(TotalTagResultClass::FromFile(owned->FileTag, 1.0));
            added = true;
        }
    }
    return added;
}

bool TotalTagSearchActionClass::AddCabinetFiles(std::vector<TotalTagResultClass>& results, bool exact) {
    if (!IsSessionOpen()) {
        return false;
    }
    FileCabinetExactSearchResultClass exactResult;
    FileCabinetNearMatchResultClass nearResult;
    exactResult.Set(IcuToChar(SearchText));
    nearResult.Set(IcuToChar(SearchText));
    // Both result objects are prepared, but only the one this reference picks is executed; the
    // loop then works through the common base.
    FileCabinetBaseResultClass& result = exact ? static_cast<FileCabinetBaseResultClass&>(exactResult)
                                               : static_cast<FileCabinetBaseResultClass&>(nearResult);
    bool added = false;
    if (result.Exec(Session, true)) {
        while (result.More()) {
            result.Next();
            // Directory items never qualify: only a file that is there opens.
            if (result.Item.FileExists()) {
                FileTagClass file;
                file.FullPath = result.Item.FileName.GetFullPath();
                file.IsNew = false;
                results.push_back(TotalTagResultClass::FromFile(file, 1.0));
                added = true;
            }
        }
    }
    return added;
}

bool TotalTagSearchActionClass::AddTables(std::vector<TotalTagResultClass>& results, bool exact) {
    if (!IsSessionOpen()) {
        return false;
    }
    ExactSqlResourceTableResultClass exactResult;
    SqlResourceTableResultClass nearResult;
    exactResult.Set(IcuToWx(SearchText), std::string());
    nearResult.Set(IcuToWx(SearchText), std::string());
    bool added = false;
    // Each matching table gives two hits, so the user can choose its data or its definition: a
    // match on "users" adds one of each. The second push reuses the same object with only its type
    // changed.
    auto addTable = [&](const std::string& tableName, const std::string& connectionHash) {
        TotalTagResultClass hit;
        hit.TableTag.TableName = CharToWx(tableName.c_str());
        hit.TableTag.ConnectionHash = CharToWx(connectionHash.c_str());
        hit.Type = TotalTagResultClass::TABLE_DATA_TAG;
        results.push_back(hit);
        hit.Type = TotalTagResultClass::TABLE_DEFINITION_TAG;
        results.push_back(hit);
        added = true;
    };
    if (exact && SqlResourceFinder.Exec(exactResult)) {
        while (exactResult.More()) {
            exactResult.Next();
            addTable(exactResult.TableName, exactResult.ConnectionLabel);
        }
    } else if (!exact && SqlResourceFinder.Exec(nearResult)) {
        while (nearResult.More()) {
            nearResult.Next();
            addTable(nearResult.TableName, nearResult.ConnectionLabel);
        }
    }
    return added;
}

bool TotalTagSearchActionClass::AddDirectories(std::vector<TotalTagResultClass>& results, bool exact) {
    if (!IsSessionOpen()) {
        return false;
    }
    DirectoryNameResultClass result;
    // One result class covers both modes here, so the flag is passed on instead of choosing
    // between two objects.
    result.Set(SearchText, exact, SourceDirs);
    bool added = false;
    if (result.Exec(Session, true)) {
        while (result.More()) {
            result.Next();
            TotalTagResultClass hit;
            hit.DirectoryTag = result.DirectoryTag;
            hit.Type = TotalTagResultClass::DIRECTORY_TAG;
            results.push_back(hit);
            added = true;
        }
    }
    return added;
}

bool TotalTagSearchActionClass::AddNgramTags(std::vector<TotalTagResultClass>& results, int kind, int precision) {
    // A dotted text is treated as a file name, so only AddNgramFiles handles it in this pass.
    if (HasDot()) {
        return false;
    }
    NgramResourceResultClass result;
    result.Set(IcuToChar(SearchText), SourceDirs, kind, precision);
    result.SetCounts(NgramCounts("ngram_resources", kind));
    bool added = false;
    // The order of the conditions matters: TagFinderList is dereferenced only after GlobalPrepare
    // has succeeded.
    if (TagCache.GlobalPrepare(result, true) && result.Exec(TagCache.TagFinderList->TagDbSession, true)) {
        while (result.More()) {
            result.Next();
            if (!result.Tag.FileIsNew) {
                // The similarity becomes the score, so these hits sort by closeness, unlike the
                // fixed 1.0 of the earlier passes.
                results.push_back(TotalTagResultClass::FromTag(result.Tag, result.Jaccard));
                added = true;
            }
        }
    }
    return added;
}

bool TotalTagSearchActionClass::AddNgramFiles(std::vector<TotalTagResultClass>& results, int kind, int precision) {
    NgramFileResultClass result;
    result.Set(IcuToChar(SearchText), SourceDirs, kind, precision);
    result.SetCounts(NgramCounts("ngram_files", kind));
    bool added = false;
    if (TagCache.GlobalPrepare(result, true) && result.Exec(TagCache.TagFinderList->TagDbSession, true)) {
        while (result.More()) {
            result.Next();
            if (!result.FileTag.IsNew) {
                results.push_back(TotalTagResultClass::FromFile(result.FileTag, result.Jaccard));
                added = true;
            }
        }
    }
    return added;
}

const NgramCountsClass* TotalTagSearchActionClass::NgramCounts(const std::string& tableName, int kind) {
    auto key = std::make_pair(tableName, kind);
    auto found = CountedNgrams.find(key);
    // Presence of the key is tested, not the pointer, so a failed count is remembered as null and
    // not tried again. A full n-gram pass asks eight times (two tables, two kinds, two precisions)
    // but counts four times.
    if (found != CountedNgrams.end()) {
        return found->second.get();
    }
    std::unique_ptr<NgramCountsClass> counts;
    if (TagCache.TagFinderList && TagCache.TagFinderList->IsTagFinderInit) {
        counts = std::make_unique<NgramCountsClass>();
        const std::vector<std::string> pieces = NgramPieces(NgramReducedForm(IcuToChar(SearchText), kNgramTypeLetters));
        if (!NgramCountPieces(TagCache.TagFinderList->TagDbSession, tableName, kind, pieces, *counts)) {
            counts.reset();
        }
    }
    // The map keeps ownership and the caller gets a plain pointer. It stays valid as later keys
    // are added, because the counts live on the heap and entries are not removed here.
    return (CountedNgrams[key] = std::move(counts)).get();
}

bool TotalTagSearchActionClass::ExactPass(std::vector<TotalTagResultClass>& results) {
    AddTags(results, TagCache.ExactTags(SearchText, SourceDirs));
    AddMethods(results, true);
    // Files are looked for only when no tag or method matched, and cabinet items only when there
    // was no file either. Tables and directories are added in any case. These tests and the return
    // value rely on the vector being empty on entry.
    if (results.empty()) {
        AddFiles(results, TagCache.ExactFileTags(SearchText, SourceDirs));
    }
    if (results.empty()) {
        AddCabinetFiles(results, true);
    }
    AddTables(results, true);
    AddDirectories(results, true);
    return !results.empty();
}

bool TotalTagSearchActionClass::NearPass(std::vector<TotalTagResultClass>& results) {
    const size_t before = results.size();
    const int length = SearchText.length();
    AddTags(results, TagCache.NearMatchTags(SearchText, SourceDirs));
    AddMethods(results, false);
    // "::member" names no file: a path containing the empty name would be
    // every file.
    TagSearchClass tagSearch(SearchText);
    // For "::member" both names are empty, so this is false and the file, cabinet and table
    // lookups are skipped.
    const bool namesFile = !tagSearch.GetFileName().isEmpty() || !tagSearch.GetClassName().isEmpty();
    // Short texts would match too much as prefixes. A three-letter text such as "abc" reaches
    // files, cabinet items and tables but not directories; "abcd" reaches those too. Length counts
    // UTF-16 units.
    if (length >= 3 && namesFile) {
        AddFiles(results, TagCache.NearMatchFileTags(SearchText, SourceDirs));
        AddCabinetFiles(results, false);
        AddTables(results, false);
    }
    if (length > 3) {
        AddDirectories(results, false);
    }
    return results.size() > before;
}

bool TotalTagSearchActionClass::NgramPass(std::vector<TotalTagResultClass>& results) {
    // The closest n-gram matches first; the looser precision only when the
    // close one found nothing. Its threshold keeps far names out.
    for (int precision : {0, 1}) {
        bool added = false;
        for (int kind : {1, 2}) {
            // The call stands before "|| added" so that it runs even after an earlier hit;
            // swapped, the short circuit would skip the remaining collectors. Both kinds thus
            // contribute before a precision is judged.
            added = AddNgramTags(results, kind, precision) || added;
            added = AddNgramFiles(results, kind, precision) || added;
        }
        if (added) {
            return true;
        }
    }
    return false;
}

}  // namespace qvn
