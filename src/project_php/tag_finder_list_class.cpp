/*
 * Answers questions about PHP classes, members and functions from up to three SQLite databases. An
 * Init method opens a session and sets its flag; later queries consult the flags, so a database
 * that is not open adds nothing. ResourceType collects parents and then traits into the search's
 * class hierarchy and stops at the first database that gives a type, while the match methods
 * append what each database finds to the caller's vector. Class names are folded before they are
 * compared, since PHP ignores their case.
 */
#include "project_php/tag_finder_list_class.h"

#include "project/state/app_services.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project_php/detected_tag_result_class.h"
#include "project_php/file_tag_result_class.h"
#include "project_php/tag_result_class.h"

#include <unicode/uchar.h>
#include <wx/debug.h>

#include <cstdint>
#include <memory>
#include <set>

namespace qvn {

namespace {

// Class names as PHP compares them: without case.
UnicodeString Folded(const UnicodeString& name) {
    UnicodeString folded = name;
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return folded;
}

// Runs a result and appends its rows as tags.
void AppendRows(SqliteFinderClass& finder, TagResultClass& result, std::vector<PhpTagClass>& matches) {
    if (finder.Exec(result)) {
        std::vector<PhpTagClass> rows = result.Matches();
        matches.insert(matches.end(), rows.begin(), rows.end());
    }
}

// A class name without its namespace, folded: "\\Shop\\Item" and "Item" meet.
UnicodeString BareFolded(const UnicodeString& name) {
    int slash = name.lastIndexOf(u'\\');
    return Folded(slash < 0 ? name : UnicodeString(name, slash + 1));
}

// The type a row gives: a class names itself, a member or function its type.
UnicodeString RowType(const PhpTagClass& tag, bool qualifyClass) {
    if (tag.Type != PhpTagClass::CLASS) {
        return tag.ReturnType;
    }
    return qualifyClass && !tag.NamespaceName.isEmpty() ? QualifyName(tag.NamespaceName, tag.ClassName)
                                                        : tag.ClassName;
}

// The type of the nearest row along the class chain (hierarchy: the class,
// its parents, their traits) that has one. The writer stores a typeless row
// for every $this->x it sees; such a row must not hide an ancestor's typed
// declaration. With no typed row the first row's (empty) type stands.
UnicodeString NearestTypedRow(const std::vector<PhpTagClass>& rows, const std::vector<UnicodeString>& hierarchy,
                              bool qualifyClass) {
    size_t bestRank = SIZE_MAX;
    UnicodeString best;
    for (const PhpTagClass& row : rows) {
        UnicodeString type = RowType(row, qualifyClass);
        if (type.isEmpty()) {
            continue;
        }
        // An owner outside the hierarchy ranks after every class in it. With the hierarchy Item,
        // Base and typed rows from Base (rank 1) and Item (rank 0), Item's type wins whatever
        // order the rows come in.
        size_t rank = hierarchy.size();
        UnicodeString owner = BareFolded(row.ClassName);
        for (size_t i = 0; i < hierarchy.size(); ++i) {
            if (BareFolded(hierarchy[i]) == owner) {
                rank = i;
                break;
            }
        }
        // The strict comparison keeps the earlier of two typed rows with the same rank.
        if (best.isEmpty() || rank < bestRank) {
            bestRank = rank;
            best = type;
        }
    }
    return best;
}

}  // namespace

// Members are built in declaration order, so the sessions must stay declared before the finders
// that are constructed on them.
TagFinderListClass::TagFinderListClass()
    : TagFinder(TagDbSession), NativeTagFinder(NativeDbSession), DetectedTagFinder(DetectorDbSession) {}

TagFinderListClass::~TagFinderListClass() {
    CloseSession(TagDbSession);
    CloseSession(NativeDbSession);
    CloseSession(DetectorDbSession);
}

// A second call after a success asserts, keeps the first database and returns true without using
// the new file name. After a failure the flag is still false, so another call tries again.
bool TagFinderListClass::InitGlobalTag(const wxFileName& tagDbFile) {
    wxASSERT_MSG(!IsTagFinderInit, "tag finder can only be initialized once");
    if (!IsTagFinderInit) {
        IsTagFinderInit = SqliteOpen(TagDbSession, tagDbFile.GetFullPath());
    }
    return IsTagFinderInit;
}

bool TagFinderListClass::InitNativeTag(const wxFileName& nativeDbFile) {
    wxASSERT_MSG(!IsNativeTagFinderInit, "native tag finder can only be initialized once");
    if (IsNativeTagFinderInit) {
        return true;
    }
    // The asset is only read: a missing file is not created in the install.
    if (!nativeDbFile.FileExists()) {
        return false;
    }
    std::string connect = SqliteConnectString(nativeDbFile.GetFullPath());
    if (connect.empty()) {
        return false;
    }
    // The flag is set only after both the open and the busy timeout succeed. An exception from
    // either closes the session and leaves the flag false, so OpenFinders leaves this finder out.
    try {
        NativeDbSession.open("sqlite3", connect + " readonly=1");
        SqliteSetBusyTimeout(NativeDbSession, kSqliteBusyTimeoutMs);
        IsNativeTagFinderInit = true;
    } catch (const std::exception& e) {
        wxFAIL_MSG("qvn::TagFinderListClass::InitNativeTag " + SqliteErrorText(e));
        CloseSession(NativeDbSession);
    }
    return IsNativeTagFinderInit;
}

bool TagFinderListClass::InitDetectorTag(const wxFileName& detectorDbFile) {
    wxASSERT_MSG(!IsDetectedTagFinderInit, "tag finder can only be initialized once");
    if (!IsDetectedTagFinderInit) {
        IsDetectedTagFinderInit = SqliteOpen(DetectorDbSession, detectorDbFile.GetFullPath());
    }
    return IsDetectedTagFinderInit;
}

// Builds the list anew on each call, so it follows the current flags. The pointers are to members
// of this object and are valid only while it lives.
std::vector<ParsedTagFinderClass*> TagFinderListClass::OpenFinders() {
    std::vector<ParsedTagFinderClass*> finders;
    if (IsTagFinderInit) {
        finders.push_back(&TagFinder);
    }
    if (IsNativeTagFinderInit) {
        finders.push_back(&NativeTagFinder);
    }
    return finders;
}

UnicodeString TagFinderListClass::ParentClassName(const UnicodeString& className) {
    UnicodeString parent;
    // The first non-empty answer ends the loop. A project class with a parent hides a native class
    // of the same name; if the project gives no parent, the native database is still asked.
    for (ParsedTagFinderClass* finder : OpenFinders()) {
        parent = finder->ParentClassName(className, 0);
        if (!parent.isEmpty()) {
            break;
        }
    }
    return parent;
}

// Climbs one parent at a time until a whole pass over the open finders yields none. An unknown
// class, or one without a parent, gives an empty list.
std::vector<UnicodeString> TagFinderListClass::ClassParents(const UnicodeString& className) {
    std::vector<UnicodeString> parents;
    std::set<UnicodeString> seen = {Folded(className)};
    UnicodeString current = className;
    bool found = true;
    while (found) {
        found = false;
        // current moves on inside the pass, so the chain can cross from project to native classes:
        // if the project finder says Item extends Exception, the native finder is asked for the
        // parent of Exception straight away.
        for (ParsedTagFinderClass* finder : OpenFinders()) {
            UnicodeString parent = finder->ParentClassName(current, 0);
            if (parent.isEmpty()) {
                continue;
            }
            // The starting class is already in seen. If A extends B and B extends A, the first
            // step stores B, the second finds A in seen and returns just B.
            if (!seen.insert(Folded(parent)).second || static_cast<int>(parents.size()) >= kMaxClassHierarchyDepth) {
                return parents;  // a circle, or deeper than any real hierarchy
            }
            parents.push_back(parent);
            current = parent;
            found = true;
        }
    }
    return parents;
}

// Searches level by level: the class and its parents, then the traits they use, then the traits of
// those. If C uses T1 and T1 uses T2, the levels are C, T1, T2 and the result is T1, T2. asked
// prevents repeated questions, not repeated results: a trait used by both the class and a parent
// is listed twice.
std::vector<UnicodeString> TagFinderListClass::ClassUsedTraits(const UnicodeString& className,
                                                               const std::vector<UnicodeString>& parentClassNames,
                                                               const std::vector<wxFileName>& sourceDirs) {
    std::vector<UnicodeString> result;
    std::vector<UnicodeString> level = {className};
    level.insert(level.end(), parentClassNames.begin(), parentClassNames.end());
    // Each name is asked once: traits that use each other end the passes.
    std::set<UnicodeString> asked;
    for (int depth = 0; !level.empty() && depth < kMaxClassHierarchyDepth; ++depth) {
        std::vector<UnicodeString> next;
        for (const UnicodeString& name : level) {
            if (!asked.insert(Folded(name)).second) {
                continue;
            }
            for (ParsedTagFinderClass* finder : OpenFinders()) {
                std::vector<UnicodeString> traits = finder->ClassUsedTraits(name, sourceDirs);
                next.insert(next.end(), traits.begin(), traits.end());
                result.insert(result.end(), traits.begin(), traits.end());
            }
        }
        level = next;
    }
    return result;
}

UnicodeString TagFinderListClass::ResourceType(const UnicodeString& resource,
                                               const std::vector<wxFileName>& sourceDirs) {
    TagSearchClass search(resource);
    // Parents have to be known before the traits, since a parent's traits count too, and both have
    // to be set on the search before its hierarchy is read below.
    std::vector<UnicodeString> parents = ClassParents(search.GetClassName());
    search.SetParentClasses(parents);
    search.SetSourceDirs(sourceDirs);
    search.SetTraits(ClassUsedTraits(search.GetClassName(), parents, sourceDirs));
    UnicodeString type;
    if (IsDetectedTagFinderInit && !search.GetClassName().isEmpty()) {
        DetectedTagExactMemberResultClass detected;
        detected.Set(search.GetClassHierarchy(), search.GetMethodName(), sourceDirs);
        if (DetectedTagFinder.Exec(detected)) {
            detected.Next();
            type = detected.Tag.ReturnType;
        }
    }
    if (type.isEmpty() && IsTagFinderInit) {
        std::unique_ptr<TagResultClass> result(search.CreateExactResults());
        if (TagFinder.Exec(*result)) {
            type = NearestTypedRow(result->Matches(), search.GetClassHierarchy(), true);
        }
    }
    // A project answer without a type does not count, so the native database still gets its turn.
    if (type.isEmpty() && IsNativeTagFinderInit) {
        // The native query is made without source directories, and TagResultClass adds no
        // directory condition for an empty list. The call has to come before the result is created
        // from the search.
        search.SetSourceDirs({});
        std::unique_ptr<TagResultClass> result(search.CreateExactResults());
        if (NativeTagFinder.Exec(*result)) {
            type = NearestTypedRow(result->Matches(), search.GetClassHierarchy(), false);
        }
        search.SetSourceDirs(sourceDirs);
    }
    return type;
}

void TagFinderListClass::MatchesFromAll(TagSearchClass& search, std::vector<PhpTagClass>& matches,
                                        const std::vector<wxFileName>& sourceDirs, bool exact) {
    search.SetSourceDirs(sourceDirs);
    if (IsTagFinderInit) {
        std::unique_ptr<TagResultClass> result(exact ? search.CreateExactResults() : search.CreateNearMatchResults());
        AppendRows(TagFinder, *result, matches);
    }
    search.SetSourceDirs({});
    if (IsNativeTagFinderInit) {
        std::unique_ptr<TagResultClass> result(exact ? search.CreateExactResults() : search.CreateNearMatchResults());
        AppendRows(NativeTagFinder, *result, matches);
    }
    // Put back whether or not the native database is open, so the caller's search leaves with
    // sourceDirs.
    search.SetSourceDirs(sourceDirs);
    if (IsDetectedTagFinderInit && !search.GetClassName().isEmpty()) {
        std::unique_ptr<DetectedTagExactMemberResultClass> detected(
            exact ? new DetectedTagExactMemberResultClass : new DetectedTagNearMatchMemberResultClass);
        detected->Set(search.GetClassHierarchy(), search.GetMethodName(), sourceDirs);
        if (DetectedTagFinder.Exec(*detected)) {
            while (detected->More()) {
                detected->Next();
                matches.push_back(detected->Tag);
            }
        }
    }
}

void TagFinderListClass::ExactMatchesFromAll(TagSearchClass& search, std::vector<PhpTagClass>& matches,
                                             const std::vector<wxFileName>& sourceDirs) {
    MatchesFromAll(search, matches, sourceDirs, true);
}

void TagFinderListClass::NearMatchesFromAll(TagSearchClass& search, std::vector<PhpTagClass>& matches,
                                            const std::vector<wxFileName>& sourceDirs) {
    // Without a class, a member name or a namespace longer than one character there is nothing to
    // narrow a near match, so matches stays as it is. A lone backslash is such a case.
    if (search.GetClassName().isEmpty() && search.GetMethodName().isEmpty() &&
        search.GetNamespaceName().length() <= 1) {
        return;
    }
    MatchesFromAll(search, matches, sourceDirs, false);
}

// The hierarchy comes from the search, so its parents and traits have to be set before this call.
// Without a class name nothing is appended.
void TagFinderListClass::TraitAliasesFromAll(const TagSearchClass& search, std::vector<PhpTagClass>& matches,
                                             bool exact) {
    if (search.GetClassName().isEmpty()) {
        return;
    }
    for (ParsedTagFinderClass* finder : OpenFinders()) {
        TraitTagResultClass result;
        result.Set(search.GetClassHierarchy(), search.GetMethodName(), exact, search.GetSourceDirs());
        if (finder->Exec(result)) {
            std::vector<PhpTagClass> aliases = result.MatchesAsTags();
            matches.insert(matches.end(), aliases.begin(), aliases.end());
        }
    }
}

void TagFinderListClass::ExactTraitAliasesFromAll(const TagSearchClass& search, std::vector<PhpTagClass>& matches) {
    TraitAliasesFromAll(search, matches, true);
}

void TagFinderListClass::NearMatchTraitAliasesFromAll(const TagSearchClass& search,
                                                      std::vector<PhpTagClass>& matches) {
    TraitAliasesFromAll(search, matches, false);
}

}  // namespace qvn
