// The three tag databases behind one object: the project tag cache
// (tags.db), the native-function database (php.db, read only) and the
// detector database (detectors.db). Each has a session of its own and a
// finder on it; questions that need all three ask them in that fixed order,
// each contributing at most 100 rows. The list never sorts nor removes
// duplicates.
//
// Errors: a database that did not open is skipped; a failed query counts as
// no answer from that database. Threads: a list and its sessions belong to
// one thread (the GUI's, or the worker of the task that built it).
#pragma once

#include "project/db/sqlite_result_class.h"
#include "project_php/parsed_tag_finder_class.h"
#include "project_php/php_tag_class.h"
#include "project_php/tag_search_class.h"

#include <soci/soci.h>
#include <wx/filename.h>

#include <vector>

namespace qvn {

// Parent chains and trait uses are followed at most this deep: far above any
// real hierarchy, and an end for classes that extend each other in a circle.
constexpr int kMaxClassHierarchyDepth = 100;

class TagFinderListClass {
public:
    TagFinderListClass();
    ~TagFinderListClass();

    TagFinderListClass(const TagFinderListClass&) = delete;
    TagFinderListClass& operator=(const TagFinderListClass&) = delete;

    // Open each database once; false (flag false) when it cannot be opened.
    // The native database is opened only when the file exists, read only.
    bool InitGlobalTag(const wxFileName& tagDbFile);
    bool InitNativeTag(const wxFileName& nativeDbFile);
    bool InitDetectorTag(const wxFileName& detectorDbFile);

    // The class the class extends: the project's answer, else the native one.
    UnicodeString ParentClassName(const UnicodeString& className);
    // The chain of parents, nearest first; each class once (compared without
    // case), at most kMaxClassHierarchyDepth.
    std::vector<UnicodeString> ClassParents(const UnicodeString& className);
    // The traits used by the class and its parents, and those the traits
    // use, in order of discovery; a circle of uses ends.
    std::vector<UnicodeString> ClassUsedTraits(const UnicodeString& className,
                                               const std::vector<UnicodeString>& parentClassNames,
                                               const std::vector<wxFileName>& sourceDirs);
    // The type of a class, member or function named by a search text such as
    // "Class::member": detected, then project, then native answer. Of a
    // database's rows the nearest along the class, its parents and traits
    // that has a type gives it: a typeless row does not end the walk.
    UnicodeString ResourceType(const UnicodeString& resource, const std::vector<wxFileName>& sourceDirs);

    // Append project, then native, then detected matches. The search keeps
    // the caller's source directories.
    void ExactMatchesFromAll(TagSearchClass& search, std::vector<PhpTagClass>& matches,
                             const std::vector<wxFileName>& sourceDirs);
    void NearMatchesFromAll(TagSearchClass& search, std::vector<PhpTagClass>& matches,
                            const std::vector<wxFileName>& sourceDirs);
    // Append the trait aliases of the search's class hierarchy that match its
    // member name, project then native.
    void ExactTraitAliasesFromAll(const TagSearchClass& search, std::vector<PhpTagClass>& matches);
    void NearMatchTraitAliasesFromAll(const TagSearchClass& search, std::vector<PhpTagClass>& matches);

    soci::session TagDbSession;
    soci::session NativeDbSession;
    soci::session DetectorDbSession;
    ParsedTagFinderClass TagFinder;
    ParsedTagFinderClass NativeTagFinder;
    SqliteFinderClass DetectedTagFinder;
    bool IsNativeTagFinderInit = false;
    bool IsTagFinderInit = false;
    bool IsDetectedTagFinderInit = false;

private:
    void MatchesFromAll(TagSearchClass& search, std::vector<PhpTagClass>& matches,
                        const std::vector<wxFileName>& sourceDirs, bool exact);
    void TraitAliasesFromAll(const TagSearchClass& search, std::vector<PhpTagClass>& matches, bool exact);
    // The open finders, project first.
    std::vector<ParsedTagFinderClass*> OpenFinders();
};

}  // namespace qvn
