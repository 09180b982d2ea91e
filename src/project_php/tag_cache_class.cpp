#include "project_php/tag_cache_class.h"

#include "project/assets.h"
#include "project_php/detected_tag_result_class.h"
#include "project_php/globals_class.h"
#include "project_php/tag_search_class.h"

#include <algorithm>

namespace qvn {

TagCacheClass::TagCacheClass() = default;

TagCacheClass::~TagCacheClass() {
    Clear();
}

void TagCacheClass::RegisterGlobal(TagFinderListClass* finders) {
    TagFinderList.reset(finders);
}

void TagCacheClass::RegisterDefault(GlobalsClass& globals) {
    auto* finders = new TagFinderListClass;
    if (globals.TagCacheDbFileName) {
        finders->InitGlobalTag(*globals.TagCacheDbFileName);
    }
    finders->InitNativeTag(NativeFunctionsAsset());
    finders->InitDetectorTag(globals.DetectorCacheDbFileName);
    RegisterGlobal(finders);
}

void TagCacheClass::Clear() {
    TagFinderList.reset();
    WorkingCaches.clear();
}

bool TagCacheClass::RegisterWorking(const wxString& fileIdentifier, WorkingCacheClass* cache) {
    if (!cache || WorkingCaches.count(fileIdentifier)) {
        return false;
    }
    WorkingCaches[fileIdentifier].reset(cache);
    return true;
}

void TagCacheClass::RemoveWorking(const wxString& fileIdentifier) { WorkingCaches.erase(fileIdentifier); }

bool TagCacheClass::ReplaceWorking(const wxString& fileIdentifier, WorkingCacheClass* cache) {
    RemoveWorking(fileIdentifier);
    return RegisterWorking(fileIdentifier, cache);
}

SymbolTableClass* TagCacheClass::GetWorking(const wxString& fileIdentifier) {
    auto found = WorkingCaches.find(fileIdentifier);
    return found == WorkingCaches.end() ? nullptr : &found->second->SymbolTable;
}

bool TagCacheClass::HasProject() const {
    return TagFinderList && TagFinderList->IsTagFinderInit;
}

bool TagCacheClass::HasNative() const {
    return TagFinderList && TagFinderList->IsNativeTagFinderInit;
}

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

template <class Result>
Result* TagCacheClass::RunOnProject(Result* result) {
    if (HasProject()) {
        TagFinderList->TagFinder.Exec(*result);
    }
    return result;
}

TagResultClass* TagCacheClass::ExactTags(const UnicodeString& search, const std::vector<wxFileName>& sourceDirs) {
    TagSearchClass tagSearch(search);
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

TagResultClass* TagCacheClass::ExactNativeTags(const UnicodeString& search) {
    TagSearchClass tagSearch(search);
    TagResultClass* result = tagSearch.CreateExactResults();
    if (HasNative()) {
        TagFinderList->NativeTagFinder.Exec(*result);
    }
    return result;
}

std::vector<PhpTagClass> TagCacheClass::AllMemberTags(const UnicodeString& className, int fileItemId,
                                                      const std::vector<wxFileName>& sourceDirs) {
    std::vector<PhpTagClass> result;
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

}  // namespace qvn
