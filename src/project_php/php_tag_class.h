// The PHP tag record: one declaration of a project (a class, method,
// function, property, class constant, define constant or namespace) as it is
// stored in one row of resources and handed back by the finders; and the
// record of one trait use of a class, one row of trait_resources.
//
// Both are plain values: copying copies every field and shares nothing.
// Threads: any; a value belongs to the thread that holds it.
#pragma once

#include <unicode/unistr.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <string>
#include <vector>

namespace qvn {

using icu::UnicodeString;

class PhpTagClass {
public:
    // The values of Type.
    enum Types {
        CLASS = 0,
        METHOD = 1,
        FUNCTION = 2,
        MEMBER = 3,
        DEFINE = 4,
        CLASS_CONSTANT = 5,
        NAMESPACE = 6,
    };

    PhpTagClass() = default;
    PhpTagClass(const PhpTagClass& other) = default;
    PhpTagClass& operator=(const PhpTagClass& other) = default;
    // Moves never throw, so that a growing vector of tags moves them.
    PhpTagClass(PhpTagClass&& other) noexcept;
    PhpTagClass& operator=(PhpTagClass&& other) noexcept;
    void Copy(const PhpTagClass& other) { *this = other; }

    // Orders by Key, compared case-insensitively (ICU full case folding).
    bool operator<(const PhpTagClass& other) const;

    // FullPath as a file name in native format.
    wxFileName FileName() const;
    wxString GetFullPath() const { return FullPath; }
    void SetFullPath(const wxString& fullPath) { FullPath = fullPath; }

    // False exactly when Signature holds Identifier followed by "()".
    bool HasParameters() const;
    // NamespaceName, a "\" unless it ends with one, then ClassName.
    UnicodeString FullyQualifiedClassName() const;

    // A NAMESPACE tag whose Identifier, NamespaceName and Key are the name.
    static PhpTagClass MakeNamespace(const UnicodeString& namespaceName);

    UnicodeString Identifier;
    UnicodeString ClassName;
    UnicodeString NamespaceName;
    UnicodeString Signature;
    UnicodeString ReturnType;
    UnicodeString Comment;
    int Id = 0;
    bool FileIsNew = false;
    int Type = CLASS;
    bool IsProtected = false;
    bool IsPrivate = false;
    bool IsStatic = false;
    bool IsDynamic = false;
    bool IsNative = false;
    bool HasVariableArgs = false;
    UnicodeString Key;
    wxString FullPath;
    int FileTagId = -1;
    int SourceId = -1;
};

class TraitTagClass {
public:
    UnicodeString Key;                // the using class: short or fully qualified
    UnicodeString ClassName;          // the using class
    UnicodeString NamespaceName;      // its namespace
    UnicodeString TraitClassName;     // the trait without its namespace
    UnicodeString TraitNamespaceName; // the trait's namespace; "\" when global
    std::vector<UnicodeString> Aliased;    // names given by the "as" rules
    std::vector<UnicodeString> InsteadOfs; // traits named by the "insteadof" rules
    int FileTagId = 0;
};

// namespaceName, a "\" unless it already ends with one, then name; an empty
// namespace gives "\" and the name.
UnicodeString QualifyName(const UnicodeString& namespaceName, const UnicodeString& name);
// The same on UTF-8 texts.
std::string QualifyName(const std::string& namespaceName, const std::string& name);

// The column form of a list of aliases or insteadof names: the UTF-8 elements
// joined with ","; an empty list gives the empty text.
std::string TraitTagEncodeList(const std::vector<UnicodeString>& list);

}  // namespace qvn
