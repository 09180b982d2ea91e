// The finder over one tag database (the project's tags.db or the native
// php.db): files and directories in the cache, emptiness, tags by id, the
// parent and the traits of a class, classes or files matching a typed text,
// the top-level tags of a file. And three free functions used with its
// answers: dropping native tags, keeping the tags of projects, and locating a
// tag's declaration in source text.
//
// Errors: SQL errors are swallowed (debug assertion): false, no rows, or true
// for the emptiness checks, so that an unreadable cache reads as empty.
// Threads: a finder and its session belong to one thread.
#pragma once

#include "project/index/file_tags.h"
#include "project/files/file_types.h"
#include "project/files/projects.h"
#include "project/db/sqlite_result_class.h"
#include "project_php/php_tag_class.h"
#include "project_php/tag_search_class.h"

#include <vector>

namespace qvn {

class ParsedTagFinderClass : public SqliteFinderClass {
public:
    // Keeps the session, which must outlive the finder.
    explicit ParsedTagFinderClass(soci::session& session);
    ~ParsedTagFinderClass() override;

    // The file_tags row of exactly this path; fileTag unchanged when none.
    bool FindFileTagByFullPathExact(const wxString& fullPath, FileTagClass& fileTag);
    bool HasFullPath(const wxString& fullPath);
    // Some file of the cache lies under the directory (compared exactly, case
    // and all: no pattern).
    bool HasDir(const wxString& dir);
    bool IsFileCacheEmpty();
    // No tag that is not native.
    bool IsResourceCacheEmpty();
    bool FindById(int id, PhpTagClass& tag);
    // The class after "extends" in the signature of the class (of the file
    // when fileItemId is not 0), as written; empty when none.
    UnicodeString ParentClassName(const UnicodeString& className, int fileItemId);
    static UnicodeString ParentClassFromSignature(const UnicodeString& signature);
    // The traits the class uses (those replaced by an insteadof rule of the
    // same use left out), sorted, each once.
    std::vector<UnicodeString> ClassUsedTraits(const UnicodeString& className,
                                               const std::vector<wxFileName>& sourceDirs);
    // Classes whose key begins with the text, else files whose path holds it;
    // sorted by key without case.
    std::vector<PhpTagClass> NearMatchClassesOrFiles(const TagSearchClass& search);
    // Files named exactly for file searches, else classes of exactly that name.
    std::vector<PhpTagClass> ExactClassOrFile(const TagSearchClass& search);
    std::vector<PhpTagClass> AllClassesFunctionsDefines(const wxString& fullPath);
};

// Removes the native tags, keeping the order of the rest.
void PhpTagsRemoveNative(std::vector<PhpTagClass>& tags);
// Keeps only the tags whose file is a source file of one of the projects.
void PhpTagsKeepInProjects(std::vector<PhpTagClass>& tags, const std::vector<ProjectClass*>& projects,
                           const FileTypeClass& fileTypes);
// Finds the declaration of the tag in the text's tokens (a member directly in
// its class's body, a function outside every class; mentions in comments and
// strings never count); position and length cover exactly the declared name.
// False for a namespace tag or when not found.
bool PhpTagFindPosition(const PhpTagClass& tag, const UnicodeString& text, int& position, int& length);

}  // namespace qvn
