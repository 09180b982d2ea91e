// A tag query parsed from typed text, and the result sets that answer it.
//
// One text serves five kinds of search: a bare name (Foo), a class member
// (Foo::bar, or ::bar for a member of any class), a namespace-qualified name
// (\Lib\Foo, Lib\Foo::bar), a file name (index.php) and a file name with a
// line (index.php:120). A Windows full path reads as a namespace-qualified
// name; the file results join it back into a path. The caller adds parents,
// traits, source directories and a file for near member matches.
//
// The Create operations return new objects owned by the caller; they copy
// what they need. Threads: any; one object belongs to one thread.
#pragma once

#include "project/text/string_conversions.h"
#include "project_php/file_tag_result_class.h"
#include "project_php/tag_result_class.h"

#include <wx/filename.h>

#include <vector>

namespace qvn {

class TagSearchClass {
public:
    enum SearchTypes {
        CLASS_NAME = 0,
        CLASS_NAME_METHOD_NAME = 1,
        FILE_NAME = 2,
        FILE_NAME_LINE_NUMBER = 3,
        NAMESPACE_NAME = 4,
    };

    explicit TagSearchClass(const UnicodeString& text);

    UnicodeString GetFileName() const { return FileName; }
    UnicodeString GetClassName() const { return ClassName; }
    UnicodeString GetMethodName() const { return MethodName; }
    UnicodeString GetNamespaceName() const { return NamespaceName; }
    std::vector<UnicodeString> GetParentClasses() const { return ParentClasses; }
    std::vector<wxFileName> GetSourceDirs() const { return SourceDirs; }
    int GetLineNumber() const { return LineNumber; }
    int GetSearchType() const { return SearchType; }

    void SetParentClasses(const std::vector<UnicodeString>& parents) { ParentClasses = parents; }
    void SetTraits(const std::vector<UnicodeString>& traits) { Traits = traits; }
    void SetSourceDirs(const std::vector<wxFileName>& dirs) { SourceDirs = dirs; }
    void SetFileItemId(int id) { FileItemId = id; }

    // ClassName (when not empty), then the parents, then the traits.
    std::vector<UnicodeString> GetClassHierarchy() const;

    TagResultClass* CreateExactResults() const;
    TagResultClass* CreateNearMatchResults() const;
    FileTagResultClass* CreateExactFileResults() const;
    FileTagResultClass* CreateNearMatchFileResults() const;

private:
    // NamespaceName\ClassName, one backslash between (an empty namespace
    // gives \ClassName).
    UnicodeString QualifiedClassName() const;
    FileTagResultClass* CreateFileResults(bool exact) const;

    UnicodeString FileName;
    UnicodeString ClassName;
    UnicodeString MethodName;
    UnicodeString NamespaceName;
    std::vector<UnicodeString> ParentClasses;
    std::vector<UnicodeString> Traits;
    std::vector<wxFileName> SourceDirs;
    int FileItemId = 0;
    int SearchType = CLASS_NAME;
    int LineNumber = 0;
};

}  // namespace qvn
